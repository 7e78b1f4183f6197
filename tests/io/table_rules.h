// The rule segments of an imported table written out as one line, so that a test states
// a whole table's rules in one string.
#pragma once
#include <string>

#include "objects/table_grid.h"

namespace tablerules {

// The rules of a table as its segments' styles: the row boundaries top to bottom, each
// column's segment left to right, then the rows' column boundaries. '-' none, 's' thin,
// '.' dotted, 'd' dashed, '2' and '4' solid 2 and 4 pixels wide, '?' any other.
inline std::string RuleStyles(const CTableGrid& grid)
{
    const auto letter = [](const CBorderLine* line) {
        if (!line) return '!';
        switch (line->m_style) {
        case kLineNone: return '-';
        case kLineThin: return 's';
        case kLineDot: return '.';
        case kLineDash: return 'd';
        case kLineSolid2: return '2';
        case kLineSolid4: return '4';
        default: return '?';
        }
    };
    std::string out = "h";
    for (int b = 0; b <= grid.GetRows(); ++b) {
        out += b ? "/" : ":";
        for (int c = 0; c < grid.GetColumns(); ++c) out += letter(grid.GetHorizontalLine(b, c));
    }
    out += " v";
    for (int r = 0; r < grid.GetRows(); ++r) {
        out += r ? "/" : ":";
        for (int b = 0; b <= grid.GetColumns(); ++b) out += letter(grid.GetVerticalLine(r, b));
    }
    return out;
}

} // namespace tablerules
