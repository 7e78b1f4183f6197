// Moves left pending on runs of items: how runs add up, and how a container applies them
// as items are handed out, come and go.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/named_container.h"
#include "document/pending_moves.h"
#include "document/text_item.h"

namespace {

using MoveRun = CPendingMoves::Run;
using Runs = std::vector<MoveRun>;

// A run is {from, to, distance}, holding indices from up to but not including to; the helper adds
// the given runs to an empty set at once.
CPendingMoves Pending(const Runs& runs)
{
    CPendingMoves moves;
    moves.Add(runs);
    return moves;
}

TEST(PendingMovesTest, RunsAddUpWhereTheyMeetAndGoWhereTheyComeToNothing)
{
    struct Row {
        const char* what;
        Runs held;
        Runs added;
        Runs expected;
    };
    // Distances add where runs overlap, a range whose total comes to zero is dropped, and
    // neighbouring ranges with equal distance merge; in the walk, 3 to 5 and 7 to 15 cancel and
    // only 5 to 7 is left, at -5 + 6 = 1.
    const Row rows[] = {
        {"into none", {}, {{5, 9, 3}}, {{5, 9, 3}}},
        {"apart, before and after", {{10, 20, 1}}, {{0, 4, 2}, {25, 30, 3}}, {{0, 4, 2}, {10, 20, 1}, {25, 30, 3}}},
        {"the same run again", {{10, 20, 4}}, {{10, 20, 4}}, {{10, 20, 8}}},
        {"one taking another back", {{10, 20, 4}}, {{10, 20, -4}}, {}},
        {"overlapping the end", {{10, 20, 4}}, {{15, 25, 1}}, {{10, 15, 4}, {15, 20, 5}, {20, 25, 1}}},
        {"inside one", {{10, 20, 4}}, {{12, 14, -4}}, {{10, 12, 4}, {14, 20, 4}}},
        {"over two and the gap between",
         {{10, 20, 4}, {30, 40, 2}},
         {{5, 45, -2}},
         {{5, 10, -2}, {10, 20, 2}, {20, 30, -2}, {40, 45, -2}}},
        {"next to one with the same distance", {{10, 20, 4}}, {{20, 30, 4}}, {{10, 30, 4}}},
        {"filling the gap between two", {{0, 5, 1}, {8, 12, 1}}, {{5, 8, 1}}, {{0, 12, 1}}},
        {"a walk of lines, each taking back the last walk's",
         {{3, 7, -5}, {7, 9, -6}, {9, 15, -5}},
         {{3, 5, 5}, {5, 9, 6}, {9, 15, 5}},
         {{5, 7, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CPendingMoves moves = Pending(row.held);
        moves.Add(row.added);
        EXPECT_EQ(moves.Runs(), row.expected);
        // The quick test never turns an index away that a run holds.
        for (const MoveRun& r : moves.Runs()) {
            // MayHold is checked at both ends of each run, the first index and the last one held.
            EXPECT_TRUE(moves.MayHold(r.from));
            EXPECT_TRUE(moves.MayHold(r.to - 1));
        }
    }
}

TEST(PendingMovesTest, AtGivesTheDistanceAndWhereItStopsHolding)
{
    const CPendingMoves moves = Pending({{10, 20, 4}, {25, 30, -2}});
    struct Row {
        int index, dy, until;
    };
    // until is the first index where the answer may change: the end of the run holding the index,
    // else the start of the next run, else INT_MAX past the last run.
    const Row rows[] = {{0, 0, 10}, {10, 4, 20}, {19, 4, 20}, {20, 0, 25}, {27, -2, 30}, {30, 0, INT_MAX}};
    for (const Row& row : rows) {
        int until = 0;
        EXPECT_EQ(moves.At(row.index, until), row.dy) << row.index;
        EXPECT_EQ(until, row.until) << row.index;
    }
}

TEST(PendingMovesTest, RunsThatChildrenWouldSplitAreTakenAndTheRestFollow)
{
    struct Row {
        const char* what;
        int from, to, delta;
        Runs taken;
        Runs left;
    };
    // An edit from from to to with a size change delta takes every run it falls inside or
    // overlaps; an insertion at a run's start or end only shifts it, and runs after the edit move
    // by delta.
    const Row rows[] = {
        {"an insertion before every run", 2, 2, 3, {}, {{13, 23, 4}, {33, 43, 2}}},
        {"an insertion at a run's start", 10, 10, 1, {}, {{11, 21, 4}, {31, 41, 2}}},
        {"an insertion at a run's end", 20, 20, 1, {}, {{10, 20, 4}, {31, 41, 2}}},
        {"an insertion inside a run", 15, 15, 2, {{10, 20, 4}}, {{32, 42, 2}}},
        {"a removal between runs", 22, 26, -4, {}, {{10, 20, 4}, {26, 36, 2}}},
        {"a removal across two runs", 18, 32, -14, {{10, 20, 4}, {30, 40, 2}}, {}},
        {"a removal over the end of one", 19, 21, -2, {{10, 20, 4}}, {{28, 38, 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CPendingMoves moves = Pending({{10, 20, 4}, {30, 40, 2}});
        Runs taken;
        // Runs are taken before the shift, while their indices still match the edit's own.
        moves.TakeMeeting(row.from, row.to, [&](const MoveRun& r) { taken.push_back(r); });
        moves.Shift(row.to, row.delta);
        EXPECT_EQ(taken, row.taken);
        EXPECT_EQ(moves.Runs(), row.left);
    }
}

// A container whose items stand one a line, item i at top 100 i, with moves left pending on
// runs of them.
class MovedContainer : public CNamedContainer {
public:
    explicit MovedContainer(int items) : CNamedContainer(nullptr, nullptr)
    {
        // Item i is placed with top 100 i, so a stored top shows at once whether a move was
        // applied: 1200 untouched, 1207 moved by 7.
        for (int i = 0; i < items; ++i) AddItem(Item(100 * i));
    }
    std::unique_ptr<CTextItem> Item(int top)
    {
        auto item = std::make_unique<CCharItem>(this, kItemWestern, u'a');
        item->Place(0, top, top, 100);
        return item;
    }
    // Top goes through GetItem, which applies any pending move first; StoredTop reads the stored
    // item as it stands.
    void Move(const Runs& runs) { AddPendingMoves(runs); }
    int Top(int i) const { return GetItem(i)->GetTop(); }
    int StoredTop(int i) const { return StoredItemAt(i)->GetTop(); }
    using CNamedContainer::PlacedLineTop;
};

TEST(PendingMovesTest, AContainerAppliesAMoveWhenItHandsTheItemOut)
{
    MovedContainer c(40);
    c.Move({{10, 20, 7}, {30, 40, -3}});
    EXPECT_EQ(c.StoredTop(12), 1200) << "nothing is applied when the moves are noted";
    // PlacedLineTop gives the moved top while the item itself still holds 1200.
    EXPECT_EQ(c.PlacedLineTop(12), 1207);
    EXPECT_EQ(c.Top(12), 1207);
    EXPECT_EQ(c.StoredTop(19), 1907) << "the whole run goes at once";
    EXPECT_EQ(c.StoredTop(30), 3000) << "and only that run";
    EXPECT_EQ(c.Top(5), 500);
    // Item 35 lies in the second run, so it moves by -3 to 3497.
    EXPECT_EQ(c.Top(35), 3497);
}

TEST(PendingMovesTest, ItemsComingAndGoingKeepEveryPendingMoveOnItsOwnItems)
{
    MovedContainer c(40);
    c.Move({{10, 20, 7}, {30, 40, -3}});
    // Two items come in before both runs, one goes between them, and one comes inside the
    // second, which is applied before it is split.
    auto incoming = [&](int top) {
        std::vector<std::unique_ptr<CTextItem>> items;
        items.push_back(c.Item(top));
        items.push_back(c.Item(top));
        return items;
    };
    // Two items inserted at 3 push the runs to 12 to 22 and 32 to 42; removing index 25 between
    // them pulls the second back to 31 to 41, so index 31 is still the old item 30.
    c.InsertItems(3, incoming(-1));
    c.RemoveAt(25);
    EXPECT_EQ(c.StoredTop(31), 3000) << "the second run is still pending";
    c.InsertItem(35, c.Item(-1));
    // Inserting at 35 falls inside the second run, so that run is applied first; index 34 is the
    // old item 33, now at 3297.
    EXPECT_EQ(c.StoredTop(34), 3297) << "the run an item came into was applied first";
    std::vector<int> tops;
    for (int i = 0; i < c.GetCount(); ++i) tops.push_back(c.Top(i));
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i) {
        if (i == 3) expected.insert(expected.end(), {-1, -1});
        if (i == 23) continue; // index 25 after the two came in
        if (i == 34) expected.push_back(-1);
        // The expected tops are built in the original item order: the removed item was old item
        // 23, and the single insertion lands just before old item 34; each old item keeps its top
        // plus its run's distance.
        expected.push_back(100 * i + (i >= 10 && i < 20 ? 7 : i >= 30 ? -3 : 0));
    }
    EXPECT_EQ(tops, expected);
}

} // namespace
