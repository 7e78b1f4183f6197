// The chart model: sample data, default colours, the renderer it builds from the visible
// rows and columns, its record (round trips and damaged records) and its off-screen drawing.
#include <gtest/gtest.h>

#include "charts/chart_model.h"
#include "platform/gfx/raster_ops.h"
#include "tests/charts/chart_test_support.h"
#include "tests/support/record_builder.h"
#include "tests/support/test_support.h"

namespace {

using charttest::Bytes;
using charttest::ModelFixture;
using testsupport::kBlack;
using testsupport::kBlue;
using testsupport::kWhite;

TEST(ChartModel, NewModelHoldsTheSampleChart)
{
    // ModelFixture provides a parent node and a model built against it; a fresh fixture holds the
    // sample chart of three rows and four columns.
    ModelFixture f;
    const CChartModel& m = f.model;
    EXPECT_EQ(m.GetParent(), &f.parent);
    EXPECT_EQ(m.GetNodeType(), kNodePlain);
    EXPECT_EQ(m.m_kind, kChartBars);
    EXPECT_EQ(m.m_title, u"销售状况(单位：万元)");
    EXPECT_EQ(m.m_showTitle, 1);
    EXPECT_EQ(m.m_showLegend, 1);
    EXPECT_EQ(m.m_orientation, kChartVertical);
    EXPECT_EQ(m.m_labelAngleCode, 0);
    EXPECT_EQ(m.m_minimum, 0);
    // The scale runs from 0 to 70 in steps of 10. That is why the renderer below reports seven
    // steps and "70" as its longest scale label.
    EXPECT_EQ(m.m_maximum, 70);
    EXPECT_EQ(m.m_step, 10);
    const char16_t* series[] = {u"第一季度", u"第二季度", u"第三季度", u"第四季度"};
    ASSERT_EQ(m.GetColumnCount(), 4);
    // Each column's colour is the default colour at its own index, so series j and
    // GetDefaultColor(j) stay paired.
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(m.GetColumn(j)->m_name, series[j]);
        EXPECT_EQ(m.GetColumn(j)->m_color, CChartModel::GetDefaultColor(j));
        EXPECT_EQ(m.GetColumn(j)->m_visible, 1);
    }
    const std::vector<std::vector<int>> values = {{20, 40, 35, 45}, {15, 24, 35, 40}, {32, 48, 55, 33}};
    ASSERT_EQ(m.GetRowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Row names are only checked as non-empty here; their exact text is checked in the UTF-16
        // HTML page test.
        EXPECT_FALSE(m.GetRow(i)->m_name.empty());
        ASSERT_EQ(m.GetRow(i)->GetValueCount(), 4);
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m.GetRow(i)->GetValue(j), values[i][j]);
    }
    // No BuildRenderer call comes before this read, so a newly built model already holds a
    // renderer.
    const CChartRenderer* r = m.GetRenderer();
    ASSERT_NE(r, nullptr);
    // Groups come from the rows (three), and colours and legend entries come from the columns
    // (four).
    EXPECT_EQ(r->GetGroupCount(), 3);
    EXPECT_EQ(r->GetColorCount(), 4);
    EXPECT_EQ(r->GetLegend().GetCount(), 4);
    EXPECT_EQ(r->GetStepCount(), 7);
    EXPECT_EQ(r->GetTitle(), m.m_title);
    EXPECT_DOUBLE_EQ(r->GetDepthRatio(), 0.1);
    EXPECT_EQ(r->GetLongestScaleLabel(), u"70");
}

TEST(ChartModel, DefaultColoursRunOverNineteenEntries)
{
    const struct {
        int index;
        plat::ColorRef color;
    } rows[] = {{0, 0x0000FF}, {1, 0x00FF00}, {2, 0xFF0000}, {3, 0x00FFFF}, {7, 0xFFFF00}, {12, 0x003250},
                {18, 0x6B8FFF}, {19, 0x0000FF}, {20, 0x00FF00}, {38, 0x0000FF}, {-1, 0x0000FF}, {-18, 0x0000FF}};
    // The table repeats every nineteen indices: 19 and 38 give index 0's colour, and 20 gives
    // index 1's. The negative indices -1 and -18 both give index 0's colour.
    for (const auto& r : rows) EXPECT_EQ(CChartModel::GetDefaultColor(r.index), r.color) << r.index;
}

TEST(ChartModel, RendererHoldsOnlyTheVisibleRowsAndColumnsRenumbered)
{
    ModelFixture f;
    CChartModel& m = f.model;
    // Hiding column 1 and row 0 leaves rows 1 and 2 and columns 0, 2 and 3 for the renderer.
    m.GetColumn(1)->m_visible = 0;
    m.GetRow(0)->m_visible = 0;
    // The renderer is rebuilt so it reflects the hidden flags just set.
    m.BuildRenderer();
    const CChartRenderer& r = *m.GetRenderer();
    ASSERT_EQ(r.GetGroupCount(), 2);
    EXPECT_EQ(r.GetGroup(0).m_name, m.GetRow(1)->m_name);
    // Row 1 holds 15, 24, 35, 40; dropping column 1's value 24 leaves 15, 35, 40.
    const std::vector<int> want = {15, 35, 40};
    ASSERT_EQ(r.GetGroup(0).GetValueCount(), 3);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(r.GetGroup(0).GetValue(j), want[j]);
    // Series 1 is now what was column 2: its name and its colour stay together.
    ASSERT_EQ(r.GetColorCount(), 3);
    EXPECT_EQ(r.GetColor(1), CChartModel::GetDefaultColor(2));
    EXPECT_EQ(r.GetLegend().GetName(1), u"第三季度");
    // Index 3 lies past the three visible series; reading it gives colour 0 and an empty name
    // rather than failing.
    EXPECT_EQ(r.GetColor(3), 0u);
    EXPECT_EQ(r.GetLegend().GetName(3), u"");

    // Everything hidden: no groups, colours or legend.
    for (int i = 0; i < m.GetRowCount(); ++i) m.GetRow(i)->m_visible = 0;
    for (int j = 0; j < m.GetColumnCount(); ++j) m.GetColumn(j)->m_visible = 0;
    m.BuildRenderer();
    EXPECT_EQ(m.GetRenderer()->GetGroupCount(), 0);
    EXPECT_EQ(m.GetRenderer()->GetColorCount(), 0);
    // With nothing visible the renderer reports no legend, even though m_showLegend is still 1.
    EXPECT_FALSE(m.GetRenderer()->HasLegend());
}

TEST(ChartModel, SettingsReachTheRenderer)
{
    struct Row {
        std::uint8_t showTitle, showLegend, angleCode, kind, orientation;
        const char16_t* title;
        const char16_t* wantTitle;
        bool wantLegend;
        int wantAngle, wantOrientation;
    } rows[] = {
        {1, 1, 0, kChartBars, 1, u"T", u"T", true, 0, 1},
        {0, 0, 1, kChartBars, 0, u"T", u"", false, 45, 0},
        {1, 1, 2, kChartLines, 0, u"", u"", true, 90, 0},
        {1, 1, 3, kChart3DLines, 0, u"T", u"T", true, 270, 1}, // 3-D ribbons stand upright
        {1, 1, 4, kChartPie, 1, u"T", u"T", true, 315, 1},
        {1, 1, 5, kChartBars, 1, u"T", u"T", true, 0, 1},
        {1, 1, 200, kChartBars, 1, u"T", u"T", true, 0, 1},
    };
    // Angle codes 0 to 4 give 0, 45, 90, 270 and 315 degrees; codes 5 and 200 fall back to 0. A
    // hidden title reaches the renderer as an empty string. 3-D lines report orientation 1 even
    // when 0 was set.
    for (const Row& r : rows) {
        // The angle code differs in every row, so it identifies the failing row.
        SCOPED_TRACE(r.angleCode);
        ModelFixture f;
        CChartModel& m = f.model;
        m.m_showTitle = r.showTitle;
        m.m_showLegend = r.showLegend;
        m.m_labelAngleCode = r.angleCode;
        m.m_kind = r.kind;
        m.m_orientation = r.orientation;
        m.m_title = r.title;
        // All settings are set on a fresh fixture before the single rebuild, so each row is
        // independent of the others.
        m.BuildRenderer();
        const CChartRenderer& rr = *m.GetRenderer();
        EXPECT_EQ(rr.GetKind(), r.kind);
        EXPECT_EQ(rr.GetTitle(), r.wantTitle);
        EXPECT_EQ(rr.HasLegend(), r.wantLegend);
        EXPECT_EQ(rr.GetLabelAngle(), r.wantAngle);
        EXPECT_EQ(rr.GetOrientation(), r.wantOrientation);
    }
}

TEST(ChartModel, LongestLabelsComeFromTheScaleEndsAndTheVisibleRowNames)
{
    const struct {
        int minimum, maximum;
        const char16_t* longest;
    } scales[] = {{5, 120, u"120"}, {-100, 5, u"-100"}, {0, 70, u"70"}, {10, 20, u"20"}, {-5, 10, u"10"}};
    // Ties go to the maximum: for -5..10, "-5" and "10" are both two characters and "10" wins, and
    // for 10..20 it is "20". For -100..5 the minus sign makes "-100" the longest.
    for (const auto& s : scales) {
        ModelFixture f;
        f.model.m_minimum = s.minimum;
        f.model.m_maximum = s.maximum;
        f.model.BuildRenderer();
        EXPECT_EQ(f.model.GetRenderer()->GetLongestScaleLabel(), s.longest) << s.minimum << ".." << s.maximum;
    }
    // The first of equally long names wins; a hidden row does not count.
    ModelFixture f;
    f.model.GetRow(0)->m_name = u"abc";
    f.model.GetRow(1)->m_name = u"xyz";
    f.model.GetRow(2)->m_name = u"longest";
    f.model.GetRow(2)->m_visible = 0;
    f.model.BuildRenderer();
    EXPECT_EQ(f.model.GetRenderer()->GetLongestCategoryLabel(), u"abc");
}

// Every field, hidden rows and columns and the reserved byte, in every archive mode.
TEST(ChartModel, SaveAndLoadReproduceEveryField)
{
    // The same changed fields must survive each archive mode.
    for (int mode : {kArchiveFile, kArchiveUndo, kArchiveClipboard, kArchiveInsert}) {
        SCOPED_TRACE(mode);
        ModelFixture a;
        CChartModel& m = a.model;
        m.m_kind = kChart3DStackedBars;
        m.m_title = u"图表 title";
        m.m_showTitle = 0;
        m.m_labelAngleCode = 3;
        // A non-zero reserved value shows whether the byte is carried through the record.
        m.m_reserved = 0xA5;
        m.m_showLegend = 0;
        m.m_orientation = kChartHorizontal;
        m.m_minimum = -20;
        m.m_maximum = 90;
        m.m_step = 15;
        m.GetRow(1)->m_visible = 0;
        // Row 2 then holds five values against four columns; the fifth value must still be saved
        // and loaded.
        m.GetRow(2)->AddValue(-7); // a row may hold more values than there are columns
        m.GetColumn(2)->m_visible = 0;
        m.GetColumn(3)->m_color = 0x123456;
        m.BuildRenderer();
        const Bytes first = charttest::Record(m, mode);

        ModelFixture b;
        // Loading into a second fixture replaces its sample data with the record's.
        charttest::LoadRecord(b.model, first, mode);
        const CChartModel& n = b.model;
        EXPECT_EQ(n.m_kind, m.m_kind);
        EXPECT_EQ(n.m_title, m.m_title);
        EXPECT_EQ(n.m_showTitle, 0);
        EXPECT_EQ(n.m_labelAngleCode, 3);
        EXPECT_EQ(n.m_reserved, 0xA5);
        EXPECT_EQ(n.m_showLegend, 0);
        EXPECT_EQ(n.m_orientation, kChartHorizontal);
        EXPECT_EQ(n.m_minimum, -20);
        EXPECT_EQ(n.m_maximum, 90);
        EXPECT_EQ(n.m_step, 15);
        ASSERT_EQ(n.GetRowCount(), 3);
        EXPECT_EQ(n.GetRow(1)->m_visible, 0);
        EXPECT_EQ(n.GetRow(2)->GetValueCount(), 5);
        EXPECT_EQ(n.GetRow(2)->GetValue(4), -7);
        ASSERT_EQ(n.GetColumnCount(), 4);
        EXPECT_EQ(n.GetColumn(2)->m_visible, 0);
        EXPECT_EQ(n.GetColumn(3)->m_color, 0x123456u);
        EXPECT_EQ(n.GetColumn(0)->m_name, u"第一季度");
        // The loaded model built its renderer from what it read.
        EXPECT_EQ(n.GetRenderer()->GetGroupCount(), 2);
        EXPECT_EQ(n.GetRenderer()->GetColorCount(), 3);
        // Saving the loaded model must reproduce the first record byte for byte.
        EXPECT_EQ(charttest::Record(n, mode), first);
    }
}

// The fuzz target's first seed is the sample chart's record (after its mode byte).
TEST(ChartModel, FuzzSeedIsTheSampleRecord)
{
    // The seed path is built relative to the fixtures root taken from the environment.
    const char* root = std::getenv("QUILN_FIXTURES");
    ASSERT_NE(root, nullptr);
    const Bytes seed = testsupport::ReadFile(std::string(root) + "/../fuzz/seeds/fuzz_chart_record/sample_file");
    ASSERT_FALSE(seed.empty());
    ModelFixture f;
    // The seed's first byte is the mode byte the fuzz target reads, so it is dropped before
    // comparing.
    EXPECT_EQ(Bytes(seed.begin() + 1, seed.end()), charttest::Record(f.model, kArchiveFile));
}

// A record with the given kind, counts and rows; columns are named "c" and coloured 0.
struct RecordShape {
    // The defaults describe one row of two values and two columns, which loads as the good record
    // below.
    std::uint8_t kind = 0;
    std::int32_t rowCount = 1;
    std::int32_t valuesPerRow = 2;
    std::int32_t columnCount = 2;
};

// The settings are written first. Then come the row count and each row as name, visible flag,
// value count and values. Last come the column count and each column as name, colour 0 and visible
// flag.
Bytes BuildRecord(const RecordShape& s)
{
    testsupport::RecordBuilder b;
    b.U8(s.kind).Str(u"t").U8(1).U8(0).U8(0).U8(1).U8(1).I32(0).I32(70).I32(10);
    b.I32(s.rowCount);
    // Writing stops at 2000 entries, so an oversized count still gives a finite record. A negative
    // count writes no rows: for rowCount -1 only the count itself is written.
    for (int i = 0; i < std::min(s.rowCount, 2000); ++i) {
        b.Str(u"r").U8(1).I32(s.valuesPerRow);
        for (int v = 0; v < std::min(s.valuesPerRow, 2000); ++v) b.I32(v);
    }
    b.I32(s.columnCount);
    // The column loop has the same 2000 cap and the same handling of negative counts as the row
    // loop.
    for (int j = 0; j < std::min(s.columnCount, 2000); ++j) b.Str(u"c").I32(0).U8(1);
    return b.Get();
}

TEST(ChartModel, DamagedRecordsAreRefusedAndLeaveTheModelAsItWas)
{
    // The good record is cut at several points to make the truncated cases.
    const Bytes good = BuildRecord({});
    const struct {
        const char* what;
        Bytes bytes;
    } rows[] = {
        {"too many rows", BuildRecord({.rowCount = 1001})},
        {"a negative row count", BuildRecord({.rowCount = -1})},
        {"too many columns", BuildRecord({.valuesPerRow = 1001, .columnCount = 1001})},
        {"too many values in a row", BuildRecord({.valuesPerRow = 1001})},
        {"a row shorter than the columns", BuildRecord({.valuesPerRow = 1, .columnCount = 2})},
        {"kind 8", BuildRecord({.kind = 8})},
        {"kind 255", BuildRecord({.kind = 255})},
        {"cut inside the settings", Bytes(good.begin(), good.begin() + 12)},
        {"cut inside a row", Bytes(good.begin(), good.begin() + 34)},
        {"cut inside the columns", Bytes(good.begin(), good.end() - 4)},
        {"cut before the last byte", Bytes(good.begin(), good.end() - 1)},
    };
    // The good record itself loads, and the bounds themselves are allowed.
    {
        ModelFixture f;
        // The bounds themselves load: 1000 columns, and rows of 1000 values. The damaged cases use
        // 1001, one past these bounds.
        ASSERT_NO_THROW(charttest::LoadRecord(f.model, good, kArchiveFile));
        EXPECT_EQ(f.model.GetRowCount(), 1);
        ModelFixture g;
        ASSERT_NO_THROW(charttest::LoadRecord(g.model, BuildRecord({.rowCount = 3, .valuesPerRow = 1000, .columnCount = 1000}),
                                              kArchiveFile));
        EXPECT_EQ(g.model.GetColumnCount(), 1000);
    }
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ModelFixture f;
        // The record taken before the failed load is compared with the one taken after it.
        const Bytes before = charttest::Record(f.model, kArchiveFile);
        EXPECT_THROW(charttest::LoadRecord(f.model, r.bytes, kArchiveFile), plat::ArchiveException);
        // A refused record must leave the model byte for byte as it was, and its renderer still
        // built from the three sample rows.
        EXPECT_EQ(charttest::Record(f.model, kArchiveFile), before);
        ASSERT_NE(f.model.GetRenderer(), nullptr);
        EXPECT_EQ(f.model.GetRenderer()->GetGroupCount(), 3);
    }
}

// The chart drawn onto a blue target by each mode: opaque modes cover it with the chart's
// white, the transparent ones leave blue where the chart is white; all but the last frame it.
TEST(ChartModel, DrawModesCopyStretchOrKeyOutWhiteAndFrame)
{
    // Stretch and opaque modes fill the box with the chart's white. Transparent mode and mode 0
    // keep the blue target where the chart is white. Only NoFrame leaves the corners blue.
    const struct {
        int mode;
        plat::ColorRef background, corner;
    } rows[] = {
        {kChartDrawStretch, kWhite, kBlack},
        {kChartDrawOpaque, kWhite, kBlack},
        {kChartDrawTransparent, kBlue, kBlack},
        {0, kBlue, kBlack},
        {kChartDrawNoFrame, kBlue, kBlue},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode);
        ModelFixture f;
        testsupport::Canvas c(260, 200, kBlue);
        // The box spans x 10 to 250 and y 10 to 190 with exclusive right and bottom edges, so
        // (249,189) is its last pixel and (250,190) lies outside.
        f.model.Draw(c.dc, 10, 10, 250, 190, r.mode);
        EXPECT_EQ(c.At(15, 100), r.background); // left of the plot, no text there
        EXPECT_EQ(c.At(10, 10), r.corner);
        EXPECT_EQ(c.At(249, 189), r.corner);
        EXPECT_EQ(c.At(5, 5), kBlue);    // outside the rectangle
        EXPECT_EQ(c.At(250, 190), kBlue);
        // The first sample bar (red) shows in every mode.
        EXPECT_GT(testsupport::InkOf(*c.bitmap, plat::Rect(10, 10, 250, 190), CChartModel::GetDefaultColor(0)).count, 20);
    }
}

// A target below 100 pixels is rendered larger and resized before it is copied: opaque
// copies cover the whole box, white-keyed ones leave the background where the chart is white.
TEST(ChartModel, ResizedChartsAreCopiedOpaquelyOrWhiteKeyed)
{
    // This ground colour is counted to measure how much of the background stays visible through
    // the chart.
    constexpr plat::ColorRef kGround = plat::Rgb(1, 2, 3);
    for (const auto& [mode, keyed] : {std::pair{kChartDrawOpaque, false}, std::pair{kChartDrawTransparent, true},
                                      std::pair{kChartDrawNoFrame, true}, std::pair{kChartDrawStretch, false}}) {
        SCOPED_TRACE(mode);
        ModelFixture f;
        testsupport::Canvas c(80, 60, kGround);
        // The box is 60 by 45 pixels, under 100, so the chart is rendered larger and resized
        // before it is copied.
        f.model.Draw(c.dc, 5, 5, 65, 50, mode);
        // The count starts at (6,6) and stops before (64,49), leaving out the one-pixel frame.
        const int ground = testsupport::InkOf(*c.bitmap, plat::Rect(6, 6, 64, 49), kGround).count;
        if (keyed) {
            EXPECT_GT(ground, 200);
        } else {
            EXPECT_EQ(ground, 0);
        }
        // Only NoFrame leaves the top-left corner in the ground colour; the other modes draw the
        // black frame there.
        EXPECT_EQ(c.At(5, 5), mode == kChartDrawNoFrame ? kGround : kBlack);
        // (70,55) lies outside the box, so every mode must leave it untouched.
        EXPECT_EQ(c.At(70, 55), kGround);
    }
}

// A 5 x 5 target is rendered at 100 x 100 (ten times 10 x 10) and stretched down.
TEST(ChartModel, SmallTargetsRenderAtAHundredPixelsAndStretchDown)
{
    ModelFixture f;
    // Without title or legend, and with a step of 35 (two steps over 0..70), the chart is plainer
    // for a pixel comparison.
    f.model.m_showTitle = 0;
    f.model.m_showLegend = 0;
    f.model.m_step = 35;
    f.model.BuildRenderer();
    testsupport::Canvas got(5, 5, kBlue);
    f.model.Draw(got.dc, 0, 0, 5, 5, kChartDrawOpaque);

    testsupport::Canvas big(100, 100);
    f.model.GetRenderer()->Draw(big.dc, plat::Rect(0, 0, 100, 100));
    testsupport::Canvas want(5, 5, kBlue);
    // The expected picture is the renderer's own 100 by 100 drawing stretched down to 5 by 5.
    ASSERT_TRUE(plat::StretchBlt(want.dc, 0, 0, 5, 5, &big.dc, 0, 0, 100, 100, plat::kSrcCopy));
    int differing = 0;
    // Only the inner 3 by 3 pixels are compared, because the outer ring holds the frame.
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x) differing += got.At(x, y) != want.At(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(got.At(0, 0), kBlack); // the frame

    // A 200 x 100 target needs no enlargement; on a 192-dpi target it is rendered at half.
    for (const auto& [dpi, side] : {std::pair{96, 200}, std::pair{192, 400}}) {
        // Each device reports the same dpi on both axes, and the bitmap is 200 by 100 at 96 dpi
        // and 400 by 200 at 192 dpi.
        plat::Dc device(dpi, dpi);
        plat::MemoryDc dc(&device);
        auto bmp = plat::Bitmap::Create(side, side / 2);
        bmp->Fill(kBlue);
        dc.Select(bmp.get());
        f.model.Draw(dc, 0, 0, side, side / 2, kChartDrawOpaque);
        testsupport::Canvas once(200, 100);
        f.model.GetRenderer()->Draw(once.dc, plat::Rect(0, 0, 200, 100));
        // The scale is 1 at 96 dpi and 2 at 192 dpi. Reference pixel (x,y) is matched against
        // bitmap pixel (x*scale, y*scale).
        const int scale = side / 200;
        int same = 0;
        for (int y = 1; y < 99; ++y)
            for (int x = 1; x < 199; ++x) same += bmp->GetPixel(x * scale, y * scale) == once.At(x, y);
        // 99 percent of the 198 by 98 inner pixels must match: more than 19209 of 19404.
        EXPECT_GT(same, 198 * 98 * 99 / 100) << dpi;
    }
}

} // namespace
