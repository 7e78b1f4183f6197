// Edits that take in a table laid out over pages (held as one table object a page, its
// pieces): a cut, a copy and a delete of a selection take the whole table or none of it,
// so that a cut pasted back in place gives the document back; and the caret keys pass the
// table as they pass any object beside the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "control/object_kinds.h"
#include "document/doc_body.h"
#include "document/float_object.h"
#include "document/format_state.h"
#include "document/layout_dump.h"
#include "document/ql_doc.h"
#include "document/statistics.h"
#include "document/table_build_target.h"
#include "document/text_item.h"
#include "io/rtf/rtf_importer.h"
#include "objects/table_cell.h"
#include "objects/table_grid.h"
#include "objects/table_object.h"
#include "platform/base/system.h"
#include "platform/gfx/bitmap.h"
#include "tests/document/undo_support.h"
#include "tests/support/dump_difference.h"
#include "tests/support/headless_windows.h"

namespace {

namespace fs = std::filesystem;

// A4 with margins of 1 and 1.25 inches: a title, one paragraph, a table of `rows` rows of
// `columns` cells holding "r<row>c<column>" (bordered, as other writers give them), then
// the paragraphs of `after`.
std::string TableDocumentRtf(int rows, int columns, const std::vector<std::string>& after)
{
    std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                    "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\n"
                    "\\pard\\plain\\f0\\fs24 Title\\par\n\\pard\\plain\\f0\\fs24 One paragraph above the table.\\par\n";
    const int width = 8300 / columns;
    for (int r = 0; r < rows; ++r) {
        s += "\\trowd\\trgaph108";
        for (int c = 1; c <= columns; ++c)
            s += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx" + std::to_string(c * width);
        s += "\\pard\\plain\\intbl\\f0\\fs24 ";
        // Appended piece by piece: GCC 12 at -O3 takes "r" + std::to_string(r) for a copy
        // larger than any object (-Wstringop-overflow).
        for (int c = 0; c < columns; ++c) s.append("r").append(std::to_string(r)).append("c").append(std::to_string(c)).append("\\cell ");
        s += "\\row\n";
    }
    for (const std::string& text : after) s += "\\pard\\plain\\f0\\fs24 " + text + "\\par\n";
    return s + "}";
}

// What an edit and its undoing must give back: the letters, the tables' rows in list
// order (each row by its first cell), and the layout.
struct Shape {
    int letters = 0;
    int tables = 0;
    std::vector<std::string> rows;
    std::string layout;
    bool operator==(const Shape&) const = default;
};

class LongTableEdit : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterRtfImporter(); }
    void SetUp() override
    {
        RegisterObjectKinds();
        m_dir = plat::MakePrivateTempDir(plat::TempDirUtf8());
    }
    void TearDown() override
    {
        UnregisterDocObjects();
        fs::remove_all(m_dir);
    }

    CDocBody& Body() { return *doc.GetBody(); }
    void Open(const std::string& rtf)
    {
        const fs::path file = fs::path(m_dir) / "table.rtf";
        std::ofstream(file, std::ios::binary) << rtf;
        ASSERT_EQ(doc.OpenRtf(plat::Utf8ToUtf16(file.string()), false), 1);
    }
    // The index of the first item of `text` in the body.
    int Find(const std::u16string& text)
    {
        const std::size_t at = Body().GetText(0, Body().GetCount()).find(text);
        EXPECT_NE(at, std::u16string::npos);
        return static_cast<int>(at);
    }
    void Select(int anchor, int caret)
    {
        Body().SetSelection(CTextPos(caret, Body().GetName()), CTextPos(anchor, Body().GetName()));
    }
    Shape Now()
    {
        Shape s;
        CStatistics stats;
        Body().CountStatistics(stats);
        s.letters = stats[CStatistics::kLetters];
        for (int k = 0; k < Body().GetObjectCount(); ++k) {
            auto* table = dynamic_cast<CTableObject*>(Body().GetObject(k));
            if (!table) continue;
            ++s.tables;
            const CTableGrid& grid = *table->GetGrid();
            for (int r = 0; r < grid.GetRows(); ++r) {
                const CTableCell& cell = *grid.GetCell(r, 0);
                s.rows.push_back(plat::Utf16ToUtf8(cell.GetText(0, cell.GetCount() - 1)));
            }
        }
        s.layout = DumpLayout(Body());
        return s;
    }
    int PageOf(int y) const
    {
        const int first = doc.GetPageRect(0).top, pitch = doc.GetPageRect(1).top - first;
        return (y - first) / pitch;
    }
    // The top of the caret's line on the desk, in the body's text or in a cell.
    int CaretTop()
    {
        const CTextFlow& focus = *doc.GetFormatState()->GetFocusObject();
        const CTextPos caret = focus.GetCaretPos();
        const CTextItem& item = *focus.GetItem(caret.m_index);
        return focus.GetItemPagePos(caret).y - item.GetTop() + item.GetLineTop();
    }
    int CaretPage() { return PageOf(CaretTop()); }
    // The rows of the tables stand as dealt: in their order down the pages (each by its
    // first cell, "r<row>c0"), none over another, every piece within its page's text but for
    // one that holds a row taller than that alone at the top of a page's text; and no line
    // runs over a row.
    void ExpectRowsDealt(const std::string& when)
    {
        SCOPED_TRACE(when);
        struct Row {
            std::int64_t top, bottom;
            std::string name;
        };
        std::vector<Row> rows;
        for (int k = 0; k < Body().GetObjectCount(); ++k) {
            auto* table = dynamic_cast<CTableObject*>(Body().GetObject(k));
            if (!table) continue;
            const plat::Rect box = table->m_bounds;
            const plat::Rect text = Body().GetPageFrame(PageOf(box.top)).m_rect;
            const CTableGrid& grid = *table->GetGrid();
            const std::vector<int> heights = grid.GetRowHeights();
            if (box.bottom > text.bottom) {
                EXPECT_EQ(grid.GetRows(), 1) << "piece " << k << " runs past its page's text";
                EXPECT_EQ(box.top, text.top) << "piece " << k << " runs past its page's text";
            }
            std::int64_t top = std::int64_t(box.top) + kTableMargin;
            for (int r = 0; r < grid.GetRows(); ++r) {
                const CTableCell& cell = *grid.GetCell(r, 0);
                const std::string name = plat::Utf16ToUtf8(cell.GetText(0, 5));
                rows.push_back({top, top + heights[static_cast<size_t>(r)], name.substr(0, name.find('c'))});
                top += heights[static_cast<size_t>(r)];
            }
        }
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.top < b.top; });
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].name, "r" + std::to_string(i)) << "the row at " << rows[i].top;
            if (i > 0) {
                EXPECT_GE(rows[i].top, rows[i - 1].bottom) << rows[i].name << " stands over " << rows[i - 1].name;
            }
        }
        EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
    }
    // Cuts the text from `from` to `to` and pastes it back there: the letters, the tables
    // and the layout (the objects in the order of their places) come back as they were.
    void ExpectACutPastedBackGivesTheDocumentBack(int from, int to)
    {
        const Shape before = Now();
        doc.GetFormatState()->SetFocusObject(&Body());
        Select(from, to);
        ASSERT_TRUE(doc.EditCut());
        Select(from, from);
        ASSERT_TRUE(doc.EditPaste());
        for (int k = 0; k < 6 && Body().HasObjectToMove(); ++k) Body().RelayoutWhole();
        ASSERT_FALSE(Body().HasObjectToMove());
        const Shape after = Now();
        EXPECT_EQ(after.tables, before.tables);
        EXPECT_EQ(after.letters, before.letters);
        EXPECT_EQ(testsupport::FirstDifference(undotest::ObjectLinesInOrder(before.layout),
                                               undotest::ObjectLinesInOrder(after.layout)),
                  "");
    }

    CHeadlessWindows window;
    CQlDoc doc{&window, &window};
    std::string m_dir;
};

// The letters a-z and A-Z of a text, as the statistics count them.
int Letters(const std::u16string& text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }));
}

// The clipboard document: 60 rows on two pages between a paragraph above and one below.
const std::string& ClipboardRtf()
{
    static const std::string rtf = TableDocumentRtf(60, 2, {"Last paragraph after the table."});
    return rtf;
}

// Selections over the clipboard document, by the items they start and end at (none: by
// the keys Ctrl+End, Shift+Up, Shift+Up): whether the paragraph end the table stands below
// is in them decides whether the table goes with the text.
struct Selection {
    const char* what;
    std::u16string from;
    int fromOffset;
    std::u16string to; // empty: up to the final paragraph end
    int toOffset;
    bool takesTable;
};
const std::vector<Selection>& Selections()
{
    static const std::vector<Selection> rows = {
        {"Ctrl+End, Shift+Up, Shift+Up", u"", 0, u"", 0, true},
        {"the last paragraph up into the paragraph above the table", u"above the table", 3, u"", 0, true},
        {"the title and the paragraph above the table with its end", u"Title", 0, u"Last paragraph", 0, true},
        {"the whole text", u"Title", 0, u"", 0, true},
        {"the title alone", u"Title", 0, u"One paragraph", 0, false},
        {"the paragraph above the table without its end", u"One paragraph", 0, u"table.", 5, false},
        {"the last paragraph alone", u"Last paragraph", 0, u"", 0, false},
    };
    return rows;
}

class LongTableClipboard : public LongTableEdit {
protected:
    void SelectRow(const Selection& row)
    {
        if (row.from.empty()) {
            Body().OnKeyCtrlEnd(false);
            Body().OnKeyUp(true);
            Body().OnKeyUp(true);
            ASSERT_TRUE(Body().HasSelection());
            return;
        }
        const int from = Find(row.from) + row.fromOffset;
        const int to = row.to.empty() ? Body().GetCount() - 1 : Find(row.to) + row.toOffset;
        Select(from, to);
        ASSERT_TRUE(Body().HasSelection());
    }

    // Enters at the start of the body until the table no longer starts on the first page.
    void PushTheTableToTheNextPage()
    {
        doc.GetFormatState()->SetFocusObject(&Body());
        for (int k = 0; k < 200 && PageOf(Body().GetObject(0)->m_bounds.top) == 0; ++k) {
            Body().SetCaret(CTextPos(0, Body().GetName()));
            doc.InsertChar(u'\r');
        }
    }
};

TEST_F(LongTableClipboard, ACutPastedBackInPlaceGivesTheDocumentBack)
{
    for (const Selection& row : Selections()) {
        SCOPED_TRACE(row.what);
        Open(ClipboardRtf());
        const Shape before = Now();
        ASSERT_GE(before.tables, 2) << "the table stands on two pages";
        ASSERT_EQ(before.rows.size(), 60u);
        SelectRow(row);
        CTextPos caret, anchor;
        Body().GetSelectionPositions(caret, anchor);
        const int from = std::min(caret.m_index, anchor.m_index);
        ASSERT_TRUE(doc.EditCut());
        // What the copy holds went: every piece of the table, or none.
        const Shape cut = Now();
        EXPECT_EQ(cut.tables, row.takesTable ? 0 : before.tables);
        EXPECT_EQ(cut.rows, row.takesTable ? std::vector<std::string>() : before.rows);
        EXPECT_LT(cut.letters, before.letters);
        ASSERT_EQ(Body().GetCaretPos().m_index, from);
        ASSERT_TRUE(doc.EditPaste());
        const Shape after = Now();
        EXPECT_EQ(after.letters, before.letters);
        EXPECT_EQ(after.tables, before.tables);
        EXPECT_EQ(after.rows, before.rows);
        EXPECT_EQ(after.layout, before.layout);
    }
}

// The last row grown past the page's text bottom by Enter in its cell goes on at the top of
// the next page's text, a piece of its own; the table cut with its paragraph and pasted back
// where it stood comes back as it stood, in its two pieces.
TEST_F(LongTableClipboard, ACutPastedBackKeepsARowGrownPastThePageBottom)
{
    Open(TableDocumentRtf(30, 2, {"Last paragraph after the table."}));
    ASSERT_EQ(Body().GetObjectCount(), 1) << "the table stands on its first page";
    const plat::Rect box = Body().GetObject(0)->m_bounds;
    const plat::Point at((box.left + 300) / 15, (box.bottom - 150) / 15);
    doc.OnLButtonDown(at, 0);
    doc.OnLButtonUp(at);
    for (int k = 0; k < 20; ++k) doc.InsertChar(u'\r');
    ASSERT_EQ(Body().GetObjectCount(), 2) << "the grown row went on to the next page";
    ASSERT_EQ(Body().GetObject(1)->m_bounds.top, Body().GetPageFrame(1).m_rect.top);
    const Shape before = Now();

    doc.GetFormatState()->SetFocusObject(&Body());
    Select(Find(u"Title"), Find(u"Last paragraph"));
    ASSERT_TRUE(doc.EditCut());
    ASSERT_EQ(Now().tables, 0);
    ASSERT_TRUE(doc.EditPaste());
    const Shape after = Now();
    EXPECT_EQ(after.letters, before.letters);
    EXPECT_EQ(after.tables, before.tables);
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.layout, before.layout);
}

// A short table pushed down by paragraphs put in above it until not even its first row fits
// on its page starts at the top of the next one, while its paragraph stays at the foot of
// the page before. A cut of the text around that paragraph pasted back brings the table
// back there: standing where its paragraph alone puts it, it would run past the page's text
// into the bottom margin (the paper has room for it).
TEST_F(LongTableClipboard, ATableCutWithItsParagraphAtAPageFootComesBackOnTheNextPage)
{
    Open(TableDocumentRtf(2, 2, {"The paragraph after the table.", "Last paragraph."}));
    ASSERT_EQ(Body().GetObjectCount(), 1);
    const CFloatObject& table = *Body().GetObject(0);
    PushTheTableToTheNextPage();
    ASSERT_EQ(Body().GetObjectCount(), 1);
    ASSERT_EQ(PageOf(Body().GetObject(0)->m_bounds.top), 1) << "the table went to the next page";
    ASSERT_EQ(PageOf(Body().GetItem(Find(u"above the table."))->GetLineTop()), 0);
    ASSERT_GT(table.m_bounds.top - Body().GetItem(Find(u"above the table.") + 16)->GetTop(), table.m_anchorOffset)
        << "the table stands below where its paragraph puts it";
    const Shape before = Now();

    Select(Find(u"One paragraph"), Find(u"after the table."));
    ASSERT_TRUE(doc.EditCut());
    ASSERT_EQ(Body().GetObjectCount(), 0);
    ASSERT_TRUE(doc.EditPaste());
    for (int k = 0; k < 4 && Body().HasObjectToMove(); ++k) Body().RelayoutWhole();
    const Shape after = Now();
    EXPECT_EQ(after.letters, before.letters);
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.layout, before.layout);
    EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
}

// Two tables of the same columns, one below the other with a paragraph between, each
// anchored to the paragraph above it: a cut of the title above them moves both, and in the
// layout before the text between them is pushed below the first again, the second stands
// over the first. They are still two tables, each with its own paragraph, and the title
// pasted back gives the document back.
TEST_F(LongTableClipboard, TwoTablesThatMeetWhileTheyFollowTheirParagraphsStayTwo)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                      "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\n"
                      "\\pard\\plain\\f0\\fs24 Title\\par\n\\pard\\plain\\f0\\fs24 Above the first table.\\par\n";
    for (const char* table : {"a", "b"}) {
        for (int r = 0; r < 3; ++r)
            rtf.append("\\trowd\\trgaph108\\cellx2000\\cellx4000\\pard\\plain\\intbl\\f0\\fs24 ")
                .append(table).append(std::to_string(r)).append("\\cell x\\cell\\row\n");
        rtf.append("\\pard\\plain\\f0\\fs24 After table ").append(table).append(".\\par\n");
    }
    rtf += "}";
    Open(rtf);
    const Shape before = Now();
    ASSERT_EQ(before.tables, 2);
    ASSERT_EQ(before.rows, (std::vector<std::string>{"a0", "a1", "a2", "b0", "b1", "b2"}));
    ASSERT_NE(Body().GetObject(0)->m_anchorName, Body().GetObject(1)->m_anchorName);
    Select(0, Find(u"Above"));
    ASSERT_TRUE(doc.EditCut());
    const Shape cut = Now();
    EXPECT_EQ(cut.tables, 2);
    EXPECT_EQ(cut.rows, before.rows);
    EXPECT_NE(Body().GetObject(0)->m_anchorName, Body().GetObject(1)->m_anchorName);
    EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
    Select(0, 0);
    ASSERT_TRUE(doc.EditPaste());
    // The tables follow their paragraphs down over the layouts after the paste.
    for (int k = 0; k < 4 && Body().HasObjectToMove(); ++k) Body().RelayoutWhole();
    ASSERT_FALSE(Body().HasObjectToMove());
    const Shape after = Now();
    EXPECT_EQ(after.tables, 2);
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.layout, before.layout);
}

TEST_F(LongTableClipboard, ACopyPastedAddsOneCopyOfWhatWasSelected)
{
    for (const Selection& row : Selections()) {
        SCOPED_TRACE(row.what);
        Open(ClipboardRtf());
        const Shape before = Now();
        SelectRow(row);
        const plat::String selected = Body().GetSelectedText(CTextFlow::CTextScope::kLiveOnly);
        const int bodyLetters = Letters(Body().GetText(0, Body().GetCount()));
        ASSERT_TRUE(doc.EditCopy());
        // Over the same selection: the selection is put back as it was.
        ASSERT_TRUE(doc.EditPaste());
        EXPECT_EQ(Now(), before) << "pasted over its own selection";

        // At the end: the table once more after the one that stayed, when it was taken.
        Body().MoveToEnd(false);
        ASSERT_TRUE(doc.EditPaste());
        const Shape twice = Now();
        std::vector<std::string> rows = before.rows;
        if (row.takesTable) rows.insert(rows.end(), before.rows.begin(), before.rows.end());
        EXPECT_EQ(twice.rows, rows);
        // The copy's rows are dealt over the pages from where it lands, in pieces of their own.
        if (row.takesTable) EXPECT_GT(twice.tables, before.tables);
        else EXPECT_EQ(twice.tables, before.tables);
        // The letters of the selected text, and those of the table's cells with it.
        const int tableLetters = before.letters - bodyLetters;
        EXPECT_EQ(twice.letters, before.letters + Letters(selected) + (row.takesTable ? tableLetters : 0));
    }
}

// Delete and Backspace of a selection remove what a cut of it would, and the undo puts it
// all back.
TEST_F(LongTableClipboard, DeletingASelectionTakesTheWholeTableOrNoneAndUndoesWhole)
{
    struct Key {
        const char* what;
        void (CQlDoc::*press)();
    };
    for (const Key key : {Key{"Delete", &CQlDoc::EditDelete}, Key{"Backspace", &CQlDoc::Backspace}}) {
        for (const Selection& row : Selections()) {
            SCOPED_TRACE(std::string(key.what) + ": " + row.what);
            Open(ClipboardRtf());
            const Shape before = Now();
            SelectRow(row);
            (doc.*key.press)();
            const Shape deleted = Now();
            EXPECT_EQ(deleted.tables, row.takesTable ? 0 : before.tables);
            EXPECT_EQ(deleted.rows, row.takesTable ? std::vector<std::string>() : before.rows);
            ASSERT_TRUE(doc.EditUndo());
            EXPECT_EQ(Now(), before) << "undone";
        }
    }
}

// A drag of selected objects moves a table over pages whole, whichever piece is selected:
// the piece on the first page by the drag, those on the next page sideways (they stay at
// its top); it still stands in its pieces after the layout, no line on it.
TEST_F(LongTableClipboard, ADragMovesEveryPieceOfTheTable)
{
    Open(ClipboardRtf());
    const int pieces = Body().GetObjectCount();
    ASSERT_EQ(pieces, 2) << "a piece on each page";
    for (const int selected : {0, 1}) {
        SCOPED_TRACE("piece " + std::to_string(selected) + " selected");
        std::vector<plat::Rect> before;
        for (int k = 0; k < pieces; ++k) before.push_back(Body().GetObject(k)->m_bounds);
        Body().DeselectAll();
        Body().GetObject(selected)->SetSelected(true);
        const plat::Rect& box = before[static_cast<size_t>(selected)];
        doc.GetFormatState()->m_dragPoint = plat::Point(box.left + 100, box.top + 100);
        // Two moves, as the mouse makes them.
        Body().DragSelected(box.left + 70, box.top + 250);
        Body().DragSelected(box.left + 40, box.top + 400);
        for (int k = 0; k < pieces; ++k) {
            plat::Rect moved = before[static_cast<size_t>(k)];
            moved.Offset(-60, k == 0 ? 300 : 0);
            EXPECT_EQ(Body().GetObject(k)->m_bounds, moved) << "piece " << k;
        }
        Body().BuildPageRegions();
        Body().RelayoutWhole();
        const Shape after = Now();
        EXPECT_EQ(after.tables, pieces);
        EXPECT_EQ(after.rows.size(), 60u);
        EXPECT_EQ(Body().GetObject(1)->m_bounds.top, doc.GetPageTextRect(1).top);
        EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
        Body().DragSelected(box.left + 100, box.top + 100);
        Body().BuildPageRegions();
        Body().RelayoutWhole();
    }
}

// The last anchor pass a layout allows (after three more for objects that moved) deals a
// moved table's rows over the pages again: the text is then laid out around the pieces as
// that left them, none of it over the rows a piece took.
TEST_F(LongTableEdit, TheLastAnchorPassLaysTheTextOutAroundTheRowsItDealt)
{
    Open(ClipboardRtf());
    // Paragraphs put in above the table with no layout of their own: the next one moves it.
    for (int k = 0; k < 6; ++k) {
        auto end = std::make_unique<CParaEndItem>(&Body(), kItemParaEnd);
        end->SetFormat(Body().GetItem(0)->GetFormat());
        Body().InsertItem(0, std::move(end));
    }
    const plat::Rect first = Body().GetObject(0)->m_bounds;
    Body().Relayout(1, 3);
    ASSERT_NE(Body().GetObject(0)->m_bounds, first) << "the last pass dealt the rows";
    EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
}

// After the last anchor pass dealt a moved table's rows (the table pushed down by a few
// paragraphs put in above it with no layout of their own), the layouts after it leave the
// table one: all its rows in order, and every piece after the first at the top of a page's
// text, none parted from it in the middle of a page.
TEST_F(LongTableEdit, ThePiecesTheLastAnchorPassDealtStayOneTable)
{
    for (const int paragraphs : {1, 6, 10}) {
        SCOPED_TRACE(std::to_string(paragraphs) + " paragraphs above");
        Open(ClipboardRtf());
        const Shape before = Now();
        for (int k = 0; k < paragraphs; ++k) {
            auto end = std::make_unique<CParaEndItem>(&Body(), kItemParaEnd);
            end->SetFormat(Body().GetItem(0)->GetFormat());
            Body().InsertItem(0, std::move(end));
        }
        Body().Relayout(1, 3);
        for (int k = 0; k < 4 && Body().HasObjectToMove(); ++k) Body().RelayoutWhole();
        ASSERT_FALSE(Body().HasObjectToMove());
        EXPECT_EQ(Now().rows, before.rows);
        for (int k = 1; k < Body().GetObjectCount(); ++k) {
            const int top = Body().GetObject(k)->m_bounds.top;
            EXPECT_EQ(top, Body().GetPageFrame(PageOf(top)).m_rect.top) << "piece " << k;
        }
        EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
    }
}

// A row grown in its cell, by typing or a paste, so that its piece no longer fits its page:
// the rows are dealt over the pages again from there, as a move of the table deals them.
// Live, in the file saved and opened again, and after every step undone and redone: the
// rows stand in their order, none over another or over text, each piece within its page's
// text but for a row taller than that, which stands alone at a page's top (the rows after
// it below it); and the pages are as many.
TEST_F(LongTableEdit, ARowGrownInItsCellDealsTheRowsAgain)
{
    enum How { kEnters, kPaste };
    struct Case {
        const char* what;
        int rows;
        How how;
        int keys;
        bool tallerThanPage;
    };
    const Case cases[] = {
        {"Enter ten times near the foot of the first page", 60, kEnters, 10, false},
        {"Enter sixty times there, a row taller than a page", 60, kEnters, 60, true},
        {"a paste of sixty paragraphs there", 60, kPaste, 0, true},
        {"Enter ten times in a table on one page", 40, kEnters, 10, false},
    };
    std::vector<std::string> after;
    for (int k = 0; k < 60; ++k) after.push_back("Paragraph " + std::to_string(k) + " after the table.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(TableDocumentRtf(c.rows, 2, after));
        const std::string opened = DumpLayout(Body());
        const int firstRows = Body().GetObject(0)->GetTableRows()->CountRows();
        if (c.how == kPaste) {
            doc.GetFormatState()->SetFocusObject(&Body());
            Select(Find(u"Paragraph 0 "), Body().GetCount() - 1);
            ASSERT_TRUE(doc.EditCopy());
        }
        // Into the first cell of the row two above the last the first page holds.
        const CFloatObject& table = *Body().GetObject(0);
        const std::vector<int> heights = table.GetTableRows()->GetRowHeights();
        const int row = firstRows - 2;
        const int y = table.m_bounds.top + kTableMargin + std::accumulate(heights.begin(), heights.begin() + row, 0) +
                      heights[static_cast<size_t>(row)] / 2;
        const plat::Point at((table.m_bounds.left + 300) / 15, y / 15);
        doc.OnLButtonDown(at, 0);
        doc.OnLButtonUp(at);
        CTextFlow& cell = *doc.GetFormatState()->GetFocusObject();
        ASSERT_NE(&cell, &Body()) << "the caret is in the cell";
        cell.SetCaret(CTextPos(cell.GetCount() - 1, cell.GetName()));
        int steps = 0;
        if (c.how == kPaste) {
            ASSERT_TRUE(doc.EditPaste());
            ++steps;
        }
        for (int k = 0; k < c.keys; ++k, ++steps) doc.InsertChar(u'\r');
        ASSERT_EQ(Now().rows.size(), static_cast<size_t>(c.rows));
        ExpectRowsDealt("live");
        EXPECT_GT(Body().GetObjectCount(), 1) << "the grown row went on to the next page";
        int alone = 0;
        for (int k = 0; k < Body().GetObjectCount(); ++k) {
            const plat::Rect& box = Body().GetObject(k)->m_bounds;
            alone += box.bottom > Body().GetPageFrame(PageOf(box.top)).m_rect.bottom;
        }
        EXPECT_EQ(alone, c.tallerThanPage ? 1 : 0) << "pieces running past their page";
        const std::string live = DumpLayout(Body());
        EXPECT_EQ(undotest::ReopenedLayoutDifference(doc), "") << "saved and opened again";
        for (int k = 0; k < steps; ++k) ASSERT_TRUE(doc.EditUndo());
        EXPECT_EQ(testsupport::FirstDifference(undotest::ObjectLinesInOrder(opened),
                                               undotest::ObjectLinesInOrder(DumpLayout(Body()))),
                  "")
            << "undone";
        for (int k = 0; k < steps; ++k) ASSERT_TRUE(doc.EditRedo());
        EXPECT_EQ(testsupport::FirstDifference(live, DumpLayout(Body())), "") << "undone and redone";
        ExpectRowsDealt("undone and redone");
    }
}

// An undo while the table still has to move: the last anchor pass dealt its rows from
// where its paragraph went, leaving its first piece above that, with room below it for the
// next piece's first row. The pieces hold other rows than the undo step kept, and the
// undo still puts the text, the rows and the layout back.
TEST_F(LongTableEdit, AnUndoPutsTheRowsBackWhileTheTableHasToMove)
{
    Open(ClipboardRtf());
    doc.GetFormatState()->SetFocusObject(&Body());
    Body().SetCaret(CTextPos(Find(u"Title"), Body().GetName()));
    const Shape before = Now();
    const std::vector<int> rowsBefore = {
        Body().GetObject(0)->GetTableRows()->CountRows(), Body().GetObject(1)->GetTableRows()->CountRows()};
    doc.InsertChar(u'x');
    ASSERT_TRUE(doc.CanUndo());
    // Paragraphs put in above the table with no layout of their own, then the last pass.
    for (int k = 0; k < 6; ++k) {
        auto end = std::make_unique<CParaEndItem>(&Body(), kItemParaEnd);
        end->SetFormat(Body().GetItem(0)->GetFormat());
        Body().InsertItem(0, std::move(end));
    }
    Body().Relayout(1, 3);
    ASSERT_TRUE(Body().HasObjectToMove());
    ASSERT_LT(Body().GetObject(0)->GetTableRows()->CountRows(), rowsBefore[0]) << "rows went to the next page";

    ASSERT_TRUE(doc.EditUndo());
    const Shape after = Now();
    EXPECT_EQ(after.letters, before.letters);
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(Body().GetObject(0)->GetTableRows()->CountRows(), rowsBefore[0]);
    EXPECT_EQ(after.layout, before.layout);
    EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
}

// The last anchor pass deals a moved table's rows from where its paragraph went, and its
// pieces still have to move there when the paragraph moves again (more paragraphs above it,
// with no layout of their own): the layouts after it still take the pieces as one table and
// deal its rows from its paragraph's new place. Once they settle, the table stands in its
// pieces as when the same paragraphs are laid out at once: none of it a table of its own.
TEST_F(LongTableEdit, PiecesStillToMoveFollowTheirParagraphAsOneTable)
{
    auto insertParagraphs = [&](int count) {
        for (int k = 0; k < count; ++k) {
            auto end = std::make_unique<CParaEndItem>(&Body(), kItemParaEnd);
            end->SetFormat(Body().GetItem(0)->GetFormat());
            Body().InsertItem(0, std::move(end));
        }
    };
    auto settle = [&] {
        for (int k = 0; k < 6 && Body().HasObjectToMove(); ++k) Body().RelayoutWhole();
        ASSERT_FALSE(Body().HasObjectToMove());
    };
    // Each piece: its top and the first and last row it holds.
    auto pieces = [&] {
        std::vector<std::tuple<int, std::string, std::string>> found;
        for (int k = 0; k < Body().GetObjectCount(); ++k) {
            auto* table = dynamic_cast<CTableObject*>(Body().GetObject(k));
            if (!table) continue;
            const CTableGrid& grid = *table->GetGrid();
            auto row = [&](int r) {
                const CTableCell& cell = *grid.GetCell(r, 0);
                return plat::Utf16ToUtf8(cell.GetText(0, cell.GetCount() - 1));
            };
            found.emplace_back(table->m_bounds.top, row(0), row(grid.GetRows() - 1));
        }
        return found;
    };
    // Paragraphs put in before the last pass, and after it.
    const struct {
        int before, after;
    } cases[] = {{6, 30}, {12, 30}, {20, 2}, {20, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " paragraphs, then " + std::to_string(c.after));
        Open(ClipboardRtf());
        insertParagraphs(c.before + c.after);
        Body().RelayoutWhole();
        settle();
        const auto atOnce = pieces();
        ASSERT_GE(atOnce.size(), 2u);

        Open(ClipboardRtf());
        insertParagraphs(c.before);
        Body().Relayout(1, 3);
        ASSERT_TRUE(Body().HasObjectToMove()) << "the pieces still have to move";
        insertParagraphs(c.after);
        Body().RelayoutWhole();
        settle();
        EXPECT_EQ(pieces(), atOnce);
        EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
    }
}

// Typing in a cell of a table that stands after a table in pieces, then a piece more of
// that one (the text above it grew with no undo step of its own): the undo step names the
// cell's table by its place in the list then, one before its place now. Undo takes the
// letter out of that table's cell, and Redo puts it back there.
TEST_F(LongTableEdit, UndoAndRedoOfACellFindItsTableAfterAPieceCameBeforeIt)
{
    std::string rtf = TableDocumentRtf(60, 2, {"Between the tables."});
    rtf.pop_back();
    rtf += "\\trowd\\trgaph108\\cellx2000\\cellx4000\\cellx6000\\pard\\plain\\intbl\\f0\\fs24 small\\cell b\\cell c\\cell\\row\n"
           "\\pard\\plain\\f0\\fs24 Last paragraph.\\par\n}";
    Open(rtf);
    const int pieces = Body().GetObjectCount() - 1;
    ASSERT_GE(pieces, 2) << "the long table stands on two pages";
    auto smallCell = [&]() -> const CTableCell& {
        const auto* table = dynamic_cast<const CTableObject*>(Body().GetObject(Body().GetObjectCount() - 1));
        EXPECT_NE(table, nullptr);
        return *table->GetGrid()->GetCell(0, 0);
    };
    auto cellText = [&] {
        const CTableCell& cell = smallCell();
        return cell.GetText(0, cell.GetCount());
    };
    const std::u16string before = cellText();
    ASSERT_EQ(before.find(u"small"), 0u);
    const plat::Rect box = Body().GetObject(Body().GetObjectCount() - 1)->m_bounds;
    const plat::Point at((box.left + 300) / 15, (box.top + 150) / 15);
    doc.OnLButtonDown(at, 0);
    doc.OnLButtonUp(at);
    doc.InsertChar(u'x');
    const std::u16string typed = cellText();
    ASSERT_NE(typed, before);
    // The text above the long table grows by more than a page: its rows reach a page more.
    for (int k = 0; k < 50; ++k) {
        auto end = std::make_unique<CParaEndItem>(&Body(), kItemParaEnd);
        end->SetFormat(Body().GetItem(0)->GetFormat());
        Body().InsertItem(0, std::move(end));
    }
    Body().RelayoutWhole();
    ASSERT_GT(Body().GetObjectCount() - 1, pieces) << "the long table stands in more pieces";

    ASSERT_TRUE(doc.EditUndo());
    EXPECT_EQ(cellText(), before);
    ASSERT_TRUE(doc.EditRedo());
    EXPECT_EQ(cellText(), typed);
    EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
}

// Typing in a cell of the table's second piece, then text above the table that grew or
// shrank with no undo step of its own, laid out whole: the rows passed between the pieces,
// with a piece more when the table reaches a third page, and a piece fewer when it comes
// to fit on one. The undo step names the cell by its row in the piece then; Undo takes the
// letter out of that cell and puts the rows back in their pieces, and Redo puts the letter
// back in the same cell.
TEST_F(LongTableEdit, UndoAndRedoOfACellAfterItsRowsPassedIntoOtherPieces)
{
    // Empty paragraphs put in at the start with no undo step of their own, then a whole
    // layout; fewer than none: as many taken out of those, after the four that the undo
    // step's text holds (the caret's paragraph and three more).
    auto putParagraphs = [&](int count) {
        for (int k = 0; k < count; ++k) {
            auto end = std::make_unique<CParaEndItem>(&Body(), kItemParaEnd);
            end->SetFormat(Body().GetItem(0)->GetFormat());
            Body().InsertItem(0, std::move(end));
        }
        if (count < 0) Body().RemoveRange(4, 4 - count);
        Body().RelayoutWhole();
    };
    struct Case {
        int rows;
        int paragraphsFirst;  // before the typing
        int paragraphs;       // after it
        int piecesAfter;
    };
    for (const Case c : {Case{60, 0, 6, 2}, Case{60, 0, 40, 3}, Case{38, 12, -8, 1}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.paragraphs) + " paragraphs");
        Open(TableDocumentRtf(c.rows, 2, {"Last paragraph after the table."}));
        putParagraphs(c.paragraphsFirst);
        Body().SetCaret(CTextPos(0, Body().GetName()));
        ASSERT_EQ(Body().GetObjectCount(), 2) << "the table stands on two pages";
        auto rowsPerPiece = [&] {
            std::vector<int> rows;
            for (int k = 0; k < Body().GetObjectCount(); ++k)
                rows.push_back(Body().GetObject(k)->GetTableRows()->CountRows());
            return rows;
        };
        // The text of the cell in column 0 of the table's row `row`, whichever piece holds it.
        auto cellText = [&](int row) {
            for (int k = 0; k < Body().GetObjectCount(); ++k) {
                const CTableGrid& grid = *dynamic_cast<const CTableObject*>(Body().GetObject(k))->GetGrid();
                if (row >= grid.GetRows()) {
                    row -= grid.GetRows();
                    continue;
                }
                const CTableCell& cell = *grid.GetCell(row, 0);
                return cell.GetText(0, cell.GetCount());
            }
            return std::u16string();
        };
        const std::vector<int> rowsBefore = rowsPerPiece();
        const int row = rowsBefore[0] + 2;
        const std::u16string before = cellText(row);
        const auto& grid = *dynamic_cast<const CTableObject*>(Body().GetObject(1))->GetGrid();
        const plat::Rect box = Body().GetObject(1)->m_bounds;
        const CTableCell& cell = *grid.GetCell(2, 0);
        const plat::Point at((box.left + cell.m_x + 150) / 15, (box.top + cell.m_y + cell.m_cellHeight / 2) / 15);
        doc.OnLButtonDown(at, 0);
        doc.OnLButtonUp(at);
        doc.InsertChar(u'x');
        const std::u16string typed = cellText(row);
        ASSERT_NE(typed, before) << "the letter went into the cell";
        putParagraphs(c.paragraphs);
        ASSERT_EQ(Body().GetObjectCount(), c.piecesAfter);
        ASSERT_NE(rowsPerPiece()[0], rowsBefore[0]) << "rows passed between the first piece and the next";
        ASSERT_EQ(cellText(row), typed);

        // The undo step's text holds the paragraphs put in, which Undo takes out: the rows
        // go back to their pieces. Those taken out stay out, and the rows where they are.
        const std::vector<int> rowsUndone = c.paragraphs > 0 ? rowsBefore : rowsPerPiece();
        ASSERT_TRUE(doc.EditUndo());
        EXPECT_EQ(cellText(row), before);
        EXPECT_EQ(rowsPerPiece(), rowsUndone);
        EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
        ASSERT_TRUE(doc.EditRedo());
        EXPECT_EQ(cellText(row), typed);
        for (int r = 0; r < rowsBefore[0] + rowsBefore[1]; ++r) {
            if (r == row) continue;
            EXPECT_EQ(cellText(r).find(u'x'), std::u16string::npos) << "row " << r;
        }
        EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
    }
}

// The keys document: a table of 4 x 81 on pages 1-2, the text after it, and paragraphs
// enough for two pages more.
const std::string& KeysRtf()
{
    static const std::string rtf = [] {
        std::vector<std::string> after = {"Text after the table."};
        for (int k = 0; k < 90; ++k) after.push_back("Paragraph " + std::to_string(k) + " after the table.");
        return TableDocumentRtf(81, 4, after);
    }();
    return rtf;
}

// A copy of the table with its paragraph pasted where that paragraph's end stands
// elsewhere on its page than the copy's: the pieces after the first go on from it, the
// rows dealt over the pages from the pasted table's top, no piece on another; the undo and
// the redo give back each state.
TEST_F(LongTableClipboard, ACopyPastedElsewhereOnItsPageGoesOnInPiecesOfItsOwn)
{
    struct Place {
        const char* what;
        std::u16string before; // the paste goes in front of this text
    };
    for (const Place& place : {Place{"the start of the text", u"Title"}, Place{"the last paragraph", u"Last paragraph"},
                              Place{"the second line of the last paragraph", u"paragraph after"}}) {
        SCOPED_TRACE(place.what);
        Open(TableDocumentRtf(60, 2, {"Last paragraph after the table.", "Second paragraph after the table."}));
        Select(Find(u"One paragraph"), Find(u"Last paragraph"));
        ASSERT_TRUE(doc.EditCopy());
        Body().SetCaret(CTextPos(Find(place.before), Body().GetName()));
        const Shape before = Now();
        ASSERT_TRUE(doc.EditPaste());
        const Shape pasted = Now();
        std::vector<std::string> rows = before.rows;
        rows.insert(rows.end(), before.rows.begin(), before.rows.end());
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> pastedRows = pasted.rows;
        std::sort(pastedRows.begin(), pastedRows.end());
        EXPECT_EQ(pastedRows, rows);
        EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
        for (int k = 0; k < Body().GetObjectCount(); ++k)
            for (int j = 0; j < k; ++j)
                EXPECT_TRUE(Body().GetObject(k)->m_bounds.Intersect(Body().GetObject(j)->m_bounds).IsEmpty())
                    << "piece " << k << " stands on piece " << j;
        ASSERT_TRUE(doc.EditUndo());
        EXPECT_EQ(Now(), before) << "undone";
        ASSERT_TRUE(doc.EditRedo());
        EXPECT_EQ(Now(), pasted) << "redone";
    }
}

class LongTableKeys : public LongTableEdit {};

// PageDown from the start and PageUp from the end, by a page and by the half of one (a
// window lower than a page): the caret goes down (up) at every press, a page at most, over
// every page to the last (first).
TEST_F(LongTableKeys, PageDownAndPageUpPassEveryPage)
{
    Open(KeysRtf());
    const int pages = doc.GetPageCount();
    ASSERT_GE(pages, 4);
    ASSERT_EQ(PageOf(Body().GetObject(0)->m_bounds.top), 0);
    const int pitch = doc.GetPageRect(1).top - doc.GetPageRect(0).top;
    struct Move {
        const char* what;
        int distance;
        bool pageEachPress; // every press moves the caret's page by one
    };
    for (const Move move : {Move{"a page", pitch, true}, Move{"half a page", pitch / 2, false}}) {
        SCOPED_TRACE(move.what);
        Body().OnKeyCtrlHome(false);
        std::vector<int> visited = {CaretPage()};
        for (int press = 0; press < 4 * pages && CaretPage() < pages - 1; ++press) {
            const int top = CaretTop(), page = CaretPage();
            Body().MoveDownBy(false, move.distance);
            ASSERT_GT(CaretTop(), top) << "press " << press << " on page " << page;
            EXPECT_LE(CaretPage(), page + 1) << "press " << press;
            if (move.pageEachPress) {
                EXPECT_EQ(CaretPage(), page + 1) << "press " << press;
            }
            if (visited.back() != CaretPage()) visited.push_back(CaretPage());
        }
        std::vector<int> every;
        for (int p = 0; p < pages; ++p) every.push_back(p);
        EXPECT_EQ(visited, every);

        visited = {CaretPage()};
        for (int press = 0; press < 4 * pages && CaretPage() > 0; ++press) {
            const int top = CaretTop(), page = CaretPage();
            Body().MoveUpBy(false, move.distance);
            ASSERT_LT(CaretTop(), top) << "press " << press << " on page " << page;
            EXPECT_GE(CaretPage(), page - 1) << "press " << press;
            if (move.pageEachPress) {
                EXPECT_EQ(CaretPage(), page - 1) << "press " << press;
            }
            if (visited.back() != CaretPage()) visited.push_back(CaretPage());
        }
        EXPECT_EQ(visited, std::vector<int>(every.rbegin(), every.rend()));
    }
}

// Down from the paragraph above the table reaches the line after it, Up comes back, from
// the start of the line and from past the end of the shorter line after the table; with a
// table that fills a page's text area too.
TEST_F(LongTableKeys, DownAndUpPassTheTable)
{
    for (const int rows : {81, 160}) {
        Open(TableDocumentRtf(rows, 4, {"Text after the table.", "The last one."}));
        const int above = Find(u"One paragraph above"), after = Find(u"Text after"), last = Find(u"The last");
        for (const int offset : {2, 28}) {
            SCOPED_TRACE(std::to_string(rows) + " rows, from item " + std::to_string(offset) + " of the line");
            Body().SetCaret(CTextPos(above + offset, Body().GetName()));
            Body().OnKeyDown(false);
            EXPECT_GE(Body().GetCaretPos().m_index, after);
            EXPECT_LT(Body().GetCaretPos().m_index, last);
            Body().OnKeyUp(false);
            EXPECT_GE(Body().GetCaretPos().m_index, above);
            EXPECT_LT(Body().GetCaretPos().m_index, after);
        }
    }
}

} // namespace

// A table pushed to the next page by the paragraphs above it (its first row had no room at
// the foot of its paragraph's page), its last row grown past the page's text bottom by Enter
// in its cell, which dealt it on to the page after: an undo of a paste after it puts the
// table back as it stood.
TEST_F(LongTableClipboard, AnUndoKeepsARowGrownPastThePageBottomOfATableOnTheNextPage)
{
    Open(TableDocumentRtf(30, 2, {"Last paragraph after the table."}));
    PushTheTableToTheNextPage();
    ASSERT_EQ(Body().GetObjectCount(), 1);
    ASSERT_EQ(PageOf(Body().GetObject(0)->m_bounds.top), 1) << "the table went to the next page";
    const plat::Rect box = Body().GetObject(0)->m_bounds;
    const plat::Point at((box.left + 300) / 15, (box.bottom - 150) / 15);
    doc.OnLButtonDown(at, 0);
    doc.OnLButtonUp(at);
    for (int k = 0; k < 60 && Body().GetObjectCount() == 1; ++k) doc.InsertChar(u'\r');
    ASSERT_EQ(Body().GetObjectCount(), 2);
    ASSERT_EQ(Body().GetObject(1)->m_bounds.top, Body().GetPageFrame(2).m_rect.top)
        << "the row went on to the next page";
    const Shape before = Now();

    doc.GetFormatState()->SetFocusObject(&Body());
    Select(Find(u"Last paragraph"), Find(u"Last paragraph") + 4);
    ASSERT_TRUE(doc.EditCopy());
    Select(Body().GetCount() - 1, Body().GetCount() - 1);
    ASSERT_TRUE(doc.EditPaste());
    ASSERT_TRUE(doc.EditUndo());
    const Shape after = Now();
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(testsupport::FirstDifference(before.layout, after.layout), "");
}

namespace {

// A table of `firstRows` rows, a paragraph, then a second table of the same columns whose
// first row is eight lines high.
std::string TwoTablesRtf(int firstRows)
{
    std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                    "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\n"
                    "\\pard\\plain\\f0\\fs24 Title\\par\n";
    for (int r = 0; r < firstRows; ++r)
        s.append("\\trowd\\trgaph108\\cellx2000\\cellx4000\\pard\\plain\\intbl\\f0\\fs24 a")
            .append(std::to_string(r))
            .append("\\cell x\\cell\\row\n");
    s += "\\pard\\plain\\f0\\fs24 After table a.\\par\n";
    for (int r = 0; r < 3; ++r) {
        s.append("\\trowd\\trgaph108\\cellx2000\\cellx4000\\pard\\plain\\intbl\\f0\\fs24 b").append(std::to_string(r));
        if (r == 0)
            for (int line = 1; line < 8; ++line) s.append("\\par line ").append(std::to_string(line));
        s += "\\cell y\\cell\\row\n";
    }
    return s + "\\pard\\plain\\f0\\fs24 After table b.\\par\n}";
}

} // namespace

// Two tables of their own, the second at the top of the next page's text because its first
// row had no room at the foot of the page the first ends on: where a next piece of the first
// would stand. The document tells them apart by their anchors; a file keeps none, and gives
// the two back as two all the same, as a cut pasted back does.
TEST_F(LongTableEdit, ATableOfItsOwnWhereANextPieceWouldStandStaysOfItsOwn)
{
    bool found = false;
    for (int rows = 20; rows < 60 && !found; ++rows) {
        Open(TwoTablesRtf(rows));
        // The second table's first piece at the top of a page's text, directly after the
        // first table's last in the stacking order, its first row too tall for the room
        // below that one.
        int second = -1;
        for (int k = 1; k < Body().GetObjectCount(); ++k) {
            const CTableCell& cell = *dynamic_cast<CTableObject&>(*Body().GetObject(k)).GetGrid()->GetCell(0, 0);
            if (cell.GetText(0, 2) == u"b0") second = k;
        }
        ASSERT_GT(second, 0);
        const CFloatObject& b = *Body().GetObject(second);
        const CFloatObject& a = *Body().GetObject(second - 1);
        if (b.m_bounds.top != Body().GetPageFrame(PageOf(b.m_bounds.top)).m_rect.top ||
            PageOf(a.m_bounds.bottom) + 1 != PageOf(b.m_bounds.top) || a.m_bounds.left != b.m_bounds.left ||
            a.m_bounds.bottom + b.GetTableRows()->GetFirstRowHeight() <=
                Body().GetPageFrame(PageOf(a.m_bounds.bottom)).m_rect.bottom)
            continue;
        found = true;
        SCOPED_TRACE(std::to_string(rows) + " rows in the first table");
        EXPECT_EQ(undotest::ReopenedLayoutDifference(doc), "");
        ExpectACutPastedBackGivesTheDocumentBack(Find(u"Title") + 6, Body().GetCount() - 1);
    }
    EXPECT_TRUE(found) << "no first table ends where the second's first row has no room";
}

// Tables of their own that follow one paragraph end, stacked over each other's rows and
// over two pages (as a long working day of drawing and pasting left them). A cut of the
// text above them, pasted back, moves them up and down again through layouts on the way in
// which one of them stands where a next piece of the table before it would: it stays a
// table of its own, and the document comes back as it stood.
TEST_F(LongTableEdit, TablesOverEachOtherComeBackAsTheyStoodAfterACutPastedBack)
{
    const char* root = std::getenv("QUILN_FIXTURES");
    ASSERT_NE(root, nullptr) << "QUILN_FIXTURES names the fixtures folder";
    const std::string file = std::string(root) + "/long-table/tables-over-each-other.qln";
    ASSERT_EQ(doc.FileOpen(plat::Utf8ToUtf16(file), false), 1);
    for (int k = 0; k < 6 && Body().HasObjectToMove(); ++k) Body().RelayoutWhole();
    ASSERT_FALSE(Body().HasObjectToMove());
    ASSERT_GE(Now().tables, 6);
    // Text of the first pages that takes some of the tables with it.
    ExpectACutPastedBackGivesTheDocumentBack(105, 348);
}

// Two tables drawn one below the other beside a long paragraph, both following the title's
// end above them; lines put in above push them down until the second's first row has no
// room below the first at the page's foot, and it goes on at the top of the next page's
// text, where a next piece of the first would stand, a table of its own all the same. A
// cut of the title pasted back carries both at that one end, and brings back two tables.
TEST_F(LongTableEdit, TwoTablesFollowingOneEndStayTwoThroughACutPastedBack)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                      "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\n"
                      "\\pard\\plain\\f0\\fs24 Title\\par\n\\pard\\plain\\f0\\fs24 ";
    for (int k = 0; k < 600; ++k) rtf += "words ";
    Open(rtf + "\\par\n}");
    auto draw = [&](int left, int top) {
        ASSERT_NE(doc.BeginInsertTable(), nullptr);
        const plat::Point from(left / 15, top / 15), to(left / 15 + 120, top / 15 + 40);
        ASSERT_EQ(doc.CreatePress(from), CQlDoc::CreateMouse::kCapture);
        doc.CreateMove(to);
        ASSERT_EQ(doc.CreateRelease(to), CQlDoc::CreateMouse::kRelease);
    };
    const plat::Rect text = Body().GetPageFrame(0).m_rect;
    draw(text.left + 3000, text.top + 3000);
    ASSERT_EQ(Body().GetObjectCount(), 1);
    draw(text.left + 3000, Body().GetObject(0)->m_bounds.bottom + 15);
    ASSERT_EQ(Body().GetObjectCount(), 2);
    const CFloatObject& a = *Body().GetObject(0);
    const CFloatObject& b = *Body().GetObject(1);
    ASSERT_EQ(a.m_anchorName, b.m_anchorName) << "both follow the title's end";
    ASSERT_EQ(a.m_bounds.left, b.m_bounds.left);

    doc.GetFormatState()->SetFocusObject(&Body());
    bool found = false;
    for (int k = 0; k < 80 && !found; ++k) {
        Select(0, 0);
        doc.InsertChar(u'\r');
        for (int n = 0; n < 6 && Body().HasObjectToMove(); ++n) Body().RelayoutWhole();
        // On the way the second table's rows are dealt over the two pages.
        found = Body().GetObjectCount() == 2 && PageOf(a.m_bounds.bottom) == 0 && b.m_bounds.top == Body().GetPageFrame(1).m_rect.top &&
                a.m_bounds.bottom + b.GetTableRows()->GetFirstRowHeight() > Body().GetPageFrame(0).m_rect.bottom;
    }
    ASSERT_TRUE(found) << "the second table never went on at the next page's top";
    const int title = Find(u"Title");
    ExpectACutPastedBackGivesTheDocumentBack(title, title + 6);
}

namespace {

// An object drawn with the mouse on the first page (pixels of the desk at 100 %), over the
// text above a long table: a table, a text shape, a rectangle or an ellipse (as the random
// day draws them), or a picture inserted below the caret's line; drawn in the file opened,
// or in it saved and opened again after an ellipse and a table were drawn there.
struct Drawing {
    const char* what;
    int kind; // 0-3 drawn, 4 a picture
    plat::Rect box;
    bool drawnAndReopenedFirst;
};

class LongTableDrawnOver : public LongTableEdit, public testing::WithParamInterface<Drawing> {
protected:
    // Every row of the document's long table with the top it is drawn at, in the order of
    // their places on the desk: the names of their first cells ("c5_<row>_0").
    std::vector<std::string> RowsByPlace() { return RowsByPlace(Body()); }
    static std::vector<std::string> RowsByPlace(const CDocBody& body)
    {
        std::vector<std::pair<std::int64_t, std::string>> rows;
        for (int k = 0; k < body.GetObjectCount(); ++k) {
            auto* table = dynamic_cast<CTableObject*>(body.GetObject(k));
            if (!table) continue;
            const CTableGrid& grid = *table->GetGrid();
            std::int64_t top = table->m_bounds.top;
            const std::vector<int> heights = grid.GetRowHeights();
            for (int r = 0; r < grid.GetRows(); ++r) {
                const CTableCell& cell = *grid.GetCell(r, 0);
                const std::string text = plat::Utf16ToUtf8(cell.GetText(0, cell.GetCount() - 1));
                if (text.starts_with("c5_")) rows.emplace_back(top, text.substr(0, text.find(' ')));
                top += heights[static_cast<size_t>(r)];
            }
        }
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> names;
        for (const auto& row : rows) names.push_back(row.second);
        return names;
    }
    static std::vector<std::string> RowsInOrder()
    {
        std::vector<std::string> names;
        for (int r = 0; r < 60; ++r) names.push_back("c5_" + std::to_string(r) + "_0");
        return names;
    }
    void Open()
    {
        const char* root = std::getenv("QUILN_FIXTURES");
        ASSERT_NE(root, nullptr) << "QUILN_FIXTURES names the fixtures folder";
        const std::string file = std::string(root) + "/long-table/drawn-over.rtf";
        ASSERT_EQ(doc.OpenRtf(plat::Utf8ToUtf16(file), false), 1);
    }
    void Draw(const Drawing& d)
    {
        if (d.kind == 4) {
            const fs::path png = fs::path(m_dir) / "drawn.png";
            ASSERT_TRUE(plat::Bitmap::Create(60, 40)->SavePng(plat::Utf8ToUtf16(png.string())));
            doc.GetFormatState()->SetFocusObject(&Body());
            Body().SetCaret(CTextPos(Find(u"pm001") + 20, Body().GetName()));
            ASSERT_EQ(doc.InsertImage(plat::Utf8ToUtf16(png.string()), u"", 0, 0, 0, 0), 1);
            return;
        }
        ASSERT_NE(d.kind == 0 ? doc.BeginInsertTable() : d.kind == 1 ? doc.BeginInsertText()
                                                                     : doc.BeginInsertShape(d.kind == 2 ? 0x1201 : 0x1209),
                  nullptr);
        const plat::Point from(d.box.left, d.box.top), to(d.box.right, d.box.bottom);
        ASSERT_EQ(doc.CreatePress(from), CQlDoc::CreateMouse::kCapture);
        doc.CreateMove(to);
        ASSERT_EQ(doc.CreateRelease(to), CQlDoc::CreateMouse::kRelease);
    }
};

} // namespace

// An object drawn over the text above a long table, in a document opened from another
// writer's file or from its native file: whatever the layouts on the way do, the table's
// rows stand in their order, each once, live and in the file saved then; the layout is a
// whole relayout's; and an undo of the drawing followed by its redo gives back the document
// the undo was taken from.
TEST_P(LongTableDrawnOver, KeepsTheRowsInOrderLiveSavedAndRedone)
{
    const Drawing& d = GetParam();
    Open();
    ASSERT_EQ(RowsByPlace(), RowsInOrder()) << "as opened";
    const std::string saved = (fs::path(m_dir) / "drawn.qln").string();
    if (d.drawnAndReopenedFirst) {
        Draw({"", 3, {346, 382, 489, 417}, false});
        Draw({"", 0, {288, 66, 468, 113}, false});
        ASSERT_EQ(doc.FileSave(plat::Utf8ToUtf16(saved)), 1);
        ASSERT_EQ(doc.FileOpen(plat::Utf8ToUtf16(saved), false), 1);
        ASSERT_EQ(RowsByPlace(), RowsInOrder()) << "opened again";
    }
    Draw(d);
    if (HasFatalFailure()) return;
    // What the host sees next: the document saved.
    ASSERT_EQ(doc.FileSave(plat::Utf8ToUtf16(saved)), 1);
    EXPECT_EQ(RowsByPlace(), RowsInOrder()) << "live";
    const std::string live = DumpLayout(Body());
    Body().RelayoutWhole();
    EXPECT_EQ(testsupport::FirstDifference(live, DumpLayout(Body())), "") << "against a whole relayout";
    {
        CHeadlessWindows windows;
        CQlDoc reopened{&windows, &windows};
        ASSERT_EQ(reopened.FileOpen(plat::Utf8ToUtf16(saved), false), 1);
        EXPECT_EQ(RowsByPlace(*reopened.GetBody()), RowsInOrder()) << "saved";
    }
    ASSERT_TRUE(doc.EditUndo());
    ASSERT_TRUE(doc.EditRedo());
    EXPECT_EQ(testsupport::FirstDifference(live, DumpLayout(Body())), "") << "undone and redone";
    EXPECT_EQ(RowsByPlace(), RowsInOrder()) << "undone and redone";
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, LongTableDrawnOver,
    testing::Values(Drawing{"TextShapeAtTheTop", 1, {117, 167, 203, 200}, true},
                    Drawing{"TextShapeAtTheTopOfTheFile", 1, {117, 167, 203, 200}, false},
                    Drawing{"EllipseInTheText", 3, {160, 230, 300, 270}, true},
                    Drawing{"TableInTheText", 0, {150, 250, 330, 300}, true},
                    Drawing{"RectangleAboveTheTable", 2, {150, 380, 420, 430}, false},
                    Drawing{"TextShapeBesideTheTable", 1, {560, 470, 640, 520}, true},
                    Drawing{"PictureInTheText", 4, {0, 0, 0, 0}, true},
                    Drawing{"PictureInTheTextOfTheFile", 4, {0, 0, 0, 0}, false}),
    [](const testing::TestParamInfo<Drawing>& info) { return std::string(info.param.what); });

// The document holds which tables are the pieces of one: a piece brought to the front takes
// the whole table with it, its pieces still in order and its rows too; the first piece
// deleted alone leaves the rest one table, which begins at the next.
TEST_F(LongTableEdit, RestackingOrDeletingAPieceKeepsTheTableItsPieces)
{
    Open(TableDocumentRtf(150, 2, {"Last paragraph after the table."}));
    const size_t count = Body().PiecesOf(*Body().GetObject(0)).size();
    ASSERT_GE(count, 3u);
    const std::vector<std::string> rows = Now().rows;
    CFloatObject* second = Body().GetObject(1);
    second->BringToFront();
    const std::vector<CFloatObject*> pieces = Body().PiecesOf(*second);
    ASSERT_EQ(pieces.size(), count) << "the table came to the front whole";
    EXPECT_EQ(Body().GetObject(Body().GetObjectCount() - static_cast<int>(count)), pieces.front());
    EXPECT_EQ(Now().rows, rows);
    for (CFloatObject* piece : pieces) EXPECT_EQ(piece->m_layer, CFloatObject::kTopLayer);

    CFloatObject* first = pieces.front();
    Body().RemoveObject(first).reset();
    const std::vector<CFloatObject*> rest = Body().PiecesOf(*pieces[1]);
    EXPECT_EQ(rest.size(), count - 1);
    EXPECT_EQ(rest.front(), pieces[1]);
    EXPECT_FALSE(pieces[1]->m_goesOn);
}

// Rows made taller and shorter in their pieces (as typing in their cells does), then dealt
// again: the piece that held a row alone gives it back to the one before and goes, and the
// rows after it need a piece more at the end, made where the one that went stood in the
// list. Every piece stands where the table stands across the page, its rows in order.
TEST_F(LongTableEdit, APieceMadeWhereAnotherWentStandsWithItsTable)
{
    Open(TableDocumentRtf(130, 2, {"Last paragraph after the table."}));
    const std::vector<std::string> rows = Now().rows;
    const int tall = Body().GetPageFrame(0).m_rect.Height() - 60;
    // Row `row` of the table (counted over its pieces) made `height` tall.
    auto resize = [&](int row, int height) {
        for (CFloatObject* piece : Body().PiecesOf(*Body().GetObject(0))) {
            auto& table = dynamic_cast<CTableObject&>(*piece);
            if (row >= table.CountRows()) {
                row -= table.CountRows();
                continue;
            }
            CTableGrid& grid = *table.GetGrid();
            grid.ResizeRow(grid.GetRowHeights()[static_cast<size_t>(row)], height, row);
            grid.UpdateTotalSize();
            table.TakeGridSize();
            return;
        }
        FAIL() << "no row " << row;
    };
    auto deal = [&] {
        Body().DealTablesAgain();
        Body().RelayoutWhole();
        for (int k = 0; k < 8 && Body().HasObjectToMove(); ++k) Body().RelayoutWhole();
        ASSERT_FALSE(Body().HasObjectToMove());
    };
    const int normal = Body().GetObject(0)->GetTableRows()->GetRowHeights()[0];
    // The first row taller: the first piece holds fewer rows, and the next row, made as
    // tall as a page's text, stands alone in the second piece.
    resize(0, normal + 1500);
    deal();
    const int next = Body().GetObject(0)->GetTableRows()->CountRows();
    resize(next, tall);
    deal();
    ASSERT_EQ(Body().GetObject(1)->GetTableRows()->CountRows(), 1) << "the tall row stands alone";
    const size_t pieces = Body().PiecesOf(*Body().GetObject(0)).size();
    // Both back to their text, and a row further on as tall as a page's text.
    resize(0, normal);
    resize(next, normal);
    resize(next + 60, tall);
    deal();
    EXPECT_EQ(Now().rows, rows);
    const std::vector<CFloatObject*> now = Body().PiecesOf(*Body().GetObject(0));
    EXPECT_EQ(now.size(), pieces);
    EXPECT_EQ(now.size(), static_cast<size_t>(Body().GetObjectCount()));
    for (const CFloatObject* piece : now)
        EXPECT_EQ(piece->m_bounds.left, now.front()->m_bounds.left) << "the piece at " << piece->m_bounds.top;
    EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
}

// A column made wider in one piece (as a long word typed in its cell makes it): rows no
// longer pass between that piece and the others. Moved down and up the page, the pieces
// still go on from each other as a deal places them, directly below the one before or at
// the top of the next page's text where not even their first row fits below it, so that
// the file saved then opens as the same table; and a row grown in a piece's cell does not
// reach over the piece below it on its page.
TEST_F(LongTableEdit, PiecesWhoseColumnsCameToDifferGoOnWhereTheirFileFindsThem)
{
    Open(TableDocumentRtf(130, 2, {"Last paragraph after the table."}));
    const std::vector<std::string> rows = Now().rows;
    ASSERT_GE(Body().GetObjectCount(), 3);
    {
        auto& second = dynamic_cast<CTableObject&>(*Body().GetObject(1));
        CTableGrid& grid = *second.GetGrid();
        const int width = grid.GetColumnWidths()[0];
        grid.ResizeColumn(width, width + 600, 0);
        grid.UpdateTotalSize();
        second.TakeGridSize();
        ASSERT_FALSE(second.SharesColumnsWith(*Body().GetObject(0)));
    }
    const size_t pieces = Body().PiecesOf(*Body().GetObject(0)).size();
    auto expectOneTable = [&](const std::string& step) {
        SCOPED_TRACE(step);
        for (int k = 0; k < 8 && Body().HasObjectToMove(); ++k) Body().RelayoutWhole();
        ASSERT_FALSE(Body().HasObjectToMove());
        EXPECT_EQ(Now().rows, rows);
        EXPECT_EQ(Body().PiecesOf(*Body().GetObject(0)).size(), pieces);
        EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
        EXPECT_EQ(undotest::ReopenedLayoutDifference(doc), "");
    };
    doc.GetFormatState()->SetFocusObject(&Body());
    const int paragraph = Find(u"One paragraph");
    for (int k = 0; k < 3; ++k) {
        Select(paragraph + k, paragraph + k);
        doc.InsertChar(u'\r');
        expectOneTable("Enter " + std::to_string(k + 1) + " above the table");
    }
    for (int k = 0; k < 5; ++k) {
        Select(paragraph + 3 - k, paragraph + 3 - k);
        doc.Backspace();
        expectOneTable("Backspace " + std::to_string(k + 1) + " above the table");
    }
    // Where a piece now goes on directly below the one before, that one's last row grown.
    int below = 1;
    while (below < Body().GetObjectCount() && Body().GetObject(below)->m_bounds.top > Body().GetObject(below - 1)->m_bounds.bottom)
        ++below;
    ASSERT_LT(below, Body().GetObjectCount()) << "a piece goes on directly below the one before";
    const CFloatObject& above = *Body().GetObject(below - 1);
    const plat::Point at((above.m_bounds.left + 300) / 15, (above.m_bounds.bottom - 200) / 15);
    doc.OnLButtonDown(at, 0);
    doc.OnLButtonUp(at);
    for (int k = 0; k < 3; ++k) doc.InsertChar(u'\r');
    Body().RelayoutWhole();
    for (int k = 0; k < 8 && Body().HasObjectToMove(); ++k) Body().RelayoutWhole();
    EXPECT_EQ(CheckLayoutInvariants(Body()), std::vector<std::string>());
    const CFloatObject& grown = *Body().GetObject(below - 1);
    const std::vector<int> heights = grown.GetTableRows()->GetRowHeights();
    EXPECT_GE(Body().GetObject(below)->m_bounds.top, grown.m_bounds.top + std::accumulate(heights.begin(), heights.end(), 0))
        << "the piece below stands below the grown row";
    EXPECT_EQ(undotest::ReopenedLayoutDifference(doc), "");
}
