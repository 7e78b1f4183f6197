// One full counting pass of the 500-page document of mixed Chinese and Latin paragraphs
// (bench_documents.h), as the statistics dialog, FileStatistics and each Statistics… member
// run it: the body's pages, its objects and every text item, with the English words found
// in a second walk. Repeated, with the median reported.
#include <benchmark/benchmark.h>

#include "bench/bench_documents.h"
#include "document/doc_body.h"
#include "document/statistics.h"

namespace {

constexpr int kTargetPages = 500;

benchdocs::PagedDoc& Doc()
{
    static benchdocs::PagedDoc* doc = new benchdocs::PagedDoc(kTargetPages, u"基准测试 Benchmark"); // built once
    return *doc;
}

void BM_CountStatistics(benchmark::State& state)
{
    const CDocBody& body = *Doc().doc.GetBody();
    CStatistics last;
    for (auto _ : state) {
        CStatistics stats;
        body.CountStatistics(stats);
        benchmark::DoNotOptimize(stats);
        last = stats;
    }
    // What was counted, so that a pass that skipped the text would show.
    if (last[CStatistics::kPages] < kTargetPages || last[CStatistics::kChinese] == 0 || last[CStatistics::kWords] == 0)
        state.SkipWithError("the count missed the document");
    state.counters["items"] = body.GetCount();
    state.counters["pages"] = last[CStatistics::kPages];
    state.counters["chinese"] = last[CStatistics::kChinese];
    state.counters["words"] = last[CStatistics::kWords];
}
BENCHMARK(BM_CountStatistics)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
