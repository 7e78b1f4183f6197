/*
 * Gives each handle point a square in twips, converts it to pixels at the zoom, shifts it by the
 * body's pixel origin, and draws it with the blue pen and brush set once before the loop; the
 * handle whose code matches roundCode is drawn as an ellipse.
 */
#include "media/object_handles.h"

#include "document/render_context.h"
#include "document/units.h"
#include "objects/point_list.h"
#include "platform/base/saturate.h"
#include "platform/gfx/dc.h"

plat::Rect HandleSquare(const CPointNode& h, int half)
{
    // Widened to 64 bits before half is added, so that m_x = 2147483647 with half 60 gives
    // 2147483707, which is then saturated.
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
        plat::Rect r = TwipsToPixelsRect(dc, zoom, square.left, square.top, square.right, square.bottom);
        // Offset after conversion, since x0 and y0 are already pixels.
        r.Offset(x0, y0);
        if (h.m_code == roundCode) dc.Ellipse(r.left, r.top, r.right, r.bottom);
        else dc.Rectangle(r.left, r.top, r.right, r.bottom);
    }
    rc.Restore(dc);
}
