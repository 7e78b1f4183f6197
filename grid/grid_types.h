// The small types of the grid control: cell positions and ranges, the cell state bits,
// and the records the grid hands its owner with WM_NOTIFY.
#pragma once
#include <cstdint>

#include "platform/base/geometry.h"
#include "platform/base/strings.h"
#include "platform/gfx/font.h"
#include "platform/ui/control.h"

// A cell position; (-1, -1) is no cell.
struct CGridPos {
    int row = -1;
    int col = -1;
    constexpr CGridPos() = default;
    constexpr CGridPos(int r, int c) : row(r), col(c) {}
    constexpr bool operator==(const CGridPos&) const = default;
};

// An inclusive range of cells; (-1, -1, -1, -1) is no range.
struct CGridRange {
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;
    constexpr CGridRange() = default;
    constexpr CGridRange(int minR, int minC, int maxR, int maxC) : minRow(minR), minCol(minC), maxRow(maxR), maxCol(maxC) {}
    constexpr bool operator==(const CGridRange&) const = default;
    constexpr bool Contains(int row, int col) const
    {
        return row >= minRow && row <= maxRow && col >= minCol && col <= maxCol;
    }
};

// State bits of a cell.
enum GridCellState : std::uint32_t {
    kGvisFocused = 0x01,
    kGvisSelected = 0x02,
    kGvisDropHilited = 0x04,
    kGvisReadOnly = 0x08,
    kGvisFixed = 0x10,
    kGvisFixedRow = 0x20,
    kGvisFixedCol = 0x40,
    kGvisModified = 0x80,
};

// A colour that stands for "the prototype's colour".
constexpr plat::ColorRef kGridDefaultColour = 0xFF000000;
// A format or margin that stands for "the prototype's value".
constexpr std::uint32_t kGridDefaultValue = 0xFFFFFFFF;

// Codes of the grid's notifications (the list view's numbers, which owners know).
enum GridNotifyCode : int {
    kLvnItemChanging = -100,
    kLvnItemChanged = -101,
    kLvnBeginDrag = -109,
    kLvnOdCacheHint = -113,
    kLvnBeginLabelEdit = -175,
    kLvnEndLabelEdit = -176,
    kLvnGetDispInfo = -177,
};

// The grid's notification of one cell.
struct NMGRIDCELL {
    plat::NotifyHeader hdr;
    int row = -1;
    int column = -1;
};

// Virtual mode: the range of cells about to be read, then (-1, -1, -1, -1) when done.
struct NMGRIDCACHEHINT {
    plat::NotifyHeader hdr;
    CGridRange range;
};

// Virtual mode: one cell's content, filled in by whoever answers.
struct GRIDITEM {
    int row = -1;
    int col = -1;
    std::uint32_t mask = 0;
    std::uint32_t state = 0;
    std::uint32_t format = 0;
    int image = -1;
    plat::ColorRef backColour = kGridDefaultColour;
    plat::ColorRef textColour = kGridDefaultColour;
    std::intptr_t data = 0;
    plat::FontDesc font;
    std::uint32_t margin = 0;
    plat::String text;
};

struct GRIDDISPINFO {
    plat::NotifyHeader hdr;
    GRIDITEM item;
};
