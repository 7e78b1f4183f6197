// Drawing on memory DCs, checked by reading pixels back: text placement by alignment,
// background modes, pens, brushes, shapes, inversion, selection, bitmaps and PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/system.h"
#include "platform/gfx/dc.h"
#include "tests/support/pixel_probe.h"

namespace {

using plat::Bitmap;
using plat::Brush;
using plat::ColorRef;
using plat::Font;
using plat::FontDesc;
using plat::MemoryDc;
using plat::Pen;
using plat::Point;
using plat::Rect;
using plat::Rgb;

using testsupport::kBlack;
using testsupport::kBlue;
using testsupport::kRed;
using testsupport::kWhite;
// A colour that no testsupport constant provides, so a fill can be told apart from pens drawn in
// black, red or blue.
constexpr ColorRef kDarkGreen = Rgb(0, 160, 0);

// Each test gets a 240 x 160 bitmap filled white and selected into a fresh MemoryDc; the helpers
// read pixels straight from the bitmap.
class GfxCanvas : public testing::Test {
protected:
    void SetUp() override
    {
        bitmap = Bitmap::Create(240, 160);
        ASSERT_TRUE(bitmap);
        bitmap->Fill(kWhite);
        // Selecting into a fresh MemoryDc returns the bitmap that was there before, which must be
        // null.
        EXPECT_EQ(dc.Select(bitmap.get()), nullptr);
    }

    // Reads the bitmap in device pixels, bypassing the DC's mapping mode, unlike dc.GetPixel.
    ColorRef At(int x, int y) const { return bitmap->GetPixel(x, y); }

    // The bounding box of every pixel that is not white; nullopt when there is none.
    std::optional<Rect> Ink() const
    {
        const testsupport::Ink ink = testsupport::InkOn(*bitmap, testsupport::Whole(*bitmap), kWhite);
        // A count of zero means nothing was drawn, and the box is then ignored.
        return ink.count ? std::optional<Rect>(ink.box) : std::nullopt;
    }

    // The set of colours present, white included, in increasing order.
    std::vector<ColorRef> Colours() const
    {
        // A linear search per pixel is enough for 38400 pixels and a handful of colours; the
        // result is sorted so Set can match it.
        std::vector<ColorRef> seen;
        for (int y = 0; y < bitmap->Height(); ++y)
            for (int x = 0; x < bitmap->Width(); ++x)
                if (std::find(seen.begin(), seen.end(), At(x, y)) == seen.end()) seen.push_back(At(x, y));
        std::sort(seen.begin(), seen.end());
        return seen;
    }

    // Lengths of the alternating runs of non-white and white along row y from x0 to x1.
    std::vector<int> Runs(int y, int x0, int x1) const
    {
        std::vector<int> runs;
        // Counting starts in the inked state, so a row that begins white yields a leading 0: W W B
        // B gives {0, 2, 2}.
        bool inked = true;
        int len = 0;
        for (int x = x0; x < x1; ++x) {
            const bool here = At(x, y) != kWhite;
            if (here == inked) {
                ++len;
            } else {
                runs.push_back(len);
                inked = here;
                len = 1;
            }
        }
        // The last run is pushed after the loop, so an empty range gives {0}.
        runs.push_back(len);
        return runs;
    }

    void Clear() { bitmap->Fill(kWhite); }

    std::unique_ptr<Bitmap> bitmap;
    MemoryDc dc;
};

// Sorts expected colours the way Colours orders its result, so the two compare with ==.
std::vector<ColorRef> Set(std::vector<ColorRef> colours)
{
    std::sort(colours.begin(), colours.end());
    return colours;
}

// The tests pass negative heights; at -16 two full-width characters measure 32 pixels wide, as the
// alignment test asserts.
FontDesc SongTi(int height)
{
    // Made with its face rather than given it after: GCC 12 at -O3 takes a short literal
    // assigned to the face for a read past its end (-Wstringop-overread).
    return FontDesc{.face = u"宋体", .height = height};
}

struct AlignCase {
    // A combination of the kTa flags, passed as it stands to SetTextAlign.
    unsigned align;
    int dx;       // where the text's cell starts, relative to the reference x, in extents
    int dyAscent; // ... and its top, relative to the reference y: 0 top, -1 ascent above, -2 height above
};

class GfxTextAlignment : public GfxCanvas, public testing::WithParamInterface<AlignCase> {};

TEST_P(GfxTextAlignment, InkLiesInTheCellTheAlignmentNames)
{
    const AlignCase& c = GetParam();
    Font font(SongTi(-16));
    dc.Select(&font);
    dc.SetBkMode(plat::kTransparent);
    dc.SetTextColor(kRed);
    dc.SetTextAlign(c.align);
    const auto tm = dc.GetTextMetrics();
    const int w = dc.GetTextExtent(u"中国").cx;
    // Two full-width characters at 16 pixels each: 2 x 16.
    ASSERT_EQ(w, 32);
    const int x = 120, y = 80;
    dc.TextOut(x, y, u"中国");

    // A dx of -1 puts the cell's right edge on x, and -2 centres it there. With w 32 and x 120,
    // centring gives 104 to 136.
    int left = x;
    if (c.dx == -1) left = x - w;
    if (c.dx == -2) left = x - w / 2;
    // A dyAscent of -1 puts the baseline on y, so the top lies ascent above it; -2 puts the bottom
    // on y.
    int top = y;
    if (c.dyAscent == -1) top = y - tm.ascent;
    if (c.dyAscent == -2) top = y - tm.height;
    const Rect cell(left, top, left + w, top + tm.height);

    const auto ink = Ink();
    ASSERT_TRUE(ink);
    // The ink lies wholly inside the cell exactly when its intersection with the cell equals
    // itself.
    EXPECT_EQ(ink->Intersect(cell), *ink) << "ink " << ink->left << "," << ink->top << " " << ink->right << ","
                                            << ink->bottom;
    // Two full-width characters fill most of their cell.
    EXPECT_GE(ink->Width(), w - 4);
    EXPECT_GE(ink->Height(), tm.height / 2);
    // Without antialiasing every glyph pixel has exactly the text colour.
    EXPECT_EQ(Colours(), Set({kRed, kWhite}));
}

// Each value pairs a flag set with where the cell must land. Left and top gives {0, 0}, so the
// cell starts at the reference point.
INSTANTIATE_TEST_SUITE_P(Alignments, GfxTextAlignment,
                         testing::Values(AlignCase{plat::kTaLeft | plat::kTaTop, 0, 0},
                                         AlignCase{plat::kTaLeft | plat::kTaBaseline, 0, -1},
                                         AlignCase{plat::kTaLeft | plat::kTaBottom, 0, -2},
                                         AlignCase{plat::kTaRight | plat::kTaTop, -1, 0},
                                         AlignCase{plat::kTaRight | plat::kTaBaseline, -1, -1},
                                         AlignCase{plat::kTaCenter | plat::kTaBaseline, -2, -1}));

TEST_F(GfxCanvas, AlignmentMovesTheSamePixels)
{
    Font font(FontDesc{u"Times New Roman", -20});
    dc.Select(&font);
    dc.SetBkMode(plat::kTransparent);
    // Measured before drawing. Shifting the right-aligned ink by this width must give exactly the
    // left-aligned box.
    const int w = dc.GetTextExtent(u"Hello").cx;
    dc.SetTextAlign(plat::kTaLeft | plat::kTaBaseline);
    dc.TextOut(100, 60, u"Hello");
    const auto left = Ink();
    Clear();
    dc.SetTextAlign(plat::kTaRight | plat::kTaBaseline);
    dc.TextOut(100, 60, u"Hello");
    auto right = Ink();
    ASSERT_TRUE(left && right);
    right->Offset(w, 0);
    EXPECT_EQ(*right, *left);
}

TEST_F(GfxCanvas, TextQualityChoosesAntialiasedOrAliasedGlyphsOnTheSamePenPositions)
{
    // A default FontDesc carries kDefaultQuality, the first case.
    EXPECT_EQ(FontDesc{}.quality, plat::kDefaultQuality);
    struct Case {
        std::uint8_t quality;
        bool smooth;
    };
    const Case cases[] = {
        {plat::kDefaultQuality, true},
        {plat::kAntialiasedQuality, true},
        {plat::kClearTypeQuality, true},
        {plat::kNonAntialiasedQuality, false},
    };
    std::optional<Rect> aliasedInk;
    std::vector<std::optional<Rect>> letters; // the ink of each case
    std::optional<int> extent;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.quality));
        FontDesc d{u"Times New Roman", -20};
        d.quality = c.quality;
        Font font(d);
        Clear();
        dc.Select(&font);
        dc.SetBkMode(plat::kTransparent);
        dc.SetTextColor(kBlue);
        // Measuring never depends on the quality.
        const int w = dc.GetTextExtent(u"Wavy").cx;
        // value_or(w) makes the first case compare with itself; every later case must match the
        // first width.
        EXPECT_EQ(w, extent.value_or(w));
        extent = w;
        dc.TextOut(20, 40, u"Wavy");
        const std::vector<ColorRef> colours = Colours();
        const testsupport::Ink ink = testsupport::InkOn(*bitmap, testsupport::Whole(*bitmap));
        // Every pixel is blue or a mix of blue and the white background.
        EXPECT_EQ(testsupport::TextInkOf(*bitmap, testsupport::Whole(*bitmap), kBlue, 0).count, ink.count);
        if (c.smooth) {
            EXPECT_GT(colours.size(), 4u) << "edges in shades between blue and white";
        } else {
            EXPECT_EQ(colours, Set({kBlue, kWhite}));
        }
        // kNonAntialiasedQuality is the last case, so aliasedInk is the same box as the last
        // element of letters.
        if (!c.smooth) aliasedInk = ink.box;
        letters.push_back(ink.box);
    }
    // The aliased text (last) and the smooth ones cover the same cells, give or take the
    // shaded edge pixel: the pen stands on the same whole pixels whatever the quality.
    ASSERT_TRUE(aliasedInk);
    // k + 1 < size skips the last, aliased entry. Tops are not compared, only left, right and
    // bottom within one pixel.
    for (size_t k = 0; k + 1 < letters.size(); ++k) {
        EXPECT_LE(std::abs(letters[k]->left - aliasedInk->left), 1);
        EXPECT_LE(std::abs(letters[k]->right - aliasedInk->right), 1);
        EXPECT_LE(std::abs(letters[k]->bottom - aliasedInk->bottom), 1);
    }
}

TEST_F(GfxCanvas, OpaqueBackgroundFillsExactlyTheCell)
{
    Font font(SongTi(-16));
    dc.Select(&font);
    dc.SetBkColor(kBlue);
    dc.SetTextColor(kBlack);
    EXPECT_EQ(dc.GetBkMode(), plat::kOpaque); // a fresh DC is opaque
    dc.TextOut(20, 30, u"中文");
    const auto tm = dc.GetTextMetrics();
    // 32 is two 16-pixel characters. The opaque fill must cover exactly that width and the font's
    // full height.
    const Rect cell(20, 30, 20 + 32, 30 + tm.height);
    EXPECT_EQ(Ink(), cell);
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x) ASSERT_TRUE(At(x, y) == kBlue || At(x, y) == kBlack);
    EXPECT_EQ(Colours(), Set({kBlack, kWhite, kBlue}));

    Clear();
    // SetBkMode returns the mode it replaces.
    EXPECT_EQ(dc.SetBkMode(plat::kTransparent), plat::kOpaque);
    dc.TextOut(20, 30, u"中文");
    EXPECT_EQ(Colours(), Set({kBlack, kWhite}));
}

TEST_F(GfxCanvas, UnderlineAndStrikeOutSpanTheText)
{
    FontDesc d{u"Times New Roman", -24};
    d.underline = true;
    d.strikeOut = true;
    Font font(d);
    dc.Select(&font);
    dc.SetBkMode(plat::kTransparent);
    dc.SetTextAlign(plat::kTaBaseline);
    const int w = dc.GetTextExtent(u"a b").cx;
    dc.TextOut(40, 80, u"a b");
    // Rows that are inked over the whole width: one under the baseline, one through the
    // middle of the lower-case letters (the space between them shows it best).
    std::vector<int> fullRows;
    // Rows 40 to 99 span the text around the baseline at 80. A row counts only if every pixel from
    // x 40 to 40 + w - 1 is black.
    for (int y = 40; y < 100; ++y) {
        bool full = true;
        for (int x = 40; x < 40 + w; ++x) full = full && At(x, y) == kBlack;
        if (full) fullRows.push_back(y);
    }
    ASSERT_GE(fullRows.size(), 2u);
    EXPECT_GT(fullRows.back(), 80);  // underline below the baseline
    EXPECT_LT(fullRows.front(), 80); // strike-out above it
    // The lines stop at the text's extent: the pixel just past it is white.
    EXPECT_EQ(At(40 + w, fullRows.back()), kWhite);
}

TEST_F(GfxCanvas, EscapementTurnsTextCounterClockwise)
{
    FontDesc d = SongTi(-16);
    // The checks expect the three glyphs to rise from the reference point, up to 48 pixels (3 x
    // 16) above y 120, within one ascent to its left.
    d.escapement = 900;
    Font font(d);
    dc.Select(&font);
    dc.SetBkMode(plat::kTransparent);
    dc.SetTextAlign(plat::kTaBaseline);
    const auto tm = dc.GetTextMetrics();
    dc.TextOut(100, 120, u"中文字");
    const auto ink = Ink();
    ASSERT_TRUE(ink);
    // Reading upward from the reference point, the tops of the glyphs to the left.
    EXPECT_GE(ink->left, 100 - tm.ascent);
    EXPECT_LE(ink->right, 100 + tm.descent);
    EXPECT_GE(ink->top, 120 - 48);
    EXPECT_LE(ink->bottom, 120);
    EXPECT_GE(ink->Height(), 40);
}

TEST_F(GfxCanvas, TwipsModeMapsUpwardYToPixels)
{
    dc.SetMapMode(plat::kMmTwips);
    dc.Select(plat::StockPen(plat::StockObject::kNullPen));
    const Brush red = Brush::Solid(kRed);
    dc.Select(&red);
    // 1500 twips = 100 pixels at 96 dpi; y below the origin is negative.
    dc.Rectangle(150, -150, 1500, -750);
    // 1500 twips is 100 pixels, so 150 is 10 and 750 is 50. Because y grows upward, -150 maps to
    // row 10 and -750 to row 50.
    EXPECT_EQ(Ink(), Rect(10, 10, 100, 50));
    // dc.GetPixel takes logical units: (150, -150) is pixel (10, 10), while (150, 150) would be
    // row -10.
    EXPECT_EQ(dc.GetPixel(150, -150), kRed);
    EXPECT_EQ(dc.GetPixel(150, 150), plat::kInvalidColor); // above the top edge

    Clear();
    // 240 twips = 16 pixels, so this is the same 16-pixel face as elsewhere.
    Font font(SongTi(-240));
    dc.Select(&font);
    dc.SetBkMode(plat::kTransparent);
    dc.TextOut(1500, -1500, u"中"); // top-left at pixel (100, 100)
    const auto ink = Ink();
    ASSERT_TRUE(ink);
    // The glyph's ink fits inside a 16 x 16 square starting at pixel (100, 100).
    EXPECT_EQ(ink->Intersect(Rect(100, 100, 116, 116)), *ink);
}

TEST_F(GfxCanvas, AnisotropicModeScalesEachAxisByItsExtents)
{
    // Extents are taken only in the anisotropic mode.
    EXPECT_EQ(dc.SetWindowExt(10, 10), plat::Size(1, 1));
    // Outside the anisotropic mode the extent stays 1 x 1, and SetWindowExt returns it unchanged.
    EXPECT_EQ(dc.GetWindowExt(), plat::Size(1, 1));
    dc.SetMapMode(plat::kMmAnisotropic);
    dc.Select(plat::StockPen(plat::StockObject::kNullPen));
    const Brush red = Brush::Solid(kRed);
    dc.Select(&red);
    // Device = (logical - window origin) x viewport / window + viewport origin. In row 1 that is
    // 10 x 2 = 20 and 20 x 0.5 = 10; row 2's origin of -10 gives (10 + 10) x 2 = 40; row 3 gives
    // 30 / 3 + 5 = 15.
    struct Row {
        plat::Size window, viewport;
        Point windowOrg, viewportOrg;
        Rect logical, device;
    } const rows[] = {
        {{100, 100}, {200, 50}, {0, 0}, {0, 0}, {10, 20, 60, 100}, {20, 10, 120, 50}},
        {{100, 100}, {200, 50}, {-10, 0}, {0, 0}, {10, 20, 60, 100}, {40, 10, 140, 50}},
        {{300, 200}, {100, 100}, {0, 0}, {5, 7}, {30, 40, 330, 140}, {15, 27, 115, 77}},
        // A negative extent turns the axis: y grows upward from the viewport origin.
        {{100, -100}, {100, 100}, {0, 0}, {0, 150}, {10, 100, 50, 20}, {10, 50, 50, 130}},
    };
    for (const Row& row : rows) {
        // The trace tags each row by its window extent, for example 100100 for 100 x 100; rows 1
        // and 2 share that tag.
        SCOPED_TRACE(row.window.cx * 1000 + row.window.cy);
        Clear();
        dc.SetWindowExt(row.window.cx, row.window.cy);
        dc.SetViewportExt(row.viewport.cx, row.viewport.cy);
        dc.SetWindowOrg(row.windowOrg.x, row.windowOrg.y);
        dc.SetViewportOrg(row.viewportOrg.x, row.viewportOrg.y);
        EXPECT_EQ(dc.GetWindowExt(), row.window);
        EXPECT_EQ(dc.GetViewportExt(), row.viewport);
        // The red brush and the null pen from above give a filled box whose ink equals the mapped
        // rectangle.
        dc.Rectangle(row.logical.left, row.logical.top, row.logical.right, row.logical.bottom);
        EXPECT_EQ(Ink(), row.device);
    }
    // An extent of 0 is refused and the one before stays.
    dc.SetWindowExt(0, 5);
    // 0 is refused, so the last row's 100 x -100 stays.
    EXPECT_EQ(dc.GetWindowExt(), plat::Size(100, -100));
}

TEST_F(GfxCanvas, AnisotropicModeScalesFontsAndMeasuresInLogicalUnits)
{
    Font font(SongTi(-16));
    dc.Select(&font);
    // The reference measurement, taken in the default mode.
    const plat::Size plain = dc.GetTextExtent(u"中中中");
    dc.SetMapMode(plat::kMmAnisotropic);
    // The viewport is twice the window, so one logical unit is two pixels.
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 200);
    // The font is 16 logical units high, drawn 32 pixels high; measured, the text keeps its
    // logical size to within the rounding of the larger glyphs.
    const plat::Size scaled = dc.GetTextExtent(u"中中中");
    EXPECT_NEAR(scaled.cx, plain.cx, 2);
    EXPECT_NEAR(scaled.cy, plain.cy, 2);
    dc.SetBkMode(plat::kTransparent);
    dc.TextOut(10, 10, u"中");
    const auto ink = Ink();
    ASSERT_TRUE(ink);
    // TextOut at logical (10, 10) lands at pixel (20, 20) or later.
    EXPECT_GE(ink->left, 20);
    EXPECT_GE(ink->top, 20);
    EXPECT_GE(ink->Height(), 24);
    // The bottom stays within twice the plain height below pixel 20, plus 2 for rounding.
    EXPECT_LE(ink->bottom, 20 + 2 * plain.cy + 2);
}

struct PenCase {
    plat::PenStyle style;
    std::vector<int> runs; // inked, blank, inked, ... from the line's first pixel
};

class GfxPenStyles : public GfxCanvas, public testing::WithParamInterface<PenCase> {};

TEST_P(GfxPenStyles, ThinLinesFollowTheirPattern)
{
    const PenCase& c = GetParam();
    const Pen pen(c.style, 1, kBlue);
    dc.Select(&pen);
    dc.SetBkMode(plat::kTransparent);
    // From x 10 to 57 is 48 pixels, because LineTo leaves out its end point.
    dc.MoveTo(10, 20);
    dc.LineTo(58, 20);
    // Runs starts in the inked state, so the first value is the line's first dash.
    EXPECT_EQ(Runs(20, 10, 58), c.runs);
    EXPECT_EQ(At(9, 20), kWhite);
    EXPECT_EQ(At(58, 20), kWhite); // the last point is left out
    EXPECT_EQ(At(20, 19), kWhite);
    EXPECT_EQ(At(20, 21), kWhite);
}

// Each run list sums to 48, the line's length: dash is 18 on and 6 off; dot is 3 on and 3 off;
// dash-dot is 9, 6, 3, 6; dash-dot-dot is 9 followed by five runs of 3.
INSTANTIATE_TEST_SUITE_P(Styles, GfxPenStyles,
                         testing::Values(PenCase{plat::kPenSolid, {48}}, PenCase{plat::kPenDash, {18, 6, 18, 6}},
                                         PenCase{plat::kPenDot, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
                                         PenCase{plat::kPenDashDot, {9, 6, 3, 6, 9, 6, 3, 6}},
                                         PenCase{plat::kPenDashDotDot, {9, 3, 3, 3, 3, 3, 9, 3, 3, 3, 3, 3}}));

TEST_F(GfxCanvas, OpaqueModeFillsTheGapsOfStyledLines)
{
    // At width 0 the pen still draws its dash pattern, as the blue first pixel and red gap show.
    const Pen pen(plat::kPenDash, 0, kBlue);
    dc.Select(&pen);
    dc.SetBkColor(kRed);
    dc.MoveTo(10, 20);
    dc.LineTo(58, 20);
    EXPECT_EQ(At(10, 20), kBlue);
    EXPECT_EQ(At(30, 20), kRed);
    // In the default opaque mode the gaps take the red background, so the whole row is a single
    // run of 48.
    EXPECT_EQ(Runs(20, 10, 58), std::vector<int>{48});
}

TEST_F(GfxCanvas, WidePensAndTheNullPen)
{
    const Pen wide(plat::kPenDash, 5, kBlue); // styles apply to thin pens only
    dc.Select(&wide);
    dc.MoveTo(20, 40);
    dc.LineTo(100, 40);
    // Width 5 centred on y 40 covers rows 38 to 42.
    for (int y = 38; y <= 42; ++y) EXPECT_EQ(At(60, y), kBlue) << y;
    EXPECT_EQ(At(60, 37), kWhite);
    EXPECT_EQ(At(60, 43), kWhite);
    // From 22 to 98 the wide line is one unbroken run of 76, so its dash style has no effect.
    EXPECT_EQ(Runs(40, 22, 98), std::vector<int>{76});

    const Pen even(plat::kPenSolid, 2, kRed);
    dc.Select(&even);
    dc.MoveTo(20, 80);
    dc.LineTo(100, 80);
    // At width 2 the line covers rows 79 and 80: the extra row falls above y.
    EXPECT_EQ(At(60, 78), kWhite);
    EXPECT_EQ(At(60, 79), kRed);
    EXPECT_EQ(At(60, 80), kRed);
    EXPECT_EQ(At(60, 81), kWhite);

    Clear();
    dc.Select(plat::StockPen(plat::StockObject::kNullPen));
    dc.MoveTo(10, 10);
    dc.LineTo(100, 100);
    EXPECT_FALSE(Ink());
}

TEST_F(GfxCanvas, DiagonalAndPolylineStrokesAreConnected)
{
    dc.MoveTo(10, 10);
    dc.LineTo(60, 35);
    // Every column from 10 to 59 has at least one black pixel, so the diagonal has no gaps.
    for (int x = 10; x < 60; ++x) {
        int inked = 0;
        for (int y = 0; y < 60; ++y) inked += At(x, y) == kBlack;
        EXPECT_GE(inked, 1) << x;
    }
    Clear();
    const std::vector<Point> zigzag{{10, 100}, {50, 60}, {90, 100}, {130, 60}};
    dc.Polyline(zigzag);
    EXPECT_EQ(At(10, 100), kBlack);
    EXPECT_EQ(At(50, 60), kBlack);
    EXPECT_EQ(At(90, 100), kBlack);
    // (70, 80) lies on the segment from (50, 60) to (90, 100).
    EXPECT_EQ(At(70, 80), kBlack);
    // Right and bottom are one past the outermost points, 130 and 100.
    EXPECT_EQ(Ink()->Intersect(Rect(10, 60, 131, 101)), *Ink());
}

TEST_F(GfxCanvas, ThinDiagonalLinesDrawTheirFirstPixelAndLeaveOutTheLast)
{
    // A zigzag of 2 x 2 steps, as the spelling line is drawn: every corner shows.
    dc.MoveTo(10, 8);
    // i from 1 to 5 moves to x 12, 14, 16, 18 and 20, with y alternating between 10 and 8.
    for (int i = 1; i < 6; ++i) dc.LineTo(10 + 2 * i, i % 2 ? 10 : 8);
    for (int x = 10; x < 20; ++x) {
        // A column with x % 4 == 2 is a corner at y 8, x % 4 == 0 is a corner at y 10, and the
        // rest sit between on row 9: x 10 is 8, 11 is 9, 12 is 10 and 14 is 8.
        const int y = x % 4 == 2 ? 8 : x % 4 == 0 ? 10 : 9;
        EXPECT_EQ(At(x, y), kBlack) << x;
        // Rows 7 to 11, apart from the expected one, stay white: one pixel per column.
        for (int other = 7; other <= 11; ++other) {
            if (other == y) continue;
            EXPECT_EQ(At(x, other), kWhite) << x << "," << other;
        }
    }
    EXPECT_EQ(At(20, 10), kWhite) << "the last point is left out";

    Clear();
    dc.MoveTo(30, 30);
    dc.LineTo(40, 35);
    EXPECT_EQ(At(30, 30), kBlack);
    EXPECT_EQ(At(40, 35), kWhite);
    // From (30, 30) to (40, 35) the ink spans x 30 to 39 and y 30 to 34, leaving out the end
    // pixel.
    EXPECT_EQ(Ink(), Rect(30, 30, 40, 35));
}

TEST_F(GfxCanvas, PatternRunsOnAlongAPolylineOfThinLines)
{
    const Pen dot(plat::kPenDot, 1, kBlue);
    dc.Select(&dot);
    dc.SetBkMode(plat::kTransparent);
    // Two pixels in the first line, then the dot pattern goes on round the corner.
    const std::vector<Point> corner{{10, 20}, {12, 20}, {12, 40}};
    dc.Polyline(corner);
    EXPECT_EQ(At(10, 20), kBlue);
    EXPECT_EQ(At(11, 20), kBlue);
    // (12, 20) is the third pixel of the first dot, carried over from the two pixels of the first
    // line.
    EXPECT_EQ(At(12, 20), kBlue);
    EXPECT_EQ(At(12, 21), kWhite);
    // Three pixels off, 21 to 23, then the next dot starts at 24.
    EXPECT_EQ(At(12, 23), kWhite);
    EXPECT_EQ(At(12, 24), kBlue);
    // A line that lies wholly outside the bitmap draws nothing and costs no time.
    Clear();
    dc.Select(plat::StockPen(plat::StockObject::kBlackPen));
    dc.MoveTo(-4000000, -10);
    // The whole line lies on row -10, above the bitmap.
    dc.LineTo(4000000, -10);
    EXPECT_FALSE(Ink());
}

TEST_F(GfxCanvas, RectangleCoversRightAndBottomExclusive)
{
    const Brush fill = Brush::Solid(kDarkGreen);
    const Pen border(plat::kPenSolid, 1, kBlue);
    dc.Select(&fill);
    dc.Select(&border);
    dc.Rectangle(10, 20, 30, 50);
    // The last border pixel is (29, 49), so right and bottom are exclusive.
    EXPECT_EQ(Ink(), Rect(10, 20, 30, 50));
    EXPECT_EQ(At(10, 20), kBlue);
    EXPECT_EQ(At(29, 49), kBlue);
    EXPECT_EQ(At(29, 30), kBlue);
    // Pixels inside the one-pixel border take the brush colour.
    EXPECT_EQ(At(11, 21), kDarkGreen);
    EXPECT_EQ(At(28, 48), kDarkGreen);

    Clear();
    dc.Select(plat::StockBrush(plat::StockObject::kNullBrush));
    dc.Rectangle(10, 20, 30, 50);
    // With the null brush, only the border is drawn and the inside stays white.
    EXPECT_EQ(At(10, 35), kBlue);
    EXPECT_EQ(At(20, 35), kWhite);

    Clear();
    dc.Select(&fill);
    dc.Select(plat::StockPen(plat::StockObject::kNullPen));
    dc.Rectangle(30, 50, 10, 20); // corners in either order
    EXPECT_EQ(Ink(), Rect(10, 20, 30, 50));
    // With the null pen, only the fill colour appears.
    EXPECT_EQ(Colours(), Set({kDarkGreen, kWhite}));
}

TEST_F(GfxCanvas, EllipseFillsItsBoxAndNotItsCorners)
{
    const Brush fill = Brush::Solid(kRed);
    dc.Select(&fill);
    dc.Select(plat::StockPen(plat::StockObject::kNullPen));
    dc.Ellipse(20, 10, 100, 50);
    // The ink touches all four sides of the box, while the corner pixels stay white.
    EXPECT_EQ(Ink(), Rect(20, 10, 100, 50));
    EXPECT_EQ(At(60, 30), kRed);
    EXPECT_EQ(At(21, 11), kWhite);
    EXPECT_EQ(At(98, 48), kWhite);

    Clear();
    const Pen ring(plat::kPenSolid, 1, kBlue);
    dc.Select(&ring);
    dc.Select(plat::StockBrush(plat::StockObject::kNullBrush));
    dc.Ellipse(20, 10, 100, 50);
    EXPECT_EQ(Ink(), Rect(20, 10, 100, 50));
    // The ring touches the middle of the top edge and of the left edge; the centre stays white.
    EXPECT_EQ(At(60, 10), kBlue);
    EXPECT_EQ(At(20, 30), kBlue);
    EXPECT_EQ(At(60, 30), kWhite);

    Clear();
    const Pen redPen(plat::kPenSolid, 1, kRed);
    dc.Select(&fill);
    dc.Select(&redPen);
    dc.Ellipse(50, 50, 53, 53); // a dot of diameter 3, as underline dots are drawn
    EXPECT_EQ(At(51, 51), kRed);
    // The dot stays inside its 3 x 3 box.
    EXPECT_EQ(Ink()->Intersect(Rect(50, 50, 53, 53)), *Ink());
}

TEST_F(GfxCanvas, PolygonFillsAlternately)
{
    const Brush fill = Brush::Solid(kDarkGreen);
    dc.Select(&fill);
    dc.Select(plat::StockPen(plat::StockObject::kNullPen));
    // A five-pointed star drawn in one stroke: its centre is crossed twice, so stays empty.
    const std::vector<Point> star{{100, 10}, {130, 100}, {55, 45}, {145, 45}, {70, 100}};
    dc.Polygon(star);
    EXPECT_EQ(At(100, 20), kDarkGreen);  // top point
    // (100, 60) lies in the centre pentagon, which is crossed twice and so stays white under
    // alternate filling.
    EXPECT_EQ(At(100, 60), kWhite);  // centre
    // Just below the horizontal edge at y 45, inside the left point.
    EXPECT_EQ(At(60, 46), kDarkGreen);   // left point
    EXPECT_EQ(At(100, 120), kWhite);

    Clear();
    const Pen border(plat::kPenSolid, 1, kBlack);
    dc.Select(&border);
    const std::vector<Point> triangle{{10, 10}, {60, 10}, {10, 60}};
    dc.Polygon(triangle);
    // With a pen the border is black. (20, 20) is inside the triangle, while (50, 50) lies beyond
    // the edge from (60, 10) to (10, 60), where x + y = 70.
    EXPECT_EQ(At(10, 10), kBlack);
    EXPECT_EQ(At(35, 10), kBlack);
    EXPECT_EQ(At(20, 20), kDarkGreen);
    EXPECT_EQ(At(50, 50), kWhite);
}

struct HatchCase {
    plat::HatchStyle hatch;
    bool rows, columns, falling, rising; // line families the pattern must contain
};

class GfxHatches : public GfxCanvas, public testing::WithParamInterface<HatchCase> {};

TEST_P(GfxHatches, RepeatEveryEightPixelsAndKeepTheBackgroundWhenTransparent)
{
    const HatchCase& c = GetParam();
    const Brush brush = Brush::Hatched(c.hatch, kBlue);
    dc.SetBkMode(plat::kTransparent);
    // In transparent mode, only the hatch lines are drawn.
    dc.FillRect(Rect(0, 0, 64, 64), brush);
    EXPECT_EQ(Ink()->Intersect(Rect(0, 0, 64, 64)), *Ink());
    EXPECT_EQ(Colours(), Set({kWhite, kBlue}));
    bool fullRow = false, fullColumn = false, falling = false, rising = false;
    // For each offset i from 0 to 7, the loop checks 48 pixels along a row, a column, a falling
    // diagonal from (i, 0) and a rising one from (i, 56). A family is present if some offset has
    // all 48 pixels blue.
    for (int i = 0; i < 8; ++i) {
        bool row = true, col = true, fall = true, rise = true;
        for (int j = 0; j < 48; ++j) {
            row = row && At(j, i) == kBlue;
            col = col && At(i, j) == kBlue;
            fall = fall && At(i + j, j) == kBlue;
            rise = rise && At(i + j, 56 - j) == kBlue;
        }
        fullRow |= row;
        fullColumn |= col;
        falling |= fall;
        rising |= rise;
    }
    EXPECT_EQ(fullRow, c.rows);
    EXPECT_EQ(fullColumn, c.columns);
    EXPECT_EQ(falling, c.falling);
    EXPECT_EQ(rising, c.rising);
    // Each pixel matches the one 8 to the right and 8 down.
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 56; ++x) ASSERT_EQ(At(x, y), At(x + 8, y + 8));

    Clear();
    dc.SetBkMode(plat::kOpaque);
    dc.SetBkColor(kRed);
    dc.FillRect(Rect(0, 0, 64, 64), brush);
    // In opaque mode the gaps take the red background, so the whole square is inked.
    EXPECT_EQ(Colours(), Set({kWhite, kBlue, kRed}));
    EXPECT_EQ(Ink(), Rect(0, 0, 64, 64));
}

// Each row lists the line families a pattern must contain and lack: cross is rows plus columns,
// and diagonal cross is both diagonals.
INSTANTIATE_TEST_SUITE_P(Patterns, GfxHatches,
                         testing::Values(HatchCase{plat::kHatchHorizontal, true, false, false, false},
                                         HatchCase{plat::kHatchVertical, false, true, false, false},
                                         HatchCase{plat::kHatchFDiagonal, false, false, true, false},
                                         HatchCase{plat::kHatchBDiagonal, false, false, false, true},
                                         HatchCase{plat::kHatchCross, true, true, false, false},
                                         HatchCase{plat::kHatchDiagCross, false, false, true, true}));

TEST_F(GfxCanvas, InvertTwiceRestoresAndClipsAtTheEdges)
{
    bitmap->SetPixel(5, 5, Rgb(10, 20, 30));
    // The part past the top-left edge is clipped, leaving (0, 0) to (20, 20).
    dc.InvertRect(Rect(-10, -10, 20, 20));
    EXPECT_EQ(At(0, 0), kBlack);
    EXPECT_EQ(At(19, 19), kBlack);
    EXPECT_EQ(At(20, 20), kWhite);
    // Inversion takes each channel from 255, so 10, 20, 30 become 245, 235, 225.
    EXPECT_EQ(At(5, 5), Rgb(245, 235, 225));
    // With the corners reversed it is the same rectangle, so a second inversion restores every
    // pixel.
    dc.InvertRect(Rect(20, 20, -10, -10));
    EXPECT_EQ(At(5, 5), Rgb(10, 20, 30));
    EXPECT_EQ(Colours(), Set({Rgb(10, 20, 30), kWhite}));
    dc.InvertRect(Rect(1000, 1000, 5000, 5000)); // wholly outside: nothing
    EXPECT_EQ(At(239, 159), kWhite);
}

TEST_F(GfxCanvas, SelectReturnsWhatWasThereSoCallersCanRestore)
{
    const Pen* stockPen = dc.CurrentPen();
    const plat::Brush* stockBrush = dc.CurrentBrush();
    const Font* stockFont = dc.CurrentFont();
    // A fresh DC holds the stock black pen, the white brush and the default GUI font.
    EXPECT_EQ(stockPen, plat::StockPen(plat::StockObject::kBlackPen));
    EXPECT_EQ(stockBrush, plat::StockBrush(plat::StockObject::kWhiteBrush));
    EXPECT_EQ(stockFont, plat::DefaultGuiFont());

    const Pen red(plat::kPenSolid, 1, kRed), blue(plat::kPenSolid, 1, kBlue);
    EXPECT_EQ(dc.Select(&red), stockPen);
    EXPECT_EQ(dc.Select(&blue), &red);
    const Brush green = Brush::Solid(kDarkGreen);
    EXPECT_EQ(dc.Select(&green), stockBrush);
    Font font(SongTi(-20));
    EXPECT_EQ(dc.Select(&font), stockFont);
    EXPECT_EQ(dc.Select(static_cast<const Pen*>(nullptr)), nullptr); // selects nothing
    EXPECT_EQ(dc.CurrentPen(), &blue);

    // Each setter returns the previous value: text colour black, background white, alignment
    // kTaLeft | kTaTop and mode opaque.
    EXPECT_EQ(dc.SetTextColor(kRed), kBlack);
    EXPECT_EQ(dc.SetBkColor(kBlue), kWhite);
    EXPECT_EQ(dc.SetTextAlign(plat::kTaBaseline), plat::kTaLeft | plat::kTaTop);
    EXPECT_EQ(dc.SetBkMode(plat::kTransparent), plat::kOpaque);
    // 99 is not a mode, so the call returns 0 and the mode stays transparent.
    EXPECT_EQ(dc.SetBkMode(99), 0);
    EXPECT_EQ(dc.GetBkMode(), plat::kTransparent);

    // Putting everything back gives the stock objects' drawing again.
    dc.Select(stockPen);
    dc.Select(stockBrush);
    EXPECT_EQ(dc.Select(stockFont), &font);
    dc.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(At(10, 10), kBlack);
    EXPECT_EQ(At(15, 15), kWhite);
    // The default font's height minus its internal leading is 12.
    EXPECT_EQ(dc.GetTextMetrics().height - dc.GetTextMetrics().internalLeading, 12);
}

TEST_F(GfxCanvas, ObjectsDestroyedWhileSelectedDrawOn)
{
    {
        // The pen and font are destroyed at the end of the block while still selected; the drawing
        // after it must still use red and a 16-pixel font.
        auto pen = std::make_unique<Pen>(plat::kPenSolid, 1, kRed);
        auto font = std::make_unique<Font>(SongTi(-16));
        dc.Select(pen.get());
        dc.Select(font.get());
    }
    dc.MoveTo(0, 100);
    dc.LineTo(50, 100);
    dc.SetBkMode(plat::kTransparent);
    dc.TextOut(60, 60, u"中");
    EXPECT_EQ(At(20, 100), kRed);
    // The destroyed font still measures 16 pixels per character.
    EXPECT_EQ(dc.GetTextExtent(u"中").cx, 16);

    // A bitmap deleted while selected: drawing and reading stay safe.
    auto other = Bitmap::Create(10, 10);
    MemoryDc second;
    second.Select(other.get());
    other.reset();
    second.Rectangle(0, 0, 5, 5);
    second.InvertRect(Rect(0, 0, 10, 10));
    // Reading inside the deleted bitmap's area still returns a colour.
    EXPECT_NE(second.GetPixel(2, 2), plat::kInvalidColor);
}

TEST(GfxMemoryDcWithoutBitmap, DrawsNothingAndReadsInvalid)
{
    MemoryDc dc;
    EXPECT_EQ(dc.CurrentBitmap(), nullptr);
    dc.Rectangle(0, 0, 10, 10);
    dc.TextOut(0, 0, u"x");
    dc.InvertRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(dc.GetPixel(0, 0), plat::kInvalidColor);
    EXPECT_EQ(dc.SetPixel(0, 0, kRed), plat::kInvalidColor);
    EXPECT_EQ(dc.GetTextExtent(u"中").cx, 12); // still measures, with the 12-pixel default font

    // A Dc made with 300 and 300; the compatible memory DC takes its resolution, 300 on both axes.
    plat::Dc printer(300, 300);
    MemoryDc compatible(&printer);
    EXPECT_EQ(compatible.LogPixelsY(), 300);
    EXPECT_EQ(compatible.GetDeviceCaps(plat::kLogPixelsX), 300);
}

TEST_F(GfxCanvas, PixelsOutsideReadInvalid)
{
    EXPECT_EQ(dc.GetPixel(-1, 0), plat::kInvalidColor);
    // 240 and 160 are one past the last column and the last row.
    EXPECT_EQ(dc.GetPixel(240, 0), plat::kInvalidColor);
    EXPECT_EQ(dc.GetPixel(0, 160), plat::kInvalidColor);
    // SetPixel inside the bitmap returns the colour it set.
    EXPECT_EQ(dc.SetPixel(3, 4, Rgb(1, 2, 3)), Rgb(1, 2, 3));
    EXPECT_EQ(bitmap->GetPixel(3, 4), Rgb(1, 2, 3));
    EXPECT_EQ(bitmap->GetPixel(-5, 4), plat::kInvalidColor);
    // Row 160 is past the last row, so Row returns null.
    EXPECT_EQ(bitmap->Row(160), nullptr);
    bitmap->SetPixel(999, 999, kRed); // ignored
}

TEST(GfxBitmapCreate, RefusesSizesItCannotHold)
{
    EXPECT_FALSE(Bitmap::Create(0, 10));
    EXPECT_FALSE(Bitmap::Create(10, -1));
    EXPECT_FALSE(Bitmap::Create(Bitmap::kMaxSide + 1, 1));
    // 20000 x 20000 (400 million pixels) is refused as well.
    EXPECT_FALSE(Bitmap::Create(20000, 20000));
    auto b = Bitmap::Create(3, 2);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetSize(), plat::Size(3, 2));
    // A new bitmap starts black; the fixture fills its own white.
    EXPECT_EQ(b->GetPixel(2, 1), kBlack);
}

TEST_F(GfxCanvas, StretchBitmapCopiesByNearestPixel)
{
    auto src = Bitmap::Create(2, 2);
    src->SetPixel(0, 0, kRed);
    src->SetPixel(1, 0, kDarkGreen);
    src->SetPixel(0, 1, kBlue);
    src->SetPixel(1, 1, kBlack);
    // 2 x 2 stretched to 4 x 6, so each source pixel covers 2 columns and 3 rows. (11, 12) is
    // still source (0, 0), and (11, 13) is source (0, 1).
    dc.StretchBitmap(10, 10, 4, 6, *src);
    EXPECT_EQ(Ink(), Rect(10, 10, 14, 16));
    EXPECT_EQ(At(10, 10), kRed);
    EXPECT_EQ(At(11, 12), kRed);
    EXPECT_EQ(At(12, 10), kDarkGreen);
    EXPECT_EQ(At(11, 13), kBlue);
    EXPECT_EQ(At(13, 15), kBlack);

    Clear();
    // At (-1, -1) with size 2, only the source's bottom-right pixel lands on (0, 0).
    dc.StretchBitmap(-1, -1, 2, 2, *src); // clipped at the edge
    EXPECT_EQ(At(0, 0), kBlack);
    EXPECT_EQ(Ink(), Rect(0, 0, 1, 1));

    // Drawing a bitmap onto itself reads the source before writing.
    bitmap->SetPixel(0, 0, kRed);
    // Doubling onto itself: (1, 1) takes source (0, 0), which is red, and (2, 2) takes source (1,
    // 1), still white. So the red written at (1, 1) was not read back as a source.
    dc.StretchBitmap(0, 0, 480, 320, *bitmap);
    EXPECT_EQ(At(1, 1), kRed);
    EXPECT_EQ(At(2, 2), kWhite);
}

TEST_F(GfxCanvas, PngRoundTripAndBadFiles)
{
    dc.Select(plat::StockPen(plat::StockObject::kNullPen));
    const Brush fill = Brush::Solid(Rgb(12, 200, 99));
    dc.Select(&fill);
    dc.Rectangle(5, 5, 50, 40);
    // A lone pixel near the far corner, so the last rows are checked too.
    bitmap->SetPixel(200, 150, kRed);
    const plat::String path = plat::TempDir() + u"gfx_roundtrip.png";
    ASSERT_TRUE(bitmap->SavePng(path));
    auto back = Bitmap::LoadPng(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetSize(), bitmap->GetSize());
    // Every pixel must come back with its exact colour.
    for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x) ASSERT_EQ(back->GetPixel(x, y), At(x, y)) << x << "," << y;

    EXPECT_FALSE(Bitmap::LoadPng(plat::TempDir() + u"missing.png"));
    // A folder that does not exist makes the save fail.
    EXPECT_FALSE(bitmap->SavePng(plat::TempDir() + u"no/such/folder/x.png"));

    // A header that claims a huge picture is refused before anything is decoded.
    const plat::String hugePath = plat::TempDir() + u"huge.png";
    {
        std::FILE* f = std::fopen(plat::Utf16ToUtf8(hugePath).c_str(), "wb");
        ASSERT_TRUE(f);
        const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                        0,    1,   0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 2, 0, 0, 0, 0, 0, 0, 0};
        std::fwrite(header, 1, sizeof header, f);
        std::fclose(f);
    }
    EXPECT_FALSE(Bitmap::LoadPng(hugePath));
    const plat::String junkPath = plat::TempDir() + u"junk.png";
    {
        std::FILE* f = std::fopen(plat::Utf16ToUtf8(junkPath).c_str(), "wb");
        ASSERT_TRUE(f);
        // Plain words, with no PNG signature.
        std::fputs("not a picture at all, just words", f);
        std::fclose(f);
    }
    EXPECT_FALSE(Bitmap::LoadPng(junkPath));
}

} // namespace

namespace {

// Characters written together at their own points give, pixel for pixel, what one TextOut
// a character gives: in every alignment, in the cases that are drawn a character at a
// time (opaque cells, underline, strike-out, a turned font), with glyphs of more than one
// face, overlapping cells and lone surrogates.
struct EachCase {
    const char* name;
    const char16_t* face;
    unsigned align;
    // kTransparent or kOpaque; the opaque case fills each cell with blue.
    int bkMode;
    bool underline;
    bool strikeOut;
    int escapement;
    // One UTF-16 code unit per origin; each lone surrogate stands alone as a separate unit.
    const char16_t* codes;
};

TEST(TextOutEach, EqualsOneTextOutACharacter)
{
    const EachCase cases[] = {
        {"latin, baseline left", u"Times New Roman", plat::kTaBaseline | plat::kTaLeft, plat::kTransparent, false, false, 0,
         u"Quick brown fox, 3.14"},
        {"mixed faces", u"SimSun", plat::kTaBaseline | plat::kTaLeft, plat::kTransparent, false, false, 0,
         u"汉字Latin混排“引号”"},
        {"top centre", u"Times New Roman", plat::kTaTop | plat::kTaCenter, plat::kTransparent, false, false, 0,
         u"Wide MW ij"},
        {"bottom right", u"SimSun", plat::kTaBottom | plat::kTaRight, plat::kTransparent, false, false, 0,
         u"右对齐ab"},
        {"opaque cells", u"Times New Roman", plat::kTaBaseline | plat::kTaLeft, plat::kOpaque, false, false, 0,
         u"Filled"},
        {"underline and strike-out", u"Arial", plat::kTaBaseline | plat::kTaLeft, plat::kTransparent, true, true, 0,
         u"Struck 删除"},
        {"turned", u"Arial", plat::kTaBaseline | plat::kTaLeft, plat::kTransparent, false, false, 450, u"Turned"},
        {"lone surrogates", u"Arial", plat::kTaBaseline | plat::kTaLeft, plat::kTransparent, false, false, 0,
         u"a\xD83D" u"b\xDE00" u"c"},
    };
    for (const EachCase& c : cases) {
        SCOPED_TRACE(c.name);
        FontDesc d{c.face, -19};
        d.underline = c.underline;
        d.strikeOut = c.strikeOut;
        d.escapement = c.escapement;
        Font font(d);
        const plat::StringView codes(c.codes);
        // Points 9 pixels apart on two baselines: cells overlap, and the second line's
        // glyphs cross the first's.
        std::vector<Point> origins;
        // Point i sits at x 12 + 9i, and odd i drop to y 51: i 0 is (12, 40), i 1 is (21, 51) and
        // i 2 is (30, 40).
        for (std::size_t i = 0; i < codes.size(); ++i)
            origins.emplace_back(12 + 9 * static_cast<int>(i), 40 + 11 * static_cast<int>(i % 2));
        // Draws on a fresh 260 x 100 canvas, either with one TextOutEach or with one TextOut per
        // code unit, using the same font and state each way.
        auto draw = [&](bool together) {
            testsupport::Canvas canvas(260, 100);
            canvas.dc.Select(&font);
            canvas.dc.SetTextAlign(c.align);
            canvas.dc.SetBkMode(c.bkMode);
            canvas.dc.SetBkColor(kBlue);
            canvas.dc.SetTextColor(kDarkGreen);
            if (together) canvas.dc.TextOutEach(origins, codes);
            else
                for (std::size_t i = 0; i < codes.size(); ++i) canvas.dc.TextOut(origins[i].x, origins[i].y, codes.substr(i, 1));
            return std::move(canvas.bitmap);
        };
        const auto each = draw(false);
        const auto together = draw(true);
        // More than 40 inked pixels, so the comparison is never between two blank canvases.
        ASSERT_GT(testsupport::InkOn(*each, testsupport::Whole(*each), kWhite).count, 40);
        int differing = 0;
        for (int y = 0; y < each->Height(); ++y)
            for (int x = 0; x < each->Width(); ++x) differing += each->GetPixel(x, y) != together->GetPixel(x, y);
        // The two drawings must be identical, pixel for pixel.
        EXPECT_EQ(differing, 0);
    }
}

TEST(TextOutEach, DrawsNothingWithoutPointsOrTarget)
{
    const Point origin(10, 20);
    MemoryDc measuring; // no bitmap: nothing to draw on, nothing to fail
    // A DC with no bitmap must return without drawing.
    measuring.TextOutEach(std::span<const Point>(&origin, 1), u"x");
    testsupport::Canvas canvas(40, 40);
    // An empty list of points draws nothing, even with text given.
    canvas.dc.TextOutEach({}, u"abc");
    // An empty string draws nothing, even with a point given.
    canvas.dc.TextOutEach(std::span<const Point>(&origin, 1), u"");
    EXPECT_EQ(testsupport::InkOn(*canvas.bitmap, testsupport::Whole(*canvas.bitmap), kWhite).count, 0);
}

} // namespace
