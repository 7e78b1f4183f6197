#include "charts/pie_labels.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The gap between a leader's end and the side of its label, and the room kept around each
// label so that two never touch.
constexpr int kLabelGap = 5;
constexpr int kLabelMargin = 4;
// How far a label moves along its leader at each try, in pixels, and how many places one
// label tries at most before it is left out.
constexpr double kStep = 2.0;
constexpr int kMostTries = 4000;

struct Vec {
    double x = 0, y = 0;
};
Vec Of(plat::Point p)
{
    return {double(p.x), double(p.y)};
}

double PointSegmentDistance(Vec p, Vec a, Vec b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double Cross(Vec o, Vec a, Vec b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool SegmentsCross(Vec a, Vec b, Vec c, Vec d)
{
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

double SegmentDistance(Vec a, Vec b, Vec c, Vec d)
{
    if (SegmentsCross(a, b, c, d)) return 0;
    return std::min({PointSegmentDistance(a, c, d), PointSegmentDistance(b, c, d), PointSegmentDistance(c, a, b),
                     PointSegmentDistance(d, a, b)});
}

// The rectangle's area, its right and bottom edges included (the pixels it covers).
struct Box {
    double left, top, right, bottom;
    explicit Box(const plat::Rect& r) : left(r.left), top(r.top), right(r.right - 1), bottom(r.bottom - 1) {}
    bool Contains(Vec p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};

// How far the segment passes from the rectangle; 0 when it enters it.
double SegmentBoxDistance(Vec a, Vec b, const plat::Rect& rect)
{
    const Box box(rect);
    if (box.Contains(a) || box.Contains(b)) return 0;
    const Vec corners[] = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    double nearest = INFINITY;
    for (int i = 0; i < 4; ++i) nearest = std::min(nearest, SegmentDistance(a, b, corners[i], corners[(i + 1) % 4]));
    return nearest;
}

bool Meets(const plat::Rect& a, const plat::Rect& b)
{
    return !a.Intersect(b).IsEmpty();
}

plat::Rect Grown(plat::Rect r, int by)
{
    r.Inflate(by, by);
    return r;
}

} // namespace

int CPieLabelPlacer::AddPie(const CPieShape& pie)
{
    m_pies.push_back(pie);
    return static_cast<int>(m_pies.size()) - 1;
}

void CPieLabelPlacer::AddObstacle(const plat::Rect& box)
{
    m_obstacles.push_back(box);
}

plat::Rect CPieLabelPlacer::LabelBox(plat::Point end, int quadrant, plat::Size size, int lineHeight)
{
    const int left = quadrant == 0 || quadrant == 3 ? end.x - kLabelGap - size.cx : end.x + kLabelGap;
    const int top = quadrant <= 1 ? end.y : end.y - lineHeight;
    return plat::Rect(left, top, left + size.cx, top + size.cy);
}

bool CPieLabelPlacer::IsClear(const plat::Rect& box, const Leader& leader, int pie) const
{
    if (box.Intersect(m_bounds) != box) return false;
    const plat::Rect room = Grown(box, kLabelMargin);
    for (const plat::Rect& other : m_labels)
        if (Meets(room, other) || SegmentBoxDistance(Of(leader.from), Of(leader.to), other) < 1) return false;
    for (const plat::Rect& other : m_obstacles)
        if (Meets(room, other)) return false;
    for (const Leader& other : m_leaders)
        if (SegmentBoxDistance(Of(other.from), Of(other.to), room) == 0) return false;
    // The label keeps off every pie; its leader leaves its own pie and crosses no other.
    // The pies stand in a row from left to right: only those across the same columns as
    // the label and its leader are looked at.
    const int left = std::min({room.left, leader.from.x, leader.to.x});
    const int right = std::max({room.right, leader.from.x, leader.to.x});
    const auto first = std::partition_point(m_pies.begin(), m_pies.end(), [left](const CPieShape& p) {
        return std::max(p.top.x, p.bottom.x) + p.radius < left;
    });
    for (auto it = first; it != m_pies.end() && std::min(it->top.x, it->bottom.x) - it->radius <= right; ++it) {
        const CPieShape& p = *it;
        if (SegmentBoxDistance(Of(p.top), Of(p.bottom), room) <= p.radius) return false;
        if (it - m_pies.begin() != pie && SegmentDistance(Of(leader.from), Of(leader.to), Of(p.top), Of(p.bottom)) <= p.radius)
            return false;
    }
    return true;
}

bool CPieLabelPlacer::Place(plat::Point start, plat::Point& end, int quadrant, plat::Size size, int lineHeight,
                            int pie, plat::Rect& box)
{
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double length = std::hypot(dx, dy);
    if (length <= 0) return false;
    const Vec along{dx / length, dy / length};
    // The places tried: out along the leader's line by t, and up or down by s (away from
    // the pie's centre line first: down in the lower half, up in the upper), as the leaders
    // of neighbouring thin slices need to fan out; the nearest clear one, t + s, wins.
    const int away = quadrant <= 1 ? 1 : -1;
    const int shiftStep = std::max(2, lineHeight / 2);
    std::optional<plat::Point> best;
    double bestCost = 0;
    int tries = 0;
    for (int s = 0; (!best || s < bestCost) && tries < kMostTries; s += shiftStep) {
        bool inside = false;
        for (int side = 0; side < (s == 0 ? 1 : 2); ++side) {
            const int shift = side == 0 ? away * s : -away * s;
            // Every step takes the label further out: once wholly outside it never comes back.
            for (double t = 0; (!best || t + s < bestCost) && tries < kMostTries; t += kStep, ++tries) {
                const plat::Point at(end.x + static_cast<int>(std::lround(along.x * t)),
                                     end.y + static_cast<int>(std::lround(along.y * t)) + shift);
                const plat::Rect candidate = LabelBox(at, quadrant, size, lineHeight);
                if (candidate.Intersect(m_bounds).IsEmpty()) break;
                inside = true;
                if (!IsClear(candidate, Leader{start, at}, pie)) continue;
                best = at;
                bestCost = t + s;
                break;
            }
        }
        if (!inside) break;
    }
    if (!best) return false;
    end = *best;
    box = LabelBox(end, quadrant, size, lineHeight);
    m_labels.push_back(box);
    m_leaders.push_back(Leader{start, end});
    return true;
}
