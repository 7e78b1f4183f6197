// Text in a rectangle (alignment, single and broken lines, ellipsis, prefixes, measuring),
// the sunken 3-D edge, a DC's clip box and its window origin, read back from the pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gfx/dc.h"
#include "platform/gfx/draw_edge.h"
#include "platform/gfx/draw_text.h"
#include "platform/gfx/raster_ops.h"
#include "platform/gfx/sys_colors.h"
#include "tests/support/pixel_probe.h"

namespace {

using plat::Rect;
using testsupport::Canvas;
using testsupport::kBlack;
using testsupport::kRed;
using testsupport::kWhite;
using testsupport::TextInkOf;

// Aliased Latin text, so that pixel boxes are exact.
plat::Font LatinFont()
{
    // Made with its face rather than given it after: GCC 12 at -O3 takes a short literal
    // assigned to the face for a read past its end (-Wstringop-overread).
    return plat::Font(plat::FontDesc{.face = u"Arial", .height = -13, .quality = plat::kNonAntialiasedQuality});
}

// One parameterised case: a text, the DrawText format flags, where its black ink must end up, and
// how many lines it should make. The name becomes the test's suffix through the lambda at the end
// of the instantiation.
struct TextBoxCase {
    const char* name;
    const char16_t* text;
    unsigned format;
    // Where the ink must lie, relative to the rectangle (40, 20, 200, 80).
    enum Place { kLeftTop, kCentreTop, kRightTop, kLeftMiddle, kCentreMiddle, kRightMiddle } place;
    // Used twice: once for the height DrawText returns (lines times the font's line height), and
    // once for bounds on the height of the ink.
    int lines; // lines of text expected (by distinct ink bands)
};

// The fixture holds no state; each case builds its own canvas and font.
class TextInABox : public testing::TestWithParam<TextBoxCase> {};

// Draws one case with black transparent text into a fixed box on a white canvas, then checks it
// from the pixels: the returned height, the untouched rectangle, and where the ink's bounding box
// lies inside the box.
TEST_P(TextInABox, LandsWhereTheFormatPutsIt)
{
    const TextBoxCase& c = GetParam();
    Canvas canvas(240, 100);
    const plat::Font font = LatinFont();
    canvas.dc.Select(&font);
    canvas.dc.SetTextColor(kBlack);
    canvas.dc.SetBkMode(plat::kTransparent);
    // The box is 160 pixels wide (40 to 200) and 60 tall (20 to 80), so "Grid" leaves well over 20
    // pixels free on the side it is not aligned to.
    const Rect box(40, 20, 200, 80);
    // DrawText takes the rectangle by reference, so a copy is passed; without kDtCalcRect it must
    // come back unchanged.
    Rect r = box;
    const int height = plat::DrawText(canvas.dc, c.text, r, c.format);
    EXPECT_EQ(r, box) << "drawing leaves the rectangle as it was";
    const int lineHeight = canvas.dc.GetTextMetrics().height;
    // For "One\nTwo\r\nSix" the case expects 3 lines, so "\r\n" must count as a single break and
    // the result must be 3 * lineHeight.
    EXPECT_EQ(height, lineHeight * c.lines);

    // Ink is gathered over the whole bitmap, not only the box, so any stray pixel outside the box
    // fails the bound checks below.
    const testsupport::Ink ink = TextInkOf(*canvas.bitmap, testsupport::Whole(*canvas.bitmap), kBlack);
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.box.left, box.left);
    EXPECT_LE(ink.box.right, box.right);
    EXPECT_GE(ink.box.top, box.top);
    EXPECT_LE(ink.box.bottom, box.bottom);
    // Free pixels between the ink and each side of the box. Aligned text may sit at most 3 pixels
    // from its own side; centred text has slacks within 4 of each other.
    const int slackLeft = ink.box.left - box.left, slackRight = box.right - ink.box.right;
    switch (c.place) {
    case TextBoxCase::kLeftTop:
    case TextBoxCase::kLeftMiddle: EXPECT_LE(slackLeft, 3); EXPECT_GT(slackRight, 20); break;
    case TextBoxCase::kRightTop:
    case TextBoxCase::kRightMiddle: EXPECT_LE(slackRight, 3); EXPECT_GT(slackLeft, 20); break;
    case TextBoxCase::kCentreTop:
    case TextBoxCase::kCentreMiddle: EXPECT_NEAR(slackLeft, slackRight, 4); break;
    }
    // This relies on the enum's order: the three Middle places come after the three Top ones.
    const bool middle = c.place >= TextBoxCase::kLeftMiddle;
    // The box's middle is (20 + 80) / 2 = 50, so the ink's midpoint must lie between 46 and 54.
    // Text not centred vertically must start within 5 pixels of the top.
    if (middle) EXPECT_NEAR((ink.box.top + ink.box.bottom) / 2, (box.top + box.bottom) / 2, 4);
    else EXPECT_LT(ink.box.top - box.top, 5);
    // Lines are the font's height apart: the ink of n lines spans more than n - 1 of them.
    EXPECT_GT(ink.box.Height(), (c.lines - 1) * lineHeight);
    // n lines of ink can be no taller than n line heights.
    EXPECT_LE(ink.box.Height(), c.lines * lineHeight);
}

// VCentreNeedsSingleLine expects kDtVCenter alone to leave the text at the top.
// WordsBreakAtTheWidth expects the sentence to fill two lines in 160 pixels.
INSTANTIATE_TEST_SUITE_P(Formats, TextInABox, testing::Values(
    TextBoxCase{"Left", u"Grid", plat::kDtLeft | plat::kDtSingleLine, TextBoxCase::kLeftTop, 1},
    TextBoxCase{"Centre", u"Grid", plat::kDtCenter | plat::kDtSingleLine, TextBoxCase::kCentreTop, 1},
    TextBoxCase{"Right", u"Grid", plat::kDtRight | plat::kDtSingleLine, TextBoxCase::kRightTop, 1},
    TextBoxCase{"LeftMiddle", u"Grid", plat::kDtSingleLine | plat::kDtVCenter, TextBoxCase::kLeftMiddle, 1},
    TextBoxCase{"CentreMiddle", u"Grid", plat::kDtCenter | plat::kDtSingleLine | plat::kDtVCenter, TextBoxCase::kCentreMiddle, 1},
    TextBoxCase{"RightMiddle", u"Grid", plat::kDtRight | plat::kDtSingleLine | plat::kDtVCenter, TextBoxCase::kRightMiddle, 1},
    TextBoxCase{"LineEndsBreak", u"One\nTwo\r\nSix", plat::kDtLeft, TextBoxCase::kLeftTop, 3},
    TextBoxCase{"SingleLineKeepsOneLine", u"one two", plat::kDtSingleLine, TextBoxCase::kLeftTop, 1},
    TextBoxCase{"VCentreNeedsSingleLine", u"Grid", plat::kDtVCenter, TextBoxCase::kLeftTop, 1},
    TextBoxCase{"WordsBreakAtTheWidth", u"alpha beta gamma delta epsilon zeta eta", plat::kDtWordBreak, TextBoxCase::kLeftTop, 2}),
    [](const testing::TestParamInfo<TextBoxCase>& info) { return std::string(info.param.name); });

// The same over-long word is drawn with and without kDtEndEllipsis into a rectangle 80 pixels wide
// (10 to 90). Both outputs must stay inside it and run up to its end.
TEST(TextInABoxEdges, TooLongTextIsCutAtTheRectangleOrEndsInAnEllipsis)
{
    const plat::Font font = LatinFont();
    // The word has no spaces, so there is no break point and it cannot fit on one line.
    const plat::String longText = u"Averyveryverylongwordthatcannotfit";
    // The reference lines are drawn in a wide rectangle, where nothing is cut.
    auto draw = [&](const plat::String& text, unsigned format, int right = 90) {
        // Each drawing gets a fresh 200 by 40 canvas on the heap so it can be returned and
        // compared. The default right edge of 90 gives the 80-pixel rectangle.
        auto c = std::make_unique<Canvas>(200, 40);
        c->dc.Select(&font);
        c->dc.SetBkMode(plat::kTransparent);
        Rect r(10, 5, right, 30);
        plat::DrawText(c->dc, text, r, format);
        return c;
    };
    // Compares all 200 by 40 pixels of the two canvases.
    auto same = [](const Canvas& a, const Canvas& b) {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (a.At(x, y) != b.At(x, y)) return false;
        return true;
    };
    const unsigned single = plat::kDtSingleLine | plat::kDtNoPrefix;
    for (unsigned format : {single, single | plat::kDtEndEllipsis}) {
        const auto got = draw(longText, format);
        const testsupport::Ink ink = testsupport::InkOn(*got->bitmap, testsupport::Whole(*got->bitmap));
        ASSERT_GT(ink.count, 0);
        EXPECT_GE(ink.box.left, 10);
        EXPECT_LE(ink.box.right, 90) << "nothing is drawn outside the rectangle";
        // The ink must reach within 4 pixels of the right edge at 90, so the text is not stopped
        // early.
        EXPECT_GE(ink.box.right, 86) << "the text reaches the rectangle's end";
        // With the flag the line is the longest beginning that fits with "..." after it.
        int matching = -1;
        // Searches for the first prefix length k whose prefix plus "..." matches the output pixel
        // for pixel. Those references are drawn in a rectangle reaching 190, where nothing is cut.
        // Plain clipping must match no k.
        for (std::size_t k = 0; k <= longText.size() && matching < 0; ++k)
            if (same(*got, *draw(longText.substr(0, k) + u"...", single, 190))) matching = static_cast<int>(k);
        if (!(format & plat::kDtEndEllipsis)) {
            EXPECT_EQ(matching, -1);
            continue;
        }
        // The matched prefix with "..." must fit in 80 pixels, while one more letter must not.
        // That makes it the longest prefix that fits.
        ASSERT_GT(matching, 0);
        const int w = got->dc.GetTextExtent(longText.substr(0, matching) + u"...").cx;
        const int wMore = got->dc.GetTextExtent(longText.substr(0, matching + 1) + u"...").cx;
        EXPECT_LE(w, 80);
        EXPECT_GT(wMore, 80);
    }
}

// Each row draws a text with its format beside a plain text drawn with kDtNoPrefix, and counts the
// pixels that differ.
TEST(TextInABoxEdges, AmpersandsUnderlineUnlessNoPrefix)
{
    const plat::Font font = LatinFont();
    struct Row {
        const char16_t* text;
        unsigned format;
        const char16_t* sameAs; // the plain text that draws the same letters
        bool underline;
    } rows[] = {{u"&File", plat::kDtSingleLine, u"File", true},
                {u"A&&B", plat::kDtSingleLine, u"A&B", false},
                {u"&File", plat::kDtSingleLine | plat::kDtNoPrefix, u"&File", false}};
    for (const Row& row : rows) {
        Canvas got(120, 30), want(120, 30);
        for (Canvas* c : {&got, &want}) {
            c->dc.Select(&font);
            c->dc.SetBkMode(plat::kTransparent);
        }
        Rect r1(5, 5, 115, 25), r2 = r1;
        plat::DrawText(got.dc, row.text, r1, row.format);
        // The reference always uses kDtNoPrefix, so its "&" characters are drawn as they stand.
        plat::DrawText(want.dc, row.sameAs, r2, plat::kDtSingleLine | plat::kDtNoPrefix);
        int differing = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x) differing += got.At(x, y) != want.At(x, y);
        if (!row.underline) {
            EXPECT_EQ(differing, 0) << plat::Utf16ToUtf8(row.text);
            continue;
        }
        // The only difference is a one-pixel line under the first letter.
        const int ascent = got.dc.GetTextMetrics().ascent;
        const int fWidth = got.dc.GetTextExtent(u"F").cx;
        EXPECT_EQ(differing, fWidth);
        for (int x = 5; x < 5 + fWidth; ++x) EXPECT_EQ(got.At(x, 5 + ascent + 1), kBlack) << x;
    }
}

// With kDtCalcRect, DrawText must only measure: the rectangle is set to the text's size and
// nothing reaches the bitmap.
TEST(TextInABoxEdges, CalcRectMeasuresWithoutDrawing)
{
    Canvas canvas(200, 100);
    const plat::Font font = LatinFont();
    canvas.dc.Select(&font);
    const int lh = canvas.dc.GetTextMetrics().height;
    struct Row {
        const char16_t* text;
        unsigned format;
        int width;  // expected right - left; -1: the width of the widest given line
        const char16_t* widest;
        int lines;
    } rows[] = {
        {u"Grid", plat::kDtSingleLine, -1, u"Grid", 1},
        {u"ab\nlonger line", 0, -1, u"longer line", 2},
        {u"alpha beta gamma", plat::kDtWordBreak, -1, u"alpha beta", 2},
        {u"", plat::kDtSingleLine, 0, u"", 0},
    };
    for (const Row& row : rows) {
        // The width is that of "alpha beta g", so "alpha beta gamma" breaks after "beta". The
        // bottom at 12 is smaller than any result, so the rectangle must grow.
        Rect r(10, 10, 10 + canvas.dc.GetTextExtent(u"alpha beta g").cx, 12);
        // For the empty row the rectangle must collapse to (10, 10, 10, 10) and the result must be
        // 0.
        const int height = plat::DrawText(canvas.dc, row.text, r, row.format | plat::kDtCalcRect);
        const int width = row.width >= 0 ? row.width : canvas.dc.GetTextExtent(row.widest).cx;
        EXPECT_EQ(r, Rect(10, 10, 10 + width, 10 + lh * row.lines)) << plat::Utf16ToUtf8(row.text);
        EXPECT_EQ(height, lh * row.lines);
    }
    // No row may have left ink anywhere on the canvas.
    EXPECT_EQ(testsupport::InkOn(*canvas.bitmap, testsupport::Whole(*canvas.bitmap)).count, 0);
}

// The rectangle (5, 4, 25, 20) is exclusive on the right and bottom, so its outermost pixels are
// columns 5 to 24 and rows 4 to 19. The probes put the top-right corner (24, 4) and the
// bottom-left corner (5, 19) in the light colour, not the dark one.
TEST(SunkenEdge, DarkTopLeftAndLightBottomRightOnTheOutermostPixels)
{
    // A red background sets untouched pixels apart from both edge colours. (6, 5) and (23, 18)
    // just inside, and the probes just outside, must stay red.
    Canvas canvas(40, 30, kRed);
    const Rect r(5, 4, 25, 20);
    ASSERT_TRUE(plat::DrawEdge(canvas.dc, r, plat::kBdrSunkenInner, plat::kBfRect));
    const plat::ColorRef dark = plat::GetSysColor(plat::kColor3dDkShadow);
    const plat::ColorRef light = plat::GetSysColor(plat::kColor3dLight);
    struct Probe {
        int x, y;
        plat::ColorRef want;
    } probes[] = {
        {5, 4, dark},   {15, 4, dark},  {23, 4, dark},   {5, 12, dark},  {5, 18, dark},
        {24, 4, light}, {24, 12, light}, {24, 19, light}, {5, 19, light}, {15, 19, light},
        {6, 5, kRed},   {23, 18, kRed}, {4, 4, kRed},    {25, 20, kRed}, {15, 20, kRed},
    };
    for (const Probe& p : probes) EXPECT_EQ(canvas.At(p.x, p.y), p.want) << p.x << "," << p.y;

    Canvas sides(40, 30, kRed);
    // With only the top and right flags, the left and bottom sides are left unpainted.
    ASSERT_TRUE(plat::DrawEdge(sides.dc, r, plat::kBdrSunkenInner, plat::kBfTop | plat::kBfRight));
    EXPECT_EQ(sides.At(10, 4), dark);
    EXPECT_EQ(sides.At(24, 10), light);
    EXPECT_EQ(sides.At(5, 10), kRed) << "left side not asked for";
    EXPECT_EQ(sides.At(10, 19), kRed) << "bottom side not asked for";

    // DrawEdge returns false for this edge value, as the message states.
    EXPECT_FALSE(plat::DrawEdge(sides.dc, r, 0x0001, plat::kBfRect)) << "an edge kind it does not draw";
}

TEST(ClipBoxAndOrigin, MemoryDcClipsToItsBitmapInLogicalUnits)
{
    // With no bitmap selected, GetClipBox fails and resets the box to an empty Rect, not leaving
    // (1, 2, 3, 4).
    plat::MemoryDc empty;
    Rect box(1, 2, 3, 4);
    EXPECT_FALSE(empty.GetClipBox(box));
    EXPECT_EQ(box, Rect());

    Canvas canvas(60, 40);
    ASSERT_TRUE(canvas.dc.GetClipBox(box));
    EXPECT_EQ(box, Rect(0, 0, 60, 40));
    // The clip box is given in logical units: device 0..60 plus origin 100 gives 100..160, and
    // device 0..40 plus 200 gives 200..240.
    canvas.dc.SetWindowOrg(100, 200);
    ASSERT_TRUE(canvas.dc.GetClipBox(box));
    EXPECT_EQ(box, Rect(100, 200, 160, 240));
    canvas.dc.SetWindowOrg(0, 0);
    // At 15 twips to a pixel, 60 pixels are 900 twips and 40 pixels are 600. Logical y runs
    // upward, so the rows below the top lie at negative y.
    canvas.dc.SetMapMode(plat::kMmTwips);
    ASSERT_TRUE(canvas.dc.GetClipBox(box));
    EXPECT_EQ(box, Rect(0, -600, 900, 0)) << "twips grow upward, 15 to a pixel";
}

TEST(ClipBoxAndOrigin, DrawingAtTheOriginLandsOnTheFirstPixel)
{
    // The off-screen painting pattern: a bitmap of a box's size, the origin at the box's
    // top-left, drawing in the box's own coordinates, then copied back to where it belongs.
    Canvas canvas(30, 20);
    // SetWindowOrg returns the origin it replaces, which is (0, 0) on a fresh canvas.
    EXPECT_EQ(canvas.dc.SetWindowOrg(50, 70), plat::Point(0, 0));
    EXPECT_EQ(canvas.dc.GetWindowOrg(), plat::Point(50, 70));
    // Subtracting the origin puts this logical rectangle at device (0, 0) to (2, 1). Its right
    // edge is exclusive, so only pixels 0 and 1 of row 0 turn red and pixel 2 stays white.
    canvas.dc.FillRect(Rect(50, 70, 52, 71), plat::Brush::Solid(kRed));
    // Logical (79, 89) minus the origin is device (29, 19), the canvas's last pixel.
    canvas.dc.SetPixel(79, 89, kBlack);
    EXPECT_EQ(canvas.At(0, 0), kRed);
    EXPECT_EQ(canvas.At(1, 0), kRed);
    EXPECT_EQ(canvas.At(2, 0), kWhite);
    EXPECT_EQ(canvas.At(29, 19), kBlack);
    EXPECT_EQ(canvas.dc.GetPixel(51, 70), kRed) << "reading goes through the origin too";

    Canvas screen(120, 120);
    // The source's logical (50, 70) is its device (0, 0). The screen's origin is zero, so the 30
    // by 20 copy lands at screen pixels 50 to 79 and 70 to 89.
    ASSERT_TRUE(plat::BitBlt(screen.dc, 50, 70, 30, 20, &canvas.dc, 50, 70, plat::kSrcCopy));
    EXPECT_EQ(screen.At(50, 70), kRed);
    EXPECT_EQ(screen.At(79, 89), kBlack);
    EXPECT_EQ(screen.At(49, 70), kWhite);

    // Text in a box follows the origin and is cut to the box.
    Canvas text(40, 20);
    // The rectangle (100, 100, 140, 120) covers the whole 40 by 20 bitmap under this origin. Ten
    // W's are wider than 40 pixels, so the ink must start at device x 0 or 1 and be cut at the
    // bitmap's right end, 40.
    text.dc.SetWindowOrg(100, 100);
    const plat::Font font = LatinFont();
    text.dc.Select(&font);
    text.dc.SetBkMode(plat::kTransparent);
    Rect r(100, 100, 140, 120);
    plat::DrawText(text.dc, u"WWWWWWWWWW", r, plat::kDtSingleLine);
    const testsupport::Ink ink = testsupport::InkOn(*text.bitmap, testsupport::Whole(*text.bitmap));
    EXPECT_LE(ink.box.left, 1);
    EXPECT_EQ(ink.box.right, 40);
}

} // namespace
