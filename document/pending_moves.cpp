/*
 * Keeps pending moves as sorted, non-overlapping runs of item indices. At looks one index up, Add
 * merges runs in, Shift renumbers them, and TakeMeeting and TakeAll remove them. Each change ends
 * in UpdateBounds, which keeps m_lo and m_hi at the first run's start and the last run's end.
 */
#include "document/pending_moves.h"

#include <algorithm>
#include <utility>

// With runs [5,10) dy 30 and [20,25) dy -10: index 7 gives 30 until 10, index 12 gives 0 until 20,
// and index 30 gives 0 until INT_MAX.
int CPendingMoves::At(int index, int& until) const
{
    // The first run that ends after the index.
    const auto it = std::upper_bound(m_runs.begin(), m_runs.end(), index,
                                     [](int i, const Run& r) { return i < r.to; });
    if (it == m_runs.end()) {
        until = INT_MAX;
        return 0;
    }
    if (it->from <= index) {
        until = it->to;
        return it->dy;
    }
    until = it->from;
    return 0;
}

void CPendingMoves::Add(const std::vector<Run>& runs)
{
    if (runs.empty()) return;
    std::vector<Run> out;
    out.reserve(m_runs.size() + runs.size());
    auto push = [&](int from, int to, int dy) {
        // Empty and zero pieces are dropped, and a piece that touches the last one with the same
        // distance extends it, so the result stays sorted and apart.
        if (from >= to || dy == 0) return;
        if (!out.empty() && out.back().to == from && out.back().dy == dy) {
            out.back().to = to;
            return;
        }
        out.push_back({from, to, dy});
    };
    // One walk over both lists, piece by piece between the ends of either's runs.
    std::size_t i = 0;
    std::size_t j = 0;
    int at = INT_MIN;
    while (i < m_runs.size() || j < runs.size()) {
        const Run* a = i < m_runs.size() ? &m_runs[i] : nullptr;
        const Run* b = j < runs.size() ? &runs[j] : nullptr;
        const int startA = a ? std::max(a->from, at) : INT_MAX;
        const int startB = b ? std::max(b->from, at) : INT_MAX;
        const int start = std::min(startA, startB);
        int end = INT_MAX;
        int dy = 0;
        for (auto [run, from] : {std::pair{a, startA}, std::pair{b, startB}}) {
            if (!run) continue;
            if (from == start) {
                end = std::min(end, run->to);
                dy += run->dy;
            } else {
                end = std::min(end, from);
            }
        }
        // Merging [0,10) dy 5 with [5,15) dy 3 yields [0,5) 5, [5,10) 8 and [10,15) 3. Where dy 5
        // meets dy -5, nothing is left.
        push(start, end, dy);
        at = end;
        if (a && a->to <= at) ++i;
        if (b && b->to <= at) ++j;
    }
    m_runs = std::move(out);
    UpdateBounds();
}

void CPendingMoves::Shift(int at, int delta)
{
    if (delta == 0) return;
    // This finds the first run that starts at or after at; the runs before it stay where they are.
    auto it = std::lower_bound(m_runs.begin(), m_runs.end(), at, [](const Run& r, int i) { return r.from < i; });
    for (; it != m_runs.end(); ++it) {
        it->from += delta;
        it->to += delta;
    }
    UpdateBounds();
}

std::vector<CPendingMoves::Run> CPendingMoves::TakeAll()
{
    std::vector<Run> runs = std::move(m_runs);
    // clear puts the moved-from vector into a known empty state.
    m_runs.clear();
    UpdateBounds();
    return runs;
}

void CPendingMoves::UpdateBounds()
{
    // An empty list puts m_lo above m_hi, so MayHold fails for every index.
    m_lo = m_runs.empty() ? INT_MAX : m_runs.front().from;
    m_hi = m_runs.empty() ? INT_MIN : m_runs.back().to;
}
