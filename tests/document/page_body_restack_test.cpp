// Keys that add or take away a line early in a long body: the partial relayout stacks the
// unchanged paragraphs below again as they were broken, and measures a paragraph only
// where one of its lines cannot be taken as it stands. Two copies of one document take the
// same edits; one is only ever laid out partially, the other wholly after every edit, and
// the two must agree item for item through the whole series, so that the lines a partial
// layout leaves are as good to stack again as those of a whole one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/document/page_body_support.h"

using namespace pagebody;

namespace {

const std::u16string kRestackWords = u"Plain words of a paragraph that runs over a few lines of the small page. ";
const std::u16string kChinese = u"中文段落包括标点符号：逗号、句号。还有（括号）和“引号”。";

// A body of many small pages whose later pages hold what a line cannot simply be stacked
// again over: a word wider than the line, a page break, a character taller than the text
// area, other line spacings and alignments, empty paragraphs, an object the text flows
// around, hidden deleted text.
class RestackTwin {
public:
    explicit RestackTwin(bool withObject, bool withHidden)
    {
        doc.Reset();
        doc.SetPageSettings(kSmallMargins, kSmallPaper);
        Body().SetPageGeometry(kSmallMargins.left, kSmallMargins.top, kSmallMargins.right, kSmallMargins.bottom,
                               kSmallPaper.cx, kSmallPaper.cy);
        Body().BuildPageRegions();
        if (withHidden) {
            doc.GetAuthors().Append(0, u"");
            doc.GetAuthors().Append(5, u"甲");
            doc.GetAuthors().Append(7, u"乙");
            doc.SetCurAuthorIndex(1);
        }
        for (int k = 0; k < 6; ++k) Append(kRestackWords + kChinese + u"\r" + kChinese + kRestackWords + u"\r");
        Append(u"Before a long word " + std::u16string(70, u'w') + u" and after it " + kChinese + u"\r");
        // A word wider than the line whose end is in a larger size: its first line is
        // lower than the word, and the whole word's height decides where that line goes.
        const CCharFormat plain = Body().GetRunningCharFormat();
        CCharFormat larger(plain);
        larger.m_size = 420;
        Append(kChinese + u" " + std::u16string(60, u'm'));
        Body().SetRunningCharFormat(larger);
        Append(u"MMM");
        Body().SetRunningCharFormat(plain);
        Append(u" " + kChinese + u"\r");
        Append(kRestackWords + u"\f" + kChinese + u"\r\r\r" + kRestackWords + u"\r");
        const CCharFormat normal = Body().GetRunningCharFormat();
        CCharFormat big(normal);
        big.m_size = 2400;
        Append(kChinese);
        Body().SetRunningCharFormat(big);
        Append(u"大");
        Body().SetRunningCharFormat(normal);
        Append(kChinese + u"\r");
        // A justified paragraph (its line ends lose their spaces), one with wide spacing, one
        // centred.
        const int justified = Body().GetCount() - 1;
        Append(kRestackWords + kRestackWords + kRestackWords + u"\r");
        Paragraph(justified, [](CDocBody& b) { b.SetAlignment(kAlignJustify); });
        const int spaced = Body().GetCount() - 1;
        Append(kChinese + kChinese + u"\r");
        Paragraph(spaced, [](CDocBody& b) { b.SetLineSpacing(4); });
        const int centred = Body().GetCount() - 1;
        Append(kRestackWords + kChinese + u"\r");
        Paragraph(centred, [](CDocBody& b) { b.SetAlignment(kAlignCentre); });
        if (withHidden) {
            const int at = Body().GetCount() - 1;
            Append(kRestackWords + kChinese + u"\r" + kChinese + u"\r");
            doc.SetCurAuthorIndex(2);
            Body().SetSelection(CTextPos(at + 60, Body().GetName()), CTextPos(at + 10, Body().GetName()));
            Body().DeleteSelection();
        }
        for (int k = 0; k < 4; ++k) Append(kChinese + kRestackWords + u"\r");
        if (withObject) {
            // On page 3, before the page break (after which the text stays in place): text
            // flows on both sides of it.
            const plat::Rect t = Body().GetPageFrame(2).m_rect;
            Body().AddObject(objtest::NewObject(&doc, t.left + 1200, t.top + 500, 800, 900, kWrapBoth, 2, 1));
            Body().BuildPageRegions();
        }
        Body().RelayoutWhole();
    }

    CDocBody& Body() { return *doc.GetBody(); }

    void Append(const std::u16string& text) { AppendText(Body(), text); }
    void Paragraph(int at, const std::function<void(CDocBody&)>& command)
    {
        Body().SetCaret(CTextPos(at, Body().GetName()));
        command(Body());
    }

    CHeadlessWindows window;
    CQlDoc doc{&window, &window};
};

struct Key {
    const char* what;
    std::function<void(CDocBody&)> edit;
};

void Caret(CDocBody& b, int at)
{
    b.SetCaret(CTextPos(at, b.GetName()));
}

// The first item of the n-th paragraph (0-based).
int ParagraphStart(CDocBody& b, int n)
{
    for (int i = 0; i < b.GetCount(); ++i)
        if (n == 0) return i;
        else if (IsParaBreakType(b.GetItem(i)->GetNodeType())) --n;
    return b.GetCount() - 1;
}

void TypeAt(CDocBody& b, int at, const std::u16string& text)
{
    Caret(b, at);
    b.InsertItemsAtCaret(text);
    b.SetCaret(b.GetCaretPos());
}

void BackspaceAt(CDocBody& b, int at, int times = 1)
{
    Caret(b, at);
    for (int k = 0; k < times; ++k) b.OnBackspace();
}

// Keys on page 1, each adding or taking away a line or a few, so that everything below
// moves; some undo what an earlier one did.
const Key kKeys[] = {
    // Paragraphs below whose gaps between lines differ from the rest, so that those the
    // keys after move keep their own.
    {"wide line spacing further down", [](CDocBody& b) {
         Caret(b, ParagraphStart(b, 5) + 3);
         b.SetLineSpacing(4);
     }},
    {"no line spacing in the paragraph after it", [](CDocBody& b) {
         Caret(b, ParagraphStart(b, 6) + 3);
         b.SetLineSpacing(0);
     }},
    {"Enter in a paragraph", [](CDocBody& b) { TypeAt(b, ParagraphStart(b, 1) + 7, u"\r"); }},
    {"Enter at a paragraph start", [](CDocBody& b) { TypeAt(b, ParagraphStart(b, 1), u"\r"); }},
    {"Backspace joining two paragraphs", [](CDocBody& b) { BackspaceAt(b, ParagraphStart(b, 2)); }},
    {"Backspace taking away the empty paragraph", [](CDocBody& b) { BackspaceAt(b, ParagraphStart(b, 2)); }},
    {"Delete at a paragraph end joining the next to it", [](CDocBody& b) {
         Caret(b, ParagraphStart(b, 1) - 1);
         b.OnDelete();
     }},
    {"Enter parting them again", [](CDocBody& b) { TypeAt(b, 45, u"\r"); }},
    {"characters that wrap onto a new line", [](CDocBody& b) { TypeAt(b, ParagraphStart(b, 1) - 1, kChinese); }},
    {"Backspace bringing the line back", [](CDocBody& b) {
         BackspaceAt(b, ParagraphStart(b, 1) - 1, static_cast<int>(kChinese.size()));
     }},
    {"a paragraph of several lines", [](CDocBody& b) { TypeAt(b, ParagraphStart(b, 0), kRestackWords + kRestackWords + u"\r"); }},
    {"deleting it again", [](CDocBody& b) {
         b.SetSelection(CTextPos(ParagraphStart(b, 1), b.GetName()), CTextPos(0, b.GetName()));
         b.DeleteSelection();
     }},
    {"one line fewer on page 2", [](CDocBody& b) { BackspaceAt(b, ParagraphStart(b, 4)); }},
    {"one line more at the very start", [](CDocBody& b) { TypeAt(b, 0, u"\r"); }},
};

class RestackSeries : public testing::TestWithParam<std::pair<bool, bool>> {};

} // namespace

TEST_P(RestackSeries, PartialLayoutsOnlyEqualAWholeLayoutAfterEveryKey)
{
    const auto [withObject, withHidden] = GetParam();
    RestackTwin partial(withObject, withHidden);
    RestackTwin whole(withObject, withHidden);
    ASSERT_GE(partial.Body().GetPageCount(), 8);
    ASSERT_EQ(DiffLayouts(TakeLayoutSnapshot(whole.Body()), TakeLayoutSnapshot(partial.Body())), "");
    auto press = [&](const Key& key) {
        SCOPED_TRACE(key.what);
        key.edit(partial.Body());
        key.edit(whole.Body());
        whole.Body().RelayoutWhole();
        EXPECT_EQ(DiffLayouts(TakeLayoutSnapshot(whole.Body()), TakeLayoutSnapshot(partial.Body())), "")
            << "partial layout (right) differs from the whole one (left)";
    };
    for (const Key& key : kKeys) press(key);
    // Enter, one line at a time, until every line below has stood at every height of a
    // page; then Backspace as often.
    for (int k = 0; k < 12; ++k)
        press({"Enter once more", [](CDocBody& b) { TypeAt(b, ParagraphStart(b, 1), u"\r"); }});
    for (int k = 0; k < 12; ++k)
        press({"Backspace once more", [](CDocBody& b) { BackspaceAt(b, ParagraphStart(b, 2)); }});
    // Joins by Delete at a paragraph's end, each taking a line or none away.
    for (int k = 0; k < 6; ++k)
        press({"Delete at a paragraph end once more", [](CDocBody& b) {
                   Caret(b, ParagraphStart(b, 2) - 1);
                   b.OnDelete();
               }});
}

INSTANTIATE_TEST_SUITE_P(Bodies, RestackSeries,
                         testing::Values(std::make_pair(false, false), std::make_pair(true, false),
                                         std::make_pair(false, true)),
                         [](const testing::TestParamInfo<std::pair<bool, bool>>& info) {
                             return std::string(info.param.first ? "WithObject" : "TextOnly") +
                                    (info.param.second ? "AndHiddenDeletions" : "");
                         });

namespace {

// A key whose place is found in one body (laid out wholly after every key) and pressed in
// another, so that finding it reads nothing of the body it is pressed in.
struct TwinKey {
    const char* what;
    std::function<void(CDocBody& pressed, CDocBody& found)> edit;
};

// Every key on both twins; the one laid out wholly is laid out again after each, the other
// is read only where a key asks for it to be compared: the moves its layouts leave on the
// lines below stay pending over several keys, pile up and meet the edits that follow, far
// below as well as on page 1.
template <class Twin>
void PressUnread(Twin& partial, Twin& whole, const std::vector<std::pair<TwinKey, bool>>& keys)
{
    for (const auto& [key, compare] : keys) {
        SCOPED_TRACE(key.what);
        key.edit(partial.Body(), whole.Body());
        key.edit(whole.Body(), whole.Body());
        whole.Body().RelayoutWhole();
        if (compare) {
            EXPECT_EQ(DiffLayouts(TakeLayoutSnapshot(whole.Body()), TakeLayoutSnapshot(partial.Body())), "")
                << "partial layout (right) differs from the whole one (left)";
        }
    }
}

TwinKey JoinAt(int paragraph)
{
    return {"Backspace joining two paragraphs",
            [paragraph](CDocBody& b, CDocBody& w) { BackspaceAt(b, ParagraphStart(w, paragraph)); }};
}

TwinKey TypeIn(int paragraph, int offset, std::u16string text)
{
    return {"typing",
            [=](CDocBody& b, CDocBody& w) { TypeAt(b, ParagraphStart(w, paragraph) + offset, text); }};
}

TwinKey DeleteAcross(int paragraph, int paragraphs)
{
    return {"deleting across paragraphs", [=](CDocBody& b, CDocBody& w) {
                b.SetSelection(CTextPos(ParagraphStart(w, paragraph + paragraphs) + 2, b.GetName()),
                               CTextPos(ParagraphStart(w, paragraph) + 3, b.GetName()));
                b.DeleteSelection();
            }};
}

// Joins, splits, typing and a deletion on page 1 and pages further down, the layout
// compared with a whole one only now and then.
std::vector<std::pair<TwinKey, bool>> PendingKeys()
{
    return {
        {JoinAt(2), false},
        {TypeIn(1, 0, u"\r"), false},
        {TypeIn(20, 4, kChinese), false},
        {JoinAt(3), true},
        {TypeIn(1, 5, u"\r\r"), false},
        {DeleteAcross(14, 3), false},
        {JoinAt(2), false},
        {TypeIn(18, 2, u"\r"), false},
        {JoinAt(2), false},
        {TypeIn(0, 3, kRestackWords), true},
        {JoinAt(1), false},
        {JoinAt(1), false},
        {TypeIn(1, 0, u"\r\r\r"), true},
    };
}

} // namespace

TEST_P(RestackSeries, MovesLeftPendingOverManyKeysEqualAWholeLayout)
{
    const auto [withObject, withHidden] = GetParam();
    RestackTwin partial(withObject, withHidden);
    RestackTwin whole(withObject, withHidden);
    PressUnread(partial, whole, PendingKeys());
}

TEST(RestackTest, MovesLeftPendingOverDeletedTextThatIsShownEqualAWholeLayout)
{
    // Deleted text shown takes its place in the lines like any other, so whole frames of
    // lines are moved at once over it too.
    RestackTwin partial(false, true);
    RestackTwin whole(false, true);
    for (RestackTwin* twin : {&partial, &whole}) {
        twin->doc.SetRevisionsShown(true);
        twin->Body().RelayoutWhole();
    }
    PressUnread(partial, whole, PendingKeys());
}

TEST(RestackTest, ParagraphsBelowAnAddedLineAreMovedWithoutBeingMeasuredAgain)
{
    RestackTwin twin(false, false);
    CDocBody& b = twin.Body();
    // A mark on a paragraph some pages on (before the page break, after which the text is
    // in place): measuring it again would give its character its width back.
    // Its place is read through the body, which applies the moves its layouts leave.
    const int at = ParagraphStart(b, 11) + 3;
    const int top = b.GetItem(at)->GetLineTop();
    b.GetItem(at)->SetWidth(7);
    TypeAt(b, ParagraphStart(b, 1), u"\r");
    EXPECT_GT(b.GetItem(at + 1)->GetLineTop(), top) << "every line below moves";
    EXPECT_EQ(b.GetItem(at + 1)->GetWidth(), 7) << "but is not measured again";
}

namespace {

// Paper 80 x 20 mm with 4 mm margins above and below: a text area two lines high, so that
// a few thousand characters fill the 500 pages and the rest goes into the overflow frame.
constexpr plat::Rect kFlatMargins{10, 4, 10, 4};
constexpr plat::Size kFlatPaper{80, 20};

// A body that runs past its 500th page: paragraphs of a few lines, some with a character
// in a larger size (a taller line), some ended by a page break, one with a word wider than
// the line, one empty, so that lines of every kind go into the overflow frame too; and,
// when asked, text deleted by another author (hidden) on page 1 and in the overflow.
class OverflowTwin {
public:
    explicit OverflowTwin(bool withHidden = false)
    {
        doc.Reset();
        if (withHidden) {
            doc.GetAuthors().Append(0, u"");
            doc.GetAuthors().Append(5, u"甲");
            doc.GetAuthors().Append(7, u"乙");
            doc.SetCurAuthorIndex(1);
        }
        doc.SetPageSettings(kFlatMargins, kFlatPaper);
        Body().SetPageGeometry(kFlatMargins.left, kFlatMargins.top, kFlatMargins.right, kFlatMargins.bottom,
                               kFlatPaper.cx, kFlatPaper.cy);
        Body().BuildPageRegions();
        const CCharFormat plain = Body().GetRunningCharFormat();
        CCharFormat larger(plain);
        larger.m_size = 420;
        for (int k = 0; k < 640; ++k) {
            Append(kChinese.substr(0, 10 + k % 23));
            if (k % 7 == 3) {
                Body().SetRunningCharFormat(larger);
                Append(u"大");
                Body().SetRunningCharFormat(plain);
            }
            if (k % 5 == 1) Append(kLatin);
            if (k == 200 || k == 560) Append(u"Word " + std::u16string(70, u'w'));
            Append(k % 13 == 6 ? u"\f" : k == 250 || k == 590 ? u"\r\r" : u"\r");
        }
        Body().RelayoutWhole();
        if (withHidden) {
            // Across a paragraph end on page 1 and on one far into the overflow.
            doc.SetCurAuthorIndex(2);
            for (int at : {ParagraphStart(Body(), 3) - 4, ParagraphStart(Body(), 600) - 6}) {
                Body().SetSelection(CTextPos(at + 9, Body().GetName()), CTextPos(at, Body().GetName()));
                Body().DeleteSelection();
            }
            Body().RelayoutWhole();
        }
    }

    CDocBody& Body() { return *doc.GetBody(); }
    void Append(const std::u16string& text) { AppendText(Body(), text); }

    CHeadlessWindows window;
    CQlDoc doc{&window, &window};
};

bool InOverflow(CDocBody& b, int index)
{
    return b.GetItem(index)->GetLineTop() >= b.GetPageFrame(CDocBody::kOverflowFrame).m_rect.top;
}

// The first paragraph start whose line lies on the page (0-based; the overflow frame is
// page 500) or below it.
int FirstParagraphFrom(CDocBody& b, int page)
{
    const int top = b.GetPageFrame(page).m_rect.top;
    for (int i = 0; i < b.GetCount(); ++i)
        if ((i == 0 || IsParaBreakType(b.GetItem(i - 1)->GetNodeType())) && b.GetItem(i)->GetLineTop() >= top)
            return i;
    return b.GetCount() - 1;
}

// The start of the last line of the page.
int LastLineOfPage(CDocBody& b, int page)
{
    const int bottom = b.GetPageFrame(page).m_rect.bottom;
    int last = 0;
    for (int i = 1; i < b.GetCount() && b.GetItem(i)->GetLineTop() < bottom; ++i)
        if (b.GetItem(i)->GetLineTop() != b.GetItem(i - 1)->GetLineTop()) last = i;
    return last;
}

// The end of the paragraph that holds the item.
int ParagraphEndOf(CDocBody& b, int index)
{
    while (index < b.GetCount() - 1 && !IsParaEndType(b.GetItem(index)->GetNodeType())) ++index;
    return index;
}

constexpr int kOverflow = CDocBody::kOverflowFrame;

// Joins, splits and keys that wrap or unwrap a line, on page 1, at page ends, across the
// last page's end and inside the overflow frame.
const Key kOverflowKeys[] = {
    {"Backspace joining two paragraphs on page 1", [](CDocBody& b) { BackspaceAt(b, ParagraphStart(b, 2)); }},
    {"Enter splitting them again", [](CDocBody& b) { TypeAt(b, ParagraphStart(b, 1) + 5, u"\r"); }},
    {"Enter at a paragraph start", [](CDocBody& b) { TypeAt(b, ParagraphStart(b, 1), u"\r"); }},
    {"Backspace taking the empty paragraph away", [](CDocBody& b) { BackspaceAt(b, ParagraphStart(b, 2)); }},
    {"a character that wraps onto a new line",
     [](CDocBody& b) { TypeAt(b, ParagraphEndOf(b, 0), kChinese.substr(0, 16)); }},
    {"Backspace bringing the line back",
     [](CDocBody& b) { BackspaceAt(b, ParagraphEndOf(b, 0), 16); }},
    {"Enter on the last line of page 2", [](CDocBody& b) { TypeAt(b, LastLineOfPage(b, 1) + 2, u"\r"); }},
    {"Backspace joining the paragraph at the top of page 4",
     [](CDocBody& b) { BackspaceAt(b, FirstParagraphFrom(b, 3)); }},
    {"Enter on the last line of page 500", [](CDocBody& b) { TypeAt(b, LastLineOfPage(b, 499) + 1, u"\r"); }},
    {"Backspace joining the first paragraph of the overflow",
     [](CDocBody& b) { BackspaceAt(b, FirstParagraphFrom(b, kOverflow)); }},
    {"Enter in the overflow", [](CDocBody& b) { TypeAt(b, FirstParagraphFrom(b, kOverflow) + 3, u"\r"); }},
    {"characters wrapping in the overflow", [](CDocBody& b) {
         TypeAt(b, ParagraphEndOf(b, FirstParagraphFrom(b, kOverflow)), kChinese);
     }},
    {"a page break in the overflow", [](CDocBody& b) {
         Caret(b, FirstParagraphFrom(b, kOverflow) + 2);
         b.InsertPageBreak();
     }},
    {"Backspace joining two paragraphs on page 1 again", [](CDocBody& b) { BackspaceAt(b, ParagraphStart(b, 3)); }},
    {"a paragraph of several lines at the very start",
     [](CDocBody& b) { TypeAt(b, 0, kLatin + kChinese + u"\r"); }},
};

} // namespace

class RestackOverflowSeries : public testing::TestWithParam<bool> {};

TEST_P(RestackOverflowSeries, PartialLayoutsEqualAWholeLayoutWithTextBeyondTheLastPage)
{
    OverflowTwin partial(GetParam());
    OverflowTwin whole(GetParam());
    CDocBody& b = partial.Body();
    ASSERT_EQ(b.GetPageCount(), CDocBody::kMaxPages);
    ASSERT_TRUE(InOverflow(b, b.GetCount() - 1));
    ASSERT_GT(b.GetCount() - FirstParagraphFrom(b, kOverflow), 600) << "many lines lie in the overflow";
    if (GetParam()) {
        int hidden = 0;
        for (int i = FirstParagraphFrom(b, kOverflow); i < b.GetCount(); ++i) hidden += b.GetItem(i)->IsDeleted();
        ASSERT_EQ(hidden, 8) << "hidden text in the overflow (the paragraph end in it went)";
    }
    ASSERT_EQ(DiffLayouts(TakeLayoutSnapshot(whole.Body()), TakeLayoutSnapshot(b)), "");
    for (const Key& key : kOverflowKeys) {
        SCOPED_TRACE(key.what);
        key.edit(b);
        key.edit(whole.Body());
        whole.Body().RelayoutWhole();
        EXPECT_EQ(DiffLayouts(TakeLayoutSnapshot(whole.Body()), TakeLayoutSnapshot(b)), "")
            << "partial layout (right) differs from the whole one (left)";
    }
}

TEST_P(RestackOverflowSeries, MovesLeftPendingOverManyKeysEqualAWholeLayout)
{
    OverflowTwin partial(GetParam());
    OverflowTwin whole(GetParam());
    const std::vector<std::pair<TwinKey, bool>> keys = {
        {JoinAt(2), false},
        {TypeIn(610, 3, kChinese), false},
        {JoinAt(3), false},
        {TypeIn(1, 2, u"\r"), true},
        {DeleteAcross(300, 4), false},
        {JoinAt(2), false},
        {TypeIn(620, 1, u"\r"), false},
        {JoinAt(600), false},
        {TypeIn(0, 0, kLatin + kChinese + u"\r"), true},
        {JoinAt(4), false},
        {DeleteAcross(1, 2), true},
    };
    PressUnread(partial, whole, keys);
}

INSTANTIATE_TEST_SUITE_P(Bodies, RestackOverflowSeries, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithHiddenDeletions" : "TextOnly");
                         });

TEST(RestackOverflowTest, TextInTheOverflowIsMovedWithoutBeingMeasuredAgain)
{
    OverflowTwin twin;
    CDocBody& b = twin.Body();
    // A mark on a character far into the overflow: measuring it again would give it its
    // width back.
    const int last = b.GetCount() - 1;
    const int marked = FirstParagraphFrom(b, kOverflow) + (last - FirstParagraphFrom(b, kOverflow)) / 2;
    ASSERT_TRUE(InOverflow(b, marked));
    const int top = b.GetItem(marked)->GetLineTop();
    b.GetItem(marked)->SetWidth(7);
    // A paragraph of several lines on page 1 moves everything below down.
    plat::ClearMessageBoxLog();
    TypeAt(b, 0, kLatin + kChinese + u"\r");
    const int now = marked + static_cast<int>((kLatin + kChinese).size()) + 1;
    EXPECT_GT(b.GetItem(now)->GetLineTop(), top) << "the overflow's lines move";
    EXPECT_EQ(b.GetItem(now)->GetWidth(), 7) << "but are not measured again";
    // Lines moved into the overflow still say that text lies beyond the last page.
    EXPECT_EQ(BoxTexts(), std::vector<plat::String>{u"内容溢出!"});
    plat::ClearMessageBoxLog();
}
