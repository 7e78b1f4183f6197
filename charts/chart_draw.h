// Small drawing helpers the chart renderer's files share: fonts, pens and brushes selected
// for one thing drawn and put back after, colour shading and pixel lengths.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/base/geometry.h"
#include "platform/gfx/dc.h"

namespace chartdraw {

inline constexpr plat::ColorRef kBlack = plat::Rgb(0, 0, 0);

// Every chart font is Arial bold; the height is the cell height in pixels.
inline plat::Font ArialBold(int height, int escapement = 0)
{
    plat::FontDesc d;
    d.face = u"Arial";
    d.height = height;
    d.escapement = escapement;
    d.weight = plat::kFwBold;
    d.charSet = plat::kAnsiCharSet;
    return plat::Font(d);
}

// A font, pen or brush selected for the life of the scope; the previous one comes back.
template <class T>
class Selected {
public:
    Selected(plat::Dc& dc, T value) : m_dc(dc), m_value(std::move(value)), m_previous(dc.Select(&m_value)) {}
    ~Selected() { m_dc.Select(m_previous); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    plat::Dc& m_dc;
    T m_value;
    const T* m_previous;
};
using SelectedFont = Selected<plat::Font>;
using SelectedPen = Selected<plat::Pen>;
using SelectedBrush = Selected<plat::Brush>;

// Text in a font made for it.
inline void TextIn(plat::Dc& dc, const plat::Font& font, int x, int y, const plat::String& text)
{
    SelectedFont f(dc, font);
    dc.TextOut(x, y, text);
}

inline void Line(plat::Dc& dc, int x0, int y0, int x1, int y1)
{
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

// Each of red, green and blue moved by delta, held to 0..255.
inline plat::ColorRef Shade(plat::ColorRef c, int delta)
{
    auto channel = [delta](int v) { return std::clamp(v + delta, 0, 255); };
    return plat::Rgb(channel(plat::RValue(c)), channel(plat::GValue(c)), channel(plat::BValue(c)));
}

// A double truncated toward zero to an int (lengths in pixels, angles in degrees). Values
// a damaged scale can give, far outside any bitmap, are held to a bound that still lies
// outside every picture, so the conversion is always defined.
inline int Truncate(double v)
{
    constexpr double kBound = 1 << 24;
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -kBound, kBound));
}

// A rectangle filled with the selected brush and outlined with the selected pen, from
// whichever corners it is given.
inline void Box(plat::Dc& dc, int x0, int y0, int x1, int y1)
{
    dc.Rectangle(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

} // namespace chartdraw
