// The renderer: its scale, layout and legend, the bars and lines read back from the
// pixels, charts without data or with a damaged scale, and the expected pictures of every
// kind, orientation, label angle and option.
#include <gtest/gtest.h>

#include "charts/chart_renderer.h"
#include "platform/ui/message_box.h"
#include "tests/charts/chart_test_support.h"

namespace {

using charttest::ModelFixture;
using testsupport::kBlack;
using testsupport::kWhite;

TEST(ChartRenderer, ScaleStepCountRoundsUpAndDamagedScalesStayDrawable)
{
    const struct {
        int minimum, maximum, step;
        int wantMin, wantMax, wantStep, wantCount;
    } rows[] = {
        {0, 70, 10, 0, 70, 10, 7},
        {0, 75, 10, 0, 75, 10, 8},
        {-100, 5, 5, -100, 5, 5, 21},
        {0, 70, 0, 0, 70, 10, 7},     // a step of 0 is drawn as 10
        {0, 70, -3, 0, 70, 10, 7},
        {40, 40, 10, 40, 50, 10, 1},  // a range of 0 is one step
        {50, 10, 20, 50, 70, 20, 1},  // as is a maximum below the minimum
        {INT32_MAX, INT32_MAX, 10, INT32_MAX - 10, INT32_MAX, 10, 1},
        {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, 3},
        {INT32_MIN, INT32_MAX, 1, INT32_MIN, INT32_MAX, 1, INT32_MAX}, // more steps than 32 bits count
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.minimum << ".." << r.maximum << " by " << r.step);
        CChartRenderer c(kChartBars);
        c.SetScale(r.minimum, r.maximum, r.step);
        EXPECT_EQ(c.GetMinimum(), r.wantMin);
        EXPECT_EQ(c.GetMaximum(), r.wantMax);
        EXPECT_EQ(c.GetStep(), r.wantStep);
        EXPECT_EQ(c.GetStepCount(), r.wantCount);
    }
}

TEST(ChartRenderer, LegendWidthFollowsTheLongestName)
{
    const struct {
        const char16_t* name;
        int width;
    } rows[] = {{u"abcde", 90}, {u"第一季度", 83}, {u"", 55}};
    for (const auto& r : rows) {
        CChartRenderer c(kChartBars);
        c.SetScale(0, 70, 10);
        c.AddLegendName(0, u"ab");
        c.AddLegendName(1, r.name);
        auto g = std::make_unique<CChartGroup>(u"g");
        g->SetValue(0, 10);
        c.AddGroup(std::move(g));
        testsupport::Canvas canvas(300, 200);
        c.Draw(canvas.dc, plat::Rect(0, 0, 300, 200));
        EXPECT_EQ(c.GetLegendWidth(), std::max(2 * 7 + 55, r.width)) << plat::Utf16ToUtf8(r.name);
        // The plot stops 10 pixels left of the legend box.
        EXPECT_EQ(c.GetPlotArea().right, 300 - 10 - c.GetLegendWidth() - 10);
    }
}

// The side font shrinks until (height / 2) x length fits the width: a 30-character scale
// label in a 200-pixel wide chart is measured at 12 pixels.
TEST(ChartRenderer, SideFontShrinksToFitTheWidth)
{
    const plat::String longLabel(30, u'8');
    CChartRenderer c(kChartBars);
    c.SetScale(0, 70, 10);
    c.SetLongestScaleLabel(longLabel);
    testsupport::Canvas canvas(200, 300);
    c.Draw(canvas.dc, plat::Rect(0, 0, 200, 300));
    plat::FontDesc d;
    d.face = u"Arial";
    d.height = 12;
    d.weight = plat::kFwBold;
    d.charSet = plat::kAnsiCharSet;
    const plat::Font twelve(d);
    testsupport::Canvas measure(10, 10);
    measure.dc.Select(&twelve);
    EXPECT_EQ(c.GetPlotArea().left, measure.dc.GetTextExtent(longLabel).cx + 10);
}

// A chart of one group, title and legend off, so that each series' colour is its bar alone.
std::unique_ptr<CChartRenderer> OneGroup(int kind, int orientation, std::vector<int> values, int minimum = 0,
                                         int maximum = 70)
{
    auto c = std::make_unique<CChartRenderer>(kind);
    c->SetOrientation(orientation);
    c->SetScale(minimum, maximum, 10);
    c->SetDepthRatio(0.1);
    auto g = std::make_unique<CChartGroup>(u"g");
    for (size_t j = 0; j < values.size(); ++j) {
        g->SetValue(int(j), values[j]);
        c->AddColor(int(j), CChartModel::GetDefaultColor(int(j)));
    }
    c->AddGroup(std::move(g));
    c->SetLongestScaleLabel(plat::Format(u"%d", maximum));
    c->SetLongestCategoryLabel(u"g");
    return c;
}

// Bars end where the scale puts their value: 40 on a 0..70 scale over the plot height less
// the 10-pixel reserve (flat kinds) or the whole front height (3-D kinds).
TEST(ChartRenderer, BarLengthsFollowTheValuesOnTheScale)
{
    const struct {
        int kind, orientation;
        bool reserve;
    } rows[] = {
        {kChartBars, kChartVertical, true},       {kChartBars, kChartHorizontal, true},
        {kChart3DBars, kChartVertical, false},    {kChart3DBars, kChartHorizontal, true},
        {kChartStackedBars, kChartVertical, true}, {kChartStackedBars, kChartHorizontal, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << r.kind << " orientation " << r.orientation);
        auto c = OneGroup(r.kind, r.orientation, {40});
        testsupport::Canvas canvas(320, 240);
        c->Draw(canvas.dc, plat::Rect(0, 0, 320, 240));
        const plat::Rect plot = c->GetPlotArea();
        const plat::ColorRef red = CChartModel::GetDefaultColor(0);
        const testsupport::Ink bar = testsupport::InkOf(*canvas.bitmap, testsupport::Whole(*canvas.bitmap), red);
        ASSERT_GT(bar.count, 0);
        if (r.orientation == kChartVertical) {
            const int length = int(40 * double(plot.Height() - (r.reserve ? 10 : 0)) / 70);
            const int x = (bar.box.left + bar.box.right) / 2, top = plot.bottom - length;
            if (r.kind == kChart3DBars) {
                // The lit top face runs along the front's top row.
                EXPECT_EQ(canvas.At(x, top), plat::Rgb(255, 35, 35));
            } else {
                // The bar's outline is its top row; above it the plot is empty.
                EXPECT_EQ(canvas.At(x, top), kBlack);
                EXPECT_EQ(canvas.At(x, top - 1), kWhite);
            }
            EXPECT_EQ(bar.box.top, top + 1);
        } else {
            const int length = int(40 * double(plot.Width() - 10) / 70);
            const int y = (bar.box.top + bar.box.bottom) / 2;
            // The last column of the bar is its outline (the right edge is left out).
            EXPECT_EQ(bar.box.right, plot.left + length - (r.kind == kChart3DBars ? 0 : 1));
            EXPECT_NE(canvas.At(plot.left + length - 1, y), kWhite);
        }
    }
}

// Stacked bars reach the sum of the row: each segment its own length from the axis.
TEST(ChartRenderer, StackedBarsReachTheRowSums)
{
    for (int orientation : {kChartVertical, kChartHorizontal}) {
        SCOPED_TRACE(orientation);
        auto c = OneGroup(kChartStackedBars, orientation, {20, -5, 15, 25});
        testsupport::Canvas canvas(320, 240);
        c->Draw(canvas.dc, plat::Rect(0, 0, 320, 240));
        const plat::Rect plot = c->GetPlotArea();
        const double scale = double((orientation == kChartVertical ? plot.Height() : plot.Width()) - 10) / 70;
        const int values[] = {20, -5, 15, 25};
        int end = 0;
        for (int j : {0, 2, 3}) {
            const int from = end;
            end += int(values[j] * scale);
            const testsupport::Ink seg = testsupport::InkOf(*canvas.bitmap, testsupport::Whole(*canvas.bitmap),
                                                            CChartModel::GetDefaultColor(j));
            ASSERT_GT(seg.count, 0) << j;
            if (orientation == kChartVertical) {
                EXPECT_EQ(seg.box.top, plot.bottom - end + 1) << j;
                EXPECT_LE(seg.box.bottom, plot.bottom - from) << j;
            } else {
                EXPECT_EQ(seg.box.right, plot.left + end - 1) << j;
                EXPECT_GE(seg.box.left, plot.left + from) << j;
            }
        }
        // The negative value drew nothing.
        EXPECT_EQ(testsupport::InkOf(*canvas.bitmap, testsupport::Whole(*canvas.bitmap), CChartModel::GetDefaultColor(1)).count, 0);
    }
}

// A line point of 35 on a 0..70 scale stands at half the full plot height (no reserve);
// one far above the maximum is pinned 5 pixels above the plot.
TEST(ChartRenderer, LinePointsStandAtTheirValuesAndArePinnedAboveThePlot)
{
    auto c = std::make_unique<CChartRenderer>(kChartLines);
    c->SetScale(0, 70, 10);
    for (int i = 0; i < 3; ++i) {
        auto g = std::make_unique<CChartGroup>(u"g");
        g->SetValue(0, i == 1 ? 100000 : 35);
        c->AddGroup(std::move(g));
    }
    c->AddColor(0, CChartModel::GetDefaultColor(2));
    c->SetLongestScaleLabel(u"70");
    testsupport::Canvas canvas(300, 240);
    c->Draw(canvas.dc, plat::Rect(0, 0, 300, 240));
    const plat::Rect plot = c->GetPlotArea();
    const testsupport::Ink line = testsupport::InkOf(*canvas.bitmap, testsupport::Whole(*canvas.bitmap),
                                                     CChartModel::GetDefaultColor(2));
    const int slot = plot.Width() / 3;
    const int x0 = plot.left + slot / 2;
    const int y35 = plot.bottom - int(35.0 * plot.Height() / 70);
    EXPECT_EQ(line.box.left, x0 - 1); // the two-pixel line is centred on its points
    EXPECT_NE(canvas.At(x0, y35), kWhite);
    // The middle point is pinned: the line's top is 5 pixels above the plot's top.
    EXPECT_EQ(line.box.top, plot.top - 5 - 1);
}

// A chart without groups shows its background, title and axes but no data, ticks along
// the category axis, or legend entries, whatever its kind.
TEST(ChartRenderer, ChartsWithoutDataDrawOnlyTheFrameworkInEveryKind)
{
    for (int kind = 0; kind < kChartKindCount; ++kind) {
        SCOPED_TRACE(kind);
        ModelFixture f;
        CChartModel& m = f.model;
        m.m_kind = std::uint8_t(kind);
        for (int i = 0; i < m.GetRowCount(); ++i) m.GetRow(i)->m_visible = 0;
        for (int j = 0; j < m.GetColumnCount(); ++j) m.GetColumn(j)->m_visible = 0;
        m.BuildRenderer();
        const auto bmp = charttest::Render(m, 240, 180);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(testsupport::InkOf(*bmp, testsupport::Whole(*bmp), CChartModel::GetDefaultColor(j)).count, 0);
        const bool axes = kind < kChartPie;
        const plat::Rect plot = m.GetRenderer()->GetPlotArea();
        EXPECT_EQ(testsupport::InkOf(*bmp, plat::Rect(plot.left, plot.bottom - 40, plot.left + 1, plot.bottom), kBlack).count > 0, axes);
        // The title is drawn in black at the top.
        EXPECT_GT(testsupport::TextInkOf(*bmp, plat::Rect(0, 0, 240, 40), kBlack).count, 20);
    }
}

// Values that only a damaged record holds (a step of 0, a range of 0, a pie of nothing, a
// scale of the whole 32-bit range) draw without dividing by zero or overflowing.
TEST(ChartRenderer, DamagedScalesAndPiesDrawWithoutFault)
{
    const struct {
        int minimum, maximum, step;
        std::vector<int> values;
    } rows[] = {
        {0, 70, 0, {20, 40}},
        {30, 30, 10, {20, 40}},
        {0, 70, 10, {10, -10}},
        {0, 70, 10, {0, 0}},
        {INT32_MIN, INT32_MAX, 1, {INT32_MAX, INT32_MIN}},
        {INT32_MAX, INT32_MIN, INT32_MAX, {INT32_MAX, INT32_MAX}},
    };
    for (const auto& r : rows)
        for (int kind = 0; kind < kChartKindCount; ++kind)
            for (int orientation : {kChartVertical, kChartHorizontal}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " min " << r.minimum << " step " << r.step);
                auto c = OneGroup(kind, orientation, r.values, r.minimum, r.maximum);
                c->SetScale(r.minimum, r.maximum, r.step);
                testsupport::Canvas canvas(120, 90);
                c->Draw(canvas.dc, plat::Rect(0, 0, 120, 90));
                EXPECT_GE(c->GetStepCount(), 1);
            }
}

// A box with no room (empty or reversed, as a caller's mistake may give) draws whatever
// fits and returns: the font fitting stops at once however long the labels are.
TEST(ChartRenderer, BoxesWithoutRoomDrawAndReturn)
{
    for (int kind = 0; kind < kChartKindCount; ++kind)
        for (const plat::Rect box :
             {plat::Rect(0, 0, 0, 0), plat::Rect(0, 0, -60, -40), plat::Rect(0, 0, -40, -60), plat::Rect(0, 0, 3, 2)}) {
            SCOPED_TRACE(kind);
            auto c = OneGroup(kind, kChartVertical, {20, 40});
            c->SetLongestCategoryLabel(plat::String(500, u'x'));
            c->SetLongestScaleLabel(u"");
            c->AddLegendName(0, u"a");
            testsupport::Canvas canvas(40, 40);
            c->Draw(canvas.dc, box);
            // The layout ran to its end: the plot starts past the (empty) scale labels, or
            // at the pies' margin, and stops 10 pixels before the legend box of one name.
            const bool pie = kind == kChartPie || kind == kChart3DPie;
            const plat::Rect plot = c->GetPlotArea();
            const int legendLeft = box.Width() - 10 - (1 * 7 + 55);
            EXPECT_EQ(plot.left, pie ? 5 : 10);
            // (The 3-D axes take their depth off the front's width.)
            EXPECT_EQ(plot.right + c->GetDepth(), legendLeft - 10);
        }
}

// 3-D ribbons have no horizontal form: asked for one, they draw exactly the vertical chart.
TEST(ChartRenderer, RibbonsAskedForHorizontalDrawVertical)
{
    std::unique_ptr<plat::Bitmap> pictures[2];
    for (int orientation : {kChartVertical, kChartHorizontal}) {
        ModelFixture f;
        f.model.m_kind = kChart3DLines;
        f.model.m_orientation = std::uint8_t(orientation);
        f.model.BuildRenderer();
        pictures[orientation] = charttest::Render(f.model, 240, 180);
    }
    EXPECT_EQ(testsupport::DifferingBeyond(*pictures[0], *pictures[1], 0), 0);
    // A bar chart does change with its orientation.
    ModelFixture f;
    f.model.m_orientation = kChartHorizontal;
    f.model.BuildRenderer();
    EXPECT_GT(testsupport::DifferingBeyond(*pictures[1], *charttest::Render(f.model, 240, 180), 0), 1000);
}

TEST(ChartRenderer, UnknownKindShowsItsMessageAfterTheTitle)
{
    plat::ClearMessageBoxLog();
    CChartRenderer c(9);
    c.SetTitle(u"T");
    c.SetScale(0, 70, 10);
    testsupport::Canvas canvas(200, 150);
    c.Draw(canvas.dc, plat::Rect(0, 0, 200, 150));
    const auto log = plat::GetMessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, u"No graph type to display");
    EXPECT_GT(testsupport::TextInkOf(*canvas.bitmap, plat::Rect(0, 0, 200, 40), kBlack).count, 0);
    // No axes: the plot area's corner is white.
    const plat::Rect plot = c.GetPlotArea();
    EXPECT_EQ(canvas.At(plot.left, plot.bottom - 20), kWhite);
    plat::ClearMessageBoxLog();
}

// The sample chart in a tile of a sheet: the kind, orientation, label angle and options of
// each tile are set on the model before it renders. Stacked kinds get the maximum the
// properties dialog would raise them to (the largest row sum).
struct Tile {
    int kind, orientation, angleCode;
    bool title = true, legend = true, hideSome = false, oneRow = false;
};

std::unique_ptr<plat::Bitmap> Sheet(const std::vector<Tile>& tiles, int columns, int w, int h)
{
    const int rows = (int(tiles.size()) + columns - 1) / columns;
    testsupport::Canvas sheet(columns * w, rows * h);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        ModelFixture f;
        CChartModel& m = f.model;
        m.m_kind = std::uint8_t(t.kind);
        m.m_orientation = std::uint8_t(t.orientation);
        m.m_labelAngleCode = std::uint8_t(t.angleCode);
        m.m_showTitle = t.title;
        m.m_showLegend = t.legend;
        m.m_title = u"销售状况";
        if (t.kind == kChartStackedBars || t.kind == kChart3DStackedBars) m.m_maximum = 168;
        if (t.hideSome) {
            m.GetRow(1)->m_visible = 0;
            m.GetColumn(1)->m_visible = 0;
        }
        if (t.oneRow) m.GetRow(1)->m_visible = m.GetRow(2)->m_visible = 0;
        m.BuildRenderer();
        const int x = int(i) % columns * w, y = int(i) / columns * h;
        m.Draw(sheet.dc, x, y, x + w, y + h, kChartDrawOpaque);
    }
    return std::move(sheet.bitmap);
}

TEST(ChartRenderer, EveryKindInBothOrientationsMatchesTheExpectedPicture)
{
    std::vector<Tile> tiles;
    for (int kind = 0; kind < kChartPie; ++kind)
        for (int orientation : {kChartVertical, kChartHorizontal}) tiles.push_back({kind, orientation, 0});
    charttest::ExpectPicture(*Sheet(tiles, 4, 280, 210), "kinds.png");
    // Pies have no orientation (the three-group ones are asked for horizontal): one group
    // and three groups side by side.
    std::vector<Tile> pies;
    for (bool oneRow : {true, false})
        for (int kind : {kChartPie, kChart3DPie})
            pies.push_back({kind, oneRow ? kChartVertical : kChartHorizontal, 0, true, true, false, oneRow});
    charttest::ExpectPicture(*Sheet(pies, 4, 360, 270), "pies.png");
}

TEST(ChartRenderer, LabelAnglesAndOptionsMatchTheExpectedPicture)
{
    std::vector<Tile> tiles;
    for (int code = 0; code < 5; ++code) tiles.push_back({kChartBars, kChartVertical, code});
    for (int code = 1; code < 5; ++code) tiles.push_back({kChart3DBars, kChartHorizontal, code});
    tiles.push_back({kChartLines, kChartVertical, 0, false, true});
    tiles.push_back({kChartStackedBars, kChartVertical, 0, true, false});
    tiles.push_back({kChart3DPie, kChartVertical, 0, false, false, false, true});
    tiles.push_back({kChartBars, kChartVertical, 0, true, true, true});
    tiles.push_back({kChart3DLines, kChartVertical, 0, true, true, true});
    tiles.push_back({kChartPie, kChartVertical, 0, true, true, true, true});
    tiles.push_back({kChart3DStackedBars, kChartHorizontal, 2, true, true, true});
    charttest::ExpectPicture(*Sheet(tiles, 4, 280, 210), "angles_options.png");
}

} // namespace
