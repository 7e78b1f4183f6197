// The focus cell, the selection and the notifications to the owner: focus moves out of
// the header band, selections by range, rows, columns and cells from the anchor, list
// mode, a grid that does not select, header clicks, the edit protocol's notifications in
// their order, and where notifications go.
#include <set>

#include "tests/grid/grid_test_support.h"

namespace {

using gridtest::GridTest;
using gridtest::Sent;

// Scans every cell, fixed ones included, so a fixed cell wrongly selected would show up. The set
// orders pairs by row and then column, and the range check at 516 relies on that.
std::set<std::pair<int, int>> SelectedCells(CGridCtrl& g)
{
    std::set<std::pair<int, int>> out;
    for (int r = 0; r < g.GetRowCount(); ++r)
        for (int c = 0; c < g.GetColumnCount(); ++c)
            if (g.IsCellSelected(r, c)) out.insert({r, c});
    return out;
}

// Both bounds are inclusive, and a minimum above its maximum gives an empty set. For example,
// Block(2, 2, 3, 3) holds the four cells (2,2), (2,3), (3,2) and (3,3).
std::set<std::pair<int, int>> Block(int minRow, int minCol, int maxRow, int maxCol)
{
    std::set<std::pair<int, int>> out;
    for (int r = minRow; r <= maxRow; ++r)
        for (int c = minCol; c <= maxCol; ++c) out.insert({r, c});
    return out;
}

TEST_F(GridTest, TheFocusStaysOutOfTheHeaderBand)
{
    // Two fixed rows and one fixed column, so the first focusable cell is (2, 1).
    auto grid = MakeGrid(5, 5, 2, 1);
    struct Step {
        CGridPos asked;
        CGridPos previous;
        CGridPos focus;
    } steps[] = {
        {{3, 3}, {-1, -1}, {3, 3}},
        {{0, 4}, {3, 3}, {2, 4}},   // a header row: the first row under the band
        {{3, 0}, {2, 4}, {3, 1}},   // a header column: the first column right of it
        {{0, 0}, {3, 1}, {2, 1}},
        {{2, 1}, {2, 1}, {2, 1}},   // unchanged
        {{-1, -1}, {2, 1}, {-1, -1}},
    };
    // Each SetFocusCell returns the focus it replaced. Exactly one cell may carry kGvisFocused,
    // and no cell carries it once the focus is cleared to (-1, -1).
    for (const Step& s : steps) {
        EXPECT_EQ(grid->SetFocusCell(s.asked), s.previous) << s.asked.row << "," << s.asked.col;
        EXPECT_EQ(grid->GetFocusCell(), s.focus);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                EXPECT_EQ((grid->GetItemState(r, c) & kGvisFocused) != 0, CGridPos(r, c) == s.focus) << r << "," << c;
    }
    // Fewer rows than the focus row clear it, and so does a band that grows over it.
    grid->SetFocusCell(4, 4);
    // Dropping row 4 removes the focused cell (4,4), so the focus returns to the empty default
    // position.
    grid->SetRowCount(4);
    EXPECT_EQ(grid->GetFocusCell(), CGridPos());
    grid->SetFocusCell(2, 2);
    // A band of three fixed rows covers row 2, so the focus at (2,2) no longer sits outside the
    // band and is cleared.
    grid->SetFixedRowCount(3);
    EXPECT_EQ(grid->GetFocusCell(), CGridPos());
}

// The steps run in order on one grid, so each starts from the anchor, modes and selection that the
// earlier steps left behind.
struct SelectionStep {
    const char* what;
    std::function<void(CGridCtrl&)> act;
    std::set<std::pair<int, int>> selected;
};

TEST_F(GridTest, SelectionsFollowTheirAnchorAndTheModes)
{
    // One fixed row and one fixed column leave rows 1 to 5 and columns 1 to 4 selectable, which is
    // exactly what "all cells" expects.
    auto grid = MakeGrid(6, 5, 1, 1);
    const SelectionStep steps[] = {
        {"a range", [](CGridCtrl& g) { g.SetSelectedRange(2, 2, 3, 3); }, Block(2, 2, 3, 3)},
        {"a range reaching into the band starts under it",
         [](CGridCtrl& g) { g.SetSelectedRange(0, 0, 1, 2); }, Block(1, 1, 1, 2)},
        {"deselecting part", [](CGridCtrl& g) { g.SetSelectedRange(1, 1, 1, 1, false, false); }, Block(1, 2, 1, 2)},
        {"all cells", [](CGridCtrl& g) { g.SelectAllCells(); }, Block(1, 1, 5, 4)},
        {"an inverted range selects nothing", [](CGridCtrl& g) { g.SetSelectedRange(2, 3, 4, 2); }, {}},
        {"cells from the anchor",
         [](CGridCtrl& g) {
             // The block spans the anchor (4,3) and the target (2,1) whichever corner comes first,
             // giving rows 2 to 4 and columns 1 to 3.
             g.SetSelectionStartCell({4, 3});
             g.SelectCells({2, 1});
         },
         Block(2, 1, 4, 3)},
        {"cells in the band are ignored", [](CGridCtrl& g) { g.SelectCells({0, 2}); }, Block(2, 1, 4, 3)},
        {"columns from the anchor's", [](CGridCtrl& g) { g.SelectColumns({2, 4}); }, Block(1, 3, 5, 4)},
        {"one column", [](CGridCtrl& g) {
             // With single-column selection on, only the column of the given cell is selected,
             // over every non-fixed row.
             g.SetSingleColSelection(true);
             g.SelectColumns({1, 2});
         }, Block(1, 2, 5, 2)},
        {"rows from the anchor's", [](CGridCtrl& g) { g.SelectRows({2, 2}); }, Block(2, 1, 4, 4)},
        {"one row only in list mode with single rows",
         [](CGridCtrl& g) {
             // Single rows alone do not restrict the selection: it still runs from the anchor row
             // 4, left by the previous step, down to row 5.
             g.SetSingleRowSelection(true);
             g.SelectRows({5, 2});
         },
         Block(4, 1, 5, 4)},
        {"list mode: the row under the cell", [](CGridCtrl& g) {
             // List mode combined with the single-row flag set above narrows the selection to row
             // 5 alone.
             g.SetListMode(true);
             g.SelectRows({5, 2});
         }, Block(5, 1, 5, 4)},
        {"by the mouse mode: rows", [](CGridCtrl& g) {
             // Single rows and list mode stay on from the earlier steps, so extending by rows
             // selects only row 3.
             g.SetMouseMode(GridMouseMode::kSelectRows);
             g.ExtendSelection({3, 3});
         }, Block(3, 1, 3, 4)},
        {"reset", [](CGridCtrl& g) { g.ResetSelectedRange(); }, {}},
    };
    // Clearing the record here means the final check sees only what these steps sent.
    m_owner.sent.clear();
    for (const SelectionStep& s : steps) {
        s.act(*grid);
        EXPECT_EQ(SelectedCells(*grid), s.selected) << s.what;
        // The selected bit and the map agree.
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 5; ++c)
                EXPECT_EQ((grid->GetItemState(r, c) & kGvisSelected) != 0, s.selected.count({r, c}) != 0)
                    << s.what << " " << r << "," << c;
        // An empty selection reports its minimum at the counts and its maximum at -1, here (6, 5,
        // -1, -1). IsValid rejects that inverted range.
        if (s.selected.empty()) {
            EXPECT_EQ(grid->GetSelectedCellRange(), CGridRange(6, 5, -1, -1)) << s.what;
            EXPECT_FALSE(grid->IsValid(grid->GetSelectedCellRange()));
        } else {
            // The rows come from the set's first and last elements because the set is ordered by
            // row. The columns need min_element and max_element over the second member. For
            // example, Block(1, 3, 5, 4) gives the range (1, 3, 5, 4).
            const CGridRange range(s.selected.begin()->first, std::min_element(s.selected.begin(), s.selected.end(),
                                   [](auto& a, auto& b) { return a.second < b.second; })->second,
                                   s.selected.rbegin()->first, std::max_element(s.selected.begin(), s.selected.end(),
                                   [](auto& a, auto& b) { return a.second < b.second; })->second);
            EXPECT_EQ(grid->GetSelectedCellRange(), range) << s.what;
        }
    }
    // Changes made through the operations are the owner's own: only the user's are told.
    EXPECT_TRUE(m_owner.sent.empty());
}

// Turning selection off hides the block selected before it without discarding it. Every select
// call made while it is off changes nothing, so turning it back on shows the old block again.
TEST_F(GridTest, AGridThatDoesNotSelectChangesNothing)
{
    auto grid = MakeGrid(5, 5, 1, 1);
    grid->SetSelectedRange(1, 1, 2, 2);
    grid->EnableSelection(false);
    EXPECT_TRUE(SelectedCells(*grid).empty()) << "nothing counts as selected";
    grid->SetSelectedRange(3, 3, 4, 4);
    grid->SelectAllCells();
    grid->SetSelectionStartCell({1, 1});
    grid->SelectCells({4, 4});
    grid->SelectRows({3, 3});
    grid->SelectColumns({3, 3});
    grid->EnableSelection(true);
    EXPECT_EQ(SelectedCells(*grid), Block(1, 1, 2, 2)) << "the earlier selection, untouched";
}

TEST_F(GridTest, HeaderClicksSelectColumnsRowsOrEverything)
{
    // fixedRowClick picks the header-row handler and otherwise the header-column handler. The two
    // flags allow rows from the header column and columns from the header row.
    struct Row {
        const char* what;
        bool fixedRowClick;
        CGridPos cell;
        bool rowsFlag, columnsFlag;
        std::set<std::pair<int, int>> selected;
    } rows[] = {
        {"a column header", true, {0, 2}, true, true, Block(1, 2, 4, 2)},
        {"the corner from the header row", true, {0, 0}, true, true, Block(1, 1, 4, 3)},
        {"a row header", false, {3, 0}, true, true, Block(3, 1, 3, 3)},
        {"the corner from the header column", false, {0, 0}, true, true, Block(1, 1, 4, 3)},
        {"a column header that does not select", true, {0, 2}, true, false, {}},
        {"a row header that does not select", false, {3, 0}, false, true, {}},
        {"outside the table", true, {0, 9}, true, true, {}},
    };
    for (const Row& r : rows) {
        // A fresh 5x4 grid for each case, so its selectable cells are rows 1 to 4 and columns 1 to
        // 3. The corner cases select all of them.
        auto grid = MakeGrid(5, 4, 1, 1);
        grid->SetHeaderColumnSelectsRows(r.rowsFlag);
        grid->SetHeaderRowSelectsColumns(r.columnsFlag);
        grid->SetSelectionStartCell(r.cell); // where the press went down
        if (r.fixedRowClick) grid->OnFixedRowClick(r.cell);
        else grid->OnFixedColumnClick(r.cell);
        EXPECT_EQ(SelectedCells(*grid), r.selected) << r.what;
    }
}

// The expected rectangles follow from cells 40 by 20. Row 2 starts at y 2*20 = 40, column 2 at x
// 2*40 = 80, and two columns end at x 160.
TEST_F(GridTest, SelectionChangesRepaintAtOnceOrInvalidateTheCellsThatChanged)
{
    auto grid = MakeGrid(6, 5, 1, 1);
    Uniform(*grid, 40, 20);
    grid->UpdateWindow();
    // Without the repaint flag the change only invalidates the cells, which is why UpdateWindow
    // must run before the pixel is read.
    grid->SetSelectedRange(2, 2, 2, 3);
    EXPECT_EQ(grid->GetUpdateRect(), plat::Rect(80, 40, 160, 60)) << "the two cells, lines included";
    grid->UpdateWindow();
    const plat::ColorRef highlight = plat::GetSysColor(plat::kColorHighlight);
    EXPECT_EQ(grid->GetSurface()->GetPixel(90, 45), highlight);
    // Passing true repaints at once. The new selection also replaces the old one, so (90,45) in
    // cell (2,2) goes back to the window colour. Point (50,85) lies in column 1 (x 40 to 80) and
    // row 4 (y 80 to 100).
    grid->SetSelectedRange(4, 1, 4, 1, true);
    EXPECT_FALSE(grid->NeedsPaint()) << "painted at once";
    EXPECT_EQ(grid->GetSurface()->GetPixel(50, 85), highlight);
    EXPECT_EQ(grid->GetSurface()->GetPixel(90, 45), plat::GetSysColor(plat::kColorWindow));
}

TEST_F(GridTest, KeysOfCellsGoneStayUntilTheNextSelection)
{
    auto grid = MakeGrid(6, 4, 1, 1);
    grid->SetVirtualMode(true);
    grid->SetSelectedRange(3, 1, 5, 2);
    EXPECT_EQ(grid->GetSelectedCellRange(), CGridRange(3, 1, 5, 2));
    // Rows 4 and 5 go away, yet the range still reaches row 5 and (3,1) still reports selected.
    // The stale keys last until the next SetSelectedRange replaces them.
    grid->SetRowCount(4); // virtual mode keeps no cells to destroy
    EXPECT_EQ(grid->GetSelectedCellRange(), CGridRange(3, 1, 5, 2));
    EXPECT_TRUE(grid->IsCellSelected(3, 1));
    grid->SetSelectedRange(1, 3, 1, 3);
    EXPECT_EQ(grid->GetSelectedCellRange(), CGridRange(1, 3, 1, 3));
}

TEST_F(GridTest, CommittingATextAsksTheOwnerBeforeAndAfter)
{
    struct Row {
        const char* what;
        int refuseCode;   // the notification answered -1 (0: none)
        const char16_t* text;
        bool kept;
        std::vector<int> codes;
    } rows[] = {
        {"accepted", 0, u"new", true, {kLvnBeginLabelEdit, kLvnEndLabelEdit}},
        {"refused before", kLvnBeginLabelEdit, u"new", false, {kLvnBeginLabelEdit}},
        {"refused after", kLvnEndLabelEdit, u"new", false, {kLvnBeginLabelEdit, kLvnEndLabelEdit}},
        {"the same text", 0, u"old", false, {kLvnBeginLabelEdit}},
    };
    for (const Row& r : rows) {
        auto grid = MakeGrid(3, 3, 1, 1);
        grid->SetItemText(2, 2, u"old");
        // Resetting the flag after setting up the text means GetModified afterwards reflects only
        // the commit.
        grid->SetModified(false);
        m_owner.sent.clear();
        m_owner.answerCode = r.refuseCode;
        // The owner answers -1 to the one notification code named by refuseCode. Begin and end are
        // the only codes the rows use.
        m_owner.answer = -1;
        // An unchanged text is not kept even though the owner approved the begin notification. In
        // that case no end notification follows.
        EXPECT_EQ(grid->CommitCellText(2, 2, r.text), r.kept) << r.what;
        EXPECT_EQ(grid->GetItemText(2, 2), r.kept ? r.text : u"old") << r.what;
        EXPECT_EQ(grid->GetModified(), r.kept) << r.what;
        std::vector<int> codes;
        // Every notification in a commit names the committed cell (2,2).
        for (const Sent& s : m_owner.sent) {
            codes.push_back(s.code);
            EXPECT_EQ(CGridPos(s.row, s.col), CGridPos(2, 2));
        }
        EXPECT_EQ(codes, r.codes) << r.what;
    }
    // A read-only cell or a grid that does not edit asks nobody.
    auto grid = MakeGrid(3, 3, 1, 1);
    m_owner.sent.clear();
    m_owner.answerCode = 0;
    // Neither a read-only cell nor a non-editable grid reaches the owner, and both refuse the
    // text.
    grid->SetItemState(1, 1, kGvisReadOnly);
    EXPECT_FALSE(grid->CommitCellText(1, 1, u"x"));
    grid->SetEditable(false);
    EXPECT_FALSE(grid->CommitCellText(2, 2, u"x"));
    EXPECT_TRUE(m_owner.sent.empty());
}

TEST_F(GridTest, NotificationsGoToTheOwnerElseTheParentAndNeedAWindow)
{
    // A grid built without a window has nowhere to send a notification, so it returns 0.
    CGridCtrl unattached(3, 3, 1, 1);
    EXPECT_EQ(unattached.NotifyParent(1, 1, plat::kNmClick), 0) << "no window: nothing sent";

    auto grid = MakeGrid(3, 3, 1, 1);
    m_owner.answerCode = plat::kNmClick;
    m_owner.answer = 7;
    // NotifyParent returns the owner's answer, here 7 for kNmClick.
    EXPECT_EQ(grid->NotifyParent(1, 2, plat::kNmClick), 7);
    EXPECT_EQ(m_owner.sent, (std::vector<Sent>{{plat::kNmClick, 1, 2, {}}}));

    gridtest::OwnerWindow other;
    ASSERT_TRUE(other.Create(nullptr, plat::Rect(0, 0, 10, 10), 0));
    // Once an owner is set, it receives the notifications in place of the parent m_owner.
    grid->SetOwner(&other);
    grid->NotifyParent(2, 1, plat::kNmDblClk);
    EXPECT_EQ(other.sent, (std::vector<Sent>{{plat::kNmDblClk, 2, 1, {}}}));
    EXPECT_EQ(m_owner.sent.size(), 1u) << "the owner, not the parent";
    other.Destroy();
    // After its window is destroyed, the owner is not replaced by the parent, and the call returns
    // 0.
    EXPECT_EQ(grid->NotifyParent(2, 1, plat::kNmDblClk), 0) << "an owner without a window gets nothing";
    EXPECT_EQ(m_owner.sent.size(), 1u);
}

} // namespace
