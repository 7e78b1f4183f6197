// Text drawn in a rectangle: aligned left, centred or right, one line or several (broken
// at line ends and, when asked, between words), with an ellipsis where a line is too long,
// '&' marking an underlined character unless told otherwise, and measuring instead of
// drawing. The format flags keep the values callers store them by.
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/strings.h"

namespace plat {

class Dc;

enum DrawTextFormat : unsigned {
    kDtLeft = 0x0000,
    kDtCenter = 0x0001,
    kDtRight = 0x0002,
    kDtVCenter = 0x0004,    // single line only: centred between top and bottom
    kDtWordBreak = 0x0010,  // lines wider than the rectangle break between words
    kDtSingleLine = 0x0020, // line ends do not break the text
    kDtNoClip = 0x0100,     // text may run outside the rectangle
    kDtCalcRect = 0x0400,   // measure only: the rectangle's right and bottom are set to the text's
    kDtNoPrefix = 0x0800,   // '&' is an ordinary character
    kDtEndEllipsis = 0x8000, // a line too wide for the rectangle ends in "..."
};

// Draws the text with the DC's font, text colour and background mode, cut to the
// rectangle (unless kDtNoClip); lines are the font's height apart, from the top (or centred, kDtVCenter with
// kDtSingleLine). Without kDtNoPrefix, "&&" shows one '&' and '&' before a character
// underlines it. With kDtCalcRect nothing is drawn and the rectangle's right and bottom
// become those of the text's lines (broken at the rectangle's width with kDtWordBreak).
// Returns the height of the text; 0 for empty text.
int DrawText(Dc& dc, StringView text, Rect& rect, unsigned format);

} // namespace plat
