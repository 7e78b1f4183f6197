#include "document/table_pages.h"

#include <algorithm>
#include <numeric>

#include "document/doc_body.h"
#include "document/float_object.h"
#include "document/table_build_target.h"

namespace {

// Deals the rows a piece at a time: where the next piece begins, and how many rows it takes.
class CRowDealer {
public:
    CRowDealer(const CDocBody& body, std::span<const int> heights, std::int64_t margins, int maxRows,
               std::span<const int> counts = {})
        : m_body(body), m_heights(heights), m_counts(counts), m_margins(margins), m_maxRows(std::max(maxRows, 1))
    {
    }

    CTableDeal Deal(std::int64_t top, bool joinsAbove)
    {
        m_top = joinsAbove ? top - m_margins : top;
        m_joined = joinsAbove;
        while (m_next < m_heights.size()) {
            if (!PlaceNextPiece()) GoToNextPage();
        }
        return std::move(m_deal);
    }

private:
    // The page whose text area, or the gap below it, holds y.
    int PageAt(std::int64_t y) const
    {
        const std::int64_t firstTop = m_body.GetPageRect(0).top;
        const std::int64_t pitch = std::max<std::int64_t>(1, std::int64_t(m_body.GetPageRect(1).top) - firstTop);
        return static_cast<int>(std::clamp<std::int64_t>((y - firstTop) / pitch, 0, CDocBody::kMaxPages - 1));
    }

    plat::Rect TextArea(int page) const { return m_body.GetPageFrame(page).m_rect; }

    // How many of the rows from the next fit in `room` with the margins, at most a piece's.
    int RowsThatFit(std::int64_t room) const
    {
        int rows = 0;
        std::int64_t used = m_margins;
        for (std::size_t r = m_next; r < m_heights.size() && rows < m_maxRows; ++r) {
            if (used + m_heights[r] > room) break;
            used += m_heights[r];
            ++rows;
        }
        return rows;
    }

    // False when not even the next row fits below what is on the page.
    bool PlaceNextPiece()
    {
        const int page = PageAt(m_top);
        const plat::Rect area = TextArea(page);
        m_top = std::max<std::int64_t>(m_top, area.top);
        const bool lastPage = page + 1 >= CDocBody::kMaxPages;
        const int left = static_cast<int>(m_heights.size() - m_next);
        const bool counted = m_deal.pieces.size() < m_counts.size();
        int rows = counted ? std::min(left, m_counts[m_deal.pieces.size()]) : std::min(left, m_maxRows);
        bool pageEnds = false;
        if (!lastPage) {
            const int fit = RowsThatFit(std::int64_t(area.bottom) - m_top);
            if (fit < rows) {
                if (fit == 0 && m_top > area.top) return false;
                // A row taller than the whole text area stays whole, alone on its page;
                // rows counted to a piece stay in it, running past the page.
                if (!counted) rows = std::max(fit, 1);
                pageEnds = true;
            }
        }
        const std::int64_t height = m_margins + SumOf(m_next, rows);
        m_deal.pieces.push_back({rows, m_top});
        m_next += static_cast<std::size_t>(rows);
        m_joined = false;
        const std::int64_t bottom = m_top + height - m_margins;
        if (!pageEnds) {
            // Past the rows a piece holds: the next goes on directly below, its rules on these.
            m_top = bottom;
        } else {
            // A row taller than its page runs into the next one: the rows after it go on from
            // it there.
            const std::int64_t nextTop = TextArea(std::min(page + 1, CDocBody::kMaxPages - 1)).top;
            m_top = bottom > nextTop ? bottom : nextTop;
        }
        return true;
    }

    void GoToNextPage()
    {
        if (m_deal.pieces.empty() && !m_joined) m_deal.movedOn = true;
        m_joined = false;
        m_top = TextArea(PageAt(m_top) + 1).top;
    }

    std::int64_t SumOf(std::size_t from, int rows) const
    {
        return std::accumulate(m_heights.begin() + static_cast<std::ptrdiff_t>(from),
                               m_heights.begin() + static_cast<std::ptrdiff_t>(from + static_cast<std::size_t>(rows)),
                               std::int64_t(0));
    }

    const CDocBody& m_body;
    std::span<const int> m_heights;
    // The rows each piece holds, where they are given.
    std::span<const int> m_counts;
    std::int64_t m_margins;
    int m_maxRows;
    std::size_t m_next = 0;
    std::int64_t m_top = 0;
    bool m_joined = false;
    CTableDeal m_deal;
};

CTableBuildTarget* TableOf(CFloatObject& object)
{
    return dynamic_cast<CTableBuildTarget*>(&object);
}

// Passes rows between the pieces of a run; every piece is known to be a table of the same
// columns.
class CRowSharer {
public:
    explicit CRowSharer(CTablePieceRun& run) : m_run(run) {}

    void Share(std::span<const int> rows)
    {
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const int want = rows[static_cast<size_t>(i)];
            if (Rows(i) > want) Push(i, Rows(i) - want);
            while (Rows(i) < want && i + 1 < m_run.Count())
                if (!Pull(i, want - Rows(i))) break;
        }
        while (m_run.Count() > static_cast<int>(rows.size())) m_run.Erase(m_run.Count() - 1);
    }

private:
    int Rows(int i) const { return TableOf(m_run.Piece(i))->CountRows(); }
    int MaxRows(int i) const { return TableOf(m_run.Piece(i))->GetMaxRows(); }

    // The last `count` rows of piece i go to the top of the next, which first passes on
    // what it has no room for.
    void Push(int i, int count)
    {
        if (i + 1 == m_run.Count()) m_run.Insert(i + 1, TableOf(m_run.Piece(i))->MakeEmptyPiece());
        const int over = Rows(i + 1) + count - MaxRows(i + 1);
        if (over > 0) Push(i + 1, over);
        TableOf(m_run.Piece(i))->MoveLastRowsTo(count, m_run.Piece(i + 1));
    }

    // Up to `count` rows come from the top of the next piece, which goes when it is left
    // without any; false when none came (so that a refusal never loops).
    bool Pull(int i, int count)
    {
        const int take = std::min(count, Rows(i + 1));
        const bool came = take > 0 && TableOf(m_run.Piece(i))->TakeFirstRowsOf(take, m_run.Piece(i + 1));
        if (Rows(i + 1) == 0) m_run.Erase(i + 1);
        return came;
    }

    CTablePieceRun& m_run;
};

} // namespace

void CTablePieceVector::Insert(int i, std::unique_ptr<CFloatObject> piece)
{
    pieces.insert(pieces.begin() + i, std::move(piece));
}

void CTablePieceVector::Erase(int i)
{
    pieces.erase(pieces.begin() + i);
}

bool SharesColumns(const CFloatObject& a, const CFloatObject& b)
{
    const auto* table = dynamic_cast<const CTableBuildTarget*>(&a);
    return table && table->SharesColumnsWith(b);
}

CTableDeal DealTableRows(const CDocBody& body, std::span<const int> heights, std::int64_t margins, std::int64_t top,
                         int maxRows, bool joinsAbove)
{
    return CRowDealer(body, heights, margins, maxRows).Deal(top, joinsAbove);
}

CTableDeal PlaceTableRows(const CDocBody& body, std::span<const int> heights, std::span<const int> counts,
                          std::int64_t margins, std::int64_t top, int maxRows)
{
    return CRowDealer(body, heights, margins, maxRows, counts).Deal(top, false);
}

bool ShareRows(CTablePieceRun& run, std::span<const int> rows)
{
    if (run.Count() < 1) return false;
    CTableBuildTarget* first = TableOf(run.Piece(0));
    if (!first) return false;
    std::int64_t held = 0;
    for (int i = 0; i < run.Count(); ++i) {
        const CTableBuildTarget* table = TableOf(run.Piece(i));
        if (!table || (i > 0 && !first->SharesColumnsWith(run.Piece(i)))) return false;
        held += table->CountRows();
    }
    std::int64_t wanted = 0;
    for (int r : rows) {
        if (r < 1 || r > first->GetMaxRows()) return false;
        wanted += r;
    }
    if (wanted != held) return false;
    CRowSharer(run).Share(rows);
    return true;
}

std::vector<int> RowHeightsOfPieces(const CTablePieceRun& run, int from, int to)
{
    std::vector<int> heights;
    for (int i = from; i < to; ++i) {
        const CTableBuildTarget* table = TableOf(run.Piece(i));
        if (!table) return {};
        const std::vector<int> rows = table->GetRowHeights();
        heights.insert(heights.end(), rows.begin(), rows.end());
    }
    return heights;
}
