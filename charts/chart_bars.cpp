// The drawings of the kinds on axes: flat, 3-D and stacked bars, lines and 3-D ribbons.
// Each walks the groups (categories) and, within a group, the values by series, in the
// series' colours; the layout and the axes have set the plot area (for the 3-D kinds its
// front extents) and the depth.
#include <algorithm>
#include <vector>

#include "charts/chart_draw.h"
#include "charts/chart_renderer.h"
#include "platform/gfx/dc.h"

using chartdraw::kBlack;
using chartdraw::Box;
using chartdraw::Line;
using chartdraw::Truncate;
using chartdraw::SelectedBrush;
using chartdraw::SelectedPen;
using chartdraw::Shade;

namespace {


// One bar or segment of a 3-D kind: the front face, then the shaded side (vertical bars)
// or top (horizontal bars), then the lit top or right end, each outlined in its own colour.
void Bar3D(plat::Dc& dc, plat::Rect front, int depth, plat::ColorRef color, bool vertical)
{
    front.Normalize();
    const int l = front.left, t = front.top, r = front.right, b = front.bottom, d = depth;
    auto face = [&](plat::ColorRef c, std::initializer_list<plat::Point> points) {
        SelectedPen pen(dc, plat::Pen(plat::kPenSolid, 1, c));
        SelectedBrush brush(dc, plat::Brush::Solid(c));
        if (points.size() == 0) {
            dc.Rectangle(l, t, r, b);
        } else {
            const std::vector<plat::Point> p(points);
            dc.Polygon(p);
        }
    };
    face(color, {});
    const plat::Point side[] = {{r, t}, {r, b}, {r + d, b - d}, {r + d, t - d}};
    const plat::Point top[] = {{l, t}, {r, t}, {r + d, t - d}, {l + d, t - d}};
    const plat::ColorRef dark = Shade(color, -35), light = Shade(color, 35);
    if (vertical) {
        face(dark, {side[0], side[1], side[2], side[3]});
        face(light, {top[0], top[1], top[2], top[3]});
    } else {
        face(dark, {top[0], top[1], top[2], top[3]});
        face(light, {side[0], side[1], side[2], side[3]});
    }
}

} // namespace

// What the bar kinds share: the scale (the flat kinds keep a 10-pixel reserve along the
// value axis, the 3-D ones only when lying down, as their axes do), the category slot and
// a bar's thickness (a share of the slot, split among the series unless they stack).
struct CChartRenderer::BarLayout {
    bool vertical = true;
    double scale = 0;
    int slot = 0;
    int thickness = 0;
};

CChartRenderer::BarLayout CChartRenderer::LayoutBars(bool threeD, bool stacked) const
{
    BarLayout b;
    b.vertical = m_orientation == kChartVertical;
    const int reserve = b.vertical && threeD ? 0 : 10;
    b.scale = ((b.vertical ? m_plotHeight : m_plotWidth) - reserve) / double(Range());
    b.slot = (b.vertical ? m_plotWidth : m_plotHeight) / GetGroupCount();
    const double share = threeD ? 0.8 : 0.6;
    b.thickness = static_cast<int>(stacked ? b.slot * share : b.slot * share / m_seriesCount);
    return b;
}

// One bar or segment in series j's colour: flat, outlined by the current pen, or in 3-D.
void CChartRenderer::PaintBar(plat::Dc& dc, const plat::Rect& r, int j, bool threeD, bool vertical) const
{
    if (threeD) {
        Bar3D(dc, r, m_depth, GetColor(j), vertical);
        return;
    }
    SelectedBrush brush(dc, plat::Brush::Solid(GetColor(j)));
    Box(dc, r.left, r.top, r.right, r.bottom);
}

// The series side by side in each category slot, each bar from the axis to its value and
// no further than the plot. Values below 0 draw nothing, except in flat bars lying down,
// which draw them left of the axis; lying 3-D bars put series 0 at the bottom.
void CChartRenderer::DrawSideBySide(plat::Dc& dc, bool threeD)
{
    const int g = GetGroupCount(), n = m_seriesCount;
    if (g == 0 || n == 0) return;
    const BarLayout b = LayoutBars(threeD, false);
    const int t = b.thickness, groupWidth = n * t;
    for (int i = 1; i <= g; ++i) {
        const CChartGroup& group = GetGroup(i - 1);
        for (int j = 0; j < n; ++j) {
            std::int32_t v;
            if (!ValueAt(group, j, v) || (v < 0 && (b.vertical || threeD))) continue;
            const int h = Truncate((double(v) - m_minimum) * b.scale);
            if (b.vertical) {
                const int x = m_plotLeft + i * b.slot - b.slot / 2 + j * t - groupWidth / 2;
                PaintBar(dc, {x, m_plotBottom - std::min(m_plotHeight, h), x + t, m_plotBottom}, j, threeD, true);
                continue;
            }
            const int cy = m_plotBottom + b.slot / 2 - i * b.slot;
            const int y = threeD ? cy + groupWidth / 2 - j * t - t : cy + j * t - groupWidth / 2;
            PaintBar(dc, {m_plotLeft, y, m_plotLeft + std::min(m_plotWidth, h), y + t}, j, threeD, false);
        }
    }
}

// One bar per category slot, centred on it: the segments of series 0, 1, ... stacked from
// the axis, each its own length from the minimum clipped to the plot, values below 0 left
// out.
void CChartRenderer::DrawStacks(plat::Dc& dc, bool threeD)
{
    const int g = GetGroupCount();
    if (g == 0) return;
    const BarLayout b = LayoutBars(threeD, true);
    const int t = b.thickness, clip = b.vertical ? m_plotHeight : m_plotWidth;
    for (int i = 1; i <= g; ++i) {
        const int centre = b.vertical ? m_plotLeft + i * b.slot - b.slot / 2 : m_plotBottom + b.slot / 2 - i * b.slot;
        const CChartGroup& group = GetGroup(i - 1);
        int start = 0;
        for (int j = 0; j < m_seriesCount && j < group.GetValueCount(); ++j) {
            const std::int32_t v = group.GetValue(j);
            if (v < 0) continue;
            const int end = start + std::min(clip, Truncate((double(v) - m_minimum) * b.scale));
            if (b.vertical)
                PaintBar(dc, {centre - t / 2, m_plotBottom - end, centre + t - t / 2, m_plotBottom - start}, j, threeD, true);
            else
                PaintBar(dc, {m_plotLeft + start, centre - t / 2, m_plotLeft + end, centre + t - t / 2}, j, threeD, false);
            start = end;
        }
    }
}

void CChartRenderer::DrawBars(plat::Dc& dc)
{
    DrawSideBySide(dc, false);
}

void CChartRenderer::Draw3DBars(plat::Dc& dc)
{
    DrawSideBySide(dc, true);
}

void CChartRenderer::DrawStackedBars(plat::Dc& dc)
{
    DrawStacks(dc, false);
}

void CChartRenderer::Draw3DStackedBars(plat::Dc& dc)
{
    DrawStacks(dc, true);
}

void CChartRenderer::DrawLines(plat::Dc& dc)
{
    const int g = GetGroupCount(), n = m_seriesCount;
    if (g == 0) return;
    const bool vertical = m_orientation == kChartVertical;
    const double scale = (vertical ? m_plotHeight : m_plotWidth) / double(Range());
    const int slot = (vertical ? m_plotWidth : m_plotHeight) / g;
    for (int j = 0; j < n; ++j) {
        SelectedPen pen(dc, plat::Pen(plat::kPenSolid, 2, GetColor(j)));
        bool started = false;
        for (int i = 1; i <= g; ++i) {
            std::int32_t v;
            if (!ValueAt(GetGroup(i - 1), j, v) || v < 0) continue;
            int h = Truncate((double(v) - m_minimum) * scale);
            plat::Point p;
            if (vertical) {
                // A point that would leave the picture at the top stands 5 pixels above the plot.
                if (h > m_plotBottom) h = Truncate(double(Range()) * scale) + 5;
                p = {m_plotLeft + i * slot - slot / 2, m_plotBottom - h};
            } else {
                p = {m_plotLeft + h, m_plotBottom + slot / 2 - i * slot};
            }
            if (started)
                dc.LineTo(p.x, p.y);
            else
                dc.MoveTo(p.x, p.y);
            started = true;
        }
    }
}

void CChartRenderer::Draw3DLines(plat::Dc& dc)
{
    const int g = GetGroupCount(), n = m_seriesCount;
    if (g == 0 || n == 0) return;
    const double scale = m_plotHeight / double(Range());
    const int dz = m_depth / n;
    for (int j = 0; j < n; ++j) {
        const int f = dz * (n - j), b = dz * (n - j - 1);
        auto shift = [](plat::Point p, int o) { return plat::Point(p.x + o, p.y - o); };
        const plat::ColorRef color = GetColor(j);
        SelectedBrush brush(dc, plat::Brush::Solid(color));
        plat::Point prev(m_plotLeft, m_plotBottom);
        for (int i = 1; i <= g; ++i) {
            std::int32_t v;
            if (!ValueAt(GetGroup(i - 1), j, v) || v < 0) continue;
            int h = Truncate((double(v) - m_minimum) * scale);
            if (h > m_plotBottom) h = Truncate(double(Range()) * scale) + 5;
            const plat::Point next(m_plotLeft + (m_plotWidth / g + 1) * i, m_plotBottom - h);
            {
                SelectedPen pen(dc, plat::Pen(plat::kPenSolid, 2, kBlack));
                Line(dc, shift(prev, f).x, shift(prev, f).y, shift(next, f).x, shift(next, f).y);
                Line(dc, shift(prev, b).x, shift(prev, b).y, shift(next, b).x, shift(next, b).y);
                Line(dc, shift(prev, b).x, shift(prev, b).y, shift(prev, f).x, shift(prev, f).y);
                Line(dc, shift(next, b).x, shift(next, b).y, shift(next, f).x, shift(next, f).y);
            }
            const int dx = next.x - prev.x, dy = prev.y - next.y;
            if (dy != dx) {
                // Steeper than 45 degrees the ribbon's face lies in shadow, else in light.
                const plat::ColorRef faceColor = dy > dx ? Shade(color, -55) : Shade(color, 35);
                SelectedPen pen(dc, plat::Pen(plat::kPenSolid, 1, kBlack));
                SelectedBrush faceBrush(dc, plat::Brush::Solid(faceColor));
                const plat::Point quad[] = {shift(prev, f), shift(prev, b), shift(next, b), shift(next, f)};
                dc.Polygon(quad);
            }
            prev = next;
        }
    }
}
