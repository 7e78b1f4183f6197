// The drawings of the kinds on axes: flat, 3-D and stacked bars, lines and 3-D ribbons.
// Each walks the groups (categories) and, within a group, the values by series, in the
// series' colours; the layout and the axes have set the plot area (for the 3-D kinds its
// front extents) and the depth.
#include <algorithm>
#include <vector>

#include "charts/chart_draw.h"
#include "charts/chart_renderer.h"
#include "platform/gfx/dc.h"

using chartdraw::Box;
using chartdraw::Line;
using chartdraw::Truncate;
using chartdraw::SelectedBrush;
using chartdraw::SelectedPen;
using chartdraw::Shade;

namespace {

constexpr plat::ColorRef kBlack = plat::Rgb(0, 0, 0);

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

void CChartRenderer::DrawBars(plat::Dc& dc)
{
    const int g = GetGroupCount(), n = m_seriesCount;
    if (g == 0 || n == 0) return;
    const bool vertical = m_orientation == kChartVertical;
    const double scale = (vertical ? m_plotHeight - 10 : m_plotWidth - 10) / double(Range());
    const int slot = (vertical ? m_plotWidth : m_plotHeight) / g;
    const int thickness = static_cast<int>(slot * 0.6 / n);
    const int groupWidth = n * thickness;
    for (int i = 1; i <= g; ++i) {
        const CChartGroup& group = GetGroup(i - 1);
        for (int j = 0; j < n; ++j) {
            std::int32_t v;
            if (!ValueAt(group, j, v)) continue;
            const int h = Truncate((double(v) - m_minimum) * scale);
            SelectedBrush brush(dc, plat::Brush::Solid(GetColor(j)));
            if (vertical) {
                if (v < 0) continue;
                const int x = m_plotLeft + i * slot - slot / 2 + j * thickness - groupWidth / 2;
                Box(dc, x, m_plotBottom - std::min(m_plotHeight, h), x + thickness, m_plotBottom);
            } else {
                const int y = m_plotBottom + slot / 2 - i * slot + j * thickness - groupWidth / 2;
                Box(dc, m_plotLeft, y, m_plotLeft + std::min(m_plotWidth, h), y + thickness);
            }
        }
    }
}

void CChartRenderer::Draw3DBars(plat::Dc& dc)
{
    const int g = GetGroupCount(), n = m_seriesCount;
    if (g == 0 || n == 0) return;
    const bool vertical = m_orientation == kChartVertical;
    const double scale = (vertical ? m_plotHeight : m_plotWidth - 10) / double(Range());
    const int slot = (vertical ? m_plotWidth : m_plotHeight) / g;
    const int thickness = static_cast<int>(slot * 0.8 / n);
    const int groupWidth = n * thickness;
    for (int i = 1; i <= g; ++i) {
        const CChartGroup& group = GetGroup(i - 1);
        for (int j = 0; j < n; ++j) {
            std::int32_t v;
            if (!ValueAt(group, j, v) || v < 0) continue;
            const int h = Truncate((double(v) - m_minimum) * scale);
            if (vertical) {
                const int x = m_plotLeft + i * slot - slot / 2 + j * thickness - groupWidth / 2;
                Bar3D(dc, {x, m_plotBottom - std::min(m_plotHeight, h), x + thickness, m_plotBottom}, m_depth,
                      GetColor(j), true);
            } else {
                const int cy = m_plotBottom + slot / 2 - i * slot;
                const int y1 = cy + groupWidth / 2 - j * thickness;
                Bar3D(dc, {m_plotLeft, y1 - thickness, m_plotLeft + std::min(m_plotWidth, h), y1}, m_depth,
                      GetColor(j), false);
            }
        }
    }
}

namespace {

// The segments of one stacked bar: series j from where series j - 1 ended, each its own
// length clipped to the plot, values below 0 left out.
template <class DrawSegment>
void StackSegments(const CChartGroup& group, int n, std::int32_t minimum, double scale, int clip, DrawSegment draw)
{
    int start = 0;
    for (int j = 0; j < n && j < group.GetValueCount(); ++j) {
        const std::int32_t v = group.GetValue(j);
        if (v < 0) continue;
        const int length = std::min(clip, Truncate((double(v) - minimum) * scale));
        draw(j, start, start + length);
        start += length;
    }
}

} // namespace

void CChartRenderer::DrawStackedBars(plat::Dc& dc)
{
    const int g = GetGroupCount();
    if (g == 0) return;
    const bool vertical = m_orientation == kChartVertical;
    const double scale = (vertical ? m_plotHeight - 10 : m_plotWidth - 10) / double(Range());
    const int slot = (vertical ? m_plotWidth : m_plotHeight) / g;
    const int t = static_cast<int>(slot * 0.6);
    for (int i = 1; i <= g; ++i) {
        const int centre = vertical ? m_plotLeft + i * slot - slot / 2 : m_plotBottom + slot / 2 - i * slot;
        StackSegments(GetGroup(i - 1), m_seriesCount, m_minimum, scale, vertical ? m_plotHeight : m_plotWidth,
                      [&](int j, int from, int to) {
                          SelectedBrush brush(dc, plat::Brush::Solid(GetColor(j)));
                          if (vertical)
                              Box(dc, centre - t / 2, m_plotBottom - to, centre + t - t / 2, m_plotBottom - from);
                          else
                              Box(dc, m_plotLeft + from, centre - t / 2, m_plotLeft + to, centre + t - t / 2);
                      });
    }
}

void CChartRenderer::Draw3DStackedBars(plat::Dc& dc)
{
    const int g = GetGroupCount();
    if (g == 0) return;
    const bool vertical = m_orientation == kChartVertical;
    const double scale = (vertical ? m_plotHeight : m_plotWidth - 10) / double(Range());
    const int slot = (vertical ? m_plotWidth : m_plotHeight) / g;
    const int t = static_cast<int>(slot * 0.8);
    for (int i = 1; i <= g; ++i) {
        const int centre = vertical ? m_plotLeft + i * slot - slot / 2 : m_plotBottom + slot / 2 - i * slot;
        StackSegments(GetGroup(i - 1), m_seriesCount, m_minimum, scale, vertical ? m_plotHeight : m_plotWidth,
                      [&](int j, int from, int to) {
                          if (vertical)
                              Bar3D(dc, {centre - t / 2, m_plotBottom - to, centre + t - t / 2, m_plotBottom - from},
                                    m_depth, GetColor(j), true);
                          else
                              Bar3D(dc, {m_plotLeft + from, centre - t / 2, m_plotLeft + to, centre + t - t / 2},
                                    m_depth, GetColor(j), false);
                      });
    }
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
