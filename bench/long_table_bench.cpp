// Editing above a long table: an RTF file of ten paragraphs, then a table of 1,000 rows of
// four cells (about 17 pages of it), then a paragraph, opened through the RTF import. Each
// step is made in the paragraphs above the table, so that the table moves and its rows are
// dealt over the pages again:
//   BM_LongTableEnterAbove      an Enter at the end of the last paragraph above the table;
//   BM_LongTableKeystrokeAbove  a character typed there (the table moves when the paragraph
//                               gains a line);
//   BM_LongTableJoinAbove       a Backspace at the start of a paragraph above the table,
//                               joining it to the one before;
//   BM_LongTableEnterInCell     an Enter at the end of a cell of the row two above the last
//                               on the table's first page: the row grows past the page, and
//                               the rows are dealt over the pages again from there;
//   BM_LongTableKeystrokeInCell a character typed there (the row grows when the cell's text
//                               gains a line).
// Each step is timed on its own, ten a round, the round's steps undone untimed after it; the
// counters report the median and the slowest step and the table's pieces.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "control/object_kinds.h"
#include "document/char_width_cache.h"
#include "document/doc_body.h"
#include "document/doc_frame.h"
#include "document/doc_view.h"
#include "document/format_state.h"
#include "document/ql_doc.h"
#include "document/text_item.h"
#include "io/rtf/rtf_importer.h"
#include "objects/table_cell.h"
#include "objects/table_grid.h"
#include "objects/table_object.h"
#include "platform/base/strings.h"
#include "platform/base/system.h"

namespace {

constexpr int kRows = 1000;
constexpr int kParagraphs = 10;

std::string LongTableRtf()
{
    std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                    "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\n";
    for (int k = 0; k < kParagraphs; ++k)
        s += "\\pard\\plain\\f0\\fs24 paragraph " + std::to_string(k) +
             " of the words above a long table, long enough to run over two lines of the page\\par\n";
    for (int r = 0; r < kRows; ++r) {
        const std::string row = "row " + std::to_string(r);
        s += "\\trowd\\cellx2000\\cellx4000\\cellx6000\\cellx8000\\pard\\plain\\intbl\\f0\\fs24 ";
        for (int c = 0; c < 4; ++c) s += row + " cell " + std::to_string(c) + "\\cell ";
        s += "\\row\n";
    }
    return s + "\\pard\\plain\\f0\\fs24 Text after the table.\\par}";
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct LongTable {
    CHeadlessDocView view;
    CHeadlessDocFrame frame;
    CCharWidthCache cache;
    CQlDoc doc{&view, &frame};
    bool opened = false;

    LongTable()
    {
        RegisterObjectKinds();
        RegisterRtfImporter();
        doc.SetWidthCache(&cache);
        doc.Reset();
        const std::string path = plat::TempDirUtf8() + "long_table_bench.rtf";
        std::ofstream(path, std::ios::binary) << LongTableRtf();
        opened = doc.OpenRtf(plat::Utf8ToUtf16(path), false) == 1;
        std::remove(path.c_str());
    }
    static LongTable& Get()
    {
        static LongTable* t = new LongTable; // built once, kept to the end
        return *t;
    }
    // The index of the first character of "paragraph k".
    int ParagraphStart(int k) const
    {
        CDocBody& body = *doc.GetBody();
        const plat::String text = body.GetText(0, body.GetCount());
        return static_cast<int>(text.find(plat::Utf8ToUtf16("paragraph " + std::to_string(k) + " ")));
    }
    void CaretAt(int index)
    {
        CDocBody& body = *doc.GetBody();
        doc.GetFormatState()->SetFocusObject(&body);
        body.SetCaret(CTextPos(index, body.GetName()));
    }
};

// `prepare` puts the caret (untimed), then `step` is timed ten times, each on its own.
template <class Prepare, class Step>
void TimeSteps(benchmark::State& state, Prepare prepare, Step step)
{
    LongTable& t = LongTable::Get();
    if (!t.opened) {
        state.SkipWithError("the RTF file did not open");
        return;
    }
    constexpr int kSteps = 10;
    std::vector<double> times;
    for (auto _ : state) {
        prepare(t);
        double total = 0;
        for (int i = 0; i < kSteps; ++i) {
            const auto start = std::chrono::steady_clock::now();
            step(t, i);
            const double s = Seconds(start);
            times.push_back(s);
            total += s;
        }
        state.SetIterationTime(total / kSteps);
        state.PauseTiming();
        while (t.doc.CanUndo()) t.doc.EditUndo();
        t.doc.ClearUndo();
        state.ResumeTiming();
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2] * 1e3;
    state.counters["max_ms"] = times.back() * 1e3;
    state.counters["pieces"] = t.doc.GetBody()->GetObjectCount();
}

// The caret at the end of the last paragraph above the table.
void CaretAboveTable(LongTable& t)
{
    t.CaretAt(t.ParagraphStart(kParagraphs - 1));
    CDocBody& body = *t.doc.GetBody();
    int i = body.GetCaretPos().m_index;
    while (i < body.GetCount() && !IsParaEndType(body.GetItem(i)->GetNodeType())) ++i;
    t.CaretAt(i);
}

void BM_LongTableEnterAbove(benchmark::State& state)
{
    TimeSteps(state, CaretAboveTable, [](LongTable& t, int) { t.doc.InsertChar(u'\r'); });
}
BENCHMARK(BM_LongTableEnterAbove)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LongTableKeystrokeAbove(benchmark::State& state)
{
    const std::u16string typed = u"表格之上的文字 typed, ";
    TimeSteps(state, CaretAboveTable,
              [&](LongTable& t, int i) { t.doc.InsertChar(typed[static_cast<size_t>(i) % typed.size()]); });
}
BENCHMARK(BM_LongTableKeystrokeAbove)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Backspace at a paragraph's start joins it to the one before; each step joins the next.
void BM_LongTableJoinAbove(benchmark::State& state)
{
    TimeSteps(state, [](LongTable&) {},
              [](LongTable& t, int i) {
                  t.CaretAt(t.ParagraphStart(i + 1 < kParagraphs ? i + 1 : kParagraphs - 1));
                  t.doc.Backspace();
              });
}
BENCHMARK(BM_LongTableJoinAbove)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The caret at the end of the first cell of the row two above the last on the table's first
// page, the piece selected.
void CaretInCell(LongTable& t)
{
    CDocBody& body = *t.doc.GetBody();
    body.DeselectAll();
    auto& table = dynamic_cast<CTableObject&>(*body.GetObject(0));
    table.SetSelected(true);
    CFormatState& state = *t.doc.GetFormatState();
    state.m_currentCell = CCellPos(table.GetGrid()->GetRows() - 2, 0);
    state.m_rangeEndCell = state.m_currentCell;
    CTableCell& cell = *table.GetGrid()->GetCellAt(state.m_currentCell);
    cell.SetCaret(CTextPos(cell.GetCount() - 1, cell.GetName()));
    table.GetGrid()->ActivateCurrentCell();
}

void BM_LongTableEnterInCell(benchmark::State& state)
{
    TimeSteps(state, CaretInCell, [](LongTable& t, int) { t.doc.InsertChar(u'\r'); });
}
BENCHMARK(BM_LongTableEnterInCell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LongTableKeystrokeInCell(benchmark::State& state)
{
    const std::u16string typed = u"单元格里的字 typed, ";
    TimeSteps(state, CaretInCell,
              [&](LongTable& t, int i) { t.doc.InsertChar(typed[static_cast<size_t>(i) % typed.size()]); });
}
BENCHMARK(BM_LongTableKeystrokeInCell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
