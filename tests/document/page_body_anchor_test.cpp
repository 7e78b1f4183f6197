// Objects that follow their paragraphs over many pages: after an edit moves them, the free
// regions and the text must be what building every region afresh and a whole layout give,
// the anchors must follow paragraph ends that come and go by every path that adds or
// removes items, and text in the overflow must still be reported.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "document/format_state.h"
#include "tests/document/page_body_support.h"
#include "tests/support/dump_difference.h"

using namespace pagebody;

namespace {

class AnchorMoves : public BodyTest {
public:
    using BodyTest::body;
    using BodyTest::Caret;

    // `paragraphs` paragraphs of one to four lines on the small pages.
    void AppendParagraphs(int paragraphs)
    {
        std::u16string text;
        for (int p = 0; p < paragraphs; ++p) {
            for (int k = 0; k <= p % 4; ++k) text += u"汉字排版与分页测试文档。";
            text += u"\r";
        }
        Append(text);
    }

    // An object of the given size `down` twips below the top of page `page`'s text area,
    // at its left or right side.
    objtest::CTestObject* AddOnPage(int page, int down, int width, int height, std::uint8_t wrap, bool right)
    {
        const plat::Rect t = TextArea(page);
        const int left = right ? t.right - width : t.left;
        return AddObject(plat::Rect(left, t.top + down, left + width, t.top + down + height), wrap);
    }

    // Fourteen paragraphs of one word each down page 1's left column, beside a tall object
    // in the middle of its text area, and on up the right column: returns the middle.
    int ColumnsBesideATallObject()
    {
        std::u16string text;
        for (int k = 0; k < 14; ++k) text += u"abcdefgh\r";
        Append(text);
        const plat::Rect t = TextArea(0);
        const int middle = (t.left + t.right) / 2;
        AddObject(plat::Rect(middle - 300, t.top + 100, middle + 300, t.top + 1400), kWrapBoth);
        return middle;
    }

    std::vector<std::pair<plat::Rect, int>> Regions()
    {
        std::vector<std::pair<plat::Rect, int>> out;
        for (CPageRegion* r = body().GetFirstRegion(); r; r = body().GetNextRegion()) out.emplace_back(r->m_rect, r->m_page);
        return out;
    }

    // The regions and the layout are what a build of every region and a whole layout give.
    void ExpectSameAsWholeBuild()
    {
        const std::vector<std::pair<plat::Rect, int>> regions = Regions();
        const CLayoutSnapshot before = TakeLayoutSnapshot(body());
        body().BuildPageRegions();
        body().RelayoutWhole();
        EXPECT_TRUE(Regions() == regions) << "the regions differ from a whole build";
        EXPECT_EQ(DiffLayouts(TakeLayoutSnapshot(body()), before), "")
            << "the layout (right) differs from a whole build and layout (left)";
    }

    // The index of the first item of the first line on the page.
    int FirstOnPage(int page) const
    {
        for (int i = 0; i < body().GetCount(); ++i)
            if (PageOf(i) == page) return i;
        return -1;
    }
    const CParaEndItem& ParaEnd(int index) const { return static_cast<const CParaEndItem&>(Item(index)); }
    // A new document of four short paragraphs and an object at the right, just below the
    // second paragraph's line, anchored to its end.
    objtest::CTestObject* FourParagraphsAndAnObject()
    {
        doc.Reset();
        UsePage(kSmallMargins, kSmallPaper);
        Append(u"第一段。\r第二段的文字。\r第三段。\r第四段。");
        const plat::Rect t = TextArea(0);
        const int second = IndexOf(u'。', 1) + 1;
        const int y = Item(second).GetTop();
        objtest::CTestObject* o = AddObject(plat::Rect(t.right - 900, y + 300, t.right, y + 800));
        EXPECT_EQ(AnchorEnd(*o), second);
        return o;
    }
    // A paragraph end named as given put in at the index, then a whole layout.
    void InsertNamedEnd(int at, const plat::String& name)
    {
        auto end = std::make_unique<CParaEndItem>(&body(), kItemParaEnd);
        end->SetFormat(body().GetRunningCharFormat());
        end->SetName(name);
        body().InsertItem(at, std::move(end));
        body().RelayoutWhole();
    }
    // The first paragraph end of the name the object is anchored to; -1 when there is none.
    int AnchorEnd(const CFloatObject& object) const
    {
        for (int i = 0; i < body().GetCount(); ++i)
            if (IsParaEndType(Item(i).GetNodeType()) && ParaEnd(i).GetName() == object.m_anchorName) return i;
        return -1;
    }
    // The paragraph end an object attaches to where no column beside another object comes
    // between: the last laid-out one above its top, in text order; -1 when there is none.
    int AttachmentFor(const CFloatObject& object) const
    {
        int found = -1;
        for (int i = 0; i < body().GetCount(); ++i) {
            if (!IsParaEndType(Item(i).GetNodeType()) || Item(i).GetTop() == 0) continue;
            if (Item(i).GetTop() >= object.m_bounds.top) break;
            found = i;
        }
        return found;
    }
    std::vector<plat::Rect> Boxes() const
    {
        std::vector<plat::Rect> out;
        for (int k = 0; k < body().GetObjectCount(); ++k) out.push_back(body().GetObject(k)->m_bounds);
        return out;
    }
    // The index of the n-th (0-based) paragraph end.
    int NthParaEnd(int n) const
    {
        for (int i = 0; i < body().GetCount(); ++i)
            if (IsParaEndType(Item(i).GetNodeType()) && n-- == 0) return i;
        return -1;
    }
    // A new document of paragraphs over many pages, and on each page but the last an object
    // across its text area, anchored to a paragraph end above it. Returns the objects'
    // anchor names.
    std::vector<plat::String> ChainDownThePages()
    {
        doc.Reset();
        UsePage(kSmallMargins, kSmallPaper);
        AppendParagraphs(90);
        const int pages = body().GetPageCount();
        EXPECT_GE(pages, 16);
        for (int page = 0; page + 1 < pages; ++page)
            AddOnPage(page, 500 + (page % 3) * 200, TextArea(page).Width(), 400, kWrapNone, false);
        EXPECT_FALSE(body().HasObjectToMove());
        std::vector<plat::String> names;
        for (int k = 0; k < body().GetObjectCount(); ++k) names.push_back(body().GetObject(k)->m_anchorName);
        return names;
    }
    // Every object of the chain rests: nothing is left to move, a whole layout moves none,
    // and each still follows the paragraph end it followed.
    void ExpectChainAtRest(const std::vector<plat::String>& ends)
    {
        ASSERT_FALSE(body().HasObjectToMove()) << "the objects never settle";
        const std::vector<plat::Rect> rest = Boxes();
        body().RelayoutWhole();
        EXPECT_FALSE(body().HasObjectToMove());
        EXPECT_TRUE(Boxes() == rest) << "an object moved at the layout after it settled";
        ASSERT_EQ(static_cast<size_t>(body().GetObjectCount()), ends.size());
        for (int k = 0; k < body().GetObjectCount(); ++k)
            EXPECT_EQ(body().GetObject(k)->m_anchorName, ends[static_cast<size_t>(k)]) << "object " << k << " keeps its end";
        ExpectSound();
        ExpectSameAsWholeBuild();
    }
    // The first item of the paragraph that holds the item.
    int ParagraphStart(int index) const
    {
        while (index > 0 && !IsParaEndType(Item(index - 1).GetNodeType())) --index;
        return index;
    }
};

} // namespace

// Edits at several places of a document whose objects sit on many pages, some side by
// side, one over another, one reaching across a page end, each anchored to its paragraph.
TEST_F(AnchorMoves, RegionsAndTextAfterObjectsFollowTheirParagraphsMatchAWholeBuild)
{
    struct Edit {
        const char* what;
        int page;                // the caret goes to the first item of this page
        int along;               // and this many items on
        std::u16string typed;    // typed there; empty: one backspace
        bool moves;              // some object follows its paragraph
    };
    const Edit edits[] = {
        {"Enter on page 1", 0, 3, u"\r", true},
        {"a paragraph on page 1", 0, 5, u"新段落\r", true},
        {"a character on page 2", 1, 4, u"字", false},
        {"a paragraph on page 3", 2, 0, u"前面的段落。\r", true},
        {"a paragraph end taken away on page 2", 1, 0, u"", false},
        {"Enter at the top of page 4", 3, 0, u"\r", true},
        {"a long paragraph on page 6", 5, 2, u"汉字排版与分页测试文档。汉字排版与分页测试文档。\r", true},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        doc.Reset();
        UsePage(kSmallMargins, kSmallPaper);
        AppendParagraphs(48);
        ASSERT_GT(body().GetPageCount(), 12);
        AddOnPage(0, 900, 900, 600, kWrapBoth, true);
        AddOnPage(1, 300, 1000, 500, kWrapRight, false);
        AddOnPage(1, 1200, 1000, 500, kWrapLeft, true);
        AddOnPage(2, 500, 1400, 700, kWrapBoth, false);
        AddOnPage(2, 800, 1000, 700, kWrapNone, false);   // over the one before
        AddOnPage(4, 1900, 900, 900, kWrapBoth, true);    // reaching past the page's text
        AddOnPage(7, 200, 900, 500, kWrapBoth, false);
        AddOnPage(10, 1000, 900, 500, kWrapRight, false);
        const std::vector<plat::Rect> placed = [&] {
            std::vector<plat::Rect> out;
            for (int k = 0; k < body().GetObjectCount(); ++k) out.push_back(body().GetObject(k)->m_bounds);
            return out;
        }();

        Caret(FirstOnPage(e.page) + e.along);
        if (e.typed.empty()) body().OnBackspace();
        else body().InsertItemsAtCaret(e.typed);

        bool moved = false;
        for (int k = 0; k < body().GetObjectCount(); ++k) moved = moved || body().GetObject(k)->m_bounds != placed[k];
        EXPECT_EQ(moved, e.moves);
        ExpectSound();
        ExpectSameAsWholeBuild();
    }
}

// Objects that move by themselves between two relayouts, without the regions being built
// again, are taken into account when the next edit moves anchored objects.
TEST_F(AnchorMoves, ObjectsMovedWithoutARebuildAreCutIntoTheRegionsAtTheNextMove)
{
    AppendParagraphs(30);
    AddOnPage(0, 1000, 900, 500, kWrapBoth, true);
    objtest::CTestObject* quiet = AddOnPage(5, 300, 900, 500, kWrapBoth, false);
    quiet->Offset(0, TextArea(6).top - TextArea(5).top);

    Caret(2);
    body().InsertItemsAtCaret(u"\r");
    ExpectSound();
    ExpectSameAsWholeBuild();
}

// A page whose text runs down a column left of a tall object and then up again right of
// it, with a small object in the left column anchored there: when that one follows its
// paragraph, the right column's text (after it in the text, but higher on the page) is
// laid out again too.
TEST_F(AnchorMoves, AnObjectMovingInAColumnBesideAnotherReflowsTheColumnBesideIt)
{
    for (const std::u16string& typed : {std::u16string(u"\r"), std::u16string(u"字字字字字字字字")}) {
        doc.Reset();
        UsePage(kSmallMargins, kSmallPaper);
        AppendParagraphs(40);
        const plat::Rect t = TextArea(2);
        const int middle = (t.left + t.right) / 2;
        AddObject(plat::Rect(middle - 300, t.top + 100, middle + 300, t.bottom - 100), kWrapBoth);
        AddObject(plat::Rect(t.left, t.top + 1000, t.left + 500, t.top + 1300), kWrapBoth);
        ASSERT_GE(body().GetRegionCount(), 5);
        Caret(FirstOnPage(2) + 2);
        body().InsertItemsAtCaret(typed);
        ExpectSound();
        ExpectSameAsWholeBuild();
    }
}

// Paragraph ends that come and go by each path that adds or removes items: the object
// anchored to a paragraph that went attaches afresh to the paragraph end above it.
TEST_F(AnchorMoves, AnchorsFollowParagraphEndsAddedAndRemovedByEveryPath)
{
    struct Path {
        const char* what;
        void (*change)(CDocBody& body, int paragraphStart, int paragraphEnd);
    };
    const Path paths[] = {
        {"RemoveRange", [](CDocBody& b, int from, int end) { b.RemoveRange(from, end + 1); }},
        {"RemoveAt", [](CDocBody& b, int, int end) { b.RemoveAt(end); }},
        {"Detach", [](CDocBody& b, int, int end) { b.Detach(end); }},
        {"RemoveIf",
         [](CDocBody& b, int from, int end) {
             b.RemoveIf(from, end + 1, [](CDocNode& n) { return IsParaEndType(n.GetNodeType()); });
         }},
        {"SetAtGrow",
         [](CDocBody& b, int, int end) {
             b.SetAtGrow(end, b.NewCharItem(u'字', b.GetRunningCharFormat()));
         }},
        {"MoveItemsFrom",
         [](CDocBody& b, int from, int end) {
             // The paragraph goes, and the paragraph of another container comes in.
             b.RemoveRange(from, end + 1);
             CNamedContainer other(b.GetDoc(), nullptr);
             int at = 0;
             other.InsertString(at, u"另一段\r", b.GetRunningCharFormat());
             b.MoveItemsFrom(other, from);
         }},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.what);
        objtest::CTestObject* o = FourParagraphsAndAnObject();
        const int end = AnchorEnd(*o);
        const plat::String gone = o->m_anchorName;

        p.change(body(), ParagraphStart(end), end);
        body().RelayoutWhole();

        const int expected = AttachmentFor(*o);
        ASSERT_GE(expected, 0);
        EXPECT_NE(o->m_anchorName, gone);
        EXPECT_EQ(o->m_anchorName, ParaEnd(expected).GetName());
        EXPECT_EQ(o->m_anchorOffset, o->m_bounds.top - Item(expected).GetTop());
    }
}

// Paragraph ends that come one at a time, before and after the one an object is anchored
// to, some of them under its name: the object follows the first paragraph end of its name,
// and an object placed afterwards attaches to the last paragraph end above it in the text.
TEST_F(AnchorMoves, AnchorsFollowTheFirstParagraphEndOfTheirNameAsEndsComeAndGo)
{
    struct Case {
        const char* what;
        void (*change)(AnchorMoves& t, int anchorEnd, const plat::String& name);
    };
    const Case cases[] = {
        {"Enter typed in the paragraph before",
         [](AnchorMoves& t, int end, const plat::String&) {
             t.Caret(t.ParagraphStart(end) - 2);
             t.body().InsertItemsAtCaret(u"\r");
         }},
        {"Enter typed in the paragraph after",
         [](AnchorMoves& t, int end, const plat::String&) {
             t.Caret(end + 2);
             t.body().InsertItemsAtCaret(u"\r");
         }},
        {"Enter typed and taken back",
         [](AnchorMoves& t, int end, const plat::String&) {
             t.Caret(t.ParagraphStart(end) + 1);
             t.body().InsertItemsAtCaret(u"\r");
             t.body().OnBackspace();
         }},
        {"an end of the same name before it",
         [](AnchorMoves& t, int end, const plat::String& name) { t.InsertNamedEnd(t.ParagraphStart(end) - 2, name); }},
        {"an end of the same name after it",
         [](AnchorMoves& t, int end, const plat::String& name) { t.InsertNamedEnd(end + 2, name); }},
        {"an end of the same name before it, then that one taken away",
         [](AnchorMoves& t, int end, const plat::String& name) {
             const int at = t.ParagraphStart(end) - 2;
             t.InsertNamedEnd(at, name);
             t.body().RemoveAt(at);
             t.body().RelayoutWhole();
         }},
        {"an end of the same name after it, then the first taken away",
         [](AnchorMoves& t, int end, const plat::String& name) {
             t.InsertNamedEnd(end + 2, name);
             t.body().RemoveAt(end);
             t.body().RelayoutWhole();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        objtest::CTestObject* o = FourParagraphsAndAnObject();
        const int end = AnchorEnd(*o);
        const plat::String name = o->m_anchorName;

        c.change(*this, end, name);

        EXPECT_EQ(o->m_anchorName, name);
        const int first = AnchorEnd(*o);
        ASSERT_GE(first, 0);
        EXPECT_EQ(o->m_bounds.top, Item(first).GetTop() + o->m_anchorOffset);
        // A new object low on the page attaches in text order.
        const plat::Rect t = TextArea(0);
        objtest::CTestObject* added = AddObject(plat::Rect(t.left, t.bottom - 500, t.left + 600, t.bottom - 100));
        ASSERT_GE(AttachmentFor(*added), 0);
        EXPECT_EQ(AnchorEnd(*added), AttachmentFor(*added));
        ExpectSound();
    }
}

// An object whose anchor name is given another paragraph's (as an undo record puts its
// anchor back) follows that paragraph from the next layout on, not the end it was last
// found at.
TEST_F(AnchorMoves, AnObjectGivenAnotherParagraphsNameFollowsThatParagraph)
{
    objtest::CTestObject* o = FourParagraphsAndAnObject();
    const int second = AnchorEnd(*o);
    const int third = IndexOf(u'。', 2) + 1;
    ASSERT_TRUE(IsParaEndType(Item(third).GetNodeType()));
    const int secondTop = Item(second).GetTop();
    o->m_anchorName = ParaEnd(third).GetName();

    // A paragraph begins before the third paragraph's end: it moves down, the second's not.
    Caret(second + 1);
    body().InsertItemsAtCaret(u"\r");
    ASSERT_EQ(Item(second).GetTop(), secondTop);
    const int end = AnchorEnd(*o);
    ASSERT_EQ(end, third + 1);
    EXPECT_EQ(o->m_bounds.top, Item(end).GetTop() + o->m_anchorOffset);
}

// An object a little below where a line would begin, with too little room above it for
// that line: the line stands beside it, at its top. The object anchors to the paragraph
// above, not to that line, whose place it gives itself: a cut of the text above pasted
// back leaves it, and the line, where they stood.
TEST_F(AnchorMoves, AnObjectAnchorsAboveTheLineItsTopPutsBesideIt)
{
    doc.Reset();
    UsePage(kSmallMargins, kSmallPaper);
    Append(u"One.\rTwo.\rThree.\rFour.");
    // Lines with no gap between them: a line pushed to an object's top begins at it.
    Select(0, body().GetCount() - 1);
    body().SetLineSpacing(0);
    const int second = IndexOf(u'.', 1) + 1, third = IndexOf(u'.', 2) + 1;
    const plat::Rect t = TextArea(0);
    const int top = Item(third).GetLineTop() + 100;
    objtest::CTestObject* o = AddObject(plat::Rect(t.left, top, t.left + 900, top + 600));
    ASSERT_EQ(Item(third).GetLineTop(), top) << "the third paragraph's line stands beside the object";
    EXPECT_EQ(AnchorEnd(*o), second);

    doc.GetFormatState()->SetFocusObject(&body());
    Select(0, IndexOf(u'.', 0) + 2);
    ASSERT_TRUE(doc.EditCut());
    Caret(0);
    ASSERT_TRUE(doc.EditPaste());
    EXPECT_EQ(o->m_bounds.top, top);
    EXPECT_EQ(Item(third).GetLineTop(), top);
    ExpectSameAsWholeBuild();
}

// A page whose text runs down a column left of a tall object and then up again right of
// it, and a box in the left column just below its first line: the lines right of the
// tall object above the box's top come after the left column in the text, and stand there
// only because the box cuts the left column short. The box anchors to the paragraph of the
// left column's line: following one of those would put it where its own place puts them,
// and a cut across its paragraph pasted back would leave it swinging between two places,
// one layout after the other.
TEST_F(AnchorMoves, AnObjectAnchorsAboveTheColumnItsTopCutsShort)
{
    struct Case {
        const char* what;
        std::uint8_t wrap;
        int width; // of the box, from the left column's left
    };
    const Case cases[] = {
        {"a box with no text beside it, reaching below the tall object", kWrapNone, 500},
        {"a box with room on its right too narrow for a word", kWrapBoth, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.Reset();
        UsePage(kSmallMargins, kSmallPaper);
        const int middle = ColumnsBesideATallObject();
        const plat::Rect t = TextArea(0);
        const int first = 8; // the first paragraph's end
        const int line = Item(first).GetLineTop();
        // Just below where the second line of the left column begins.
        const int top = Item(first + 1).GetLineTop() + 30;
        objtest::CTestObject* box = AddObject(plat::Rect(t.left, top, t.left + c.width, top + 1500), c.wrap);
        ASSERT_EQ(Item(first).GetLineTop(), line) << "the first line stands above the box";
        const int last = AttachmentFor(*box);
        ASSERT_GT(Item(last).GetLeft(), middle) << "the last paragraph end above the box stands right of the tall object";
        EXPECT_EQ(AnchorEnd(*box), first);
        const std::string dump = DumpLayout(body());

        doc.GetFormatState()->SetFocusObject(&body());
        Select(0, last + 1);
        ASSERT_TRUE(doc.EditCut());
        ASSERT_EQ(body().GetObjectCount(), 1) << "the box goes with its paragraph";
        Caret(0);
        ASSERT_TRUE(doc.EditPaste());
        for (int k = 0; k < 4 && body().HasObjectToMove(); ++k) body().RelayoutWhole();
        EXPECT_FALSE(body().HasObjectToMove()) << "the box never settles";
        ASSERT_EQ(body().GetObjectCount(), 2);
        EXPECT_EQ(body().GetObject(1)->m_bounds.top, top);
        EXPECT_EQ(testsupport::FirstDifference(dump, DumpLayout(body())), "");
        ExpectSound();
    }
}

// A box below a paragraph of two lines, anchored to its end, and then a tall object put
// beside the text from above the page's text: the paragraph runs down a column left of the
// tall object, cut short by the box, and on up the column right of it, where its end comes
// to stand at the top it had. The box stays where it is, and follows the end a file saved
// and opened again would anchor it to where it stands: none, as the one it took lies past
// the column its top cuts short now.
TEST_F(AnchorMoves, AnObjectFollowsNoEndTheTextComesToReachPastTheColumnItsTopCutsShort)
{
    std::u16string text;
    for (int k = 0; k < 8; ++k) text += u"abcd ";
    text += u"xyz\r";
    for (int k = 0; k < 10; ++k) text += u"abcdefgh\r";
    Append(text);
    const plat::Rect t = TextArea(0);
    const int end = IndexOf(u'z') + 1;
    const plat::Point was(Item(end).GetLeft(), Item(end).GetTop());
    const int top = Item(end).GetLineTop() + Item(end).GetLineHeight() + 60;
    objtest::CTestObject* box = AddObject(plat::Rect(t.left, top, t.left + 500, top + 800), kWrapNone);
    ASSERT_EQ(AnchorEnd(*box), end);
    ASSERT_GT(Item(end).GetLineTop(), Item(0).GetLineTop()) << "the paragraph ends on its second line";

    const int split = t.left + 1200;
    AddObject(plat::Rect(split, t.top - 100, split + 500, t.top + 1400), kWrapBoth);
    ASSERT_EQ(Item(end).GetTop(), was.y) << "the end stands at the top it had";
    ASSERT_GT(Item(end).GetLeft(), split) << "right of the tall object";
    ASSERT_LT(Item(0).GetLeft(), split) << "the paragraph begins left of it";
    EXPECT_FALSE(body().HasObjectToMove());
    EXPECT_EQ(box->m_bounds.top, top);

    const std::uint8_t state = box->m_anchorState;
    const plat::String name = box->m_anchorName;
    box->DropAnchor();
    body().AttachAnchor(*box);
    EXPECT_EQ(box->m_anchorState, kAnchorNone) << "anchored afresh where it stands";
    EXPECT_EQ(state, box->m_anchorState);
    EXPECT_EQ(name, box->m_anchorName);
    ExpectSameAsWholeBuild();
    ExpectSound();
}

// An object anchored less than a line below its paragraph end (an offset taken
// where the end's line stood beside the object, pasted or put back where the line runs
// across it) stands clear below the line: over it, it would push the line down to its own
// top, follow it down, and let it come back up, at every layout, never settling.
TEST_F(AnchorMoves, AnObjectAnchoredOverItsParagraphsLineSettlesBelowIt)
{
    const struct {
        const char* name;
        bool left;
        int offsetPercent; // of the paragraph end's height
    } kCases[] = {
        {"on the right, just below the end's top", false, 10},
        {"on the right, most of a line below it", false, 90},
        {"on the left, over the line's text", true, 50},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        objtest::CTestObject* o = FourParagraphsAndAnObject();
        const int second = AnchorEnd(*o);
        if (c.left) {
            o->Offset(TextArea(0).left - o->m_bounds.left, 0);
            body().BuildPageRegions();
        }
        const int height = Item(second).GetHeight();
        o->m_anchorOffset = height * c.offsetPercent / 100;
        body().RelayoutWhole();
        for (int k = 0; k < 4 && body().HasObjectToMove(); ++k) body().RelayoutWhole();
        ASSERT_FALSE(body().HasObjectToMove()) << "the object never settles";
        EXPECT_EQ(AnchorEnd(*o), second);
        // Just below the line, with the text kept where it was.
        const int lineBottom = Item(second).GetLineTop() + Item(second).GetLineHeight();
        EXPECT_LE(lineBottom, o->m_bounds.top);
        EXPECT_LT(o->m_bounds.top, lineBottom + height);
        ExpectSameAsWholeBuild();
    }
}

// A paragraph end deleted and brought back by undo is found by its name again.
TEST_F(AnchorMoves, AnchorFollowsAParagraphEndBroughtBackByUndo)
{
    objtest::CTestObject* o = FourParagraphsAndAnObject();
    const int end = AnchorEnd(*o);
    const plat::String name = o->m_anchorName;

    // The paragraph end goes by the Delete key (the object attaches above), then comes
    // back by undo with its name, and the object as it was, anchored to it again.
    Caret(end);
    doc.EditDelete();
    ASSERT_NE(o->m_anchorName, name);
    doc.EditUndo();
    const int back = end;
    ASSERT_TRUE(IsParaEndType(Item(back).GetNodeType()));
    EXPECT_EQ(ParaEnd(back).GetName(), name);
    ASSERT_EQ(body().GetObjectCount(), 1);
    const CFloatObject& restored = *body().GetObject(0);
    EXPECT_EQ(restored.m_anchorName, name);
    EXPECT_EQ(restored.m_anchorOffset, restored.m_bounds.top - Item(back).GetTop());
    ExpectSound();
    ExpectSameAsWholeBuild();
}

// In a document whose text runs into the overflow, moving an anchored object still says
// that the content overflows, as a whole layout reaching the overflow does.
TEST_F(AnchorMoves, MovingAnObjectInADocumentThatOverflowsSaysContentOverflow)
{
    UsePage(plat::Rect(5, 5, 5, 5), plat::Size(30, 20));
    std::u16string text;
    for (int i = 0; i < 502; ++i) text += u"页\r";
    plat::AnswerNextModal(plat::kIdOk);
    Append(text);
    ASSERT_EQ(BoxTexts(), std::vector<plat::String>{u"内容溢出!"});
    plat::AnswerNextModal(plat::kIdOk);
    const plat::Rect t = TextArea(3);
    AddObject(plat::Rect(t.right - 450, t.top + 10, t.right, t.top + 250), kWrapLeft);
    plat::ClearMessageBoxLog();

    plat::AnswerNextModal(plat::kIdOk);
    Caret(0);
    body().InsertItemsAtCaret(u"\r");
    EXPECT_EQ(BoxTexts(), std::vector<plat::String>{u"内容溢出!"});
}

// A page whose text runs down a column left of a tall object and then up again right of
// it, and a box in the left column anchored below a paragraph end in the right one (an
// anchor a cut pasted back can leave): the box cuts the left column short, its lines go
// over into the right one ahead of the end, the end drops, and the box follows it down,
// clear of the column; the column takes its lines back, the end comes up, and the box
// with it. The layouts that settle it find it where it stood before and stop it there,
// anchored afresh where it stands, as a saved file opened again would anchor it, and the
// layouts after leave it there.
TEST_F(AnchorMoves, AnObjectWhoseEndFollowsItStopsGoingRound)
{
    const int middle = ColumnsBesideATallObject();
    const plat::Rect t = TextArea(0);
    int end = -1;
    for (int i = 0; i < body().GetCount() && end < 0; ++i)
        if (IsParaEndType(Item(i).GetNodeType()) && Item(i).GetLeft() > middle) end = i;
    ASSERT_GT(end, 0) << "a paragraph ends in the right column";
    const int endTop = Item(end).GetTop();
    const int offset = Item(end).GetLineHeight() + 75;
    // Too wide to leave room for a word beside it, and reaching below the tall object.
    const plat::Rect box(t.left, endTop + offset, middle - 400, t.top + 1500);
    objtest::CTestObject* o = AddObject(box, kWrapBoth);
    ASSERT_GT(Item(end).GetTop(), endTop) << "the end drops with the lines the box puts over";
    o->m_anchorName = ParaEnd(end).GetName();
    o->m_anchorOffset = offset;

    body().RelayoutWhole();
    ASSERT_TRUE(body().HasObjectToMove());
    for (int k = 0; k < 4 && body().HasObjectToMove(); ++k) body().RelayoutWhole();
    ASSERT_FALSE(body().HasObjectToMove()) << "the box never settles";
    EXPECT_EQ(o->m_bounds.top, box.top) << "it stays where it was put, where the round came back to";
    EXPECT_NE(AnchorEnd(*o), end) << "the end below its top is not the one it follows";
    EXPECT_EQ(o->m_bounds.top - ParaEnd(AnchorEnd(*o)).GetTop(), o->m_anchorOffset);
    const plat::String name = o->m_anchorName;
    const int kept = o->m_anchorOffset;
    o->DropAnchor();
    body().AttachAnchor(*o);
    EXPECT_EQ(o->m_anchorName, name) << "anchored afresh where it stands";
    EXPECT_EQ(o->m_anchorOffset, kept);
    ExpectSameAsWholeBuild();
    EXPECT_FALSE(body().HasObjectToMove());
    EXPECT_EQ(o->m_bounds.top, box.top);
    ExpectSound();
}

// Objects across the width of the page on page after page, each anchored to a paragraph
// end above it: text put in near the top moves them all, and each one's move reflows the
// text below it into the next page, where the next one's end then moves again. An edit's
// own layout leaves the ones far down still to move; the layout after it, which only
// settles them, goes on until every object stands at its end again.
TEST_F(AnchorMoves, AChainOfObjectsDownThePagesSettlesInOneSettlingLayout)
{
    const struct {
        const char* name;
        std::u16string typed;
    } kCases[] = {
        {"a paragraph put in at the top", u"汉字排版与分页测试文档。汉字排版与分页测试文档。\r"},
        {"Enter at the top", u"\r"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<plat::String> ends = ChainDownThePages();
        Caret(NthParaEnd(0));
        body().InsertItemsAtCaret(c.typed);
        ASSERT_TRUE(body().HasObjectToMove()) << "the edit's own layout leaves objects far down to move";

        body().RelayoutWhole();
        ExpectChainAtRest(ends);
    }
}

// A page whose text runs down a column left of a tall object and then up again right of
// it, and a wide box in the left column anchored a line and a little below the end of the
// column's second paragraph. Put there, the box leaves the paragraph its line; put a line
// higher (where a cut pasted back can bring it), its top leaves no room for that line, the
// paragraph goes over into the right column, and its end comes to stand at the right
// column's top, from where the box's offset puts it just where it stands. The box steps
// down past the line it cuts rather than follow an end its own place put there, and from
// either place it settles where the end and its offset put it with the line above it.
TEST_F(AnchorMoves, AnObjectSettlesBelowItsEndWhereverItStarts)
{
    struct Case {
        const char* what;
        int linesUp; // how far above its place the box starts
    };
    const Case cases[] = {
        {"put where its end and offset put it", 0},
        {"put a line higher, over the end's line", 1},
    };
    std::string settled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.Reset();
        UsePage(kSmallMargins, kSmallPaper);
        const int middle = ColumnsBesideATallObject();
        const plat::Rect t = TextArea(0);
        std::vector<int> left;
        for (int i = 0; i < body().GetCount(); ++i)
            if (IsParaEndType(Item(i).GetNodeType()) && Item(i).GetLeft() < middle) left.push_back(i);
        ASSERT_GE(left.size(), 2u) << "two paragraphs end in the left column";
        const int above = left[0], end = left[1];
        const int h = Item(end).GetTop() - Item(above).GetTop();
        ASSERT_GT(h, 0);
        const int offset = Item(end).GetLineHeight() + 100;
        const int top = Item(end).GetTop() + offset - c.linesUp * h;
        // Too wide to leave room for a word beside it, and reaching below the tall object.
        objtest::CTestObject* o = AddObject(plat::Rect(t.left, top, middle - 400, top + 1000), kWrapBoth);
        if (c.linesUp > 0) {
            ASSERT_GT(Item(end).GetLeft(), middle) << "the box's top puts the end over in the right column";
            ASSERT_EQ(Item(end).GetTop() + offset, top) << "from where its offset puts the box where it stands";
        }
        o->m_anchorName = ParaEnd(end).GetName();
        o->m_anchorOffset = offset;
        body().RelayoutWhole();
        for (int k = 0; k < 4 && body().HasObjectToMove(); ++k) body().RelayoutWhole();
        ASSERT_FALSE(body().HasObjectToMove()) << "the box never settles";
        EXPECT_EQ(AnchorEnd(*o), end);
        EXPECT_LT(Item(end).GetLeft(), middle) << "the end stands in the left column";
        EXPECT_EQ(o->m_bounds.top, Item(end).GetTop() + offset);
        ExpectSameAsWholeBuild();
        ExpectSound();
        const std::string dump = DumpLayout(body());
        if (settled.empty()) settled = dump;
        else EXPECT_EQ(testsupport::FirstDifference(settled, dump), "") << "settled elsewhere than from its place";
    }
}

// A small object over the tall one between the two columns, anchored less than a line
// below a paragraph end of the left column: the end's line stands beside it, in a column
// the object cuts nothing of. Moved by an edit above, it follows the end at its own offset
// rather than stepping below the line, as it stood where it took the offset: a cut of the
// text above pasted back puts it, and the text, back where they stood.
TEST_F(AnchorMoves, AnObjectBesideItsEndsLineKeepsItsOffsetWhenItFollowsTheEnd)
{
    struct Case {
        const char* what;
        int cutParagraphs; // cut from the start and pasted back
    };
    const Case cases[] = {
        {"the first paragraph cut and pasted back", 1},
        {"the first two paragraphs cut and pasted back", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.Reset();
        UsePage(kSmallMargins, kSmallPaper);
        const int middle = ColumnsBesideATallObject();
        const int end = NthParaEnd(c.cutParagraphs);
        ASSERT_LT(Item(end).GetLeft(), middle) << "the end stands in the left column";
        const int offset = Item(end).GetLineHeight() / 3;
        const int top = Item(end).GetTop() + offset;
        objtest::CTestObject* o = AddObject(plat::Rect(middle - 250, top, middle + 250, top + 300), kWrapBoth);
        o->m_anchorName = ParaEnd(end).GetName();
        o->m_anchorOffset = offset;
        body().RelayoutWhole();
        ASSERT_FALSE(body().HasObjectToMove());
        ASSERT_EQ(o->m_bounds.top, top);
        const std::string dump = DumpLayout(body());

        doc.GetFormatState()->SetFocusObject(&body());
        Select(0, NthParaEnd(c.cutParagraphs - 1) + 1);
        ASSERT_TRUE(doc.EditCut());
        for (int k = 0; k < 4 && body().HasObjectToMove(); ++k) body().RelayoutWhole();
        ASSERT_FALSE(body().HasObjectToMove()) << "the object never settles after the cut";
        const int moved = AnchorEnd(*o);
        ASSERT_GE(moved, 0);
        EXPECT_LT(Item(moved).GetTop() + offset, top) << "the end went up";
        EXPECT_EQ(o->m_bounds.top, Item(moved).GetTop() + offset) << "it follows the end at its offset";

        Caret(0);
        ASSERT_TRUE(doc.EditPaste());
        for (int k = 0; k < 4 && body().HasObjectToMove(); ++k) body().RelayoutWhole();
        ASSERT_FALSE(body().HasObjectToMove()) << "the object never settles after the paste";
        EXPECT_EQ(o->m_bounds.top, top);
        EXPECT_EQ(testsupport::FirstDifference(dump, DumpLayout(body())), "");
        ExpectSameAsWholeBuild();
        ExpectSound();
    }
}
