// The RTF fixture folders and RTF written by other programs, opened through the document's
// RTF open with whatever object kinds are registered (the tests' table and picture kinds
// stand in for kinds that are not): every pass file reads to its end, every fail file
// stops, no file leaves a picture in the temporary folder, none takes long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string_view>

#include "control/object_kinds.h"
#include "io/rtf/rtf_importer.h"
#include "document/layout_dump.h"
#include "document/page_object_list.h"
#include "objects/table_cell.h"
#include "objects/table_object.h"
#include "platform/base/system.h"
#include "platform/gfx/bitmap.h"
#include "document/render_context.h"
#include "media/metafile_playback.h"
#include "tests/io/made_documents.h"
#include "tests/media/wmf_builder.h"
#include "tests/support/pixel_probe.h"
#include "tests/io/rtf_support.h"
#include "tests/io/table_rules.h"
#include "tests/support/fixture_walk.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FixtureKind;

// The real kinds where they are registered; the tests' kinds for the others.
class KindsForImport {
public:
    KindsForImport()
    {
        RegisterObjectKinds();
        CQlDoc probe;
        probe.Reset();
        for (auto [type, maker] : {std::pair{kNodeTable, &rtftest::MakeFakeTable}, std::pair{kNodeImage, &rtftest::MakeFakePicture}})
            if (!CreateDocObject(&probe, type, &probe.GetBody()->GetObjectList())) {
                RegisterDocObject(type, maker);
                m_faked.push_back(type);
            }
        RegisterRtfImporter();
    }
    ~KindsForImport()
    {
        for (std::uint16_t type : m_faked) RegisterDocObject(type, nullptr);
        UnregisterDocImporter(kRtfFormatName);
    }

private:
    std::vector<std::uint16_t> m_faked;
};

std::size_t TempFileCount()
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(plat::TempDirUtf8()), fs::directory_iterator()));
}

// Opens the file through the document; the reader's own result.
int OpenThroughDocument(const fs::path& file)
{
    CQlDoc doc;
    doc.Reset();
    EXPECT_EQ(doc.OpenRtf(plat::Utf8ToUtf16(file.string()), false), 1);
    return RegisterRtfImporter().GetLastResult();
}

void CheckFixture(const fs::path& file, FixtureKind kind)
{
    const std::size_t before = TempFileCount();
    const int result = OpenThroughDocument(file);
    if (kind == FixtureKind::kPass) {
        EXPECT_EQ(result, 1);
    } else if (kind == FixtureKind::kFail) {
        EXPECT_EQ(result, 0);
    }
    EXPECT_EQ(TempFileCount(), before) << "a picture file was left behind";
}

TEST(RtfFixtures, PassReadsFailStopsNothingHangs)
{
    KindsForImport kinds;
    testsupport::WalkFixtures("rtf", std::chrono::seconds(10), CheckFixture);
}

// Pictures too big to keep in the project are written at test time, once per build folder.
TEST(RtfFixtures, HugePicturesFinishInTime)
{
    KindsForImport kinds;
    const fs::path root = fs::current_path() / "made-fixtures";
    const fs::path hang = root / "rtf" / "hang";
    fs::create_directories(hang);
    struct Made {
        const char* name;
        const char* word;
        std::size_t bytes;
    } const made[] = {{"huge_png.rtf", "\\pngblip", 2u << 20}, {"huge_unknown_type.rtf", "\\macpict", 2u << 20}};
    for (const Made& m : made) {
        const fs::path path = hang / m.name;
        if (fs::exists(path)) continue;
        std::ofstream out(path, std::ios::binary);
        out << "{\\rtf1{\\pict" << m.word << "\\picw10\\pich10 ";
        const std::string line(128, 'a');
        for (std::size_t n = 0; n < m.bytes * 2; n += line.size()) out << line << "\n";
        out << "}after\\par}";
    }
    testsupport::WalkFixturesUnder(root, "rtf", std::chrono::seconds(10), CheckFixture);
}

// RTF from other programs' test suites, read where it lies. Most of it is not in code page
// 936, and the reader stops where its rules say; every file must finish cleanly.
TEST(RtfFixtures, FilesOfOtherProgramsImportWithoutFault)
{
    const fs::path dir = fs::path(QUILN_SOURCE_DIR).parent_path() / "shared" / "rtf-corpus";
    if (!fs::exists(dir)) GTEST_SKIP() << "no RTF corpus at " << dir;
    KindsForImport kinds;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".rtf") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    int full = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::size_t before = TempFileCount();
        const testsupport::TimeBound timing(std::chrono::seconds(10));
        const int read = OpenThroughDocument(file);
        full += read;
        if (!read) std::cout << "stopped early: " << file.string() << "\n";
        EXPECT_TRUE(timing.Kept()) << timing.ProcessorSpent().count() << " ms of processor time, "
                                   << timing.ClockSpent().count() << " ms on the clock";
        EXPECT_EQ(TempFileCount(), before);
    }
    std::cout << "RTF corpus: " << full << " of " << files.size() << " files read to their end\n";
    RecordProperty("read_to_end", full);
    RecordProperty("files", static_cast<int>(files.size()));
}

// A table read through the document with the real table kind has every cell laid out and
// painted as soon as the open is done (an item not laid out has no width, a cell not
// painted no ink inside its borders), merged cells included.
// Writes the RTF to a file of the made-rtf folder and opens it into the document; the
// tables it holds.
std::vector<CTableObject*> OpenTables(CQlDoc& doc, const std::string& rtf)
{
    const fs::path dir = fs::current_path() / "made-rtf";
    fs::create_directories(dir);
    const fs::path path = dir / "table.rtf";
    std::ofstream(path, std::ios::binary) << rtf;
    doc.Reset();
    EXPECT_EQ(doc.OpenRtf(plat::Utf8ToUtf16(path.string()), false), 1);
    return rtftest::ObjectsOf<CTableObject>(doc);
}

TEST(RtfTables, EveryCellIsLaidOutAndPaintedWhenTheOpenEnds)
{
    KindsForImport kinds;
    struct Row {
        const char* name;
        std::string rtf;
        int columns;
        std::vector<std::pair<int, int>> cells;  // the cells with text; the others were joined
        std::pair<int, int> wide;                // a cell that spans two columns, or {-1, -1}
    } const rows[] = {
        {"2 x 2", "{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl A1\\cell B1\\cell\\row"
                  "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A2\\cell B2\\cell\\row\\pard{after}\\par}",
         2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, {-1, -1}},
        {"a cell merged down", "{\\rtf1\\trowd\\clvmgf\\cellx2000\\cellx4000\\pard\\intbl A1\\cell B1\\cell\\row"
                               "\\trowd\\clvmrg\\cellx2000\\cellx4000\\pard\\intbl \\cell B2\\cell\\row\\pard{after}\\par}",
         2, {{0, 0}, {0, 1}, {1, 1}}, {-1, -1}},
        {"a cell merged across", "{\\rtf1\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000\\cellx6000\\pard\\intbl A1\\cell\\cell C1\\cell\\row"
                                 "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl A2\\cell B2\\cell C2\\cell\\row\\pard{after}\\par}",
         3, {{0, 0}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}, {0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CQlDoc doc;
        auto tables = OpenTables(doc, r.rtf);
        ASSERT_EQ(tables.size(), 1u);
        const CTableGrid* grid = tables[0]->GetGrid();
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetRows(), 2);
        ASSERT_EQ(grid->GetColumns(), r.columns);
        if (r.wide.first >= 0) {
            const CTableCell* wide = grid->GetCell(r.wide.first, r.wide.second);
            EXPECT_EQ(wide, grid->GetCell(r.wide.first, r.wide.second + 1));
        }
        const std::unique_ptr<plat::Bitmap> page = doc.RenderPageBitmap(0);
        ASSERT_NE(page, nullptr);
        const plat::Rect frame = doc.GetPageRect(0);
        const plat::Rect& table = tables[0]->m_bounds;
        for (auto [row, column] : r.cells) {
            const CTableCell* cell = grid->GetCell(row, column);
            ASSERT_GT(cell->GetCount(), 1) << row << "," << column;
            EXPECT_GT(cell->GetItem(0)->GetWidth(), 0) << "cell " << row << "," << column << " not laid out";
            // Ink inside the cell, its borders left out (3 pixels in from each side).
            const plat::Rect c = cell->GetRect();
            const int left = (table.left + c.left - frame.left) / 15 + 3, right = (table.left + c.right - frame.left) / 15 - 3;
            const int top = (table.top + c.top - frame.top) / 15 + 3, bottom = (table.top + c.bottom - frame.top) / 15 - 3;
            int ink = 0;
            for (int y = std::max(top, 0); y < std::min(bottom, page->Height()); ++y)
                for (int x = std::max(left, 0); x < std::min(right, page->Width()); ++x)
                    ink += page->GetPixel(x, y) != plat::Rgb(255, 255, 255);
            EXPECT_GT(ink, 10) << "cell " << row << "," << column << " not painted";
        }
    }
}

// Other writers' tables keep the borders their cells are written with, each on the
// segments of its cell's side (a drawn line winning over its neighbour's none); this
// program's own files keep a thin line on every segment, as they always have read.
TEST(RtfTables, CellBordersBecomeTheRulesAsWritten)
{
    KindsForImport kinds;
    const std::string own = std::string(kOwnRtfHead) + "\n";
    const std::string rows2x2 = "\\pard\\intbl A1\\cell B1\\cell\\row";
    struct Case {
        const char* name;
        std::string rtf;
        const char* rules;
    } const cases[] = {
        {"no border words", "{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl A1\\cell B1\\cell\\row"
                            "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A2\\cell B2\\cell\\row\\pard after\\par}",
         "h:--/--/-- v:---/---"},
        {"bottom only, the lower row one wide cell",
         "{\\rtf1\\trowd\\clbrdrb\\brdrs\\brdrw10 \\cellx2000\\clbrdrb\\brdrs\\brdrw10 \\cellx4000"
         "\\pard\\intbl A1\\cell B1\\cell\\row"
         "\\trowd\\clbrdrb\\brdrs\\brdrw10 \\cellx4000\\pard\\intbl A2\\cell\\row\\pard after\\par}",
         "h:--/ss/ss v:---/---"},
        {"double all round, thick where a neighbour says none",
         "{\\rtf1\\trowd\\clbrdrt\\brdrdb\\brdrw10 \\clbrdrl\\brdrdb\\brdrw10 \\clbrdrb\\brdrdb\\brdrw10 "
         "\\clbrdrr\\brdrnone \\cellx2000"
         "\\clbrdrt\\brdrdb\\brdrw10 \\clbrdrl\\brdrth\\brdrw30 \\clbrdrb\\brdrdb\\brdrw10 \\clbrdrr\\brdrdb\\brdrw10 "
         "\\cellx4000\\pard\\intbl A1\\cell B1\\cell\\row\\pard after\\par}",
         "h:22/22 v:242"},
        {"dotted and dashed in a colour, a paragraph border not taken for the cell's",
         "{\\rtf1{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
         "\\trowd\\clbrdrt\\brdrdot\\brdrcf2 \\clbrdrb\\brdrdash\\brdrcf2 \\cellx2000\\cellx4000"
         "\\pard\\intbl\\brdrb\\brdrs A1\\cell B1\\cell\\row\\pard after\\par}",
         "h:.-/d- v:---"},
        {"this program's own file", own + "\\trowd\\cellx2000\\cellx4000" + rows2x2 +
                                        "\\trowd\\clbrdrb\\brdrnone \\cellx2000\\cellx4000" + rows2x2 + "\\pard after\\par}",
         "h:ss/ss/ss v:sss/sss"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CQlDoc doc;
        const auto tables = OpenTables(doc, k.rtf);
        ASSERT_EQ(tables.size(), 1u);
        const CTableGrid& grid = *tables[0]->GetGrid();
        EXPECT_EQ(tablerules::RuleStyles(grid), k.rules);
        if (std::string_view(k.name).starts_with("dotted")) {
            EXPECT_EQ(grid.GetHorizontalLine(0, 0)->m_colour, static_cast<std::int32_t>(plat::Rgb(255, 0, 0)));
            EXPECT_EQ(grid.GetHorizontalLine(1, 0)->m_colour, static_cast<std::int32_t>(plat::Rgb(255, 0, 0)));
        }
    }
}

// A row is as high as its tallest text and the padding above and below it that the file's
// \trpaddt and \trpaddb give in twips (\trpaddft3, \trpaddfb3; without them, or with
// the padding beside the text only, none); this program's own files keep the model's,
// unless their rows give one (the export writes it for another writer's table).
TEST(RtfTables, RowsTakeThePaddingTheFileGivesAboveAndBelowTheirText)
{
    KindsForImport kinds;
    const auto table = [](const std::string& head, const std::string& rowWords) {
        std::string rtf = head + "\n";
        for (const char* row : {"A1\\cell B1\\par two\\cell", "A2\\cell B2\\cell", "A3\\cell B3\\cell"})
            rtf += "\\trowd" + rowWords + "\\cellx2000\\cellx4000\\pard\\intbl " + row + "\\row\n";
        return rtf + "\\pard after\\par}";
    };
    struct Case {
        const char* name;
        std::string rtf;
        int padding;
    } const cases[] = {
        {"no padding words", table("{\\rtf1", ""), 0},
        {"top and bottom in twips", table("{\\rtf1", "\\trpaddt30\\trpaddft3\\trpaddb20\\trpaddfb3"), 50},
        {"the units first", table("{\\rtf1", "\\trpaddft3\\trpaddt30\\trpaddfb3\\trpaddb20"), 50},
        {"top only", table("{\\rtf1", "\\trpaddt45\\trpaddft3"), 45},
        {"no unit: ignored", table("{\\rtf1", "\\trpaddt30\\trpaddb20"), 0},
        {"unit none: ignored", table("{\\rtf1", "\\trpaddt30\\trpaddft0\\trpaddb20\\trpaddfb0"), 0},
        {"beside the text only", table("{\\rtf1", "\\trgaph108\\trpaddl108\\trpaddfl3\\trpaddr108\\trpaddfr3"), 0},
        {"more than the model's", table("{\\rtf1", "\\trpaddt100\\trpaddft3\\trpaddb100\\trpaddfb3"), kCellPadding},
        {"this program's own file", table(std::string(kOwnRtfHead), ""), kCellPadding},
        {"this program's own file with its rows' padding",
         table(std::string(kOwnRtfHead), "\\trpaddt0\\trpaddft3\\trpaddb0\\trpaddfb3"), 0},
    };
    int unpadded = -1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CQlDoc doc;
        const auto tables = OpenTables(doc, k.rtf);
        ASSERT_EQ(tables.size(), 1u);
        const CTableGrid& grid = *tables[0]->GetGrid();
        ASSERT_EQ(grid.GetRows(), 3);
        EXPECT_EQ(grid.GetRowPadding(), k.padding);
        const std::vector<int> heights = grid.GetRowHeights();
        int total = 0;
        for (int r = 0; r < grid.GetRows(); ++r) {
            const int tallest = std::max(grid.GetCell(r, 0)->m_textHeight, grid.GetCell(r, 1)->m_textHeight);
            EXPECT_EQ(heights[static_cast<size_t>(r)], tallest + k.padding) << "row " << r;
            total += heights[static_cast<size_t>(r)];
        }
        // The text is the same whatever the padding: only the rows grow.
        if (unpadded < 0) {
            unpadded = total;
        } else if (!std::string(k.name).starts_with("this program's own file")) {
            EXPECT_EQ(total, unpadded + 3 * k.padding);
        }
    }
}

// Ink on a page's pixel column (row) `at`, give or take `spread` pixels, over [from, to)
// along it.
int InkAcross(const plat::Bitmap& page, int at, int from, int to, bool vertical, int spread = 1)
{
    int ink = 0;
    for (int d = -spread; d <= spread; ++d)
        for (int t = from; t < to; ++t) {
            const int px = vertical ? at + d : t, py = vertical ? t : at + d;
            if (px >= 0 && py >= 0 && px < page.Width() && py < page.Height())
                ink += page.GetPixel(px, py) != plat::Rgb(255, 255, 255);
        }
    return ink;
}

// A cell written without borders draws no line around it; its neighbour's borders are drawn.
TEST(RtfTables, ACellWithoutBordersIsPaintedWithoutLines)
{
    KindsForImport kinds;
    CQlDoc doc;
    const auto tables =
        OpenTables(doc, "{\\rtf1\\trowd\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx3000\\cellx6000"
                        "\\pard\\intbl A\\cell B\\cell\\row\\pard after\\par}");
    ASSERT_EQ(tables.size(), 1u);
    const CTableGrid& grid = *tables[0]->GetGrid();
    const std::unique_ptr<plat::Bitmap> page = doc.RenderPageBitmap(0);
    ASSERT_NE(page, nullptr);
    const plat::Rect frame = doc.GetPageRect(0);
    const plat::Rect& table = tables[0]->m_bounds;
    // Ink within a pixel of a column (row), over the middle of the span.
    const auto inkAcross = [&](int x, int from, int to, bool vertical) { return InkAcross(*page, x, from, to, vertical); };
    const auto pageX = [&](int twips) { return (table.left + twips - frame.left) / 15; };
    const auto pageY = [&](int twips) { return (table.top + twips - frame.top) / 15; };
    const plat::Rect a = grid.GetCell(0, 0)->GetRect(), b = grid.GetCell(0, 1)->GetRect();
    const int midTop = pageY(a.top) + 3, midBottom = pageY(a.bottom) - 3;
    EXPECT_GT(inkAcross(pageX(a.left), midTop, midBottom, true), 10) << "the bordered cell's left rule";
    EXPECT_GT(inkAcross(pageX(a.right), midTop, midBottom, true), 10) << "the rule between the cells";
    EXPECT_EQ(inkAcross(pageX(b.right), midTop, midBottom, true), 0) << "a rule right of the cell without borders";
    // B's top and bottom, away from the shared rule and from its text.
    const int bFrom = pageX(b.left) + 3, bTo = pageX(b.right) - 3;
    EXPECT_EQ(inkAcross(pageY(b.top), bFrom, bTo, false), 0) << "a rule above the cell without borders";
    EXPECT_EQ(inkAcross(pageY(b.bottom), bFrom, bTo, false), 0) << "a rule below the cell without borders";
    EXPECT_GT(inkAcross(pageY(a.top), pageX(a.left) + 3, pageX(a.right) - 3, false), 10) << "the bordered cell's top";
}

// A table longer than a table holds comes in as tables joined below each other, their rows
// dealt over the pages as one table's. Its rules as LibreOffice writes them (a top border on
// the first row alone, a bottom border under every row): on the pages every row has its rule
// under it, where the tables join too, and the first its rule above.
TEST(RtfTables, EveryRowHasItsRuleUnderItWhereTheReadTablesJoin)
{
    KindsForImport kinds;
    constexpr int kRows = 70;
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\paperw11906\\paperh16838"
                      "\\margl1800\\margr1800\\margt1440\\margb1440\n\\pard\\f0\\fs24 before\\par\n";
    for (int r = 0; r < kRows; ++r) {
        const std::string cell = std::string(r == 0 ? "\\clbrdrt\\brdrs" : "") + "\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs";
        rtf += "\\trowd" + cell + "\\cellx3000" + cell + "\\cellx6000\\pard\\intbl row ";
        rtf.append(std::to_string(r)).append("\\cell x\\cell\\row\n");
    }
    rtf += "\\pard after\\par}";
    CQlDoc doc;
    const auto pieces = OpenTables(doc, rtf);
    ASSERT_GE(pieces.size(), 2u);
    std::vector<std::unique_ptr<plat::Bitmap>> pages(static_cast<size_t>(doc.GetPageCount()));
    int row = 0;
    for (const CTableObject* piece : pieces) {
        const CTableGrid& grid = *piece->GetGrid();
        const plat::Rect& box = piece->m_bounds;
        int page = 0;
        while (page + 1 < doc.GetPageCount() && doc.GetPageRect(page + 1).top <= box.top) ++page;
        if (!pages[static_cast<size_t>(page)]) pages[static_cast<size_t>(page)] = doc.RenderPageBitmap(page);
        ASSERT_NE(pages[static_cast<size_t>(page)], nullptr);
        const plat::Bitmap& bitmap = *pages[static_cast<size_t>(page)];
        const plat::Rect frame = doc.GetPageRect(page);
        // The rule runs the table's width; text never fills a pixel row of it.
        const int from = (box.left + grid.GetCell(0, 0)->GetRect().left - frame.left) / 15 + 3;
        const int to = (box.left + grid.GetCell(0, 1)->GetRect().right - frame.left) / 15 - 3;
        const auto ruled = [&](int twips) {
            const int y = (box.top + twips - frame.top) / 15;
            int most = 0;
            for (int d = -2; d <= 2; ++d) most = std::max(most, InkAcross(bitmap, y + d, from, to, false, 0));
            return most * 10 >= (to - from) * 9;
        };
        if (row == 0) {
            EXPECT_TRUE(ruled(grid.GetCell(0, 0)->GetRect().top)) << "above the first row";
        }
        for (int r = 0; r < grid.GetRows(); ++r, ++row)
            EXPECT_TRUE(ruled(grid.GetCell(r, 0)->GetRect().bottom)) << "under row " << row << " on page " << page + 1;
    }
    EXPECT_EQ(row, kRows);
}

// Opens a file of a fixtures' folder through the document; the reader's own result (-1
// when the file is not there).
int OpenFixture(CQlDoc& doc, const char* folder, const char* name)
{
    const char* root = std::getenv("QUILN_FIXTURES");
    EXPECT_NE(root, nullptr);
    doc.Reset();
    const fs::path file = fs::path(root ? root : "") / "rtf" / folder / name;
    if (!fs::exists(file)) return -1;
    EXPECT_EQ(doc.OpenRtf(plat::Utf8ToUtf16(file.string()), false), 1);
    return RegisterRtfImporter().GetLastResult();
}

// Opens a file of the fixtures' pass folder through the document, which reads it to its end.
void OpenPassFixture(CQlDoc& doc, const char* name)
{
    ASSERT_EQ(OpenFixture(doc, "pass", name), 1);
}

// A cell's text without its final paragraph end.
std::string CellText(const CTableGrid& grid, int row, int column)
{
    const CTableCell& cell = *grid.GetCell(row, column);
    return plat::Utf16ToUtf8(cell.GetText(0, cell.GetCount() - 1));
}

// Tables as other writers end their rows and hold their cells' text: the last row followed
// by \pard, a line break and the file's closing brace (the table ends at that brace); cell
// text in a group of its own with no \pard at the cell's level (\intbl {A}\cell); each
// cell's paragraph in a group of its own with \pard, \intbl and \par, \cell after its
// closing brace and each row in a group; \cell after a closing brace with \intbl after the
// group and no \pard between cells. Each comes in whole as a table, its rows as rows and
// its cells holding their text, none of it left in the body.
TEST(RtfTables, TablesOfOtherWritersComeInAsTablesWithTheirCellsText)
{
    KindsForImport kinds;
    struct Row {
        const char* file;
        int rows, columns;
        std::vector<std::pair<std::pair<int, int>, const char*>> cells;
        std::string body;
    } const rows[] = {
        {"table_last_row_then_pard_and_brace.rtf", 2, 2, {{{0, 0}, "a1"}, {{0, 1}, "b1"}, {{1, 0}, "a2"}, {{1, 1}, "b2"}},
         "before\n"},
        {"table_cells_in_groups_without_pard.rtf", 2, 2, {{{0, 0}, "A1"}, {{0, 1}, "B1"}, {{1, 0}, "A2"}, {{1, 1}, "B2"}},
         "before\n\nafter"},
        // Each cell's \par gives it a second, empty paragraph, as the file says.
        {"table_cells_in_pard_groups.rtf", 2, 2,
         {{{0, 0}, "A1\n"}, {{0, 1}, "B1\n"}, {{1, 0}, "A2\n"}, {{1, 1}, "B2\n"}}, "before\nafter\n"},
        {"table_cell_ends_after_a_group.rtf", 2, 3, {{{0, 0}, "A1"}, {{0, 2}, "B1"}, {{1, 1}, "A2"}, {{1, 2}, "B2"}},
         "before\n\nafter"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        CQlDoc doc;
        ASSERT_NO_FATAL_FAILURE(OpenPassFixture(doc, r.file));
        const auto tables = rtftest::ObjectsOf<CTableObject>(doc);
        ASSERT_EQ(tables.size(), 1u);
        const CTableGrid& grid = *tables[0]->GetGrid();
        ASSERT_EQ(grid.GetRows(), r.rows);
        ASSERT_EQ(grid.GetColumns(), r.columns);
        for (const auto& [at, text] : r.cells) EXPECT_EQ(CellText(grid, at.first, at.second), text) << at.first << "," << at.second;
        EXPECT_EQ(rtftest::BodyText(doc), r.body);
    }
}

// Pictures written in a table's cells (a cell holds text only): the table comes in whole
// with its cells' text, the pictures stand directly below it in the order of the cells, at
// the size and the alignment the file gives and drawn, and the text after the table below them.
TEST(RtfTables, PicturesInCellsStandBelowTheWholeTable)
{
    KindsForImport kinds;
    CQlDoc doc;
    ASSERT_NO_FATAL_FAILURE(OpenPassFixture(doc, "pictures_in_table_cells.rtf"));
    const auto tables = rtftest::ObjectsOf<CTableObject>(doc);
    ASSERT_EQ(tables.size(), 1u);
    const CTableGrid& grid = *tables[0]->GetGrid();
    ASSERT_EQ(grid.GetRows(), 2);
    EXPECT_EQ(CellText(grid, 0, 0), "A1");
    EXPECT_EQ(CellText(grid, 1, 1), "B2");
    CDocBody& body = *doc.GetBody();
    std::vector<CFloatObject*> pictures;
    for (int k = 0; k < body.GetObjectCount(); ++k)
        if (body.GetObject(k)->GetNodeType() == kNodeImage) pictures.push_back(body.GetObject(k));
    ASSERT_EQ(pictures.size(), 2u);
    const plat::Rect& table = tables[0]->m_bounds;
    const plat::Rect& first = pictures[0]->m_bounds;
    const plat::Rect& second = pictures[1]->m_bounds;
    EXPECT_EQ(first.Width(), 1200);
    EXPECT_EQ(first.Height(), 600);
    EXPECT_EQ(second.Width(), 2400);
    EXPECT_EQ(first.top, table.bottom);
    EXPECT_EQ(second.top, first.bottom);
    // Lefts as pictures outside tables have them: from the text area's left margin.
    const plat::Rect area = doc.GetPageTextRect(0);
    const int marginLeft = area.left - doc.GetPageRect(0).left;
    EXPECT_EQ(first.left, marginLeft);
    EXPECT_EQ(second.left, marginLeft + (area.Width() - 2400) / 2);
    const std::string all = rtftest::BodyText(doc);
    ASSERT_NE(all.find("after"), std::string::npos);
    const CTextItem* after = body.GetItem(static_cast<int>(all.find("after")));
    EXPECT_GE(after->GetLineTop(), second.bottom);
    for (const CFloatObject* picture : pictures) {
        if (!dynamic_cast<const rtftest::CFakePicture*>(picture)) {
            testsupport::Canvas page(200, 100, testsupport::kWhite);
            CRenderContext rc(&doc, page.dc);
            const plat::Rect b = picture->m_bounds;
            const_cast<CFloatObject*>(picture)->Draw(page.dc, 1.0, -b.left / 15, -b.top / 15, 1, rc);
            rc.Restore(page.dc);
            EXPECT_EQ(page.At(b.Width() / 30, b.Height() / 30), testsupport::kRed);
            EXPECT_EQ(page.At(b.Width() / 15 + 3, b.Height() / 30), testsupport::kWhite);
        }
    }
}

// A picture whose data is one digit short is dropped, and only it: every letter, the
// table and the paragraphs after it come in as they stand, and the file reads to its end.
TEST(RtfPictures, APictureOneDigitShortLosesNothingAfterIt)
{
    KindsForImport kinds;
    struct Row {
        const char* file;
        std::string body;
        std::vector<std::pair<std::pair<int, int>, const char*>> cells;  // of its one table, if any
        int pictures;
    } const rows[] = {
        {"picture_one_digit_short.rtf",
         "First paragraph, before the picture.\n\nSecond paragraph, after the picture.\nThird paragraph, in a group.\n"
         "Last one.\n",
         {}, 0},
        {"picture_one_digit_short_in_table_cell.rtf", "before\n\nafter\nSecond paragraph after the table.\nThird one.\n",
         {{{0, 0}, "A1"}, {{0, 1}, ""}, {{1, 0}, ""}, {{1, 1}, "B2"}}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        CQlDoc doc;
        ASSERT_NO_FATAL_FAILURE(OpenPassFixture(doc, r.file));
        EXPECT_EQ(rtftest::BodyText(doc), r.body);
        const auto tables = rtftest::ObjectsOf<CTableObject>(doc);
        ASSERT_EQ(tables.size(), r.cells.empty() ? 0u : 1u);
        for (const auto& [at, text] : r.cells)
            EXPECT_EQ(CellText(*tables[0]->GetGrid(), at.first, at.second), text) << at.first << "," << at.second;
        int pictures = 0;
        for (int k = 0; k < doc.GetBody()->GetObjectCount(); ++k) pictures += doc.GetBody()->GetObject(k)->GetNodeType() == kNodeImage;
        EXPECT_EQ(pictures, r.pictures);
    }
}

// A file whose table is broken in a cell (an extra closing brace ending the document's
// group, a picture never closed) or cut short inside its last row: every letter read before
// the damage comes in, and the rows read whole stay a table with their cells' text (the
// input's end inside a picture used to take the whole table with it). Each damage alone,
// and the three in one file. LibreOffice keeps the first paragraph and the two rows before
// the extra brace (46 letters), and nothing of a file whose document group never closes.
TEST(RtfTables, AFileBrokenOrCutInACellKeepsWhatCameBefore)
{
    KindsForImport kinds;
    struct Row {
        const char* folder; // pass: read to its end; fail: the reader stopped
        const char* file;
        int tableRows;
        int letters; // of the body and the cells
        std::string body;
    } const rows[] = {
        {"fail", "table_cell_picture_cut_after_an_extra_brace.rtf", 4, 64, "First paragraph.\n"},
        {"fail", "table_cell_with_an_extra_brace.rtf", 4, 89, "First paragraph.\nText after the table.\n"},
        // The rest of the file is in the picture's group, as its braces say.
        {"pass", "table_cell_picture_never_closed.rtf", 4, 64, "First paragraph.\n"},
        {"pass", "table_cut_inside_its_last_row.rtf", 3, 74, "First paragraph.\nlater one    later tw"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        CQlDoc doc;
        EXPECT_EQ(OpenFixture(doc, r.folder, r.file), std::string_view(r.folder) == "pass" ? 1 : 0);
        const auto tables = rtftest::ObjectsOf<CTableObject>(doc);
        ASSERT_EQ(tables.size(), 1u);
        const CTableGrid& grid = *tables[0]->GetGrid();
        ASSERT_EQ(grid.GetRows(), r.tableRows);
        ASSERT_EQ(grid.GetColumns(), 2);
        EXPECT_EQ(CellText(grid, 0, 0), "alpha one");
        EXPECT_EQ(CellText(grid, 1, 1), "bravo two");
        EXPECT_EQ(CellText(grid, 2, 0), "early one");
        std::string all = rtftest::BodyText(doc);
        EXPECT_EQ(all, r.body);
        for (int row = 0; row < grid.GetRows(); ++row)
            for (int column = 0; column < 2; ++column) all += CellText(grid, row, column);
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }),
                  r.letters);
    }
}

} // namespace

namespace {

// The sample document written by LibreOffice Writer as RTF (made once per build folder),
// opened through the document: its Latin text and formats, the table, the pictures and
// the footnotes come in, and the layout is the one looked at and committed. LibreOffice
// writes Chinese only as \u characters with "?" as their substitute, which the reader
// takes in their place.
TEST(RtfMadeByLibreOffice, SampleImportsWithFormatsTablePicturesAndFootnotes)
{
    KindsForImport kinds;
    const fs::path dir = fs::current_path() / "made-rtf";
    fs::create_directories(dir);
    const fs::path png = dir / "picture.png", jpeg = dir / "picture.jpg";
    if (!fs::exists(png) || !fs::exists(jpeg)) {
        ASSERT_EQ(std::system((std::string(QUILN_CONVERT) + " -size 60x40 gradient:red-blue png24:'" + png.string() + "'").c_str()), 0);
        ASSERT_EQ(std::system((std::string(QUILN_CONVERT) + " -size 60x40 gradient:green-yellow '" + jpeg.string() + "'").c_str()), 0);
    }
    std::string error;
    ASSERT_TRUE(madedocs::MakeRtfFiles(dir,
                                       {{"sample", madedocs::SampleDocument(madedocs::ReadBytes(png), madedocs::ReadBytes(jpeg))},
                                        {"listed.html", madedocs::ListedPage(madedocs::ReadBytes(png))}},
                                       error))
        << error;

    CQlDoc doc;
    doc.Reset();
    const std::size_t before = TempFileCount();
    ASSERT_EQ(doc.OpenRtf(plat::Utf8ToUtf16((dir / "sample.rtf").string()), false), 1);
    EXPECT_EQ(RegisterRtfImporter().GetLastResult(), 1);
    // The reader's picture files are gone; what is left are the working copies the
    // document's image store keeps while the document is open, one an entry.
    EXPECT_EQ(TempFileCount(), before + static_cast<std::size_t>(doc.GetImageStore().GetCount()));

    const std::string text = rtftest::BodyText(doc);
    for (const char* part : {"Title", "Body text in Times", "bold", "italic", "right aligned", "the end."})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in:\n" << text;
    // LibreOffice writes its footnotes as starred groups, which the reader passes over.
    EXPECT_EQ(text.find("first note"), std::string::npos);
    struct Styled {
        const char* word;
        std::function<bool(const CCharFormat&)> has;
    } const styled[] = {
        {"bold", [](const CCharFormat& f) { return f.m_bold == 1; }},
        {"italic", [](const CCharFormat& f) { return f.m_italic == 1; }},
        {"under", [](const CCharFormat& f) { return f.m_underline == 1; }},
        {"double", [](const CCharFormat& f) { return f.m_underline == 2; }},
        {"dotted", [](const CCharFormat& f) { return f.m_underline == 3; }},
        {"red", [](const CCharFormat& f) { return f.m_color == 0x0000FF; }},
        {"blue", [](const CCharFormat& f) { return f.m_color == 0xFF0000; }},
    };
    CDocBody& body = *doc.GetBody();
    const plat::String all = body.GetText(0, body.GetCount());
    for (const Styled& s : styled) {
        const std::size_t at = all.find(plat::Utf8ToUtf16(s.word));
        ASSERT_NE(at, plat::String::npos) << s.word;
        EXPECT_TRUE(s.has(body.GetItem(static_cast<int>(at))->GetFormat())) << s.word;
    }
    // An alignment reaches a paragraph with the indents that come with it (LibreOffice
    // writes them for the indented paragraphs only).
    bool indented = false;
    for (const CParaEndItem* end : rtftest::ParaEnds(doc)) {
        const CParaFormat& p = end->GetParaFormat();
        if (p.m_leftIndent == 420 && p.m_firstIndent == 840 && p.m_rightIndent == 283 && p.m_align == 1) indented = true;
    }
    EXPECT_TRUE(indented);

    // The table and the three pictures, with whatever kinds are registered.
    int tables = 0, pictures = 0;
    for (int k = 0; k < body.GetObjectCount(); ++k) {
        tables += body.GetObject(k)->GetNodeType() == kNodeTable;
        pictures += body.GetObject(k)->GetNodeType() == kNodeImage;
    }
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(pictures, 3);
    // The real table: a grid of the same counts whose merged first cell holds the text.
    for (auto* table : rtftest::ObjectsOf<CTableObject>(doc)) {
        const CTableGrid* grid = table->GetGrid();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetRows(), 3);
        EXPECT_EQ(grid->GetColumns(), 2);
        CTableCell* first = grid->GetCell(0, 0);
        const std::string text = plat::Utf16ToUtf8(first->GetText(0, first->GetCount()));
        EXPECT_NE(text.find("merged"), std::string::npos) << text;
        EXPECT_EQ(table->m_width, grid->GetTotalWidth());
        EXPECT_EQ(table->m_height, grid->GetTotalHeight());
    }
    for (auto* table : rtftest::ObjectsOf<rtftest::CFakeTable>(doc)) {
        EXPECT_EQ(table->m_rows, 3);
        EXPECT_EQ(table->m_columns, 2);
        EXPECT_NE(plat::Utf16ToUtf8(table->CellText(0, 0)).find("merged"), std::string::npos)
            << plat::Utf16ToUtf8(table->CellText(0, 0));
    }

    // The layout, against the dump looked at once and committed (QUILN_LAYOUT_DUMP_OUT
    // writes the new one for review).
    std::string dump = DumpLayout(body);
    if (const char* out = std::getenv("QUILN_LAYOUT_DUMP_OUT")) std::ofstream(std::string(out) + "/rtf_sample.txt") << dump;
    const char* root = std::getenv("QUILN_FIXTURES");
    ASSERT_NE(root, nullptr);
    std::ifstream in(fs::path(root) / "layout" / "rtf_sample.txt");
    ASSERT_TRUE(in.good()) << "no expected dump rtf_sample.txt";
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(dump, expected);
}

// A short web page converted to RTF by LibreOffice (made by the sample's test, in the same
// folder): the picture opens at the size the page gave it, the table as a table and the
// list's numbers as the text before each item.
// A WMF picture fills the frame the file gives it (its goal size, else its extent in
// hundredths of a millimetre) whatever units its records draw in, and one without an
// extent comes in at its own window's size.
TEST(RtfPictures, WmfFillsItsFrame)
{
    KindsForImport kinds;
    const MetafileWaits oldWaits = GetMetafileWaits();
    const std::chrono::milliseconds all = CMetafilePlayback::kPlayLimits.wait;
    SetMetafileWaits({all, all});
    // A window of 1440 × 720 units, its left half blue, the rest left white.
    testsupport::Bytes records;
    auto record = [&](int function, std::initializer_list<int> params) { wmftest::Record(records, function, params); };
    record(0x020B, {0, 0});
    record(0x020C, {720, 1440});
    record(0x02FC, {0, 0x0000, 0x00FF, 0});
    record(0x012D, {0});
    record(0x02FA, {5, 0, 0, 0, 0});
    record(0x012D, {1});
    record(0x041B, {720, 720, 0, 0});
    record(0x0000, {});
    std::string hex;
    for (std::uint8_t b : wmftest::BareWmf(records)) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    const struct {
        const char* name;
        const char* words;
        int width, height; // twips
    } cases[] = {
        {"goal size", "\\picw5080\\pich2540\\picwgoal2880\\pichgoal1440", 2880, 1440},
        {"extent in hundredths of a millimetre", "\\picw5080\\pich2540", 2880, 1440},
        {"no extent: its window at 1440 to the inch", "", 1440, 720},
    };
    const fs::path file = fs::path(plat::TempDirUtf8()) / "wmf-frame.rtf";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file) << "{\\rtf1{\\pict\\wmetafile8" << c.words << " " << hex << "}\\par}";
        CQlDoc doc;
        doc.Reset();
        ASSERT_EQ(doc.OpenRtf(plat::Utf8ToUtf16(file.string()), false), 1);
        CDocBody& body = *doc.GetBody();
        ASSERT_EQ(body.GetObjectCount(), 1);
        CFloatObject& picture = *body.GetObject(0);
        ASSERT_EQ(picture.GetNodeType(), kNodeImage);
        const plat::Rect b = picture.m_bounds;
        EXPECT_EQ(b.right - b.left, c.width);
        EXPECT_EQ(b.bottom - b.top, c.height);
        // Drawn at 96 dpi: the left half blue, the right half left as it was (a picture's
        // white is drawn as clear).
        testsupport::Canvas page(400, 200, testsupport::kWhite);
        const int px = c.width / 15, py = c.height / 15;
        CRenderContext rc(&doc, page.dc);
        picture.Draw(page.dc, 1.0, -b.left / 15, -b.top / 15, 1, rc);
        rc.Restore(page.dc);
        EXPECT_EQ(page.At(2, 2), testsupport::kBlue);
        EXPECT_EQ(page.At(px / 2 - 3, py - 3), testsupport::kBlue);
        EXPECT_EQ(page.At(px / 2 + 3, 2), testsupport::kWhite);
        EXPECT_EQ(page.At(px - 3, py - 3), testsupport::kWhite);
    }
    std::remove(file.c_str());
    SetMetafileWaits(oldWaits);
}

TEST(RtfMadeByLibreOffice, PictureSizeTableAndListNumbersComeIn)
{
    KindsForImport kinds;
    const fs::path file = fs::current_path() / "made-rtf" / "listed.rtf";
    if (!fs::exists(file)) GTEST_SKIP() << "made by SampleImportsWithFormatsTablePicturesAndFootnotes";
    CQlDoc doc;
    doc.Reset();
    ASSERT_EQ(doc.OpenRtf(plat::Utf8ToUtf16(file.string()), false), 1);
    CDocBody& body = *doc.GetBody();
    int tables = 0;
    std::vector<plat::Rect> pictures;
    for (int k = 0; k < body.GetObjectCount(); ++k) {
        tables += body.GetObject(k)->GetNodeType() == kNodeTable;
        if (body.GetObject(k)->GetNodeType() == kNodeImage) pictures.push_back(body.GetObject(k)->m_bounds);
    }
    EXPECT_EQ(tables, 1);
    ASSERT_EQ(pictures.size(), 1u);
    // One inch by half an inch: 96 by 48 pixels at 96 dpi, within a pixel (15 twips).
    EXPECT_NEAR(pictures[0].right - pictures[0].left, 1440, 15);
    EXPECT_NEAR(pictures[0].bottom - pictures[0].top, 720, 15);
    const std::string text = rtftest::BodyText(doc);
    for (const char* line : {"1.", "first item", "2.", "second item", "3.", "third item", "after the list"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
    EXPECT_LT(text.find("1."), text.find("first item"));
    EXPECT_LT(text.find("3."), text.find("third item"));
}

} // namespace
