// The table grid model, its record, the import's table building, the cells' text
// placement and clearing, and the layout rules that keep the cells' rectangles in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include "document/float_object.h"
#include "document/text_item.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"
#include "tests/objects/table_support.h"

using namespace tabletest;

namespace {

using GridModel = TableTest;

// Every slot of a loaded grid holds a cell that covers exactly its span.
bool GridIsSoundEnough(const CTableGrid& g)
{
    // Visits every slot and, for the cell found there, walks that cell's whole span. Any slot that
    // lies outside the grid or names a different cell fails the check. A grid with zero rows skips
    // both loops and falls through to the final test, so it counts as unsound. Each cell is walked
    // once for every slot it covers.
    for (int r = 0; r < g.GetRows(); ++r)
        for (int c = 0; c < g.GetColumns(); ++c) {
            const CTableCell* q = g.GetCell(r, c);
            // A null slot is a hole. It fails at once, and the fuzz target below reports this as
            // "a loaded grid with a hole".
            if (!q) return false;
            for (int sr = q->m_startRow; sr <= q->m_endRow; ++sr)
                for (int sc = q->m_startCol; sc <= q->m_endCol; ++sc)
                    if (sr >= g.GetRows() || sc >= g.GetColumns() || g.GetCell(sr, sc) != q) return false;
        }
    // This line is reached only when every slot passed. It rejects the empty grid that a refused
    // load leaves behind.
    return g.GetRows() > 0;
}

// Returns the bytes of the grid saved in the given mode. Tests compare these bytes for equality,
// so the record acts as a fingerprint of the grid's whole state.
std::vector<std::uint8_t> Record(CTableGrid& g, int mode)
{
    plat::MemFile mem;
    plat::Archive ar(mem, plat::Archive::kStore);
    g.Save(ar, mode);
    // The archive is closed before Detach takes the memory, so the bytes returned hold the
    // finished record.
    ar.Close();
    return mem.Detach();
}

TEST_F(GridModel, CreateMakesSingleSlotCellsOfTheDefaultSizeAndDefaultSegments)
{
    // Before any layout: the totals and rectangles Create gives.
    CTableGrid bare(&doc, nullptr);
    bare.Create(3, 4);
    // Worked totals for 3 rows by 4 columns of 900 x 400 with a margin of 105 on each side. The
    // width is 2 * 105 + 4 * 900 = 3810 and the height is 2 * 105 + 3 * 400 = 1410. Cell (2, 3)
    // therefore starts at x = 105 + 3 * 900 = 2805 and y = 105 + 2 * 400 = 905.
    EXPECT_EQ(bare.GetTotalWidth(), 3810);
    EXPECT_EQ(bare.GetTotalHeight(), 1410);
    const CTableCell* cell = bare.GetCell(2, 3);
    EXPECT_EQ(cell->GetRect(), plat::Rect(2805, 905, 2805 + 900, 905 + 400));
    EXPECT_EQ(cell->m_startRow, 2);
    EXPECT_EQ(cell->m_endCol, 3);
    // Horizontal segments are indexed by boundary and then column, and 3 rows give boundaries 0-3.
    // So (3, 3) is the last column's bottom edge and (4, 0) lies past the last boundary, which
    // gives null. Vertical segments are indexed by row and then boundary, so (2, 4) is the right
    // edge.
    EXPECT_EQ(bare.GetHorizontalLine(3, 3)->m_style, kLineThin);
    EXPECT_EQ(bare.GetVerticalLine(2, 4)->m_colour, kLineAutoColor);
    EXPECT_EQ(bare.GetHorizontalLine(4, 0), nullptr);
    EXPECT_TRUE(GridIsSound(bare));

    // Counts outside 1-60 x 1-20 make nothing, and so do widths that are negative or that
    // add up past what a record carries (their sum once overflowed).
    CTableGrid refused(&doc, nullptr);
    // All five calls use one object and the row count is checked only once afterwards. That check
    // passes only if no call leaves a grid behind. The calls cover 61 rows, 0 columns, a pair of
    // INT_MAX widths, kMaxCoord + 1 and a negative width.
    refused.Create(61, 3);
    refused.Create(3, 0);
    refused.Create(2, 2, std::vector<int>{INT_MAX, INT_MAX});
    refused.Create(2, 2, std::vector<int>{CFloatObject::kMaxCoord, 1});
    refused.Create(2, 2, std::vector<int>{900, -1});
    EXPECT_EQ(refused.GetRows(), 0);
    // The widest columns an import asks for are brought down to a width whose grid of
    // twenty fits a record.
    const int widest = CTableGrid::FitColumnWidth(INT_MAX);
    CTableGrid wide(&doc, nullptr);
    wide.Create(1, kMaxTableColumns, std::vector<int>(kMaxTableColumns, widest));
    ASSERT_EQ(wide.GetRows(), 1);
    EXPECT_TRUE(wide.FitsRecord());
    EXPECT_LE(wide.GetTotalWidth(), CFloatObject::kMaxCoord);
    EXPECT_EQ(CTableGrid::FitColumnWidth(-5), kMinSplitColumnWidth);

    // Sixty rows use all 61 horizontal boundaries.
    CTableGrid tall(&doc, nullptr);
    // Sixty rows give horizontal boundaries 0-60, so boundary 60 must still hold a segment.
    tall.Create(60, 1);
    EXPECT_NE(tall.GetHorizontalLine(60, 0), nullptr);
    EXPECT_TRUE(GridIsSound(tall));
}

TEST_F(GridModel, TheObjectTakesTheGridsSize)
{
    Make(3, 4);
    // The object's size is the grid's total of 3810 by 1410, and the grid points back to the
    // object that owns it.
    EXPECT_EQ(table->m_width, 3810);
    EXPECT_EQ(table->m_height, 1410);
    EXPECT_EQ(Grid().GetTableObject(), table.get());
    EXPECT_EQ(table->GetTableGrid()->GetTotalSize(), plat::Size(3810, 1410));
}

// ---- the import's table building ----

TEST_F(GridModel, MergeRowCellsJoinsFlaggedColumnsIntoTheirLeftNeighbour)
{
    Make(2, 4);
    Type(0, 1, u"b");
    const std::uint8_t flags[] = {1, 1, 1, 0};
    // A 1 at column c joins that column into the cell on its left. With flags {1, 1, 1, 0},
    // columns 0-2 become one cell 3 * 900 = 2700 wide and column 3 stays alone. Column 0 has no
    // left neighbour, so its flag changes nothing.
    Grid().MergeRowCells(0, flags);
    const CTableCell* merged = Grid().GetCell(0, 0);
    EXPECT_EQ(Grid().GetCell(0, 2), merged);
    EXPECT_NE(Grid().GetCell(0, 3), merged);
    EXPECT_EQ(merged->m_endCol, 2);
    EXPECT_EQ(merged->m_cellWidth, 3 * 900);
    // A flag on a column whose neighbour reaches into other rows is not acted on.
    CTableCell* up = Grid().SetCellOrMergeUp(1, 3, 0, 0, true);
    EXPECT_EQ(up, Grid().GetCell(0, 3));
    const std::uint8_t last[] = {0, 0, 0, 1};
    Grid().MergeRowCells(1, last);
    EXPECT_EQ(Grid().GetCell(1, 2)->m_endCol, 2);
    EXPECT_EQ(Grid().GetCell(1, 3), up);
}

TEST_F(GridModel, SetCellOrMergeUpStoresAlignmentsOrJoinsTheCellAbove)
{
    Make(3, 2);
    // When the merge argument is false, the horizontal alignment goes into the cell's running
    // paragraph format and the vertical one into m_verticalAlign. The call returns the slot's own
    // cell.
    CTableCell* cell = Grid().SetCellOrMergeUp(1, 1, kAlignCentre, kAlignBottom, false);
    EXPECT_EQ(cell, Grid().GetCell(1, 1));
    EXPECT_EQ(cell->GetRunningParaFormat().m_align, kAlignCentre);
    EXPECT_EQ(cell->m_verticalAlign, kAlignBottom);

    // When the merge argument is true, the slot joins the cell above and that cell is returned. It
    // now ends at row 2 and is 2 * 400 = 800 high.
    CTableCell* upper = Grid().SetCellOrMergeUp(2, 1, 0, 0, true);
    EXPECT_EQ(upper, Grid().GetCell(1, 1));
    EXPECT_EQ(Grid().GetCell(2, 1), upper);
    EXPECT_EQ(upper->m_endRow, 2);
    EXPECT_EQ(upper->m_cellHeight, 800);
    // Row 0 has nothing above; a slot outside the grid is no cell.
    EXPECT_EQ(Grid().SetCellOrMergeUp(0, 0, 0, 0, true), Grid().GetCell(0, 0));
    EXPECT_EQ(Grid().SetCellOrMergeUp(3, 0, 0, 0, false), nullptr);
}

// ---- record ----

TEST_F(GridModel, TheRecordOfA2x2GridWithAMergedTopRow)
{
    Make(2, 2);
    Type(0, 0, u"top");
    const std::uint8_t flags[] = {0, 1};
    Grid().MergeRowCells(0, flags);
    const std::vector<std::uint8_t> bytes = Record(Grid(), kArchiveFile);
    // Totals, counts, 3 x 2 horizontal and 2 x 3 vertical segments of 8 bytes, then the
    // flag of slot (0, 0): nothing follows it.
    const size_t slots = 16 + (6 + 6) * 8;
    // The header is four 32-bit values (16 bytes). Then come (2 + 1) * 2 = 6 horizontal and 2 * (2
    // + 1) = 6 vertical segments of 8 bytes each, 112 bytes in all. Each slot flag is 4 bytes, so
    // slot (0, 1)'s flag sits at 116.
    ASSERT_GT(bytes.size(), slots + 4);
    // Flag 0 marks a slot whose cell is written later. The merged top cell is written at (0, 1),
    // its last slot, where the flag is 1.
    EXPECT_EQ(bytes[slots], 0);
    EXPECT_EQ(bytes[slots + 4], 1);

    // Counts cells at their last slot, which is where a record writes them. The merged top cell
    // counts once, at (0, 1), and the two bottom cells make 3.
    int records = 0;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            if (Grid().GetCell(r, c)->m_endRow == r && Grid().GetCell(r, c)->m_endCol == c) ++records;
    EXPECT_EQ(records, 3);
}

TEST_F(GridModel, TheRecordRoundTripsInEveryMode)
{
    Make(3, 3);
    Type(0, 0, u"一二三");
    Type(2, 1, u"tail");
    // Non-default state goes into the record: CJK text, a dashed bottom segment, a coloured
    // vertical segment, a 2 x 2 joined cell and a top/right alignment. A loss in any of these
    // shows up in the checks.
    Grid().GetHorizontalLine(3, 1)->m_style = kLineDash;
    Grid().GetVerticalLine(1, 0)->m_colour = 0x0000FF;
    Select(CCellPos(1, 1), CCellPos(2, 2));
    Grid().MergeCells();
    CTableCell* topRight = Grid().SetCellOrMergeUp(0, 2, kAlignRight, kAlignTop, false);
    // Re-places the cell at its own position so its text is placed for the top alignment just set,
    // as a loaded cell's text would be.
    topRight->SetPosition(topRight->m_x, topRight->m_y);
    // A file keeps no caret: every cell's caret is at its start, as after reading one.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) Grid().GetCell(r, c)->SetCaret(Grid().GetCell(r, c)->GetStartPos());
    for (int mode : {kArchiveFile, kArchiveUndo, kArchiveClipboard}) {
        const std::vector<std::uint8_t> first = Record(Grid(), mode);
        CTableGrid loaded(&doc, nullptr);
        plat::MemFile mem(first);
        plat::Archive ar(mem, plat::Archive::kLoad);
        loaded.Load(ar, mode);
        EXPECT_TRUE(GridIsSound(loaded)) << mode;
        EXPECT_EQ(loaded.GetCell(2, 2), loaded.GetCell(1, 1)) << mode;
        EXPECT_EQ(Text(*loaded.GetCell(0, 0)), u"一二三") << mode;
        EXPECT_EQ(loaded.GetHorizontalLine(3, 1)->m_style, kLineDash) << mode;
        // Clipboard records are checked only for content. The file and undo records must reproduce
        // the same bytes.
        if (mode != kArchiveClipboard) {
            EXPECT_EQ(Record(loaded, mode), first) << mode;
        }
    }
    // A file's record read into another document (inserting a file) gives the same grid.
    const std::vector<std::uint8_t> file = Record(Grid(), kArchiveFile);
    CTableGrid inserted(&doc, nullptr);
    plat::MemFile mem(file);
    plat::Archive ar(mem, plat::Archive::kLoad);
    // kArchiveInsert reads bytes that were written in file mode.
    inserted.Load(ar, kArchiveInsert);
    EXPECT_TRUE(GridIsSound(inserted));
    EXPECT_EQ(inserted.GetTotalSize(), Grid().GetTotalSize());
    EXPECT_EQ(Text(*inserted.GetCell(0, 0)), u"一二三");
}

// A grid padded as another writer's rows are (none): each row as high as its tallest text,
// the text filling its cell from top to bottom, and so through every record, through a cut
// into pieces and through typing; the model's grid reads back with its own padding.
TEST_F(GridModel, RowsWithoutPaddingAreAsHighAsTheirTextThroughRecordsAndCuts)
{
    Make(3, 2);
    Type(0, 0, u"one");
    Type(1, 1, u"two\rlines");
    Type(2, 0, u"three");
    // A grid with the model's padding must keep kCellPadding through file and undo records before
    // this test takes the padding away.
    for (int mode : {kArchiveFile, kArchiveUndo}) {
        CTableGrid model(&doc, nullptr);
        const std::vector<std::uint8_t> bytes = Record(Grid(), mode);
        plat::MemFile mem(bytes);
        plat::Archive ar(mem, plat::Archive::kLoad);
        model.Load(ar, mode);
        EXPECT_EQ(model.GetRowPadding(), kCellPadding) << mode;
    }

    Grid().SetRowPadding(0);
    // Drags boundaries 1-3 up to y = 0. Each drag stops where the row above still fits its text
    // plus the padding, which is now 0. So each row ends exactly as high as its tallest text.
    for (int b = 1; b <= 3; ++b) Grid().MoveRowBoundary(0, b);
    const auto expectRowsAsHighAsTheirText = [](const CTableGrid& g, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(g.GetRowPadding(), 0);
        const std::vector<int> heights = g.GetRowHeights();
        for (int r = 0; r < g.GetRows(); ++r) {
            int tallest = 0;
            for (int c = 0; c < g.GetColumns(); ++c) {
                const CTableCell& cell = *g.GetCell(r, c);
                tallest = std::max(tallest, cell.m_textHeight);
                EXPECT_EQ(cell.GetHeight(), cell.m_cellHeight) << r << ", " << c;
                // With no padding the frame equals the cell, and middle alignment puts the text
                // (cellHeight - textHeight) / 2 below the cell's top.
                EXPECT_EQ(cell.m_textY - cell.m_y, (cell.m_cellHeight - cell.m_textHeight) / 2) << r << ", " << c;
            }
            EXPECT_GT(tallest, 0);
            EXPECT_EQ(heights[static_cast<size_t>(r)], tallest) << r;
        }
    };
    expectRowsAsHighAsTheirText(Grid(), "laid out");
    // Shows the rows truly shrank: even with the padding added back, row 0 stays under the default
    // 400.
    EXPECT_LT(Grid().GetRowHeights()[0] + kCellPadding, 400);

    for (int mode : {kArchiveFile, kArchiveUndo, kArchiveInsert}) {
        // The insert case loads a file-mode record, because that is what a file insertion reads.
        const std::vector<std::uint8_t> bytes = Record(Grid(), mode == kArchiveInsert ? kArchiveFile : mode);
        CTableGrid loaded(&doc, nullptr);
        plat::MemFile mem(bytes);
        plat::Archive ar(mem, plat::Archive::kLoad);
        loaded.Load(ar, mode);
        expectRowsAsHighAsTheirText(loaded, mode == kArchiveFile ? "read" : mode == kArchiveUndo ? "undone" : "inserted");
        EXPECT_EQ(loaded.GetTotalSize(), Grid().GetTotalSize());
    }

    CTableGrid below(&doc, nullptr);
    // Rows from index 1 on move into another grid. RelayoutAll(0) there must keep padding 0 rather
    // than bring the default back.
    Grid().MoveRowsFrom(1, below);
    below.RelayoutAll(0);
    expectRowsAsHighAsTheirText(below, "cut");
    // Typing grows a row by its text alone.
    Type(0, 0, u"\rmore");
    expectRowsAsHighAsTheirText(Grid(), "typed");
}

// A valid 1 x 2 record, built field by field so that each case can spoil one field.
struct RecordSpec {
    // A sound record for one row of two 900-wide cells. The width is 2010 = 2 * 105 + 2 * 900 and
    // the height is 610 = 2 * 105 + 400.
    std::int32_t rows = 1, columns = 2, totalWidth = 2010, totalHeight = 610;
    std::int32_t flag00 = 1, flag01 = 1;
    std::int32_t span00[4] = {0, 0, 0, 0};
    // Each span array has four 32-bit values. As the cases use them, index 0 moves the start row
    // and indexes 1 and 3 move the start and end columns.
    std::int32_t span01[4] = {0, 1, 0, 1};
    std::int32_t width00 = 900;
};

std::vector<std::uint8_t> BuildRecord(CQlDoc& doc, const RecordSpec& s)
{
    plat::MemFile mem;
    plat::Archive ar(mem, plat::Archive::kStore);
    ar.WriteI32(s.totalWidth);
    ar.WriteI32(s.totalHeight);
    ar.WriteI32(s.rows);
    ar.WriteI32(s.columns);
    // Segment count written is bounded by clamping, so spoiled counts (0, 61 rows, 21 columns)
    // still give a short body. For the sound 1 x 2 grid it is 2 * 2 + 1 * 3 = 7 segments.
    const int rows = std::clamp(s.rows, 0, 2), columns = std::clamp(s.columns, 0, 3);
    for (int i = 0; i < (rows + 1) * columns + rows * (columns + 1); ++i) CBorderLine().Save(ar);
    // A blank 900 x 400 cell whose text record is written for both cells.
    CTableCell text(&doc, nullptr, 0, 0, 0, 0, 0, 0, 900, 400);
    auto cell = [&](std::int32_t flag, const std::int32_t span[4], int x, int width) {
        ar.WriteI32(flag);
        // Any flag other than 1 is written alone, with nothing following it, as the sound record
        // does for a slot whose cell comes later.
        if (flag != 1) return;
        for (int i = 0; i < 4; ++i) ar.WriteI32(span[i]);
        // The cell rectangle, then the text frame inset by 40 on each side: 900 - 80 = 820 wide
        // and 400 - 80 = 320 high. The vertical alignment byte follows.
        for (int v : {x, 105, width, 400, x + 40, 145, width - 80, 320}) ar.WriteI32(v);
        ar.WriteU8(kAlignMiddle);
        text.CTextFrameObj::Save(ar, kArchiveFile);
    };
    cell(s.flag00, s.span00, 105, s.width00);
    // The second cell starts at 105 + 900 = 1005.
    cell(s.flag01, s.span01, 1005, 900);
    ar.Close();
    return mem.Detach();
}

TEST_F(GridModel, DamagedRecordsAreRefusedWhole)
{
    struct Case {
        const char* name;
        std::function<void(RecordSpec&)> spoil;
    };
    const Case cases[] = {
        {"sound", [](RecordSpec&) {}},
        {"no rows", [](RecordSpec& s) { s.rows = 0; }},
        {"61 rows", [](RecordSpec& s) { s.rows = 61; }},
        {"21 columns", [](RecordSpec& s) { s.columns = 21; }},
        {"negative total", [](RecordSpec& s) { s.totalWidth = -5; }},
        {"flag 2", [](RecordSpec& s) { s.flag00 = 2; }},
        {"slot left uncovered", [](RecordSpec& s) { s.flag00 = 0; }},
        {"cell written before its last slot", [](RecordSpec& s) { s.span00[3] = 1; }},
        {"span reaching outside", [](RecordSpec& s) { s.span00[0] = -1; }},
        {"overlapping cells", [](RecordSpec& s) { s.span01[1] = 0; }},
        {"negative width", [](RecordSpec& s) { s.width00 = -900; }},
    };
    for (const Case& c : cases) {
        RecordSpec spec;
        c.spoil(spec);
        const std::vector<std::uint8_t> bytes = BuildRecord(doc, spec);
        CTableGrid g(&doc, nullptr);
        plat::MemFile mem(bytes);
        plat::Archive ar(mem, plat::Archive::kLoad);
        // Only the untouched spec is expected to load. Every other case spoils one field.
        const bool sound = std::string(c.name) == "sound";
        if (sound) {
            ASSERT_NO_THROW(g.Load(ar, kArchiveFile)) << c.name;
            EXPECT_TRUE(GridIsSound(g));
        } else {
            // Each spoiled record must raise the archive's exception and leave zero rows, so no
            // part of a grid survives a refusal.
            EXPECT_THROW(g.Load(ar, kArchiveFile), plat::ArchiveException) << c.name;
            EXPECT_EQ(g.GetRows(), 0) << c.name;
        }
    }
}

// ---- cells ----

TEST_F(GridModel, ANewCellsFrameIsTheCellLessItsPadding)
{
    Make(1, 1);
    const CTableCell* cell = Grid().GetCell(0, 0);
    // The text frame is the cell less 40 of padding on each side: 900 - 80 = 820 and 400 - 80 =
    // 320.
    EXPECT_EQ(cell->GetWidth(), 820);
    EXPECT_EQ(cell->GetHeight(), 320);
    EXPECT_EQ(cell->m_textX, cell->m_x + 40);
    EXPECT_EQ(cell->m_verticalAlign, kAlignMiddle);
    EXPECT_EQ(cell->GetRunningParaFormat().m_align, kAlignLeft);
    EXPECT_EQ(cell->GetRunningParaFormat().m_spacing, 1);
    EXPECT_EQ(cell->GetContentExtent().cx, 210);
}

TEST_F(GridModel, TextIsPlacedByTheCellsVerticalAlignment)
{
    Make(1, 1);
    CTableCell* cell = Grid().GetCell(0, 0);
    Type(0, 0, u"text");
    const int text = cell->m_textHeight;
    ASSERT_GT(text, 0);
    ASSERT_LT(text, 320);
    struct Case {
        std::uint8_t align;
        int height; // 0: exactly the text + 80
        int expectedOffset; // textY - y
    };
    // The frame starts 40 in, and the free height is 320 - text. Middle alignment adds half of
    // that and bottom alignment adds all of it. When the cell is text + 80 high there is no free
    // height, so every alignment gives 40. In a cell 1000 high, bottom alignment gives 1000 - 40 -
    // text.
    const Case cases[] = {
        {kAlignTop, 400, 40},
        {kAlignMiddle, 400, 40 + (320 - text) / 2},
        {kAlignBottom, 400, 40 + 320 - text},
        {kAlignTop, 0, 40},
        {kAlignMiddle, 0, 40},
        {kAlignBottom, 0, 40},
        {kAlignBottom, 1000, 1000 - 40 - text},
    };
    for (const Case& c : cases) {
        cell->m_verticalAlign = c.align;
        cell->SetSize(900, c.height ? c.height : text + 80);
        EXPECT_EQ(cell->m_textY - cell->m_y, c.expectedOffset) << int(c.align) << " " << c.height;
        EXPECT_EQ(cell->m_textX - cell->m_x, 40);
    }
    // An alignment the cell does not know leaves the text where it was.
    const plat::Point before(cell->m_textX, cell->m_textY);
    // An alignment value of 7 is unknown. Moving the cell by 100 must then leave both text
    // coordinates where they were.
    cell->m_verticalAlign = 7;
    cell->SetPosition(cell->m_x + 100, cell->m_y);
    EXPECT_EQ(plat::Point(cell->m_textX, cell->m_textY), before);
}

TEST_F(GridModel, ClearingACellRemovesOwnTextAndMarksOtherAuthorsText)
{
    doc.GetAuthors().Append(0, u"");
    doc.GetAuthors().Append(5, u"甲");
    doc.GetAuthors().Append(7, u"乙");
    Make(1, 2);
    // Author index 2 types the first cell and index 1 types the second. Index 2 is current when
    // the text is cleared.
    doc.SetCurAuthorIndex(2);
    Type(0, 0, u"mine\rtoo");
    doc.SetCurAuthorIndex(1);
    Type(0, 1, u"theirs");
    doc.SetCurAuthorIndex(2);

    CTableCell* own = Grid().GetCell(0, 0);
    own->ClearText();
    // The clearing author's own text is removed outright. Only the final paragraph end remains.
    EXPECT_EQ(own->GetCount(), 1);
    EXPECT_EQ(own->GetItem(0)->GetNodeType(), kItemFinalParaEnd);

    CTableCell* other = Grid().GetCell(0, 1);
    other->ClearText();
    // The other author's 6 characters stay and are marked deleted by the current author, index 2.
    // With the final paragraph end that makes 7 items, and the caret returns to the start.
    ASSERT_EQ(other->GetCount(), 7);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(other->GetItem(i)->GetFormat().m_deletedBy, 2) << i;
    EXPECT_EQ(other->GetCaretPos().m_index, 0);
}

TEST_F(GridModel, CaretMovesInsideTheCell)
{
    Make(1, 1);
    CTableCell* cell = Grid().GetCell(0, 0);
    // Two paragraphs, so the start is on the top line and the end is on the bottom line.
    Type(0, 0, u"ab\rcd");
    cell->SetCaret(cell->GetStartPos());
    EXPECT_FALSE(cell->CanMoveLeft());
    EXPECT_TRUE(cell->CanMoveRight());
    EXPECT_FALSE(cell->CanMoveUp());
    EXPECT_TRUE(cell->CanMoveDown());
    cell->SetCaret(cell->GetEndPos());
    EXPECT_TRUE(cell->CanMoveLeft());
    EXPECT_FALSE(cell->CanMoveRight());
    EXPECT_TRUE(cell->CanMoveUp());
    EXPECT_FALSE(cell->CanMoveDown());
}

// ---- layout ----

// Paragraphs typed into a cell until its text is taller than the given height.
void TypeTallerThan(TableTest& t, CTableGrid& g, int row, int column, int height)
{
    // Appends "line\r" at the cell's end and lays the cell out by its start slot until its text is
    // taller than the given height. The loop ends only if each paragraph adds to the text height.
    while (g.GetCell(row, column)->m_textHeight <= height) {
        CTableCell* cell = g.GetCell(row, column);
        cell->SetCaret(cell->GetEndPos());
        cell->InsertItemsAtCaret(u"line\r");
        g.RelayoutCell(cell->m_startRow, cell->m_startCol, 0);
    }
    (void)t;
}

TEST_F(GridModel, CellsGrowToTheirTextAndCarryTheirRowAndColumn)
{
    struct Case {
        const char* name;
        std::function<void(TableTest&, CTableGrid&)> act;
        std::function<void(CTableGrid&)> check;
    };
    const Case cases[] = {
        {"short text keeps the row",
         [](TableTest& t, CTableGrid&) { t.Type(1, 1, u"x"); },
         [](CTableGrid& g) { EXPECT_EQ(g.GetRowHeights(), (std::vector<int>{400, 400, 400})); }},
        {"tall text heightens the whole row",
         [](TableTest& t, CTableGrid& g) { TypeTallerThan(t, g, 1, 1, 420); },
         [](CTableGrid& g) {
             // The row needs the text height plus 80 of padding. Every cell in row 1 takes that
             // height, and row 2 moves down to 105 + 400 + need.
             const int need = g.GetCell(1, 1)->m_textHeight + 80;
             EXPECT_EQ(g.GetRowHeights()[1], need);
             for (int c = 0; c < 3; ++c) EXPECT_EQ(g.GetCell(1, c)->m_cellHeight, need) << c;
             EXPECT_EQ(g.GetCell(2, 0)->m_y, 105 + 400 + need);
         }},
        {"a narrow column widens to the narrowest content and moves the columns after it",
         [](TableTest&, CTableGrid& g) { g.Create(3, 3, std::vector<int>{100, 900, 900}); },
         [](CTableGrid& g) {
             // A 100-wide column is raised to 290, and column 1 starts at 105 + 290.
             EXPECT_EQ(g.GetColumnWidths(), (std::vector<int>{290, 900, 900}));
             EXPECT_EQ(g.GetCell(2, 1)->m_x, 105 + 290);
         }},
        {"deleting the text does not shrink the row",
         [](TableTest& t, CTableGrid& g) {
             TypeTallerThan(t, g, 1, 1, 420);
             g.GetCell(1, 1)->ClearText();
             // RelayoutAll(0) keeps the grown row even after its text is gone.
             g.RelayoutAll(0);
         },
         [](CTableGrid& g) { EXPECT_GT(g.GetRowHeights()[1], 500); }},
        {"forced relayout shrinks the row to what its cells still need",
         [](TableTest& t, CTableGrid& g) {
             TypeTallerThan(t, g, 1, 2, 420);
             TypeTallerThan(t, g, 1, 1, 1000);
             g.GetCell(1, 1)->ClearText();
             // RelayoutAll(1) shrinks the row to what cell (1, 2) still needs: its text height
             // plus 80.
             g.RelayoutAll(1);
         },
         [](CTableGrid& g) { EXPECT_EQ(g.GetRowHeights()[1], g.GetCell(1, 2)->m_textHeight + 80); }},
        {"dragging a row boundary up stops at the text of the row above",
         [](TableTest& t, CTableGrid& g) {
             TypeTallerThan(t, g, 0, 1, 420);
             // Boundary 1 is dragged to y = 0 and stops at row 0's text plus 80.
             g.MoveRowBoundary(0, 1);
         },
         [](CTableGrid& g) { EXPECT_EQ(g.GetRowHeights()[0], g.GetCell(0, 1)->m_textHeight + 80); }},
        {"dragging a row boundary down enlarges only that row",
         [](TableTest&, CTableGrid& g) { g.MoveRowBoundary(105 + 400 + 700, 2); },
         [](CTableGrid& g) { EXPECT_EQ(g.GetRowHeights(), (std::vector<int>{400, 700, 400})); }},
        {"dragging a row boundary of an empty row up stops at an empty line's height",
         [](TableTest&, CTableGrid& g) { g.MoveRowBoundary(105 + 50, 1); },
         [](CTableGrid& g) { EXPECT_EQ(g.GetRowHeights()[0], g.GetCell(0, 0)->m_textHeight + 80); }},
        {"dragging a column boundary left stops at 290",
         [](TableTest&, CTableGrid& g) { g.MoveColumnBoundary(105 + 900 + 10, 2); },
         [](CTableGrid& g) { EXPECT_EQ(g.GetColumnWidths(), (std::vector<int>{900, 290, 900})); }},
        {"dragging a column boundary right widens that column",
         [](TableTest&, CTableGrid& g) { g.MoveColumnBoundary(105 + 1500, 1); },
         [](CTableGrid& g) { EXPECT_EQ(g.GetColumnWidths(), (std::vector<int>{1500, 900, 900})); }},
        {"boundary 0 never moves",
         [](TableTest&, CTableGrid& g) {
             g.MoveColumnBoundary(900, 0);
             // Both calls are ignored, so the totals stay 2 * 105 + 3 * 900 = 2910 by 2 * 105 + 3
             // * 400 = 1410.
             g.MoveRowBoundary(900, 0);
         },
         [](CTableGrid& g) { EXPECT_EQ(g.GetTotalSize(), plat::Size(2910, 1410)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh 3 x 3 grid and must end with a sound grid.
        CTableGrid& g = Make(3, 3);
        c.act(*this, g);
        c.check(g);
        EXPECT_TRUE(GridIsSound(g));
    }
}

// A cell made taller or shorter along its rows keeps its lines rather than flowing its
// text again: every cell then stands exactly as a full layout at its size would put it,
// whatever its vertical alignment, after the row grew by the text of another of its cells,
// a row went in or out across a joined cell, or a row boundary was dragged.
TEST_F(GridModel, CellsOnlyMadeTallerKeepTheLinesAFullLayoutGives)
{
    const struct {
        const char* name;
        std::function<void(GridModel&, CTableGrid&)> act;
    } cases[] = {
        {"a cell's text grows its row", [](GridModel& t, CTableGrid& g) { TypeTallerThan(t, g, 1, 1, 900); }},
        {"a row inserted across a joined cell",
         [](GridModel& t, CTableGrid& g) {
             t.Select(CCellPos(2, 0));
             g.InsertRow();
         }},
        {"a row deleted across a joined cell",
         [](GridModel& t, CTableGrid& g) {
             t.Select(CCellPos(2, 0));
             g.DeleteRow();
         }},
        {"a row boundary dragged down", [](GridModel&, CTableGrid& g) { g.MoveRowBoundary(105 + 400 + 1500, 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTableGrid& g = Make(4, 3, {1200, 900, 700});
        const std::uint8_t aligns[] = {kAlignTop, kAlignMiddle, kAlignBottom};
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 3; ++col) {
                // The three vertical alignments rotate by (row + column) % 3, so each alignment
                // appears in every row and column.
                g.GetCell(r, col)->m_verticalAlign = aligns[(r + col) % 3];
                Type(r, col, plat::Format(u"第%d行 text", r));
            }
        MergeRange(CCellPos(1, 2), CCellPos(3, 2)); // a cell down rows 1-3 of the last column
        CTableCell* joined = g.GetCell(1, 2);
        joined->m_verticalAlign = kAlignBottom;
        // Re-places the joined cell so its text follows the bottom alignment just set.
        joined->SetPosition(joined->m_x, joined->m_y);
        const int joinedHeight = joined->m_cellHeight;
        c.act(*this, g);
        ASSERT_TRUE(GridIsSound(g));
        // The joined cell ends the grid's last row in column 2 after each action. It must have
        // changed height, or the case would test nothing.
        ASSERT_NE(g.GetCell(g.GetRows() - 1, 2)->m_cellHeight, joinedHeight) << "the joined cell kept its height";
        // An undo record taken before and after a full resize of each cell at its own size. Equal
        // bytes mean the kept lines matched what a full layout gives.
        const std::vector<std::uint8_t> kept = Record(g, kArchiveUndo);
        for (int r = 0; r < g.GetRows(); ++r)
            for (int col = 0; col < g.GetColumns(); ++col) {
                CTableCell* q = g.GetCell(r, col);
                // Each cell is resized once, at its last slot.
                if (q->m_endRow == r && q->m_endCol == col) q->SetSize(q->m_cellWidth, q->m_cellHeight);
            }
        EXPECT_EQ(Record(g, kArchiveUndo), kept);
    }
}

TEST_F(GridModel, TheSelectedRangeWidensOnlyByItsCornerCells)
{
    Make(4, 4);
    Select(CCellPos(1, 1), CCellPos(2, 2));
    Grid().MergeCells();
    // The corner (1, 1) lies inside the joined cell that ends at (2, 2), so the range widens to
    // (2, 2).
    Select(CCellPos(0, 0), CCellPos(1, 1));
    CCellPos tl, br;
    Grid().GetSelRange(tl, br);
    EXPECT_EQ(tl, CCellPos(0, 0));
    EXPECT_EQ(br, CCellPos(2, 2));
    // The corners are given reversed and come back as (0, 0)-(1, 3). The joined cell meets the
    // range only at inner slots, not at a corner, so row 2 stays out.
    Select(CCellPos(0, 3), CCellPos(1, 0));
    Grid().GetSelRange(tl, br);
    EXPECT_EQ(tl, CCellPos(0, 0));
    EXPECT_EQ(br, CCellPos(1, 3));
}

} // namespace

#include "tests/document/loader_fuzz_support.h"

namespace {

// Line layout keeps the format it measured last; a cell laid out in the default format
// lets go of a loaded one, so that the pool's count shows only formats left behind.
void MeasureDefault(CQlDoc* d)
{
    CTableCell probe(d, nullptr, 0, 0, 0, 0, 0, 0, 900, 400);
}

// Truncated and bit-flipped grid and table records: each loads or is refused with the
// archive's error, and a refused one leaves the grid empty.
TEST_F(GridModel, CutAndFlippedRecordsLoadOrAreRefused)
{
    // The record under test holds text and a joined top row, so cut and flipped bytes hit spans
    // and text as well as the header.
    Make(2, 2);
    Type(1, 0, u"甲");
    Select(CCellPos(0, 0), CCellPos(0, 1));
    Grid().MergeCells();
    std::vector<loaderfuzz::Target> targets;
    CQlDoc* d = &doc;
    // The undo mode comes through the table object's record.
    for (int mode : {kArchiveClipboard}) {
        targets.push_back({"grid", Record(Grid(), mode), [d, mode](plat::Archive& ar, bool& untouched) {
                               CTableGrid g(d, nullptr);
                               try {
                                   g.Load(ar, mode);
                               } catch (...) {
                                   // Records whether the refused load left no rows and no cell
                                   // before rethrowing, so the fuzz helper sees the refusal
                                   // itself.
                                   untouched = g.GetRows() == 0 && g.GetCell(0, 0) == nullptr;
                                   // MeasureDefault runs on both the failing and the passing
                                   // paths, so no loaded format stays held when the pool is
                                   // counted.
                                   MeasureDefault(d);
                                   throw;
                               }
                               if (!GridIsSoundEnough(g)) ADD_FAILURE() << "a loaded grid with a hole";
                               MeasureDefault(d);
                           }});
    }
    // The object takes the grid's size before it is saved, so its record carries the grid's
    // current totals.
    table->TakeGridSize();
    plat::MemFile mem;
    {
        plat::Archive ar(mem, plat::Archive::kStore);
        table->Save(ar, kArchiveUndo, 0, 0);
        ar.Close();
    }
    // The table object's record is loaded in undo mode, which brings the grid's undo record
    // through the object.
    targets.push_back({"table object", mem.Detach(), [d](plat::Archive& ar, bool&) {
                           CTableObject t(d, nullptr);
                           try {
                               t.Load(ar, kArchiveUndo);
                           } catch (...) {
                               MeasureDefault(d);
                               throw;
                           }
                           MeasureDefault(d);
                       }});
    loaderfuzz::RefuseTruncations(targets);
    loaderfuzz::FlipBits(targets, 20261211, 100, 4);
}

} // namespace
