// The handles of page objects: squares of twice the half side (twips) about each handle
// point, drawn filled in blue with a one-unit blue outline; and the four corner handles that
// clips and charts resize by.
#pragma once
#include <cstdint>

#include "platform/base/geometry.h"

class CDocContext;
class CPointList;
class CPointNode;
namespace plat {
class Dc;
}

// Handle codes of the corners: top-left, bottom-left, top-right, bottom-right.
inline constexpr std::uint8_t kHitTopLeft = 33;
inline constexpr std::uint8_t kHitBottomLeft = 35;
inline constexpr std::uint8_t kHitTopRight = 38;
inline constexpr std::uint8_t kHitBottomRight = 40;

// The square of a handle. Points read from a file may lie anywhere an integer does, so
// its edges are saturated rather than let overflow.
plat::Rect HandleSquare(const CPointNode& handle, int half);
// Left and top edges inside, right and bottom outside.
inline bool PointInRect(const plat::Rect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Draws the handles at the zoom with (x0, y0) the pixel position of the body's origin; the
// handle whose code is roundCode (if any) is drawn as a circle.
void DrawHandleSquares(CDocContext* doc, plat::Dc& dc, double zoom, int x0, int y0, const CPointList& handles,
                       int half, int roundCode = -1);

// The four corners of the box as handles, in the order top-left, bottom-left, top-right,
// bottom-right.
void AddCornerHandles(const plat::Rect& box, CPointList& handles);
// The code of the first handle whose square holds the point; 0 when none does.
std::uint8_t HitHandle(const CPointList& handles, int half, int x, int y);

// A box being resized by one of its corners, in twips; wide enough that no edge overflows.
struct CornerDragBox {
    std::int64_t left, top, right, bottom;
};
// The box (left, top, width, height) after its corner `code` was dragged to (x, y): the
// point is kept minSide inside the desk's left and top edges and no further right than
// minSide past the paper's width; the dragged corner's edges stop minSide short of the
// opposite ones. Any other code leaves the box as it is.
CornerDragBox DragCorner(std::uint8_t code, int x, int y, std::int64_t paperWidth, int left, int top, int width,
                         int height, int minSide);
