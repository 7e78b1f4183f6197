// A shape's handles, hit testing and drags: a vertex beats a handle, a handle beats the
// body. The drag state (tracked object, dragged vertex, saved box and points) lives in the
// document's format state between BeginTrack and EndTrack.
#include <algorithm>
#include <cstdlib>

#include "document/doc_body.h"
#include "document/format_state.h"
#include "document/plane_geometry.h"
#include "document/ql_doc.h"
#include "objects/object_prop_dlg.h"
#include "objects/shape_object.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_box.h"

namespace {

// Degrees per radian (180 divided by pi) and its inverse, with the step in degrees that a
// Shift-dragged line snaps to.
constexpr double kDegreesPerRadian = 57.29578;
constexpr double kRadiansPerDegree = 0.017453292222;
constexpr int kAngleStep = 15;

bool Near(int x, int y, int px, int py, int slop)
{
    // This is a square test, not a circle: with a slop of 60, an offset of (50, -60) hits and (61,
    // 0) misses. Widening to long long keeps the subtraction from overflowing.
    return std::abs(static_cast<long long>(x) - px) <= slop && std::abs(static_cast<long long>(y) - py) <= slop;
}

// Codes whose vertices reshape them: no handles.
bool HasNoHandles(std::uint16_t c)
{
    // Lines, several basic shapes, all block arrows, regular polygons and flow-chart symbols:
    // GetHandles returns nothing for these codes.
    return c == 0x1101 || c == 0x1104 || c == 0x1201 || c == 0x1204 || c == 0x1205 || c == 0x1209 ||
           ShapeCodeIn(c, 0x1213, 0x121B) || ShapeCodeIn(c, 0x1301, 0x1320) || ShapeCodeIn(c, 0x1401, 0x140A) || ShapeCodeIn(c, 0x1501, 0x1516);
}

bool HasThreeHandles(std::uint16_t c)
{
    // These codes get the top-left and top-right handles as well as the bottom-right one.
    return c == 0x1102 || c == 0x1103 || ShapeCodeIn(c, 0x1105, 0x1109) || ShapeCodeIn(c, 0x140B, 0x140E);
}

} // namespace

void CShapeObject::GetHandles(CPointList& handles)
{
    // Shapes whose SetResizeModeByCode result is 1 or 2 get no handles.
    if (m_resizeMode != 3 && m_resizeMode != 4) return;
    if (HasNoHandles(m_shapeCode)) return;
    const int left = m_bounds.left, top = m_bounds.top;
    const int right = left + m_width, bottom = top + m_height;
    if (HasThreeHandles(m_shapeCode)) {
        handles.AddNode(CPointNode(left, top, kShapeHitBody));
        handles.AddNode(CPointNode(right, top, kShapeHitRotate));
    }
    handles.AddNode(CPointNode(right, bottom, kShapeHitResize));
}

std::uint8_t CShapeObject::HitTest(int x, int y, CPointList& handles)
{
    // Handles are in absolute twips and points are box-relative, so points are compared with rx,
    // ry and handles with x, y.
    const int rx = x - m_bounds.left, ry = y - m_bounds.top;
    for (int i = 0; i < m_points.GetCount(); ++i) {
        const plat::Point p = m_points.GetPoint(i);
        if (Near(rx, ry, p.x, p.y, kHitSlop)) return kShapeHitVertex;
    }
    for (int i = 0; i < handles.GetCount(); ++i) {
        const CPointNode h = handles.GetNodeAt(i);
        if (Near(x, y, h.m_x, h.m_y, kHitSlop)) return static_cast<std::uint8_t>(h.m_code);
    }
    // The box is half-open: a press exactly on its right or bottom edge misses the body.
    const bool inBox = rx >= 0 && ry >= 0 && rx < m_width && ry < m_height;
    if (inBox && HitTestPixels(rx, ry)) return kShapeHitBody;
    return 0;
}

std::uint8_t CShapeObject::BeginTrack(int x, int y, bool /*shift*/, CPointList& handles)
{
    CFormatState* state = m_doc ? m_doc->GetFormatState() : nullptr;
    const std::uint8_t code = HitTest(x, y, handles);
    // With no format state the hit code is still returned, but no drag state is saved.
    if (code == 0 || !state) return code;
    state->m_trackedObject = this;
    if (code == kShapeHitVertex) {
        const int rx = x - m_bounds.left, ry = y - m_bounds.top;
        // The same first-match scan as HitTest, so the vertex recorded is the one that won the
        // hit.
        for (int i = 0; i < m_points.GetCount(); ++i) {
            const plat::Point p = m_points.GetPoint(i);
            if (Near(rx, ry, p.x, p.y, kHitSlop)) {
                state->m_dragVertex = i;
                break;
            }
        }
    } else if (code != kShapeHitBody || handles.GetCount() > 0) {
        // A handle (the body's hit also comes here when the top-left handle was hit; the
        // saved copy is harmless then).
        state->m_dragBox = plat::Rect(m_bounds.left, m_bounds.top, m_bounds.left + m_width, m_bounds.top + m_height);
        // These saved points are the base for resizing and rotating, so repeated TrackTo calls
        // never compound earlier steps.
        state->m_pointList.RemoveAll();
        for (int i = 0; i < m_points.GetCount(); ++i) {
            const plat::Point p = m_points.GetPoint(i);
            state->m_pointList.AddPoint(p.x, p.y);
        }
    }
    return code;
}

void CShapeObject::TrackTo(int x, int y)
{
    CFormatState* state = m_doc ? m_doc->GetFormatState() : nullptr;
    if (!state) return;
    const int left = m_bounds.left, top = m_bounds.top;
    const CPointList& saved = state->m_pointList;
    switch (state->m_tableZone) {
    case kShapeHitResize: {
        // The new corner stays at least kLeastResize beyond the top-left corner in each direction.
        std::int64_t right = std::max<std::int64_t>(x, std::int64_t(left) + kLeastResize);
        std::int64_t bottom = std::max<std::int64_t>(y, std::int64_t(top) + kLeastResize);
        if (m_resizeMode == 4 && m_width > 0 && m_height > 0) {
            // Mode 4 keeps the aspect ratio, and the smaller scale wins. For a 400 by 200 box
            // dragged to 1000 by 300, 1.5 is less than 2.5, so the right edge becomes 400 * 300 /
            // 200 = 600 and the height stays 300.
            if (double(bottom - top) / m_height > double(right - left) / m_width)
                bottom = (right - left) * m_height / m_width + top;
            else
                right = std::int64_t(m_width) * (bottom - top) / m_height + left;
        }
        // The floor of 1 guards the division when the saved box had no width or height.
        const std::int64_t w0 = std::max(1, state->m_dragBox.Width());
        const std::int64_t h0 = std::max(1, state->m_dragBox.Height());
        const int n = std::min(m_points.GetCount(), saved.GetCount());
        for (int i = 0; i < n; ++i) {
            const plat::Point p0 = saved.GetPoint(i);
            CPointNode* p = m_points.GetPointRef(i);
            // Multiplying before dividing keeps precision. A saved point (200, 100) in a 400 by
            // 200 box becomes (300, 150) in a 600 by 300 box; 64-bit arithmetic keeps the products
            // from overflowing.
            p->m_x = static_cast<std::int32_t>((right - left) * p0.x / w0);
            p->m_y = static_cast<std::int32_t>(p0.y * (bottom - top) / h0);
        }
        m_width = static_cast<std::int32_t>(right - left);
        m_height = static_cast<std::int32_t>(bottom - top);
        m_bounds.right = m_bounds.left + m_width;
        m_bounds.bottom = m_bounds.top + m_height;
        break;
    }
    case kShapeHitVertex: {
        CPointNode* v = m_points.GetPointRef(state->m_dragVertex);
        // An index with no point leaves the shape unchanged.
        if (!v) break;
        v->m_x = x - left;
        v->m_y = y - top;
        // The Shift constraints apply only to two-point shapes.
        if (!plat::IsKeyDown(plat::kVkShift) || m_points.GetCount() != 2) break;
        // Dragging point 0 keeps point 1 fixed, and any other index keeps point 0 fixed.
        const CPointNode fixed = m_points.GetNodeAt(1 - std::clamp(state->m_dragVertex, 0, 1));
        if (m_shapeCode == 0x1101) {
            // The line turns in steps of 15 degrees about the fixed end, keeping its length.
            const double degrees = LineAngle(fixed.m_x, fixed.m_y, v->m_x, v->m_y) * kDegreesPerRadian;
            // Adding 7.5 before the integer division rounds to the nearest step: 37 degrees gives
            // 44 / 15 * 15 = 30, and 38 gives 45.
            const double angle = (static_cast<int>(degrees + 7.5) / kAngleStep * kAngleStep) * kRadiansPerDegree;
            // The length is truncated to whole twips before the end is replaced.
            const int d = static_cast<int>(Distance(fixed.m_x, fixed.m_y, v->m_x, v->m_y));
            v->m_x = fixed.m_x + static_cast<int>(d * CosAngle(angle));
            v->m_y = fixed.m_y + static_cast<int>(d * SinAngle(angle));
        } else if (m_shapeCode == 0x1201 || m_shapeCode == 0x1209) {
            // A square rectangle or a circle: the smaller extent wins.
            const int d = std::min(std::abs(fixed.m_x - v->m_x), std::abs(fixed.m_y - v->m_y));
            // With the fixed end at (0, 0) and the cursor at (-300, 100), d = 100, so the end
            // becomes (-100, 100) and keeps the cursor's quadrant.
            v->m_x = fixed.m_x >= v->m_x ? fixed.m_x - d : fixed.m_x + d;
            v->m_y = fixed.m_y >= v->m_y ? fixed.m_y - d : fixed.m_y + d;
        }
        break;
    }
    case kShapeHitRotate: {
        // Each saved point turns about the saved top-left corner by the cursor's direction
        // as seen from it.
        const int cx = x - state->m_dragBox.left, cy = y - state->m_dragBox.top;
        const int n = std::min(m_points.GetCount(), saved.GetCount());
        for (int i = 0; i < n; ++i) {
            const plat::Point p0 = saved.GetPoint(i);
            const plat::Point p = OffsetPointOnLine(cx, cy, 0, 0, -p0.x, -p0.y);
            CPointNode* node = m_points.GetPointRef(i);
            node->m_x = p.x;
            node->m_y = p.y;
        }
        break;
    }
    default: break;
    }
}

void CShapeObject::EndTrack(int x, int y)
{
    // The final position must be applied before normalising, since NormalizeToPoints rebuilds the
    // box from the points as they now stand.
    TrackTo(x, y);
    NormalizeToPoints();
    m_anchorState = kAnchorNone;
    if (m_doc) m_doc->RequestRepaint();
}

int CShapeObject::ShowProperties()
{
    return ShowWrapProperties(*this);
}
