// A chart is drawn from scratch on every paint (its fonts, pens and brushes made for each
// thing drawn): the sample chart of each kind drawn into a 400 x 300 box as a page paints
// it, and the chart record of the sample chart loaded.
#include <benchmark/benchmark.h>

#include "charts/chart_model.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"

namespace {

void BM_DrawSampleChart(benchmark::State& state)
{
    CDocNode parent;
    CChartModel model(nullptr, &parent);
    model.m_kind = static_cast<std::uint8_t>(state.range(0));
    model.BuildRenderer();
    const std::unique_ptr<plat::Bitmap> page = plat::Bitmap::Create(420, 320);
    plat::MemoryDc dc;
    dc.Select(page.get());
    for (auto _ : state) {
        model.Draw(dc, 10, 10, 410, 310, kChartDrawTransparent);
        benchmark::DoNotOptimize(page->GetPixel(200, 150));
    }
}
BENCHMARK(BM_DrawSampleChart)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void BM_LoadSampleRecord(benchmark::State& state)
{
    CDocNode parent;
    CChartModel model(nullptr, &parent);
    plat::MemFile out;
    {
        plat::Archive ar(out, plat::Archive::kStore);
        model.Save(ar, kArchiveFile);
        ar.Close();
    }
    const std::vector<std::uint8_t> bytes = out.Detach();
    for (auto _ : state) {
        plat::MemFile in(bytes);
        plat::Archive ar(in, plat::Archive::kLoad);
        model.Load(ar, kArchiveFile);
    }
}
BENCHMARK(BM_LoadSampleRecord)->Unit(benchmark::kMicrosecond);

} // namespace
