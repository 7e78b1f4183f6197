// The basic shapes, block arrows, polygons, stars and flow-chart symbols painted: each
// code probed at the points its geometry defines, the catalogue of every code at three
// sizes and in its two-point form compared with expected pictures at 100 % and 200 %, the
// fill and line styles, the per-code properties, and figures of no size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "document/color_math.h"
#include "document/plane_geometry.h"
#include "document/render_context.h"
#include "objects/shape_object.h"
#include "tests/objects/shape_catalogue.h"
#include "tests/support/pixel_probe.h"

namespace {

using plat::Point;
using testsupport::kBlue;
using testsupport::kRed;
using testsupport::kWhite;

// A case to draw: a code, its points in pixels, and its styles. The defaults of 2 give a solid
// fill and an unbroken line, as the style test below checks.
struct Shape {
    // The code that picks the figure; the property table below lists every code in use by range.
    std::uint16_t code;
    // The first point is the press of the drag and the second the release. A third, where given,
    // is the adjust point that the hexagon, ring, arrow and star cases move.
    std::vector<Point> pixels; // device pixels at zoom 1.0
    std::uint8_t lineStyle = 2;
    std::uint8_t fillStyle = 2;
};

// The shape drawn with red lines and a blue fill, its box at the origin and its points the
// pixels in twips.
void DrawShape(plat::Dc& dc, const Shape& c, double zoom = 1.0, int dx = 0, int dy = 0)
{
    // The object is built for this code alone, with no document around it, and its styles and
    // colours are then set by hand.
    CShapeObject s(nullptr, nullptr, c.code);
    // The fill and line styles are copied from the case, so a row can ask for an outline only
    // (fill 1) or for a dashed or wide line.
    s.m_lineStyle = c.lineStyle;
    s.m_fillStyle = c.fillStyle;
    s.m_lineColor = static_cast<std::int32_t>(kRed);
    s.m_fillColor = static_cast<std::int32_t>(kBlue);
    // The bounds stay a nominal 1 x 1 box at the origin. The added points, not the bounds, carry
    // the figure's geometry and place.
    s.m_bounds = plat::Rect(0, 0, 1, 1);
    // Each pixel is scaled by 15 into twips, the scale at which zoom 1.0 paints it back on the
    // same pixel. For example, (20, 20) becomes (300, 300) twips and shows at pixel (20, 20)
    // again.
    for (const Point& p : c.pixels) s.GetPoints().AddPoint(p.x * 15, p.y * 15);
    // The render context wraps the DC for the one call to Draw.
    CRenderContext rc(nullptr, dc);
    s.Draw(dc, zoom, dx, dy, 0, rc);
    // Restore runs after Draw so that the DC is handed back in the state it came in. The test of
    // figures of no size checks this through the poly-fill mode and the arc direction.
    rc.Restore(dc);
}

// The box every probe case is drawn in, unless it gives its own points.
const std::vector<Point> kBox = {{20, 20}, {220, 160}};

// The probe loop checks for this marker before comparing, which turns that probe into a test that
// the pixel is not white.
constexpr plat::ColorRef kAny = 0x01000000; // any painted colour (not white)

// One pixel to sample and the colour it must hold.
struct Probe {
    Point at;
    plat::ColorRef color;
};

// The expected colours of the shaded faces come from the same lightness call on the fill blue, so
// a probe matches only if the painter shades by this factor.
plat::ColorRef Shade(double factor)
{
    return AdjustLightness(kBlue, factor);
}

// g++ 12 reports the vectors of a long table like the one below as maybe uninitialised on
// the path that unwinds a half-built table; they are not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TEST(ShapeFamilies, GeometryProbedWhereTheShapeIsDefined)
{
    // Both shades are worked out once for the table. The bevel's bottom face is expected at
    // Shade(0.6), the same factor as the cube's side.
    const plat::ColorRef cubeSide = Shade(0.6), bevelRight = Shade(0.5);
    // These are the corners of a five-pointed star centred at (120, 90) with its first tip 60
    // pixels straight up at (120, 30). They are copied so that one can be moved before drawing.
    std::vector<Point> pulled = CShapeObject::StarCorners({120, 90}, {120, 30}, 5);
    pulled[1] = {91, 45}; // an inner corner dragged outward
    // A named case, its shape, and every probe that must hold for it.
    struct Row {
        const char* name;
        Shape shape;
        std::vector<Probe> probes;
    };
    // Each probe names a pixel that the row's geometry settles: blue inside, red on an outline,
    // white outside. For the rectangle, (120, 90) is the box's centre, (20, 90) lies on its left
    // edge, and (222, 90) lies two pixels past its right edge.
    const Row rows[] = {
        // ---- basic shapes, box (20, 20)-(220, 160) ----
        {"rectangle", {0x1201, kBox}, {{{120, 90}, kBlue}, {{20, 90}, kRed}, {{222, 90}, kWhite}}},
        {"parallelogram: quarter inset", {0x1202, kBox}, {{{120, 90}, kBlue}, {{25, 25}, kWhite}, {{215, 155}, kWhite}, {{70, 20}, kRed}}},
        {"trapezoid", {0x1203, kBox}, {{{120, 150}, kBlue}, {{25, 25}, kWhite}, {{215, 25}, kWhite}}},
        {"diamond", {0x1204, kBox}, {{{120, 90}, kBlue}, {{30, 30}, kWhite}, {{210, 150}, kWhite}}},
        {"rounded rectangle: corner radius min(w, h)/6", {0x1205, kBox}, {{{120, 90}, kBlue}, {{22, 22}, kWhite}, {{20, 90}, kRed}}},
        {"isosceles triangle: apex at the press", {0x1206, {{120, 20}, {220, 160}}}, {{{120, 120}, kBlue}, {{30, 30}, kWhite}, {{210, 30}, kWhite}}},
        {"right triangle, lower left", {0x1207, kBox}, {{{40, 140}, kBlue}, {{200, 40}, kWhite}}},
        {"right triangle, lower right", {0x1208, kBox}, {{{200, 140}, kBlue}, {{40, 40}, kWhite}}},
        {"ellipse", {0x1209, kBox}, {{{120, 90}, kBlue}, {{25, 25}, kWhite}, {{20, 90}, kRed}}},
        {"hexagon", {0x120A, kBox}, {{{120, 90}, kBlue}, {{25, 25}, kWhite}, {{30, 90}, kBlue}}},
        {"hexagon adjusted past the middle is mirrored", {0x120A, {{20, 20}, {220, 160}, {200, 60}}}, {{{120, 90}, kBlue}, {{35, 25}, kWhite}, {{45, 25}, kBlue}}},
        {"octagon", {0x120B, kBox}, {{{120, 90}, kBlue}, {{22, 22}, kWhite}, {{40, 40}, kBlue}}},
        {"cross: the corner squares cut", {0x120C, kBox}, {{{120, 90}, kBlue}, {{30, 30}, kWhite}, {{210, 150}, kWhite}, {{120, 25}, kBlue}}},
        {"pentagon", {0x120D, kBox}, {{{120, 90}, kBlue}, {{25, 25}, kWhite}, {{30, 155}, kWhite}}},
        // Lid ellipse (20, 20)-(220, 55): its front rim crosses x = 120 at its bottom.
        {"cylinder: the lid's front rim", {0x120E, kBox}, {{{120, 90}, kBlue}, {{22, 22}, kWhite}, {{120, 55}, kRed}, {{120, 45}, kBlue}, {{22, 158}, kWhite}}},
        {"cube: side face shaded", {0x120F, kBox}, {{{100, 120}, kBlue}, {{22, 22}, kWhite}, {{210, 90}, cubeSide}, {{215, 150}, kWhite}}},
        {"bevel: bottom and right faces shaded", {0x1210, kBox}, {{{120, 90}, kBlue}, {{120, 150}, Shade(0.6)}, {{210, 90}, bevelRight}}},
        {"ring: hole of half the radius", {0x1211, {{120, 90}, {180, 90}}}, {{{120, 90}, kWhite}, {{120, 45}, kBlue}, {{120, 25}, kWhite}, {{120, 30}, kRed}}},
        {"ring adjusted: the hole follows the third point", {0x1211, {{120, 90}, {180, 90}, {170, 90}}}, {{{120, 55}, kWhite}, {{120, 35}, kBlue}}},
        {"concave corners", {0x1212, kBox}, {{{120, 90}, kBlue}, {{25, 25}, kWhite}, {{215, 155}, kWhite}, {{60, 60}, kBlue}}},
        {"brace: point at the press, spine between", {0x1213, {{20, 20}, {60, 160}}, 2, 2}, {{{20, 90}, kRed}, {{40, 55}, kRed}, {{30, 60}, kWhite}}},
        {"brace turned", {0x1214, {{20, 20}, {220, 60}}, 2, 2}, {{{120, 20}, kRed}, {{70, 40}, kRed}, {{60, 30}, kWhite}}},
        {"square bracket", {0x1215, {{20, 20}, {60, 160}}, 2, 2}, {{{20, 90}, kRed}, {{40, 20}, kRed}, {{40, 90}, kWhite}}},
        {"square bracket turned", {0x1216, {{20, 20}, {220, 60}}, 2, 2}, {{{120, 20}, kRed}, {{20, 40}, kRed}, {{120, 40}, kWhite}}},
        {"round bracket", {0x1217, {{20, 20}, {60, 160}}, 2, 2}, {{{20, 90}, kRed}, {{40, 90}, kWhite}}},
        {"round bracket turned", {0x1218, {{20, 20}, {220, 60}}, 2, 2}, {{{120, 20}, kRed}, {{120, 40}, kWhite}}},
        {"pair of braces", {0x1219, kBox}, {{{20, 90}, kRed}, {{219, 90}, kRed}, {{120, 90}, kWhite}}},
        {"pair of square brackets", {0x121A, kBox}, {{{20, 90}, kRed}, {{220, 90}, kRed}, {{120, 90}, kWhite}, {{120, 20}, kWhite}}},
        {"pair of round brackets", {0x121B, kBox}, {{{20, 90}, kRed}, {{220, 90}, kRed}, {{120, 90}, kWhite}}},
        {"right triangle over its hypotenuse", {0x121C, {{20, 160}, {220, 160}, {120, 20}}}, {{{120, 140}, kBlue}, {{120, 61}, kRed}, {{120, 50}, kWhite}, {{30, 40}, kWhite}}},
        {"right triangle with two points is its line", {0x121C, {{20, 160}, {220, 160}}}, {{{120, 160}, kRed}, {{120, 150}, kWhite}}},
        // ---- block arrows, dragged from (20, 20) to (220, 160) ----
        {"two lines with half heads", {0x1301, {{20, 90}, {220, 90}}}, {{{120, 88}, kRed}, {{120, 92}, kRed}, {{120, 90}, kWhite}}},
        {"two lines, mirrored kind", {0x1302, {{20, 90}, {220, 90}}}, {{{120, 88}, kRed}, {{120, 92}, kRed}, {{120, 90}, kWhite}}},
        {"slim arrow: tip at the release", {0x1303, {{20, 90}, {220, 90}}}, {{{120, 90}, kBlue}, {{210, 90}, kBlue}, {{219, 90}, kAny}, {{120, 84}, kWhite}, {{206, 83}, kAny}}},
        {"slim double arrow", {0x1304, {{20, 90}, {220, 90}}}, {{{120, 90}, kBlue}, {{26, 90}, kAny}, {{120, 84}, kWhite}, {{34, 83}, kAny}}},
        {"block arrow: head at the release", {0x1305, kBox}, {{{100, 90}, kBlue}, {{100, 40}, kWhite}, {{195, 90}, kBlue}, {{190, 60}, kBlue}, {{190, 40}, kWhite}}},
        {"block arrow dragged leftward points left", {0x1305, {{220, 20}, {20, 160}}}, {{{45, 90}, kBlue}, {{50, 40}, kWhite}, {{140, 90}, kBlue}, {{140, 40}, kWhite}}},
        {"block arrow, vertical", {0x1306, kBox}, {{{120, 90}, kBlue}, {{40, 90}, kWhite}, {{120, 135}, kBlue}, {{40, 140}, kWhite}}},
        {"block arrow adjusted past the middle: the shaft shrinks to its line", {0x1305, {{20, 20}, {220, 160}, {120, 150}}}, {{{60, 90}, kRed}, {{60, 85}, kWhite}, {{150, 90}, kBlue}}},
        {"double block arrow", {0x1307, kBox}, {{{120, 90}, kBlue}, {{120, 40}, kWhite}, {{40, 90}, kBlue}}},
        {"double block arrow, vertical", {0x1308, kBox}, {{{120, 90}, kBlue}, {{40, 90}, kWhite}, {{120, 40}, kBlue}}},
        {"three-way arrow", {0x1309, kBox}, {{{150, 90}, kBlue}, {{150, 60}, kWhite}, {{70, 25}, kBlue}, {{70, 155}, kBlue}}},
        {"three-way arrow, down", {0x130A, kBox}, {{{120, 100}, kBlue}, {{60, 120}, kWhite}, {{120, 155}, kBlue}}},
        {"bent double arrow", {0x130B, kBox}, {{{70, 80}, kBlue}, {{150, 60}, kWhite}, {{200, 125}, kBlue}}},
        {"bent arrow", {0x130C, kBox}, {{{45, 80}, kBlue}, {{150, 60}, kWhite}, {{200, 125}, kBlue}}},
        {"striped arrow: the stripes and the gap", {0x130D, kBox}, {{{23, 90}, kBlue}, {{29, 90}, kWhite}, {{38, 90}, kBlue}, {{47, 90}, kWhite}, {{100, 90}, kBlue}, {{100, 40}, kWhite}}},
        // Dragged leftward with the adjust point among the stripes: the head is held back at
        // the stripes' end and leaves the gap between them white.
        {"striped arrow leftward, adjusted into its stripes", {0x130D, {{220, 20}, {20, 160}, {215, 60}}}, {{{217, 90}, kBlue}, {{211, 90}, kWhite}, {{100, 90}, kBlue}, {{25, 90}, kAny}}},
        {"striped arrow, vertical", {0x130E, kBox}, {{{120, 22}, kBlue}, {{120, 26}, kWhite}, {{120, 90}, kBlue}, {{40, 90}, kWhite}}},
        {"notched arrow: the notch", {0x130F, kBox}, {{{30, 90}, kWhite}, {{50, 90}, kBlue}, {{100, 90}, kBlue}, {{25, 60}, kBlue}}},
        {"notched arrow, vertical", {0x1310, kBox}, {{{120, 25}, kWhite}, {{120, 90}, kBlue}}},
        {"notched arrow with a full-height shaft: the notch k deep", {0x130F, {{20, 20}, {220, 160}, {120, 20}}}, {{{60, 90}, kWhite}, {{110, 90}, kWhite}, {{150, 90}, kBlue}, {{100, 40}, kBlue}}},
        {"pentagon arrow", {0x1311, kBox}, {{{100, 90}, kBlue}, {{210, 30}, kWhite}, {{210, 90}, kBlue}}},
        {"pentagon arrow, vertical", {0x1312, kBox}, {{{120, 90}, kBlue}, {{30, 150}, kWhite}}},
        {"chevron: notched tail", {0x1313, kBox}, {{{120, 90}, kBlue}, {{30, 90}, kWhite}, {{210, 30}, kWhite}}},
        {"chevron, vertical", {0x1314, kBox}, {{{120, 90}, kBlue}, {{120, 30}, kWhite}}},
        {"arrow callout", {0x1315, kBox}, {{{80, 90}, kBlue}, {{190, 40}, kWhite}, {{200, 90}, kBlue}}},
        {"arrow callout, vertical", {0x1316, kBox}, {{{120, 60}, kBlue}, {{40, 140}, kWhite}, {{120, 140}, kBlue}}},
        {"double arrow callout", {0x1317, kBox}, {{{120, 90}, kBlue}, {{40, 40}, kWhite}, {{30, 90}, kBlue}}},
        {"double arrow callout, vertical", {0x1318, kBox}, {{{120, 90}, kBlue}, {{40, 30}, kWhite}, {{120, 25}, kBlue}}},
        {"quad arrow", {0x1319, kBox}, {{{120, 90}, kBlue}, {{40, 40}, kWhite}, {{25, 90}, kBlue}, {{120, 25}, kBlue}}},
        {"quad arrow callout", {0x131A, kBox}, {{{120, 90}, kBlue}, {{40, 40}, kWhite}, {{25, 90}, kBlue}}},
        {"curved bent arrow, down then forward", {0x131B, kBox}, {{{45, 40}, kBlue}, {{150, 40}, kWhite}, {{200, 125}, kBlue}}},
        {"U-turn arrow", {0x131C, kBox}, {{{120, 30}, kBlue}, {{45, 120}, kBlue}, {{120, 120}, kWhite}, {{170, 90}, kBlue}}},
        {"curved bent arrow, forward then down", {0x131D, kBox}, {{{70, 37}, kBlue}, {{50, 120}, kWhite}, {{170, 140}, kBlue}}},
        {"C-shaped turning arrow", {0x131E, kBox}, {{{150, 142}, kBlue}, {{150, 100}, kWhite}, {{30, 100}, kBlue}, {{140, 55}, kBlue}}},
        {"elbow over the top with its arrowhead", {0x131F, kBox}, {{{120, 20}, kRed}, {{120, 90}, kWhite}, {{221, 156}, kRed}, {{221, 150}, kWhite}}},
        {"elbow round the side", {0x1320, kBox}, {{{20, 90}, kRed}, {{120, 90}, kWhite}, {{215, 158}, kRed}, {{205, 158}, kWhite}}},
        // ---- regular polygons and stars: centre (120, 90), first vertex straight up ----
        {"triangle", {0x1401, {{120, 90}, {120, 30}}}, {{{120, 100}, kBlue}, {{120, 31}, kAny}, {{70, 40}, kWhite}, {{120, 140}, kWhite}}},
        {"square turned on its corner", {0x1402, {{120, 90}, {120, 30}}}, {{{120, 90}, kBlue}, {{70, 40}, kWhite}, {{65, 90}, kBlue}}},
        {"pentagon", {0x1403, {{120, 90}, {120, 30}}}, {{{120, 90}, kBlue}, {{65, 35}, kWhite}}},
        {"hexagon", {0x1404, {{120, 90}, {120, 30}}}, {{{120, 90}, kBlue}, {{65, 35}, kWhite}, {{70, 90}, kBlue}}},
        {"octagon", {0x1405, {{120, 90}, {120, 30}}}, {{{120, 90}, kBlue}, {{70, 40}, kWhite}}},
        {"decagon", {0x1406, {{120, 90}, {120, 30}}}, {{{120, 90}, kBlue}, {{72, 42}, kWhite}}},
        {"five-pointed star: tip and notch", {0x1407, {{120, 90}, {120, 30}}}, {{{120, 32}, kAny}, {{120, 90}, kBlue}, {{91, 50}, kWhite}}},
        {"six-pointed star", {0x1408, {{120, 90}, {120, 30}}}, {{{120, 32}, kAny}, {{120, 90}, kBlue}, {{95, 47}, kWhite}}},
        {"eight-pointed star", {0x1409, {{120, 90}, {120, 30}}}, {{{120, 32}, kAny}, {{120, 90}, kBlue}, {{99, 39}, kWhite}}},
        {"ten-pointed star", {0x140A, {{120, 90}, {120, 30}}}, {{{120, 32}, kAny}, {{120, 90}, kBlue}, {{102, 36}, kWhite}}},
        {"star dragged under 10 pixels is not drawn", {0x1407, {{120, 90}, {124, 85}}}, {{{120, 90}, kWhite}, {{122, 87}, kWhite}}},
        {"free-cornered star while dragged", {0x140B, {{120, 90}, {120, 30}}}, {{{120, 32}, kAny}, {{120, 90}, kBlue}, {{91, 50}, kWhite}}},
        {"free-cornered star from its corners", {0x140C, CShapeObject::StarCorners({120, 90}, {120, 30}, 6)}, {{{120, 32}, kAny}, {{120, 90}, kBlue}, {{95, 47}, kWhite}}},
        {"free-cornered star with one corner pulled out", {0x140B, pulled}, {{{92, 47}, kAny}, {{120, 90}, kBlue}}},
        // ---- flow-chart symbols, box (20, 20)-(220, 160) ----
        {"predefined process: inner lines at w/10", {0x1501, kBox}, {{{120, 90}, kBlue}, {{40, 90}, kRed}, {{200, 90}, kRed}, {{30, 90}, kBlue}}},
        {"internal storage", {0x1502, kBox}, {{{120, 90}, kBlue}, {{60, 90}, kRed}, {{120, 48}, kRed}}},
        {"document: wavy bottom", {0x1503, kBox}, {{{120, 90}, kBlue}, {{210, 150}, kWhite}, {{30, 140}, kBlue}}},
        {"multiple documents", {0x1504, kBox}, {{{120, 90}, kBlue}, {{25, 25}, kWhite}, {{215, 135}, kWhite}}},
        {"multiple documents without fill hide each other", {0x1504, kBox, 2, 1}, {{{120, 90}, kWhite}, {{44, 90}, kWhite}, {{20, 90}, kRed}}},
        {"terminator: rounded ends", {0x1505, kBox}, {{{120, 90}, kBlue}, {{22, 22}, kWhite}, {{218, 158}, kWhite}, {{25, 90}, kBlue}}},
        {"preparation", {0x1506, kBox}, {{{120, 90}, kBlue}, {{25, 25}, kWhite}, {{215, 155}, kWhite}}},
        {"manual input: slanted top", {0x1507, kBox}, {{{120, 90}, kBlue}, {{25, 25}, kWhite}, {{215, 25}, kBlue}}},
        {"manual operation", {0x1508, kBox}, {{{120, 90}, kBlue}, {{30, 150}, kWhite}}},
        {"off-page connector", {0x1509, kBox}, {{{120, 90}, kBlue}, {{30, 155}, kWhite}, {{120, 155}, kBlue}}},
        {"card: the cut corner", {0x150A, kBox}, {{{120, 90}, kBlue}, {{25, 25}, kWhite}, {{215, 25}, kBlue}}},
        {"punched tape", {0x150B, kBox}, {{{120, 90}, kBlue}, {{25, 25}, kWhite}}},
        {"summing junction: the diagonal cross", {0x150C, kBox}, {{{120, 90}, kRed}, {{120, 50}, kBlue}, {{25, 25}, kWhite}, {{160, 118}, kRed}}},
        {"or: the upright cross", {0x150D, kBox}, {{{120, 50}, kRed}, {{80, 60}, kBlue}, {{25, 25}, kWhite}}},
        {"collate", {0x150E, kBox}, {{{120, 40}, kBlue}, {{40, 90}, kWhite}, {{120, 140}, kBlue}}},
        {"sort", {0x150F, kBox}, {{{120, 60}, kBlue}, {{30, 30}, kWhite}, {{120, 90}, kRed}}},
        {"extract", {0x1510, kBox}, {{{120, 120}, kBlue}, {{30, 30}, kWhite}}},
        {"merge", {0x1511, kBox}, {{{120, 40}, kBlue}, {{30, 150}, kWhite}}},
        {"stored data: concave right side", {0x1512, kBox}, {{{120, 90}, kBlue}, {{215, 90}, kWhite}, {{22, 22}, kWhite}, {{200, 25}, kBlue}}},
        {"delay: round right side", {0x1513, kBox}, {{{120, 90}, kBlue}, {{215, 25}, kWhite}, {{25, 25}, kBlue}}},
        {"sequential-access storage: the tail", {0x1514, kBox}, {{{120, 90}, kBlue}, {{25, 25}, kWhite}, {{210, 155}, kBlue}, {{215, 25}, kWhite}}},
        {"direct-access storage: the rim", {0x1515, kBox}, {{{120, 90}, kBlue}, {{22, 22}, kWhite}, {{170, 90}, kRed}, {{200, 90}, kBlue}}},
        {"display", {0x1516, kBox}, {{{120, 90}, kBlue}, {{25, 25}, kWhite}, {{215, 25}, kWhite}, {{25, 90}, kBlue}}},
    };
    // Each row gets a fresh canvas, so no row sees what an earlier one painted.
    for (const Row& r : rows) {
        // The trace puts the row's name on any failure reported inside this pass.
        SCOPED_TRACE(r.name);
        // The canvas of 240 x 180 is larger than every case's extent. The white probes just
        // outside a box, such as x = 222, therefore fall on the bitmap, and they rely on the
        // canvas starting white.
        testsupport::Canvas canvas(240, 180);
        // The default zoom of 1.0 with no offset makes the probe coordinates the same pixels as
        // the shape's points.
        DrawShape(canvas.dc, r.shape);
        for (const Probe& p : r.probes) {
            const plat::ColorRef got = canvas.At(p.at.x, p.at.y);
            // A kAny probe asks only for some ink, for tips and corners whose exact colour depends
            // on how the edge is painted.
            if (p.color == kAny)
                EXPECT_NE(got, kWhite) << p.at.x << "," << p.at.y;
            else
                EXPECT_EQ(got, p.color) << p.at.x << "," << p.at.y;
        }
    }
}


#pragma GCC diagnostic pop

// The catalogue painted at the zoom on a white page.
std::unique_ptr<plat::Bitmap> CataloguePage(double zoom)
{
    // The page's size is scaled by the zoom and truncated to whole pixels, so 2.0 doubles both
    // sides.
    const int w = static_cast<int>(shapetest::kCatalogueWidth * zoom);
    const int h = static_cast<int>(shapetest::CatalogueHeight() * zoom);
    auto bitmap = plat::Bitmap::Create(w, h);
    // The page starts white, so whatever the shapes leave unpainted matches the white of the
    // expected pictures.
    bitmap->Fill(kWhite);
    plat::MemoryDc dc;
    // The memory DC paints straight into the page's bitmap.
    dc.Select(bitmap.get());
    // This counts the shapes drawn so far, to rotate the fill style.
    int k = 0;
    for (const shapetest::CatalogueShape& c : shapetest::Catalogue()) {
        // The fill styles take turns so that every one shows somewhere.
        const auto fill = static_cast<std::uint8_t>(k++ % 8 + 1);
        // The fill runs 1 to 8 as k goes 0 to 7, and style 1, which leaves the inside empty, is
        // drawn as 2 (solid). For example, k = 0 gives 2, k = 3 gives 4, and k = 8 starts over at
        // 2. Every shape uses line style 2 and the catalogue's own points.
        DrawShape(dc, {c.code, c.points, 2, fill == 1 ? std::uint8_t(2) : fill}, zoom);
    }
    // The bitmap is taken out of the DC before it is returned, so the DC no longer holds the
    // bitmap it is giving up.
    dc.Select(static_cast<plat::Bitmap*>(nullptr));
    return bitmap;
}

// How many pixels differ by more than a small amount in some channel.
int DifferingPixels(const plat::Bitmap& a, const plat::Bitmap& b)
{
    // A pixel counts as differing only when some channel is more than 24 apart, so slight shifts
    // in shading pass.
    return testsupport::DifferingBeyond(a, b, 24);
}

// The pictures were looked at once and committed; a change in any painter shows here.
// QUILN_WRITE_EXPECTED=1 writes them afresh.
TEST(ShapeFamilies, CataloguePicturesMatchTheExpectedOnesAtTwoZooms)
{
    // The expected pictures live under a root taken from the environment, and the test stops if it
    // is not set.
    const char* root = std::getenv("QUILN_FIXTURES");
    ASSERT_NE(root, nullptr);
    const struct {
        double zoom;
        const char* file;
    } rows[] = {{1.0, "shape_catalogue_100.png"}, {2.0, "shape_catalogue_200.png"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        // The picture's path is root / shapes / file name.
        const std::filesystem::path path = std::filesystem::path(root) / "shapes" / r.file;
        const std::unique_ptr<plat::Bitmap> got = CataloguePage(r.zoom);
        // When the variable is set, whatever its value, the painted page is written over the
        // expected picture first. The comparison below then reads it back, so such a run matches
        // itself.
        if (std::getenv("QUILN_WRITE_EXPECTED")) {
            ASSERT_TRUE(got->SavePng(plat::Utf8ToUtf16(path.string())));
        }
        // Loading gives a null bitmap when the file cannot be read, and the assertion reports the
        // path.
        const std::unique_ptr<plat::Bitmap> want = plat::Bitmap::LoadPng(plat::Utf8ToUtf16(path.string()));
        ASSERT_NE(want, nullptr) << path;
        // The sizes must agree before any pixel comparison. A change in the catalogue's size fails
        // here.
        ASSERT_EQ(got->GetSize(), want->GetSize());
        // Up to one pixel in a hundred may differ. A 1000 x 800 page, for instance, would allow
        // 8000.
        EXPECT_LE(DifferingPixels(*got, *want), got->Width() * got->Height() / 100);
    }
}

// The fill styles are told apart by their blue pattern in one patch, and the line styles by red
// counts along one edge and across it.
TEST(ShapeFamilies, FillStylesAndLineStylesShow)
{
    // A predefined-process box (fillable, polygon outline) with each fill style: style 1
    // leaves the inside white, 2 fills it solid, 3-8 hatch it each in their own way.
    std::vector<std::vector<bool>> patterns;
    // Fill styles 1 to 8 are each drawn as code 0x1507 (the manual-input symbol) in the box (10,
    // 10)-(110, 90).
    for (std::uint8_t fill = 1; fill <= 8; ++fill) {
        SCOPED_TRACE(int(fill));
        testsupport::Canvas canvas(120, 100);
        DrawShape(canvas.dc, {0x1507, {{10, 10}, {110, 90}}, 2, fill});
        // The patch is 40 x 30 pixels, x 40-79 and y 50-79, inside the symbol well away from its
        // slanted top. That gives 1200 samples, each noting whether the pixel is the fill blue.
        std::vector<bool> blue;
        for (int y = 50; y < 80; ++y)
            for (int x = 40; x < 80; ++x) blue.push_back(canvas.At(x, y) == kBlue);
        const auto count = std::count(blue.begin(), blue.end(), true);
        if (fill == 1) {
            EXPECT_EQ(count, 0);
        } else if (fill == 2) {
            // A solid fill must turn all 1200 samples blue.
            EXPECT_EQ(count, static_cast<long>(blue.size()));
        } else {
            EXPECT_GT(count, 0) << "a hatch shows";
        }
        // Each pattern is compared with every earlier one, so any two alike among the eight styles
        // fail.
        for (const auto& other : patterns) EXPECT_NE(blue, other) << "each fill style looks different";
        patterns.push_back(blue);
    }
    // A rectangle with each line style: every style shows red on the outline; the dashed
    // and dotted ones (3-6) leave gaps along it; the wide ones (7-13) grow with the style.
    int lastWidth = 0;
    // Line styles 1 to 13 are drawn on the rectangle with fill 1, so only the outline is red.
    for (std::uint8_t line = 1; line <= 13; ++line) {
        SCOPED_TRACE(int(line));
        testsupport::Canvas canvas(140, 140);
        DrawShape(canvas.dc, {0x1201, {{20, 20}, {120, 120}}, line, 1});
        int red = 0, width = 0;
        // The left edge at x = 20 is counted from y 30 to 109. These 80 pixels stay clear of the
        // corners at y 20 and 120.
        for (int y = 30; y < 110; ++y) red += canvas.At(20, y) == kRed;
        // This counts across the left edge along y = 70 from x 0 to 59, which measures the line's
        // width, since the inside is not filled.
        for (int x = 0; x < 60; ++x) width += canvas.At(x, 70) == kRed;
        EXPECT_GT(red, 0);
        if (line >= 3 && line <= 6) {
            EXPECT_LT(red, 80) << "gaps in a dashed or dotted line";
        } else {
            // Unbroken styles must paint all 80 pixels of the edge.
            EXPECT_EQ(red, 80);
        }
        if (line >= 7) {
            // From style 7 on, each style must be wider than the one before. Style 7 must already
            // beat the width of 1 that the thin styles leave behind.
            EXPECT_GT(width, lastWidth);
            lastWidth = width;
        } else {
            // A width of 0 is allowed for a dashed style whose gap falls on y = 70.
            EXPECT_LE(width, 1) << "one pixel wide, or a gap in the dashes";
            // This resets the running width so the first wide style is measured against a
            // one-pixel line.
            lastWidth = 1;
        }
    }
}

// The properties of every code of the three families, written out from the code table
// range by range.
TEST(ShapeFamilies, PropertiesOfEveryCode)
{
    // One range of codes, first to last inclusive, sharing every expected property.
    struct Row {
        std::uint16_t first, last;
        bool fillable, lineStyle, derived;
        int startEnd, endEnd, resizeMode;
        int handles; // handles shown with resize mode 3
    } rows[] = {
        {0x1201, 0x1201, true, true, false, 0, 0, 3, 0},
        {0x1202, 0x1203, true, true, true, 0, 0, 3, 1},
        {0x1204, 0x1205, true, true, false, 0, 0, 3, 0},
        {0x1206, 0x1206, true, true, false, 0, 0, 3, 1},
        {0x1207, 0x1208, false, true, true, 0, 0, 3, 1},
        {0x1209, 0x1209, true, true, false, 0, 0, 3, 0},
        {0x120A, 0x120C, true, true, true, 0, 0, 3, 1},
        {0x120D, 0x120D, true, true, false, 0, 0, 3, 1},
        {0x120E, 0x1210, true, true, true, 0, 0, 3, 1},
        {0x1211, 0x1211, true, false, true, 0, 0, 3, 1},
        {0x1212, 0x1212, true, true, true, 0, 0, 3, 1},
        {0x1213, 0x1213, false, true, false, 0, 0, 2, 0},
        {0x1214, 0x1214, false, true, false, 0, 0, 1, 0},
        {0x1215, 0x1215, false, true, false, 0, 0, 2, 0},
        {0x1216, 0x1216, false, true, false, 0, 0, 1, 0},
        {0x1217, 0x1217, false, true, false, 0, 0, 2, 0},
        {0x1218, 0x1218, false, true, false, 0, 0, 1, 0},
        {0x1219, 0x121B, false, true, true, 0, 0, 3, 0},
        {0x121C, 0x121C, true, true, false, 0, 0, 3, 1},
        {0x1301, 0x1302, false, true, false, 0, 0, 3, 0},
        {0x1303, 0x1304, true, true, false, 0, 0, 3, 0},
        {0x1305, 0x1314, true, true, true, 0, 0, 3, 0},
        {0x1315, 0x131E, true, true, false, 0, 0, 3, 0},
        {0x131F, 0x1320, false, true, false, 1, 4, 3, 0},
        {0x1401, 0x140A, true, true, false, 0, 0, 4, 0},
        {0x140B, 0x140E, true, true, true, 0, 0, 3, 3},
        {0x1501, 0x1516, true, true, false, 0, 0, 3, 0},
    };
    // This counts the codes checked, to compare with the whole family list at the end.
    int seen = 0;
    for (const Row& r : rows)
        for (int code = r.first; code <= r.last; ++code, ++seen) {
            SCOPED_TRACE(code);
            CShapeObject s(nullptr, nullptr, static_cast<std::uint16_t>(code));
            // Every code in the families is expected to report create mode 2.
            EXPECT_EQ(s.GetCreateMode(), 2);
            EXPECT_EQ(s.IsFillable(), r.fillable);
            EXPECT_EQ(s.HasLineStyle(), r.lineStyle);
            EXPECT_EQ(s.HasDerivedPoints(), r.derived);
            EXPECT_EQ(s.m_startLineEnd, r.startEnd);
            EXPECT_EQ(s.m_endLineEnd, r.endEnd);
            // The resize mode is set from the code before it is read. A code's expected mode, such
            // as 2 for the upright brace, comes from this call.
            s.SetResizeModeByCode();
            EXPECT_EQ(s.m_resizeMode, r.resizeMode);
            // The mode is forced to 3 with a 600 x 600 box, so the handle count depends on the
            // code alone and not on its own mode. The free-cornered stars, for example, then show
            // 3 handles and the rectangle none.
            s.m_resizeMode = 3;
            s.m_bounds = plat::Rect(0, 0, 600, 600);
            s.m_width = s.m_height = 600;
            CPointList handles;
            s.GetHandles(handles);
            // The handle list is filled by the object and counted.
            EXPECT_EQ(handles.GetCount(), r.handles);
        }
    // Only the totals are compared: ranges that missed one code and repeated another would still
    // pass.
    EXPECT_EQ(seen, static_cast<int>(shapetest::FamilyCodes().size())) << "the table covers every code";
}

// Figures of no size: a zero width or height, coincident points, the curved arrows'
// ellipses collapsing. They draw at most the line they collapse to, never outside their
// box, and a shape drawn after them on the same DC comes out whole.
TEST(ShapeFamilies, FiguresOfNoSizeDrawSafelyAndSpoilNothingAfter)
{
    // The reference is the concave-corner rectangle on a DC that has drawn nothing before.
    testsupport::Canvas reference(120, 100);
    DrawShape(reference.dc, {0x1212, {{20, 20}, {100, 80}}});
    // Every set lies within x and y of 30 to 70, which the ink bounds below rely on.
    const std::vector<std::vector<Point>> degenerate = {
        {{50, 50}, {50, 50}},           // a click
        {{50, 50}, {50, 50}, {50, 50}}, // a click with its adjust point
        {{30, 50}, {70, 50}},           // no height
        {{50, 30}, {50, 70}, {50, 40}}, // no width
        {{50, 50}, {52, 51}},           // a pixel or two
    };
    // Every family code is drawn with each of the five sets, 5 draws per code.
    for (const std::uint16_t code : shapetest::FamilyCodes())
        for (const auto& points : degenerate) {
            // The trace shows the code in hex, how many points the set has, and its second point.
            SCOPED_TRACE(testing::Message() << std::hex << code << std::dec << " " << points.size() << " points at "
                                            << points[1].x << "," << points[1].y);
            testsupport::Canvas canvas(120, 100);
            // Modes other than the defaults, so that putting back is told from resetting.
            canvas.dc.SetArcDirection(plat::kClockwise);
            // The current modes are saved so that Draw can be checked for putting them back rather
            // than resetting them.
            const int oldFill = canvas.dc.GetPolyFillMode(), oldArc = canvas.dc.GetArcDirection();
            DrawShape(canvas.dc, {code, points});
            EXPECT_EQ(canvas.dc.GetPolyFillMode(), oldFill);
            EXPECT_EQ(canvas.dc.GetArcDirection(), oldArc);
            // StrokePath succeeding would mean Draw left a path begun and unclosed on the DC.
            EXPECT_FALSE(canvas.dc.StrokePath()) << "no path left open";
            // Nothing strays from the points further than the figure reaches about its first
            // point (the ring and polygons are centred there) and a few pixels more (the quad
            // arrow keeps its least 10 x 10, elbow connectors their arrowheads).
            const int reach = static_cast<int>(Distance(points[0].x, points[0].y, points[1].x, points[1].y)) + 12;
            // The ink is every non-white pixel on the canvas, with its count and bounding box.
            const testsupport::Ink ink = testsupport::InkWhere(*canvas.bitmap, plat::Rect(0, 0, 120, 100),
                                                              [](plat::ColorRef c) { return c != kWhite; });
            // A figure that paints nothing passes, since drawing nothing is allowed.
            if (ink.count > 0) {
                EXPECT_GE(ink.box.left, 30 - reach);
                EXPECT_GE(ink.box.top, 30 - reach);
                EXPECT_LE(ink.box.right, 70 + reach);
                EXPECT_LE(ink.box.bottom, 70 + reach);
            }
            // The concave-corner rectangle drawn afterwards, over a cleared page, is the
            // same as on a fresh DC.
            canvas.bitmap->Fill(kWhite);
            // The page is cleared first so that only the second drawing is compared.
            DrawShape(canvas.dc, {0x1212, {{20, 20}, {100, 80}}});
            // Not one pixel may differ beyond the small tolerance from the fresh drawing. Any mode
            // or path left behind would show here.
            EXPECT_EQ(DifferingPixels(*canvas.bitmap, *reference.bitmap), 0);
        }
}

} // namespace
