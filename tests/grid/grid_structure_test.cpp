// The grid's structural edits: inserting and deleting rows and columns and sorting, each
// checked for the table's texts and for counts, sizes, cells and selection agreeing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/base/strings.h"
#include "tests/grid/grid_test_support.h"

using gridtest::GridTest;

namespace {

// The table's texts, a row a string with the cells separated by '|'.
std::vector<std::string> Texts(const CGridCtrl& grid)
{
    // An empty cell leaves its separators side by side, as in "b0|b1||b2".
    std::vector<std::string> out;
    for (int r = 0; r < grid.GetRowCount(); ++r) {
        std::string line;
        for (int c = 0; c < grid.GetColumnCount(); ++c) {
            if (c) line += '|';
            line += plat::Utf16ToUtf8(grid.GetItemText(r, c));
        }
        out.push_back(line);
    }
    return out;
}

// Every position has its cell and its sizes, nothing past the counts does, the fixed
// bits follow the fixed counts and no cell claims a selection the grid does not have.
void ExpectConsistent(CGridCtrl& grid)
{
    const int rows = grid.GetRowCount(), cols = grid.GetColumnCount();
    // Sizes asked for an index at the count come back as -1, and cells there come back as null.
    EXPECT_EQ(grid.GetRowHeight(rows), -1);
    EXPECT_EQ(grid.GetColumnWidth(cols), -1);
    EXPECT_EQ(grid.GetCell(rows, 0), nullptr);
    EXPECT_EQ(grid.GetCell(0, cols), nullptr);
    const CGridRange selected = grid.GetSelectedCellRange();
    for (int r = 0; r < rows; ++r) {
        EXPECT_GE(grid.GetRowHeight(r), 0);
        for (int c = 0; c < cols; ++c) {
            if (r == 0) {
                // Widths are checked only while on row 0, so each column is checked once.
                EXPECT_GE(grid.GetColumnWidth(c), 0);
            }
            // ASSERT ends this helper on a missing cell, so the checks below never touch a null
            // cell.
            ASSERT_NE(grid.GetCell(r, c), nullptr) << r << "," << c;
            const std::uint32_t state = grid.GetItemState(r, c);
            EXPECT_EQ((state & kGvisFixedRow) != 0, r < grid.GetFixedRowCount()) << r << "," << c;
            EXPECT_EQ((state & kGvisFixedCol) != 0, c < grid.GetFixedColumnCount()) << r << "," << c;
            // The cells' selected state has to agree with the grid's reported range, even after an
            // edit has shifted rows or columns.
            EXPECT_EQ(grid.IsCellSelected(r, c), selected.Contains(r, c)) << r << "," << c;
        }
    }
}

} // namespace

TEST_F(GridTest, InsertsAndDeletesKeepTheTableWhole)
{
    // fixedRows and fixedCols are the counts expected after the edit. Deleting a fixed row or
    // column lowers them.
    struct Row {
        const char* name;
        std::function<bool(CGridCtrl&)> edit; // true when the edit gave what it should
        std::vector<std::string> texts;
        int fixedRows, fixedCols;
    } rows[] = {
        {"insert column 2", [](CGridCtrl& g) { return g.InsertColumn(u"H", 0, 2) == 2; },
         {"a0|a1|H|a2", "b0|b1||b2", "c0|c1||c2"}, 1, 1},
        {"append column", [](CGridCtrl& g) { return g.InsertColumn(u"H") == 3; },
         {"a0|a1|a2|H", "b0|b1|b2|", "c0|c1|c2|"}, 1, 1},
        {"append column at the count", [](CGridCtrl& g) { return g.InsertColumn(u"H", 0, 3) == 3; },
         {"a0|a1|a2|H", "b0|b1|b2|", "c0|c1|c2|"}, 1, 1},
        {"column into the fixed band", [](CGridCtrl& g) { return g.InsertColumn(u"H", 0, 0) == -1; },
         {"a0|a1|a2", "b0|b1|b2", "c0|c1|c2"}, 1, 1},
        {"column past the end", [](CGridCtrl& g) { return g.InsertColumn(u"H", 0, 4) == -1; },
         {"a0|a1|a2", "b0|b1|b2", "c0|c1|c2"}, 1, 1},
        {"insert row 1", [](CGridCtrl& g) { return g.InsertRow(u"R", 1) == 1; },
         {"a0|a1|a2", "R||", "b0|b1|b2", "c0|c1|c2"}, 1, 1},
        {"append row", [](CGridCtrl& g) { return g.InsertRow(u"R") == 3; },
         {"a0|a1|a2", "b0|b1|b2", "c0|c1|c2", "R||"}, 1, 1},
        {"row at the count", [](CGridCtrl& g) { return g.InsertRow(u"R", 3) == -1; },
         {"a0|a1|a2", "b0|b1|b2", "c0|c1|c2"}, 1, 1},
        {"delete column 1", [](CGridCtrl& g) { return g.DeleteColumn(1); }, {"a0|a2", "b0|b2", "c0|c2"}, 1, 1},
        {"delete the fixed column", [](CGridCtrl& g) { return g.DeleteColumn(0); },
         {"a1|a2", "b1|b2", "c1|c2"}, 1, 0},
        {"delete row 1", [](CGridCtrl& g) { return g.DeleteRow(1); }, {"a0|a1|a2", "c0|c1|c2"}, 1, 1},
        {"delete the fixed row", [](CGridCtrl& g) { return g.DeleteRow(0); }, {"b0|b1|b2", "c0|c1|c2"}, 0, 1},
        {"delete outside", [](CGridCtrl& g) { return !g.DeleteRow(3) && !g.DeleteColumn(-1); },
         {"a0|a1|a2", "b0|b1|b2", "c0|c1|c2"}, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each case starts from a fresh 3x3 grid with one fixed row and one fixed column. Cell (r,
        // c) holds the row's letter and the column's digit, so (1,2) is "b2".
        auto grid = MakeGrid(3, 3, 1, 1);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                grid->SetItemText(row, col, plat::Utf8ToUtf16(std::string(1, char('a' + row)) + char('0' + col)));
        // A selection is made before the edit so that ExpectConsistent checks it against the
        // shifted cells.
        grid->SetSelectedRange(1, 1, 2, 2);
        // A column index equal to the count appends and returns 3, but a row index equal to the
        // count is refused with -1. Index 0 in the fixed band and index 4 past the end are refused
        // too.
        EXPECT_TRUE(r.edit(*grid));
        EXPECT_EQ(Texts(*grid), r.texts);
        EXPECT_EQ(grid->GetFixedRowCount(), r.fixedRows);
        EXPECT_EQ(grid->GetFixedColumnCount(), r.fixedCols);
        ExpectConsistent(*grid);
    }
}

TEST_F(GridTest, InsertsIntoAnEmptyGridMakeTheOtherDirectionFirst)
{
    // Inserting a column into an empty grid first creates the one row it needs, so the row count
    // becomes 1.
    auto grid = MakeGrid(0, 0, 0, 0);
    EXPECT_EQ(grid->InsertColumn(u"Heading"), 0);
    EXPECT_EQ(grid->GetRowCount(), 1);
    EXPECT_GT(grid->GetColumnWidth(0), 0); // sized to its heading
    ExpectConsistent(*grid);
    auto other = MakeGrid(0, 0, 0, 0);
    // In the other direction, inserting a row creates one column. The row takes the height of the
    // default cell for fixed rows.
    EXPECT_EQ(other->InsertRow(u""), 0);
    EXPECT_EQ(other->GetColumnCount(), 1);
    EXPECT_EQ(other->GetRowHeight(0), other->GetDefaultCell(true, false)->GetHeight());
    ExpectConsistent(*other);
}

// The height given to a row by its first cell: 20 for the heading, 20 + the number else.
int HeightOf(const CGridCtrl& grid, int row)
{
    // For example, the heading "h" gives 20 and the id "3" gives 23. std::stoi would throw on any
    // other text, but the ids here are only "h" and digits.
    const std::string id = plat::Utf16ToUtf8(grid.GetItemText(row, 0));
    return 20 + (id == "h" ? 0 : std::stoi(id));
}

TEST_F(GridTest, SortingMovesWholeNonFixedRows)
{
    struct Row {
        const char* name;
        bool ascending;
        CGridCtrl::CompareFunc compare; // null: the texts
        std::vector<std::string> texts;
    } rows[] = {
        {"ascending", true, nullptr, {"h|key", "1|a", "3|b", "4|b", "2|c"}},
        {"descending", false, nullptr, {"h|key", "2|c", "3|b", "4|b", "1|a"}},
        {"by length, then the texts", true,
         [](const CGridCellBase* a, const CGridCellBase* b, std::intptr_t) {
             // Shorter texts come first and equal lengths fall back to the texts. All keys here
             // are one character long, so the order matches plain ascending.
             const plat::String x = a->GetText(), y = b->GetText();
             if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
             return x < y ? -1 : (y < x ? 1 : 0);
         },
         {"h|key", "1|a", "3|b", "4|b", "2|c"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Keys c, b, b and a sit in rows 1 to 4 under ids 2, 3 and 4, and 1. In both directions
        // the two "b" rows stay in the order 3 then 4, and the fixed heading row stays first.
        auto grid = MakeGrid(5, 2, 1, 1);
        const char* keys[] = {"key", "c", "b", "b", "a"};
        const char* ids[] = {"h", "2", "3", "4", "1"};
        for (int row = 0; row < 5; ++row) {
            grid->SetItemText(row, 0, plat::Utf8ToUtf16(ids[row]));
            grid->SetItemText(row, 1, plat::Utf8ToUtf16(keys[row]));
            // Each height depends on its row's id, so after the sort every row's height must still
            // match the id now in that row.
            grid->SetRowHeight(row, HeightOf(*grid, row)); // heights move with their rows
        }
        // The focus and selection are set before sorting. The focus is expected to be cleared
        // afterwards, and the selection must still agree with its cells.
        grid->SetFocusCell(2, 1);
        grid->SetSelectedRange(1, 1, 2, 1);
        const bool sorted = r.compare ? grid->SortByColumnWith(r.compare, 1, r.ascending)
                                      : grid->SortByColumn(1, r.ascending);
        EXPECT_TRUE(sorted);
        EXPECT_EQ(Texts(*grid), r.texts);
        for (int row = 0; row < 5; ++row) EXPECT_EQ(grid->GetRowHeight(row), HeightOf(*grid, row));
        EXPECT_EQ(grid->GetFocusCell(), CGridPos());
        EXPECT_EQ(grid->GetSortColumn(), 1);
        EXPECT_EQ(grid->GetSortAscending(), r.ascending);
        ExpectConsistent(*grid);
    }
    auto grid = MakeGrid(3, 2, 1, 1);
    // Column 2 is past the last of two columns, so sorting by it fails.
    EXPECT_FALSE(grid->SortByColumn(2));
}

TEST_F(GridTest, AutomaticSizingTakesTheWidestCellOfTheStyledRows)
{
    struct Row {
        int style;
        // Style 1 measures only the heading, while styles 2 and 3 measure the body as well.
        bool bodyCounts; // else only the heading is measured
    } rows[] = {{1, false}, {2, true}, {3, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.style);
        auto grid = MakeGrid(4, 3, 1, 1);
        grid->SetItemText(0, 1, u"a heading of some length");
        grid->SetItemText(2, 1, u"a body text that is longer than the heading");
        // The extents are measured with the grid's own device context, so they match what the
        // sizing computes.
        std::unique_ptr<plat::Dc> dc = grid->GetDc();
        ASSERT_TRUE(dc);
        const int header = grid->GetCell(0, 1)->GetCellExtent(dc.get()).cx;
        const int body = grid->GetCell(2, 1)->GetCellExtent(dc.get()).cx;
        // This guarantees the body text is wider than the heading, so the two kinds of style lead
        // to different widths.
        ASSERT_LT(header, body);
        EXPECT_TRUE(grid->AutoSizeColumn(1, r.style));
        EXPECT_EQ(grid->GetColumnWidth(1), r.bodyCounts ? body : header);
    }
    auto grid = MakeGrid(4, 3, 1, 1);
    // A column of width 0 stays hidden: sizing it alone fails, and sizing all columns leaves it at
    // 0 even though it holds text.
    grid->SetColumnWidth(2, 0);
    grid->SetItemText(1, 2, u"hidden text");
    EXPECT_FALSE(grid->AutoSizeColumn(2));
    // Column 3 is past the last of three columns, so sizing it fails.
    EXPECT_FALSE(grid->AutoSizeColumn(3));
    grid->AutoSizeColumns();
    EXPECT_EQ(grid->GetColumnWidth(2), 0);
    grid->SetItemText(2, 0, u"tall");
    // Sizing a row gives it a positive height taken from its cells.
    EXPECT_TRUE(grid->AutoSizeRow(2));
    EXPECT_GT(grid->GetRowHeight(2), 0);
}
