// The 3-D edges of the desktop's look: one-pixel borders in its shadow and light colours
// (sys_colors.h) along chosen sides of a rectangle. Flags keep the values callers know.
#pragma once
#include "platform/base/geometry.h"

namespace plat {

class Dc;

enum EdgeKind : unsigned {
    kBdrSunkenInner = 0x0008, // dark shadow top and left, light bottom and right
};

enum EdgeSides : unsigned {
    kBfLeft = 0x0001,
    kBfTop = 0x0002,
    kBfRight = 0x0004,
    kBfBottom = 0x0008,
    kBfRect = kBfLeft | kBfTop | kBfRight | kBfBottom,
};

// Draws the edge inside the rectangle (its outermost pixels) on the sides named. The
// bottom and right lines run the whole side, so the top-right and bottom-left corners
// take their colour. False, drawing nothing, for an edge kind it does not know.
bool DrawEdge(Dc& dc, const Rect& rect, unsigned edge, unsigned sides);

} // namespace plat
