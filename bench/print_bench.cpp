// Printing a 100-page document of mixed Chinese and Latin paragraphs to a file queue of a
// private print server (A4, 300 dpi), beside its ExportPDF, in the same run:
//   BM_ExportPdf   the document's ExportPDF to a file;
//   BM_Print       the print cycle from 57607 (the dialog answered at once) until the job's
//                  PDF was handed to the server.
// Both report pages per second, and the highest resident memory of this process and of the
// largest of the processes it started. QUILN_PRINT_PAGES sets the pages (100).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <sys/resource.h>

#include "bench/bench_documents.h"
#include "document/char_width_cache.h"
#include "document/doc_frame.h"
#include "document/ql_doc.h"
#include "editor/ql_view.h"
#include "platform/base/system.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/modal.h"
#include "tests/support/print_server.h"

namespace {

int PageCount()
{
    const char* set = std::getenv("QUILN_PRINT_PAGES");
    return set && std::atoi(set) > 0 ? std::atoi(set) : 100;
}

// Peak resident megabytes: this process's, and its largest child's.
void CountPeaks(benchmark::State& state)
{
    struct rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    state.counters["peak_mb"] = self.ru_maxrss / 1024.0;
    state.counters["child_peak_mb"] = children.ru_maxrss / 1024.0;
}

struct Printing {
    testsupport::PrivatePrintServer server;
    CHeadlessDocFrame frame;
    CCharWidthCache cache;
    plat::Window top;
    std::unique_ptr<CQlView> view;
    Printing()
    {
        server.AddQueue("bench", true, true, 300);
        top.Create(nullptr, plat::Rect(0, 0, 1024, 768), plat::kWsVisible);
        view = std::make_unique<CQlView>(&frame, &cache);
        view->CreateView(&top, plat::Rect(0, 0, 1024, 768), 1);
        benchdocs::AppendMixedPages(*view->GetDocument(), PageCount());
    }
    static Printing& Get()
    {
        static Printing p;
        return p;
    }
};

void BM_ExportPdf(benchmark::State& state)
{
    Printing& p = Printing::Get();
    const plat::String path = plat::TempDir() + u"bench-export.pdf";
    const int pages = p.view->GetDocument()->GetPageCount();
    for (auto _ : state) benchmark::DoNotOptimize(p.view->GetDocument()->ExportPdf(path));
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Print(benchmark::State& state)
{
    Printing& p = Printing::Get();
    if (!p.server.Running()) {
        state.SkipWithError(p.server.Error().c_str());
        return;
    }
    const int pages = p.view->GetDocument()->GetPageCount();
    for (auto _ : state) {
        plat::AnswerNextModal(plat::kIdOk);
        plat::SendMessage(p.view.get(), plat::kWmCommand, plat::MakeWParam(kCmdFilePrint, 0), 0);
    }
    if (plat::UnansweredModalCount() != 0) state.SkipWithError("a message box came up: the job did not go");
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    CountPeaks(state);
}
BENCHMARK(BM_Print)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
