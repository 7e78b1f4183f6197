// The desktop's scale as its resource settings give it.
#include <cstdlib>
#include <sstream>

#include "platform/display/display.h"

namespace plat {

// Takes the first line whose name, trimmed of trailing blanks, is Xft.dpi. A value that is
// missing, unreadable, zero or negative gives 96. Other values are held to 96..480 and rounded, so
// 144.4 gives 144, 72 gives 96 and 600 gives 480.
int Display::PixelsPerInchFromResources(const std::string& resources)
{
    constexpr int kLowest = 96;
    constexpr int kHighest = 480;
    std::istringstream lines(resources);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (name != "Xft.dpi") continue;
        const char* value = line.c_str() + colon + 1;
        char* end = nullptr;
        const double dpi = std::strtod(value, &end);
        if (end == value || !(dpi > 0)) return kLowest;
        if (dpi < kLowest) return kLowest;
        if (dpi > kHighest) return kHighest;
        return static_cast<int>(dpi + 0.5);
    }
    return kLowest;
}

} // namespace plat
