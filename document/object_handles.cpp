/*
 * Builds, hit-tests and drags the square handles of page objects, in twips. AddCornerHandles fills
 * a point list that DrawHandleSquares paints and HitHandle searches. Both go through HandleSquare,
 * so the square drawn is the square hit. The code HitHandle returns then picks the edges
 * DragCorner moves.
 */
#include "document/object_handles.h"

#include <algorithm>

#include "document/render_context.h"
#include "document/units.h"
#include "document/point_list.h"
#include "platform/base/saturate.h"
#include "platform/gfx/dc.h"

plat::Rect HandleSquare(const CPointNode& h, int half)
{
    // Each coordinate is widened to 64 bits before half is added. For example, x = 2147483600 with
    // half 100 gives a right edge saturated to the int32 maximum rather than wrapping negative.
    return plat::Rect(plat::SaturateI32(std::int64_t(h.m_x) - half), plat::SaturateI32(std::int64_t(h.m_y) - half),
                      plat::SaturateI32(std::int64_t(h.m_x) + half), plat::SaturateI32(std::int64_t(h.m_y) + half));
}

void DrawHandleSquares(CDocContext* doc, plat::Dc& dc, double zoom, int x0, int y0, const CPointList& handles,
                       int half, int roundCode)
{
    CRenderContext rc(doc, dc);
    rc.SetLinePen(dc, zoom, 2, static_cast<std::int32_t>(CColorRef::GetBlue()));
    rc.SetSolidBrush(dc, static_cast<std::int32_t>(CColorRef::GetBlue()));
    for (int i = 0; i < handles.GetCount(); ++i) {
        const CPointNode h = handles.GetNodeAt(i);
        const plat::Rect square = HandleSquare(h, half);
        // The square is scaled to pixels first and only then shifted by the origin, so x0 and y0
        // are never zoomed.
        plat::Rect r = TwipsToPixelsRect(dc, zoom, square.left, square.top, square.right, square.bottom);
        r.Offset(x0, y0);
        if (h.m_code == roundCode) dc.Ellipse(r.left, r.top, r.right, r.bottom);
        else dc.Rectangle(r.left, r.top, r.right, r.bottom);
    }
    rc.Restore(dc);
}

void AddCornerHandles(const plat::Rect& b, CPointList& handles)
{
    handles.AddNode(CPointNode(b.left, b.top, kHitTopLeft));
    handles.AddNode(CPointNode(b.left, b.bottom, kHitBottomLeft));
    handles.AddNode(CPointNode(b.right, b.top, kHitTopRight));
    handles.AddNode(CPointNode(b.right, b.bottom, kHitBottomRight));
}

std::uint8_t HitHandle(const CPointList& handles, int half, int x, int y)
{
    for (int i = 0; i < handles.GetCount(); ++i) {
        const CPointNode h = handles.GetNodeAt(i);
        // Where squares overlap, list order decides: the earliest handle added wins.
        if (PointInRect(HandleSquare(h, half), x, y)) return static_cast<std::uint8_t>(h.m_code);
    }
    return 0;
}

CornerDragBox DragCorner(std::uint8_t code, int x, int y, std::int64_t paperWidth, int left, int top, int width,
                         int height, int minSide)
{
    // The inner max keeps the upper bound at least minSide, as clamp requires, even for a negative
    // paperWidth.
    const std::int64_t px = std::clamp<std::int64_t>(x, minSide, std::max<std::int64_t>(minSide, paperWidth + minSide));
    const std::int64_t py = std::max<std::int64_t>(y, minSide);
    // The sums are taken in 64 bits so left + width cannot overflow.
    CornerDragBox box{left, top, std::int64_t(left) + width, std::int64_t(top) + height};
    switch (code) {
    case kHitTopLeft:
        // Example: with minSide 100, left 0 and width 500, a drag to x 450 gives left = min(450,
        // 400) = 400.
        box.left = std::min(px, box.right - minSide);
        box.top = std::min(py, box.bottom - minSide);
        break;
    case kHitBottomLeft:
        box.left = std::min(px, box.right - minSide);
        box.bottom = std::max(py, box.top + minSide);
        break;
    case kHitTopRight:
        box.right = std::max(px, box.left + minSide);
        box.top = std::min(py, box.bottom - minSide);
        break;
    case kHitBottomRight:
        box.right = std::max(px, box.left + minSide);
        box.bottom = std::max(py, box.top + minSide);
        break;
    default:
        break;
    }
    return box;
}
