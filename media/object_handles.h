// The handles of the media objects: squares of twice the half side (twips) about each
// handle point, drawn filled in blue with a one-unit blue outline.
#pragma once
#include "platform/base/geometry.h"

class CDocContext;
class CPointList;
class CPointNode;
namespace plat {
class Dc;
}

// The square of a handle. Points read from a file may lie anywhere an integer does, so
// its edges are saturated rather than let overflow.
plat::Rect HandleSquare(const CPointNode& handle, int half);

// Draws the handles at the zoom with (x0, y0) the pixel position of the body's origin; the
// handle whose code is roundCode (if any) is drawn as a circle.
void DrawHandleSquares(CDocContext* doc, plat::Dc& dc, double zoom, int x0, int y0, const CPointList& handles,
                       int half, int roundCode = -1);
