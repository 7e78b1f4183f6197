// A big table: AppendTable of a 60 x 19 table whose cells hold 5.9 million characters in
// all (within the document's item limit), read from a UTF-16 HTML table file, in the
// document of a pane's view (1024 x 768). Timed in the same document:
//   BM_BigTableStatistics      first_s: the first count after the append as a user meets it
//                              (the page the append left to paint, then the full count of
//                              body, pages and every cell); then the count alone, repeated;
//   BM_BigTableKeystroke       a character typed into the middle cell through InsertChar
//                              (undo step, insertion, the cell and what it moved laid out);
//   BM_BigTableBackspace       a Backspace in the middle cell;
//   BM_BigTableBodyKeystroke   a character typed into the body's text after the table;
//   BM_BigTableBodyUndo        each of the body's characters taken back by EditUndo;
//   BM_BigTableUndo            each of the cell's characters taken back by EditUndo;
//   BM_BigTableViewKeystroke   a character typed through the canvas, the page painted again;
//   BM_BigTableViewUndo        an undo with the page painted again;
//   BM_BigTableReopenStatistics the document saved and opened again, then the first count
//                              after the open as a user meets it (last: the document is
//                              the file's from then on).
// Each step is timed on its own; the counters report the median and the slowest.
// QUILN_BENCH_PARAGRAPH sets the characters of a cell's paragraph (300); QUILN_BENCH_FIT
// fits every row to its text after the append (as typing into each cell would);
// QUILN_BENCH_SPELL turns the spelling marks on, with the spelling library built beside.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "control/object_kinds.h"
#include "document/char_width_cache.h"
#include "document/doc_body.h"
#include "document/doc_frame.h"
#include "document/doc_view.h"
#include "document/format_state.h"
#include "document/ql_doc.h"
#include "document/spell_engine.h"
#include "document/statistics.h"
#include "editor/ql_view.h"
#include "objects/table_object.h"
#include "platform/base/system.h"
#include "platform/file/file.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_queue.h"

namespace {

constexpr int kRows = 60;
constexpr int kColumns = 19;
constexpr long long kCharacters = 5'900'000;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Characters a paragraph of a cell holds: QUILN_BENCH_PARAGRAPH, else 300.
long long ParagraphLength()
{
    const char* set = std::getenv("QUILN_BENCH_PARAGRAPH");
    return set && std::atoll(set) > 0 ? std::atoll(set) : 300;
}

// The table file: every cell holds mixed Chinese and Latin sentences in paragraphs of about
// 300 characters, kCharacters in all.
plat::String WriteTableFile()
{
    const std::u16string runs[] = {
        u"汉字排版与分页测试，",
        u"Mixed Latin text with digits 3.14159 and more. ",
        u"中文与English混排的段落。",
        u"The quick brown fox jumps over the lazy dog; ",
        u"文档模型每个字符一个条目，宽度来自缓存。",
    };
    const long long perCell = kCharacters / (kRows * kColumns);
    std::u16string html = u"\xFEFF<table>";
    int run = 0;
    for (int r = 0; r < kRows; ++r) {
        html += u"<tr>";
        for (int c = 0; c < kColumns; ++c) {
            html += u"<td width=\"120\">";
            long long n = 0, inPara = 0;
            while (n < perCell) {
                const std::u16string& piece = runs[run++ % 5];
                const long long take = std::min<long long>(static_cast<long long>(piece.size()), perCell - n);
                html.append(piece, 0, static_cast<size_t>(take));
                n += take;
                inPara += take;
                if (inPara >= ParagraphLength() && n < perCell) {
                    html += u"<div>";
                    ++n;
                    inPara = 0;
                }
            }
            html += u"</td>";
        }
        html += u"</tr>";
    }
    html += u"</table>";
    const plat::String path = plat::TempDir() + u"bench-big-table.htm";
    plat::File out(path, plat::File::kWrite | plat::File::kCreate);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(html.size() * 2);
    for (char16_t ch : html) {
        bytes.push_back(static_cast<std::uint8_t>(ch & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(ch >> 8));
    }
    out.Write(bytes.data(), bytes.size());
    return path;
}

// The table in the document of a pane's view over a 1024 x 768 window, as on the screen.
struct BigTable {
    CHeadlessDocFrame frame;
    CCharWidthCache cache;
    plat::Window top;
    std::unique_ptr<CQlView> view;
    CQlDoc& doc;
    CSpellEngine spelling;
    CTableObject* table = nullptr;
    double appendSeconds = 0;
    double firstSeconds = 0;

    BigTable() : doc(MakeView(*this))
    {
        plat::SetFocus(view->GetCanvas());
        if (std::getenv("QUILN_BENCH_SPELL") && spelling.Load(plat::Utf8ToUtf16(QUILN_ORTHON_DIR))) {
            doc.SetSpellEngine(&spelling);
            doc.SetSpellMarks(true);
        }
        const plat::String path = WriteTableFile();
        const auto start = std::chrono::steady_clock::now();
        if (doc.AppendTable(path) == 1) FindTable();
        appendSeconds = Seconds(start);
        plat::File::Remove(path);
        if (table && std::getenv("QUILN_BENCH_FIT")) {
            table->GetGrid()->RelayoutAll(0);
            table->TakeGridSize();
            doc.GetBody()->BuildPageRegions();
            doc.GetBody()->RelayoutWhole();
        }
        view->LayoutChildren();
        firstSeconds = FirstCount();
    }
    // The table the rows went to; one that runs over pages may stand in pieces, and the
    // piece with the most cells is timed.
    void FindTable()
    {
        CDocBody& body = *doc.GetBody();
        table = nullptr;
        for (int k = 0; k < body.GetObjectCount(); ++k) {
            auto* piece = dynamic_cast<CTableObject*>(body.GetObject(k));
            const auto cells = [](const CTableObject* t) {
                return t && t->GetGrid() ? t->GetGrid()->GetRows() * t->GetGrid()->GetColumns() : 0;
            };
            if (cells(piece) > cells(table)) table = piece;
        }
    }
    // The first count as a user meets it: after the page left to paint.
    double FirstCount()
    {
        doc.RequestRepaint();
        const auto first = std::chrono::steady_clock::now();
        plat::PumpMessages();
        CStatistics stats;
        doc.GetBody()->CountStatistics(stats);
        return Seconds(first);
    }
    static CQlDoc& MakeView(BigTable& t)
    {
        RegisterObjectKinds();
        t.top.Create(nullptr, plat::Rect(0, 0, 1024, 768), plat::kWsVisible);
        t.view = std::make_unique<CQlView>(&t.frame, &t.cache);
        t.view->CreateView(&t.top, plat::Rect(0, 0, 1024, 768), 1);
        return *t.view->GetDocument();
    }
    static BigTable& Get()
    {
        static BigTable* t = new BigTable; // built once, kept to the end
        return *t;
    }

    // The caret in the middle of the middle cell's text, which holds the focus.
    CTableCell* EnterMiddleCell()
    {
        table->SetSelected(true);
        CFormatState& state = *doc.GetFormatState();
        const CTableGrid& grid = *table->GetGrid();
        state.m_currentCell = CCellPos(grid.GetRows() / 2, grid.GetColumns() / 2);
        state.m_rangeEndCell = state.m_currentCell;
        CTableCell* cell = table->GetGrid()->GetCellAt(state.m_currentCell);
        cell->SetCaret(CTextPos(cell->GetCount() / 2, cell->GetName()));
        table->GetGrid()->ActivateCurrentCell();
        doc.ScrollToCaret();
        plat::PumpMessages();
        return cell;
    }
};

void BM_BigTableStatistics(benchmark::State& state)
{
    BigTable& t = BigTable::Get();
    if (!t.table) {
        state.SkipWithError("the table was refused");
        return;
    }
    std::vector<double> times;
    CStatistics last;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CStatistics stats;
        t.doc.GetBody()->CountStatistics(stats);
        const double s = Seconds(start);
        times.push_back(s);
        state.SetIterationTime(s);
        last = stats;
    }
    state.counters["first_s"] = t.firstSeconds;
    state.counters["median_s"] = Median(times);
    state.counters["append_s"] = t.appendSeconds;
    state.counters["items"] = static_cast<double>(t.doc.CountTextItems());
    state.counters["pages"] = last[CStatistics::kPages];
    state.counters["chinese"] = last[CStatistics::kChinese];
    state.counters["table_height"] = t.table->m_height;
    state.counters["table_rows"] = t.table->GetGrid()->GetRows();
}
BENCHMARK(BM_BigTableStatistics)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Each round starts from the table as appended (the last round's steps undone, untimed),
// the caret in the middle cell; `prepare` runs untimed, then `step` is timed kSteps times,
// each on its own. The counters report the median and the slowest step.
template <class Prepare, class Step>
void TimeSteps(benchmark::State& state, Prepare prepare, Step step)
{
    BigTable& t = BigTable::Get();
    if (!t.table) {
        state.SkipWithError("the table was refused");
        return;
    }
    constexpr int kSteps = 10;
    std::vector<double> times;
    for (auto _ : state) {
        while (t.doc.CanUndo()) t.doc.EditUndo();
        t.doc.ClearUndo();
        t.FindTable(); // an undo that put every object back whole made new ones
        t.EnterMiddleCell();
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
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = Median(times) * 1e3;
    state.counters["max_ms"] = times.back() * 1e3;
    state.counters["table_height"] = t.table->m_height;
}

const std::u16string kTyped = u"表格中的文字 typed, ";

void TypeInDocument(BigTable& t, int i)
{
    t.doc.InsertChar(kTyped[static_cast<size_t>(i) % kTyped.size()]);
}

// The document alone: InsertChar (undo step, insertion, the cell and what moved below it
// laid out again).
void BM_BigTableKeystroke(benchmark::State& state)
{
    TimeSteps(state, [](BigTable&) {}, TypeInDocument);
}
BENCHMARK(BM_BigTableKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Backspace in the middle cell: the step holds the cell too.
void BM_BigTableBackspace(benchmark::State& state)
{
    TimeSteps(state, [](BigTable&) {}, [](BigTable& t, int) { t.doc.Backspace(); });
}
BENCHMARK(BM_BigTableBackspace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The caret at the end of the body's text, the table no longer selected.
void CaretToBodyEnd(BigTable& t)
{
    t.table->SetSelected(false);
    CDocBody& body = *t.doc.GetBody();
    t.doc.GetFormatState()->SetFocusObject(&body);
    body.SetCaret(body.GetEndPos());
}

// Typing into the body's text after the table: the table's pieces only move, if at all.
void BM_BigTableBodyKeystroke(benchmark::State& state)
{
    TimeSteps(state, CaretToBodyEnd, TypeInDocument);
}
BENCHMARK(BM_BigTableBodyKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// EditUndo of each character typed into the body.
void BM_BigTableBodyUndo(benchmark::State& state)
{
    TimeSteps(
        state,
        [](BigTable& t) {
            CaretToBodyEnd(t);
            for (int i = 0; i < 10; ++i) TypeInDocument(t, i);
        },
        [](BigTable& t, int) { t.doc.EditUndo(); });
}
BENCHMARK(BM_BigTableBodyUndo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// EditUndo of each character typed.
void BM_BigTableUndo(benchmark::State& state)
{
    TimeSteps(
        state, [](BigTable& t) { for (int i = 0; i < 10; ++i) TypeInDocument(t, i); },
        [](BigTable& t, int) { t.doc.EditUndo(); });
}
BENCHMARK(BM_BigTableUndo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// As the user types: WM_CHAR to the focused canvas, the document's InsertChar and the page
// painted again by the message loop.
void BM_BigTableViewKeystroke(benchmark::State& state)
{
    TimeSteps(state, [](BigTable&) {}, [](BigTable&, int) {
        plat::TypeText(u"字");
        plat::PumpMessages();
    });
}
BENCHMARK(BM_BigTableViewKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// An undo as the user asks for it: EditUndo and the page painted again.
void BM_BigTableViewUndo(benchmark::State& state)
{
    TimeSteps(
        state, [](BigTable& t) { for (int i = 0; i < 10; ++i) TypeInDocument(t, i); },
        [](BigTable& t, int) {
            t.doc.EditUndo();
            plat::PumpMessages();
        });
}
BENCHMARK(BM_BigTableViewUndo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// Saved and opened again (last: the document is the file's from then on), then the first
// count after the open as a user meets it.
void BM_BigTableReopenStatistics(benchmark::State& state)
{
    BigTable& t = BigTable::Get();
    if (!t.table) {
        state.SkipWithError("the table was refused");
        return;
    }
    const plat::String path = plat::TempDir() + u"bench-big-table.qln";
    double saveSeconds = 0, openSeconds = 0, firstSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (t.doc.FileSave(path) != 1) {
            state.SkipWithError("the save was refused");
            break;
        }
        saveSeconds = Seconds(start);
        start = std::chrono::steady_clock::now();
        if (t.doc.FileOpen(path, false) != 1) {
            state.SkipWithError("the file was refused");
            break;
        }
        openSeconds = Seconds(start);
        t.FindTable();
        firstSeconds = t.FirstCount();
        state.SetIterationTime(firstSeconds);
    }
    plat::File::Remove(path);
    state.counters["save_s"] = saveSeconds;
    state.counters["open_s"] = openSeconds;
    state.counters["first_s"] = firstSeconds;
    state.counters["items"] = static_cast<double>(t.doc.CountTextItems());
}
BENCHMARK(BM_BigTableReopenStatistics)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
