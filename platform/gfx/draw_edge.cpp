#include "platform/gfx/draw_edge.h"

#include "platform/gfx/dc.h"
#include "platform/gfx/pen_brush.h"
#include "platform/gfx/sys_colors.h"

namespace plat {

bool DrawEdge(Dc& dc, const Rect& rect, unsigned edge, unsigned sides)
{
    if (edge != kBdrSunkenInner) return false;
    if (rect.IsEmpty()) return true;
    const Brush dark = Brush::Solid(GetSysColor(kColor3dDkShadow));
    const Brush light = Brush::Solid(GetSysColor(kColor3dLight));
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // Top and left first, so that bottom and right, drawn whole, own the corners they share.
    if (sides & kBfTop) dc.FillRect(Rect(l, t, r - 1, t + 1), dark);
    if (sides & kBfLeft) dc.FillRect(Rect(l, t, l + 1, b - 1), dark);
    if (sides & kBfBottom) dc.FillRect(Rect(l, b - 1, r, b), light);
    if (sides & kBfRight) dc.FillRect(Rect(r - 1, t, r, b), light);
    return true;
}

} // namespace plat
