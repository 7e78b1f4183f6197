// The renderer's data, layout, title, legend and axes. The kinds' own drawings are in
// chart_bars.cpp and chart_pies.cpp.
#include "charts/chart_renderer.h"

#include <algorithm>

#include "charts/chart_draw.h"
#include "platform/gfx/dc.h"
#include "platform/ui/message_box.h"

using chartdraw::kBlack;
using chartdraw::ArialBold;
using chartdraw::Line;
using chartdraw::SelectedBrush;
using chartdraw::SelectedFont;
using chartdraw::SelectedPen;
using chartdraw::TextIn;

namespace {

// Background of the whole drawing and of the title area.
constexpr plat::ColorRef kWhite = plat::Rgb(255, 255, 255);
// Pen for the diagonal wall lines at each full scale step in 3D axes.
constexpr plat::ColorRef kStepWallColor = plat::Rgb(0x80, 0x80, 0x80);
// Lighter pen for the wall lines halfway between steps.
constexpr plat::ColorRef kHalfStepWallColor = plat::Rgb(0xE1, 0xE1, 0xE1);
// A damaged record may ask for billions of steps; no axis shows more labels than this
// (they would all fall on the same pixels anyway).
constexpr std::int32_t kMostDrawnSteps = 1000;

int Length(const plat::String& s)
{
    // Lengths are capped at 2^20, so the width and offset products made from them stay within int.
    return static_cast<int>(std::min<size_t>(s.size(), 1u << 20));
}

// The largest even-stepped height from 16 for which (height / 2) x length stays within
// the room, tried only when 8 x length exceeds it; `floor` keeps the layout's fonts above 2.
int FittedHeight(int length, int room, int floor)
{
    // Example: length 20 in room 100. Since 8 x 20 = 160 exceeds 100, the search steps down 16,
    // 14, 12, and stops at 10 because 5 x 20 = 100 fits.
    int h = 16;
    room = std::max(room, 0); // a reversed rectangle has no room, which ends the search at once
    if (8LL * length <= room) return h;
    while (h > floor && static_cast<long long>(h / 2) * length > room) h -= 2;
    return h;
}

} // namespace

// The label metrics the axes place their texts by.
struct ChartFittedFont {
    int height = 0;
    int aveWidth = 0;
};

void CChartLegendList::Add(std::int32_t series, String name)
{
    // The longest name is measured in characters, with the same cap as Length.
    m_longestLength = std::max(m_longestLength, static_cast<std::int32_t>(Length(name)));
    m_entries.push_back({series, std::move(name)});
}

String CChartLegendList::GetName(int index) const
{
    // An index out of range gives an empty name.
    return index >= 0 && index < GetCount() ? m_entries[static_cast<size_t>(index)].m_name : String();
}

CChartRenderer::CChartRenderer(std::int32_t kind) : m_kind(kind) {}
CChartRenderer::~CChartRenderer() = default;

void CChartRenderer::SetOrientation(std::int32_t orientation)
{
    // 3D line charts are always drawn vertical, whatever orientation is asked for.
    m_orientation = m_kind == kChart3DLines ? kChartVertical : orientation;
}

void CChartRenderer::SetScale(std::int32_t minimum, std::int32_t maximum, std::int32_t step)
{
    // A step of 0 or less becomes 10, so the step count below never divides by zero.
    if (step <= 0) step = 10;
    m_step = step;
    m_minimum = minimum;
    // The range is computed in 64 bits, because maximum minus minimum can exceed 32 bits.
    std::int64_t range = static_cast<std::int64_t>(maximum) - minimum;
    if (range <= 0) range = step;
    // A range beyond what 32 bits hold from the minimum is cut at the largest value.
    m_maximum = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t(minimum) + range, INT32_MAX));
    range = static_cast<std::int64_t>(m_maximum) - m_minimum;
    // Example: a minimum of INT32_MAX leaves no room above it, so the minimum drops one step and
    // the range becomes that step.
    if (range <= 0) { // the minimum itself is the largest value: one step below it
        m_minimum = m_maximum - step;
        range = step;
    }
    std::int64_t count = range / step;
    // A partial last step counts as a whole one. For example, range 95 with step 10 gives 10
    // steps.
    if (step * count < range) ++count;
    m_stepCount = static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
}

void CChartRenderer::AddGroup(std::unique_ptr<CChartGroup> group)
{
    // The series count is the longest group's value count.
    m_seriesCount = std::max(m_seriesCount, group->GetValueCount());
    m_groups.push_back(std::move(group));
}

void CChartRenderer::AddLegendName(std::int32_t series, const String& name)
{
    m_legend.Add(series, name);
    // Once any name is added, Draw reserves room for the legend.
    m_legendPresent = 1;
    m_longestLegendName = std::max(m_longestLegendName, static_cast<std::int32_t>(Length(name)));
}

void CChartRenderer::AddColor(std::int32_t series, plat::ColorRef color)
{
    m_colors.push_back({series, color});
}

plat::ColorRef CChartRenderer::GetColor(int index) const
{
    // An unknown index gives colour 0.
    return index >= 0 && index < GetColorCount() ? m_colors[static_cast<size_t>(index)].m_color : 0;
}

plat::Rect CChartRenderer::GetPlotArea() const
{
    // The plot area is stored as left, width, bottom and height, and the rectangle is rebuilt from
    // them.
    return plat::Rect(m_plotLeft, m_plotBottom - m_plotHeight, m_plotLeft + m_plotWidth, m_plotBottom);
}

bool CChartRenderer::ValueAt(const CChartGroup& group, int j, std::int32_t& value)
{
    // Out of range leaves `value` untouched and returns false.
    if (j < 0 || j >= group.GetValueCount()) return false;
    value = group.GetValue(j);
    return true;
}

void CChartRenderer::Draw(plat::Dc& dc, const plat::Rect& rect)
{
    dc.FillRect(rect, plat::Brush::Solid(kWhite));
    dc.SetTextColor(kBlack);
    m_width = rect.right - rect.left;
    m_height = rect.bottom - rect.top;

    int titleHeight = 0;
    {
        SelectedFont font(dc, ArialBold(24));
        const plat::Size extent = dc.GetTextExtent(m_title);
        titleHeight = extent.cy;
        // The title is centred on the rectangle's width, 10 pixels from the top, in 24-point bold.
        dc.TextOut((rect.right - extent.cx - rect.left) / 2, 10, m_title);
    }

    if (m_kind == kChartPie || m_kind == kChart3DPie) {
        // Pies need no axes, so the plot fills the area below the title with 5-pixel margins.
        m_plotWidth = m_width - 10;
        m_plotLeft = 5;
        m_plotHeight = m_height - titleHeight - 20;
        m_plotBottom = m_height - 5;
    } else {
        // Which labels go on the side and which on the bottom depends on orientation: vertical
        // charts put scale values on the side and categories on the bottom.
        const String& side = m_orientation == kChartVertical ? m_longestScaleLabel : m_longestCategoryLabel;
        const String& bottom = m_orientation == kChartVertical ? m_longestCategoryLabel : m_longestScaleLabel;
        // The side font is fitted to the width and the bottom font to the height, with 2 as the
        // smallest height.
        const int sideHeight = FittedHeight(Length(side), m_width, 2);
        const int bottomHeight = FittedHeight(Length(bottom), m_height, 2);
        plat::Size sideExtent, bottomExtent;
        {
            SelectedFont font(dc, ArialBold(sideHeight));
            sideExtent = dc.GetTextExtent(side);
        }
        {
            // The bottom labels are measured with a 90-degree rotated font (escapement in tenths
            // of a degree).
            SelectedFont font(dc, ArialBold(bottomHeight, 900));
            bottomExtent = dc.GetTextExtent(bottom);
        }
        m_plotLeft = sideExtent.cx + 10;
        m_plotWidth = m_width - sideExtent.cx - 30;
        switch (m_labelAngle) {
        case 45:
        case 315:
            // At 45 or 315 degrees, three quarters of the label's length is reserved below the
            // axis. At 90 or 270 the full length is reserved, and unrotated labels take only their
            // height.
            m_plotBottom = m_height - bottomExtent.cx * 3 / 4 - 10;
            break;
        case 90:
        case 270:
            m_plotBottom = m_height - bottomExtent.cx - 10;
            break;
        default:
            m_plotBottom = m_height - bottomExtent.cy - 10;
            break;
        }
        m_plotHeight = m_plotBottom - titleHeight - 20;
    }

    // The plot's right edge stops 10 pixels left of the legend box.
    if (m_legendPresent == 1) m_plotWidth = DrawLegend(dc) - m_plotLeft - 10;
    // Only the bar and line kinds, the range kChartBars to kChart3DLines, get axes. DrawAxes must
    // run before DrawKind, because the 3D axes shrink the plot area the kind draws into.
    if (m_kind >= kChartBars && m_kind <= kChart3DLines) DrawAxes(dc);
    DrawKind(dc);
}

void CChartRenderer::DrawKind(plat::Dc& dc)
{
    switch (m_kind) {
    case kChartBars: DrawBars(dc); break;
    case kChart3DBars: Draw3DBars(dc); break;
    case kChartStackedBars: DrawStackedBars(dc); break;
    case kChart3DStackedBars: Draw3DStackedBars(dc); break;
    case kChartLines: DrawLines(dc); break;
    case kChart3DLines: Draw3DLines(dc); break;
    case kChartPie: DrawPie(dc); break;
    case kChart3DPie: Draw3DPie(dc); break;
    // An unknown kind reports itself in a message box instead of drawing.
    default: plat::MessageBox(u"No graph type to display"); break;
    }
}

int CChartRenderer::DrawLegend(plat::Dc& dc)
{
    // The box has 26 pixels for its heading plus 18 per series, and it is centred vertically.
    const int boxHeight = 26 + 18 * m_seriesCount;
    const int top = m_height / 2 - boxHeight / 2;
    const int right = m_width - 10;
    // Width comes from the longest name at about two thirds of the font size per character. For
    // example, a 10-character name at size 12 gives 10 x 7 + 55 = 125.
    m_legendWidth = m_legend.GetLongestLength() * static_cast<int>(m_legendFontSize * 0.66) + 55;
    const int left = right - m_legendWidth;
    dc.Rectangle(left, top, right, top + boxHeight);
    {
        SelectedFont font(dc, ArialBold(16));
        // The heading is roughly centred, about three average characters left of the box's middle.
        dc.TextOut(m_legendWidth / 2 + left - 3 * dc.GetTextMetrics().aveCharWidth, top + 3, u"图例");
    }
    if (m_seriesCount > 0) {
        const int entryRight = right - 5;
        int y = top + 25;
        const plat::Font nameFont = ArialBold(m_legendFontSize);
        for (int i = 0; i < m_seriesCount; ++i) {
            // Names are looked up by series index. A series without a name shows an empty label.
            TextIn(dc, nameFont, left + 5, y, m_legend.GetName(i));
            SelectedBrush brush(dc, plat::Brush::Solid(GetColor(i)));
            // Each swatch starts past the longest name, at half the font size per character, and
            // runs to 5 pixels inside the box's right edge.
            dc.Rectangle(left + 40 + (m_legendFontSize / 2) * m_longestLegendName, y, entryRight, y + 12);
            y += 18;
        }
    }
    // The box's left edge is returned, and Draw narrows the plot to it.
    return left;
}

void CChartRenderer::DrawAxes(plat::Dc& dc)
{
    dc.SetTextColor(kBlack);
    int f = 16;
    if (m_width > m_height) {
        // A wide area fits the scale labels to its height, and a tall one fits the category labels
        // to its width. INT32_MIN as the floor lets the height fall as low as the room demands.
        f = FittedHeight(Length(m_longestScaleLabel), m_height, INT32_MIN);
    } else {
        f = FittedHeight(Length(m_longestCategoryLabel), m_width, INT32_MIN);
    }
    ChartFittedFont fitted;
    // The rotated font's metrics give the height and average width that the axes place
    // horizontal-chart labels by.
    SelectedFont rotated(dc, ArialBold(f, 900));
    const plat::TextMetrics tm = dc.GetTextMetrics();
    fitted.height = tm.height;
    fitted.aveWidth = tm.aveCharWidth;
    if (m_kind == kChart3DBars || m_kind == kChart3DStackedBars || m_kind == kChart3DLines)
        Draw3DAxes(dc, fitted);
    else
        DrawFlatAxes(dc, fitted);
}

namespace {

plat::String ScaleLabel(std::int32_t minimum, std::int32_t step, int i)
{
    // The value is computed in 64 bits, so minimum + i x step cannot overflow. For example,
    // minimum 0, step 10 and i 3 give "30".
    return plat::Format(u"%d", static_cast<long long>(minimum) + static_cast<long long>(i) * step);
}

} // namespace

void CChartRenderer::DrawRotatedLabel(plat::Dc& dc, int x, const String& text, int longestLength)
{
    // The escapement is in tenths of a degree, so 45 becomes 450.
    SelectedFont font(dc, ArialBold(m_categoryFontSize, m_labelAngle * 10));
    const plat::TextMetrics tm = dc.GetTextMetrics();
    if (m_labelAngle < 180) {
        const int a = m_labelAngle == 45 ? -10 : 2;
        // Angles below 180 start the text below the axis by the longest label's estimated width,
        // with 45 degrees raised another 10 pixels. Angles at or above 180 start just under the
        // axis.
        dc.TextOut(x - 8, m_plotBottom + 8 + longestLength * tm.aveCharWidth + a, text);
    } else {
        const int a = m_labelAngle == 315 ? -10 : 0;
        dc.TextOut(x + 2, m_plotBottom + 8 + a, text);
    }
}

void CChartRenderer::DrawBottomLabel(plat::Dc& dc, const plat::Font& font, int x, int unrotatedX, const String& text,
                                     int longestLength)
{
    // Unrotated labels use their own centred x, and rotated labels use the tick's x.
    if (m_labelAngle == 0)
        TextIn(dc, font, unrotatedX, m_plotBottom + 8, text);
    else
        DrawRotatedLabel(dc, x, text, longestLength);
}

void CChartRenderer::DrawFlatAxes(plat::Dc& dc, const ChartFittedFont& fitted)
{
    {
        SelectedPen pen(dc, plat::Pen(plat::kPenSolid, 2, kBlack));
        Line(dc, m_plotLeft, m_plotBottom, m_plotLeft, m_plotBottom - m_plotHeight);
        Line(dc, m_plotLeft, m_plotBottom, m_plotLeft + m_plotWidth, m_plotBottom);
    }
    // At most kMostDrawnSteps labels are drawn, but the spacing still divides by the full step
    // count. A huge count therefore gives zero spacing, stacking the ticks at the axis.
    const int steps = std::min(m_stepCount, kMostDrawnSteps);
    const int groups = GetGroupCount();
    const plat::Font scaleFont = ArialBold(m_scaleFontSize);
    const plat::Font categoryFont = ArialBold(m_categoryFontSize);
    if (m_orientation == kChartVertical) {
        // Ticks start one step above the minimum, and the minimum itself is not labelled.
        const int s = (m_plotHeight - 10) / m_stepCount;
        for (int i = 1; i <= steps; ++i) {
            const int y = m_plotBottom - i * s;
            Line(dc, m_plotLeft - 3, y, m_plotLeft + 3, y);
            const String label = ScaleLabel(m_minimum, m_step, i);
            TextIn(dc, scaleFont, m_plotLeft - (m_scaleFontSize / 2) * Length(label) - 3, y - 6, label);
        }
        if (groups == 0) return;
        const int c = m_plotWidth / groups;
        for (int i = 1; i <= groups; ++i) {
            // Each category is centred in its slot. For example, width 300 with 3 groups puts the
            // ticks at 50, 150 and 250 past the left edge.
            const int x = i * c - c / 2 + m_plotLeft;
            Line(dc, x, m_plotBottom - 3, x, m_plotBottom + 3);
            const String& name = GetGroup(i - 1).m_name;
            DrawBottomLabel(dc, categoryFont, x, x - 4 * Length(name), name, Length(m_longestCategoryLabel));
        }
        return;
    }
    if (groups > 0) {
        const int c = m_plotHeight / groups;
        for (int i = 1; i <= groups; ++i) {
            // Horizontal charts stack their groups upward from the bottom, each centred in its
            // slot.
            const int y = c / 2 - i * c + m_plotBottom;
            Line(dc, m_plotLeft - 3, y, m_plotLeft + 3, y);
            const String& name = GetGroup(i - 1).m_name;
            TextIn(dc, scaleFont, m_plotLeft - Length(name) * fitted.aveWidth - 3, y - fitted.height / 2, name);
        }
    }
    const int s = (m_plotWidth - 10) / m_stepCount;
    for (int i = 1; i <= steps; ++i) {
        const int x = i * s + m_plotLeft;
        Line(dc, x, m_plotBottom - 3, x, m_plotBottom + 3);
        const String label = ScaleLabel(m_minimum, m_step, i);
        DrawBottomLabel(dc, categoryFont, x, x - Length(label) * fitted.aveWidth / 2, label, Length(m_longestScaleLabel));
    }
}

void CChartRenderer::Draw3DAxes(plat::Dc& dc, const ChartFittedFont& fitted)
{
    // The depth is a fraction of the plot height. The back axes are drawn shifted by that depth,
    // right and up.
    const int d = static_cast<int>(m_plotHeight * m_depthRatio);
    m_plotLeft += d;
    m_plotWidth -= d;
    m_plotBottom -= d;
    m_plotHeight -= d;
    m_depth = d;
    Line(dc, m_plotLeft, m_plotBottom, m_plotLeft, m_plotBottom - m_plotHeight);
    Line(dc, m_plotLeft, m_plotBottom, m_plotLeft + m_plotWidth, m_plotBottom);
    // Only left and bottom are restored, so the width and height stay reduced by the depth for the
    // kind's drawing.
    m_plotBottom += d;
    m_plotLeft -= d;

    // Tick marks extend in front of the axes by a fifth of the depth.
    const int e = static_cast<int>(0.2 * d);
    const int left = m_plotLeft, bottom = m_plotBottom, w = m_plotWidth, h = m_plotHeight;
    // These lines draw the front axes, the floor and wall diagonals, and the back wall's top and
    // right edges.
    Line(dc, left, bottom + e, left, bottom - h);
    Line(dc, left - e, bottom, left + w, bottom);
    Line(dc, left, bottom, left + d, bottom - d);
    Line(dc, left, bottom - h, left + d, bottom - d - h);
    Line(dc, left + w, bottom, left + d + w, bottom - d);
    Line(dc, left + d, bottom - d - h, left + d + w, bottom - d - h);
    Line(dc, left + d + w, bottom - d - h, left + d + w, bottom - d);

    const int steps = std::min(m_stepCount, kMostDrawnSteps);
    const int groups = GetGroupCount();
    const plat::Font scaleFont = ArialBold(m_scaleFontSize);
    const plat::Font categoryFont = ArialBold(m_categoryFontSize);
    const plat::Pen stepWall(plat::kPenSolid, 1, kStepWallColor);
    const plat::Pen halfStepWall(plat::kPenSolid, 1, kHalfStepWallColor);
    auto wallLine = [&](const plat::Pen& pen, int x0, int y0, int x1, int y1) {
        SelectedPen selected(dc, pen);
        Line(dc, x0, y0, x1, y1);
    };
    if (m_orientation == kChartVertical) {
        const int s = h / m_stepCount;
        for (int i = 1; i <= steps; ++i) {
            const int y = bottom - i * s;
            Line(dc, left - e, y, left, y);
            wallLine(stepWall, left, y, left + d, y - d);
            const String label = ScaleLabel(m_minimum, m_step, i);
            TextIn(dc, scaleFont, left - (m_scaleFontSize / 2) * Length(label) - 5, y - 6, label);
            // This gives the line halfway below each step. For example, s = 20 gives 10 for i = 1
            // and 30 for i = 2.
            const int y2 = bottom - static_cast<int>(i * s / 2) - static_cast<int>((i - 1) * s / 2);
            Line(dc, left - e, y2, left, y2);
            wallLine(halfStepWall, left, y2, left + d, y2 - d);
        }
        if (groups == 0) return;
        const int c = w / groups;
        for (int i = 1; i <= groups; ++i) {
            const int xb = left + i * c;
            Line(dc, xb, bottom + e, xb, bottom);
            // LineTo draws from the device context's current position to the back floor edge at
            // this boundary.
            dc.LineTo(xb + d, bottom - d);
            const int x = i * c - c / 2 + left;
            const String& name = GetGroup(i - 1).m_name;
            DrawBottomLabel(dc, categoryFont, x, x - 4 * Length(name), name, Length(m_longestCategoryLabel));
        }
        return;
    }
    if (groups > 0) {
        const int c = h / groups;
        for (int i = 1; i <= groups; ++i) {
            const int yb = bottom - i * c;
            Line(dc, left - e, yb, left, yb);
            dc.LineTo(left + d, yb - d);
            const String& name = GetGroup(i - 1).m_name;
            TextIn(dc, scaleFont, left - Length(name) * fitted.aveWidth - 5, yb - fitted.height / 2, name);
        }
    }
    const int s = (w - 10) / m_stepCount;
    for (int i = 1; i <= steps; ++i) {
        const int x = left + i * s;
        Line(dc, x, bottom + e, x, bottom);
        wallLine(stepWall, x, bottom, x + d, bottom - d);
        const String label = ScaleLabel(m_minimum, m_step, i);
        DrawBottomLabel(dc, categoryFont, x, x - Length(label) * fitted.aveWidth / 2, label, Length(m_longestScaleLabel));
        // This is the same half-step position along the horizontal scale, with light wall lines
        // between the full steps.
        const int x2 = left + static_cast<int>(i * s / 2) + static_cast<int>((i - 1) * s / 2);
        Line(dc, x2, bottom + e, x2, bottom);
        wallLine(halfStepWall, x2, bottom, x2 + d, bottom - d);
    }
}
