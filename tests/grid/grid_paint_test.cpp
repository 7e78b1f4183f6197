// Painting: pictures of grids with fixed rows and columns, every grid-line setting, a
// focus cell with its frame and highlighted headers, a selection, a sort arrow and a
// hidden row, compared with expected images and probed at known pixels; partial and
// direct painting give the same pixels as a whole buffered paint; nothing paints while
// drawing is not allowed.
#include <memory>

#include "platform/gfx/dc.h"
#include "platform/ui/image_list.h"
#include "tests/grid/grid_test_support.h"
#include "tests/support/pixel_probe.h"

namespace {

using gridtest::GridTest;
using plat::GetSysColor;
using plat::Rect;

constexpr plat::ColorRef kGridLine = plat::Rgb(0xC0, 0xC0, 0xC0);

// 5 rows by 4 columns of 20 x 40 pixels, one fixed row and column, in 200 x 110: the
// cells end at x 160 and y 100, the rest is the outside colour.
class GridPaint : public GridTest {
protected:
    std::unique_ptr<CGridCtrl> MakeSample()
    {
        auto grid = MakeGrid(5, 4, 1, 1, 200, 110);
        Uniform(*grid, 40, 20);
        const char16_t* headers[] = {u"", u"A", u"B", u"C"};
        for (int c = 1; c < 4; ++c) grid->SetItemText(0, c, headers[c]);
        for (int r = 1; r < 5; ++r) grid->SetItemText(r, 0, plat::Utf8ToUtf16(std::to_string(r)));
        grid->SetItemText(1, 2, u"12");
        grid->SetItemText(2, 3, u"甲乙");
        grid->SetItemText(4, 2, u"a long text that does not fit");
        return grid;
    }

    static const plat::Bitmap& Paint(CGridCtrl& grid)
    {
        grid.Invalidate();
        grid.UpdateWindow();
        return *grid.GetSurface();
    }

    static std::unique_ptr<plat::Bitmap> Copy(const plat::Bitmap& from)
    {
        auto to = plat::Bitmap::Create(from.Width(), from.Height());
        for (int y = 0; y < from.Height(); ++y)
            for (int x = 0; x < from.Width(); ++x) to->SetPixel(x, y, from.GetPixel(x, y));
        return to;
    }

    static int Differing(const plat::Bitmap& a, const plat::Bitmap& b)
    {
        return testsupport::DifferingBeyond(a, b, 0);
    }
};

struct Probe {
    int x, y;
    plat::ColorRef want;
};

struct PictureCase {
    const char* name;
    std::function<void(CGridCtrl&)> setup;
    std::vector<Probe> probes;
};

TEST_F(GridPaint, PicturesMatchTheExpectedImagesAndProbes)
{
    const plat::ColorRef white = GetSysColor(plat::kColorBtnHighlight);
    const plat::ColorRef dark = GetSysColor(plat::kColor3dDkShadow);
    const plat::ColorRef light = GetSysColor(plat::kColor3dLight);
    const plat::ColorRef face = GetSysColor(plat::kColorBtnFace);
    const plat::ColorRef outside = GetSysColor(plat::kColorBtnShadow);
    const plat::ColorRef window = GetSysColor(plat::kColorWindow);
    const plat::ColorRef highlight = GetSysColor(plat::kColorHighlight);
    const std::vector<Probe> frame = {
        {50, 0, white}, {40, 10, white}, {79, 10, dark}, {50, 19, dark}, // header (0, 1)
        {0, 30, white}, {39, 30, dark}, {20, 39, dark},                  // row header (1, 0)
        {75, 3, face}, {180, 50, outside}, {100, 105, outside}, {165, 5, outside},
    };
    auto with = [&](std::vector<Probe> more) {
        more.insert(more.end(), frame.begin(), frame.end());
        return more;
    };
    const PictureCase cases[] = {
        {"grid/lines_both", [](CGridCtrl&) {}, with({{79, 50, kGridLine}, {100, 39, kGridLine}, {159, 90, kGridLine}, {60, 50, window}})},
        {"grid/lines_horizontal", [](CGridCtrl& g) { g.SetGridLines(kGvlHorz); },
         with({{79, 50, window}, {100, 39, kGridLine}})},
        {"grid/lines_vertical", [](CGridCtrl& g) { g.SetGridLines(kGvlVert); },
         with({{79, 50, kGridLine}, {100, 39, window}})},
        // Without grid lines fixed cells draw no edges either.
        {"grid/lines_none", [](CGridCtrl& g) { g.SetGridLines(kGvlNone); },
         {{79, 50, window}, {100, 39, window}, {79, 10, face}, {50, 0, face}, {180, 50, outside}}},
        {"grid/focus_selection_sort_hidden",
         [](CGridCtrl& g) {
             g.SetRowHeight(3, 0);
             g.SetSortAscending(true);
             g.SetSortColumn(3);
             g.SetSelectedRange(1, 1, 1, 3);
             g.SetFocusCell(2, 2);
         },
         {
             // The focus cell (2, 2) at (80, 40)-(119, 59): a frame in the text colour.
             {80, 50, dark}, {118, 50, dark}, {100, 40, dark}, {100, 58, dark}, {119, 50, kGridLine},
             // Its headers sunken: dark top and left, light bottom and right.
             {100, 0, dark}, {80, 10, dark}, {119, 10, light}, {100, 19, light},
             {20, 40, dark}, {0, 50, dark}, {39, 50, light}, {20, 59, light},
             // Other headers keep the raised look.
             {50, 0, white}, {79, 10, dark},
             // The selected row 1, columns 1-3, filled in the highlight colour.
             {50, 25, highlight}, {150, 25, highlight}, {79, 25, kGridLine},
             // Row 3 is hidden: row 4 follows row 2, and the cells end at y 80.
             {100, 79, kGridLine}, {100, 90, outside}, {50, 85, outside},
         }},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = MakeSample();
        c.setup(*grid);
        const plat::Bitmap& got = Paint(*grid);
        EXPECT_EQ(testsupport::DifferenceFromExpected(got, std::string(c.name) + ".png"), 0);
        for (const Probe& p : c.probes) EXPECT_EQ(got.GetPixel(p.x, p.y), p.want) << p.x << "," << p.y;
    }
}

TEST_F(GridPaint, TheSortArrowPointsTheWayOfTheSort)
{
    for (bool ascending : {true, false}) {
        auto grid = MakeSample();
        grid->SetSortAscending(ascending);
        grid->SetSortColumn(3);
        const plat::Bitmap& got = Paint(*grid);
        // The header (0, 3) is (120, 0)-(159, 19); inside its edges and margins the arrow
        // of s pixels stands at the right, its base 2 pixels above the bottom.
        plat::Dc screen;
        screen.Select(plat::DefaultGuiFont());
        const int s = screen.GetTextExtent(u"M").cy - 4;
        const int margin = static_cast<int>(grid->GetDefaultCell(true, false)->GetMargin());
        const int right = 158 - margin, bottom = 18;
        const int x = right - s, top = bottom - s - 2;
        const plat::ColorRef shade = GetSysColor(plat::kColorBtnShadow);
        const plat::ColorRef white = GetSysColor(plat::kColorBtnHighlight);
        if (ascending) {
            EXPECT_EQ(got.GetPixel(x + s / 2, top + s), shade) << "the base below";
            EXPECT_EQ(got.GetPixel(x + s / 2, top + s + 1), white);
            EXPECT_EQ(got.GetPixel(x + s / 2, top), shade) << "the point above";
        } else {
            EXPECT_EQ(got.GetPixel(x + s / 2, top), shade) << "the base above";
            EXPECT_EQ(got.GetPixel(x + s / 2, top + s), shade) << "the point below";
            EXPECT_NE(got.GetPixel(x + 1, top + s), shade);
        }
    }
}

TEST_F(GridPaint, PartialAndDirectPaintsGiveTheSamePixels)
{
    auto grid = MakeSample();
    grid->SetFocusCell(2, 1);
    Paint(*grid);
    // A change repainted through one cell's box, then compared with a whole paint.
    grid->SetItemText(2, 1, u"new");
    grid->SetItemBkColour(3, 3, plat::Rgb(200, 230, 200));
    ASSERT_TRUE(grid->RedrawCell(2, 1));
    ASSERT_TRUE(grid->RedrawCell(3, 3));
    EXPECT_EQ(grid->GetUpdateRect(), Rect(40, 40, 160, 80));
    grid->UpdateWindow();
    const auto partial = Copy(*grid->GetSurface());
    const auto whole = Copy(Paint(*grid));
    EXPECT_EQ(Differing(*partial, *whole), 0);
    grid->SetDoubleBuffered(false);
    EXPECT_EQ(Differing(Paint(*grid), *whole), 0) << "drawing straight on the paint DC";

    // Focus moves paint at once, without waiting for a paint message.
    grid->SetDoubleBuffered(true);
    grid->SetFocusCell(3, 2);
    EXPECT_FALSE(grid->NeedsPaint());
    const auto direct = Copy(*grid->GetSurface());
    EXPECT_EQ(Differing(*direct, Paint(*grid)), 0);
}

TEST_F(GridPaint, CellsDrawTheirImageBeforeTheText)
{
    auto strip = plat::Bitmap::Create(16, 8);
    strip->Fill(testsupport::kRed);
    plat::ImageList images(8, 8);
    ASSERT_EQ(images.Add(*strip), 0);
    auto grid = MakeSample();
    grid->SetImageList(&images);
    grid->SetItemImage(1, 1, 1);
    grid->SetItemText(1, 1, u"W");
    grid->SetItemImage(2, 1, 5); // no such image: nothing drawn, the text keeps its place
    grid->SetItemText(2, 1, u"W");
    const plat::Bitmap& got = Paint(*grid);
    const int m = static_cast<int>(grid->GetDefaultCell(false, false)->GetMargin());
    // Cell (1, 1) is (40, 20)-(79, 39): the image at the top-left inside the margin.
    const testsupport::Ink red = testsupport::InkOf(got, Rect(40, 20, 80, 40), testsupport::kRed);
    EXPECT_EQ(red.box, Rect(40 + m, 20, 48 + m, 28));
    EXPECT_EQ(red.count, 64);
    const plat::ColorRef text = plat::GetSysColor(plat::kColorWindowText);
    const testsupport::Ink withImage = testsupport::TextInkOf(got, Rect(40, 20, 79, 39), text, 0.3);
    const testsupport::Ink without = testsupport::TextInkOf(got, Rect(40, 40, 79, 59), text, 0.3);
    ASSERT_GT(withImage.count, 0);
    ASSERT_GT(without.count, 0);
    EXPECT_EQ(withImage.box.left - without.box.left, m + 8 + 1) << "the text moves right by the image and a margin";
    EXPECT_EQ(testsupport::InkOf(got, Rect(40, 40, 80, 60), testsupport::kRed).count, 0);
}

TEST_F(GridPaint, NothingPaintsWhileDrawingIsNotAllowed)
{
    auto grid = MakeSample();
    const auto before = Copy(Paint(*grid));
    grid->SetAllowDraw(false);
    grid->SetItemText(1, 1, u"hidden");
    grid->SetGridLines(kGvlNone);
    EXPECT_FALSE(grid->PaintCell(1, 1));
    EXPECT_FALSE(grid->RedrawCell(1, 1));
    grid->InvalidateAll();
    EXPECT_FALSE(grid->NeedsPaint());
    grid->Invalidate();
    grid->UpdateWindow();
    EXPECT_EQ(Differing(*grid->GetSurface(), *before), 0);
}

TEST_F(GridPaint, AGridWithoutRowsPaintsOnlyBackgrounds)
{
    auto grid = MakeGrid(0, 3, 0, 0, 120, 60);
    grid->SetOutsideColour(plat::Rgb(10, 20, 30));
    const plat::Bitmap& got = Paint(*grid);
    EXPECT_EQ(testsupport::InkOf(got, testsupport::Whole(got), plat::Rgb(10, 20, 30)).count, got.Width() * got.Height());
}

} // namespace
