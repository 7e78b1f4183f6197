// Tables longer than the rest of their page, or than the rows one table holds, as the RTF
// and Word readers and AppendTable build them: consecutive tables of whole rows, each in
// its page's text area, every row a table row, in as many pages as LibreOffice lays the
// same file out in; a row taller than a page alone on its page; a cell joined down across
// the page end cut there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "control/object_kinds.h"
#include "document/doc_body.h"
#include "document/format_state.h"
#include "document/layout_dump.h"
#include "document/ql_doc.h"
#include "document/text_item.h"
#include "io/rtf/rtf_importer.h"
#include "io/word/word_importer.h"
#include "objects/table_cell.h"
#include "objects/shape_object.h"
#include "objects/table_object.h"
#include "objects/text_shape.h"
#include "platform/base/system.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"
#include "resources/res_dialogs.h"
#include "tests/io/made_documents.h"
#include "tests/io/rtf_support.h"
#include "tests/support/dump_difference.h"

namespace {

using testsupport::FirstDifference;

namespace fs = std::filesystem;

// A row's name, "r" and its number. Appended rather than "r" + std::to_string(row): GCC 12
// at -O3 takes that for a copy larger than any object (-Wstringop-overflow).
std::string RowName(int row)
{
    return std::string("r").append(std::to_string(row));
}

// A table of `rows` rows of two columns holding "r<row>c<column>", between a paragraph
// before and one after, on A4 with margins of 1 and 1.25 inches. Rows in `tall` hold 70
// paragraphs in their first cell; rows joined.first .. joined.second have that column
// joined down into one cell that holds "joined".
std::string LongTableRtf(int rows, const std::set<int>& tall = {}, std::pair<int, int> joined = {-1, -1},
                         int tallLines = 70, int linesBefore = 1)
{
    std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}}"
                    "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\n";
    for (int k = 0; k < linesBefore; ++k) s += "\\pard\\plain\\f0\\fs24 before\\par\n";
    const std::string borders = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
    for (int r = 0; r < rows; ++r) {
        const bool first = r == joined.first, inside = r > joined.first && r <= joined.second;
        s += "\\trowd\\trgaph108\\trleft0" + borders + (first ? "\\clvmgf" : inside ? "\\clvmrg" : "") + "\\cellx3000" +
             borders + "\\cellx8000\\pard\\plain\\intbl\\f0\\fs24 ";
        const std::string name = RowName(r);
        if (tall.count(r))
            for (int k = 0; k < tallLines; ++k) s += "line " + std::to_string(k) + "\\par ";
        s += first ? "joined" : inside ? "" : name + "c0";
        s += "\\cell " + name + "c1\\cell\\row\n";
    }
    return s + "\\pard\\plain\\f0\\fs24 after\\par}";
}

// Two columns of rows in UTF-16 HTML, each row 30 pixels high, as AppendTable reads it.
void WriteHtmlTable(const fs::path& path, int rows)
{
    std::u16string html = u"\xFEFF<table>";
    for (int r = 0; r < rows; ++r) {
        const std::u16string name = plat::Utf8ToUtf16(RowName(r));
        html += u"<tr><td width=\"160\" height=\"30\">" + name + u"c0</td><td width=\"240\">" + name + u"c1</td></tr>";
    }
    html += u"</table>";
    std::ofstream out(path, std::ios::binary);
    for (char16_t c : html) out.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
}

int PageOf(const CQlDoc& doc, int y)
{
    const int first = doc.GetPageRect(0).top, pitch = doc.GetPageRect(1).top - first;
    return (y - first) / pitch;
}

// The pieces of the tables in the body, in order, with the file's row each begins at.
struct Piece {
    CTableObject* table;
    int firstRow;
};
std::vector<Piece> Pieces(CQlDoc& doc)
{
    std::vector<Piece> pieces;
    int row = 0;
    for (CTableObject* t : rtftest::ObjectsOf<CTableObject>(doc)) {
        pieces.push_back({t, row});
        row += t->GetGrid()->GetRows();
    }
    return pieces;
}

std::string CellText(const CTableCell& cell)
{
    return plat::Utf16ToUtf8(cell.GetText(0, cell.GetCount() - 1));
}

// Every piece inside its page's text area (a piece of one row taller than the area at
// its top), each after the first at the top of the page after the last one's, of the
// same columns; the rows of them all, in order, the file's rows.
void ExpectPiecesOnTheirPages(CQlDoc& doc, int rows, const std::set<int>& tall = {})
{
    const std::vector<Piece> pieces = Pieces(doc);
    ASSERT_FALSE(pieces.empty());
    const std::vector<int> widths = pieces[0].table->GetGrid()->GetColumnWidths();
    int lastPage = -1, lastBottom = 0;
    for (const Piece& p : pieces) {
        SCOPED_TRACE("the piece from row " + std::to_string(p.firstRow));
        const CTableGrid& grid = *p.table->GetGrid();
        const plat::Rect& box = p.table->m_bounds;
        const int page = PageOf(doc, box.top);
        const plat::Rect area = doc.GetPageTextRect(page);
        EXPECT_GE(box.top, area.top);
        if (grid.GetRows() == 1 && tall.count(p.firstRow)) EXPECT_EQ(box.top, area.top);
        else EXPECT_LE(box.bottom, area.bottom);
        // A table that goes on past the rows a table holds starts where the one before
        // ends, its rules on that one's; one that goes on past the page end, at the top of
        // the next page.
        if (lastPage >= 0 && page == lastPage) EXPECT_EQ(box.top, lastBottom - 2 * kTableMargin);
        else if (lastPage >= 0) {
            EXPECT_EQ(page, lastPage + 1);
            EXPECT_EQ(box.top, area.top);
            // The page before was filled: this piece's first row did not fit below it.
            EXPECT_GT(lastBottom + grid.GetRowHeights()[0], doc.GetPageTextRect(lastPage).bottom);
        }
        // A row taller than a page may run past its paper into the next one's top margin:
        // the piece after it goes on at that page's text.
        lastPage = PageOf(doc, box.bottom);
        if (box.bottom < doc.GetPageTextRect(lastPage).top) --lastPage;
        lastBottom = box.bottom;
        EXPECT_EQ(grid.GetColumnWidths(), widths);
        for (int r = 0; r < grid.GetRows(); ++r) {
            const std::string name = RowName(p.firstRow + r);
            EXPECT_EQ(CellText(*grid.GetCell(r, 1)), name + "c1");
        }
    }
    EXPECT_EQ(pieces.back().firstRow + pieces.back().table->GetGrid()->GetRows(), rows);
    // The text after the table comes after its last piece, never in the rest of a page
    // the table goes on from.
    CDocBody& body = *doc.GetBody();
    const std::size_t after = body.GetText(0, body.GetCount()).rfind(u"after");
    if (after != plat::String::npos) {
        EXPECT_GE(body.GetItem(static_cast<int>(after))->GetTop(), pieces.back().table->m_bounds.bottom);
    }
}

// The rows of the Unicode HTML export: every row of the file is one, none a paragraph.
int ExportedRows(CQlDoc& doc, const fs::path& dir)
{
    const fs::path page = dir / "export.htm";
    EXPECT_EQ(doc.ExportEHtml(plat::Utf8ToUtf16(page.string()), plat::Utf8ToUtf16((dir / "list.txt").string())), 1);
    std::ifstream in(page, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::u16string text;
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[k]) | static_cast<unsigned char>(bytes[k + 1]) << 8));
    int count = 0;
    for (std::size_t at = text.find(u"<tr>"); at != std::u16string::npos; at = text.find(u"<tr>", at + 1)) ++count;
    return count;
}

int PdfPages(const fs::path& pdf)
{
    const std::string command = std::string(QUILN_PDFINFO) + " '" + pdf.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char line[256];
    int pages = -1;
    while (std::fgets(line, sizeof line, pipe))
        if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
    ::pclose(pipe);
    return pages;
}

// The files, with LibreOffice's Word file and PDF of each, made once per build folder.
const fs::path& MadeDir()
{
    static const fs::path dir = [] {
        const fs::path made = fs::current_path() / "made-fixtures" / "long-tables";
        const std::vector<std::pair<std::string, std::string>> files = {
            {"rows200.rtf", LongTableRtf(200)},
        };
        std::string error;
        for (const char* format : {"doc", "pdf"})
            if (!madedocs::MakeConvertedFiles(made, files, format, error)) ADD_FAILURE() << error;
        return made;
    }();
    return dir;
}

class LongTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterObjectKinds();
        RegisterRtfImporter();
        RegisterWordImporter();
        m_doc.Reset();
        m_dir = plat::MakePrivateTempDir(plat::TempDirUtf8());
    }
    void TearDown() override { fs::remove_all(m_dir); }
    int OpenRtf(const fs::path& file) { return m_doc.OpenRtf(plat::Utf8ToUtf16(file.string()), false); }
    // Saves the document in the test's folder and opens that file again in its place.
    void SaveAndOpenAgain(const char* name)
    {
        const fs::path saved = m_dir / name;
        ASSERT_EQ(m_doc.FileSave(plat::Utf8ToUtf16(saved.string())), 1);
        m_doc.Reset();
        ASSERT_EQ(m_doc.FileOpen(plat::Utf8ToUtf16(saved.string()), false), 1);
    }

    CQlDoc m_doc;
    fs::path m_dir;
};

// 200 rows through RTF and through the Word file LibreOffice saves of it: every row a table
// row of a piece inside its page, none of them text, each page filled with rows, in as many
// pages as LibreOffice's within a tenth: a row is as high as its text, as there. The body's
// text is the same through either file (the Word table's last row end is no paragraph).
TEST_F(LongTables, TwoHundredRowsBreakBetweenRowsOverThePages)
{
    const int expected = PdfPages(MadeDir() / "rows200.pdf");
    ASSERT_GT(expected, 1);
    std::string rtfText;
    for (const char* kind : {"rtf", "doc"}) {
        SCOPED_TRACE(kind);
        m_doc.Reset();
        const fs::path file = MadeDir() / (std::string("rows200.") + kind);
        ASSERT_EQ(kind == std::string("rtf") ? OpenRtf(file) : m_doc.OpenMsWord(plat::Utf8ToUtf16(file.string()), false), 1);
        ExpectPiecesOnTheirPages(m_doc, 200);
        EXPECT_EQ(ExportedRows(m_doc, m_dir), 200);
        const std::string text = rtftest::BodyText(m_doc);
        EXPECT_EQ(text.find("c1"), std::string::npos) << "rows came in as text";
        EXPECT_NE(text.find("after"), std::string::npos);
        if (rtfText.empty()) rtfText = text;
        else EXPECT_EQ(text, rtfText);
        const int pages = m_doc.GetPageCount();
        EXPECT_LE(std::abs(pages - expected) * 10, expected) << "ours " << pages << ", LibreOffice's " << expected;
    }
}

// Each piece's bounds and row heights, in order.
std::vector<std::pair<plat::Rect, std::vector<int>>> PieceSizes(CQlDoc& doc)
{
    std::vector<std::pair<plat::Rect, std::vector<int>>> sizes;
    for (const Piece& p : Pieces(doc)) sizes.emplace_back(p.table->m_bounds, p.table->GetGrid()->GetRowHeights());
    return sizes;
}

// Other writers pad a row by its rules alone: each row of the RTF and Word tables is as
// high as the tallest text in it, and the native file keeps the rows and pieces as they are.
TEST_F(LongTables, RowsAreAsHighAsTheirTextAndStaySoInTheNativeFile)
{
    for (const char* kind : {"rtf", "doc"}) {
        SCOPED_TRACE(kind);
        m_doc.Reset();
        const fs::path file = MadeDir() / (std::string("rows200.") + kind);
        ASSERT_EQ(kind == std::string("rtf") ? OpenRtf(file) : m_doc.OpenMsWord(plat::Utf8ToUtf16(file.string()), false), 1);
        for (const Piece& p : Pieces(m_doc)) {
            const CTableGrid& grid = *p.table->GetGrid();
            const std::vector<int> heights = grid.GetRowHeights();
            for (int r = 0; r < grid.GetRows(); ++r) {
                int tallest = 0;
                for (int c = 0; c < grid.GetColumns(); ++c) tallest = std::max(tallest, grid.GetCell(r, c)->m_textHeight);
                EXPECT_EQ(heights[static_cast<size_t>(r)], tallest) << "row " << p.firstRow + r;
            }
        }
        const auto before = PieceSizes(m_doc);
        ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain("rows.qln"));
        EXPECT_EQ(PieceSizes(m_doc), before);
        for (const Piece& p : Pieces(m_doc)) EXPECT_EQ(p.table->GetGrid()->GetRowPadding(), 0);
    }
}

// A one-column table of 60 rows: the row past the 59 the reader puts in a table is a single
// cell, which goes on from the table above it as its last row rather than coming in as a
// paragraph (on a page long enough for all of them): the opened table holds all 60.
TEST_F(LongTables, TheSixtiethRowOfAOneColumnTableIsATableRow)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\paperh31680"
                      "\\f0\\fs20 before\\par\n";
    for (int r = 0; r < 60; ++r) rtf += "\\trowd\\cellx4000\\pard\\intbl row" + std::to_string(r) + "\\cell\\row\n";
    rtf += "\\pard after\\par}";
    const fs::path file = m_dir / "column.rtf";
    std::ofstream(file, std::ios::binary) << rtf;
    ASSERT_EQ(OpenRtf(file), 1);
    const std::vector<Piece> pieces = Pieces(m_doc);
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_EQ(pieces[0].table->GetGrid()->GetRows(), 60);
    EXPECT_EQ(CellText(*pieces[0].table->GetGrid()->GetCell(59, 0)), "row59");
    EXPECT_EQ(ExportedRows(m_doc, m_dir), 60);
    EXPECT_EQ(rtftest::BodyText(m_doc), "before\nafter\n");
}

// A table of `rows` rows as LongTableRtf's after `linesBefore` paragraphs, then five
// paragraphs "after"; its last row's second cell holds a PNG drawn `height` twips high.
std::string PictureInLastRowRtf(int rows, int linesBefore, int height)
{
    std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                    "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\n";
    for (int k = 0; k < linesBefore; ++k) s += "\\pard\\plain\\f0\\fs24 before\\par\n";
    for (int r = 0; r < rows; ++r) {
        const std::string name = RowName(r);
        s += "\\trowd\\cellx3000\\cellx8000\\pard\\plain\\intbl\\f0\\fs24 " + name + "c0\\cell " + name + "c1";
        if (r + 1 == rows)
            s += "{\\pict\\pngblip\\picw8\\pich4\\picwgoal2000\\pichgoal" + std::to_string(height) +
                 " 89504e470d0a1a0a0000000d49484452000000080000000408020000003cafe9a70000001249444154789c63f8cfc0"
                 "80156117254b02005a5e1fe11e4284280000000049454e44ae426082}";
        s += "\\cell\\row\n";
    }
    for (int k = 0; k < 5; ++k) s += "\\pard\\plain\\f0\\fs24 after\\par\n";
    return s + "}";
}

// A picture held from a table's cell that does not fit in the rest of the page starts the
// next page, and the text after the table goes on below it there: none of it stands in the
// rest of the page the picture left, whether the table began on that page or on one before.
TEST_F(LongTables, TheTextAfterATablesPictureThatMovesOnStaysBelowIt)
{
    const struct {
        const char* name;
        int rows, linesBefore;
    } cases[] = {{"a table on the page", 3, 40}, {"a table over two pages", 70, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.Reset();
        const fs::path file = m_dir / "picture.rtf";
        std::ofstream(file, std::ios::binary) << PictureInLastRowRtf(c.rows, c.linesBefore, 12000);
        ASSERT_EQ(OpenRtf(file), 1);
        CDocBody& body = *m_doc.GetBody();
        const CFloatObject* picture = nullptr;
        for (int k = 0; k < body.GetObjectCount(); ++k)
            if (body.GetObject(k)->GetNodeType() == kNodeImage) picture = body.GetObject(k);
        ASSERT_NE(picture, nullptr);
        const std::vector<Piece> pieces = Pieces(m_doc);
        ASSERT_FALSE(pieces.empty());
        const plat::Rect& last = pieces.back().table->m_bounds;
        // It did not fit below the table: it starts the next page's text area.
        const int page = PageOf(m_doc, last.bottom);
        EXPECT_GT(last.bottom + 12000, m_doc.GetPageTextRect(page).bottom);
        EXPECT_EQ(picture->m_bounds.top, m_doc.GetPageTextRect(page + 1).top);
        const plat::String text = body.GetText(0, body.GetCount());
        const std::size_t after = text.find(u"after");
        ASSERT_NE(after, plat::String::npos);
        for (int k = static_cast<int>(after); k < body.GetCount(); ++k)
            EXPECT_GE(body.GetItem(k)->GetLineTop(), picture->m_bounds.bottom) << "item " << k;
        ExpectPiecesOnTheirPages(m_doc, c.rows);
    }
}

// AppendTable of a table taller than the rest of the page, and of one longer than a grid
// holds: the rows that fit stay, the others go on at the top of the next pages, every row
// a table row.
TEST_F(LongTables, AnAppendedTableBreaksBetweenRows)
{
    for (int rows : {60, 200}) {
        SCOPED_TRACE(rows);
        m_doc.Reset();
        m_doc.GetBody()->InsertItemsAtCaret(u"above");
        WriteHtmlTable(m_dir / "rows.htm", rows);
        ASSERT_EQ(m_doc.AppendTable(plat::Utf8ToUtf16((m_dir / "rows.htm").string())), 1);
        ASSERT_GT(Pieces(m_doc).size(), 1u);
        ExpectPiecesOnTheirPages(m_doc, rows);
        EXPECT_EQ(ExportedRows(m_doc, m_dir), rows);
    }
}

// A row taller than a whole page stands alone at the top of a page of its own, the rows
// before and after it on the pages around it.
TEST_F(LongTables, ARowTallerThanAPageStandsAloneOnItsPage)
{
    const fs::path file = m_dir / "tall.rtf";
    std::ofstream(file, std::ios::binary) << LongTableRtf(6, {3});
    ASSERT_EQ(OpenRtf(file), 1);
    const std::vector<Piece> pieces = Pieces(m_doc);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].firstRow, 3);
    EXPECT_EQ(pieces[1].table->GetGrid()->GetRows(), 1);
    EXPECT_GT(pieces[1].table->m_bounds.Height(), m_doc.GetPageTextRect(0).Height());
    ExpectPiecesOnTheirPages(m_doc, 6, {3});
}

// A row taller than a page that runs past its page's text, into the bottom margin, the gap
// below the paper or the next page's top margin: the rows after it go on at the top of the
// text of the page after the one it starts on, and stay there, one table with it, when an
// Enter above pushes the table down and when that is undone.
TEST_F(LongTables, TheRowsAfterARowPastItsPageGoOnAtTheNextPagesText)
{
    // Where y lies below the text of page `page`.
    const auto below = [&](int page, int y) -> std::string {
        if (y <= m_doc.GetPageTextRect(page).bottom) return "the text";
        if (y <= m_doc.GetPageRect(page).bottom) return "the bottom margin";
        if (y < m_doc.GetPageRect(page + 1).top) return "the gap";
        if (y < m_doc.GetPageTextRect(page + 1).top) return "the top margin";
        return "the next page's text";
    };
    // Lines in the tall row's first cell, and where the row then ends.
    const struct {
        int lines;
        const char* end;
    } rows[] = {{86, "the bottom margin"}, {88, "the gap"}, {90, "the top margin"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.end);
        m_doc.Reset();
        const fs::path file = m_dir / "past.rtf";
        std::ofstream(file, std::ios::binary) << LongTableRtf(6, {3}, {-1, -1}, row.lines);
        ASSERT_EQ(OpenRtf(file), 1);
        ASSERT_EQ(Pieces(m_doc).size(), 3u);
        const plat::Rect tall = Pieces(m_doc)[1].table->m_bounds;
        ASSERT_EQ(PageOf(m_doc, tall.top), 1);
        ASSERT_EQ(below(2, tall.bottom), row.end);
        ExpectPiecesOnTheirPages(m_doc, 6, {3});
        CDocBody& body = *m_doc.GetBody();
        const std::string opened = DumpLayout(body);
        const int firstTop = Pieces(m_doc)[0].table->m_bounds.top;
        body.SetCaret(CTextPos(static_cast<int>(std::string("before").size()), body.GetName()));
        m_doc.InsertChar(u'\r');
        ASSERT_GT(Pieces(m_doc)[0].table->m_bounds.top, firstTop);
        ExpectPiecesOnTheirPages(m_doc, 6, {3});
        EXPECT_EQ(Pieces(m_doc)[2].table->m_bounds.top, m_doc.GetPageTextRect(3).top);
        const std::string edited = DumpLayout(body);
        body.BuildPageRegions();
        body.RelayoutWhole();
        EXPECT_EQ(FirstDifference(DumpLayout(body), edited), "");
        ASSERT_TRUE(m_doc.EditUndo());
        EXPECT_EQ(FirstDifference(opened, DumpLayout(body)), "");
    }
}

// A row of the second piece grown by Enters in its cell: each Enter deals the table's rows
// again, so the piece never runs past its page's text into the gap below it, the next
// page's top margin or over the rows the next piece begins that page's text with; an Enter
// above that then moves the table deals them again with those of the pieces after it, and
// no piece's rows are drawn over another's.
TEST_F(LongTables, ARowGrownInTheSecondPieceIsDealtAgainWithThePiecesAfterIt)
{
    // The rows of a piece: its box within the table's margins above and below them.
    const auto rowsOf = [](const CTableObject& piece) {
        plat::Rect rows = piece.m_bounds;
        rows.top += kTableMargin;
        rows.bottom = rows.top;
        for (int h : piece.GetGrid()->GetRowHeights()) rows.bottom += h;
        return rows;
    };
    const auto expectDealt = [&] {
        const std::vector<Piece> pieces = Pieces(m_doc);
        for (size_t k = 0; k < pieces.size(); ++k) {
            SCOPED_TRACE("the piece from row " + std::to_string(pieces[k].firstRow));
            if (k > 0) {
                EXPECT_GE(rowsOf(*pieces[k].table).top, rowsOf(*pieces[k - 1].table).bottom);
            }
            const plat::Rect box = pieces[k].table->m_bounds;
            EXPECT_LE(box.bottom, m_doc.GetPageTextRect(PageOf(m_doc, box.top)).bottom);
        }
        EXPECT_EQ(pieces.back().firstRow + pieces.back().table->GetGrid()->GetRows(), 170);
    };
    const fs::path file = m_dir / "grown.rtf";
    std::ofstream(file, std::ios::binary) << LongTableRtf(170);
    ASSERT_EQ(OpenRtf(file), 1);
    ASSERT_GE(Pieces(m_doc).size(), 4u);
    const plat::Rect second = Pieces(m_doc)[1].table->m_bounds;
    const plat::Point cell((second.left + 3500) / 15, (second.bottom - 200) / 15);
    m_doc.OnLButtonDown(cell, 0);
    m_doc.OnLButtonUp(cell);
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE("Enter " + std::to_string(k + 1));
        m_doc.InsertChar(u'\r');
        expectDealt();
    }
    CDocBody& body = *m_doc.GetBody();
    m_doc.GetFormatState()->SetFocusObject(&body);
    body.SetCaret(CTextPos(static_cast<int>(std::string("before").size()), body.GetName()));
    m_doc.InsertChar(u'\r');
    for (int k = 0; k < 4 && body.HasObjectToMove(); ++k) body.RelayoutWhole();
    ASSERT_FALSE(body.HasObjectToMove());
    expectDealt();
}

// A table whose first row does not fit in the rest of the page starts at the top of the
// next one, and the paragraph before it ends with a page break, so that the text after the
// table follows it there rather than filling the page it left.
TEST_F(LongTables, ATableWhoseFirstRowDoesNotFitStartsOnTheNextPage)
{
    const fs::path file = m_dir / "moved.rtf";
    std::ofstream(file, std::ios::binary) << LongTableRtf(3, {0}, {-1, -1}, 25, 30);
    ASSERT_EQ(OpenRtf(file), 1);
    const std::vector<Piece> pieces = Pieces(m_doc);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].table->m_bounds.top, m_doc.GetPageTextRect(1).top);
    CDocBody& body = *m_doc.GetBody();
    const plat::String text = body.GetText(0, body.GetCount());
    const std::size_t lastBefore = text.rfind(u"before");
    ASSERT_NE(lastBefore, plat::String::npos);
    EXPECT_EQ(body.GetItem(static_cast<int>(lastBefore + 6))->GetNodeType(), kItemParaPageBreak);
    ExpectPiecesOnTheirPages(m_doc, 3, {0});
}

// A cell joined down over rows 30-69 is cut at the page end: its text stays in the piece
// above, where it reaches that piece's last row; below, a cell of the same column spans
// the rest of the join, empty. The rule under the piece above is kept on both sides.
TEST_F(LongTables, ACellJoinedDownAcrossThePageEndIsCutThere)
{
    const fs::path file = m_dir / "joined.rtf";
    std::ofstream(file, std::ios::binary) << LongTableRtf(80, {}, {30, 50});
    ASSERT_EQ(OpenRtf(file), 1);
    const std::vector<Piece> pieces = Pieces(m_doc);
    ASSERT_GE(pieces.size(), 2u);
    const Piece& above = pieces[0];
    const CTableGrid& top = *above.table->GetGrid();
    ASSERT_GT(top.GetRows(), 31) << "the page should end inside the join";
    ASSERT_LT(top.GetRows(), 50);
    const CTableCell& cut = *top.GetCell(30, 0);
    EXPECT_EQ(cut.m_endRow, top.GetRows() - 1);
    EXPECT_EQ(CellText(cut), "joined");
    const CTableGrid& next = *pieces[1].table->GetGrid();
    const CTableCell& rest = *next.GetCell(0, 0);
    EXPECT_EQ(rest.m_startRow, 0);
    EXPECT_EQ(rest.m_endRow, 50 - pieces[1].firstRow);
    EXPECT_EQ(CellText(rest), "");
    EXPECT_EQ(CellText(*next.GetCell(rest.m_endRow + 1, 0)), RowName(51) + "c0");
    for (int c = 0; c < 2; ++c) {
        ASSERT_NE(top.GetHorizontalLine(top.GetRows(), c), nullptr);
        ASSERT_NE(next.GetHorizontalLine(0, c), nullptr);
        EXPECT_EQ(*next.GetHorizontalLine(0, c), *top.GetHorizontalLine(top.GetRows(), c));
    }
    ExpectPiecesOnTheirPages(m_doc, 80);
}


// A table of `rows` rows as LongTableRtf's after `paragraphs` paragraphs of two lines or
// more, then three paragraphs "after". The first cell of row `wideRow` holds one long word.
std::string TableAfterParagraphsRtf(int rows, int paragraphs, int wideRow = -1)
{
    std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                    "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\n";
    for (int k = 0; k < paragraphs; ++k)
        s += "\\pard\\plain\\f0\\fs24 before " + std::to_string(k) +
             " and the words of a paragraph that runs over two lines of the page, beside an object on it"
             " or not, above a long table\\par\n";
    for (int r = 0; r < rows; ++r) {
        const std::string name = RowName(r);
        s += "\\trowd\\cellx3000\\cellx8000\\pard\\plain\\intbl\\f0\\fs24 " + name +
             (r == wideRow ? "c0withalongword" : "c0") + "\\cell " + name + "c1\\cell\\row\n";
    }
    for (int k = 0; k < 3; ++k) s += "\\pard\\plain\\f0\\fs24 after\\par\n";
    return s + "}";
}

// Floating objects beside the first page's text: a text shape at its right and a drawn
// rectangle at its left, text flowing on both sides of each.
void AddTextShape(CQlDoc& doc, int top)
{
    const plat::Rect area = doc.GetPageTextRect(0);
    auto shape = std::make_unique<CTextShapeObject>(&doc, nullptr);
    shape->m_bounds = plat::Rect(area.right - 3000, area.top + top, area.right - 500, area.top + top + 1500);
    shape->SetSize(2500, 1500);
    const plat::Rect text = shape->GetTextRect();
    shape->CreateFrame(text.Width(), text.Height(), 3);
    shape->AlignTextFrame();
    shape->ResetAdjustPoints();
    ASSERT_NE(doc.AddNewObject(std::move(shape)), nullptr);
}

void AddRectangle(CQlDoc& doc, int top)
{
    const plat::Rect area = doc.GetPageTextRect(0);
    auto shape = std::make_unique<CShapeObject>(&doc, nullptr, kNodeShape);
    CNewObjectSource source;
    source.shapeCode = 0x1201;
    shape->TakeSource(source);
    shape->m_bounds = plat::Rect(area.left + 400, area.top + top, area.left + 401, area.top + top + 1);
    shape->GetPoints().AddPoint(0, 0);
    shape->GetPoints().AddPoint(2000, 1200);
    shape->NormalizeToPoints();
    ASSERT_NE(doc.AddNewObject(std::move(shape)), nullptr);
}

// The pieces in row order, each after the first directly below the one before it or at
// the top of a later page's text, and the text after the table below the last piece.
void ExpectPiecesInOrder(CQlDoc& doc, int rows)
{
    const std::vector<Piece> pieces = Pieces(doc);
    ASSERT_FALSE(pieces.empty());
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        SCOPED_TRACE("the piece from row " + std::to_string(pieces[k].firstRow));
        const plat::Rect& box = pieces[k].table->m_bounds;
        const plat::Rect& was = pieces[k - 1].table->m_bounds;
        if (box.top <= was.bottom) {
            EXPECT_EQ(box.top, was.bottom - 2 * kTableMargin);
        } else {
            EXPECT_GT(PageOf(doc, box.top), PageOf(doc, was.bottom));
            EXPECT_EQ(box.top, doc.GetPageTextRect(PageOf(doc, box.top)).top);
        }
        EXPECT_EQ(CellText(*pieces[k].table->GetGrid()->GetCell(0, 1)), RowName(pieces[k].firstRow) + "c1");
    }
    EXPECT_EQ(pieces.back().firstRow + pieces.back().table->GetGrid()->GetRows(), rows);
    CDocBody& body = *doc.GetBody();
    const plat::String text = body.GetText(0, body.GetCount());
    const std::size_t after = text.find(u"after");
    ASSERT_NE(after, plat::String::npos);
    EXPECT_GE(body.GetItem(static_cast<int>(after))->GetLineTop(), pieces.back().table->m_bounds.bottom);
}

// An object beside the first page's text makes its lines narrower, and the paragraph before
// the table goes down: the table's first piece goes down with it, the piece it goes on
// with stays at the top of the next page's text, and the text after the table stays below
// the last piece, in the view and after a save and open.
TEST_F(LongTables, TheTextAfterATableFollowsItsLastPieceBesideAnObject)
{
    const struct {
        const char* name;
        void (*add)(CQlDoc&, int);
    } objects[] = {{"a text shape", AddTextShape}, {"a drawn rectangle", AddRectangle}};
    for (const auto& o : objects) {
        SCOPED_TRACE(o.name);
        m_doc.Reset();
        const fs::path file = m_dir / "beside.rtf";
        std::ofstream(file, std::ios::binary) << TableAfterParagraphsRtf(60, 5);
        ASSERT_EQ(OpenRtf(file), 1);
        ASSERT_GT(Pieces(m_doc).size(), 1u);
        o.add(m_doc, 100);
        const int piecesBefore = static_cast<int>(Pieces(m_doc).size());
        ExpectPiecesInOrder(m_doc, 60);
        const std::string dump = DumpLayout(*m_doc.GetBody());
        ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain("beside.qln"));
        EXPECT_EQ(static_cast<int>(Pieces(m_doc).size()), piecesBefore);
        ExpectPiecesInOrder(m_doc, 60);
        EXPECT_EQ(FirstDifference(dump, DumpLayout(*m_doc.GetBody())), "");
    }
}

// Two tables of the same columns drawn at the same left below the fifth of five short
// paragraphs, beside the long one after them, the second over the lower rows of the first:
// both follow the fifth paragraph's end, as tables of their own, not one table's pieces.
// They stay two, each with its rows, where they come next to each other in the stacking
// order (drawn one after the other, or pasted together where a rectangle stood between
// them as they were copied) and an Enter above moves them down.
TEST_F(LongTables, ATableDrawnOverAnotherOfItsColumnsStaysATableOfItsOwn)
{
    // An object dragged out over the box of pixels with the tool.
    const auto draw = [&](CCreationTool* tool, int left, int top, int right, int bottom) {
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(m_doc.CreatePress(plat::Point(left, top)), CQlDoc::CreateMouse::kCapture);
        m_doc.CreateMove(plat::Point(right, bottom));
        ASSERT_EQ(m_doc.CreateRelease(plat::Point(right, bottom)), CQlDoc::CreateMouse::kRelease);
    };
    struct Table {
        int rows;
        plat::Rect box;
        plat::String anchor;
    };
    const auto tables = [&] {
        std::vector<Table> out;
        for (CTableObject* t : rtftest::ObjectsOf<CTableObject>(m_doc))
            out.push_back({t->GetGrid()->GetRows(), t->m_bounds, t->m_anchorName.Get()});
        return out;
    };
    for (bool pasted : {false, true}) {
        SCOPED_TRACE(pasted ? "pasted together" : "drawn one after the other");
        m_doc.Reset();
        CDocBody& body = *m_doc.GetBody();
        std::string text;
        for (int k = 0; k < 5; ++k) text += "paragraph " + std::to_string(k) + "\r";
        const int fifth = static_cast<int>(text.size()) - 1;
        for (int k = 0; k < 300; ++k) text += "words ";
        m_doc.InsertString(plat::Utf8ToUtf16(text));
        const int left = m_doc.GetPageTextRect(0).left / 15 + 20;
        const int top = body.GetItem(fifth)->GetLineTop() / 15 + 30;
        draw(m_doc.BeginInsertTable(), left, top, left + 160, top + 60);
        if (pasted) draw(m_doc.BeginInsertShape(0x1201), left, top - 200, left + 60, top - 170);
        draw(m_doc.BeginInsertTable(), left, top + 30, left + 160, top + 90);
        std::vector<Table> drawn = tables();
        ASSERT_EQ(drawn.size(), 2u);
        ASSERT_EQ(drawn[0].anchor, static_cast<const CParaEndItem*>(body.GetItem(fifth))->GetName());
        ASSERT_EQ(drawn[1].anchor, drawn[0].anchor);
        ASSERT_EQ(drawn[0].box.left, drawn[1].box.left);
        ASSERT_GT(drawn[1].box.top, drawn[0].box.top);
        ASSERT_LT(drawn[1].box.top, drawn[0].box.bottom - 2 * kTableMargin) << "the second stands over the first's rows";
        if (pasted) {
            // The fifth paragraph, which carries both tables, copied and pasted at the end.
            body.DeselectAll();
            m_doc.GetFormatState()->SetFocusObject(&body);
            body.SetSelection(CTextPos(fifth + 1, body.GetName()), CTextPos(fifth - 11, body.GetName()));
            ASSERT_TRUE(m_doc.EditCopy());
            body.SetCaret(CTextPos(body.GetCount() - 1, body.GetName()));
            ASSERT_TRUE(m_doc.EditPaste());
            for (int k = 0; k < 4 && body.HasObjectToMove(); ++k) body.RelayoutWhole();
            drawn = tables();
            ASSERT_EQ(drawn.size(), 4u);
            ASSERT_EQ(drawn[3].anchor, drawn[2].anchor);
            ASSERT_NE(drawn[2].anchor, drawn[0].anchor);
        }
        const std::string before = DumpLayout(body);
        body.DeselectAll();
        m_doc.GetFormatState()->SetFocusObject(&body);
        body.SetCaret(CTextPos(0, body.GetName()));
        m_doc.InsertChar(u'\r');
        for (int k = 0; k < 4 && body.HasObjectToMove(); ++k) body.RelayoutWhole();
        const std::vector<Table> moved = tables();
        ASSERT_EQ(moved.size(), drawn.size());
        ASSERT_GT(moved[0].box.top, drawn[0].box.top);
        for (size_t k = 0; k < moved.size(); ++k) {
            SCOPED_TRACE("table " + std::to_string(k));
            EXPECT_EQ(moved[k].rows, drawn[k].rows);
            EXPECT_EQ(moved[k].box.Height(), drawn[k].box.Height());
            EXPECT_EQ(moved[k].box.top - drawn[k].box.top, moved[0].box.top - drawn[0].box.top);
        }
        ASSERT_TRUE(m_doc.EditUndo());
        EXPECT_EQ(FirstDifference(before, DumpLayout(body)), "");
    }
}

// Edits above a table that runs over pages 3 to 5, in a document saved and opened again,
// with and without objects beside the first page's text: the layout each leaves is the one
// a whole relayout of the same document gives, its pieces in row order and the text after
// the table below the last.
TEST_F(LongTables, EditsAboveALongTableLeaveTheLayoutOfAWholeRelayout)
{
    constexpr int kRows = 80;
    constexpr int kParagraphs = 60;
    // The start of the paragraph "before <n>".
    const auto paragraph = [](CDocBody& body, int n) {
        const plat::String text = body.GetText(0, body.GetCount());
        const std::size_t at = text.find(plat::Utf8ToUtf16("before " + std::to_string(n) + " "));
        EXPECT_NE(at, plat::String::npos);
        return CTextPos(static_cast<int>(at), body.GetName());
    };
    const struct {
        const char* name;
        std::function<void(CQlDoc&)> edit;
    } edits[] = {
        {"a join", [&](CQlDoc& doc) {
             doc.GetBody()->SetCaret(paragraph(*doc.GetBody(), 45));
             doc.Backspace();
         }},
        {"two joins", [&](CQlDoc& doc) {
             for (int n : {46, 45}) {
                 doc.GetBody()->SetCaret(paragraph(*doc.GetBody(), n));
                 doc.Backspace();
             }
         }},
        {"an Enter", [&](CQlDoc& doc) {
             doc.GetBody()->SetCaret(paragraph(*doc.GetBody(), 50));
             doc.InsertChar(u'\r');
         }},
        {"a typed key", [&](CQlDoc& doc) {
             CDocBody& body = *doc.GetBody();
             const CTextPos at = paragraph(body, 2);
             body.SetCaret(CTextPos(at.m_index + 10, body.GetName()));
             doc.InsertChar(u'x');
         }},
        {"two Enters", [&](CQlDoc& doc) {
             doc.GetBody()->SetCaret(paragraph(*doc.GetBody(), 50));
             doc.InsertChar(u'\r');
             doc.InsertChar(u'\r');
         }},
        {"two typed lines", [&](CQlDoc& doc) {
             doc.GetBody()->SetCaret(paragraph(*doc.GetBody(), 59));
             for (char16_t c : std::u16string(u"a typed line\ranother one\r")) doc.InsertChar(c);
         }},
        {"a paste of two paragraphs", [&](CQlDoc& doc) {
             CDocBody& body = *doc.GetBody();
             body.SetSelection(paragraph(body, 12), paragraph(body, 10));
             ASSERT_TRUE(doc.EditCopy());
             body.SetCaret(paragraph(body, 55));
             ASSERT_TRUE(doc.EditPaste());
         }},
        {"a paragraph deleted", [&](CQlDoc& doc) {
             CDocBody& body = *doc.GetBody();
             body.SetSelection(paragraph(body, 41), paragraph(body, 40));
             doc.Backspace();
         }},
        {"an object drawn", [](CQlDoc& doc) { AddRectangle(doc, 3000); }},
        {"an object moved", [](CQlDoc& doc) {
             AddTextShape(doc, 5000);
             CDocBody& body = *doc.GetBody();
             body.GetObject(body.GetObjectCount() - 1)->MoveBy(false, -40, 20);
         }},
    };
    for (bool beside : {false, true}) {
        for (const auto& e : edits) {
            SCOPED_TRACE(std::string(e.name) + (beside ? ", objects beside the first page's text" : ""));
            m_doc.Reset();
            const fs::path file = m_dir / "above.rtf";
            std::ofstream(file, std::ios::binary) << TableAfterParagraphsRtf(kRows, kParagraphs);
            ASSERT_EQ(OpenRtf(file), 1);
            if (beside) AddTextShape(m_doc, 100);
            ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain("above.qln"));
            ASSERT_EQ(PageOf(m_doc, Pieces(m_doc).front().table->m_bounds.top), 2);
            ASSERT_EQ(PageOf(m_doc, Pieces(m_doc).back().table->m_bounds.bottom), 4);
            CDocBody& body = *m_doc.GetBody();
            const std::string opened = DumpLayout(body);
            e.edit(m_doc);
            const std::string edited = DumpLayout(body);
            ExpectPiecesInOrder(m_doc, kRows);
            // The rows break again where the pages end now: none in a bottom margin, no
            // page left without its rows, the text after the table below its last.
            ExpectPiecesOnTheirPages(m_doc, kRows);
            body.BuildPageRegions();
            body.RelayoutWhole();
            EXPECT_EQ(FirstDifference(DumpLayout(body), edited), "");
            // Undo gives the pieces back as they were.
            ASSERT_TRUE(m_doc.EditUndo());
            while (m_doc.EditUndo()) {
            }
            EXPECT_EQ(FirstDifference(opened, DumpLayout(body)), "");
        }
    }
}

// A title, one paragraph and a table of 81 rows from the first page on: Enters at the end
// of the paragraph push the table down, and its rows break again between pages, its first
// piece staying on the first page and the text after it after its last row, whatever the
// file the document came from.
TEST_F(LongTables, EntersAboveATableFromTheFirstPageBreakItsRowsAgain)
{
    const fs::path rtf = m_dir / "first.rtf";
    std::ofstream(rtf, std::ios::binary) << TableAfterParagraphsRtf(81, 1);
    ASSERT_EQ(OpenRtf(rtf), 1);
    const fs::path saved = m_dir / "first.qln";
    ASSERT_EQ(m_doc.FileSave(plat::Utf8ToUtf16(saved.string())), 1);
    for (const char* kind : {"rtf", "qln"}) {
        for (int enters : {1, 2, 6}) {
            SCOPED_TRACE(std::string(kind) + ", " + std::to_string(enters) + " Enters");
            m_doc.Reset();
            if (kind == std::string("rtf")) ASSERT_EQ(OpenRtf(rtf), 1);
            else ASSERT_EQ(m_doc.FileOpen(plat::Utf8ToUtf16(saved.string()), false), 1);
            CDocBody& body = *m_doc.GetBody();
            const std::size_t end = body.GetText(0, body.GetCount()).find(u"above a long table");
            ASSERT_NE(end, plat::String::npos);
            body.SetCaret(CTextPos(static_cast<int>(end + 18), body.GetName()));
            for (int k = 0; k < enters; ++k) m_doc.InsertChar(u'\r');
            ASSERT_EQ(PageOf(m_doc, Pieces(m_doc).front().table->m_bounds.top), 0);
            ExpectPiecesOnTheirPages(m_doc, 81);
            const std::string edited = DumpLayout(body);
            const fs::path again = m_dir / "again.qln";
            ASSERT_EQ(m_doc.FileSave(plat::Utf8ToUtf16(again.string())), 1);
            m_doc.Reset();
            ASSERT_EQ(m_doc.FileOpen(plat::Utf8ToUtf16(again.string()), false), 1);
            EXPECT_EQ(FirstDifference(edited, DumpLayout(*m_doc.GetBody())), "");
        }
    }
}

// A column boundary dragged on one piece of a table laid out over pages moves on all of its
// pieces, as far as the text of every piece lets the column before it narrow (a long word
// in a row of the last piece holds it back): the pieces keep one set of columns, so that
// when Enters above the table move it, its rows pass between them again and each piece
// goes on below or after the one before; undone, every piece has its columns back.
TEST_F(LongTables, AColumnBoundaryDraggedOnOnePieceMovesOnAllOfThem)
{
    constexpr int kRows = 60;
    const fs::path file = m_dir / "columns.rtf";
    std::ofstream(file, std::ios::binary) << TableAfterParagraphsRtf(kRows, 5, kRows - 2);
    const struct {
        const char* name;
        bool last;  // the piece dragged: the last, else the first
        int by;     // twips the release lies right of the press
        bool held;  // the long word stops the boundary short of the release
    } drags[] = {
        {"the first piece's boundary a little to the left", false, -300, false},
        {"the first piece's boundary far to the left", false, -2000, true},
        {"the last piece's boundary to the right", true, 900, false},
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.name);
        m_doc.Reset();
        ASSERT_EQ(OpenRtf(file), 1);
        const std::vector<Piece> pieces = Pieces(m_doc);
        ASSERT_GT(pieces.size(), 1u);
        const std::vector<int> widths = pieces[0].table->GetGrid()->GetColumnWidths();
        CTableObject& dragged = *(drag.last ? pieces.back() : pieces.front()).table;
        const std::vector<int> heights = dragged.GetGrid()->GetRowHeights();
        const int x = dragged.m_bounds.left + kTableMargin + widths[0];
        const int y = dragged.m_bounds.top + kTableMargin + heights[0] / 2;
        const plat::Point press(x / 15, y / 15), release((x + drag.by) / 15, y / 15);
        m_doc.OnLButtonDown(press, 0);
        ASSERT_EQ(m_doc.GetFormatState()->m_tableZone, CTableGrid::kZoneColumnBoundary);
        m_doc.GetFormatState()->m_dragActive = 1;
        m_doc.OnMouseMove(release);
        m_doc.GetFormatState()->m_dragActive = 0;
        m_doc.OnLButtonUp(release);

        const std::vector<Piece> after = Pieces(m_doc);
        const std::vector<int> moved = after[0].table->GetGrid()->GetColumnWidths();
        const int asked = release.x * 15 - dragged.m_bounds.left - kTableMargin;
        if (drag.held) {
            EXPECT_GT(moved[0], asked);
            EXPECT_LT(moved[0], widths[0]);
        } else {
            EXPECT_EQ(moved[0], asked);
        }
        for (const Piece& p : after) {
            SCOPED_TRACE("the piece from row " + std::to_string(p.firstRow));
            EXPECT_EQ(p.table->GetGrid()->GetColumnWidths(), moved);
        }
        CDocBody& body = *m_doc.GetBody();
        const std::size_t end = body.GetText(0, body.GetCount()).find(u"above a long table");
        ASSERT_NE(end, plat::String::npos);
        body.SetCaret(CTextPos(static_cast<int>(end + 18), body.GetName()));
        for (int k = 0; k < 3; ++k) m_doc.InsertChar(u'\r');
        ExpectPiecesInOrder(m_doc, kRows);

        while (m_doc.EditUndo()) {
        }
        for (const Piece& p : Pieces(m_doc)) {
            SCOPED_TRACE("undone, the piece from row " + std::to_string(p.firstRow));
            EXPECT_EQ(p.table->GetGrid()->GetColumnWidths(), widths);
        }
        ExpectPiecesInOrder(m_doc, kRows);
    }
}

// The rows of a table's pieces, in order, each by the text of its last column's cell
// (a cell joined down over rows counts at its first), with each piece's column count.
struct DealtRows {
    std::vector<std::string> rows;
    std::vector<int> columns;
};
DealtRows RowsOfPieces(CQlDoc& doc)
{
    DealtRows dealt;
    for (const Piece& p : Pieces(doc)) {
        const CTableGrid& grid = *p.table->GetGrid();
        dealt.columns.push_back(grid.GetColumns());
        for (int r = 0; r < grid.GetRows(); ++r) {
            const CTableCell& cell = *grid.GetCell(r, grid.GetColumns() - 1);
            if (cell.m_startRow == r) dealt.rows.push_back(CellText(cell));
        }
    }
    return dealt;
}

// Every piece within its page's text area, each after the first at the top of the next
// page's text, the page before it filled: its first row would not have fitted there.
void ExpectPiecesFillTheirPages(CQlDoc& doc)
{
    const std::vector<Piece> pieces = Pieces(doc);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        SCOPED_TRACE("the piece from row " + std::to_string(pieces[k].firstRow));
        const plat::Rect& box = pieces[k].table->m_bounds;
        const int page = PageOf(doc, box.top);
        const plat::Rect area = doc.GetPageTextRect(page);
        EXPECT_GE(box.top, area.top);
        EXPECT_LE(box.bottom, area.bottom) << "a row stands in the bottom margin";
        if (k == 0) continue;
        const plat::Rect& was = pieces[k - 1].table->m_bounds;
        EXPECT_EQ(page, PageOf(doc, was.top) + 1);
        EXPECT_EQ(box.top, area.top);
        EXPECT_GT(was.bottom + pieces[k].table->GetGrid()->GetRowHeights()[0],
                  doc.GetPageTextRect(PageOf(doc, was.top)).bottom);
    }
}

// The text of the current cell of the selected table, which holds the focus.
std::string CurrentCellText(CQlDoc& doc)
{
    CDocBody& body = *doc.GetBody();
    if (body.GetSelectedCount() != 1) return "(no one table selected)";
    auto* table = dynamic_cast<CTableObject*>(body.GetSelectedObject(0));
    if (!table) return "(no table selected)";
    const CCellPos at = doc.GetFormatState()->m_currentCell;
    const CTableGrid& grid = *table->GetGrid();
    if (at.m_row >= grid.GetRows() || at.m_column >= grid.GetColumns()) return "(outside the selected piece)";
    const CTableCell* cell = grid.GetCell(at.m_row, at.m_column);
    if (doc.GetFormatState()->GetFocusObject() != cell) return "(the focus is elsewhere)";
    return CellText(*cell);
}

// A click in the first column of the piece's row (counted in the piece) makes that cell
// the current cell.
void ClickCell(CQlDoc& doc, const CTableObject& piece, int row)
{
    const std::vector<int> heights = piece.GetGrid()->GetRowHeights();
    int y = piece.m_bounds.top + kTableMargin + heights[static_cast<size_t>(row)] / 2;
    for (int r = 0; r < row; ++r) y += heights[static_cast<size_t>(r)];
    const plat::Point cell((piece.m_bounds.left + kTableMargin + 600) / 15, y / 15);
    doc.OnLButtonDown(cell, 0);
    doc.OnLButtonUp(cell);
}

// The split command on the current cell, its dialog answered with `parts` along one axis.
bool SplitInto(CQlDoc& doc, int axis, const char16_t* parts)
{
    plat::AnswerNextModal([axis, parts](const plat::ModalRecord& run) -> std::optional<int> {
        plat::Dialog* dialog = plat::DialogOf(run);
        if (!dialog || !dialog->ChooseRow(axis, parts)) return plat::kIdCancel;
        dialog->PressButton(plat::kIdOk);
        return std::nullopt;
    });
    return doc.TableSeparate();
}

// The table commands on a cell of one piece of a 60-row table laid out over two pages act
// on the one table: a column comes or goes on every piece, and rows that changed are dealt
// over the pages again, none left in a bottom margin, none lost or doubled; the cell being
// edited stays current in whatever piece it now stands. A split into columns, which would
// give one piece columns the others lack, is refused. One undo gives every piece back,
// redo the command again, and a saved file opens to the same layout.
TEST_F(LongTables, TheTableCommandsOnOnePieceActOnTheWholeTable)
{
    constexpr int kRows = 60;
    const fs::path file = m_dir / "commands.rtf";
    std::ofstream(file, std::ios::binary) << LongTableRtf(kRows);
    std::vector<std::string> names;
    for (int r = 0; r < kRows; ++r) names.push_back(RowName(r) + "c1");
    // The last row of the first piece, found once the file is open.
    int lastOfFirst = 0;
    using Names = std::vector<std::string>;
    const struct {
        const char* name;
        bool lastPiece;                          // the cell is in the last piece, else the first
        std::function<int()> row;                // the cell's row of the table, in column 0
        std::function<bool(CQlDoc&)> command;
        bool done;                               // false: refused, nothing changes
        int columns;                             // of every piece afterwards
        std::function<Names(Names, int)> rows;   // the rows afterwards, from those before and the row
        std::function<std::string(int)> current; // the current cell's text afterwards
    } cases[] = {
        {"a row inserted below the first piece's last", false, [&] { return lastOfFirst; },
         [](CQlDoc& d) { return d.TableInsertRow(); }, true, 2,
         [](Names n, int r) { n.insert(n.begin() + r + 1, ""); return n; },
         [](int r) { return RowName(r) + "c0"; }},
        {"a row of the first piece deleted", false, [] { return 3; }, [](CQlDoc& d) { return d.TableDeleteRow(); },
         true, 2, [](Names n, int r) { n.erase(n.begin() + r); return n; },
         [](int r) { return RowName(r + 1) + "c0"; }},
        {"a column inserted on the first piece", false, [] { return 10; },
         [](CQlDoc& d) { return d.TableInsertCol(); }, true, 3, [](Names n, int) { return n; },
         [](int r) { return RowName(r) + "c0"; }},
        {"a column of the last piece deleted", true, [] { return kRows - 2; },
         [](CQlDoc& d) { return d.TableDeleteCol(); }, true, 1, [](Names n, int) { return n; },
         [](int r) { return RowName(r) + "c1"; }},
        {"a cell of the first piece split into three rows", false, [] { return 5; },
         [](CQlDoc& d) { return SplitInto(d, kIdcSplitRows, u"3"); }, true, 2, [](Names n, int) { return n; },
         [](int r) { return RowName(r) + "c0"; }},
        {"the cell ending the first piece split into three rows", false, [&] { return lastOfFirst; },
         [](CQlDoc& d) { return SplitInto(d, kIdcSplitRows, u"3"); }, true, 2,
         // The first part stays on the page; the cell beside it, joined down over the three,
         // is cut at the page end, and an empty cell stands for it below.
         [](Names n, int r) { n.insert(n.begin() + r + 1, ""); return n; },
         [](int r) { return RowName(r) + "c0"; }},
        {"a row's two cells of the last piece merged", true, [] { return kRows - 3; },
         [](CQlDoc& d) {
             d.GetFormatState()->m_rangeEndCell.m_column = 1;
             return d.TableMerge();
         },
         true, 2,
         [](Names n, int r) {
             n[static_cast<size_t>(r)] = RowName(r) + "c0" + RowName(r) + "c1";
             return n;
         },
         [](int r) { return RowName(r) + "c0" + RowName(r) + "c1"; }},
        {"a cell of the first piece split into two columns", false, [] { return 5; },
         [](CQlDoc& d) { return SplitInto(d, kIdcSplitColumns, u"2"); }, false, 2, [](Names n, int) { return n; },
         [](int r) { return RowName(r) + "c0"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.Reset();
        ASSERT_EQ(OpenRtf(file), 1);
        const std::vector<Piece> pieces = Pieces(m_doc);
        ASSERT_EQ(pieces.size(), 2u);
        lastOfFirst = pieces[0].table->GetGrid()->GetRows() - 1;
        ASSERT_EQ(RowsOfPieces(m_doc).rows, names);
        ExpectPiecesFillTheirPages(m_doc);
        CDocBody& body = *m_doc.GetBody();
        const std::string opened = DumpLayout(body);

        const int row = c.row();
        const Piece& piece = c.lastPiece ? pieces[1] : pieces[0];
        ClickCell(m_doc, *piece.table, row - piece.firstRow);
        ASSERT_EQ(CurrentCellText(m_doc), RowName(row) + "c0");
        const bool undoable = m_doc.CanUndo();

        ASSERT_EQ(c.command(m_doc), c.done);
        EXPECT_FALSE(body.HasObjectToMove());
        const Names expected = c.done ? c.rows(names, row) : names;
        const DealtRows dealt = RowsOfPieces(m_doc);
        EXPECT_EQ(dealt.rows, expected);
        EXPECT_EQ(dealt.columns, std::vector<int>(dealt.columns.size(), c.done ? c.columns : 2));
        ExpectPiecesFillTheirPages(m_doc);
        EXPECT_EQ(CurrentCellText(m_doc), c.current(row));
        if (!c.done) {
            EXPECT_EQ(m_doc.CanUndo(), undoable) << "a refused command leaves no undo step";
            EXPECT_EQ(FirstDifference(opened, DumpLayout(body)), "");
            continue;
        }
        const std::string edited = DumpLayout(body);

        // One undo gives every piece back; redo does the command again.
        ASSERT_TRUE(m_doc.EditUndo());
        EXPECT_EQ(RowsOfPieces(m_doc).rows, names);
        EXPECT_EQ(FirstDifference(opened, DumpLayout(body)), "");
        ASSERT_TRUE(m_doc.EditRedo());
        EXPECT_EQ(RowsOfPieces(m_doc).rows, expected);
        EXPECT_EQ(FirstDifference(edited, DumpLayout(body)), "");

        ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain("commands.qln"));
        EXPECT_EQ(RowsOfPieces(m_doc).rows, expected);
        EXPECT_EQ(FirstDifference(edited, DumpLayout(*m_doc.GetBody())), "");
    }
}

// The enable tests count the rows of every piece of a table laid out over pages: on a last
// piece of one row its column may go (the table has many rows), and goes on every piece;
// its one row stays (the piece cannot lose it), while a row is still inserted below it.
TEST_F(LongTables, TheEnableTestsOnAPieceOfOneRowCountTheWholeTable)
{
    const fs::path probe = m_dir / "probe.rtf";
    std::ofstream(probe, std::ios::binary) << LongTableRtf(60);
    ASSERT_EQ(OpenRtf(probe), 1);
    const int rows = Pieces(m_doc)[0].table->GetGrid()->GetRows() + 1;
    const fs::path file = m_dir / "one-row.rtf";
    std::ofstream(file, std::ios::binary) << LongTableRtf(rows);
    m_doc.Reset();
    ASSERT_EQ(OpenRtf(file), 1);
    const std::vector<Piece> pieces = Pieces(m_doc);
    ASSERT_EQ(pieces.size(), 2u);
    const CTableObject& last = *pieces[1].table;
    ASSERT_EQ(last.GetGrid()->GetRows(), 1);
    ClickCell(m_doc, last, 0);
    ASSERT_EQ(CurrentCellText(m_doc), RowName(rows - 1) + "c0");
    const struct {
        const char* name;
        bool (CQlDoc::*test)() const;
        bool enabled;
    } tests[] = {
        {"delete column", &CQlDoc::CanTableDeleteCol, true},
        {"delete row", &CQlDoc::CanTableDeleteRow, false},
        {"insert row", &CQlDoc::CanTableInsertRow, true},
        {"insert column", &CQlDoc::CanTableInsertCol, true},
    };
    for (const auto& t : tests) EXPECT_EQ((m_doc.*t.test)(), t.enabled) << t.name;
    ASSERT_TRUE(m_doc.TableDeleteCol());
    std::vector<std::string> names;
    for (int r = 0; r < rows; ++r) names.push_back(RowName(r) + "c1");
    const DealtRows dealt = RowsOfPieces(m_doc);
    EXPECT_EQ(dealt.rows, names);
    EXPECT_EQ(dealt.columns, std::vector<int>(2, 1));
    EXPECT_EQ(CurrentCellText(m_doc), RowName(rows - 1) + "c1");
    // One column of a table of many rows: that column stays.
    EXPECT_FALSE(m_doc.CanTableDeleteCol());
}

// The cell being edited passes to the next piece when a split grows its row past the room
// left on its page (two rows inserted above it filled that room): that piece becomes the
// selected table and the cell its current cell, with the focus.
TEST_F(LongTables, ACellWhoseRowPassesToTheNextPieceStaysCurrentThere)
{
    const fs::path file = m_dir / "passing.rtf";
    std::ofstream(file, std::ios::binary) << LongTableRtf(60);
    ASSERT_EQ(OpenRtf(file), 1);
    ClickCell(m_doc, *Pieces(m_doc)[0].table, 5);
    ASSERT_TRUE(m_doc.TableInsertRow());
    ASSERT_TRUE(m_doc.TableInsertRow());
    const CTableObject& first = *Pieces(m_doc)[0].table;
    const int last = first.GetGrid()->GetRows() - 1;
    const int room = m_doc.GetPageTextRect(PageOf(m_doc, first.m_bounds.top)).bottom - first.m_bounds.bottom;
    // A split row's parts are at least 400 twips high each.
    ASSERT_LT(room, 400 - first.GetGrid()->GetRowHeights()[static_cast<size_t>(last)]);
    const std::string text = CellText(*first.GetGrid()->GetCell(last, 0));
    ClickCell(m_doc, first, last);
    ASSERT_EQ(CurrentCellText(m_doc), text);
    ASSERT_TRUE(SplitInto(m_doc, kIdcSplitRows, u"3"));

    const std::vector<Piece> pieces = Pieces(m_doc);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_FALSE(pieces[0].table->IsSelected());
    EXPECT_TRUE(pieces[1].table->IsSelected());
    EXPECT_EQ(CurrentCellText(m_doc), text);
    EXPECT_EQ(m_doc.GetFormatState()->m_currentCell, CCellPos(0, 0));
    ExpectPiecesFillTheirPages(m_doc);
}

// Each object's box and whether it follows a paragraph end: what a native file keeps of
// the objects' places and anchors (not which end: the opened one anchors each afresh).
std::vector<std::pair<plat::Rect, int>> BoxesAndAnchors(CQlDoc& doc)
{
    std::vector<std::pair<plat::Rect, int>> objects;
    const CDocBody& body = *doc.GetBody();
    for (int k = 0; k < body.GetObjectCount(); ++k)
        objects.emplace_back(body.GetObject(k)->m_bounds, static_cast<int>(body.GetObject(k)->m_anchorState));
    return objects;
}

// A table anchored far up the pages from its paragraph end (an offset an older layout
// could take where the end stood far below it): dealt from there it would stand over text
// that comes before its end, or push it down. It stands just below its end instead, its
// rows dealt on from there and the text after it below its last row, and its native file
// opened again lays it out alike. On the first page, whole or going on over the pages, and
// on a later page.
TEST_F(LongTables, ATableAnchoredFarAboveItsParagraphEndStandsBelowIt)
{
    const struct {
        const char* name;
        int paragraphs; // before the table: 30 run onto the second page
        int rows;
        int below; // where its anchor puts it: so far below the text of the page before its
                   // own (on the first page, below that page's text top)
    } cases[] = {{"on the first page", 3, 6, -20000},
                 {"on the first page, going on over the pages", 3, 70, -20000},
                 {"on a later page", 30, 6, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.Reset();
        const fs::path file = m_dir / "above.rtf";
        std::ofstream(file, std::ios::binary) << TableAfterParagraphsRtf(c.rows, c.paragraphs);
        ASSERT_EQ(OpenRtf(file), 1);
        CDocBody& body = *m_doc.GetBody();
        CTableObject& table = *Pieces(m_doc)[0].table;
        ASSERT_EQ(table.m_anchorState, kAnchorAttached);
        ASSERT_NE(table.m_anchorEnd, nullptr);
        const CParaEndItem& end = *table.m_anchorEnd;
        const int page = PageOf(m_doc, table.m_bounds.top);
        const plat::Rect was = table.m_bounds;
        const int textTop = m_doc.GetPageTextRect(page).top;
        // Up the pages from the first; on a later one, in the margin below the page before.
        const int textBefore = page > 0 ? m_doc.GetPageTextRect(page - 1).bottom : textTop;
        table.m_anchorOffset = textBefore + c.below - end.GetTop();
        body.RelayoutWhole();
        for (int k = 0; k < 8 && body.HasObjectToMove(); ++k) body.RelayoutWhole();
        ASSERT_FALSE(body.HasObjectToMove());
        EXPECT_GE(table.m_bounds.top, end.GetLineTop() + end.GetLineHeight()) << "below its end's line";
        EXPECT_LE(table.m_bounds.top, was.top) << "no lower than the import put it, just below its end";
        EXPECT_EQ(static_cast<int>(table.m_anchorState), kAnchorAttached);
        ExpectPiecesInOrder(m_doc, c.rows);
        const auto before = BoxesAndAnchors(m_doc);
        ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain("above.qln"));
        EXPECT_EQ(BoxesAndAnchors(m_doc), before);
    }
}

} // namespace
