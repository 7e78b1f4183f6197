// The HTML table reader: the structures the check takes and refuses (with the limits of the
// grid and the spans the building pass could not lay out), sizes, alignments and the cell
// formats the markup gives; a table the UTF-16 writer wrote comes back through AppendTable
// whole; and the fixture folder of table files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>

#include "document/render_context.h"
#include "document/text_item.h"
#include "platform/base/system.h"
#include "platform/file/file.h"
#include "platform/ui/message_box.h"
#include "tests/objects/table_support.h"
#include "tests/support/fixture_walk.h"

using namespace tabletest;

namespace {

namespace fs = std::filesystem;

// UTF-16LE bytes, after the mark 0xFEFF unless told otherwise.
std::vector<std::uint8_t> Utf16Bytes(std::u16string_view text, bool mark = true)
{
    std::vector<std::uint8_t> bytes;
    if (mark) bytes = {0xFF, 0xFE};
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

std::u16string Repeat(std::u16string_view piece, int times)
{
    std::u16string out;
    for (int k = 0; k < times; ++k) out += piece;
    return out;
}

// A table of one row of the cells, or of rows of one cell each.
std::u16string Row(std::u16string_view cells)
{
    return u"<tr>" + std::u16string(cells) + u"</tr>";
}
std::u16string Table(std::u16string_view rows)
{
    return u"<table>" + std::u16string(rows) + u"</table>";
}

// Public: the tables of cases check through it.
class HtmlTable : public TableTest {
public:
    bool Read(std::u16string_view html, bool mark = true)
    {
        m_grid = std::make_unique<CTableGrid>(&doc, table.get());
        plat::MemFile in(Utf16Bytes(html, mark));
        return m_grid->ImportHtml(in);
    }
    // The text of the cell at the slot.
    std::u16string TextAt(int row, int column) const { return Text(*m_grid->GetCell(row, column)); }
    // The format of the n-th item of the cell at (0, 0).
    const CCharFormat& FormatAt(int index) const { return m_grid->GetCell(0, 0)->GetItem(index)->GetFormat(); }

    std::unique_ptr<CTableGrid> m_grid;
};

TEST_F(HtmlTable, StructuresTakenAndRefused)
{
    const std::u16string cell = u"<td>x</td>";
    struct Case {
        const char* name;
        std::u16string html;
        bool mark;
        int rows, columns; // 0 0: refused
    };
    const Case cases[] = {
        {"a bare td", Table(Row(u"<td>x</td>")), true, 1, 1},
        {"no byte-order mark", Table(Row(cell)), false, 0, 0},
        {"upper-case tags and text between them", u"<TABLE> a <TR>\n<TD>x</TD> b </TR></TABLE>", true, 1, 1},
        {"th and tbody ignored", u"<table><tbody><tr><th>h</th><td>x</td></tr></tbody></table>", true, 1, 1},
        {"60 rows", Table(Repeat(Row(cell), 60)), true, 60, 1},
        {"61 rows: the grid takes the first 60", Table(Repeat(Row(cell), 61)), true, 60, 1},
        {"19 columns", Table(Row(Repeat(cell, 19))), true, 1, 19},
        {"20 columns", Table(Row(Repeat(cell, 20))), true, 0, 0},
        {"colspan reaching 20 columns", Table(Row(u"<td colspan=\"10\">x</td><td colspan=\"10\">y</td>")), true, 0, 0},
        {"a rowspan fills a slot of the next row",
         Table(Row(u"<td rowspan=\"2\">a</td><td>b</td>") + Row(u"<td>c</td>")), true, 2, 2},
        {"text after the table is not read", Table(Row(cell)) + u"<td>", true, 1, 1},
        // What the building pass could not lay out as a grid.
        {"rowspan 0", Table(Row(u"<td rowspan=\"0\">x</td>")), true, 0, 0},
        {"colspan 0", Table(Row(u"<td colspan=\"0\">x</td>")), true, 0, 0},
        {"a rowspan past the last row", Table(Row(u"<td rowspan=\"2\">x</td>")), true, 0, 0},
        {"a colspan past the first row's columns", Table(Row(cell + cell) + Row(u"<td colspan=\"3\">x</td>")), true, 0,
         0},
        {"a row with more columns than the first", Table(Row(cell) + Row(cell + cell)), true, 0, 0},
        {"a row with fewer columns than the first", Table(Row(cell + cell) + Row(cell)), true, 0, 0},
        {"a cell placed where a rowspan already is",
         Table(Row(u"<td rowspan=\"2\">a</td><td>b</td>") + Row(cell + cell)), true, 0, 0},
        {"a colspan over a rowspan from above",
         Table(Row(cell + u"<td rowspan=\"2\">a</td>" + cell) + Row(u"<td colspan=\"2\">x</td>" + cell)), true, 0, 0},
        {"no rows", u"<table></table>", true, 0, 0},
        {"an empty first row", Table(u"<tr></tr>" + Row(cell)), true, 0, 0},
        {"a nested table", Table(u"<table>" + Row(cell) + u"</table>"), true, 0, 0},
        {"a td outside a row", Table(cell + Row(cell)), true, 0, 0},
        {"a tr outside the table", Row(cell) + Table(Row(cell)), true, 0, 0},
        {"a stray /td", Table(Row(cell + u"</td>")), true, 0, 0},
        {"/tr closing the table", u"<table><tr><td>x</td></table>", true, 0, 0},
        {"a cell that never closes", u"<table><tr><td>x", true, 0, 0},
        {"a table that never closes", u"<table><tr><td>x</td></tr>", true, 0, 0},
        {"attributes cut off", u"<table><tr><td width=\"12", true, 0, 0},
        {"empty file", u"", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool read = Read(c.html, c.mark);
        EXPECT_EQ(read, c.rows != 0);
        EXPECT_EQ(m_grid->GetRows(), c.rows);
        EXPECT_EQ(m_grid->GetColumns(), c.columns);
        if (read) {
            EXPECT_TRUE(GridIsSound(*m_grid));
            EXPECT_EQ(TextAt(0, 0), c.rows == 2 ? u"a" : u"x");
        }
    }
    // The spanned slot of the second row belongs to the first row's cell; its own cell
    // goes to the next free slot.
    ASSERT_TRUE(Read(Table(Row(u"<td rowspan=\"2\">a</td><td>b</td>") + Row(u"<td>c</td>"))));
    EXPECT_EQ(m_grid->GetCell(1, 0), m_grid->GetCell(0, 0));
    EXPECT_EQ(TextAt(1, 1), u"c");

    // A table longer than a grid is read 60 rows at a time; a cell joined down across the
    // cut is cut there, its text in the grid above.
    const std::u16string html = Table(Repeat(Row(u"<td>x</td><td>y</td>"), 58) +
                                      Row(u"<td rowspan=\"4\">long</td><td>a</td>") + Repeat(Row(u"<td>b</td>"), 3) +
                                      Repeat(Row(u"<td>z</td><td>w</td>"), 3));
    const auto readFrom = [&](int first, int& rows) {
        m_grid = std::make_unique<CTableGrid>(&doc, table.get());
        plat::MemFile in(Utf16Bytes(html));
        return m_grid->ImportHtml(in, first, &rows);
    };
    int rows = 0;
    ASSERT_TRUE(readFrom(0, rows));
    EXPECT_EQ(rows, 65);
    ASSERT_EQ(m_grid->GetRows(), 60);
    EXPECT_TRUE(GridIsSound(*m_grid));
    EXPECT_EQ(m_grid->GetCell(58, 0)->m_endRow, 59);
    EXPECT_EQ(TextAt(58, 0), u"long");
    EXPECT_EQ(TextAt(59, 1), u"b");
    ASSERT_TRUE(readFrom(60, rows));
    ASSERT_EQ(m_grid->GetRows(), 5);
    EXPECT_TRUE(GridIsSound(*m_grid));
    EXPECT_EQ(m_grid->GetCell(0, 0), m_grid->GetCell(1, 0));
    EXPECT_EQ(TextAt(0, 0), u"");
    EXPECT_EQ(TextAt(1, 1), u"b");
    EXPECT_EQ(TextAt(2, 0), u"z");
    EXPECT_EQ(TextAt(4, 1), u"w");
}

TEST_F(HtmlTable, SizesAndAlignments)
{
    // A bare td: one default cell, left aligned, in the middle vertically.
    ASSERT_TRUE(Read(Table(Row(u"<td>x</td>"))));
    const CTableCell& bare = *m_grid->GetCell(0, 0);
    EXPECT_EQ(bare.m_cellWidth, kDefaultColumnWidth);
    EXPECT_EQ(bare.m_cellHeight, kDefaultRowHeight);
    EXPECT_EQ(m_grid->GetTotalWidth(), 2 * kTableMargin + kDefaultColumnWidth);
    EXPECT_EQ(m_grid->GetTotalHeight(), 2 * kTableMargin + kDefaultRowHeight);
    EXPECT_EQ(bare.GetRunningParaFormat().m_align, kAlignLeft);
    EXPECT_EQ(bare.m_verticalAlign, kAlignMiddle);

    // Pixels on the 96-dpi desktop: 120 px are 1800 twips; a px unit reads as its number.
    // A width of a spanning cell sets no column; a later cell's width overwrites.
    ASSERT_TRUE(Read(Table(Row(u"<td width=\"120\" height=\"40\">a</td><td>b</td><td width=\"30px\">c</td>") +
                           Row(u"<td colspan=\"2\" width=\"500\">d</td><td width=\"30\">e</td>"))));
    EXPECT_EQ(m_grid->GetColumnWidths(), (std::vector<int>{1800, kDefaultColumnWidth, 450}));
    EXPECT_EQ(m_grid->GetRowHeights(), (std::vector<int>{600, kDefaultRowHeight}));
    EXPECT_EQ(m_grid->GetTotalWidth(), 2 * kTableMargin + 1800 + kDefaultColumnWidth + 450);
    // A column narrower than a cell's least content and padding is widened to it.
    ASSERT_TRUE(Read(Table(Row(u"<td width=\"2\">a</td>"))));
    EXPECT_EQ(m_grid->GetColumnWidths(), (std::vector<int>{kMinSplitColumnWidth}));

    // A width given by a cell that stands beside a rowspan from above is its own column's.
    ASSERT_TRUE(Read(Table(Row(u"<td rowspan=\"2\" width=\"100\">a</td><td width=\"50\">b</td>") +
                           Row(u"<td width=\"70\">c</td>"))));
    EXPECT_EQ(m_grid->GetColumnWidths(), (std::vector<int>{1500, 1050}));

    struct Align {
        std::u16string attributes;
        std::uint8_t align, valign;
    };
    const Align aligns[] = {
        {u"align=\"center\" valign=\"top\"", kAlignCentre, kAlignTop},
        {u"ALIGN=\"Right\" VALIGN=\"bottom\"", kAlignRight, kAlignBottom},
        {u"align=\"justify\" valign=\"middle\"", kAlignLeft, kAlignMiddle},
        {u"valign=\"baseline\" align = \"center\"", kAlignCentre, kAlignMiddle},
        {u"align=\"right\" align=\"center\"", kAlignCentre, kAlignMiddle},
        {u"title=\"align=right\" align=\"right\"", kAlignRight, kAlignMiddle},
    };
    for (const Align& a : aligns) {
        SCOPED_TRACE(plat::Utf16ToUtf8(a.attributes));
        ASSERT_TRUE(Read(Table(Row(u"<td " + a.attributes + u">x</td>"))));
        EXPECT_EQ(m_grid->GetCell(0, 0)->GetRunningParaFormat().m_align, a.align);
        EXPECT_EQ(m_grid->GetCell(0, 0)->m_verticalAlign, a.valign);
    }
}

// The fuzz target's inputs, its seeds among them one that found a fault: a cell joined
// down over rows asked the row it starts in for its own height in a whole relayout and
// took the row's other cells below nothing. Every table read lays out whole with no cell
// below its text and padding, and fits its record.
TEST_F(HtmlTable, TheFuzzSeedsLayOutWithNoCellBelowItsText)
{
    const char* fixtures = std::getenv("QUILN_FIXTURES");
    if (!fixtures) GTEST_SKIP() << "QUILN_FIXTURES is not set";
    const std::filesystem::path seeds = std::filesystem::path(fixtures) / ".." / "fuzz" / "seeds" / "fuzz_html_table";
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        m_grid = std::make_unique<CTableGrid>(&doc, table.get());
        plat::MemFile in(bytes);
        if (!m_grid->ImportHtml(in)) continue;
        ++read;
        m_grid->RelayoutAll(1);
        EXPECT_TRUE(m_grid->FitsRecord());
        for (int r = 0; r < m_grid->GetRows(); ++r)
            for (int c = 0; c < m_grid->GetColumns(); ++c) {
                const CTableCell& q = *m_grid->GetCell(r, c);
                EXPECT_GE(q.m_cellHeight, q.m_textHeight + m_grid->GetRowPadding()) << r << ", " << c;
            }
    }
    EXPECT_GT(read, 0);
}

TEST_F(HtmlTable, CellTextAndFormats)
{
    constexpr std::int32_t kBlack = 0;
    const CCharFormat plain(&doc);
    struct Case {
        const char* name;
        std::u16string content;
        std::u16string text;
        std::function<void(HtmlTable&)> check;
    };
    const Case cases[] = {
        {"10.50pt and 11pt give 210, 12pt 240", u"<span style=\"font-size:12pt\">a</span>"
                                                u"<span style=\"font-size:10.50pt\">b</span>"
                                                u"<span style=\"font-size:11pt\">c</span>",
         u"abc",
         [](HtmlTable& t) {
             EXPECT_EQ(t.FormatAt(0).m_size, 240);
             EXPECT_EQ(t.FormatAt(1).m_size, 210);
             EXPECT_EQ(t.FormatAt(2).m_size, 210);
         }},
        {"sizes from 96pt up and below 5.25pt leave the size", u"<span style=\"font-size:15.75pt\">a</span>"
                                                              u"<span style=\"font-size:96pt\">b</span>"
                                                              u"<span style=\"font-size:5pt\">c</span>",
         u"abc",
         [](HtmlTable& t) {
             EXPECT_EQ(t.FormatAt(0).m_size, 315);
             EXPECT_EQ(t.FormatAt(1).m_size, 315);
             EXPECT_EQ(t.FormatAt(2).m_size, 315);
         }},
        {"colours", u"<span style=\"color:#ff8000\">a</span><span style=\"font-size:12pt\">b</span>"
                    u"<span style=\"color: #ff8000\">c</span><span style=\"color:#0000FF\">d</span>"
                    u"<span style=\"color:#12\">e</span>",
         u"abcde",
         [&](HtmlTable& t) {
             EXPECT_EQ(t.FormatAt(0).m_color, 0x0080FF);
             // A style without a colour makes the span black, and so does a space before
             // the hash sign or a value that is not six digits.
             EXPECT_EQ(t.FormatAt(1).m_color, kBlack);
             EXPECT_EQ(t.FormatAt(2).m_color, kBlack);
             EXPECT_EQ(t.FormatAt(3).m_color, 0xFF0000);
             EXPECT_EQ(t.FormatAt(4).m_color, kBlack);
         }},
        {"text without a span keeps the cell's format", u"a中",
         u"a中",
         [&](HtmlTable& t) {
             EXPECT_EQ(t.FormatAt(0).m_westernFace, plain.m_westernFace);
             EXPECT_EQ(t.FormatAt(1).m_chineseFace, plain.m_chineseFace);
             EXPECT_EQ(t.FormatAt(1).m_size, plain.m_size);
             EXPECT_EQ(t.FormatAt(1).m_color, plain.m_color);
         }},
        {"the span face is the face of each character's script",
         u"<span style=\"font-family:Courier New; font-size:14pt\">a中</span>", u"a中",
         [&](HtmlTable& t) {
             EXPECT_EQ(t.FormatAt(0).m_westernFace, u"Courier New");
             EXPECT_EQ(t.FormatAt(0).m_chineseFace, plain.m_chineseFace);
             EXPECT_EQ(t.FormatAt(1).m_chineseFace, u"Courier New");
             EXPECT_EQ(t.FormatAt(1).m_westernFace, plain.m_westernFace);
             EXPECT_EQ(t.FormatAt(1).m_size, 280);
         }},
        {"the span reset", u"<b><i><sup><span style=\"font-family:Arial; font-size:14pt; color:#00ff00\">a</span>b</sup></i>c</b>",
         u"abc",
         [&](HtmlTable& t) {
             const CCharFormat& a = t.FormatAt(0);
             EXPECT_EQ(std::make_tuple(a.m_bold, a.m_italic, a.m_position), std::make_tuple(1, 1, 1));
             // After </span>: bold, italic and position return to the cell's even inside
             // the open <b>; face, size and colour stay the span's.
             for (int k : {1, 2}) {
                 const CCharFormat& f = t.FormatAt(k);
                 EXPECT_EQ(std::make_tuple(f.m_bold, f.m_italic, f.m_position), std::make_tuple(0, 0, 0)) << k;
                 EXPECT_EQ(f.m_westernFace, u"Arial");
                 EXPECT_EQ(f.m_size, 280);
                 EXPECT_EQ(f.m_color, 0x00FF00);
             }
         }},
        {"bold, italic, underline, positions", u"<b>a</b><i>b</i><u>c</u><sub>d</sub><sup>e</sup>f",
         u"abcdef",
         [](HtmlTable& t) {
             EXPECT_EQ(t.FormatAt(0).m_bold, 1);
             EXPECT_EQ(t.FormatAt(1).m_italic, 1);
             EXPECT_EQ(t.FormatAt(1).m_bold, 0);
             EXPECT_EQ(t.FormatAt(2).m_underline, 1);
             EXPECT_EQ(t.FormatAt(3).m_position, 2);
             EXPECT_EQ(t.FormatAt(4).m_position, 1);
             EXPECT_EQ(t.FormatAt(5).m_position, 0);
         }},
        {"entities", u"a&lt;b&gt;&amp;&nbsp;&#65;&AMP;c", u"a<b>&&c", nullptr},
        {"an escaped tag is text, not applied", u"&lt;b&gt;x", u"<b>x",
         [](HtmlTable& t) { EXPECT_EQ(t.FormatAt(3).m_bold, 0); }},
        {"div breaks the paragraph; line breaks and tabs are dropped", u"one\r\n\t<div>two</div>", u"one\ntwo", nullptr},
        {"other tags skipped", u"<p>a</p><font color=\"red\">b</font><br/>c", u"abc", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Read(Table(Row(u"<td>" + c.content + u"</td>"))));
        EXPECT_EQ(TextAt(0, 0), c.text);
        if (c.check) c.check(*this);
    }
}

// Appends through the document, as the control's AppendTable does.
class HtmlTableAppend : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDrawingKinds(); }
    void SetUp() override
    {
        m_dir = plat::MakePrivateTempDir(plat::TempDirUtf8());
        m_doc.Reset();
        m_doc.GetBody()->InsertItemsAtCaret(u"target text");
        m_doc.GetBody()->BuildPageRegions();
        m_doc.GetBody()->RelayoutWhole();
    }
    void TearDown() override { fs::remove_all(m_dir); }
    plat::String Path(const char* name) const { return plat::Utf8ToUtf16((m_dir / name).string()); }
    CTableObject* LastTable()
    {
        CDocBody& body = *m_doc.GetBody();
        const int n = body.GetObjectCount();
        return n ? dynamic_cast<CTableObject*>(body.GetObject(n - 1)) : nullptr;
    }

    fs::path m_dir;
    CQlDoc m_doc;
};

// The table the UTF-16 writer wrote comes back with its cells, spans, texts, formats and
// widths (to a pixel: the writer writes whole pixels).
TEST_F(HtmlTableAppend, TheWritersTableComesBack)
{
    CQlDoc source;
    source.Reset();
    CTableObject written(&source, nullptr);
    CTableGrid& g = written.CreateGrid(3, 4, std::vector<int>{1000, 1500, 2250, 900});
    g.SetCellOrMergeUp(1, 0, kAlignLeft, kAlignTop, true);                   // (0,0)-(1,0)
    g.MergeRowCells(2, std::vector<std::uint8_t>{0, 0, 1, 1});               // (2,1)-(2,3)
    g.SetCellOrMergeUp(0, 1, kAlignCentre, kAlignBottom, false);
    g.SetCellOrMergeUp(0, 2, kAlignRight, kAlignMiddle, false);
    CCharFormat bold(&source);
    bold.m_bold = 1;
    bold.m_size = 315;
    CCharFormat coloured(&source);
    coloured.m_color = 0x2040C0;
    coloured.m_italic = 1;
    coloured.m_underline = 1;
    coloured.m_chineseFace = u"黑体";
    CCharFormat raised(&source);
    raised.m_position = 1;
    raised.m_westernFace = u"Courier New";
    raised.m_size = 158;
    const auto put = [&](int r, int c, plat::StringView text, const CCharFormat& f) {
        CTableCell* cell = g.GetCell(r, c);
        int at = cell->GetCount() - 1;
        cell->InsertString(at, plat::String(text), f);
        cell->Relayout(1, 0);
    };
    put(0, 0, u"merged down", bold);
    put(0, 1, u"中文 and <&>", coloured);
    put(0, 2, u"x", raised);
    put(0, 2, u"2", bold);
    put(1, 1, u"first\rsecond", bold);
    put(2, 1, u"across", coloured);
    written.TakeGridSize();
    {
        plat::File out(Path("table.htm"), plat::File::kWrite | plat::File::kCreate);
        const std::uint8_t mark[] = {0xFF, 0xFE};
        out.Write(mark, 2);
        ASSERT_EQ(g.WriteHtmlW(out), 1);
    }

    ASSERT_EQ(m_doc.AppendTable(Path("table.htm")), 1);
    CTableObject* back = LastTable();
    ASSERT_NE(back, nullptr);
    const CTableGrid& h = *back->GetGrid();
    ASSERT_EQ(h.GetRows(), g.GetRows());
    ASSERT_EQ(h.GetColumns(), g.GetColumns());
    EXPECT_TRUE(GridIsSound(h));
    const std::vector<int> widths = g.GetColumnWidths(), widthsBack = h.GetColumnWidths();
    for (int c = 0; c < g.GetColumns(); ++c) EXPECT_NEAR(widthsBack[c], widths[c], 14) << "column " << c;
    const CColorRef sourceColors(&source), colors(&m_doc);
    for (int r = 0; r < g.GetRows(); ++r)
        for (int c = 0; c < g.GetColumns(); ++c) {
            SCOPED_TRACE("cell " + std::to_string(r) + ", " + std::to_string(c));
            const CTableCell& a = *g.GetCell(r, c);
            const CTableCell& b = *h.GetCell(r, c);
            EXPECT_EQ(std::make_tuple(b.m_startRow, b.m_startCol, b.m_endRow, b.m_endCol),
                      std::make_tuple(a.m_startRow, a.m_startCol, a.m_endRow, a.m_endCol));
            EXPECT_EQ(b.GetRunningParaFormat().m_align, a.GetRunningParaFormat().m_align);
            EXPECT_EQ(b.m_verticalAlign, a.m_verticalAlign);
            ASSERT_EQ(TableTest::Text(b), TableTest::Text(a));
            for (int i = 0; i + 1 < a.GetCount(); ++i) {
                if (!a.GetItem(i)->IsChar()) continue;
                // A space is written inside the run around it, so it takes that run's face.
                const bool space = a.GetItem(i)->GetNodeType() == kItemSpace;
                const CCharFormat& fa = a.GetItem(i)->GetFormat();
                const CCharFormat& fb = b.GetItem(i)->GetFormat();
                const bool chinese = a.GetItem(i)->GetCode() >= 0x500;
                SCOPED_TRACE("item " + std::to_string(i));
                if (!space) {
                    EXPECT_EQ(chinese ? fb.m_chineseFace : fb.m_westernFace,
                              chinese ? fa.m_chineseFace : fa.m_westernFace);
                }
                EXPECT_EQ(std::make_tuple(fb.m_size, fb.m_bold, fb.m_italic, fb.m_underline, fb.m_position),
                          std::make_tuple(fa.m_size, fa.m_bold, fa.m_italic, fa.m_underline, fa.m_position));
                EXPECT_EQ(colors.ResolveBGR(fb.m_color), sourceColors.ResolveBGR(fa.m_color));
            }
        }
    // The object takes the grid's size at the left margin below all content, text above
    // and below only.
    EXPECT_EQ(back->m_width, h.GetTotalWidth());
    EXPECT_EQ(back->m_height, h.GetTotalHeight());
    EXPECT_EQ(back->m_bounds.left, m_doc.GetPageTextRect(0).left);
    EXPECT_EQ(back->m_wrapMode, 0);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(HtmlTableAppend, ARefusedTableLeavesTheDocumentAsItWas)
{
    std::ofstream(m_dir / "ascii.htm") << "<table><tr><td>x</td></tr></table>";
    const std::vector<std::uint8_t> bytes = Utf16Bytes(u"<table><tr><td rowspan=\"3\">x</td></tr></table>");
    std::ofstream(m_dir / "span.htm", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                               static_cast<std::streamsize>(bytes.size()));
    for (const char* name : {"ascii.htm", "span.htm", "missing.htm"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_doc.AppendTable(Path(name)), 0);
        EXPECT_EQ(m_doc.GetBody()->GetObjectCount(), 0);
        EXPECT_FALSE(m_doc.IsModified());
    }
    // A read-only document takes nothing.
    const std::vector<std::uint8_t> good = Utf16Bytes(u"<table><tr><td>x</td></tr></table>");
    std::ofstream(m_dir / "good.htm", std::ios::binary).write(reinterpret_cast<const char*>(good.data()),
                                                               static_cast<std::streamsize>(good.size()));
    m_doc.SetReadOnly(true);
    EXPECT_EQ(m_doc.AppendTable(Path("good.htm")), 0);
    m_doc.SetReadOnly(false);
    EXPECT_EQ(m_doc.AppendTable(Path("good.htm")), 1);
}

// A cell of 200 words, in a row the file makes 20 pixels high: the row grows to the text
// as typing the same text into a cell of the same width makes it (the file's height is
// a minimum), so that every word lies in the page's text area below the paragraph above,
// and none is drawn over it.
TEST_F(HtmlTableAppend, RowsGrowToTheirCellsText)
{
    std::u16string words;
    for (int k = 1; k <= 200; ++k) words += u"word" + plat::Utf8ToUtf16(std::to_string(k)) + u" ";
    const std::vector<std::uint8_t> bytes = Utf16Bytes(Table(
        Row(u"<td width=\"400\" height=\"20\">" + words + u"</td><td width=\"60\">b</td>") +
        Row(u"<td height=\"80\">c</td><td>d</td>")));
    std::ofstream(m_dir / "long.htm", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                               static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(m_doc.AppendTable(Path("long.htm")), 1);
    CTableObject* back = LastTable();
    ASSERT_NE(back, nullptr);
    const CTableGrid& h = *back->GetGrid();
    ASSERT_EQ(h.GetRows(), 2);
    EXPECT_TRUE(GridIsSound(h));

    CTableObject typed(&m_doc, nullptr);
    CTableGrid& t = typed.CreateGrid(2, 2, h.GetColumnWidths());
    CTableCell& into = *t.GetCell(0, 0);
    into.SetCaret(CTextPos(into.GetCount() - 1, into.GetName()));
    into.InsertItemsAtCaret(words);
    t.RelayoutCell(0, 0, 0);
    const std::vector<int> heights = h.GetRowHeights();
    EXPECT_EQ(heights[0], t.GetRowHeights()[0]);
    EXPECT_GT(heights[0], 5 * kDefaultRowHeight);
    // The given 80 pixels (1200 twips) stay: more than the text needs.
    EXPECT_EQ(heights[1], 1200);
    EXPECT_EQ(back->m_height, h.GetTotalHeight());

    const plat::Rect area = m_doc.GetPageTextRect(0);
    const CTextItem* above = m_doc.GetBody()->GetItem(0);
    EXPECT_GE(back->m_bounds.top, above->GetTop() + above->GetHeight());
    const CTableCell& cell = *h.GetCell(0, 0);
    ASSERT_EQ(TableTest::Text(cell), words);
    for (int i = 0; i + 1 < cell.GetCount(); ++i) {
        const CTextItem* item = cell.GetItem(i);
        const int top = back->m_bounds.top + cell.m_textY + item->GetTop();
        ASSERT_GE(top, area.top) << "item " << i;
        ASSERT_LE(top + item->GetHeight(), area.bottom) << "item " << i;
        ASSERT_LE(cell.m_textY + item->GetTop() + item->GetHeight(), cell.m_y + cell.m_cellHeight) << "item " << i;
    }
}

// tests/fixtures/html-table: pass files append a sound table, fail files are refused with
// the document unchanged, hang files finish.
TEST_F(HtmlTableAppend, FixtureFolders)
{
    testsupport::WalkFixtures("html-table", std::chrono::milliseconds(3000),
                              [&](const fs::path& file, testsupport::FixtureKind kind) {
                                  const int objects = m_doc.GetBody()->GetObjectCount();
                                  const int appended = m_doc.AppendTable(plat::Utf8ToUtf16(file.string()));
                                  if (kind == testsupport::FixtureKind::kPass) {
                                      ASSERT_EQ(appended, 1);
                                      EXPECT_TRUE(GridIsSound(*LastTable()->GetGrid()));
                                  }
                                  if (kind == testsupport::FixtureKind::kFail) {
                                      EXPECT_EQ(appended, 0);
                                      EXPECT_EQ(m_doc.GetBody()->GetObjectCount(), objects);
                                  }
                              });
}

} // namespace
