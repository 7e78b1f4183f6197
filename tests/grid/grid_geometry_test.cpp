// Cell geometry as tables of cases at several scroll positions: the first scrolled cell,
// the visible range, cell rectangles and visibility, and the cell under a point, with
// fixed cells, a hidden row and column, points in the header band and outside the cells.
#include "tests/grid/grid_test_support.h"

namespace {

using gridtest::GridTest;
using plat::Point;
using plat::Rect;

// 20 rows by 10 columns of 20 x 50 pixels, one fixed row and column, row 3 and column 2
// hidden, in a client area of 300 x 200 that both scroll bars then cut to 283 x 183. The
// scrolled part is 360 pixels high and 400 wide: the bars' last positions are 197 and 167.
class GridGeometry : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        grid = MakeGrid(20, 10, 1, 1);
        Uniform(*grid, 50, 20);
        grid->SetRowHeight(3, 0);
        grid->SetColumnWidth(2, 0);
    }
    void ScrollTo(int h, int v)
    {
        grid->SetScrollPosition(plat::kSbHorz, h);
        grid->SetScrollPosition(plat::kSbVert, v);
    }
    std::unique_ptr<CGridCtrl> grid;
};

struct ScrollCase {
    int h, v;              // scroll positions
    CGridPos first;        // first scrolled cell
    CGridRange visible;
    Rect cellArea;
};

TEST_F(GridGeometry, ScrollBarsAndTheVisibleRangeFollowTheScrollPosition)
{
    EXPECT_EQ(grid->GetClientRect(), Rect(0, 0, 283, 183));
    EXPECT_EQ(grid->GetShownScrollBars(), 3);
    EXPECT_EQ(grid->GetVerticalScrollMax(), 359);
    EXPECT_EQ(grid->GetHorizontalScrollMax(), 399);
    const ScrollCase cases[] = {
        {0, 0, {1, 1}, {1, 1, 10, 6}, Rect(0, 0, 283, 183)},
        {50, 20, {2, 2}, {2, 2, 11, 7}, Rect(0, 0, 283, 183)}, // column 2 is hidden, so column 3 shows first
        {100, 100, {7, 4}, {7, 4, 15, 8}, Rect(0, 0, 283, 183)},
        {45, 45, {5, 2}, {5, 2, 13, 7}, Rect(0, 0, 283, 183)}, // mid-line positions go to the next line
        {1000, 1000, {12, 6}, {12, 6, 19, 9}, Rect(0, 0, 250, 180)}, // clamped to the ends
    };
    for (const ScrollCase& c : cases) {
        ScrollTo(c.h, c.v);
        SCOPED_TRACE(testing::Message() << "scrolled to " << c.h << "," << c.v);
        EXPECT_EQ(grid->GetFirstScrolledCell(), c.first);
        Rect area;
        EXPECT_EQ(grid->GetVisibleCellRange(&area), c.visible);
        EXPECT_EQ(area, c.cellArea);
    }
}

struct RectCase {
    int h, v;
    int row, col;
    bool ok;
    Rect rect; // inclusive
    bool visible;
};

TEST_F(GridGeometry, CellRectanglesAndVisibility)
{
    const RectCase cases[] = {
        {0, 0, 0, 0, true, Rect(0, 0, 49, 19), true},
        {0, 0, 1, 1, true, Rect(50, 20, 99, 39), true},
        {0, 0, 4, 3, true, Rect(100, 60, 149, 79), true},   // after the hidden row and column
        {0, 0, 2, 2, true, Rect(100, 40, 99, 59), true},    // a hidden column has no width
        {0, 0, 0, 5, true, Rect(200, 0, 249, 19), true},
        {0, 0, 5, 0, true, Rect(0, 80, 49, 99), true},
        {0, 0, 10, 6, true, Rect(250, 180, 299, 199), true}, // partly in view
        {0, 0, 11, 1, true, Rect(50, 200, 99, 219), false},  // below the client area
        {0, 0, 1, 7, true, Rect(300, 20, 349, 39), false},   // right of it
        {100, 100, 7, 4, true, Rect(50, 20, 99, 39), true},
        {100, 100, 6, 4, false, Rect(), false},              // scrolled away above
        {100, 100, 7, 3, false, Rect(), false},              // and to the left
        {100, 100, 0, 3, false, Rect(), false},              // a header of a scrolled-away column
        {100, 100, 0, 4, true, Rect(50, 0, 99, 19), true},
        {100, 100, 8, 0, true, Rect(0, 40, 49, 59), true},
        {100, 100, 0, 0, true, Rect(0, 0, 49, 19), true},
        {100, 100, 16, 4, true, Rect(50, 200, 99, 219), false},
        {1000, 1000, 1, 1, false, Rect(), false},
        {1000, 1000, 12, 6, true, Rect(50, 20, 99, 39), true},
        {1000, 1000, 19, 9, true, Rect(200, 160, 249, 179), true},
        {1000, 1000, 13, 0, true, Rect(0, 40, 49, 59), true},
    };
    for (const RectCase& c : cases) {
        ScrollTo(c.h, c.v);
        SCOPED_TRACE(testing::Message() << "scrolled to " << c.h << "," << c.v << " cell " << c.row << "," << c.col);
        Rect r;
        EXPECT_EQ(grid->GetCellRect(c.row, c.col, r), c.ok);
        if (c.ok) {
            EXPECT_EQ(r, c.rect);
        }
        Point origin;
        EXPECT_EQ(grid->GetCellOrigin(c.row, c.col, origin), c.ok);
        EXPECT_EQ(grid->IsCellVisible(c.row, c.col), c.visible);
        EXPECT_EQ(grid->RedrawCell(c.row, c.col), c.visible);
    }
}

struct PointCase {
    int h, v;
    Point point;
    bool allowFixed;
    CGridPos cell;
};

TEST_F(GridGeometry, TheCellUnderAPoint)
{
    const PointCase cases[] = {
        {0, 0, {10, 10}, true, {0, 0}},
        {0, 0, {10, 10}, false, {-1, -1}},   // the corner without fixed cells
        {0, 0, {60, 30}, false, {1, 1}},
        {0, 0, {99, 39}, false, {1, 1}},     // the last pixel (the grid line) is the cell's
        {0, 0, {100, 30}, false, {1, 3}},    // the hidden column never matches
        {0, 0, {120, 59}, false, {2, 3}},
        {0, 0, {120, 60}, false, {4, 3}},    // nor does the hidden row
        {0, 0, {60, 10}, true, {0, 1}},
        {0, 0, {60, 10}, false, {-1, 1}},    // the header band without fixed cells
        {0, 0, {10, 30}, false, {1, -1}},
        {0, 0, {-1, 30}, true, {1, -1}},
        {0, 0, {60, -5}, true, {-1, 1}},
        {100, 100, {55, 25}, false, {7, 4}},
        {100, 100, {10, 25}, true, {7, 0}},
        {100, 100, {55, 10}, true, {0, 4}},
        {100, 100, {160, 70}, false, {9, 6}},
        {1000, 1000, {60, 30}, false, {12, 6}},
        {1000, 1000, {260, 30}, false, {12, -1}},  // right of the last column
        {1000, 1000, {60, 181}, false, {-1, 6}},   // below the last row
        {1000, 1000, {260, 181}, true, {-1, -1}},
    };
    for (const PointCase& c : cases) {
        ScrollTo(c.h, c.v);
        EXPECT_EQ(grid->CellFromPoint(c.point, c.allowFixed), c.cell)
            << "scrolled to " << c.h << "," << c.v << " point " << c.point.x << "," << c.point.y
            << (c.allowFixed ? " with fixed" : "");
    }
}

TEST_F(GridTest, AGridWithoutRowsHasNoVisibleCells)
{
    auto grid = MakeGrid(0, 3, 0, 0);
    Rect area;
    const CGridRange range = grid->GetVisibleCellRange(&area);
    EXPECT_EQ(range.maxRow, -1);
    EXPECT_EQ(range.maxCol, 2);
    EXPECT_EQ(area.bottom, 0);
    EXPECT_EQ(grid->CellFromPoint(Point(5, 5), false), CGridPos());

    auto empty = MakeGrid(0, 0, 0, 0);
    EXPECT_EQ(empty->GetVisibleCellRange().maxRow, -1);
    EXPECT_EQ(empty->GetVisibleCellRange().maxCol, -1);
    EXPECT_EQ(empty->CellFromPoint(Point(5, 5), true), CGridPos());
}

} // namespace
