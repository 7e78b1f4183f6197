// The grid's keyboard and scrolling: focus moves over the visible non-fixed cells with
// hidden rows and columns skipped, Shift extending from the anchor, Tab wrapping, the
// scroll requests by whole rows and columns, and the wheel.
#include <gtest/gtest.h>

#include "grid/grid_title_tip.h"
#include "platform/com/registry.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/scroll_bar.h"
#include "tests/grid/grid_test_support.h"

using gridtest::GridTest;

namespace {

// What the grid answers for its selection when nothing is selected.
constexpr CGridRange kNoSelection(20, 8, -1, -1);

struct Key {
    int key;
    unsigned mods = 0;
};

// 20 rows and 8 columns of 20 × 50 pixels with one fixed row and one fixed column in a
// 300 × 200 client area; row 1 (the first non-fixed one), row 19 (the last) and column 2
// are hidden.
class GridKeyboardTest : public GridTest {
protected:
    std::unique_ptr<CGridCtrl> MakeKeyboardGrid()
    {
        auto grid = MakeGrid(20, 8, 1, 1);
        Uniform(*grid, 50, 20);
        grid->SetRowHeight(1, 0);
        grid->SetRowHeight(19, 0);
        grid->SetColumnWidth(2, 0);
        plat::SetFocus(grid.get());
        return grid;
    }
    static void Press(const Key& k)
    {
        plat::PressKey(k.key, k.mods);
        plat::PumpMessages();
    }
};

} // namespace

TEST_F(GridKeyboardTest, KeysMoveTheFocusOverShownCellsAndShiftExtendsFromTheAnchor)
{
    using plat::kModCtrl;
    using plat::kModShift;
    struct Row {
        CGridPos start;
        std::vector<Key> keys;
        CGridPos focus;
        CGridRange selection;
    } rows[] = {
        {{5, 3}, {{plat::kVkRight}}, {5, 4}, {5, 4, 5, 4}},
        {{5, 3}, {{plat::kVkLeft}}, {5, 1}, {5, 1, 5, 1}},          // over the hidden column
        {{5, 1}, {{plat::kVkLeft}}, {5, 1}, kNoSelection},                     // never into the fixed band
        {{5, 7}, {{plat::kVkRight}}, {5, 7}, kNoSelection},                    // the last column stays
        {{5, 3}, {{plat::kVkUp}}, {4, 3}, {4, 3, 4, 3}},
        {{2, 3}, {{plat::kVkUp}}, {2, 3}, kNoSelection},                       // row 1 hidden, row 0 fixed
        {{5, 3}, {{plat::kVkDown}}, {6, 3}, {6, 3, 6, 3}},
        {{18, 3}, {{plat::kVkDown}}, {18, 3}, kNoSelection},                   // row 19 hidden
        {{5, 4}, {{plat::kVkHome}}, {5, 1}, {5, 1, 5, 1}},
        {{5, 4}, {{plat::kVkEnd}}, {5, 7}, {5, 7, 5, 7}},
        {{5, 4}, {{plat::kVkHome, kModCtrl}}, {2, 1}, {2, 1, 2, 1}}, // the hidden first row skipped
        {{5, 4}, {{plat::kVkEnd, kModCtrl}}, {18, 7}, {18, 7, 18, 7}},
        {{5, 3}, {{plat::kVkNext}, {plat::kVkNext}, {plat::kVkNext}}, {18, 3}, {18, 3, 18, 3}},
        {{6, 3}, {{plat::kVkPrior}}, {2, 3}, {2, 3, 2, 3}},          // nothing to scroll: the first shown row
        {{5, 3}, {{plat::kVkRight, kModShift}, {plat::kVkDown, kModShift}}, {6, 4}, {5, 3, 6, 4}},
        {{5, 4}, {{plat::kVkLeft, kModShift}, {plat::kVkLeft, kModShift}}, {5, 1}, {5, 1, 5, 4}},
        {{5, 4}, {{plat::kVkUp, kModShift}, {plat::kVkDown}}, {5, 4}, {5, 4, 5, 4}},
        {{5, 4}, {{plat::kVkEnd, kModCtrl | kModShift}}, {18, 7}, {5, 4, 18, 7}},
        {{5, 1}, {{plat::kVkTab}}, {5, 3}, {5, 3, 5, 3}},             // over the hidden column
        {{5, 7}, {{plat::kVkTab}}, {6, 1}, {6, 1, 6, 1}},             // wraps to the next row
        {{6, 1}, {{plat::kVkTab, kModShift}}, {5, 7}, {5, 7, 5, 7}},  // wraps back
        {{5, 4}, {{plat::kVkTab, kModShift}}, {5, 3}, {5, 3, 5, 3}},
        {{18, 7}, {{plat::kVkTab}}, {18, 7}, kNoSelection},                     // only a hidden row follows
        {{2, 1}, {{plat::kVkTab, kModShift}}, {2, 1}, kNoSelection},            // only a hidden row precedes
        {{5, 3}, {{plat::kVkTab, kModShift}}, {5, 1}, {5, 1, 5, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "from " << r.start.row << "," << r.start.col << " key " << r.keys[0].key);
        auto grid = MakeKeyboardGrid();
        grid->SetFocusCell(r.start);
        grid->SetSelectionStartCell(r.start);
        grid->EnsureVisible(r.start);
        for (const Key& k : r.keys) Press(k);
        EXPECT_EQ(grid->GetFocusCell(), r.focus);
        EXPECT_EQ(grid->GetSelectedCellRange(), r.selection);
        EXPECT_TRUE(grid->IsCellVisible(r.focus.row, r.focus.col));
        EXPECT_EQ(grid->GetMouseMode(), GridMouseMode::kNothing);
    }
}

TEST_F(GridKeyboardTest, TabAtTheTableEndsLeavesTheFocusCellToTheDialog)
{
    struct Row {
        CGridPos start;
        unsigned mods;
    } rows[] = {{{19, 7}, 0}, {{1, 1}, plat::kModShift}};
    for (const Row& r : rows) {
        auto grid = MakeGrid(20, 8, 1, 1);
        Uniform(*grid, 50, 20);
        plat::SetFocus(grid.get());
        grid->SetFocusCell(r.start);
        grid->EnsureVisible(r.start);
        m_owner.sent.clear();
        Press({plat::kVkTab, r.mods});
        EXPECT_EQ(grid->GetFocusCell(), r.start);
        EXPECT_TRUE(m_owner.sent.empty());
    }
}

TEST_F(GridKeyboardTest, ACharacterOrF2AsksToEditTheFocusCell)
{
    struct Row {
        Key key;
        bool asked;
    } rows[] = {
        {{'A'}, true},
        {{'7', plat::kModShift}, true},
        {{plat::kVkF1 + 1}, true},
        {{plat::kVkEscape}, false},
        {{'A', plat::kModCtrl}, false},
        {{plat::kVkTab}, false}, // Tab moves instead
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "key " << r.key.key);
        auto grid = MakeKeyboardGrid();
        grid->SetFocusCell(5, 4);
        m_owner.sent.clear();
        Press(r.key);
        const bool asked = std::count(m_owner.sent.begin(), m_owner.sent.end(),
                                      gridtest::Sent{kLvnBeginLabelEdit, 5, 4}) == 1;
        EXPECT_EQ(asked, r.asked);
    }
}

TEST_F(GridKeyboardTest, FocusMovesScrollTheCellIntoViewAndTabWrapsTheViewBack)
{
    auto grid = MakeKeyboardGrid();
    grid->SetFocusCell(5, 6);
    Press({plat::kVkRight});
    EXPECT_EQ(grid->GetFocusCell(), CGridPos(5, 7));
    EXPECT_GT(grid->GetScrollPosition(plat::kSbHorz), 0);
    plat::Rect rect;
    ASSERT_TRUE(grid->GetCellRect(5, 7, rect));
    EXPECT_LE(rect.right, grid->GetClientRect().right);

    Press({plat::kVkTab});
    EXPECT_EQ(grid->GetFocusCell(), CGridPos(6, 1));
    EXPECT_EQ(grid->GetScrollPosition(plat::kSbHorz), 0);

    Press({plat::kVkEnd, plat::kModCtrl});
    EXPECT_EQ(grid->GetScrollPosition(plat::kSbVert), grid->GetScrollInfo(plat::kSbVert).MaxPos());
    Press({plat::kVkHome, plat::kModCtrl});
    EXPECT_EQ(grid->GetScrollPosition(plat::kSbVert), 0);
    EXPECT_EQ(grid->GetScrollPosition(plat::kSbHorz), 0);
}

TEST_F(GridKeyboardTest, ScrollRequestsMoveByWholeRowsAndColumns)
{
    // Rows 20 high except row 2 (40) and the hidden row 3; columns 50 wide.
    struct Row {
        int bar;
        int startPos;
        int code;
        int pos;
    } rows[] = {
        {plat::kSbVert, 0, plat::kSbLineDown, 20},       // row 1 scrolls away
        {plat::kSbVert, 20, plat::kSbLineDown, 60},      // row 2 is 40 high
        {plat::kSbVert, 60, plat::kSbLineDown, 80},      // the hidden row 3 is stepped over
        {plat::kSbVert, 80, plat::kSbLineUp, 60},        // back over the hidden row to row 4
        {plat::kSbVert, 0, plat::kSbLineUp, 0},
        {plat::kSbVert, 100, plat::kSbPageUp, 0},
        {plat::kSbVert, 0, plat::kSbBottom, -1},         // -1: the bar's last position
        {plat::kSbHorz, 0, plat::kSbLineRight, 50},
        {plat::kSbHorz, 100, plat::kSbLineLeft, 50},
        {plat::kSbHorz, 100, plat::kSbLeft, 0},
        {plat::kSbVert, 40, plat::kSbEndScroll, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "bar " << r.bar << " from " << r.startPos << " code " << r.code);
        auto grid = MakeGrid(30, 12, 1, 1);
        Uniform(*grid, 50, 20);
        grid->SetRowHeight(2, 40);
        grid->SetRowHeight(3, 0);
        grid->SetScrollPosition(r.bar, r.startPos);
        plat::SendMessage(grid.get(), r.bar == plat::kSbVert ? plat::kWmVScroll : plat::kWmHScroll,
                          plat::WParam(r.code), 0);
        EXPECT_EQ(grid->GetScrollPosition(r.bar), r.pos < 0 ? grid->GetScrollInfo(r.bar).MaxPos() : r.pos);
    }
}

TEST_F(GridKeyboardTest, TheWheelPostsLinesOrPages)
{
    struct Row {
        const char16_t* lines;
        int startPos;
        int delta;
        int pos;
    } rows[] = {
        {u"3", 100, 120, 40},   // three rows up
        {u"3", 0, -120, 60},    // three rows down
        {u"1", 0, -240, 40},
        {u"-1", 0, -240, -1},   // two pages down, -1: both page steps counted below
        {u"3", 100, 60, 80},    // half a notch with three lines: 180 / 120 is one row
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "delta " << r.delta);
        ASSERT_EQ(plat::SetValue(plat::Hive::kCurrentUser, u"Control Panel\\Desktop", u"WheelScrollLines",
                                 plat::RegValue::Text(r.lines)),
                  plat::RegStatus::kOk);
        auto grid = MakeGrid(30, 4, 1, 1);
        Uniform(*grid, 50, 20);
        grid->SetScrollPosition(plat::kSbVert, r.startPos);
        plat::SendMessage(grid.get(), plat::kWmMouseWheel, plat::MakeWParam(0, static_cast<unsigned>(r.delta) & 0xFFFF), 0);
        EXPECT_EQ(grid->GetScrollPosition(plat::kSbVert), r.startPos); // posted, not yet handled
        plat::PumpMessages();
        const int page = grid->GetClientRect().bottom - 20;
        EXPECT_EQ(grid->GetScrollPosition(plat::kSbVert), r.pos < 0 ? 2 * page : r.pos);
    }
}

namespace {

// 20 rows and 8 columns of 20 × 50 pixels with one fixed row and one fixed column; the
// mouse goes through the window tree as the screen delivers it.
class GridMouseTest : public GridTest {
protected:
    std::unique_ptr<CGridCtrl> MakeMouseGrid()
    {
        auto grid = MakeGrid(20, 8, 1, 1);
        Uniform(*grid, 50, 20);
        return grid;
    }
    void Mouse(CGridCtrl& grid, unsigned message, plat::Point client, unsigned flags = 0)
    {
        ASSERT_TRUE(plat::PostMouseInput(m_owner, message, grid.ClientToScreen(client), flags));
        plat::PumpMessages();
    }
    // A press at one point, moves through the others and the release at the last.
    void Drag(CGridCtrl& grid, std::initializer_list<plat::Point> path, unsigned flags = 0)
    {
        const plat::Point* p = path.begin();
        Mouse(grid, plat::kWmMouseMove, *p, flags);
        Mouse(grid, plat::kWmLButtonDown, *p, flags | plat::kMkLButton);
        for (++p; p != path.end(); ++p) Mouse(grid, plat::kWmMouseMove, *p, flags | plat::kMkLButton);
        Mouse(grid, plat::kWmLButtonUp, *(path.end() - 1), flags);
    }
    // The centre of a cell in the unscrolled grid.
    static plat::Point Centre(int row, int col) { return plat::Point(col * 50 + 25, row * 20 + 10); }
};

} // namespace

TEST_F(GridMouseTest, PressAndDragSelectsTheRangeAndTellsTheOwner)
{
    auto grid = MakeMouseGrid();
    Drag(*grid, {Centre(2, 2), Centre(3, 3), Centre(4, 3)});
    EXPECT_EQ(grid->GetSelectedCellRange(), CGridRange(2, 2, 4, 3));
    EXPECT_EQ(grid->GetFocusCell(), CGridPos(4, 3));
    EXPECT_EQ(grid->GetMouseMode(), GridMouseMode::kNothing);
    EXPECT_EQ(plat::GetCapture(), nullptr);
    using gridtest::Sent;
    const std::vector<Sent> expected = {
        {kLvnItemChanging, 2, 2}, {kLvnItemChanged, 4, 3}, {plat::kNmClick, 2, 2}, {}, // {}: WM_COMMAND
    };
    EXPECT_EQ(m_owner.sent, expected);

    // Ctrl adds a second range to the first.
    m_owner.sent.clear();
    Drag(*grid, {Centre(6, 5), Centre(7, 5)}, plat::kMkControl);
    EXPECT_TRUE(grid->IsCellSelected(3, 3));
    EXPECT_TRUE(grid->IsCellSelected(7, 5));
    EXPECT_FALSE(grid->IsCellSelected(5, 5));
}

TEST_F(GridMouseTest, ClicksIntoTheHeaderBandsSelectAsTheFlagsSay)
{
    struct Row {
        plat::Point point;
        bool rowsSelectColumns;
        bool columnsSelectRows;
        CGridRange selection;
    } rows[] = {
        {Centre(0, 3), true, true, {1, 3, 19, 3}},    // a column
        {Centre(4, 0), true, true, {4, 1, 4, 7}},     // a row
        {Centre(0, 0), true, true, {1, 1, 19, 7}},    // the corner: everything
        {Centre(0, 3), false, true, {20, 8, -1, -1}}, // nothing selected
        {Centre(4, 0), true, false, {20, 8, -1, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.point.x << "," << r.point.y);
        auto grid = MakeMouseGrid();
        grid->SetHeaderRowSelectsColumns(r.rowsSelectColumns);
        grid->SetHeaderColumnSelectsRows(r.columnsSelectRows);
        Drag(*grid, {r.point});
        EXPECT_EQ(grid->GetSelectedCellRange(), r.selection);
    }
}

TEST_F(GridMouseTest, SelectingOutsideTheCellsAutoScrollsOnTheClock)
{
    auto grid = MakeMouseGrid();
    const plat::Rect client = grid->GetClientRect();
    Mouse(*grid, plat::kWmMouseMove, Centre(2, 2));
    Mouse(*grid, plat::kWmLButtonDown, Centre(2, 2), plat::kMkLButton);
    Mouse(*grid, plat::kWmMouseMove, plat::Point(125, client.bottom + 30), plat::kMkLButton);
    EXPECT_EQ(grid->GetScrollPosition(plat::kSbVert), 0);
    // Each tick steps the focus one row down; past the rows in view the grid scrolls.
    plat::AdvanceClock(14 * 25);
    plat::PumpMessages();
    EXPECT_GT(grid->GetScrollPosition(plat::kSbVert), 0);
    const CGridRange grown = grid->GetSelectedCellRange();
    EXPECT_EQ(grown.minRow, 2);
    EXPECT_GT(grown.maxRow, 9); // past the rows first in view
    EXPECT_EQ(grown.minCol, 2);
    EXPECT_EQ(grown.maxCol, 2);

    Mouse(*grid, plat::kWmLButtonUp, plat::Point(125, client.bottom + 30));
    const int after = grid->GetScrollPosition(plat::kSbVert);
    plat::AdvanceClock(5 * 25);
    plat::PumpMessages();
    EXPECT_EQ(grid->GetScrollPosition(plat::kSbVert), after); // the timer stopped with the release
}

TEST_F(GridMouseTest, DraggingAHeaderEdgeResizesIncludingHiddenLines)
{
    struct Row {
        std::vector<plat::Point> path;
        bool mayHide;
        bool rows;
        int line;
        int size;
    } rows[] = {
        {{{149, 10}, {180, 10}}, true, false, 2, 80},  // column 2's right edge
        {{{101, 10}, {120, 10}}, true, false, 1, 70},  // column 2's left edge sizes column 1
        {{{149, 10}, {90, 10}}, true, false, 2, 0},    // left of the origin hides it
        {{{149, 10}, {90, 10}}, false, false, 2, 1},
        {{{151, 10}, {190, 10}}, true, false, 3, 40},  // grabs the hidden column 3
        {{{25, 59}, {25, 75}}, true, true, 2, 35},     // row 2's bottom edge
        {{{25, 59}, {25, 30}}, true, true, 2, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.path[0].x << "," << r.path[0].y);
        auto grid = MakeMouseGrid();
        grid->SetColumnWidth(3, 0);
        grid->SetColumnsMayHide(r.mayHide);
        grid->SetRowsMayHide(r.mayHide);
        Mouse(*grid, plat::kWmMouseMove, r.path[0]);
        EXPECT_EQ(grid->GetMouseMode(), r.rows ? GridMouseMode::kOverRowEdge : GridMouseMode::kOverColumnEdge);
        EXPECT_EQ(plat::GetCursor(), r.rows ? plat::kIdcSizeNs : plat::kIdcSizeWe);
        Mouse(*grid, plat::kWmLButtonDown, r.path[0], plat::kMkLButton);
        EXPECT_EQ(grid->GetMouseMode(), r.rows ? GridMouseMode::kSizingRow : GridMouseMode::kSizingColumn);
        Mouse(*grid, plat::kWmMouseMove, r.path[1], plat::kMkLButton);
        Mouse(*grid, plat::kWmLButtonUp, r.path[1]);
        EXPECT_EQ(r.rows ? grid->GetRowHeight(r.line) : grid->GetColumnWidth(r.line), r.size);
        EXPECT_EQ(grid->GetMouseMode(), GridMouseMode::kNothing);
        EXPECT_EQ(plat::GetCursor(), plat::kIdcArrow);
    }
}

TEST_F(GridMouseTest, DoubleClickOnAColumnEdgeSizesItToItsText)
{
    auto grid = MakeMouseGrid();
    grid->SetItemText(5, 2, u"a rather long text for a cell");
    grid->SetItemText(7, 2, u"short");
    std::unique_ptr<plat::Dc> dc = grid->GetDc();
    ASSERT_TRUE(dc);
    const int widest = grid->GetCell(5, 2)->GetCellExtent(dc.get()).cx;
    ASSERT_GT(widest, 50);
    Mouse(*grid, plat::kWmMouseMove, plat::Point(149, 10));
    Mouse(*grid, plat::kWmLButtonDown, plat::Point(149, 10), plat::kMkLButton);
    Mouse(*grid, plat::kWmLButtonUp, plat::Point(149, 10));
    Mouse(*grid, plat::kWmMouseMove, plat::Point(149, 10));
    Mouse(*grid, plat::kWmLButtonDblClk, plat::Point(149, 10), plat::kMkLButton);
    EXPECT_EQ(grid->GetColumnWidth(2), widest);
    EXPECT_EQ(grid->GetColumnWidth(1), 50);
}

TEST_F(GridMouseTest, AClickOnTheFocusCellsTextAsksToEditIt)
{
    struct Row {
        bool editable;
        bool expectAsked;
    } rows[] = {{true, true}, {false, false}};
    for (const Row& r : rows) {
        auto grid = MakeMouseGrid();
        grid->SetEditable(r.editable);
        grid->SetItemText(3, 3, u"abc");
        Drag(*grid, {Centre(3, 3)});
        m_owner.sent.clear();
        Drag(*grid, {Centre(3, 3)});
        const bool asked = std::count(m_owner.sent.begin(), m_owner.sent.end(),
                                      gridtest::Sent{kLvnBeginLabelEdit, 3, 3}) == 1;
        EXPECT_EQ(asked, r.expectAsked);
        EXPECT_EQ(grid->GetFocusCell(), CGridPos(3, 3));
    }
}

// As in a spreadsheet: typing into the cell a click chose replaces its text (20, then 65,
// gives 65), whether the click was the cell's first or, on the focus cell, opened its edit;
// F2 and a double click edit with the caret after the text.
TEST_F(GridMouseTest, TypingAfterAClickReplacesTheTextAndADoubleClickOrF2Appends)
{
    struct Row {
        const char* how;
        int clicks;   // single clicks on the cell first
        bool twice;   // then a double click
        bool f2;      // then F2
        const char16_t* text;
    } rows[] = {
        {"a click on another cell, then typing", 1, false, false, u"65"},
        {"a click on the focus cell, then typing", 2, false, false, u"65"},
        {"a double click, then typing", 0, true, false, u"2065"},
        {"a click and F2, then typing", 1, false, true, u"2065"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        auto grid = MakeMouseGrid();
        grid->SetItemText(3, 3, u"20");
        grid->SetFocusCell(2, 2);
        plat::SetFocus(grid.get());
        for (int i = 0; i < r.clicks; ++i) Drag(*grid, {Centre(3, 3)});
        if (r.twice) {
            Drag(*grid, {Centre(3, 3)});
            Mouse(*grid, plat::kWmLButtonDblClk, Centre(3, 3), plat::kMkLButton);
            Mouse(*grid, plat::kWmLButtonUp, Centre(3, 3));
        }
        if (r.f2) {
            plat::PressKey(plat::kVkF1 + 1);
            plat::PumpMessages();
        }
        plat::TypeText(u"65");
        plat::PumpMessages();
        plat::PressKey(plat::kVkReturn);
        plat::PumpMessages();
        EXPECT_EQ(grid->GetItemText(3, 3), r.text);
        EXPECT_FALSE(grid->IsItemEditing(3, 3));
    }
}

TEST_F(GridMouseTest, TheTitleTipShowsCutTextUntilTheMouseLeavesOrAKeyOrClickComes)
{
    auto grid = MakeMouseGrid();
    grid->SetItemText(3, 2, u"a long text that does not fit");
    grid->SetItemText(2, 2, u"ab");
    plat::SetFocus(grid.get());
    auto shown = [&] { return grid->GetTitleTip() && grid->GetTitleTip()->IsWindowVisible(); };

    Mouse(*grid, plat::kWmMouseMove, Centre(2, 2));
    EXPECT_FALSE(shown()); // the text fits
    Mouse(*grid, plat::kWmMouseMove, Centre(3, 2));
    ASSERT_TRUE(shown());
    CGridTitleTip* tip = grid->GetTitleTip();
    EXPECT_EQ(tip->GetShownText(), u" a long text that does not fit ");
    EXPECT_EQ(plat::GetCapture(), tip);
    EXPECT_EQ(tip->GetExStyle() & (plat::kWsExTopmost | plat::kWsExToolWindow), plat::kWsExTopmost | plat::kWsExToolWindow);
    EXPECT_EQ(plat::GetFocus(), grid.get()); // shown without taking the focus
    const plat::Rect cell = grid->ClientToScreen(plat::Rect(100, 60, 150, 80));
    EXPECT_EQ(tip->GetWindowRect().left, cell.left);
    EXPECT_GT(tip->GetWindowRect().right, cell.right);

    Mouse(*grid, plat::kWmMouseMove, Centre(6, 5)); // leaves the cell
    EXPECT_FALSE(shown());
    EXPECT_EQ(plat::GetCapture(), nullptr);

    Mouse(*grid, plat::kWmMouseMove, Centre(3, 2));
    ASSERT_TRUE(shown());
    plat::PressKey(plat::kVkRight);
    plat::PumpMessages();
    EXPECT_FALSE(shown());

    grid->SetFocusCell(5, 5);
    Mouse(*grid, plat::kWmMouseMove, plat::Point(110, 70));
    ASSERT_TRUE(shown());
    Mouse(*grid, plat::kWmLButtonDown, plat::Point(110, 70), plat::kMkLButton);
    Mouse(*grid, plat::kWmLButtonUp, plat::Point(110, 70));
    EXPECT_FALSE(shown());
    EXPECT_EQ(grid->GetFocusCell(), CGridPos(3, 2)); // the click reached the grid
}
