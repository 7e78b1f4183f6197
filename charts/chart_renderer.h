// Draws one chart of one kind into a rectangle of a device context: white background,
// title, plot layout, axes with their scale and category labels (bar and line kinds),
// legend, then the kind's own drawing (chart_bars.cpp, chart_pies.cpp). It holds a copy of
// the visible data only: one group per visible row with the values of the visible
// columns, one colour and one legend name per series. All sizes are device pixels of the
// target context; fonts, pens and brushes are made for each thing drawn and let go after.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "charts/chart_data.h"
#include "platform/base/geometry.h"
#include "platform/base/strings.h"

namespace plat {
class Dc;
class Font;
}

// The chart kinds: bars, 3-D bars, stacked bars, 3-D stacked bars, lines, 3-D ribbons,
// pies and 3-D pies.
enum ChartKind : std::int32_t {
    kChartBars = 0,
    kChart3DBars = 1,
    kChartStackedBars = 2,
    kChart3DStackedBars = 3,
    kChartLines = 4,
    kChart3DLines = 5,
    kChartPie = 6,
    kChart3DPie = 7,
};
constexpr std::int32_t kChartKindCount = 8;

// Orientation: columns growing upward, or bars growing to the right.
enum ChartOrientation : std::int32_t {
    kChartHorizontal = 0,
    kChartVertical = 1,
};

// One group of the renderer: a visible row with the values of the visible columns.
class CChartGroup : public CChartRow {
public:
    explicit CChartGroup(String name) : CChartRow(std::move(name)) {}
    // Appends the value; the index is not used.
    void SetValue(int /*index*/, std::int32_t value) { AddValue(value); }
};

struct CChartColorEntry {
    std::int32_t m_series = 0;
    plat::ColorRef m_color = 0;
};

struct CChartLegendEntry {
    std::int32_t m_series = 0;
    String m_name;
};

class CChartLegendList {
public:
    // Appends an entry and raises the longest name length.
    void Add(std::int32_t series, String name);
    // The name of entry number index; empty outside the list.
    String GetName(int index) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    std::int32_t GetLongestLength() const { return m_longestLength; }

private:
    std::int32_t m_longestLength = 0;
    std::vector<CChartLegendEntry> m_entries;
};

// One drawn slice of a pie and its label: the leader line, where the label goes, the
// quadrant of its mid angle and its text.
struct CChartPieSlice {
    std::int32_t lineStartX = 0, lineStartY = 0, lineEndX = 0, lineEndY = 0;
    std::int32_t labelX = 0, labelY = 0;
    std::int32_t quadrant = 0;
    String label;
};

// Where the slices of one pie end: for each value above 0, its series, end angle and mid
// angle in degrees from the west point counter-clockwise on the screen, and its label.
struct CChartPieWedge {
    int series = 0;
    int endAngle = 0; // 0..360
    int midAngle = 0; // 0..359
    String label;
    double share = 0; // of the group's total
};

class CChartRenderer {
public:
    explicit CChartRenderer(std::int32_t kind);
    ~CChartRenderer();
    CChartRenderer(const CChartRenderer&) = delete;
    CChartRenderer& operator=(const CChartRenderer&) = delete;

    // ---- setters, called in this order before Draw ----
    void SetTitle(const String& text) { m_title = text; }
    // Kind 5 is always drawn vertical.
    void SetOrientation(std::int32_t orientation);
    void SetLabelAngle(std::int32_t degrees) { m_labelAngle = degrees; }
    // The step count rounds up. A step of 0 or less (only a damaged file holds one) is
    // taken as 10, and a maximum not above the minimum as one step above it, so nothing
    // divides by zero and the scale always runs upward.
    void SetScale(std::int32_t minimum, std::int32_t maximum, std::int32_t step);
    void SetDepthRatio(double ratio) { m_depthRatio = ratio; }
    void AddGroup(std::unique_ptr<CChartGroup> group);
    void AddLegendName(std::int32_t series, const String& name);
    void AddColor(std::int32_t series, plat::ColorRef color);
    void SetLongestCategoryLabel(const String& text) { m_longestCategoryLabel = text; }
    void SetLongestScaleLabel(const String& text) { m_longestScaleLabel = text; }

    // ---- reading ----
    plat::ColorRef GetColor(int index) const;
    std::int32_t GetKind() const { return m_kind; }
    std::int32_t GetOrientation() const { return m_orientation; }
    std::int32_t GetLabelAngle() const { return m_labelAngle; }
    std::int32_t GetMinimum() const { return m_minimum; }
    std::int32_t GetMaximum() const { return m_maximum; }
    std::int32_t GetStep() const { return m_step; }
    std::int32_t GetStepCount() const { return m_stepCount; }
    std::int32_t GetSeriesCount() const { return m_seriesCount; }
    double GetDepthRatio() const { return m_depthRatio; }
    const String& GetTitle() const { return m_title; }
    const String& GetLongestCategoryLabel() const { return m_longestCategoryLabel; }
    const String& GetLongestScaleLabel() const { return m_longestScaleLabel; }
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    const CChartGroup& GetGroup(int index) const { return *m_groups[static_cast<size_t>(index)]; }
    int GetColorCount() const { return static_cast<int>(m_colors.size()); }
    const CChartLegendList& GetLegend() const { return m_legend; }
    bool HasLegend() const { return m_legendPresent != 0; }
    // The plot area as the last Draw left it (for the 3-D kinds the front extents).
    plat::Rect GetPlotArea() const;
    std::int32_t GetLegendWidth() const { return m_legendWidth; }
    std::int32_t GetDepth() const { return m_depth; }
    // The boxes of the pie labels the last Draw wrote (their text's extent), pie by pie.
    const std::vector<plat::Rect>& GetPieLabelBoxes() const { return m_pieLabelBoxes; }

    // ---- drawing ----
    // Everything, into the rectangle (callers pass one at (0, 0)). The context is expected
    // to draw text transparently from its top-left point.
    void Draw(plat::Dc& dc, const plat::Rect& rect);
    // The kind's own drawing, after the layout and the axes; a kind outside 0..7 shows
    // "No graph type to display" and draws nothing more.
    void DrawKind(plat::Dc& dc);

    // ---- pie geometry (chart_pies.cpp) ----
    // The wedges of one group's pie: only values above 0 get one, every value counts in
    // the total; a total of 0 gives none. Angles are held to 0..360 (ends) and 0..359
    // (mid angles), whatever a damaged group adds up to.
    static std::vector<CChartPieWedge> PieWedges(const CChartRow& group);
    // The point at an angle on the diamond through the side midpoints of the flat pie's
    // box (left edge `left`, centre line cy, radius d), and on the circle of the 3-D pie.
    static plat::Point DiamondPoint(int left, int cy, int d, int angle);
    static plat::Point CirclePoint(int x0, int y0, int d, int angle);

private:
    int DrawLegend(plat::Dc& dc);
    void DrawAxes(plat::Dc& dc);
    void DrawFlatAxes(plat::Dc& dc, const struct ChartFittedFont& fitted);
    void Draw3DAxes(plat::Dc& dc, const struct ChartFittedFont& fitted);
    // A label under the horizontal axis at the tick or slot x: level from unrotatedX, or
    // turned by the label angle.
    void DrawBottomLabel(plat::Dc& dc, const plat::Font& font, int x, int unrotatedX, const String& text,
                         int longestLength);
    void DrawRotatedLabel(plat::Dc& dc, int x, const String& text, int longestLength);

    struct BarLayout;
    BarLayout LayoutBars(bool threeD, bool stacked) const;
    void PaintBar(plat::Dc& dc, const plat::Rect& r, int series, bool threeD, bool vertical) const;
    void DrawSideBySide(plat::Dc& dc, bool threeD);
    void DrawStacks(plat::Dc& dc, bool threeD);
    void DrawBars(plat::Dc& dc);
    void Draw3DBars(plat::Dc& dc);
    void DrawStackedBars(plat::Dc& dc);
    void Draw3DStackedBars(plat::Dc& dc);
    void DrawLines(plat::Dc& dc);
    void Draw3DLines(plat::Dc& dc);
    void DrawPie(plat::Dc& dc);
    void Draw3DPie(plat::Dc& dc);
    // The shared pie steps: layout of pie k, name, labels.
    struct PieFrame;
    PieFrame PieFrameOf(plat::Dc& dc, int k) const;
    void FitPieFrame(plat::Dc& dc, int k, int textHeight, PieFrame& frame) const;
    // Returns where the name was written.
    plat::Rect DrawPieName(plat::Dc& dc, const PieFrame& frame, const String& name) const;
    // A slice's label before it is placed: the share of its slice and its pie's number.
    struct PieLabel {
        CChartPieSlice slice;
        double share = 0;
        int pie = 0;
    };
    template <class EndPoint, class Leader>
    void DrawTopSlices(plat::Dc& dc, const PieFrame& frame, const std::vector<CChartPieWedge>& wedges,
                       EndPoint endPoint, Leader leader, int pie, std::vector<PieLabel>& labels) const;
    // Places the labels clear of each other and of the pies (leaving out those with no
    // room) and draws them with their leaders.
    void DrawPieLabels(plat::Dc& dc, std::vector<PieLabel>& labels, class CPieLabelPlacer& placer, int lineHeight);

    // The value j of a group, or nothing when the group holds fewer values.
    static bool ValueAt(const CChartGroup& group, int j, std::int32_t& value);
    // The scale's range in value units (at least one step).
    std::int64_t Range() const { return static_cast<std::int64_t>(m_maximum) - m_minimum; }

    std::int32_t m_step = 10;
    std::vector<std::unique_ptr<CChartGroup>> m_groups;
    std::vector<plat::Rect> m_pieLabelBoxes;
    std::int32_t m_kind;
    std::int32_t m_orientation = kChartVertical;
    std::int32_t m_height = 0, m_width = 0;
    std::vector<CChartColorEntry> m_colors;
    String m_longestScaleLabel;
    String m_longestCategoryLabel;
    std::int32_t m_plotBottom = 0, m_plotLeft = 0, m_plotHeight = 0, m_plotWidth = 0;
    std::int32_t m_scaleFontSize = 12;
    std::int32_t m_categoryFontSize = 12;
    std::int32_t m_legendFontSize = 12;
    std::int32_t m_stepCount = 10;
    std::int32_t m_minimum = 0;
    std::int32_t m_maximum = 100;
    std::int32_t m_seriesCount = 0;
    CChartLegendList m_legend;
    std::int32_t m_legendPresent = 0;
    std::int32_t m_legendWidth = 0;
    std::int32_t m_labelAngle = 0;
    String m_title;
    std::int32_t m_longestLegendName = 0;
    std::int32_t m_depth = 0;
    double m_depthRatio = 0.05;
};
