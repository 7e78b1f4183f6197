// Moves down (or up) the page that a layout gave runs of items without yet applying them to
// the items' places. A join or a new line moves every line below it, page after page, and
// most of those lines are not looked at before the next edit moves them again: writing
// each item's place would cost every keystroke the whole rest of the document. The runs
// are kept by item index, sorted and apart; a container applies the run that holds an item
// before it hands the item out, and keeps the runs' indices right as items come and go.
#pragma once
#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

class CPendingMoves {
public:
    // Items from..to-1 still have to move by dy.
    struct Run {
        int from;
        int to;
        int dy;
        bool operator==(const Run&) const = default;
    };

    // Whether the index lies between the first run's start and the last run's end (a quick
    // test that must hold before any run can hold it).
    bool MayHold(int index) const { return index >= m_lo && index < m_hi; }
    bool Empty() const { return m_runs.empty(); }
    const std::vector<Run>& Runs() const { return m_runs; }

    // The distance still pending at the index; `until` is where that distance stops holding
    // (the end of its run, or the start of the next run, or INT_MAX).
    int At(int index, int& until) const;
    // Adds the runs (sorted and apart, from one layout's walk down the text) to those pending:
    // where runs meet their distances add, and runs that come to nothing go.
    void Add(const std::vector<Run>& runs);
    // Takes out every run that meets items from..to-1 (from == to: every run that holds
    // both from-1 and from, which an insertion at from would split), calling apply(run) on
    // each before it goes.
    template <class Apply>
    void TakeMeeting(int from, int to, Apply apply);
    // Items came (delta > 0) or went before `at`: the runs from there on follow them. No
    // run may hold both at-1 and at.
    void Shift(int at, int delta);
    // Every run, taken out.
    std::vector<Run> TakeAll();

private:
    void UpdateBounds();

    std::vector<Run> m_runs;
    int m_lo = INT_MAX;
    int m_hi = INT_MIN;
};

template <class Apply>
void CPendingMoves::TakeMeeting(int from, int to, Apply apply)
{
    if (std::max(from, to) <= m_lo || from >= m_hi) return;
    // The runs that meet lie together from the first that ends after `from`.
    auto first = m_runs.begin();
    for (std::size_t n = m_runs.size(); n > 0;) {
        const std::size_t half = n / 2;
        if (first[half].to <= from) {
            first += half + 1;
            n -= half + 1;
        } else {
            n = half;
        }
    }
    auto last = first;
    if (from >= to) {
        if (last != m_runs.end() && last->from < from) ++last;
    } else {
        while (last != m_runs.end() && last->from < to) ++last;
    }
    if (first == last) return;
    for (auto it = first; it != last; ++it) apply(*it);
    m_runs.erase(first, last);
    UpdateBounds();
}
