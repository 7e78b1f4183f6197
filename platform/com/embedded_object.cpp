#include "platform/com/embedded_object.h"

#include <cstdint>

namespace plat {

const Guid& EmbeddedObject::Iid()
{
    static const Guid iid = Guid::FromText(u"{3E8D2B71-5C04-4F9A-B6E2-0A91C4D7F352}");
    return iid;
}

namespace {

// value * to / from, rounded half away from zero, in 64 bits so that no size overflows on
// the way; a result out of int's range is clamped to it.
int Scale(int value, int to, int from)
{
    const std::int64_t product = static_cast<std::int64_t>(value) * to;
    const std::int64_t half = from / 2;
    const std::int64_t scaled = product >= 0 ? (product + half) / from : -((-product + half) / from);
    if (scaled > INT32_MAX) return INT32_MAX;
    if (scaled < INT32_MIN) return INT32_MIN;
    return static_cast<int>(scaled);
}

} // namespace

Size PixelsToHimetric(Size pixels, int dpiX, int dpiY)
{
    if (dpiX < 1 || dpiY < 1) return Size();
    return Size(Scale(pixels.cx, kHimetricPerInch, dpiX), Scale(pixels.cy, kHimetricPerInch, dpiY));
}

Size HimetricToPixels(Size himetric, int dpiX, int dpiY)
{
    if (dpiX < 1 || dpiY < 1) return Size();
    return Size(Scale(himetric.cx, dpiX, kHimetricPerInch), Scale(himetric.cy, dpiY, kHimetricPerInch));
}

} // namespace plat
