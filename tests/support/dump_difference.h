// Comparing two text dumps (layout dumps) line by line.
#pragma once
#include <sstream>
#include <string>

namespace testsupport {

// The first line where two dumps differ, as "line N: <expected> | <actual>"; empty when they agree.
inline std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected), b(actual);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, x)), moreB = static_cast<bool>(std::getline(b, y));
        if (!moreA && !moreB) return "";
        if (moreA != moreB || x != y) return "line " + std::to_string(line) + ": " + x + " | " + y;
    }
}

} // namespace testsupport
