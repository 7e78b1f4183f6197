// Cut, copy and paste of the document through its view's clipboard: text with the objects
// anchored to it between the reference pane and the main document, blocks of objects,
// Unicode text in and out, the paste command's choice of format, and the refusals that
// must leave the document as it was (a clipboard that will not open, a damaged block).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "document/doc_view.h"
#include "document/format_state.h"
#include "platform/file/file.h"
#include "tests/document/page_body_support.h"
#include "tests/support/dump_difference.h"

using namespace pagebody;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Utf16Bytes(const std::u16string& text, bool nul = true)
{
    Bytes bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    if (nul) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

class Clipboard : public BodyTest {
protected:
    void SetUp() override
    {
        BodyTest::SetUp();
        reference.Reset();
        reference.SetReference(true);
        CDocBody& r = *reference.GetBody();
        reference.SetPageSettings(kSmallMargins, kSmallPaper);
        r.SetPageGeometry(kSmallMargins.left, kSmallMargins.top, kSmallMargins.right, kSmallMargins.bottom,
                          kSmallPaper.cx, kSmallPaper.cy);
        r.BuildPageRegions();
        r.RelayoutWhole();
    }

    plat::String Text() const { return body().GetText(0, body().GetCount() - 1); }
    Bytes BodyBytes() const
    {
        plat::MemFile mem;
        {
            plat::Archive ar(mem, plat::Archive::kStore);
            body().Save(ar, kArchiveUndo);
            ar.Flush();
        }
        return mem.Data();
    }
    int UndoDepth() const { return doc.GetUndoStack().Top(); }
    std::set<plat::String> Formats() const
    {
        std::set<plat::String> names;
        for (const auto& entry : window.m_clipboard) names.insert(entry.first);
        return names;
    }
    const CParaEndItem& ParaEnd(const CDocBody& b, int i) const
    {
        return static_cast<const CParaEndItem&>(*b.GetItem(i));
    }
    // Nothing changed: the body's snapshot, the history, the flag, the reference count.
    struct State {
        Bytes body;
        int undo;
        bool modified;
        int pastes;
    };
    State Now() const { return {BodyBytes(), UndoDepth(), doc.IsModified(), doc.GetReferencePasteCount()}; }
    void ExpectUnchanged(const State& before, const std::string& what) const
    {
        EXPECT_EQ(BodyBytes(), before.body) << what;
        EXPECT_EQ(UndoDepth(), before.undo) << what;
        EXPECT_EQ(doc.IsModified(), before.modified) << what;
        EXPECT_EQ(doc.GetReferencePasteCount(), before.pastes) << what;
    }

    // The reference pane's document, on the same clipboard as the main one.
    CQlDoc reference{&window, &window};
};

TEST_F(Clipboard, TextWithAnAnchoredObjectGoesFromTheReferencePaneToTheMainDocument)
{
    CDocBody& r = *reference.GetBody();
    AppendText(r, u"alpha\rbeta\rgamma");
    r.RelayoutWhole();
    const int alphaEnd = 5;
    // Where the second line stood: the box pushes it down and follows the first paragraph.
    const int top = r.GetItem(alphaEnd + 1)->GetLineTop();
    auto* box = static_cast<objtest::CTestObject*>(
        r.AddObject(objtest::NewObject(&reference, 2600, top, 700, 300, kWrapNone)));
    box->m_color = 0x00FF00;
    box->m_tag = 7;
    r.BuildPageRegions();
    r.RelayoutWhole();
    ASSERT_EQ(box->m_anchorName, ParaEnd(r, alphaEnd).GetName());
    const int offset = box->m_anchorOffset;
    // "alpha\nbe": the paragraph end the box anchors to is inside the selection.
    r.SetSelection(CTextPos(alphaEnd + 3, r.GetName()), CTextPos(0, r.GetName()));
    ASSERT_TRUE(reference.EditCopy());
    EXPECT_EQ(Formats(), (std::set<plat::String>{kPageClipboardFormat, kTextClipboardFormat,
                                                  kUnicodeTextClipboardFormat, kRtfClipboardFormat}));

    Append(u"XY");
    Caret(1);
    const Bytes before = BodyBytes();
    ASSERT_TRUE(doc.CanEditPaste());
    ASSERT_TRUE(doc.EditPaste());
    EXPECT_EQ(Text(), u"Xalpha\nbeY");
    EXPECT_FALSE(body().HasSelection()) << "the caret ends after the pasted text";
    EXPECT_EQ(body().GetCaretPos().m_index, 9);
    ASSERT_EQ(body().GetObjectCount(), 1) << "the page block was chosen over the text block";
    auto* pasted = static_cast<objtest::CTestObject*>(body().GetObject(0));
    EXPECT_NE(pasted, box);
    EXPECT_EQ(pasted->m_tag, 7);
    EXPECT_EQ(pasted->m_color, 0x00FF00u);
    EXPECT_EQ(pasted->m_bounds.left, 2600);
    EXPECT_EQ(pasted->m_bounds.Height(), box->m_bounds.Height());
    const CParaEndItem& end = ParaEnd(body(), 6);
    EXPECT_EQ(pasted->m_anchorName, end.GetName());
    EXPECT_NE(end.GetName(), ParaEnd(r, alphaEnd).GetName()) << "a pasted paragraph end gets a fresh name";
    EXPECT_EQ(pasted->m_bounds.top - end.GetTop(), offset) << "the box keeps its place below its paragraph";
    EXPECT_EQ(doc.GetReferencePasteCount(), 1);
    EXPECT_EQ(reference.GetReferencePasteCount(), 0);
    EXPECT_TRUE(doc.IsModified());
    ExpectSound();

    doc.EditUndo();
    EXPECT_EQ(BodyBytes(), before);
    EXPECT_EQ(body().GetObjectCount(), 0);

    // A text block into the main document from itself does not count.
    Select(0, 2);
    ASSERT_TRUE(doc.EditCopy());
    Caret(2);
    ASSERT_TRUE(doc.EditPaste());
    EXPECT_EQ(Text(), u"XYXY");
    EXPECT_EQ(doc.GetReferencePasteCount(), 1);
}

TEST_F(Clipboard, ABlockOfObjectsPastesAsAGroupBelowTheVisibleCorner)
{
    Append(u"text");
    auto* a = AddObject(plat::Rect(1500, 1200, 2100, 1600), kWrapBoth, 1);
    auto* b = AddObject(plat::Rect(2300, 1800, 2700, 2000), kWrapBoth, 2);
    AddObject(plat::Rect(900, 2200, 1200, 2400), kWrapBoth, 3);
    a->SetSelected(true);
    b->SetSelected(true);
    ASSERT_TRUE(doc.EditCopy());
    EXPECT_EQ(Formats(), (std::set<plat::String>{kBlockClipboardFormat, kRtfClipboardFormat, kPngClipboardFormat}));
    EXPECT_EQ(doc.GetClipboardPasteKind(), CQlDoc::kPasteBlock);
    // The PNG for other programs spans the two selected objects' boxes on the screen.
    const Bytes& png = window.m_clipboard.at(kPngClipboardFormat);
    ASSERT_GE(png.size(), 24u);
    auto be32 = [&](size_t at) { return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]; };
    EXPECT_EQ(png[1], 'P');
    EXPECT_NEAR(be32(16), (2700 - 1500) / 15 + 1, 1) << "width";
    EXPECT_NEAR(be32(20), (2000 - 1200) / 15 + 1, 1) << "height";
    // The RTF holds the two selected objects as shapes, not the third.
    const Bytes& rtf = window.m_clipboard.at(kRtfClipboardFormat);
    const std::string text(rtf.begin(), rtf.end());
    int shapes = 0;
    for (size_t at = 0; (at = text.find("{\\shp{", at)) != std::string::npos; ++at) ++shapes;
    EXPECT_EQ(shapes, 2) << text;

    window.m_scroll = plat::Point(0, 30);
    const plat::Point origin = doc.PixelsToTwipsPoint(20, 50);
    for (int paste = 1; paste <= 2; ++paste) {
        ASSERT_TRUE(doc.EditPaste()) << paste;
        ASSERT_EQ(body().GetObjectCount(), 3 + 2 * paste);
        auto* first = static_cast<objtest::CTestObject*>(body().GetObject(1 + 2 * paste));
        auto* second = static_cast<objtest::CTestObject*>(body().GetObject(2 + 2 * paste));
        EXPECT_EQ(first->m_tag, 1);
        EXPECT_EQ(first->m_bounds, plat::Rect(origin.x, origin.y, origin.x + 600, origin.y + 400)) << paste;
        EXPECT_EQ(second->m_bounds,
                  plat::Rect(origin.x + 800, origin.y + 600, origin.x + 1200, origin.y + 800)) << paste;
        EXPECT_EQ(body().GetSelectedCount(), 2) << "only the pasted group is selected";
        EXPECT_TRUE(first->IsSelected() && second->IsSelected());
    }
    EXPECT_EQ(doc.GetReferencePasteCount(), 0);
    EXPECT_EQ(doc.GetFormatState()->GetFocusObject(), &body());
    ExpectSound();
    doc.EditUndo();
    EXPECT_EQ(body().GetObjectCount(), 5);

    // From the reference pane: the group comes over and counts once.
    CDocBody& r = *reference.GetBody();
    auto* theirs = static_cast<objtest::CTestObject*>(r.AddObject(objtest::NewObject(&reference, 1000, 900, 500, 200)));
    theirs->m_tag = 9;
    theirs->SetSelected(true);
    ASSERT_TRUE(reference.EditCopy());
    ASSERT_TRUE(doc.EditPaste());
    ASSERT_EQ(body().GetObjectCount(), 6);
    EXPECT_EQ(static_cast<objtest::CTestObject*>(body().GetObject(5))->m_tag, 9);
    EXPECT_EQ(body().GetObject(5)->m_bounds, plat::Rect(origin.x, origin.y, origin.x + 500, origin.y + 200));
    EXPECT_EQ(doc.GetReferencePasteCount(), 1);
    EXPECT_EQ(r.GetObjectCount(), 1) << "copying leaves the reference document as it was";
}

TEST_F(Clipboard, UnicodeTextGoesOutWholeAndComesIn)
{
    Append(u"你好 world\rsecond");
    Select(0, body().GetCount() - 1);
    ASSERT_TRUE(doc.EditCopy());
    EXPECT_EQ(window.m_clipboard[kUnicodeTextClipboardFormat], Utf16Bytes(u"你好 world\nsecond"));

    // Longer than any fixed buffer: all of it.
    const std::u16string longText(1500, u'x');
    Append(u"\r" + longText);
    Select(body().GetCount() - 1 - 1500, body().GetCount() - 1);
    ASSERT_TRUE(doc.EditCopy());
    EXPECT_EQ(window.m_clipboard[kUnicodeTextClipboardFormat].size(), 1500u * 2 + 2);

    // From another program: CR LF is one paragraph end, the text ends at its NUL, and a
    // last odd byte is no character.
    window.m_clipboard.clear();
    Bytes in = Utf16Bytes(u"甲乙\r\nc", false);
    in.push_back(0x41);
    window.m_clipboard[kUnicodeTextClipboardFormat] = in;
    Caret(0);
    ASSERT_TRUE(doc.EditPaste());
    EXPECT_EQ(Text().substr(0, 5), u"甲乙\nc你");
    Bytes stopped = Utf16Bytes(u"z");
    const Bytes tail = Utf16Bytes(u"never");
    stopped.insert(stopped.end(), tail.begin(), tail.end());
    window.m_clipboard[kUnicodeTextClipboardFormat] = stopped;
    Caret(0);
    ASSERT_TRUE(doc.EditPaste());
    EXPECT_EQ(Text().substr(0, 3), u"z甲乙");
}

TEST_F(Clipboard, ThePasteCommandTakesTheRichestFormatThatFits)
{
    struct Row {
        const char* what;
        std::vector<const char16_t*> formats;
        int kind;      // the canvas's kind
        bool command;  // the frame's paste command
    };
    const Row rows[] = {
        {"empty", {}, 0, false},
        {"unicode", {kUnicodeTextClipboardFormat}, CQlDoc::kPasteUnicodeText, true},
        {"cells need a table", {kUnitClipboardFormat, kUnicodeTextClipboardFormat}, CQlDoc::kPasteUnit, false},
        {"objects before text", {kBlockClipboardFormat, kUnicodeTextClipboardFormat}, CQlDoc::kPasteBlock, true},
        {"text block first", {kUnicodeTextClipboardFormat, kBlockClipboardFormat, kTextClipboardFormat},
         CQlDoc::kPasteText, true},
        {"page: the command only", {kPageClipboardFormat}, 0, true},
        {"RTF is not read yet", {u"Rich Text Format"}, 0, false},
    };
    for (const Row& row : rows) {
        window.m_clipboard.clear();
        for (const char16_t* f : row.formats) window.m_clipboard[f] = Bytes{0};
        EXPECT_EQ(doc.GetClipboardPasteKind(), row.kind) << row.what;
        EXPECT_EQ(doc.CanEditPaste(), row.command) << row.what;
    }
    // A selected object takes no text: the page block is not offered.
    AddObject(plat::Rect(1500, 1200, 2100, 1600))->SetSelected(true);
    window.m_clipboard.clear();
    window.m_clipboard[kPageClipboardFormat] = Bytes{0};
    EXPECT_FALSE(doc.CanPastePage());
    EXPECT_FALSE(doc.CanEditPaste());
}

TEST_F(Clipboard, CutDeletesOnlyWhatReachedTheClipboard)
{
    Append(u"keep this");
    Select(5, 9);
    doc.SetModified(false);
    window.m_clipboardHeldElsewhere = true;
    const State before = Now();
    EXPECT_FALSE(doc.EditCut());
    ExpectUnchanged(before, "the clipboard would not open");
    EXPECT_TRUE(body().HasSelection());

    window.m_clipboardHeldElsewhere = false;
    ASSERT_TRUE(doc.EditCut());
    EXPECT_EQ(Text(), u"keep ");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(window.m_clipboardOpen) << "closed after the copy";
    ASSERT_TRUE(doc.EditPaste());
    EXPECT_EQ(Text(), u"keep this");
}

// A cut of text above an object's paragraph, pasted back where it was, gives the object
// back its place. An object whose place below its paragraph falls between two pages stands
// at the top of the next page's text; the cut brings it up onto the first page with its
// paragraph, and the paste must take it back down, as its paragraph's place alone
// decides, not where it stood in between.
TEST_F(Clipboard, ACutAbovePastedBackGivesTheObjectBelowItsParagraphItsPlace)
{
    // One-line paragraphs, six to a page; a box at the top of the second page's text,
    // above the seventh line, anchored to the sixth paragraph at the first page's foot.
    Append(u"一\r二\r三\r四\r五\r六\r七\r八\r九\r十");
    const int sixth = IndexOf(u'六') + 1;
    ASSERT_EQ(PageOf(sixth), 0);
    ASSERT_EQ(PageOf(sixth + 1), 1);
    const plat::Rect next = TextArea(1);
    auto* box = AddObject(plat::Rect(next.left, next.top + 20, next.left + 600, next.top + 320), kWrapNone);
    ASSERT_EQ(box->m_anchorName, static_cast<const CParaEndItem&>(Item(sixth)).GetName());
    // Two lines less above: the box's place below its paragraph falls between the pages,
    // above the second page's paper.
    Select(0, 4);
    ASSERT_TRUE(doc.EditCut());
    ASSERT_EQ(box->m_bounds.top, next.top) << "the box stands at the top of the next page's text";
    const std::string dump = DumpLayout(body());

    // Three lines less: the box stands on the first page, below its paragraph.
    Select(0, 6);
    ASSERT_TRUE(doc.EditCut());
    ASSERT_EQ(body().GetObjectCount(), 1) << "the box is anchored below the cut";
    ASSERT_LT(body().GetObject(0)->m_bounds.top, TextArea(0).bottom) << "the box came up with its paragraph";
    Caret(0);
    ASSERT_TRUE(doc.EditPaste());
    EXPECT_EQ(body().GetObject(0)->m_bounds.top, next.top);
    EXPECT_EQ(testsupport::FirstDifference(dump, DumpLayout(body())), "");
    ExpectSound();
}

// A cut pasted back where it was gives an object the user moved its place back: one put
// above every paragraph end follows none (the paragraph it followed before must not carry
// it away), and one put above a page's text keeps its offset from its paragraph there.
TEST_F(Clipboard, ACutPastedBackLeavesAnObjectTheUserMovedWhereItStood)
{
    struct Case {
        const char* name;
        // Where the box is moved to, from the pages' text areas.
        int (*to)(const plat::Rect& first, const plat::Rect& second);
        int cutTo;      // the cut takes the items from 0 to this
        bool follows;   // the box goes up with the paragraph it follows
    };
    const Case cases[] = {
        {"above every paragraph end", [](const plat::Rect& first, const plat::Rect&) { return first.top - 100; }, 6,
         false},
        {"above the second page's text", [](const plat::Rect&, const plat::Rect& second) { return second.top - 100; },
         2, true},
    };
    // Each case on a document of its own, and to its end whatever the one before found.
    auto run = [&](const Case& c) {
        SetUp();
        // One-line paragraphs, six to a page; a box below the third.
        Append(u"一\r二\r三\r四\r五\r六\r七\r八\r九\r十");
        ASSERT_EQ(PageOf(IndexOf(u'七')), 1);
        const int third = IndexOf(u'三') + 1;
        auto* box = AddObject(plat::Rect(2000, Item(third + 1).GetLineTop() + 20, 2600, Item(third + 1).GetLineTop() + 320),
                              kWrapNone);
        ASSERT_EQ(box->m_anchorName, ParaEnd(body(), third).GetName());
        // Moved as the arrow keys move it, a pixel being 15 twips.
        const int to = c.to(TextArea(0), TextArea(1));
        box->MoveBy(false, 0, (to - box->m_bounds.top) / 15);
        ASSERT_EQ(box->m_anchorState, c.follows ? kAnchorAttached : kAnchorNone);
        const plat::Rect placed = box->m_bounds;
        const int line = Item(IndexOf(u'二')).GetLineTop() - Item(0).GetLineTop();
        const std::string dump = DumpLayout(body());

        Select(0, c.cutTo);
        ASSERT_TRUE(doc.EditCut());
        ASSERT_EQ(body().GetObjectCount(), 1) << "the box is not cut with the text";
        EXPECT_EQ(box->m_bounds.top, placed.top - (c.follows ? line : 0));
        Caret(0);
        ASSERT_TRUE(doc.EditPaste());
        ASSERT_EQ(body().GetObjectCount(), 1);
        EXPECT_EQ(body().GetObject(0)->m_bounds.top, placed.top);
        EXPECT_EQ(testsupport::FirstDifference(dump, DumpLayout(body())), "");
        ExpectSound();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}

// An object below the n-th paragraph end of a body: dy below that end's top.
struct BoxBelow {
    int paragraph, dy, left, width, height;
    std::uint8_t wrap;
};

// Ten paragraphs of Chinese and Latin text that wrap on a small page, for boxes beside them.
const std::u16string kBoxedParagraphs = u"第一段文字，有好几行，在小页面上换行换行换行换行。\r二\r"
                                        u"第三段 with some Latin words that wrap around the boxes beside them.\r"
                                        u"四四四四四四四四四四四四四四四四四四四四四四四四四四四四\r五\r六六六六六六\r七\r八八八八八八八八八八八八八八\r九\r十";

// The index of the n-th paragraph end of a body (its last item when it has fewer).
int ParagraphEndOf(const CDocBody& b, int n)
{
    for (int i = 0; i < b.GetCount(); ++i)
        if (IsParaEndType(b.GetItem(i)->GetNodeType()) && n-- == 0) return i;
    return b.GetCount() - 1;
}

// Adds the boxes below their paragraph ends as the body now lays them out.
void AddBoxesBelow(CQlDoc& d, const std::vector<BoxBelow>& boxes)
{
    CDocBody& b = *d.GetBody();
    for (const BoxBelow& x : boxes) {
        const int top = b.GetItem(ParagraphEndOf(b, x.paragraph))->GetTop() + x.dy;
        b.AddObject(objtest::NewObject(&d, x.left, top, x.width, x.height, x.wrap));
    }
}

// A cut of text that carries objects, pasted back where it was, brings its objects back
// at the boxes they were cut from, anchored as they were: its text and its objects go in
// together, as they stood, rather than each object against a layout of the block's text
// that lacks the objects still to come.
TEST_F(Clipboard, ACutWithObjectsPastedBackBringsThemBackWhereTheyStood)
{
    // Boxes below paragraphs (as the first layout without them puts the paragraphs), some
    // over the text of the paragraphs after their own.
    const std::vector<BoxBelow> boxes = {
        {4, 300, 1500, 1000, 400, kWrapRight}, {5, 600, 766, 3403, 500, kWrapNone},
        {7, 350, 2000, 1400, 1800, kWrapBoth}, {8, 900, 900, 600, 300, kWrapBoth},
        {6, 240, 766, 3403, 400, kWrapNone},
    };
    auto paragraphEnd = [&](int n) { return ParagraphEndOf(body(), n); };
    // Each object as the dump writes it, without its place in the stacking order (a paste
    // puts its objects on top) nor the index of its paragraph end.
    auto objectLine = [&](int k) {
        const CFloatObject& o = *body().GetObject(k);
        return std::to_string(o.m_bounds.left) + "," + std::to_string(o.m_bounds.top) + " " +
               std::to_string(o.m_bounds.Width()) + "x" + std::to_string(o.m_bounds.Height()) + " anchor " +
               std::to_string(o.m_anchorState) + " offset " + std::to_string(o.m_anchorOffset);
    };
    int carrying = 0;
    for (int from = 0; from < 9; ++from) {
        for (int to = from + 1; to < 10; ++to) {
            SCOPED_TRACE("paragraphs " + std::to_string(from) + " to " + std::to_string(to - 1));
            SetUp();
            Append(kBoxedParagraphs);
            AddBoxesBelow(doc, boxes);
            body().BuildPageRegions();
            body().RelayoutWhole();
            for (int k = 0; k < 8 && body().HasObjectToMove(); ++k) body().RelayoutWhole();
            ASSERT_FALSE(body().HasObjectToMove());
            const int start = from == 0 ? 0 : paragraphEnd(from - 1) + 1;
            Select(start, paragraphEnd(to - 1) + 1);
            std::multiset<std::string> cut;
            for (const int k : body().GetSelectionObjects()) cut.insert(objectLine(k));
            if (cut.empty()) continue;
            ++carrying;
            const int first = body().GetItem(start)->GetLineTop();
            ASSERT_TRUE(doc.EditCut());
            Caret(start);
            ASSERT_TRUE(doc.EditPaste());
            ASSERT_EQ(body().GetItem(start)->GetLineTop(), first);
            std::multiset<std::string> pasted;
            for (int k = body().GetObjectCount() - static_cast<int>(cut.size()); k < body().GetObjectCount(); ++k)
                pasted.insert(objectLine(k));
            EXPECT_EQ(pasted, cut);
            ExpectSound();
        }
    }
    EXPECT_GT(carrying, 20);
}

// A block ends with the top of its first line when it carries objects, and then with the
// top of the line after it when text follows it. One written before blocks carried either,
// or the first alone, still pastes, each object placed below its paragraph end as it was
// then; either entry in a block without objects, one twice, or the line after without the
// first line is no block of ours.
TEST_F(Clipboard, ABlockWithoutItsFirstLinesTopPastesAsBefore)
{
    Append(u"one\rtwo\rthree");
    AddObject(plat::Rect(1500, Item(IndexOf(u't')).GetLineTop() + 400, 2100, Item(IndexOf(u't')).GetLineTop() + 700));
    const plat::Rect box = body().GetObject(0)->m_bounds;
    const int firstTop = Item(0).GetLineTop();
    const int afterTop = Item(IndexOf(u't', 1)).GetLineTop();
    ASSERT_GT(afterTop, firstTop);
    Select(0, IndexOf(u't', 1));
    ASSERT_TRUE(doc.EditCut());
    const Bytes block = window.m_clipboard[kPageClipboardFormat];
    {
        const auto parsed = body().ReadClipboardBlock(block, kArchiveClipboard);
        EXPECT_EQ(parsed.block.copiedTop, std::optional<std::int32_t>(firstTop));
        EXPECT_EQ(parsed.block.copiedNextTop, std::optional<std::int32_t>(afterTop)) << "where the text after stood";
    }
    auto withCount = [](Bytes b, int delta) {
        b[4] = static_cast<std::uint8_t>(b[4] + delta);
        return b;
    };
    auto append = [](Bytes b, const Bytes& tail) {
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    // The flag, the count and the last two entries: each its type and a top.
    ASSERT_GT(block.size(), 20u);
    const Bytes next(block.end() - 6, block.end());
    const Bytes entry(block.end() - 12, block.end() - 6);
    ASSERT_EQ(entry[0], 0x20);
    ASSERT_EQ(entry[1], 0xFF);
    ASSERT_EQ(next[0], 0x21);
    ASSERT_EQ(next[1], 0xFF);
    const Bytes items(block.begin(), block.end() - 12);
    const Bytes older = withCount(items, -2);
    const Bytes firstOnly = withCount(append(items, entry), -1);
    const Bytes twice = append(withCount(block, 1), next);
    const Bytes nextAlone = append(withCount(items, -1), next);

    const int cutTo = body().GetCount();
    for (const auto& [what, bytes, pastes] :
         {std::tuple{"older", older, true}, std::tuple{"the first line only", firstOnly, true},
          std::tuple{"the first line twice", append(withCount(block, 1), entry), false},
          std::tuple{"the line after twice", twice, false}, std::tuple{"the line after alone", nextAlone, false}}) {
        window.m_clipboard.clear();
        window.m_clipboard[kPageClipboardFormat] = bytes;
        Caret(0);
        EXPECT_EQ(doc.EditPaste(), pastes) << what;
        EXPECT_EQ(body().GetObjectCount(), pastes ? 1 : 0) << what;
        if (!pastes) continue;
        const CFloatObject& pasted = *body().GetObject(0);
        EXPECT_EQ(pasted.m_anchorName, ParaEnd(body(), IndexOf(u'w') + 2).GetName()) << what;
        EXPECT_EQ(pasted.m_bounds.left, box.left) << what;
        ExpectSound();
        ASSERT_TRUE(doc.EditUndo());
        ASSERT_EQ(body().GetCount(), cutTo);
    }

    // Text alone carries no first line's top: the entry there is refused.
    Select(0, 3);
    ASSERT_TRUE(doc.EditCopy());
    Bytes text = withCount(window.m_clipboard[kPageClipboardFormat], 1);
    text.insert(text.end(), entry.begin(), entry.end());
    window.m_clipboard.clear();
    window.m_clipboard[kPageClipboardFormat] = text;
    const State before = Now();
    EXPECT_FALSE(doc.EditPaste());
    ExpectUnchanged(before, "the entry without objects");
}

TEST_F(Clipboard, TextMarkedDeletedIsNotPastedAsLiveText)
{
    doc.GetAuthors().Append(1, u"甲");
    doc.GetAuthors().Append(2, u"乙");
    doc.SetCurAuthorIndex(0);
    for (char16_t c : std::u16string(u"abc")) doc.InsertChar(c);
    doc.SetCurAuthorIndex(1);
    Caret(2);
    doc.Backspace();
    ASSERT_NE(Item(1).GetFormat().m_deletedBy, 0);
    doc.SetRevisionsShown(true);
    Select(0, 3);
    ASSERT_TRUE(doc.EditCopy());
    EXPECT_EQ(window.m_clipboard[kUnicodeTextClipboardFormat], Utf16Bytes(u"ac"));
    Caret(body().GetCount() - 1);
    const int end = body().GetCount() - 1;
    ASSERT_TRUE(doc.EditPaste());
    ASSERT_EQ(body().GetCount() - 1, end + 2);
    for (int i = end; i < end + 2; ++i) EXPECT_EQ(Item(i).GetFormat().m_deletedBy, 0) << i;
    EXPECT_EQ(Item(end).GetCode(), u'a');
    EXPECT_EQ(Item(end + 1).GetCode(), u'c');
}

// Blocks from another program are checked whole before the document changes.
TEST_F(Clipboard, ADamagedBlockIsRefusedWithoutAChange)
{
    Append(u"one\rtwo");
    auto* box = AddObject(plat::Rect(1500, 1200, 2100, 1600));
    body().RelayoutWhole();
    ASSERT_FALSE(box->m_anchorName.empty());
    Select(0, body().GetCount() - 1);
    ASSERT_TRUE(doc.EditCopy());
    const Bytes page = window.m_clipboard[kPageClipboardFormat];
    const Bytes text = window.m_clipboard[kTextClipboardFormat];
    body().DeselectAll();
    box->SetSelected(true);
    ASSERT_TRUE(doc.EditCopy());
    const Bytes objects = window.m_clipboard[kBlockClipboardFormat];
    Caret(2);
    body().DeselectAll();
    doc.SetModified(false);

    struct Damage {
        const char* what;
        Bytes (*make)(Bytes);
    };
    const Damage damages[] = {
        {"reference flag 2", [](Bytes b) { b[0] = 2; return b; }},
        {"count beyond the data", [](Bytes b) { b[4] = 0xFF; b[5] = 0xFF; b[6] = 0xFF; b[7] = 0x0F; return b; }},
        {"negative count", [](Bytes b) { b[7] = 0x80; return b; }},
        {"empty", [](Bytes) { return Bytes(); }},
    };
    auto refused = [&](const char16_t* format, const Bytes& block, const std::string& what) {
        window.m_clipboard.clear();
        window.m_clipboard[format] = block;
        const State before = Now();
        EXPECT_FALSE(doc.EditPaste()) << what;
        ExpectUnchanged(before, what);
        EXPECT_EQ(body().GetObjectCount(), 1) << what;
    };
    for (const auto& [format, good] : {std::pair{kPageClipboardFormat, page}, std::pair{kTextClipboardFormat, text},
                                       std::pair{kBlockClipboardFormat, objects}}) {
        const std::string name = plat::Utf16ToUtf8(format);
        for (const Damage& d : damages) refused(format, d.make(good), name + ": " + d.what);
        // Every block cut short anywhere.
        for (size_t n = 0; n < good.size(); ++n)
            refused(format, Bytes(good.begin(), good.begin() + static_cast<long>(n)), name + " cut at " + std::to_string(n));
    }

    // An object entry whose type has no class (its record cannot be measured).
    plat::MemFile mem;
    {
        plat::Archive ar(mem, plat::Archive::kStore);
        box->Save(ar, kArchiveClipboard, 0, 0);
        ar.Flush();
    }
    const Bytes record = mem.Data();
    const auto found = std::search(page.begin(), page.end(), record.begin(), record.end());
    ASSERT_NE(found, page.end());
    Bytes unknown = page;
    const size_t type = static_cast<size_t>(found - page.begin()) - 2;
    ASSERT_EQ(unknown[type], objtest::kTestType);
    unknown[type] = 20;
    refused(kPageClipboardFormat, unknown, "object type 20");

    // The good blocks still paste.
    window.m_clipboard.clear();
    window.m_clipboard[kPageClipboardFormat] = page;
    EXPECT_TRUE(doc.EditPaste());
    EXPECT_EQ(body().GetObjectCount(), 2);
}

// Text copied with the objects anchored to its paragraphs, pasted into a body that lays
// out only what each placement changed, leaves the layout that a whole layout before and
// after each object leaves.
TEST_F(Clipboard, PastedObjectsArePlacedAsWithAWholeLayoutForEach)
{
    const std::u16string& copied = kBoxedParagraphs;
    const std::vector<BoxBelow> boxes = {
        {1, 320, 766, 1200, 600, kWrapBoth},   {1, 400, 2400, 700, 900, kWrapLeft},
        {4, 300, 1500, 1000, 400, kWrapRight}, {5, 600, 766, 3403, 500, kWrapNone},
        {7, 350, 2000, 1400, 1800, kWrapBoth}, {8, 900, 900, 600, 300, kWrapBoth},
        // Closer below their paragraphs than a placement puts them: they move up after it.
        {0, 250, 1900, 900, 300, kWrapBoth},   {6, 240, 766, 3403, 400, kWrapNone},
    };
    struct Case {
        const char* name;
        std::u16string text;   // the body pasted into, with its own objects below the copied
        std::vector<BoxBelow> own; // boxes' places
        int caret;             // where the paste goes (-1: the end)
        int selected;          // items after the caret the paste replaces
        int ownGone;           // own boxes anchored in them, which go with them
        plat::Rect margins;
        plat::Size paper;
    };
    std::u16string longText;
    for (int i = 0; i < 470; ++i) longText += u"页\r";
    const std::vector<Case> cases = {
        {"at the end", u"前文一段。\r第二段", {}, -1, 0, 0, kSmallMargins, kSmallPaper},
        {"into the middle, the body's own objects below",
         u"甲\r乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙\r丙\r丁丁丁\r戊\r己己己己己己己己己己己己己己己己己",
         {{2, 200, 766, 900, 700, kWrapBoth}, {4, 0, 2600, 900, 400, kWrapLeft}}, 3, 0, 0, kSmallMargins, kSmallPaper},
        {"over a selection", u"甲乙丙\r丁戊己\r庚辛", {{1, 100, 1200, 800, 500, kWrapBoth}}, 2, 6, 1, kSmallMargins,
         kSmallPaper},
        {"over a selection that keeps the body's object", u"甲乙丙\r丁戊己\r庚辛", {{1, 100, 1200, 800, 500, kWrapBoth}},
         0, 2, 0, kSmallMargins, kSmallPaper},
        {"into the overflow", longText, {}, -1, 0, 0, plat::Rect(5, 5, 5, 5), plat::Size(30, 20)},
    };

    auto place = [&](CQlDoc& d, const std::u16string& text, const std::vector<BoxBelow>& places,
                     const plat::Rect& margins, plat::Size paper) {
        d.Reset();
        d.SetPageSettings(margins, paper);
        CDocBody& b = *d.GetBody();
        b.SetPageGeometry(margins.left, margins.top, margins.right, margins.bottom, paper.cx, paper.cy);
        AppendText(b, text);
        b.BuildPageRegions();
        b.RelayoutWhole();
        AddBoxesBelow(d, places);
        b.BuildPageRegions();
        b.RelayoutWhole();
    };

    CHeadlessWindows sourceWindow;
    CQlDoc source{&sourceWindow, &sourceWindow};
    place(source, copied, boxes, kSmallMargins, kSmallPaper);
    CDocBody& s = *source.GetBody();
    s.SetSelection(s.GetEndPos(), s.GetStartPos());
    const Bytes block = s.CopyTextBlock(true);
    const int carried = static_cast<int>(s.ReadClipboardBlock(block, kArchiveClipboard).block.objects.size());
    ASSERT_GE(carried, 5) << "the boxes anchor to the copied paragraphs";

    for (const Case& c : cases) {
        CHeadlessWindows windows[2];
        CQlDoc whole{&windows[0], &windows[0]};
        CQlDoc changed{&windows[1], &windows[1]};
        for (CQlDoc* d : {&whole, &changed}) {
            place(*d, c.text, c.own, c.margins, c.paper);
            CDocBody& b = *d->GetBody();
            b.SetWholePlacementLayouts(d == &whole);
            const int at = c.caret < 0 ? b.GetCount() - 1 : c.caret;
            b.SetSelection(CTextPos(at + c.selected, b.GetName()), CTextPos(at, b.GetName()));
            plat::SetMessageBoxHandler([](const plat::MessageBoxRecord&) { return plat::kIdOk; });
            ASSERT_TRUE(d->InsertArchiveBlock(block, kArchiveClipboard, true)) << c.name;
            plat::SetMessageBoxHandler(nullptr);
        }
        CDocBody& w = *whole.GetBody();
        CDocBody& p = *changed.GetBody();
        ASSERT_EQ(p.GetObjectCount(), static_cast<int>(c.own.size()) - c.ownGone + carried) << c.name;
        EXPECT_EQ(DiffLayouts(TakeLayoutSnapshot(w), TakeLayoutSnapshot(p)), "") << c.name;
        EXPECT_EQ(DumpLayout(w), DumpLayout(p)) << c.name;
        const std::vector<std::string> faults = CheckLayoutInvariants(p);
        EXPECT_TRUE(faults.empty()) << c.name << "\n" << Join(faults);
    }
}

} // namespace
