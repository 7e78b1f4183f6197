// Painting the grid control: a grid of 1,000 rows by 20 columns with a fixed header row
// and column, every cell holding a number, in a 640 x 400 window scrolled to the middle.
//   BM_GridPaintWhole       the whole window invalidated and painted through the message
//                           path (WM_PAINT, the off-screen bitmap of the box, OnDraw).
//   BM_GridFocusStep        the focus moved one cell on, which repaints the old and new
//                           focus cells and their headers at once.
//   BM_GridScrollStep       one row scrolled and the cell area painted again.
// Run with --benchmark_repetitions=9 for medians.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "grid/grid_ctrl.h"
#include "platform/base/strings.h"
#include "platform/ui/scroll_bar.h"

namespace {

constexpr int kRows = 1000;
constexpr int kCols = 20;

struct Sheet {
    plat::Window top;
    std::unique_ptr<CGridCtrl> grid;
    Sheet()
    {
        top.Create(nullptr, plat::Rect(0, 0, 700, 460), plat::kWsVisible);
        grid = std::make_unique<CGridCtrl>(kRows, kCols, 1, 1);
        grid->Create(plat::Rect(10, 10, 654, 414), &top, 1511, plat::kWsChild | plat::kWsVisible);
        for (int c = 1; c < kCols; ++c) grid->SetItemText(0, c, plat::Utf8ToUtf16("Series " + std::to_string(c)));
        for (int r = 1; r < kRows; ++r) {
            grid->SetItemText(r, 0, plat::Utf8ToUtf16(std::to_string(r)));
            for (int c = 1; c < kCols; ++c) grid->SetItemText(r, c, plat::Utf8ToUtf16(std::to_string(r * 37 % 1000 + c)));
        }
        grid->SetScrollPosition(plat::kSbVert, grid->GetVerticalScrollMax() / 2);
        grid->SetScrollPosition(plat::kSbHorz, grid->GetHorizontalScrollMax() / 2);
        grid->UpdateWindow();
    }
};

void BM_GridPaintWhole(benchmark::State& state)
{
    Sheet sheet;
    const CGridRange visible = sheet.grid->GetVisibleCellRange();
    for (auto _ : state) {
        sheet.grid->Invalidate();
        sheet.grid->UpdateWindow();
    }
    state.counters["cells"] = (visible.maxRow - visible.minRow + 2) * (visible.maxCol - visible.minCol + 2);
    state.counters["first_row"] = visible.minRow;
}
BENCHMARK(BM_GridPaintWhole)->Unit(benchmark::kMillisecond);

void BM_GridFocusStep(benchmark::State& state)
{
    Sheet sheet;
    const CGridRange visible = sheet.grid->GetVisibleCellRange();
    int col = visible.minCol;
    for (auto _ : state) {
        sheet.grid->SetFocusCell(visible.minRow + 2, col);
        col = col < visible.maxCol - 1 ? col + 1 : visible.minCol;
    }
}
BENCHMARK(BM_GridFocusStep)->Unit(benchmark::kMillisecond);

void BM_GridScrollStep(benchmark::State& state)
{
    Sheet sheet;
    const int middle = sheet.grid->GetScrollPosition(plat::kSbVert);
    const int row = sheet.grid->GetRowHeight(1);
    int step = 0;
    for (auto _ : state) {
        sheet.grid->SetScrollPosition(plat::kSbVert, middle + (step++ % 20) * row);
        sheet.grid->InvalidateRect(plat::Rect(0, sheet.grid->GetFixedRowHeight(), 10000, 10000), true);
        sheet.grid->UpdateWindow();
    }
}
BENCHMARK(BM_GridScrollStep)->Unit(benchmark::kMillisecond);

} // namespace
