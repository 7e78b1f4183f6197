// The pies: shares, end and mid angles and labels of a group, the points on the flat pie's
// diamond and the 3-D pie's circle, the labels moved apart, and the slices read back from
// the pixels at their angles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "charts/chart_draw.h"
#include "charts/chart_renderer.h"
#include "tests/charts/chart_test_support.h"

namespace {

using testsupport::kWhite;

CChartRow Group(std::vector<int> values)
{
    CChartRow row(u"g");
    for (int v : values) row.AddValue(v);
    return row;
}

TEST(ChartPie, WedgesShareTheTotalAmongThePositiveValues)
{
    struct Want {
        int series, end, mid;
        const char16_t* label;
    };
    const struct {
        const char* what;
        std::vector<int> values;
        std::vector<Want> wedges;
    } rows[] = {
        {"the sample row", {20, 40, 35, 45},
         {{0, 51, 25, u"14.29%"}, {1, 154, 102, u"28.57%"}, {2, 244, 200, u"25.00%"}, {3, 360, 303, u"32.14%"}}},
        {"a zero gets no slice", {20, 0, 30}, {{0, 144, 72, u"40.00%"}, {2, 360, 252, u"60.00%"}}},
        // The negative value shrinks the total: the slices would go round more than once.
        {"a negative value counts in the total", {20, -10, 40},
         {{0, 144, 72, u"40.00%"}, {2, 360, 288, u"80.00%"}}},
        {"all zeros", {0, 0, 0}, {}},
        {"a total of zero", {10, -10}, {}},
        {"a negative total", {-20, 5}, {{1, 0, 0, u"-33.33%"}}},
        {"one value", {7}, {{0, 360, 205, u"100.00%"}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<CChartPieWedge> got = CChartRenderer::PieWedges(Group(r.values));
        ASSERT_EQ(got.size(), r.wedges.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].series, r.wedges[i].series) << i;
            EXPECT_EQ(got[i].endAngle, r.wedges[i].end) << i;
            EXPECT_EQ(got[i].midAngle, r.wedges[i].mid) << i;
            EXPECT_EQ(got[i].label, r.wedges[i].label) << i;
        }
    }
}

// The angle of a point seen from the centre, counter-clockwise on the screen from west.
double TrueAngle(plat::Point p, plat::Point centre)
{
    const double a = std::atan2(double(p.y - centre.y), double(centre.x - p.x)) * 180 / std::numbers::pi;
    return a < 0 ? a + 360 : a;
}

// The flat pie moves along the diamond's edges, so its slice ends lie at true angles of
// their own; the 3-D pie's lie on the circle at the angle itself.
TEST(ChartPie, FlatEndsRunAlongTheDiamondAndThreeDEndsOnTheCircle)
{
    const int left = 100, cy = 200, d = 90;
    const plat::Point centre(left + d, cy);
    const struct {
        int angle;
        plat::Point diamond;
        double diamondAngle;
    } rows[] = {
        {0, {100, 200}, 0},          {30, {130, 230}, 26.565},     {45, {145, 245}, 45},
        {90, {190, 290}, 90},        {120, {220, 260}, 116.565},   {180, {280, 200}, 180},
        {270, {190, 110}, 270},      {300, {160, 140}, 296.565},   {360, {100, 199}, 359.363},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.angle);
        const plat::Point p = CChartRenderer::DiamondPoint(left, cy, d, r.angle);
        EXPECT_EQ(p, r.diamond);
        EXPECT_NEAR(TrueAngle(p, centre), r.diamondAngle, 0.01);
        const plat::Point q = CChartRenderer::CirclePoint(centre.x, centre.y, d, r.angle);
        if (r.angle < 360) {
            EXPECT_NEAR(std::hypot(q.x - centre.x, q.y - centre.y), d, 1.5);
            EXPECT_NEAR(std::fmod(TrueAngle(q, centre) + 1, 360) - 1, r.angle, 1.0);
        } else {
            EXPECT_EQ(q, plat::Point(centre.x - d, cy - 1));
        }
    }
}

// Pie charts of many kinds of data and sizes, drawn flat and in 3-D: no label meets
// another, none lies on a pie (not one pixel of a slice's colour, nor of a 3-D wall's, in
// its box), each lies inside the chart, and each box the renderer reports holds the ink
// of its text. Where there is room every label shows; where there is not, the labels of
// the largest slices come first.
TEST(ChartPie, LabelsMeetNeitherEachOtherNorAnyPie)
{
    const std::vector<int> many(16, 3);
    const struct {
        const char* what;
        std::vector<std::vector<int>> groups;
        int width, height;
        size_t leastShown; // of every kind
    } rows[] = {
        {"the sample row", {{20, 40, 35, 45}}, 400, 300, 4},
        {"many small slices", {many}, 400, 300, 10},
        {"many small slices, small", {many}, 220, 160, 2},
        {"one huge slice and tiny ones", {{1000, 2, 1, 1, 3, 1}}, 400, 300, 6},
        {"several pies", {{20, 40, 35, 45}, {10, 10, 10, 70}, {5, 50, 5, 40}, {30, 30, 30, 10}}, 500, 300, 12},
        {"three pies, small", {{20, 40, 35, 45}, {25, 35, 20, 20}, {30, 30, 30, 30}}, 220, 160, 3},
        {"one pie, small", {{20, 40, 35, 45}}, 160, 120, 2},
        {"one pie, tiny", {{20, 40, 35, 45}}, 90, 70, 0},
    };
    for (int kind : {kChartPie, kChart3DPie})
        for (const auto& r : rows) {
            SCOPED_TRACE(testing::Message() << r.what << ", kind " << kind);
            auto c = std::make_unique<CChartRenderer>(kind);
            c->SetScale(0, 70, 10);
            c->SetDepthRatio(0.1);
            size_t series = 0;
            for (const std::vector<int>& values : r.groups) {
                auto g = std::make_unique<CChartGroup>(u"组");
                for (int v : values) g->SetValue(0, v);
                series = std::max(series, values.size());
                c->AddGroup(std::move(g));
            }
            std::vector<plat::ColorRef> pieColours;
            for (int j = 0; j < static_cast<int>(series); ++j) {
                const plat::ColorRef colour = CChartModel::GetDefaultColor(j % 16);
                c->AddColor(j, colour);
                pieColours.push_back(colour);
                if (kind == kChart3DPie) pieColours.push_back(chartdraw::Shade(colour, -35));
            }
            testsupport::Canvas canvas(r.width, r.height);
            canvas.dc.SetBkMode(plat::kTransparent);
            const plat::Rect chart(0, 0, r.width, r.height);
            c->Draw(canvas.dc, chart);

            const std::vector<plat::Rect>& labels = c->GetPieLabelBoxes();
            EXPECT_GE(labels.size(), r.leastShown);
            for (size_t i = 0; i < labels.size(); ++i) {
                const plat::Rect& box = labels[i];
                EXPECT_EQ(box.Intersect(chart), box) << "label " << i << " inside the chart";
                for (size_t j = 0; j < i; ++j)
                    EXPECT_TRUE(box.Intersect(labels[j]).IsEmpty()) << "labels " << j << " and " << i;
                int onPie = 0;
                for (int y = std::max(0, box.top); y < std::min(r.height, box.bottom); ++y)
                    for (int x = std::max(0, box.left); x < std::min(r.width, box.right); ++x)
                        onPie += std::count(pieColours.begin(), pieColours.end(), canvas.At(x, y)) > 0;
                EXPECT_EQ(onPie, 0) << "label " << i << " lies on a pie";
                EXPECT_GT(testsupport::TextInkOf(*canvas.bitmap, box, 0).count, 5) << "label " << i << " has its text";
            }
        }
}

// One group of the sample values as a pie, without title or legend: each slice's colour
// lies along its mid angle, a third of the way out from the centre (the leader lines start
// halfway out).
TEST(ChartPie, SlicesLieAtTheAnglesTheirSharesGiveInTheirColours)
{
    for (int kind : {kChartPie, kChart3DPie}) {
        SCOPED_TRACE(kind);
        auto c = std::make_unique<CChartRenderer>(kind);
        c->SetScale(0, 70, 10);
        c->SetDepthRatio(0.1);
        auto g = std::make_unique<CChartGroup>(u"东部");
        for (int v : {20, 40, 35, 45}) g->SetValue(0, v);
        c->AddGroup(std::move(g));
        for (int j = 0; j < 4; ++j) c->AddColor(j, CChartModel::GetDefaultColor(j));
        testsupport::Canvas canvas(400, 320);
        c->Draw(canvas.dc, plat::Rect(0, 0, 400, 320));

        // The top layer's box from the picture: the pie is the union of the four colours.
        testsupport::Ink pie;
        for (int j = 0; j < 4; ++j) {
            const testsupport::Ink ink = testsupport::InkOf(*canvas.bitmap, testsupport::Whole(*canvas.bitmap),
                                                            CChartModel::GetDefaultColor(j));
            ASSERT_GT(ink.count, 0) << j;
            pie.box = pie.count++ == 0 ? ink.box : pie.box.Union(ink.box);
        }
        const int d = pie.box.Width() / 2;
        const plat::Point centre(pie.box.left + d, pie.box.top + d);
        ASSERT_GT(d, 20);
        const std::vector<CChartPieWedge> wedges = CChartRenderer::PieWedges(c->GetGroup(0));
        for (const CChartPieWedge& w : wedges) {
            const plat::Point rim = kind == kChartPie ? CChartRenderer::DiamondPoint(pie.box.left, centre.y, d, w.midAngle)
                                                      : CChartRenderer::CirclePoint(centre.x, centre.y, d, w.midAngle);
            const plat::Point probe(centre.x + (rim.x - centre.x) / 3, centre.y + (rim.y - centre.y) / 3);
            EXPECT_EQ(canvas.At(probe.x, probe.y), CChartModel::GetDefaultColor(w.series)) << w.series;
        }
        if (kind == kChart3DPie) {
            // Below the top's south point the wall of the slice there shows, darker.
            const plat::ColorRef wall = canvas.At(centre.x, centre.y + d + int(d * 0.1) / 2);
            EXPECT_EQ(wall, plat::Rgb(0, 255 - 35, 0));
        }
        // The group's name is written under its pie.
        EXPECT_GT(testsupport::TextInkOf(*canvas.bitmap, plat::Rect(0, centre.y + d + 5, 400, 320), 0).count, 10);
    }
}

// A zero or negative value draws no slice; a slice that is the whole pie is drawn whole;
// a group of zeros shows only its name.
TEST(ChartPie, OnlyPositiveValuesDrawSlices)
{
    const struct {
        std::vector<int> values;
        std::vector<bool> drawn;
        bool wholeInSeries1;
    } rows[] = {
        {{0, 40}, {false, true}, true},
        {{-10, 40}, {false, true}, false},
        {{0, 0}, {false, false}, false},
    };
    for (int kind : {kChartPie, kChart3DPie})
        for (const auto& r : rows) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " first " << r.values[0] << " second " << r.values[1]);
            auto c = std::make_unique<CChartRenderer>(kind);
            c->SetScale(0, 70, 10);
            c->SetDepthRatio(0.1);
            auto g = std::make_unique<CChartGroup>(u"g");
            for (int v : r.values) g->SetValue(0, v);
            c->AddGroup(std::move(g));
            c->AddColor(0, testsupport::kRed);
            c->AddColor(1, testsupport::kBlue);
            testsupport::Canvas canvas(300, 240);
            c->Draw(canvas.dc, plat::Rect(0, 0, 300, 240));
            const auto red = testsupport::InkOf(*canvas.bitmap, testsupport::Whole(*canvas.bitmap), testsupport::kRed);
            const auto blue = testsupport::InkOf(*canvas.bitmap, testsupport::Whole(*canvas.bitmap), testsupport::kBlue);
            EXPECT_EQ(red.count > 0, r.drawn[0]);
            EXPECT_EQ(blue.count > 0, r.drawn[1]);
            if (r.wholeInSeries1) {
                EXPECT_NEAR(blue.box.Width(), blue.box.Height(), 1); // a whole disc
            }
            EXPECT_GT(testsupport::InkOn(*canvas.bitmap, testsupport::Whole(*canvas.bitmap)).count, 0); // the name
        }
}

} // namespace
