// The screen in a build without SDL2: there is none, and opening one says so.
#include "platform/display/display.h"

namespace plat {

std::unique_ptr<Display> Display::Open(const std::string&, Size, std::string* error, std::optional<Point>, Display*, ScreenWindow)
{
    if (error) *error = "this build has no screen: SDL2 was not found when it was built (scripts/setup installs it)";
    return nullptr;
}

std::optional<Size> Display::ScreenSize()
{
    return std::nullopt;
}

} // namespace plat
