/*
 * Tests the document's node containers and the text container built on them. CNodeList and
 * CNodeSequence are checked for ownership by counting live CountedNode objects. The sequence is
 * also compared, after every edit, with a plain vector of the same pointers, with the place of its
 * gap varied. CNamedContainer is filled through Fill's notation, where letters become typed
 * characters and '|', '/', '$' and '^' become a line end, a page-break paragraph end, the final
 * paragraph end and an anchor. Its text, moves between containers, hit tests, statistics and
 * formatting are then checked against fixed expectations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "document/format_pool.h"
#include "document/named_container.h"
#include "document/ql_doc.h"
#include "document/statistics.h"
#include "document/text_item.h"
#include "tests/document/text_model_support.h"

using namespace textmodel;

namespace {

// Builds items from the same notation (a '|' goes through InsertString as a line end).
void Fill(CNamedContainer& c, const plat::String& text, const CCharFormat& f = CCharFormat())
{
    // Each character goes at the current end, so `at` is the count before the insertion; the
    // position InsertCharAt leaves in it is not used.
    for (char16_t ch : text) {
        int at = c.GetCount();
        switch (ch) {
        // A line end goes through InsertCharAt, as typed text does. The three other marks are
        // built as items and appended directly.
        case u'|': c.InsertCharAt(at, u'\r', f); break;
        case u'/': c.AddItem(std::make_unique<CParaEndItem>(&c, kItemParaPageBreak)); break;
        case u'$': c.AddItem(std::make_unique<CParaEndItem>(&c, kItemFinalParaEnd)); break;
        case u'^': c.AddItem(std::make_unique<CAnchorItem>(&c)); break;
        default: c.InsertCharAt(at, ch, f); break;
        }
    }
}

// Counts its own lifetime in a caller's integer: construction adds one and destruction takes one
// away. The count therefore shows how many nodes are still owned anywhere, and any leak or double
// delete moves it.
class CountedNode : public CDocNode {
public:
    explicit CountedNode(int& alive) : m_alive(alive) { ++m_alive; }
    ~CountedNode() override { --m_alive; }

private:
    // A reference, so the counter must outlive every node made with it.
    int& m_alive;
};

} // namespace

// Counting: three nodes kept, and a fourth refused by InsertAt(4) on a three-node list is deleted
// (alive 3). SetAtGrow(5) then grows the list to six with slots 3 and 4 empty (alive 4). A second
// SetAtGrow(5) makes one node and deletes the one it replaces, so alive stays 4.
TEST(NodeList, OwnsItsChildren)
{
    int alive = 0;
    {
        CNodeList list(nullptr, nullptr);
        auto made = [&] { return std::make_unique<CountedNode>(alive); };
        EXPECT_EQ(list.Add(made()), 0);
        EXPECT_EQ(list.Add(made()), 1);
        list.InsertAt(0, made());
        EXPECT_THROW(list.InsertAt(4, made()), std::out_of_range);
        EXPECT_EQ(alive, 3) << "a refused insertion still deletes what it was given";
        list.SetAtGrow(5, made());
        EXPECT_EQ(list.GetCount(), 6);
        EXPECT_EQ(list.GetAt(4), nullptr) << "the gap holds no node";
        EXPECT_EQ(list.GetAt(6), nullptr);
        EXPECT_EQ(list.GetAt(-1), nullptr);
        list.SetAtGrow(5, made()); // replaces and deletes the node there
        EXPECT_EQ(alive, 4);

        // The list is now [inserted, first added, second added, empty, empty, grown]. Detach and
        // Remove hand their node out without deleting it, so alive only drops when RemoveAt
        // deletes the remaining added node. It drops again when RemoveAll deletes the node at slot
        // 5.
        CDocNode* second = list.GetAt(1);
        std::unique_ptr<CDocNode> detached = list.Detach(1);
        EXPECT_EQ(detached.get(), second);
        EXPECT_EQ(alive, 4);
        std::unique_ptr<CDocNode> removed = list.Remove(list.GetAt(0));
        EXPECT_NE(removed, nullptr);
        EXPECT_EQ(list.Remove(second), nullptr) << "no longer in the list";
        EXPECT_TRUE(list.RemoveAt(0));
        EXPECT_TRUE(list.RemoveAt(0)) << "an empty slot is removed too";
        EXPECT_FALSE(list.RemoveAt(10));
        EXPECT_EQ(alive, 3);
        list.RemoveAll();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(alive, 2); // the two handed out
    }
    // The two handed-out unique_ptrs went out of scope with the list, taking the count to zero.
    EXPECT_EQ(alive, 0);
}

// RemoveIf covers indices 1 to 5, the end being exclusive. The predicate says yes to the first,
// third and fifth node asked, so nodes 1, 3 and 5 go and 0, 2, 4, 6 and 7 stay in order.
TEST(NodeList, RemovesRunsInOnePassKeepingTheOrder)
{
    int alive = 0;
    CNodeList list(nullptr, nullptr);
    std::vector<CDocNode*> nodes;
    for (int i = 0; i < 8; ++i) {
        list.Add(std::make_unique<CountedNode>(alive));
        nodes.push_back(list.GetAt(i));
    }
    // Every other node of 1..5, asked in order.
    std::vector<CDocNode*> asked;
    const int removed = list.RemoveIf(1, 6, [&](CDocNode& n) {
        asked.push_back(&n);
        return asked.size() % 2 == 1;
    });
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(asked, (std::vector<CDocNode*>{nodes[1], nodes[2], nodes[3], nodes[4], nodes[5]}));
    EXPECT_EQ(alive, 5);
    const std::vector<CDocNode*> left = {nodes[0], nodes[2], nodes[4], nodes[6], nodes[7]};
    ASSERT_EQ(list.GetCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.GetAt(i), left[static_cast<size_t>(i)]);
    // Ranges are clamped to the list; an empty or reversed one removes nothing.
    list.RemoveRange(4, 2);
    // A start of -3 is clamped to 0, leaving the empty range 0..0.
    list.RemoveRange(-3, 0);
    EXPECT_EQ(list.GetCount(), 5);
    // Clamped to 3..5, this removes the last two of five nodes and deletes them (alive 3).
    list.RemoveRange(3, 100);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(alive, 3);
}

namespace {

// The sequence checked against a plain vector of the same nodes after every step.
struct SequenceModel {
    // Counted by the nodes; Same expects it to equal the non-null pointers in model.
    int alive = 0;
    CNodeSequence seq;
    // May hold nulls for slots the sequence keeps empty.
    std::vector<CDocNode*> model;

    std::unique_ptr<CDocNode> Made() { return std::make_unique<CountedNode>(alive); }
    void Insert(std::size_t at)
    {
        auto node = Made();
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), node.get());
        seq.Insert(at, std::move(node));
    }
    void InsertRun(std::size_t at, std::size_t n)
    {
        std::vector<std::unique_ptr<CDocNode>> run;
        for (std::size_t k = 0; k < n; ++k) run.push_back(Made());
        std::vector<CDocNode*> raw;
        for (auto& node : run) raw.push_back(node.get());
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), raw.begin(), raw.end());
        seq.InsertMoved(at, run.begin(), run.end());
    }
    void Erase(std::size_t from, std::size_t to)
    {
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(from), model.begin() + static_cast<std::ptrdiff_t>(to));
        seq.Erase(from, to);
    }
    // Where the gap lies and how much room it has are what the cases vary: a run inserted
    // at `at` leaves the gap there.
    void PlaceGap(std::size_t at)
    {
        InsertRun(at, 1);
        // The contents end as they were, so the following expectations are unaffected by where the
        // gap was placed.
        Erase(at, at + 1);
    }
    ::testing::AssertionResult Same() const
    {
        if (seq.Size() != model.size())
            return ::testing::AssertionFailure() << "size " << seq.Size() << " against " << model.size();
        for (std::size_t i = 0; i < model.size(); ++i)
            if (seq.Get(i) != model[i]) return ::testing::AssertionFailure() << "node " << i << " differs";
        // Every node alive must be held in exactly one non-null slot. A node dropped without
        // deletion, or deleted while still held, breaks this equality.
        const auto held = static_cast<int>(std::count_if(model.begin(), model.end(), [](CDocNode* n) { return n; }));
        if (alive != held) return ::testing::AssertionFailure() << alive << " nodes alive, " << held << " held";
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST(NodeSequence, InsertAndEraseAtEveryPositionAroundEveryGap)
{
    // Ten nodes with the gap at each place, then one insertion, one run, one removal and
    // one two-node removal at each place before, at and after it.
    constexpr std::size_t kLength = 10;
    // Eleven gap places times eleven positions gives 121 fresh sequences. The last erase stays in
    // range: the size is 10 + 1 + 3 - 1 = 13, and at + 2 is at most 12.
    for (std::size_t gap = 0; gap <= kLength; ++gap) {
        for (std::size_t at = 0; at <= kLength; ++at) {
            SequenceModel m;
            m.InsertRun(0, kLength);
            m.PlaceGap(gap);
            m.Insert(at);
            ASSERT_TRUE(m.Same()) << "insert at " << at << ", gap at " << gap;
            m.InsertRun(at, 3);
            ASSERT_TRUE(m.Same()) << "run at " << at << ", gap at " << gap;
            m.Erase(at, at + 1);
            ASSERT_TRUE(m.Same()) << "erase at " << at << ", gap at " << gap;
            m.PlaceGap(gap);
            m.Erase(at, at + 2);
            ASSERT_TRUE(m.Same()) << "erase two at " << at << ", gap at " << gap;
        }
    }
}

TEST(NodeSequence, RandomEditsMatchAPlainVector)
{
    // A fixed seed makes the random edits repeat, so a failure reported at one step can be traced
    // again.
    std::mt19937 random(20261212);
    // Both bounds are inclusive, so below(size) can be size itself, the valid place to insert at
    // the end.
    auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random); };
    SequenceModel m;
    for (int step = 0; step < 4000; ++step) {
        const std::size_t size = m.model.size();
        switch (below(7)) {
        case 0: m.Insert(below(size)); break;
        case 1: m.InsertRun(below(size), below(40)); break;
        case 2: {
            const std::size_t from = below(size);
            // `from` plus at most `size - from` never passes size; the range may be empty.
            m.Erase(from, from + below(size - from));
            break;
        }
        case 3: {
            // Every third place of a range goes, asked in order; empty slots stay unasked.
            const std::size_t from = below(size), to = from + below(size - from);
            std::vector<CDocNode*> expectAsked, kept, asked;
            std::set<const CDocNode*> going;
            for (std::size_t i = from; i < to; ++i) {
                CDocNode* node = m.model[i];
                if (node) expectAsked.push_back(node);
                // Example: for from 2 and to 8, the non-null nodes at 2 and 5 go. Empty slots are
                // neither asked nor removed and stay with the kept ones.
                if (node && (i - from) % 3 == 0) going.insert(node);
                else kept.push_back(node);
            }
            m.model.erase(m.model.begin() + static_cast<std::ptrdiff_t>(from), m.model.begin() + static_cast<std::ptrdiff_t>(to));
            // The model takes the kept entries back in place of the range, matching what
            // EraseUnless should leave.
            m.model.insert(m.model.begin() + static_cast<std::ptrdiff_t>(from), kept.begin(), kept.end());
            const std::size_t gone = m.seq.EraseUnless(from, to, [&](CDocNode& node) {
                asked.push_back(&node);
                // Returning true keeps the node, so the nodes in `going` answer false.
                return going.count(&node) == 0;
            });
            EXPECT_EQ(gone, going.size());
            EXPECT_EQ(asked, expectAsked);
            break;
        }
        case 4:
            if (size > 0) {
                // A node taken out and another put in its place; then a slot left empty.
                const std::size_t at = below(size - 1);
                std::unique_ptr<CDocNode> taken = m.seq.Take(at);
                EXPECT_EQ(taken.get(), m.model[at]);
                auto node = m.Made();
                m.model[at] = node.get();
                m.seq.Set(at, std::move(node));
                const std::size_t emptied = below(size - 1);
                m.model[emptied] = nullptr;
                // Setting a slot to null deletes the node there, which Same checks through the
                // count.
                m.seq.Set(emptied, nullptr);
            }
            break;
        case 5: {
            const std::size_t n = below(size + 20);
            // Shrinking erases the tail through both structures first, so the Resize that follows
            // removes nothing; growing adds empty slots.
            if (n < size) m.Erase(n, size);
            m.model.resize(n, nullptr);
            m.seq.Resize(n);
            break;
        }
        case 6: {
            // Through another sequence and back, with more room than needed.
            CNodeSequence other(std::move(m.seq));
            other.Reserve(other.Size() + below(100));
            m.seq = std::move(other);
            // After the move, the sequence moved from is expected to hold nothing, though it is
            // still assigned from.
            EXPECT_TRUE(other.Empty());
            break;
        }
        }
        ASSERT_TRUE(m.Same()) << "after step " << step;
        ASSERT_GE(m.seq.Capacity(), m.seq.Size());
    }
    m.seq.Clear();
    m.model.clear();
    EXPECT_TRUE(m.Same());
}

TEST(NodeSequence, RefusedIndexChangesNothing)
{
    SequenceModel m;
    m.InsertRun(0, 4);
    // Four nodes with the gap at 2, so indices past 4 lie outside the sequence.
    m.PlaceGap(2);
    EXPECT_THROW(m.seq.Insert(5, m.Made()), std::out_of_range);
    EXPECT_THROW(m.seq.Erase(3, 6), std::out_of_range);
    // The refused Insert must still delete the node it was given; otherwise alive would exceed the
    // held count.
    EXPECT_TRUE(m.Same()) << "a refused insertion deletes what it was given and moves nothing";
}

TEST(NamedContainer, InsertStringTurnsLineEndsAndTabsIntoItems)
{
    struct Case { const char16_t* start; int at; plat::String text; const char* want; int indexAfter; };
    const Case cases[] = {
        {u"ab", 1, u"x\r\ny", "ax|yb", 4},         // CR LF is one paragraph end
        {u"abcde", 3, u"\t", "abc    de", 7},      // Tab is four spaces
        {u"", 0, u"a\rb", "a|b", 3},
        {u"", 0, u"a\nb", "a|b", 3},
        {u"", 0, u"a\r\rb", "a||b", 4},
        {u"", 0, u"a\n\rb", "a||b", 4},            // LF CR is two
        {u"", 0, u"\r\n\r\n", "||", 2},
        {u"", 0, u"a\x01\x1F\x7F" u"b", "a\x7F" "b", 3}, // control codes below 32 vanish
        {u"", 0, plat::String(u"ab\0cd", 5), "ab", 2}, // up to the terminating zero
        {u"xy", 2, u"", "xy", 2},
    };
    // `at` is taken by reference and left after the inserted items. For example, "x\r\ny" at 1 in
    // "ab" makes three items, so `at` becomes 1 + 3 = 4.
    for (const Case& c : cases) {
        CNamedContainer box(nullptr, nullptr);
        int at = 0;
        box.InsertString(at, c.start, CCharFormat());
        at = c.at;
        box.InsertString(at, c.text, CCharFormat());
        EXPECT_EQ(Describe(box), c.want) << c.want;
        EXPECT_EQ(at, c.indexAfter) << c.want;
    }

    struct CharCase { char16_t code; const char* want; int indexAfter; };
    const CharCase chars[] = {{u'\t', "abc    de", 7}, {13, "abc|de", 4}, {10, "abc|de", 4},
                              {7, "abcde", 3}, {u'q', "abcqde", 4}};
    // Code 7 is a control code below 32, so nothing is inserted and `at` stays 3. Both 13 and 10
    // make a single paragraph end.
    for (const CharCase& c : chars) {
        CNamedContainer box(nullptr, nullptr);
        int at = 0;
        box.InsertString(at, u"abcde", CCharFormat());
        at = 3;
        box.InsertCharAt(at, c.code, CCharFormat());
        EXPECT_EQ(Describe(box), c.want);
        EXPECT_EQ(at, c.indexAfter);
    }
}

TEST(NamedContainer, TypedItemsCarryTheCurrentAuthorButParagraphEndsTheGivenFormat)
{
    PinnedSources pin;
    CQlDoc doc;
    doc.GetAuthors().Append(0, u"");
    doc.GetAuthors().Append(9, u"丙");
    // Index 1 is the second author appended, and typed items are expected to carry it as
    // m_insertedBy.
    doc.SetCurAuthorIndex(1);
    CNamedContainer box(&doc, nullptr);
    CCharFormat f(&doc);
    f.m_bold = 1;
    int at = 0;
    box.InsertString(at, u"a\n", f);
    const CTextItem* a = box.GetItem(0);
    const auto* end = dynamic_cast<const CParaEndItem*>(box.GetItem(1));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(a->GetFormat().m_insertedBy, 1);
    EXPECT_EQ(a->GetFormat().m_bold, 1);
    EXPECT_EQ(a->GetTime(), kPinnedTime);
    EXPECT_EQ(a->GetParent(), &box);
    EXPECT_EQ(end->GetFormat().Differs(f), 0) << "the paragraph end takes the format as given";
    EXPECT_EQ(end->GetTime(), 0);
    EXPECT_EQ(end->GetParaFormat(), CParaFormat());
    // The names come in the order of making: the box takes PinnedGuid(1) before its paragraph end
    // takes PinnedGuid(2).
    EXPECT_EQ(plat::Utf16ToUtf8(end->GetName()), PinnedGuid(2)) << "named when made";
    EXPECT_EQ(plat::Utf16ToUtf8(box.GetName()), PinnedGuid(1));

    // U+FF0C, a full-width comma, is expected to be classed as a CJK closing mark.
    std::unique_ptr<CCharItem> item = box.NewCharItem(0xFF0C, f);
    EXPECT_EQ(item->GetNodeType(), kItemCjkClose);
    EXPECT_EQ(item->GetCode(), 0xFF0C);
    EXPECT_EQ(item->GetFormat().m_insertedBy, 1);
}

TEST(NamedContainer, TextOfItems)
{
    CQlDoc doc;
    CNamedContainer box(&doc, nullptr);
    // Nine items: a b, line end, c, page break, d, anchor, e, final end.
    Fill(box, u"ab|c/d^e$");
    // Paragraph ends, page break included, read as "\n"; the anchor and the final end add nothing.
    EXPECT_EQ(plat::Utf16ToUtf8(box.GetText(0, box.GetCount())), "ab\nc\nde");
    // Items 1 to 3: the end index is exclusive.
    EXPECT_EQ(plat::Utf16ToUtf8(box.GetText(1, 4)), "b\nc");
    EXPECT_EQ(plat::Utf16ToUtf8(box.GetText(-5, 100)), "ab\nc\nde") << "the range is clamped";
    EXPECT_EQ(plat::Utf16ToUtf8(box.GetText(5, 2)), "");

    box.GetItem(1)->SetDeletedBy(1);
    // Item 1 ('b') marked deleted is left out of the text until revisions are shown.
    EXPECT_EQ(plat::Utf16ToUtf8(box.GetText(0, 4)), "a\nc");
    doc.SetRevisionsShown(true);
    EXPECT_EQ(plat::Utf16ToUtf8(box.GetText(0, 4)), "ab\nc");

    struct Case { const char16_t* items; int deleted; const char* want; };
    const Case cases[] = {
        {u"||  ab cd|ef$", -1, "ab cd"}, // empty paragraphs and leading spaces are passed over
        {u"  |  $", -1, ""},
        {u"xy$zz", -1, "xy"},
        {u"|q|r$", 1, "r"},              // a deleted item does not make a paragraph non-empty
        {u"a^b$", -1, "ab"},
    };
    for (const Case& c : cases) {
        CQlDoc plain;
        CNamedContainer first(&plain, nullptr);
        Fill(first, c.items);
        if (c.deleted >= 0) first.GetItem(c.deleted)->SetDeletedBy(1);
        EXPECT_EQ(plat::Utf16ToUtf8(first.GetFirstParagraphText()), c.want) << plat::Utf16ToUtf8(c.items);
    }
}

// Two letters go from `flow` into `target` at index 1, making "xaby". The final paragraph end
// stays behind, and each moved item is reparented. In each case here the figure returned equals
// the number of items the source held before the move.
TEST(NamedContainer, MoveItemsLeavesTheFinalParagraphEnd)
{
    CNamedContainer flow(nullptr, nullptr);
    CNamedContainer target(nullptr, nullptr);
    Fill(flow, u"ab$");
    Fill(target, u"xy");
    EXPECT_EQ(target.MoveItemsFrom(flow, 1), 3);
    EXPECT_EQ(Describe(target), "xaby");
    EXPECT_EQ(Describe(flow), "$");
    for (int i = 0; i < target.GetCount(); ++i) EXPECT_EQ(target.GetItem(i)->GetParent(), &target);
    EXPECT_EQ(flow.GetItem(0)->GetParent(), &flow);

    // Whatever follows a final paragraph end stays behind it.
    CNamedContainer odd(nullptr, nullptr);
    Fill(odd, u"p$q");
    EXPECT_EQ(target.MoveItemsFrom(odd, target.GetCount()), 3);
    EXPECT_EQ(Describe(target), "xabyp");
    EXPECT_EQ(Describe(odd), "$q");
    // Moving a container's items into itself leaves it as it was.
    EXPECT_EQ(target.MoveItemsFrom(target, 0), 5);
    EXPECT_EQ(Describe(target), "xabyp");
}

TEST(NamedContainer, HitTestingPlacedItems)
{
    CNamedContainer line(nullptr, nullptr);
    Fill(line, u"abcde");
    for (int i = 0; i < 5; ++i) {
        // Item i is placed at x = 100 i, so item 2 spans 200 to 300 and its middle is at 250.
        line.GetItem(i)->SetMetrics(100, 200, 160);
        line.GetItem(i)->Place(100 * i, 0, 0, 200);
    }
    struct Case { int x, y, index; };
    const Case cases[] = {
        {220, 50, 2},   // left half of the third item
        {260, 50, 3},   // right half gives the next index
        {250, 50, 3},   // the middle counts as the right half
        {480, 50, 4},   // the last item always gives its own index
        {1000, 100, 4}, // off the items but on their line: the nearest
        {-50, 100, 0},
        {150, 1000, 1}, // below every line: the nearest by gap, then distance
        {420, -300, 4},
    };
    // For example, x 480 lies in the right half of the last item, yet that item gives its own
    // index, 4, rather than 5.
    for (const Case& c : cases) {
        CTextPos pos;
        EXPECT_TRUE(line.HitTestPos(c.x, c.y, pos));
        EXPECT_EQ(pos.m_index, c.index) << c.x << "," << c.y;
        EXPECT_EQ(pos.m_name, line.GetName());
    }

    EXPECT_EQ(line.ItemAtPoint(150, 10), line.GetItem(1));
    EXPECT_EQ(line.ItemAtPoint(150, 200), nullptr);
    auto anchor = std::make_unique<CAnchorItem>(&line);
    anchor->SetMetrics(1, 210, 210);
    anchor->Place(600, 0, 0, 210);
    CTextItem* a = anchor.get();
    line.AddItem(std::move(anchor));
    // The anchor's width is given as 1 and it is placed at 600 with height 210. A point at 700
    // lies within 600 + 210, so the anchor is hit there.
    EXPECT_EQ(line.ItemAtPoint(700, 10), a) << "an anchor is as wide as it is high";

    CNamedContainer empty(nullptr, nullptr);
    CTextPos pos(7, u"x");
    // On an empty container the hit test still succeeds and resets the index to 0.
    EXPECT_TRUE(empty.HitTestPos(5, 5, pos));
    EXPECT_EQ(pos.m_index, 0);

    EXPECT_EQ(line.FindContainer(CTextPos(3, line.GetName())), &line);
    EXPECT_EQ(line.FindContainer(CTextPos(3, u"other")), nullptr);
}

TEST(NamedContainer, CountStatistics)
{
    struct Case {
        const char16_t* items;
        std::initializer_list<int> deleted;
        int from, to;
        int chinese, letters, words, spaces, symbols, paragraphs;
    };
    // In the first case, "Hi" and "don't" count as two words, so the apostrophe does not split
    // "don't". The comma and the apostrophe are the two symbols.
    const Case cases[] = {
        {u"Hi, 你好 don't$", {}, 0, -1, 2, 6, 2, 2, 2, 0},
        {u"hello world$", {}, 0, -1, 0, 10, 2, 1, 0, 0},
        {u"  ab|  cd|$", {}, 0, -1, 0, 4, 2, 0, 0, 2},  // leading spaces of paragraphs
        {u"x /  y$", {}, 0, -1, 0, 2, 2, 1, 0, 1},      // a page-break paragraph end
        {u"１2中。（$", {}, 0, -1, 1, 0, 0, 0, 4, 0},     // full-width digit and CJK marks
        {u"ab1cd.e$", {}, 0, -1, 0, 5, 3, 0, 2, 0},     // a digit or stop ends a word
        {u"abc$", {1}, 0, -1, 0, 2, 1, 0, 0, 0},        // deleted items neither count nor split
        {u"a b|c$", {1, 3}, 0, -1, 0, 3, 1, 0, 0, 0},
        {u"ab  cd$", {}, 2, 5, 0, 1, 1, 0, 0, 0},       // the range starts a paragraph
        {u"^中^$", {}, 0, -1, 1, 0, 0, 0, 0, 0},        // anchors and the final end count nowhere
    };
    // Each case runs with revisions hidden and shown, to prove the counts do not depend on that
    // setting.
    for (bool shown : {false, true}) {
        for (const Case& c : cases) {
            CQlDoc doc;
            doc.SetRevisionsShown(shown); // deleted text is never counted, shown or not
            CNamedContainer box(&doc, nullptr);
            Fill(box, c.items);
            for (int d : c.deleted) box.GetItem(d)->SetDeletedBy(1);
            CStatistics s;
            // Set beforehand, it must still read 5 after counting, since the counts are added to
            // the record.
            s[CStatistics::kPages] = 5;
            box.CountStatistics(s, c.from, c.to);
            std::string what = plat::Utf16ToUtf8(c.items);
            EXPECT_EQ(s[CStatistics::kChinese], c.chinese) << what;
            EXPECT_EQ(s[CStatistics::kLetters], c.letters) << what;
            EXPECT_EQ(s[CStatistics::kWords], c.words) << what;
            EXPECT_EQ(s[CStatistics::kSpaces], c.spaces) << what;
            EXPECT_EQ(s[CStatistics::kSymbols], c.symbols) << what;
            EXPECT_EQ(s[CStatistics::kParagraphs], c.paragraphs) << what;
            EXPECT_EQ(s[CStatistics::kPages], 5) << "counts add to what the record holds";
            EXPECT_EQ(s[CStatistics::kGraphics], 0);
        }
    }
}

TEST(NamedContainer, SetCharFormatReachesEveryItem)
{
    CFormatPool& pool = CFormatPool::Instance();
    const size_t before = pool.LiveCount();
    {
        CNamedContainer box(nullptr, nullptr);
        CCharFormat bold;
        bold.m_bold = 1;
        Fill(box, u"plain ");
        // Items 0 to 5 are plain and items 6 to 10 bold, the line end included.
        Fill(box, u"bold|", bold);
        CCharFormat red;
        red.m_color = 0x0000FF;
        // Only the field named is meant to change: each item turns red and keeps its bold or plain
        // weight.
        box.SetCharFormat(kFieldColor, red);
        for (int i = 0; i < box.GetCount(); ++i) {
            EXPECT_EQ(box.GetItem(i)->GetFormat().m_color, 0x0000FF) << i;
            EXPECT_EQ(box.GetItem(i)->GetFormat().m_bold, i >= 6 ? 1 : 0) << i;
        }
        // The plain and the bold format each become one red variant, adding two formats to the
        // pool.
        EXPECT_EQ(pool.LiveCount(), before + 2) << "the two formats became two others";
        box.SetCharFormat(42, red); // not a field id: nothing changes
        EXPECT_EQ(box.GetItem(0)->GetFormat().m_color, 0x0000FF);
    }
    // Once the box and its items are gone, the pool is back to its earlier count, so the formats
    // made here were all released.
    EXPECT_EQ(pool.LiveCount(), before);
}
