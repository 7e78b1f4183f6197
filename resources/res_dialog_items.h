// The items the module's template tables are written with.
#pragma once
#include "platform/ui/dialog_template.h"
#include "platform/ui/static_control.h"

namespace res_detail {

// The face and size every template of the module is written in, and the style of an item the
// Tab key stops at.
inline constexpr char16_t kFace[] = u"宋体";
inline constexpr unsigned kTab = plat::kWsTabStop;

inline plat::DialogItemTemplate Item(plat::StringView cls, int id, plat::StringView text, plat::Rect rect,
                                     unsigned style)
{
    return plat::DialogItemTemplate{plat::String(cls), id, plat::String(text), rect, style, 0};
}

// A label nothing refers to.
inline plat::DialogItemTemplate Label(plat::StringView text, plat::Rect rect, unsigned style = plat::kSsLeft)
{
    return Item(plat::kStaticClass, plat::kIdStatic, text, rect, style);
}

} // namespace res_detail
