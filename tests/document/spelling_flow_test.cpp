// The spelling walks of a flow: misspelt words marked through the real spelling library,
// the sentence checker's findings marked, the suggestions of a marked word for the
// context menu, replacing a marked word, and the interactive word and sentence checks
// driven through scripted dialogs.
#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "document/check_text_buffer.h"
#include "document/sentence_checker.h"
#include "document/spell_check_ui.h"
#include "tests/document/spelling_support.h"
#include "tests/document/text_flow_support.h"

namespace {

using plat::String;
using spelltest::Marks;
using spelltest::RealEngine;
using spelltest::U;

// The flow's text with paragraph ends as '|' and the final one as '$'.
std::string Text(const CTextFlow& flow)
{
    // Each item becomes one character of the result, so a flow can be compared with the string it
    // was filled from; a Chinese character adds several UTF-8 bytes here but is one item in the
    // flow.
    std::string out;
    for (int i = 0; i < flow.GetCount(); ++i) {
        const CTextItem* item = flow.GetItem(i);
        const std::uint16_t t = item->GetNodeType();
        // Paragraph ends are told apart by node type, not by code: the final paragraph end gives
        // '$' and any other gives '|'.
        if (IsParaEndType(t)) out += t == kItemFinalParaEnd ? "$" : "|";
        else out += plat::Utf16ToUtf8(String(1, item->GetCode()));
    }
    return out;
}

// Each test gets a fresh two-author document and a probe flow built on it, so records and marks
// never carry over from one test to the next.
class SpellFlowTest : public testing::Test {
protected:
    SpellFlowTest() : doc(flowtest::TwoAuthorDoc()), flow(doc.get(), nullptr) {}

    void Fill(const std::u16string& text) { flowtest::Fill(flow, text); }
    // The text on one line of placed items, marked; its one misspelt word's record.
    CSpellError* MarkOneLine(const std::u16string& text)
    {
        Fill(text);
        flowtest::PlaceLines(flow, {int(text.size())});
        flow.MarkSpelling(RealEngine(), 0, 0);
        EXPECT_EQ(errors.GetCount(), 1);
        return errors.GetAt(0);
    }
    int Selection() const
    {
        // Start and end are packed as start * 1000 + end, so items 8 to 15 give 8015; the packing
        // holds only while end stays below 1000.
        int start, end;
        flow.GetSelectionRange(start, end);
        return start * 1000 + end;
    }

    // The members are built in the order they are declared: doc first, so flow can take doc.get(),
    // then errors, which binds to the list of that document.
    std::unique_ptr<CQlDoc> doc;
    flowtest::ProbeFlow flow;
    CSpellErrorList& errors = doc->GetSpellErrors();
};

TEST_F(SpellFlowTest, MarksTheItemsOfEachMisspeltWord)
{
    // The '|' is an item too, so "recieve" takes items 3 to 9 and "teh" takes items 11 to 13; the
    // apostrophe in "don't" leaves that word accepted.
    Fill(u"we recieve teh mail|and don't stop$");
    flow.MarkSpelling(RealEngine(), 0, 0);
    //                     we recieve teh mail|and don't stop$
    EXPECT_EQ(Marks(flow), "...xxxxxxx.xxx.....................");
    ASSERT_EQ(errors.GetCount(), 2);
    // Records are added in flow order, and each one knows its flow, its first item and its item
    // count.
    const CSpellError* e = errors.GetAt(0);
    EXPECT_EQ(e->GetFlow(), &flow);
    EXPECT_EQ(e->GetStart(), 3);
    EXPECT_EQ(e->GetLength(), 7);
    EXPECT_EQ(e->GetWord(), u"recieve");
    // Every item of the word points to the same record, and that link is what Marks reads.
    for (int i = 3; i < 10; ++i) EXPECT_EQ(flow.GetItem(i)->GetMisspelt(), e) << i;
    EXPECT_EQ(errors.GetAt(1)->GetWord(), u"teh");
    EXPECT_EQ(errors.GetAt(1)->GetStart(), 11);
}

// In Fill's notation '~' makes the next letter a deleted item: "a wo~xrd$" has 9 characters but 8
// items, so its mark string has 8 characters.
TEST_F(SpellFlowTest, WordsFollowTheirLettersAndSkipDeletedItems)
{
    struct Case {
        const char16_t* text;
        const char* marks;
        const char16_t* word; // of the first record
        int length;           // its items
    };
    const Case cases[] = {
        // A deleted item neither splits nor ends a word; it stays unmarked inside the span.
        {u"a wo~xrd$", "........", nullptr, 0},
        {u"a reci~xeve$", "..xxxx.xxx.", u"recieve", 8},
        // Cyrillic words are checked as Russian.
        {u"МИР ыыыы$", "....xxxx.", u"ыыыы", 4},
        // Digits, punctuation and Chinese end words.
        {u"teh2teh,中teh$", "xxx.xxx..xxx.", u"teh", 3},
        // Capitals too.
        {u"Recieve$", "xxxxxxx.", u"Recieve", 7},
    };
    for (const Case& c : cases) {
        // Each case's flow takes its records out of the document's list when it goes.
        const CSpellErrorList& list = errors;
        flowtest::ProbeFlow f(doc.get(), nullptr);
        flowtest::Fill(f, c.text);
        f.MarkSpelling(RealEngine(), 0, 0);
        EXPECT_EQ(Marks(f), c.marks) << plat::Utf16ToUtf8(c.text);
        if (!c.word) {
            EXPECT_EQ(list.GetCount(), 0) << plat::Utf16ToUtf8(c.text);
            continue;
        }
        // The previous case's ProbeFlow was destroyed at the end of its iteration, so GetAt(0) is
        // the first record of the current case. For "reci~xeve" that record spans 8 items, the
        // deleted x included, while the x itself stays '.'.
        ASSERT_GE(list.GetCount(), 1) << plat::Utf16ToUtf8(c.text);
        EXPECT_EQ(list.GetAt(0)->GetWord(), c.word) << plat::Utf16ToUtf8(c.text);
        EXPECT_EQ(list.GetAt(0)->GetLength(), c.length) << plat::Utf16ToUtf8(c.text);
    }
}

TEST_F(SpellFlowTest, ARangeChecksTheWordsStartingInItWhole)
{
    struct Case {
        int from, to;
        const char* marks;
    };
    //                       0123456789012345
    const std::u16string text = u"teh recieve teh$";
    // The end is exclusive and the range grows to whole words. With 3 to 4 only the space is
    // covered, so "recieve", which starts at 4, stays unmarked; with 5 to 8 the range lies inside
    // "recieve", and all of its items 4 to 10 are marked. An end of 100, past the flow, checks up
    // to the last word.
    const Case cases[] = {
        {0, 0, "xxx.xxxxxxx.xxx."},
        {5, 8, "....xxxxxxx....."},  // inside a word: the whole word
        {0, 2, "xxx............."},
        {3, 4, "................"},  // only the space
        {4, 5, "....xxxxxxx....."},
        {12, 100, "............xxx."},
    };
    for (const Case& c : cases) {
        flowtest::ProbeFlow f(doc.get(), nullptr);
        flowtest::Fill(f, text);
        f.MarkSpelling(RealEngine(), c.from, c.to);
        EXPECT_EQ(Marks(f), c.marks) << c.from << "-" << c.to;
    }
}

TEST_F(SpellFlowTest, AnUnboundEngineMarksNothing)
{
    Fill(u"we recieve teh mail$");
    // This engine is default-constructed and never loaded.
    CSpellEngine unbound;
    flow.MarkSpelling(unbound, 0, 0);
    EXPECT_EQ(Marks(flow), "....................");
    EXPECT_EQ(errors.GetCount(), 0);
}

TEST_F(SpellFlowTest, EmptyingTheListTakesTheMarksAway)
{
    Fill(u"teh recieve$");
    flow.MarkSpelling(RealEngine(), 0, 0);
    EXPECT_EQ(Marks(flow), "xxx.xxxxxxx.");
    // 10 marked items: 3 for "teh" and 7 for "recieve".
    EXPECT_EQ(errors.GetMarkCount(), 10);
    errors.RemoveAll();
    EXPECT_EQ(Marks(flow), "............");
    EXPECT_EQ(errors.GetCount(), 0);
    EXPECT_EQ(errors.GetMarkCount(), 0);
    // The items of "recieve" were marked before and are not now: no old mark comes back.
    flow.MarkSpelling(RealEngine(), 0, 4);
    EXPECT_EQ(Marks(flow), "xxx.........");
}

TEST_F(SpellFlowTest, AFlowThatGoesAwayTakesItsRecordsFromTheDocumentsList)
{
    Fill(u"teh$");
    flow.MarkSpelling(RealEngine(), 0, 0);
    {
        // The second flow adds two records to the same document's list, which makes three: one
        // from flow and two from other.
        flowtest::ProbeFlow other(doc.get(), nullptr);
        flowtest::Fill(other, u"recieve and teh$");
        other.MarkSpelling(RealEngine(), 0, 0);
        EXPECT_EQ(doc->GetSpellErrors().GetCount(), 3);
    }
    // Only the record of the flow still here is left, and its word stays marked; the
    // marks of the deleted items went with their records.
    ASSERT_EQ(doc->GetSpellErrors().GetCount(), 1);
    EXPECT_EQ(doc->GetSpellErrors().GetAt(0)->GetFlow(), &flow);
    EXPECT_EQ(Marks(flow), "xxx.");
    // The 3 marks left are the items of "teh" in the surviving flow.
    EXPECT_EQ(doc->GetSpellErrors().GetMarkCount(), 3);
}

TEST_F(SpellFlowTest, EachDocumentKeepsTheMarksOfItsOwnItems)
{
    Fill(u"teh$");
    flow.MarkSpelling(RealEngine(), 0, 0);
    // A second document has its own list, and its 10 marks are 7 for "recieve" plus 3 for "teh".
    auto second = flowtest::TwoAuthorDoc();
    flowtest::ProbeFlow there(second.get(), nullptr);
    flowtest::Fill(there, u"recieve teh$");
    there.MarkSpelling(RealEngine(), 0, 0);
    EXPECT_EQ(errors.GetCount(), 1);
    EXPECT_EQ(errors.GetMarkCount(), 3);
    EXPECT_EQ(second->GetSpellErrors().GetCount(), 2);
    EXPECT_EQ(second->GetSpellErrors().GetMarkCount(), 10);
    // Emptying one document's list leaves the other's marks.
    second->GetSpellErrors().RemoveAll();
    EXPECT_EQ(Marks(there), "............");
    EXPECT_EQ(Marks(flow), "xxx.");
    // Marked items moved into the other document leave their marks behind.
    there.MoveItemsFrom(flow, 0);
    EXPECT_EQ(Marks(there), "...............");
    EXPECT_EQ(errors.GetMarkCount(), 0);
}

TEST_F(SpellFlowTest, AnItemMadeWhereAMarkedOneWasDeletedIsNotMarked)
{
    CSpellError* record = errors.Add(std::make_unique<CSpellError>(&flow, 0, 1));
    // Two items in turn at one address, the first deleted while marked.
    alignas(CCharItem) unsigned char place[sizeof(CCharItem)];
    auto* first = ::new (place) CCharItem(&flow, kItemWestern, u'a');
    first->SetMisspelt(record);
    EXPECT_EQ(first->GetMisspelt(), record);
    first->~CCharItem();
    auto* second = ::new (place) CCharItem(&flow, kItemWestern, u'b');
    EXPECT_EQ(second->GetMisspelt(), nullptr) << "the first item's mark is not inherited";
    // The destroyed item's mark is still counted for that address, yet the new item reads no mark.
    // Marking the new item then reuses that entry, so the count stays 1, and clearing it drops the
    // count to 0.
    EXPECT_EQ(errors.GetMarkCount(), 1);
    CSpellError* other = errors.Add(std::make_unique<CSpellError>(&flow, 0, 1));
    second->SetMisspelt(other);
    EXPECT_EQ(second->GetMisspelt(), other);
    EXPECT_EQ(errors.GetMarkCount(), 1) << "marking the new item replaced the old key";
    second->SetMisspelt(nullptr);
    EXPECT_EQ(second->GetMisspelt(), nullptr);
    EXPECT_EQ(errors.GetMarkCount(), 0);
    second->~CCharItem();
}

TEST_F(SpellFlowTest, SuggestionsOfTheMarkedWordUnderAPoint)
{
    CSpellError* record = MarkOneLine(u"we recieve it$");
    ASSERT_NE(record, nullptr);
    const int y = flowtest::LineTop(0) + 150;
    auto xOf = [](int item) { return item * flowtest::kItemWidth + 50; };

    struct Entry {
        int position;
        int id;
        String text;
    };
    std::vector<Entry> menu;
    auto sink = [&menu](int position, int id, const String& text) { menu.push_back({position, id, text}); };

    CSpellError* chosen = nullptr;
    // Starting at position 2, each entry goes to the next slot, with the id
    // kSpellSuggestionFirstId plus that slot. The record keeps the same slots, and the return
    // value is the next free position: with three entries they sit at positions 2, 3 and 4, and 5
    // is returned.
    const int next = flow.AddSpellingSuggestions(xOf(5), y, RealEngine(), sink, 2, &chosen);
    EXPECT_EQ(chosen, record);
    ASSERT_GE(menu.size(), 1u);
    EXPECT_LE(next, CSpellError::kMaxSuggestions);
    EXPECT_EQ(next, 2 + int(menu.size()));
    bool receive = false;
    for (size_t k = 0; k < menu.size(); ++k) {
        EXPECT_EQ(menu[k].position, int(2 + k));
        EXPECT_EQ(menu[k].id, kSpellSuggestionFirstId + 2 + int(k));
        EXPECT_EQ(record->GetSuggestion(2 + int(k)), menu[k].text);
        receive = receive || menu[k].text == u"receive";
    }
    EXPECT_TRUE(receive);
    EXPECT_EQ(record->GetSuggestion(0), u"") << "slots before the position stay empty";

    // Never past the tenth slot.
    menu.clear();
    // From position 9 only slot 9 is left, so there is exactly one entry and the next position is
    // 10.
    EXPECT_EQ(flow.AddSpellingSuggestions(xOf(3), y, RealEngine(), sink, 9, nullptr), 10);
    EXPECT_EQ(menu.size(), 1u);

    // Unmarked item, no item at all: nothing.
    menu.clear();
    chosen = nullptr;
    EXPECT_EQ(flow.AddSpellingSuggestions(xOf(0), y, RealEngine(), sink, 2, &chosen), 0);
    EXPECT_EQ(flow.AddSpellingSuggestions(xOf(11), y, RealEngine(), sink, 2, &chosen), 0);
    EXPECT_EQ(flow.AddSpellingSuggestions(xOf(3), y + 5000, RealEngine(), sink, 2, &chosen), 0);
    EXPECT_TRUE(menu.empty());
    EXPECT_EQ(chosen, nullptr);
}

TEST_F(SpellFlowTest, ContextMenuOffersTheNearestSuggestionsFirst)
{
    // seperate at items 0-7, thier at 9-13, definately at 15-24.
    const std::u16string text = u"seperate thier definately$";
    Fill(text);
    flowtest::PlaceLines(flow, {int(text.size())});
    flow.MarkSpelling(RealEngine(), 0, 0);
    ASSERT_EQ(errors.GetCount(), 3);
    // The position decides how many slots are left for the menu; the menu ids are ignored here.
    auto menuFor = [&](int item, int position) {
        std::vector<String> menu;
        flow.AddSpellingSuggestions(item * flowtest::kItemWidth + 50, flowtest::LineTop(0) + 150, RealEngine(),
                                    [&menu](int, int, const String& s) { menu.push_back(s); }, position, nullptr);
        return menu;
    };
    auto suggestions = [](const String& word) {
        std::vector<String> all;
        // GetSuggestions returns 0 for a misspelt word, which is the only case that fills the
        // list.
        EXPECT_EQ(RealEngine().GetSuggestions(word, all), 0);
        return all;
    };
    // More suggestions than slots, in dictionary order, where the word meant comes late:
    // the menu takes the nearest, nearest first.
    const struct {
        int item;
        const char16_t* word;
        const char16_t* meant;
        bool first;
    } cases[] = {
        {3, u"seperate", u"separate", true},
        {11, u"thier", u"their", false}, // shier, thief and tier are as near
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.word));
        const std::vector<String> all = suggestions(c.word);
        // These preconditions make the test meaningful: the library must offer more than fit, and
        // the word meant must come at or after index kMaxSuggestions, where taking the first ten
        // in library order would drop it.
        ASSERT_GT(all.size(), std::size_t(CSpellError::kMaxSuggestions));
        const auto at = std::find(all.begin(), all.end(), String(c.meant));
        ASSERT_NE(at, all.end());
        EXPECT_GE(at - all.begin(), CSpellError::kMaxSuggestions) << "the first ten in the library's order lack it";
        const std::vector<String> menu = menuFor(c.item, 0);
        ASSERT_EQ(menu.size(), std::size_t(CSpellError::kMaxSuggestions));
        if (c.first) {
            EXPECT_EQ(menu.front(), c.meant);
        }
        EXPECT_NE(std::find(menu.begin(), menu.end(), String(c.meant)), menu.end());
        // The kept entries must be in non-decreasing edit distance, and every suggestion left out
        // must be at least as far as the farthest one kept.
        int farthest = 0;
        for (std::size_t k = 0; k < menu.size(); ++k) {
            const int d = CSpellEngine::EditDistance(c.word, menu[k]);
            EXPECT_GE(d, farthest) << k;
            farthest = d;
        }
        for (const String& s : all) {
            if (std::find(menu.begin(), menu.end(), s) == menu.end()) {
                EXPECT_GE(CSpellEngine::EditDistance(c.word, s), farthest) << plat::Utf16ToUtf8(s);
            }
        }
        // From a later position there are fewer slots: still the nearest.
        EXPECT_EQ(menuFor(c.item, 8), (std::vector<String>{menu[0], menu[1]}));
    }
    // Fewer suggestions than slots: all of them, in the library's order.
    const std::vector<String> few = suggestions(u"definately");
    ASSERT_GT(few.size(), 1u);
    ASSERT_LT(few.size(), std::size_t(CSpellError::kMaxSuggestions));
    // When everything fits, the order is left as the library gave it, as KeepNearest does when
    // room is at least the list size.
    EXPECT_EQ(menuFor(20, 0), few);
}

TEST_F(SpellFlowTest, ChosenSuggestionReplacesTheMarkedWord)
{
    CSpellError* record = MarkOneLine(u"we recieve it$");
    ASSERT_NE(record, nullptr);
    std::vector<String> entries;
    flow.AddSpellingSuggestions(350, flowtest::LineTop(0) + 150, RealEngine(),
                                [&](int, int, const String& s) { entries.push_back(s); }, 0);
    int slot = -1;
    for (size_t k = 0; k < entries.size(); ++k)
        if (entries[k] == u"receive") slot = int(k);
    ASSERT_GE(slot, 0);

    // Refused: another flow's record, an empty slot, a record its items no longer carry.
    flowtest::ProbeFlow other(doc.get(), nullptr);
    flowtest::Fill(other, u"we recieve it$");
    // The other flow holds the same text, but the record belongs to flow, so the call is refused
    // and nothing changes.
    EXPECT_FALSE(other.ReplaceSpellError(*record, slot));
    EXPECT_FALSE(flow.ReplaceSpellError(*record, CSpellError::kMaxSuggestions));
    if (entries.size() < size_t(CSpellError::kMaxSuggestions)) {
        // Only when the menu left slots free is there an empty slot to try.
        EXPECT_FALSE(flow.ReplaceSpellError(*record, int(entries.size())));
    }
    // Clearing the mark of item 3 alone, the first letter of "recieve", is enough to make the
    // replacement refused.
    flow.ClearSpellMarks(3, 4);
    EXPECT_FALSE(flow.ReplaceSpellError(*record, slot));
    EXPECT_EQ(Text(flow), "we recieve it$");

    flow.GetItem(3)->SetMisspelt(record);
    EXPECT_TRUE(flow.ReplaceSpellError(*record, slot));
    EXPECT_EQ(Text(flow), "we receive it$");
    // The caret lands at 10, that is 3 plus the 7 letters of "receive", right after the new word.
    EXPECT_EQ(flow.GetCaretPos().m_index, 10);
}

TEST_F(SpellFlowTest, MarksTheFindingsOfTheSentenceChecker)
{
    // Runs: "we teh one" (ended by '.'), " 他以经来" (by the paragraph end), "twoslots bare"
    // (by the final one); the deleted x is passed over but lies inside the finding.
    Fill(U("we te~xh one. 他以经来|twoslots bare$"));
    CSentenceChecker checker(spelltest::CheckerPath());
    flow.MarkSentenceErrors(checker, 0, 0);
    //                     we te~xh one. 他以经来|twoslots bare$
    EXPECT_EQ(Marks(flow), "...xxxx.......xx..xxxxxxxx......");
    ASSERT_EQ(errors.GetCount(), 3);
    EXPECT_EQ(errors.GetAt(0)->GetWord(), u"teh");
    EXPECT_EQ(errors.GetAt(0)->GetStart(), 3);
    EXPECT_EQ(errors.GetAt(0)->GetLength(), 4);
    EXPECT_EQ(errors.GetAt(0)->GetSuggestion(0), u"the");
    EXPECT_EQ(errors.GetAt(0)->GetSuggestion(1), u"ten");
    EXPECT_EQ(errors.GetAt(1)->GetWord(), U("以经"));
    EXPECT_EQ(errors.GetAt(1)->GetSuggestion(0), U("已经"));
    // The filled slots are kept in order, without the gaps between them.
    EXPECT_EQ(errors.GetAt(2)->GetWord(), u"twoslots");
    EXPECT_EQ(errors.GetAt(2)->GetSuggestion(0), u"s1");
    EXPECT_EQ(errors.GetAt(2)->GetSuggestion(1), u"s3");
}

TEST_F(SpellFlowTest, SentenceRunsEndWhereTheBufferIsFull)
{
    // 130 Chinese characters make two runs: 127 and 3.
    spelltest::CheckerProbe probe;
    Fill(std::u16string(130, 0x4E2D) + u"$");
    CSentenceChecker checker(spelltest::CheckerPath());
    const int calls = probe.Calls();
    flow.MarkSentenceErrors(checker, 0, 0);
    EXPECT_EQ(probe.Calls(), calls + 2);
    // The second call carries only the 3 remaining characters, 6 bytes at two bytes each.
    EXPECT_EQ(probe.Text().size(), 6u);
}

TEST_F(SpellFlowTest, CheckerAnswersOutOfBoundsMarkNothing)
{
    // "flood" claims countless findings, "outside" one that starts past its run.
    Fill(u"flood. outside$");
    CSentenceChecker checker(spelltest::CheckerPath());
    flow.MarkSentenceErrors(checker, 0, 0);
    EXPECT_EQ(errors.GetCount(), 0);
    EXPECT_EQ(Marks(flow), "...............");
}

TEST_F(SpellFlowTest, NoCheckerMarksNothing)
{
    Fill(u"we teh one$");
    // An empty path gives a checker that is not available, and it reports no findings.
    CSentenceChecker unavailable(u"");
    flow.MarkSentenceErrors(unavailable, 0, 0);
    EXPECT_EQ(errors.GetCount(), 0);
    EXPECT_EQ(Marks(flow), "...........");
}

// ---------------------------------------------------------------------------------------
// Interactive checks through scripted dialogs.

class ScriptedUi : public CSpellCheckUi {
public:
    // Each answer is returned as the dialog's choice, and its replacement is written back to the
    // caller.
    struct Answer {
        int choice;
        String replacement;
    };
    struct Asked {
        String text;
        std::vector<String> suggestions;
        int selection; // start * 1000 + end when asked
    };
    // The flow is held by reference so the selection can be read at each question, so the flow
    // must outlive the dialog; answers are used from the front.
    explicit ScriptedUi(const CTextFlow& flow, std::deque<Answer> answers) : m_flow(flow), m_answers(std::move(answers)) {}

    int AskWord(const String& word, const std::vector<String>& s, plat::Point& pos, String& r) override
    {
        return Ask(word, s, pos, r, kWordIgnore);
    }
    int AskSentence(const String& text, const std::vector<String>& s, plat::Point& pos, String& r) override
    {
        return Ask(text, s, pos, r, kSentenceIgnore);
    }

    std::vector<Asked> asked;

private:
    // The selection is recorded at the time of each question, which shows which word the check
    // selected.
    int Ask(const String& text, const std::vector<String>& s, plat::Point& pos, String& r, int otherwise)
    {
        int start, end;
        m_flow.GetSelectionRange(start, end);
        asked.push_back({text, s, start * 1000 + end});
        // The dialog moves and says where it was left.
        pos = plat::Point(pos.x + 1, 7);
        // Once the script runs out, the answer is to ignore, so the check goes on to the end of
        // the flow.
        if (m_answers.empty()) return otherwise;
        Answer a = m_answers.front();
        m_answers.pop_front();
        r = a.replacement;
        return a.choice;
    }
    const CTextFlow& m_flow;
    std::deque<Answer> m_answers;
};

// Counts what a check asks of the flow and of the window.
class CheckedFlow : public flowtest::ProbeFlow {
public:
    using ProbeFlow::ProbeFlow;
    // Each call is counted, so a test can check that the window was focused once for every
    // question.
    void FocusForSpellCheck() override { ++focused; }
    int focused = 0;
};

// Repaints and scrolls to the caret are counted through the document's callbacks, and pos starts
// at (0, 0), which the dialog moves one step right at each question.
class SpellCheckTest : public testing::Test {
protected:
    SpellCheckTest() : doc(flowtest::OneAuthorDoc()), flow(doc.get(), nullptr)
    {
        doc->SetRepaintRequest([this] { ++repaints; });
        doc->SetScrollToCaret([this] { ++scrolls; });
    }
    std::unique_ptr<CQlDoc> doc;
    CheckedFlow flow;
    int repaints = 0;
    int scrolls = 0;
    plat::Point pos;
};

TEST_F(SpellCheckTest, WordCheckSelectsEachMisspeltWordAndDoesWhatTheDialogSays)
{
    flowtest::Fill(flow, u"teh cat recieve qlzxwordcheck dog teh qlzxwordcheck$");
    ScriptedUi ui(flow, {{CSpellCheckUi::kWordReplace, u"the"},
                         {CSpellCheckUi::kWordIgnore, u""},
                         {CSpellCheckUi::kWordIgnoreAll, u""},
                         {CSpellCheckUi::kWordReplace, u"tea"}});
    // A completed walk returns 1. The first "teh" is items 0 to 2, so its selection packs as 3;
    // "recieve" is items 8 to 14 (8015); the second "teh" is items 34 to 36 (34037). A replacement
    // needn't be one of the suggestions, as "tea" shows.
    EXPECT_EQ(flow.SpellCheck(RealEngine(), ui, pos), 1);
    EXPECT_EQ(Text(flow), "the cat recieve qlzxwordcheck dog tea qlzxwordcheck$");
    ASSERT_EQ(ui.asked.size(), 4u) << "the ignored-all word is not asked again";
    EXPECT_EQ(ui.asked[0].text, u"teh");
    EXPECT_EQ(ui.asked[0].selection, 3);
    EXPECT_EQ(ui.asked[1].text, u"recieve");
    EXPECT_EQ(ui.asked[1].selection, 8015);
    EXPECT_NE(std::find(ui.asked[1].suggestions.begin(), ui.asked[1].suggestions.end(), u"receive"),
              ui.asked[1].suggestions.end());
    EXPECT_EQ(ui.asked[2].text, u"qlzxwordcheck");
    EXPECT_EQ(ui.asked[3].text, u"teh");
    EXPECT_EQ(ui.asked[3].selection, 34037);
    // Four questions starting from (0, 0), each moving the dialog one step right, give (4, 7);
    // each question started where the last one was left.
    EXPECT_EQ(pos, plat::Point(4, 7)) << "the dialog's place is kept from error to error";
    EXPECT_EQ(flow.focused, 4);
    EXPECT_EQ(repaints, 4);
    EXPECT_EQ(scrolls, 4);
    EXPECT_EQ(flow.caretFormats, 4);
}

TEST_F(SpellCheckTest, WordCheckStopsWhenTheUserExits)
{
    flowtest::Fill(flow, u"teh recieve$");
    ScriptedUi ui(flow, {{CSpellCheckUi::kWordExit, u""}});
    // Choosing exit ends the walk at once, returns 0 and leaves the text as it was.
    EXPECT_EQ(flow.SpellCheck(RealEngine(), ui, pos), 0);
    EXPECT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(Text(flow), "teh recieve$");
}

TEST_F(SpellCheckTest, WordCheckStopsAtAMisspeltWordWithoutSuggestions)
{
    flowtest::Fill(flow, u"it qqqqqqqqqqqqqqqqqqqqqqqqqqqq$");
    std::vector<String> none;
    ASSERT_EQ(RealEngine().GetSuggestions(u"qqqqqqqqqqqqqqqqqqqqqqqqqqqq", none), 1) << "no suggestions";
    // With no answers the dialog ignores the word, so the walk finishes and returns 1 after asking
    // once with an empty list.
    ScriptedUi ui(flow, {});
    EXPECT_EQ(flow.SpellCheck(RealEngine(), ui, pos), 1);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_TRUE(ui.asked[0].suggestions.empty());
}

TEST_F(SpellCheckTest, WordCheckAddsToTheUserDictionary)
{
    CSpellEngine engine;
    // The engine is loaded from its own folder, so the word added here goes to that folder's user
    // dictionary.
    ASSERT_TRUE(engine.Load(spelltest::PrivateLibraryFolder("flow_user_words")));
    flowtest::Fill(flow, u"qlzxflowword and qlzxflowword$");
    ScriptedUi ui(flow, {{CSpellCheckUi::kWordAdd, u""}});
    EXPECT_EQ(flow.SpellCheck(engine, ui, pos), 1);
    // After the add, the second "qlzxflowword" is correct, so only one question is asked.
    EXPECT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(engine.IsCorrect(u"qlzxflowword"), 1);
}

TEST_F(SpellCheckTest, SentenceCheckShowsEachFindingAndDoesWhatTheDialogSays)
{
    flowtest::Fill(flow, U("we teh one. 他以经来|twoslots bare$"));
    CSentenceChecker checker(spelltest::CheckerPath());
    ScriptedUi ui(flow, {{CSpellCheckUi::kSentenceReplace, u"the"},
                         {CSpellCheckUi::kSentenceIgnore, u""},
                         {CSpellCheckUi::kSentenceExit, u""}});
    // Exit at the third question makes the walk return 0. "以经" occupies items 13 and 14 (13015),
    // and "bare" is never shown because it has no suggestions.
    EXPECT_EQ(flow.SpellCheckWith(checker, ui, pos), 0);
    EXPECT_EQ(Text(flow), "we the one. 他以经来|twoslots bare$");
    ASSERT_EQ(ui.asked.size(), 3u) << "a finding without suggestions is not shown";
    EXPECT_EQ(ui.asked[0].text, u"teh");
    EXPECT_EQ(ui.asked[0].suggestions, (std::vector<String>{u"the", u"ten"}));
    EXPECT_EQ(ui.asked[0].selection, 3006);
    EXPECT_EQ(ui.asked[1].text, U("以经"));
    EXPECT_EQ(ui.asked[1].suggestions, std::vector<String>{U("已经")});
    EXPECT_EQ(ui.asked[1].selection, 13015);
    EXPECT_EQ(ui.asked[2].suggestions, (std::vector<String>{u"s1", u"s3"}));
    EXPECT_EQ(flow.focused, 3);
    EXPECT_EQ(repaints, 3);
    EXPECT_EQ(scrolls, 3);
}

TEST_F(SpellCheckTest, SentenceCheckGoesOnAfterAnIgnoredFindingButDropsARunAfterAReplace)
{
    struct Case {
        int choice;
        const char* text;
        size_t asked;
    };
    const Case cases[] = {
        {CSpellCheckUi::kSentenceIgnore, "teh teh. teh$", 3},
        {CSpellCheckUi::kSentenceReplace, "the teh. the$", 2},
    };
    for (const Case& c : cases) {
        auto d = flowtest::OneAuthorDoc();
        flowtest::ProbeFlow f(d.get(), nullptr);
        flowtest::Fill(f, u"teh teh. teh$");
        CSentenceChecker checker(spelltest::CheckerPath());
        ScriptedUi ui(f, {{c.choice, u"the"}, {c.choice, u"the"}, {c.choice, u"the"}});
        plat::Point p;
        // Ignore goes on to the second finding of the first run, so three questions are asked.
        // After a replace the rest of that run is dropped, so its second "teh" is never asked.
        // Either way the last question is the final "teh" at items 9 to 11 (9012).
        EXPECT_EQ(f.SpellCheckWith(checker, ui, p), 1);
        EXPECT_EQ(Text(f), c.text);
        ASSERT_EQ(ui.asked.size(), c.asked);
        EXPECT_EQ(ui.asked.back().selection, 9012);
    }
}

TEST_F(SpellCheckTest, SentenceCheckWithoutACheckerFindsNothing)
{
    flowtest::Fill(flow, u"teh$");
    CSentenceChecker checker(u"/nonexistent/libChecker.so");
    ScriptedUi ui(flow, {});
    // A checker that cannot bind finds nothing, so the walk completes with 1, asks nothing and
    // leaves pos at (0, 0).
    EXPECT_EQ(flow.SpellCheckWith(checker, ui, pos), 1);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(pos, plat::Point(0, 0));
}

} // namespace
