/*
 * Reads and writes a border segment's style and colour, compares border sets, and maps a border
 * written by another program to the nearest line kind of the table model; solid borders are
 * matched by their covered width against a list of pixel widths.
 */
#include "document/table_values.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

void CBorderLine::Load(plat::Archive& ar)
{
    // Style comes first in the archive, then colour, the same order Save writes.
    std::int32_t style = ar.ReadI32();
    m_colour = ar.ReadI32();
    m_style = style;
}

void CBorderLine::Save(plat::Archive& ar) const
{
    ar.WriteI32(m_style);
    ar.WriteI32(m_colour);
}

bool CBorderSet::operator!=(const CBorderSet& o) const
{
    return m_top != o.m_top || m_innerHorizontal != o.m_innerHorizontal || m_bottom != o.m_bottom ||
           m_left != o.m_left || m_innerVertical != o.m_innerVertical || m_right != o.m_right;
}

std::int32_t CWrittenBorder::LineStyle() const
{
    using K = CWrittenBorder;
    switch (kind) {
    case K::kNone: return kLineNone;
    case K::kDot: return kLineDot;
    case K::kDash: return kLineDash;
    case K::kDashDot: return kLineDashDot;
    case K::kDashDotDot: return kLineDashDotDot;
    default: break;
    }
    // Solid lines by the width they cover in 1/96 inch (15 twips): a thick border is twice
    // its width, a double one two lines and the gap between them; both stay heavier than a
    // single line.
    const bool heavy = kind == K::kThick || kind == K::kDouble;
    // A negative width counts as zero; for example a double border 20 twips wide covers 60 twips,
    // exactly 4 pixels, giving kLineSolid4.
    const std::int64_t twips =
        std::int64_t(std::max(width, 0)) * (kind == K::kThick ? 2 : kind == K::kDouble ? 3 : 1);
    static constexpr std::pair<std::int64_t, std::int32_t> kSolid[] = {
        {1, kLineThin},    {2, kLineSolid2},   {4, kLineSolid4},   {6, kLineSolid6},
        {8, kLineSolid8},  {10, kLineSolid10}, {12, kLineSolid12}, {16, kLineSolid16},
    };
    std::int32_t style = heavy ? kLineSolid2 : kLineThin;
    std::int64_t best = INT64_MAX;
    for (const auto& [pixels, line] : kSolid) {
        // A thick or double border never maps to the thin line, even at zero width.
        if (heavy && line == kLineThin) continue;
        const std::int64_t off = std::abs(twips - pixels * 15);
        // The strict comparison sends ties to the thinner entry: 45 twips is 15 off both 2 and 4
        // pixels and stays kLineSolid2.
        if (off < best) {
            best = off;
            style = line;
        }
    }
    return style;
}
