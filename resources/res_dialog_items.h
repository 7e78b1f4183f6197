// The items the module's template tables are written with.
#pragma once
#include "platform/ui/dialog_template.h"
#include "platform/ui/static_control.h"

namespace res_detail {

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
