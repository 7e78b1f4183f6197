// Sorting the grid control: 10,000 rows by 4 columns under a fixed header row, sorted by a
// text column whose values are shuffled words, ascending and then descending in turn (so
// each run starts from an order the last one left, never from sorted input of its own
// direction).
// Run with --benchmark_repetitions=9 for medians.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "grid/grid_ctrl.h"
#include "platform/base/strings.h"

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 4;

void BM_GridSortTextColumn(benchmark::State& state)
{
    CGridCtrl grid(kRows + 1, kCols, 1, 1);
    for (int r = 1; r <= kRows; ++r) {
        const unsigned key = static_cast<unsigned>(r) * 2654435761u % 1000003u;
        grid.SetItemText(r, 1, plat::Utf8ToUtf16("item " + std::to_string(key)));
        grid.SetItemText(r, 2, plat::Utf8ToUtf16(std::to_string(r)));
    }
    bool ascending = true;
    for (auto _ : state) {
        grid.SortByColumn(1, ascending);
        ascending = !ascending;
    }
}
BENCHMARK(BM_GridSortTextColumn)->Unit(benchmark::kMillisecond);

} // namespace
