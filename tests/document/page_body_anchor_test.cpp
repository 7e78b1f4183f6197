// Objects that follow their paragraphs over many pages: after an edit moves them, the free
// regions and the text must be what building every region afresh and a whole layout give,
// the anchors must follow paragraph ends that come and go by every path that adds or
// removes items, and text in the overflow must still be reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "document/format_state.h"
#include "platform/base/system.h"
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
    // Paragraphs of the given numbers of words on page 1, and objects put over them (each
    // anchored where it is put), settled as the layouts after an edit settle them.
    struct Placed {
        int x, y, width, height;
        std::uint8_t wrap;
    };
    void ShortParagraphsAndObjects(std::initializer_list<int> words, std::initializer_list<Placed> objects)
    {
        std::u16string text;
        for (int count : words) {
            for (int w = 0; w < count; ++w) text += u"abcd ";
            text += u"\r";
        }
        Append(text);
        for (const Placed& o : objects) AddObject(plat::Rect(o.x, o.y, o.x + o.width, o.y + o.height), o.wrap);
        for (int k = 0; k < 4 && body().HasObjectToMove(); ++k) body().RelayoutWhole();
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
// it, and a box in the left column anchored below a paragraph end in the right one (an
// anchor an older layout could leave): where its offset puts it, it would cut the left
// column short, its lines would go over into the right one ahead of the end, and the end
// and the box would go down and up for ever. It stands below the column at once, clear of
// the text before its end, which stays where it was; it settles in the layout's own passes
// and every layout after leaves it there.
TEST_F(AnchorMoves, AnObjectOverTheColumnBeforeItsEndGoesBelowIt)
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
    o->m_anchorName = ParaEnd(end).GetName();
    o->m_anchorOffset = offset;
    o->m_anchorState = kAnchorAttached;

    body().RelayoutWhole();
    ASSERT_FALSE(body().HasObjectToMove()) << "the box never settles";
    EXPECT_EQ(AnchorEnd(*o), end);
    EXPECT_EQ(Item(end).GetTop(), endTop) << "the text before the end lies as it did";
    EXPECT_GE(o->m_bounds.top, t.top + 1400) << "below the column";
    EXPECT_GT(o->m_bounds.top, box.top);
    const plat::Rect stood = o->m_bounds;
    for (int k = 0; k < 3; ++k) body().RelayoutWhole();
    EXPECT_FALSE(body().HasObjectToMove());
    EXPECT_EQ(o->m_bounds, stood);
    ExpectSameAsWholeBuild();
    ExpectSound();
}

// A file opened attaches its objects in one layout, one after another in the list: each
// while those after it, not yet attached, still cut the page's regions as fixed objects
// do. Once one of those follows an end at or after the end an earlier one took, the text
// before that end no longer runs around it, and the earlier one may cut that text: it
// must follow an end whose text it leaves alone then, where it stands, rather than move at
// the next layout. The objects of all wraps on a page of short paragraphs below are one
// such page (found by a search over random pages): saved and opened again, it must lay out
// as it was saved, and a layout after that must move nothing.
TEST_F(AnchorMoves, ObjectsAFileAttachesTogetherStayWhereTheyWereSaved)
{
    ShortParagraphsAndObjects({2, 2, 1, 3, 1, 2, 3, 3},
                              {{1371, 1234, 1360, 367, kWrapNone}, {1011, 910, 2737, 771, kWrapLeft},
                               {2437, 2717, 1487, 458, kWrapLeft}, {2225, 1558, 332, 889, kWrapBoth},
                               {2149, 2085, 1801, 261, kWrapLeft}, {978, 2245, 3137, 870, kWrapRight}});
    ASSERT_FALSE(body().HasObjectToMove());
    const std::vector<plat::Rect> saved = Boxes();
    const CLayoutSnapshot layout = TakeLayoutSnapshot(body());

    const std::string dir = plat::MakePrivateTempDir(plat::TempDirUtf8());
    const plat::String file = plat::Utf8ToUtf16(dir + "/attached.qln");
    ASSERT_EQ(doc.FileSave(file), 1);
    ASSERT_EQ(doc.FileOpen(file, false), 1);
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(body().HasObjectToMove());
    EXPECT_TRUE(Boxes() == saved);
    EXPECT_EQ(DiffLayouts(TakeLayoutSnapshot(body()), layout), "") << "the file opened (right) lays out otherwise";
    body().RelayoutWhole();
    EXPECT_FALSE(body().HasObjectToMove());
    EXPECT_TRUE(Boxes() == saved) << "an object moved at the layout after the file opened";
    EXPECT_EQ(DiffLayouts(TakeLayoutSnapshot(body()), layout), "") << "the layout after the opening (right) differs";
    ExpectSound();
}

// A paragraph end Backspace takes away leaves the objects that followed it to follow an
// end found where they stand, which may come after the ends of objects the layout checked
// before them in the same pass: an object that stood clear of the text before its own end
// only because such an object, following an earlier end, cut that text first now cuts
// it. The pass checks every object again once one was attached, and attaches those where
// they stand. One for which no end is found follows none, as one put where no end is
// found does, rather than take an end at the next layout, the others attached. A whole
// layout after the edit then moves nothing and anchors nothing otherwise. Pages found by
// a search over random pages: objects of every wrap over short paragraphs (one beside a
// tall object in the middle), one paragraph end taken away.
TEST_F(AnchorMoves, AnEndTakenAwayLeavesTheObjectsAsAWholeLayoutWould)
{
    const struct {
        std::initializer_list<int> words;
        std::initializer_list<Placed> objects;
        int end;
    } pages[] = {
        {{4, 4, 4, 4, 2, 3, 2, 2, 4, 1, 3, 4},
         {{1208, 1708, 457, 298, kWrapRight}, {739, 1086, 1087, 710, kWrapBoth}, {1152, 1455, 1699, 405, kWrapRight},
          {1197, 1269, 1212, 1051, kWrapLeft}, {3122, 1175, 1753, 509, kWrapLeft}, {1877, 2269, 369, 930, kWrapBoth}},
         20},
        {{1, 2, 3, 3, 1, 2, 4, 3, 4, 2, 2, 1},
         {{2453, 801, 677, 1349, kWrapBoth}, {971, 1893, 1335, 493, kWrapRight}, {671, 2135, 1055, 555, kWrapNone},
          {1363, 1684, 2002, 336, kWrapLeft}, {1004, 1043, 1929, 283, kWrapLeft}, {3523, 1465, 2845, 877, kWrapNone},
          {2037, 1659, 947, 466, kWrapNone}, {3334, 2406, 1994, 403, kWrapBoth}},
         5},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE("the end of item " + std::to_string(page.end) + " taken away");
        doc.Reset();
        UsePage(kSmallMargins, kSmallPaper);
        ShortParagraphsAndObjects(page.words, page.objects);
        ASSERT_FALSE(body().HasObjectToMove());
        ASSERT_TRUE(IsParaEndType(Item(page.end).GetNodeType()));
        Caret(page.end + 1);
        body().OnBackspace();
        ASSERT_FALSE(body().HasObjectToMove());
        const std::vector<plat::Rect> boxes = Boxes();
        const CLayoutSnapshot layout = TakeLayoutSnapshot(body());
        body().RelayoutWhole();
        EXPECT_FALSE(body().HasObjectToMove()) << "an object moves at the layout after the edit";
        EXPECT_TRUE(Boxes() == boxes);
        EXPECT_EQ(DiffLayouts(TakeLayoutSnapshot(body()), layout), "") << "the edit's layout (right) differs from a whole one";
        ExpectSound();
    }
}

// An object put where it follows no paragraph end (over a paragraph's second line, below
// no end) stays where it was put while the text around it comes and goes. A cut of the text
// above it brings the paragraph's end up above it, which the text pasted back would carry
// down the page again, and the object with it: the cut pasted back leaves the object, and
// the text, where they stood. Put elsewhere, it follows the end above it there.
TEST_F(AnchorMoves, AnObjectThatFollowsNoEndStaysWhereItWasPut)
{
    std::u16string text;
    for (int k = 0; k < 4; ++k) text += u"汉字排版与分页测试文档。";
    text += u"\r第二段。\r第三段。\r";
    Append(text);
    const plat::Rect t = TextArea(0);
    const int first = NthParaEnd(0);
    const CTextItem& start = Item(0);
    const int top = start.GetLineTop() + start.GetLineHeight() + 60;
    ASSERT_GT(Item(first).GetTop(), top) << "the first paragraph ends below the object's top";
    objtest::CTestObject* o = AddObject(plat::Rect(t.left + 400, top, t.left + 1400, top + 400), kWrapBoth);
    ASSERT_EQ(o->m_anchorState, kAnchorNone) << "no end above it";
    const plat::Rect put = o->m_bounds;
    const std::string dump = DumpLayout(body());

    doc.GetFormatState()->SetFocusObject(&body());
    Select(0, first);
    ASSERT_TRUE(doc.EditCut());
    for (int k = 0; k < 4 && body().HasObjectToMove(); ++k) body().RelayoutWhole();
    ASSERT_LT(Item(NthParaEnd(0)).GetTop(), top) << "the cut brought the end up above it";
    EXPECT_EQ(o->m_bounds, put);
    EXPECT_EQ(o->m_anchorState, kAnchorNone) << "it follows the end the cut brought up no more than before";

    Caret(0);
    ASSERT_TRUE(doc.EditPaste());
    for (int k = 0; k < 4 && body().HasObjectToMove(); ++k) body().RelayoutWhole();
    ASSERT_FALSE(body().HasObjectToMove());
    EXPECT_EQ(o->m_bounds, put) << "the paste leaves it where it was put";
    EXPECT_EQ(testsupport::FirstDifference(dump, DumpLayout(body())), "");
    ExpectSameAsWholeBuild();

    // Put below the first paragraph's end (a keyboard move, 15 twips a pixel), it follows it.
    const int below = Item(NthParaEnd(0)).GetLineTop() + 2 * Item(NthParaEnd(0)).GetLineHeight();
    o->MoveBy(false, 0, (below - top) / 15 + 1);
    EXPECT_GT(o->m_bounds.top, put.top);
    EXPECT_EQ(o->m_anchorState, kAnchorAttached);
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

// A box anchored just below the end of a paragraph whose first line runs down the left
// column, beside a tall object, to within a gap of the column's side: the box cuts the
// column below the end's line, and the column above it stays as wide (one gap from the
// tall object, not a second one from the box), so the paragraph runs as without the box.
// Put where its end and offset put it, a line higher, or below the tall object, the box
// settles in that one place.
TEST_F(AnchorMoves, ABoxBelowItsEndLeavesTheColumnAboveItAsWide)
{
    bool found = false;
    for (int letters = 1; letters < 60 && !found; ++letters) {
        SCOPED_TRACE(std::to_string(letters) + " letters first");
        std::string settled;
        for (int start = 0; start < 3; ++start) {
            doc.Reset();
            UsePage(kSmallMargins, kSmallPaper);
            std::u16string text = std::u16string(static_cast<size_t>(letters), u'i');
            for (int k = 0; k < 12; ++k) text += u" ab cd";
            text += u"\r";
            for (int k = 0; k < 12; ++k) text += u"abcdefgh\r";
            Append(text);
            const plat::Rect t = TextArea(0);
            const int middle = (t.left + t.right) / 2;
            AddObject(plat::Rect(middle - 300, t.top, middle + 300, t.top + 2400), kWrapBoth);
            body().RelayoutWhole();
            int end = 0;
            while (!IsParaEndType(Item(end).GetNodeType())) ++end;
            // How far the first line's letters reach: within a gap of the column's side, a
            // second gap there sends a word on.
            int reach = 0;
            for (int i = 0; i < end && Item(i).GetLineTop() == Item(0).GetLineTop(); ++i)
                if (Item(i).GetCode() != u' ') reach = std::max(reach, Item(i).GetLeft() + Item(i).GetWidth());
            if (reach <= middle - 300 - 2 * CDocBody::kRegionGap || Item(end).GetLeft() > middle) break;
            found = true;
            const int endTop = Item(end).GetTop();
            const int offset = Item(end).GetLineHeight() + 60;
            const int tops[] = {endTop + offset, endTop + 60, t.top + 2500};
            const int top = tops[start];
            objtest::CTestObject* o = AddObject(plat::Rect(t.left + 200, top, middle - 200, top + 600), kWrapBoth);
            o->m_anchorName = ParaEnd(end).GetName();
            o->m_anchorOffset = offset;
            o->m_anchorState = kAnchorAttached;
            body().RelayoutWhole();
            for (int k = 0; k < 4 && body().HasObjectToMove(); ++k) body().RelayoutWhole();
            ASSERT_FALSE(body().HasObjectToMove()) << "the box never settles, from start " << start;
            EXPECT_EQ(AnchorEnd(*o), end);
            EXPECT_EQ(Item(end).GetTop(), endTop) << "the paragraph runs otherwise, from start " << start;
            EXPECT_EQ(o->m_bounds.top, endTop + offset) << "from start " << start;
            ExpectSameAsWholeBuild();
            const std::string dump = DumpLayout(body());
            if (settled.empty()) settled = dump;
            else EXPECT_EQ(testsupport::FirstDifference(settled, dump), "") << "settled elsewhere from start " << start;
        }
    }
    EXPECT_TRUE(found) << "no first line reached within a gap of the column's side";
}

// Two boxes a little apart, the left one a little lower, part the text area: a column left
// of the lower box, and one right of the higher. A table that lets no text beside it stands
// between them, over the higher box, anchored just below the first paragraph end of the
// left column. Put a little higher, above the lower box's top, it would cut the text area
// before the lower box parts it and take the whole left column away (the end would then
// stand right of the higher box, from where its offset puts the table just there): it goes
// below the column instead, the column comes back with its end, and the table settles
// where that end and its offset put it, as from its own place.
TEST_F(AnchorMoves, AnObjectTakesNoColumnThatAnObjectOfAnEarlierEndLeaves)
{
    std::string settled;
    for (const bool higher : {false, true}) {
        SCOPED_TRACE(higher ? "put above the lower box's top" : "put where its end and offset put it");
        doc.Reset();
        UsePage(kSmallMargins, kSmallPaper);
        std::u16string text;
        for (int k = 0; k < 40; ++k) text += u"abcd\r";
        Append(text);
        const plat::Rect t = TextArea(0);
        const int w = t.right - t.left, y = t.top + 1000;
        const plat::Rect high(t.left + w * 6 / 10, y, t.left + w * 8 / 10, y + 900);
        const plat::Rect low(t.left + w * 3 / 10, y + 200, high.left - 300, y + 1100);
        AddObject(high, kWrapBoth);
        AddObject(low, kWrapBoth);
        body().RelayoutWhole();
        int end = -1;
        for (int i = 0; i < body().GetCount() && end < 0; ++i)
            if (IsParaEndType(Item(i).GetNodeType()) && Item(i).GetLeft() < low.left && Item(i).GetTop() >= low.top) end = i;
        ASSERT_GE(end, 0) << "a paragraph ends left of the lower box";
        const int endTop = Item(end).GetTop();
        const int offset = 72;
        objtest::CTestObject* table =
            AddObject(plat::Rect(low.right + 30, endTop + offset, high.right - 100, endTop + offset + 600), kWrapNone);
        if (higher) {
            // Above the lower box's top the table parts the text area first: the end goes
            // on right of the higher box, and the table is put at its offset from there.
            table->m_bounds.Offset(0, y + 10 - table->m_bounds.top);
            table->DropAnchor();
            table->m_followsNoneAt = table->m_bounds;
            body().BuildPageRegions();
            body().RelayoutWhole();
            ASSERT_EQ(table->m_bounds.top, y + 10);
            const int there = Item(end).GetTop();
            ASSERT_GT(Item(end).GetLeft(), high.right) << "the end goes on right of the higher box";
            ASSERT_LT(there + offset, low.top);
            table->m_bounds.Offset(0, there + offset - table->m_bounds.top);
            body().BuildPageRegions();
        }
        table->m_anchorName = ParaEnd(end).GetName();
        table->m_anchorOffset = offset;
        table->m_anchorState = kAnchorAttached;
        body().RelayoutWhole();
        for (int k = 0; k < 4 && body().HasObjectToMove(); ++k) body().RelayoutWhole();
        ASSERT_FALSE(body().HasObjectToMove()) << "the table never settles";
        EXPECT_EQ(AnchorEnd(*table), end);
        EXPECT_EQ(Item(end).GetTop(), endTop) << "the end stands left of the lower box";
        EXPECT_EQ(table->m_bounds.top, endTop + offset);
        ExpectSameAsWholeBuild();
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
