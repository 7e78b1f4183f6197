// The pie drawings: one pie per group side by side, slices counter-clockwise on the screen
// from the west point in the series' colours, each labelled with its share on a leader
// line, the group's name under its pie. The flat pie places slice ends along the diamond
// through its box's side midpoints; the 3-D pie places them on the circle and stands on a
// darker lower layer.
#include <algorithm>
#include <cmath>

#include <numeric>

#include "charts/chart_draw.h"
#include "charts/chart_renderer.h"
#include "charts/pie_labels.h"
#include "platform/gfx/dc.h"

using chartdraw::kBlack;
using chartdraw::Line;
using chartdraw::SelectedBrush;
using chartdraw::SelectedPen;
using chartdraw::Shade;

namespace {

constexpr double kRadiansPerDegree = 3.14159 / 180;
// The least radius a pie is drawn at as the layout gives it, in pixels.
constexpr int kLeastPieRadius = 8;
// The gap between a right-hand leader's end and its label, and between the lower labels
// and the pie's name.
constexpr int kPieLabelGap = 5;
constexpr int kPieNameGap = 10;
// Placing a label tries it in many places against every label placed before: only the
// labels of this many of the largest slices are tried (a damaged record may hold a
// thousand rows of a thousand values, far more labels than can be read in a plot area).
constexpr size_t kMostLabelsTried = 64;

// Degrees of the whole pie that `share` of `total` reaches.
int AngleOf(double share, double total)
{
    return chartdraw::Truncate(share / total * 100 * 360 * 0.01);
}

// The quadrant of an angle: 0 west to south, 1 south to east, 2 east to north, 3 north to
// west, 4 the closing west point.
int Quadrant(int angle)
{
    return angle / 90;
}

} // namespace

struct CChartRenderer::PieFrame {
    int left = 0, cx = 0, cy = 0, d = 0;
    int lineHeight = 0, labelWidth = 0;
    plat::Rect Box(int shift = 0) const { return {left + shift, cy - d + shift, left + 2 * d + shift, cy + d + shift}; }
};

std::vector<CChartPieWedge> CChartRenderer::PieWedges(const CChartRow& group)
{
    std::vector<CChartPieWedge> wedges;
    std::int64_t sum = 0;
    for (int j = 0; j < group.GetValueCount(); ++j) sum += group.GetValue(j);
    if (sum == 0) return wedges; // nothing to share out: the pie shows only its name
    const double total = static_cast<double>(sum);
    double cum = 0;
    for (int j = 0; j < group.GetValueCount(); ++j) {
        const std::int32_t v = group.GetValue(j);
        if (v <= 0) continue;
        cum += v;
        CChartPieWedge w;
        w.series = j;
        // A negative total or positive values beyond it would leave the circle; the ends
        // are held to it so that every slice stays in its box.
        w.endAngle = std::clamp(AngleOf(cum, total), 0, 360);
        w.midAngle = std::clamp(AngleOf(cum - v / 2, total), 0, 359);
        w.label = plat::Format(u"%.2f%%", static_cast<double>(static_cast<std::int64_t>(v) * 100) / total);
        w.share = v / total;
        wedges.push_back(std::move(w));
    }
    return wedges;
}

plat::Point CChartRenderer::DiamondPoint(int left, int cy, int d, int angle)
{
    const int t = static_cast<int>(static_cast<std::int64_t>(d) * angle / 90);
    switch (Quadrant(angle)) {
    case 0: return {left + t, cy + t};
    case 1: return {left + t, cy + 2 * d - t};
    case 2: return {left + 4 * d - t, cy + 2 * d - t};
    case 3: return {left + 4 * d - t, cy + t - 4 * d};
    default: return {left, cy - 1};
    }
}

plat::Point CChartRenderer::CirclePoint(int x0, int y0, int d, int angle)
{
    auto sine = [](double degrees) { return std::sin(degrees * kRadiansPerDegree); };
    const double a = angle;
    double x = x0, y = y0;
    switch (Quadrant(angle)) {
    case 0: x = x0 - d * sine(90 - a); y = y0 + d * sine(a); break;
    case 1: x = x0 + d * sine(a - 90); y = y0 + d * sine(180 - a); break;
    case 2: x = x0 + d * sine(270 - a); y = y0 - d * sine(a - 180); break;
    case 3: x = x0 - d * sine(a - 270); y = y0 - d * sine(360 - a); break;
    default: x = x0 - d; y = y0 - 1; break;
    }
    return {chartdraw::Truncate(x), chartdraw::Truncate(y)};
}

CChartRenderer::PieFrame CChartRenderer::PieFrameOf(plat::Dc& dc, int k) const
{
    const plat::TextMetrics tm = dc.GetTextMetrics();
    PieFrame f;
    f.lineHeight = tm.height + 6;
    f.labelWidth = tm.maxCharWidth + 10;
    const int g = GetGroupCount();
    f.d = (std::min(m_plotWidth, m_plotHeight) / g - 3 * f.labelWidth) / 3;
    f.cy = (m_plotHeight + 60) / 2;
    f.left = g == 1 ? m_plotLeft + m_plotWidth / 2 - f.d : m_plotLeft + (m_plotWidth / g / 2) * (2 * k - 1) - f.d + 15;
    f.cx = f.left + f.d;
    // The layout's radius leaves out the labels' own width and height: where the plot is
    // small beside the font, or holds several pies, it comes out as a dot or below zero.
    if (f.d < std::max(kLeastPieRadius, f.lineHeight)) FitPieFrame(dc, k, tm.height, f);
    return f;
}

// The largest pies the plot area holds side by side, each with its leaders (half a radius
// beyond the rim, so 3d across and down) and its name under it, and with the labels of
// the outer pies and a label line above and below within it too; where the labels leave
// no drawable radius, the pies with their leaders and names alone. The pies stand evenly
// between the outer labels; the labels take the width they really have.
void CChartRenderer::FitPieFrame(plat::Dc& dc, int k, int textHeight, PieFrame& f) const
{
    int widest = 0;
    for (const auto& group : m_groups)
        for (const CChartPieWedge& w : PieWedges(*group)) widest = std::max(widest, dc.GetTextExtent(w.label).cx);
    f.labelWidth = std::max(f.labelWidth, widest);
    const int g = GetGroupCount();
    const int nameHeight = kPieNameGap + textHeight;
    int margin = f.labelWidth + kPieLabelGap; // each side, for the outer pies' labels
    int lines = f.lineHeight;                 // above and below, for the upper and lower labels
    int d = std::min((m_plotWidth - 2 * margin) / (3 * g), (m_plotHeight - 2 * lines - nameHeight) / 3);
    if (d < kLeastPieRadius) {
        margin = 0;
        lines = 0;
        d = std::min(m_plotWidth / (3 * g), (m_plotHeight - f.lineHeight - nameHeight) / 3);
    }
    f.d = std::max({f.d, d, 1});
    const int span = std::max(0, m_plotWidth - 2 * margin) / g; // one pie's share of the width
    f.cx = m_plotLeft + margin + span * (2 * k - 1) / 2;
    f.left = f.cx - f.d;
    const int height = 3 * f.d + lines + f.lineHeight + nameHeight;
    const int top = m_plotBottom - m_plotHeight + std::max(0, m_plotHeight - height) / 2;
    f.cy = top + lines + f.d + f.d / 2;
}

void CChartRenderer::DrawPieLabels(plat::Dc& dc, std::vector<PieLabel>& labels, CPieLabelPlacer& placer,
                                   int lineHeight)
{
    // The larger shares take their places first; equal ones in drawing order.
    std::vector<size_t> order(labels.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return labels[a].share > labels[b].share; });
    if (order.size() > kMostLabelsTried) order.resize(kMostLabelsTried);
    std::vector<plat::Rect> boxes(labels.size());
    for (size_t i : order) {
        CChartPieSlice& s = labels[i].slice;
        plat::Point end(s.lineEndX, s.lineEndY);
        if (!placer.Place(plat::Point(s.lineStartX, s.lineStartY), end, s.quadrant, dc.GetTextExtent(s.label),
                          lineHeight, labels[i].pie, boxes[i]))
            continue;
        s.lineEndX = end.x, s.lineEndY = end.y;
        s.labelX = boxes[i].left, s.labelY = boxes[i].top;
    }
    SelectedPen pen(dc, plat::Pen(plat::kPenSolid, 1, kBlack));
    for (size_t i = 0; i < labels.size(); ++i) {
        if (boxes[i].IsEmpty()) continue; // no room for it
        const CChartPieSlice& s = labels[i].slice;
        Line(dc, s.lineStartX, s.lineStartY, s.lineEndX, s.lineEndY);
        dc.TextOut(s.labelX, s.labelY, s.label);
        m_pieLabelBoxes.push_back(boxes[i]);
    }
}

namespace {

// One slice from start to end on the box, in its colour; a slice too thin to move its end
// point is left out (equal points would make the whole ellipse), unless it is the whole pie.
void Slice(plat::Dc& dc, const plat::Rect& box, plat::Point start, plat::Point end, bool whole, plat::ColorRef color)
{
    if (start == end && !whole) return;
    SelectedPen pen(dc, plat::Pen(plat::kPenSolid, 1, color));
    SelectedBrush brush(dc, plat::Brush::Solid(color));
    dc.Pie(box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
}

} // namespace

// The slices of a pie's top layer from the west point in series order, each ending where
// endPoint puts its end angle, and their labels (of pie `pie`) on the leaders that leader
// lays, to be placed once every pie is drawn.
template <class EndPoint, class Leader>
void CChartRenderer::DrawTopSlices(plat::Dc& dc, const PieFrame& f, const std::vector<CChartPieWedge>& wedges,
                                   EndPoint endPoint, Leader leader, int pie, std::vector<PieLabel>& labels) const
{
    plat::Point prev(f.left, f.cy);
    int prevAngle = 0;
    for (const CChartPieWedge& w : wedges) {
        if (w.series == 0) prev = {f.left, f.cy - 1};
        const plat::Point end = endPoint(w.endAngle);
        Slice(dc, f.Box(), prev, end, w.endAngle - prevAngle >= 360, GetColor(w.series));
        prev = end;
        prevAngle = w.endAngle;

        PieLabel label;
        label.slice.label = w.label;
        label.slice.quadrant = Quadrant(w.midAngle);
        leader(w.midAngle, label.slice);
        label.share = w.share;
        label.pie = pie;
        labels.push_back(std::move(label));
    }
}

plat::Rect CChartRenderer::DrawPieName(plat::Dc& dc, const PieFrame& f, const String& name) const
{
    const plat::Point at(f.cx - 4 * static_cast<int>(name.size()),
                         f.cy + f.lineHeight + static_cast<int>(1.5 * f.d) + kPieNameGap);
    dc.TextOut(at.x, at.y, name);
    const plat::Size extent = dc.GetTextExtent(name);
    return plat::Rect(at.x, at.y, at.x + extent.cx, at.y + extent.cy);
}

void CChartRenderer::DrawPie(plat::Dc& dc)
{
    m_pieLabelBoxes.clear();
    const int g = GetGroupCount();
    std::vector<PieLabel> labels;
    CPieLabelPlacer placer(GetPlotArea());
    PieFrame f;
    for (int k = 1; k <= g; ++k) {
        f = PieFrameOf(dc, k);
        const CChartGroup& group = GetGroup(k - 1);
        placer.AddObstacle(DrawPieName(dc, f, group.m_name));
        const int pie = placer.AddPie(CPieShape{{f.cx, f.cy}, {f.cx, f.cy}, f.d});
        const int d = f.d, left = f.left, cy = f.cy;
        // The leader of the flat pie runs out from the diamond's edge at the mid angle.
        auto leader = [&](int midAngle, CChartPieSlice& s) {
            const int T = static_cast<int>(static_cast<std::int64_t>(d) * midAngle / 90);
            const int P = 2 * d - T, Q = left + T, R = d / 2;
            switch (s.quadrant) {
            case 0:
                s.lineStartX = Q + (d - T) / 2, s.lineStartY = T + cy - T / 2;
                s.lineEndX = Q - R, s.lineEndY = R + T + cy;
                break;
            case 1:
                s.lineStartX = Q - (T - d) / 2, s.lineStartY = P + cy - P / 2;
                s.lineEndX = Q + R, s.lineEndY = P + cy + R;
                break;
            case 2:
                s.lineStartX = 4 * d + left - T - (3 * d - T) / 2, s.lineStartY = P + cy + (T - 2 * d) / 2;
                s.lineEndX = 4 * d + left + d / 2 - T, s.lineEndY = P + cy - d / 2;
                break;
            default: {
                const int U = T + cy - 4 * d;
                s.lineStartX = 4 * d + left + (T - 3 * d) / 2 - T, s.lineStartY = U + (4 * d - T) / 2;
                s.lineEndX = 4 * d + left - T - d / 2, s.lineEndY = U - d / 2;
                break;
            }
            }
        };
        DrawTopSlices(
            dc, f, PieWedges(group), [&](int angle) { return DiamondPoint(left, cy, d, angle); }, leader, pie, labels);
    }
    DrawPieLabels(dc, labels, placer, f.lineHeight);
}

void CChartRenderer::Draw3DPie(plat::Dc& dc)
{
    m_pieLabelBoxes.clear();
    const int g = GetGroupCount();
    std::vector<PieLabel> labels;
    CPieLabelPlacer placer(GetPlotArea());
    PieFrame f;
    for (int k = 1; k <= g; ++k) {
        f = PieFrameOf(dc, k);
        const CChartGroup& group = GetGroup(k - 1);
        placer.AddObstacle(DrawPieName(dc, f, group.m_name));
        const std::vector<CChartPieWedge> wedges = PieWedges(group);
        const int c = static_cast<int>(f.d * m_depthRatio);
        const int pie = placer.AddPie(CPieShape{{f.cx, f.cy}, {f.cx + c, f.cy + c}, f.d});

        // The lower layer and the walls between it and the top, in darker colours. Once a
        // slice's end has passed into the upper half, the slices wholly there take the
        // colour of that slice (their walls are hidden behind the front).
        plat::Point prevLower(f.left + c, f.cy + c), prevTop(f.left, f.cy);
        int prevAngle = 0;
        plat::ColorRef saved = 0;
        bool savedSet = false;
        for (const CChartPieWedge& w : wedges) {
            if (w.series == 0) {
                prevLower.y -= 1;
                prevTop.y -= 1;
            }
            const plat::Point lower = CirclePoint(f.cx + c, f.cy + c, f.d, w.endAngle);
            const plat::Point top = CirclePoint(f.cx, f.cy, f.d, w.endAngle);
            const plat::ColorRef dark = Shade(GetColor(w.series), -35);
            const bool whole = w.endAngle - prevAngle >= 360;
            if (Quadrant(w.endAngle) < 2 || Quadrant(prevAngle) < 2) {
                if (!savedSet && Quadrant(w.endAngle) >= 2) {
                    saved = dark;
                    savedSet = true;
                }
                SelectedPen pen(dc, plat::Pen(plat::kPenSolid, 1, dark));
                SelectedBrush brush(dc, plat::Brush::Solid(dark));
                const plat::Point wall[] = {prevLower, lower, top, prevTop};
                dc.Polygon(wall);
                Slice(dc, f.Box(c), prevLower, lower, whole, dark);
            } else {
                Slice(dc, f.Box(c), prevLower, lower, whole, saved);
                SelectedPen pen(dc, plat::Pen(plat::kPenSolid, 1, saved));
                SelectedBrush brush(dc, plat::Brush::Solid(saved));
                const plat::Point wall[] = {lower, top, prevTop};
                dc.Polygon(wall);
            }
            prevLower = lower;
            prevTop = top;
            prevAngle = w.endAngle;
        }

        // The top layer, as the flat pie draws it but with the ends on the circle; the
        // leaders run from halfway out to beyond the rim at the mid angle.
        auto leader = [&](int midAngle, CChartPieSlice& s) {
            const plat::Point rim = CirclePoint(f.cx, f.cy, f.d, midAngle);
            s.lineStartX = rim.x - (rim.x - f.cx) / 2;
            s.lineStartY = rim.y - (rim.y - f.cy) / 2;
            const int half = f.d / 2;
            s.lineEndX = rim.x + (s.quadrant == 0 || s.quadrant == 3 ? -half : half);
            s.lineEndY = rim.y + (s.quadrant <= 1 ? half : -half);
        };
        DrawTopSlices(
            dc, f, wedges, [&](int angle) { return CirclePoint(f.cx, f.cy, f.d, angle); }, leader, pie, labels);
    }
    SelectedBrush black(dc, plat::Brush::Solid(kBlack));
    DrawPieLabels(dc, labels, placer, f.lineHeight);
}
