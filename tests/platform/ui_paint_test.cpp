// Invalidation and painting: the update region gathers what was invalidated, a paint draws
// only inside it, erasing fills the background first, and a rendered tree shows children
// over their parents, cut to the parents' client areas, with frames and scroll bars.
#include "tests/platform/ui_test_window.h"

#include <filesystem>

#include "platform/ui/image_list.h"
#include "tests/support/pixel_probe.h"

namespace {

using plat::Point;
using plat::Rect;
using testsupport::InkOf;
using testsupport::kBlue;
using testsupport::kRed;
using testsupport::kWhite;
using uitest::TestWindow;

constexpr plat::ColorRef kGrey = plat::Rgb(128, 128, 128);

class Painting : public uitest::UiTest {
protected:
    // A painter that fills the whole client area with one colour; clipping keeps it inside
    // the update region.
    static TestWindow::Painter FillWith(plat::ColorRef color)
    {
        return [color](plat::PaintDc& dc) {
            dc.FillRect(Rect(0, 0, 10000, 10000), plat::Brush::Solid(color));
        };
    }
};

TEST_F(Painting, InvalidationGathersARegionAndValidationCutsIt)
{
    TestWindow w("w");
    ASSERT_TRUE(w.Create(nullptr, Rect(0, 0, 100, 80), plat::kWsVisible));
    EXPECT_EQ(w.GetUpdateRect(), Rect(0, 0, 100, 80)) << "a new window is to paint whole";
    w.ValidateRect();
    EXPECT_FALSE(w.NeedsPaint());

    w.InvalidateRect(Rect(10, 10, 20, 20), false);
    w.InvalidateRect(Rect(50, 40, 60, 50), false);
    w.InvalidateRect(Rect(12, 12, 18, 18), false); // inside the first: nothing new
    w.InvalidateRect(Rect(90, 70, 200, 200), false); // cut to the client area
    EXPECT_EQ(w.GetUpdateRegion(),
              (std::vector<Rect>{Rect(10, 10, 20, 20), Rect(50, 40, 60, 50), Rect(90, 70, 100, 80)}));
    EXPECT_EQ(w.GetUpdateRect(), Rect(10, 10, 100, 80));
    w.InvalidateRect(Rect(0, 0, 30, 30), false); // swallows the first
    EXPECT_EQ(w.GetUpdateRegion().size(), 3u);

    const Rect cut(0, 0, 100, 45);
    w.ValidateRect(&cut);
    EXPECT_EQ(w.GetUpdateRegion(), (std::vector<Rect>{Rect(50, 45, 60, 50), Rect(90, 70, 100, 80)}));
    w.InvalidateRect(Rect(-5, -5, 0, 0));
    EXPECT_EQ(w.GetUpdateRegion().size(), 2u) << "outside the client area adds nothing";
}

TEST_F(Painting, APaintDrawsOnlyInsideTheUpdateRegion)
{
    TestWindow w("w", &m_log);
    ASSERT_TRUE(w.Create(nullptr, Rect(0, 0, 100, 80), plat::kWsVisible));
    w.m_painter = FillWith(kWhite);
    w.UpdateWindow();
    w.m_painter = FillWith(kRed);
    w.InvalidateRect(Rect(10, 10, 20, 20), false);
    w.InvalidateRect(Rect(60, 50, 70, 60), false);
    m_log.clear();
    w.UpdateWindow();
    EXPECT_EQ(Trace(), std::vector<std::string>{"w:paint"}) << "no erase was asked for";
    EXPECT_FALSE(w.NeedsPaint());
    const plat::Bitmap& surface = *w.GetSurface();
    const testsupport::Ink red = InkOf(surface, testsupport::Whole(surface), kRed);
    EXPECT_EQ(red.count, 200);
    EXPECT_EQ(red.box, Rect(10, 10, 70, 60));
    EXPECT_EQ(surface.GetPixel(30, 30), kWhite) << "between the two rectangles nothing is drawn";
    EXPECT_EQ(surface.GetPixel(10, 10), kRed);
    EXPECT_EQ(surface.GetPixel(20, 20), kWhite);
    m_log.clear();
    w.UpdateWindow();
    EXPECT_TRUE(m_log.empty()) << "nothing to paint: no WM_PAINT";
}

TEST_F(Painting, EraseFillsTheBackgroundBeforeThePaintAndOnlyWhenAsked)
{
    TestWindow w("w", &m_log);
    ASSERT_TRUE(w.Create(nullptr, Rect(0, 0, 40, 40), plat::kWsVisible));
    w.SetBackground(kGrey);
    w.m_painter = [](plat::PaintDc& dc) { dc.FillRect(Rect(0, 0, 5, 5), plat::Brush::Solid(kBlue)); };
    w.Invalidate(true);
    m_log.clear();
    w.UpdateWindow();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"w:paint", "w:erase"}));
    EXPECT_EQ(w.GetSurface()->GetPixel(20, 20), kGrey);
    EXPECT_EQ(w.GetSurface()->GetPixel(2, 2), kBlue);

    // Without erasing, the old pixels stay where the paint draws nothing.
    w.m_painter = [](plat::PaintDc& dc) { dc.FillRect(Rect(30, 30, 40, 40), plat::Brush::Solid(kRed)); };
    w.Invalidate(false);
    w.UpdateWindow();
    EXPECT_EQ(w.GetSurface()->GetPixel(2, 2), kBlue);
    EXPECT_EQ(w.GetSurface()->GetPixel(35, 35), kRed);
    // One erasing invalidation among others erases the whole region.
    w.m_painter = nullptr;
    w.InvalidateRect(Rect(0, 0, 10, 10), false);
    w.InvalidateRect(Rect(30, 30, 40, 40), true);
    w.UpdateWindow();
    EXPECT_EQ(w.GetSurface()->GetPixel(2, 2), kGrey);
    EXPECT_EQ(w.GetSurface()->GetPixel(35, 35), kGrey);
}

TEST_F(Painting, HiddenWindowsWaitToPaintAndResizingRepaintsWhole)
{
    TestWindow top("top", &m_log);
    ASSERT_TRUE(top.Create(nullptr, Rect(0, 0, 40, 40), 0));
    top.m_painter = FillWith(kRed);
    top.UpdateWindow();
    EXPECT_TRUE(top.NeedsPaint());
    EXPECT_TRUE(Trace({plat::kWmPaint}).empty()) << "a hidden window does not paint";
    top.ShowWindow(plat::kSwShow);
    top.UpdateWindow();
    EXPECT_FALSE(top.NeedsPaint());
    top.MoveWindow(Rect(0, 0, 60, 30));
    EXPECT_EQ(top.GetUpdateRect(), Rect(0, 0, 60, 30));
    ASSERT_NE(top.GetSurface(), nullptr);
    EXPECT_EQ(top.GetSurface()->GetPixel(10, 10), kRed) << "what was painted stays until repainted";
    EXPECT_EQ(top.GetSurface()->Width(), 60);
}

TEST_F(Painting, RenderedTreeShowsChildrenOverParentsCutToTheirParents)
{
    TestWindow top("top"), view("view"), canvas("canvas"), covered("covered");
    ASSERT_TRUE(top.Create(nullptr, Rect(0, 0, 120, 100), plat::kWsVisible));
    ASSERT_TRUE(view.Create(&top, Rect(10, 10, 110, 90), plat::kWsChild | plat::kWsVisible));
    ASSERT_TRUE(covered.Create(&view, Rect(0, 0, 40, 40), plat::kWsChild | plat::kWsVisible));
    // On top of `covered`, and partly outside the view: what is outside is not shown.
    ASSERT_TRUE(canvas.Create(&view, Rect(20, 20, 200, 60), plat::kWsChild | plat::kWsVisible));
    top.SetBackground(kWhite);
    view.SetBackground(kGrey);
    covered.m_painter = FillWith(kBlue);
    canvas.m_painter = FillWith(kRed);

    std::unique_ptr<plat::Bitmap> picture = plat::RenderWindowTree(top);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetSize(), plat::Size(120, 100));
    // The canvas covers (30, 30)-(110, 70) on the screen: cut at the view's right edge.
    EXPECT_EQ(InkOf(*picture, testsupport::Whole(*picture), kRed).box, Rect(30, 30, 110, 70));
    // Only the part of `covered` the canvas leaves: (10, 10)-(50, 50) less the canvas.
    EXPECT_EQ(InkOf(*picture, testsupport::Whole(*picture), kBlue).count, 40 * 40 - 20 * 20);
    EXPECT_EQ(picture->GetPixel(100, 80), kGrey);
    EXPECT_EQ(picture->GetPixel(5, 5), kWhite);
    EXPECT_EQ(picture->GetPixel(115, 50), kWhite) << "the canvas does not spill out of the view";

    // Hiding the canvas shows what is under it.
    canvas.ShowWindow(plat::kSwHide);
    picture = plat::RenderWindowTree(top);
    EXPECT_EQ(InkOf(*picture, testsupport::Whole(*picture), kRed).count, 0);
    EXPECT_EQ(InkOf(*picture, testsupport::Whole(*picture), kBlue).count, 40 * 40);

    // And the picture goes to a PNG file as it is.
    const std::filesystem::path png = std::filesystem::temp_directory_path() / "quiln_ui_render_test.png";
    ASSERT_TRUE(picture->SavePng(plat::Utf8ToUtf16(png.string())));
    std::unique_ptr<plat::Bitmap> back = plat::Bitmap::LoadPng(plat::Utf8ToUtf16(png.string()));
    std::filesystem::remove(png);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(InkOf(*back, testsupport::Whole(*back), kBlue).count, 40 * 40);
}

TEST_F(Painting, FramesAndScrollBarsAreDrawnAroundTheClientArea)
{
    TestWindow w("w");
    ASSERT_TRUE(w.Create(nullptr, Rect(0, 0, 100, 200),
                         plat::kWsVisible | plat::kWsBorder | plat::kWsVScroll));
    w.SetBackground(kRed);
    w.Invalidate();
    plat::ScrollInfo info;
    info.min = 0;
    info.max = 999;
    info.page = 100;
    info.pos = 0;
    w.SetScrollInfo(plat::kSbVert, info);
    std::unique_ptr<plat::Bitmap> top = plat::RenderWindowTree(w);
    w.SetScrollPos(plat::kSbVert, 900);
    std::unique_ptr<plat::Bitmap> bottom = plat::RenderWindowTree(w);
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->GetPixel(0, 50), testsupport::kBlack) << "the border";
    EXPECT_EQ(InkOf(*top, testsupport::Whole(*top), kRed).box, Rect(1, 1, 99 - plat::kScrollBarSize, 199));
    // The thumb (what is not the track between the arrows) sits at the top of the track, then
    // at its bottom.
    const Rect bar(99 - plat::kScrollBarSize, 1 + plat::kScrollBarSize, 99, 199 - plat::kScrollBarSize);
    const plat::ColorRef track = top->GetPixel(90, bar.bottom - 1);
    const testsupport::Ink atTop = testsupport::InkOn(*top, bar, track);
    const testsupport::Ink atBottom = testsupport::InkOn(*bottom, bar, track);
    ASSERT_GT(atTop.count, 0);
    EXPECT_EQ(atTop.box, Rect(bar.left, bar.top, bar.right, bar.top + bar.Height() / 10))
        << "a page of a tenth of the range, across the bar";
    EXPECT_EQ(atBottom.box, Rect(bar.left, bar.bottom - bar.Height() / 10, bar.right, bar.bottom));
    // The thumb and both arrow buttons are raised boxes: lighter than their face at the top
    // and left, darker at the bottom and right.
    const Rect boxes[] = {atTop.box, Rect(bar.left, 1, bar.right, bar.top), Rect(bar.left, bar.bottom, bar.right, 199)};
    for (const Rect& box : boxes) {
        SCOPED_TRACE(testing::Message() << "box at " << box.top);
        const auto grey = [&](int x, int y) { return plat::GValue(top->GetPixel(x, y)); };
        const int face = grey(box.left + 3, box.top + 3);
        EXPECT_NE(top->GetPixel(box.left + 3, box.top + 3), track) << "the face stands out of the track";
        for (const int y : {box.top, box.top + 1}) EXPECT_GT(grey(box.left + 5, y), face) << "its top is lit";
        for (const int x : {box.left, box.left + 1}) EXPECT_GT(grey(x, box.top + 5), face) << "its left is lit";
        for (const int y : {box.bottom - 1, box.bottom - 2}) EXPECT_LT(grey(box.left + 5, y), face) << "its bottom is shaded";
        for (const int x : {box.right - 1, box.right - 2}) EXPECT_LT(grey(x, box.top + 5), face) << "its right is shaded";
    }
    // The arrows: a dark triangle in each button, pointing up in the upper one (narrow at the
    // top, wide at the bottom) and down in the lower one, in the middle across the bar.
    const struct {
        Rect button;
        bool up;
    } arrows[] = {{boxes[1], true}, {boxes[2], false}};
    for (const auto& arrow : arrows) {
        SCOPED_TRACE(arrow.up ? "upper arrow" : "lower arrow");
        Rect inner = arrow.button;
        inner.Inflate(-2, -2);
        const testsupport::Ink glyph =
            testsupport::InkWhere(*top, inner, [](plat::ColorRef c) { return plat::GValue(c) < 64; });
        ASSERT_GT(glyph.count, 6);
        EXPECT_GE(glyph.box.Height(), 3);
        EXPECT_EQ(glyph.box.left + glyph.box.right, arrow.button.left + arrow.button.right) << "centred across";
        const int tipRow = arrow.up ? glyph.box.top : glyph.box.bottom - 1;
        const int baseRow = arrow.up ? glyph.box.bottom - 1 : glyph.box.top;
        const Rect tip(inner.left, tipRow, inner.right, tipRow + 1), base(inner.left, baseRow, inner.right, baseRow + 1);
        EXPECT_EQ(testsupport::InkWhere(*top, tip, [](plat::ColorRef c) { return plat::GValue(c) < 64; }).count, 1);
        EXPECT_EQ(testsupport::InkWhere(*top, base, [](plat::ColorRef c) { return plat::GValue(c) < 64; }).count,
                  glyph.box.Width());
    }
}

} // namespace

namespace {

TEST_F(Painting, ClipBoxesOfAPaintAndOfTheWindowsOwnDc)
{
    TestWindow w("w");
    ASSERT_TRUE(w.Create(nullptr, Rect(0, 0, 100, 80), plat::kWsVisible));
    w.UpdateWindow();
    Rect painted;
    w.m_painter = [&](plat::PaintDc& dc) { ASSERT_TRUE(dc.GetClipBox(painted)); };
    w.InvalidateRect(Rect(10, 20, 30, 25), false);
    w.InvalidateRect(Rect(50, 40, 60, 90), false);
    w.UpdateWindow();
    EXPECT_EQ(painted, Rect(10, 20, 60, 80)) << "the box of the region being painted";

    // The window's own DC draws at once onto what the window shows; its box is the client.
    std::unique_ptr<plat::Dc> dc = w.GetDc();
    ASSERT_TRUE(dc->GetClipBox(painted));
    EXPECT_EQ(painted, Rect(0, 0, 100, 80));
    dc->FillRect(Rect(5, 5, 7, 6), plat::Brush::Solid(kRed));
    EXPECT_EQ(w.GetSurface()->GetPixel(5, 5), kRed);
    EXPECT_EQ(w.GetSurface()->GetPixel(6, 5), kRed);
    EXPECT_FALSE(w.NeedsPaint()) << "drawing outside a paint invalidates nothing";

    TestWindow empty("empty");
    ASSERT_TRUE(empty.Create(nullptr, Rect(0, 0, 0, 0), plat::kWsVisible));
    EXPECT_FALSE(empty.GetDc()->GetClipBox(painted)) << "no client area: nothing to draw on";
}

TEST_F(Painting, ImageListsDrawByIndexLeavingTheMaskColourOut)
{
    // A strip of three 4x3 images: red, blue, and one with a lime (mask) middle column.
    constexpr plat::ColorRef kLime = testsupport::kLime;
    std::unique_ptr<plat::Bitmap> strip = plat::Bitmap::Create(13, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x)
            strip->SetPixel(x, y, x < 4 ? kRed : x < 8 ? kBlue : (x == 9 || x == 10) ? kLime : kGrey);
    plat::ImageList list(4, 3);
    EXPECT_EQ(list.Add(*strip, kLime), 0);
    EXPECT_EQ(list.GetImageCount(), 3) << "the odd column beyond the last whole image is left";
    EXPECT_EQ(list.Add(*strip), 3);
    EXPECT_EQ(list.GetImageCount(), 6);
    EXPECT_EQ(list.GetImageSize(), plat::Size(4, 3));

    plat::ImageInfo info;
    ASSERT_TRUE(list.GetImageInfo(2, &info));
    EXPECT_EQ(info.image, Rect(8, 0, 12, 3));
    for (int bad : {-1, 6}) EXPECT_FALSE(list.GetImageInfo(bad, &info)) << bad;

    testsupport::Canvas canvas(20, 10);
    canvas.dc.SetWindowOrg(-2, -1); // images follow the DC's coordinates
    EXPECT_TRUE(list.Draw(canvas.dc, 1, plat::Point(0, 0)));
    EXPECT_TRUE(list.Draw(canvas.dc, 2, plat::Point(6, 0)));
    EXPECT_TRUE(list.Draw(canvas.dc, 5, plat::Point(12, 0)));
    EXPECT_FALSE(list.Draw(canvas.dc, 6, plat::Point(0, 5)));
    struct Probe {
        int x, y;
        plat::ColorRef want;
    } probes[] = {
        {2, 1, kBlue},  {5, 3, kBlue},  {6, 1, kWhite}, // image 1 at (2, 1)
        {8, 1, kGrey},  {9, 1, kWhite}, {10, 2, kWhite}, {11, 3, kGrey}, // mask left out
        {14, 1, kGrey}, {15, 1, kLime}, {16, 2, kLime}, // no mask: every pixel
        {2, 5, kWhite},
    };
    for (const Probe& p : probes) EXPECT_EQ(canvas.At(p.x, p.y), p.want) << p.x << "," << p.y;

    plat::ImageList none(0, 3);
    EXPECT_EQ(none.Add(*strip), -1);
    plat::MemoryDc nowhere;
    EXPECT_FALSE(list.Draw(nowhere, 0, plat::Point(0, 0)));
}

} // namespace
