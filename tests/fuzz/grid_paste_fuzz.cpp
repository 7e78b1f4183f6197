// Feeds arbitrary bytes to the grid's paste as another program's CF_TEXT block: the first
// byte picks the target cell and which lines are hidden, the rest is the block, with no
// terminator counted on. The paste must keep the grid's shape, write only cells from the
// target on, and the grid's text must copy out again as one zero-ended block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "grid/grid_ctrl.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/data_object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    constexpr int kRows = 7, kCols = 5;
    CGridCtrl grid(kRows, kCols, 1, 1);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) grid.SetItemText(r, c, u"old");
    const std::uint8_t pick = data[0];
    const CGridPos at(1 + pick % (kRows - 1), 1 + (pick >> 3) % (kCols - 1));
    if (pick & 0x40) grid.SetRowHeight(at.row, 0);
    if (pick & 0x80) grid.SetColumnWidth(at.col, 0);

    plat::DataObject block;
    block.SetData(plat::kCfText, std::vector<std::uint8_t>(data + 1, data + size));
    if (!grid.PasteTextFromData(at, block, (pick & 0x20) != 0)) std::abort();
    if (grid.GetRowCount() != kRows || grid.GetColumnCount() != kCols) std::abort();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if ((r < at.row || c < at.col) && grid.GetItemText(r, c) != u"old") std::abort();

    grid.SetSelectedRange(0, 0, kRows - 1, kCols - 1);
    std::unique_ptr<plat::DataObject> copied = grid.CopyTextToDataSource();
    const std::vector<std::uint8_t>* text = copied ? copied->GetData(plat::kCfText) : nullptr;
    if (!text || text->empty() || text->back() != 0) std::abort();
    return 0;
}
