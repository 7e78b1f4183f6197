// Text painting, colour resolving and the render context, checked by pixel probes on a
// bitmap: text is drawn with greyscale antialiasing, so glyph pixels are the text colour or
// a mix of it with the white page (TextInkOf); lines and marks carry their colour exactly.
#include <optional>
#include <string>
#include <vector>

#include "document/line_layout.h"
#include "document/render_context.h"
#include "document/text_paint.h"
#include "document/units.h"
#include "resources/res_bitmaps.h"
#include "tests/document/layout_support.h"
#include "tests/support/pixel_probe.h"

namespace {

using layouttest::TextBox;
using plat::ColorRef;
using plat::Rgb;
using testsupport::Ink;
using testsupport::InkOf;
using testsupport::TextInkOf;

using testsupport::kWhite;
using testsupport::kBlack;
using testsupport::kRed;

// The longest horizontal run of a colour on row y between x0 and x1.
int LongestRun(const plat::Bitmap& bmp, int y, int x0, int x1, ColorRef color)
{
    // Scans x0 up to but not including x1 and returns the length of the longest unbroken stretch;
    // for the row red, red, white, red it returns 2.
    int best = 0, run = 0;
    for (int x = x0; x < x1; ++x) {
        // The match is exact, so an antialiased pixel breaks a run; runs are therefore only
        // measured for lines and marks, never for glyph edges.
        run = bmp.GetPixel(x, y) == color ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// A frame laid out in a column and painted on a white bitmap at (kX0, kY0).
class PaintTest : public testing::Test {
protected:
    // The page is painted 10 pixels in from the bitmap's corner, so marks that start a pixel
    // before a cell (the single underline does) still land on the bitmap.
    static constexpr int kX0 = 10;
    static constexpr int kY0 = 10;

    // The bitmap is filled white before it is selected, so every pixel a probe finds that is not
    // white was painted by the test.
    PaintTest() : bmp(plat::Bitmap::Create(600, 200))
    {
        bmp->Fill(kWhite);
        dc.Select(bmp.get());
    }

    // Lays items 0 to Count() out as one column, 8000 twips wide and left-aligned unless a test
    // asks otherwise; it must run again after any change to the items or to whether revisions are
    // shown.
    void LayOut(int width = 8000, int align = kAlignLeft)
    {
        CLineLayout layout(*t.box);
        layout.LayOutColumn(0, t.Count(), width, align, 1);
    }
    // Each call paints onto whatever the bitmap already holds, with a fresh render context that is
    // restored afterwards, so no font, pen or colour carries into the next call; the tests use
    // pass 1 as the screen pass and pass 4 as the other.
    void Paint(int pass = 1, bool marks = false, double zoom = 1.0)
    {
        CRenderContext rc(&t.doc, dc);
        t.box->Draw(dc, zoom, kX0, kY0, pass, rc, marks);
        rc.Restore(dc);
    }
    int Px(int twips) const { return TwipsToPixels(dc, 1.0, twips); }
    // The pixel cell of an item: its box on its line.
    plat::Rect Cell(int i) const
    {
        // The horizontal extent comes from the item's left edge and drawn width, but the vertical
        // one from its line, so the cell is the full line's height even for a raised or smaller
        // item.
        const CTextItem* item = t.Item(i);
        return plat::Rect(kX0 + Px(item->GetLeft()), kY0 + Px(item->GetLineTop()),
                          kX0 + Px(item->GetLeft() + item->GetDrawnWidth()),
                          kY0 + Px(item->GetLineTop() + item->GetLineHeight()));
    }
    // The baseline is the item's own top plus its ascent, converted to pixels and offset by the
    // page origin.
    int Baseline(int i) const { return kY0 + Px(t.Item(i)->GetTop() + t.Item(i)->GetAscent()); }
    // Where underlines and wavy lines of item i lie: 4/96 inch under the baseline.
    int MarkRow(int i) const { return Baseline(i) + 4; }
    // Item i's double underline: two strokes 3 pixels apart, the first under the baseline
    // and no lower than a single one, the second inside the item's own line.
    void ExpectDoubleUnderline(int i) const
    {
        // Looks for the first row between the baseline and the single-underline row that is red
        // across the whole cell; the row below it must hold no red and the row three below must be
        // red again across the cell.
        const plat::Rect c = Cell(i);
        int first = -1;
        for (int y = Baseline(i) + 1; y <= MarkRow(i) && first < 0; ++y)
            if (LongestRun(*bmp, y, c.left, c.right, kRed) == c.Width()) first = y;
        ASSERT_GE(first, 0) << "no first stroke under item " << i;
        EXPECT_EQ(LongestRun(*bmp, first + 1, c.left, c.right, kRed), 0) << i;
        EXPECT_EQ(LongestRun(*bmp, first + 3, c.left, c.right, kRed), c.Width()) << i;
        // The second stroke must lie above the cell's bottom or, when the line box ends higher, no
        // lower than the single underline's row; for a MarkRow of 34 and a first stroke at 32 the
        // second is at 35 and must be under max(bottom, 35).
        EXPECT_LT(first + 3, std::max(c.bottom, MarkRow(i) + 1)) << i;
    }

    // t owns the document and its items, bmp the page pixels, and dc draws into bmp from
    // construction on.
    TextBox t;
    std::unique_ptr<plat::Bitmap> bmp;
    plat::MemoryDc dc;
};

TEST_F(PaintTest, TextIsDrawnInItsCellsInItsColour)
{
    // Green sits in the middle byte, so this value equals Rgb(0, 0xC0, 0) whichever way the outer
    // bytes are ordered.
    t.format.m_color = 0x00C000;
    // Items 0 and 1 are the two CJK characters, item 2 is the space and items 3 to 7 are the five
    // Western letters.
    t.Set(u"中文 Quiln");
    LayOut();
    Paint();
    const ColorRef green = Rgb(0, 0xC0, 0);
    for (int i : {0, 1, 3, 4, 5, 6, 7}) EXPECT_GT(TextInkOf(*bmp, Cell(i), green).count, 0) << i;
    EXPECT_EQ(TextInkOf(*bmp, Cell(2), green, 0).count, 0) << "a space draws nothing";
    // Nothing outside the laid-out line.
    const plat::Rect line(kX0, Cell(0).top, Cell(7).right + 2, Cell(0).bottom);
    EXPECT_EQ(TextInkOf(*bmp, plat::Rect(0, 0, 600, 200), green, 0).count, TextInkOf(*bmp, line, green, 0).count);
    // No pure black anywhere shows the format's colour, not an automatic black, was used.
    EXPECT_EQ(TextInkOf(*bmp, plat::Rect(0, 0, 600, 200), kBlack).count, 0);
}

TEST_F(PaintTest, AutomaticColourIsTheDocumentsDefaultTextColour)
{
    // The format's colour is left as TextBox set it, so the character takes the document's default
    // text colour.
    t.doc.SetDefaultTextColor(Rgb(0, 0, 200));
    t.Set(u"中");
    LayOut();
    Paint();
    EXPECT_GT(TextInkOf(*bmp, Cell(0), Rgb(0, 0, 200)).count, 0);
}

TEST_F(PaintTest, EachUnderlineKind)
{
    t.format.m_color = 0x0000FF; // red
    // Items are a, b, space, 中, space, c, d, space, 文 at indices 0 to 8; a gets a single
    // underline, 中 a double one, and c and 文 a dotted one.
    t.Set(u"ab 中 cd 文");
    t.Modify(0, [](CCharFormat& f) { f.m_underline = 1; });
    t.Modify(3, [](CCharFormat& f) { f.m_underline = 2; });
    t.Modify(5, [](CCharFormat& f) { f.m_underline = 3; });
    t.Modify(8, [](CCharFormat& f) { f.m_underline = 3; });
    LayOut();
    Paint();
    // Single: one line from a pixel before the cell to a pixel after its drawn width.
    {
        const plat::Rect c = Cell(0);
        const int y = MarkRow(0);
        // The search reaches three pixels beyond each side, so a run of exactly the cell width
        // plus 2 means one pixel before the cell and one after it, with nothing further.
        EXPECT_EQ(LongestRun(*bmp, y, c.left - 3, c.right + 3, kRed), c.Width() + 2);
        EXPECT_EQ(bmp->GetPixel(c.left - 1, y), kRed);
        // Three rows down is where a double underline's second stroke would be; a single underline
        // leaves it clear.
        EXPECT_EQ(LongestRun(*bmp, y + 3, c.left - 3, c.right + 3, kRed), 0);
        // The probe on b starts two pixels inside its cell and stops one short of its right edge,
        // keeping out the extra pixel of a's underline.
        EXPECT_EQ(LongestRun(*bmp, MarkRow(1), Cell(1).left + 2, Cell(1).right - 1, kRed), 0) << "b is not underlined";
    }
    // Double: a second line 3 pixels below the first, both under their own line.
    ExpectDoubleUnderline(3);
    // Dotted: a dot 3 pixels across under the middle of the cell, for Western and CJK.
    for (int i : {5, 8}) {
        const plat::Rect c = Cell(i);
        const int y = MarkRow(i);
        // The probe covers six rows from the underline row, so the dot must start on that row and
        // be at most 3 rows deep; for a 10-pixel cell it must sit within pixels 3 to 6 of the
        // cell.
        const Ink dot = InkOf(*bmp, plat::Rect(c.left, y, c.right, y + 6), kRed);
        EXPECT_GT(dot.count, 0) << i;
        EXPECT_EQ(dot.box.top, y) << i;
        EXPECT_LE(dot.box.bottom, y + 3) << i;
        EXPECT_GE(dot.box.left, c.left + (c.Width() - 3) / 2) << i;
        EXPECT_LE(dot.box.right, c.left + (c.Width() - 3) / 2 + 3) << i;
    }
}

// Lines set solid (no gap beside the text's height): the two strokes rise to stay under
// their own line rather than cross the next line's text.
TEST_F(PaintTest, DoubleUnderlineStaysUnderItsOwnLine)
{
    t.format.m_color = 0x0000FF; // red
    // Item 2 is the line break, so items 0 and 1 are on the first line and item 3 starts the
    // second; only the first line is underlined.
    t.Set(u"HH\nHH");
    for (int i : {0, 1}) t.Modify(i, [](CCharFormat& f) { f.m_underline = 2; });
    LayOut();
    Paint();
    ASSERT_GT(Cell(3).top, Cell(0).top) << "two lines";
    for (int i : {0, 1}) ExpectDoubleUnderline(i);
}

TEST_F(PaintTest, MisspeltWordGetsAWavyLineOnlyOnTheScreenPass)
{
    t.Set(u"mmm cat");
    // The record is static, so the pointer the items hold stays valid across both paints and until
    // the items are cleared.
    alignas(8) static char errorRecord[8];
    auto* error = reinterpret_cast<CSpellError*>(errorRecord); // only its identity matters here
    for (int i = 0; i < 3; ++i) t.Item(i)->SetMisspelt(error);
    LayOut();
    // Pass 4 paints first, so any red seen after it can only come from that pass.
    Paint(4);
    const int y = MarkRow(0);
    // The probe spans the three letters of "mmm" plus a pixel, from three rows above the mark row
    // to one below it.
    const plat::Rect word(Cell(0).left, y - 3, Cell(2).right + 1, y + 2);
    EXPECT_EQ(InkOf(*bmp, word, kRed).count, 0);
    Paint(1);
    const int x = Cell(0).left;
    // A zigzag 2 pixels high: the low points every 4 pixels, the high ones between them.
    EXPECT_EQ(bmp->GetPixel(x + 2, y), kRed);
    EXPECT_EQ(bmp->GetPixel(x + 4, y - 2), kRed);
    EXPECT_EQ(bmp->GetPixel(x + 6, y), kRed);
    EXPECT_EQ(bmp->GetPixel(x + 4, y), kWhite);
    EXPECT_EQ(bmp->GetPixel(x + 2, y - 2), kWhite);
    const Ink wave = InkOf(*bmp, word, kRed);
    // The wave spans exactly rows y-2 to y.
    EXPECT_EQ(wave.box.Height(), 3);
    // Items 4 to 6 spell "cat", which is not marked misspelt, so no red falls under them.
    for (int i = 4; i < 7; ++i)
        EXPECT_EQ(InkOf(*bmp, plat::Rect(Cell(i).left, y - 3, Cell(i).right, y + 2), kRed).count, 0) << i;
    // The items are cleared so they no longer point at the record.
    for (int i = 0; i < 3; ++i) t.Item(i)->SetMisspelt(nullptr);
}

TEST_F(PaintTest, DeletedTextIsStruckOutInTheAuthorsColourWithRevisionsShown)
{
    t.AddAuthors(); // record 2 is author 7, colour 0x003250
    t.Set(u"oxo");
    // Only the middle 'x' is deleted, by the author in record 2.
    t.Modify(1, [](CCharFormat& f) { f.m_deletedBy = 2; });
    t.doc.SetRevisionsShown(true);
    LayOut();
    Paint();
    const ColorRef author = t.doc.GetAuthors().GetAuthorColor(2);
    // Asserted first, so the later probes look for a known colour rather than whatever the author
    // table happens to give.
    ASSERT_EQ(author, 0x003250u);
    const plat::Rect c = Cell(1);
    const Ink ink = InkOf(*bmp, c, author);
    EXPECT_GT(ink.count, 0);
    // The strike-out runs across the whole advance; no row of the glyph alone does.
    int struck = 0;
    // The longest author-coloured run over every row of the cell must equal the cell width.
    for (int y = c.top; y < c.bottom; ++y) struck = std::max(struck, LongestRun(*bmp, y, c.left, c.right, author));
    EXPECT_EQ(struck, c.Width());
    EXPECT_GT(TextInkOf(*bmp, Cell(0), kBlack).count, 0) << "undeleted text keeps its colour";

    // With revisions hidden the deleted character takes no room and is not drawn.
    bmp->Fill(kWhite);
    t.doc.SetRevisionsShown(false);
    LayOut();
    Paint();
    // After laying out again with revisions hidden, no pixel anywhere carries the author's colour.
    EXPECT_EQ(TextInkOf(*bmp, plat::Rect(0, 0, 600, 200), author, 0).count, 0);
}

TEST_F(PaintTest, InsertedTextTakesTheAuthorsColourOverTheAutomaticColour)
{
    t.AddAuthors();
    t.Set(u"中中");
    t.Modify(0, [](CCharFormat& f) { f.m_insertedBy = 2; });
    // Record 0 takes no revision colour: its insertion draws in the automatic black like unrevised
    // text.
    t.Modify(1, [](CCharFormat& f) { f.m_insertedBy = 0; });
    t.doc.SetRevisionsShown(true);
    LayOut();
    Paint();
    EXPECT_GT(TextInkOf(*bmp, Cell(0), 0x003250).count, 0);
    // No black at all in the first cell means the author's colour replaced the automatic colour
    // rather than being added beside it.
    EXPECT_EQ(TextInkOf(*bmp, Cell(0), kBlack).count, 0);
    EXPECT_GT(TextInkOf(*bmp, Cell(1), kBlack).count, 0) << "the first author's text is not coloured";
}

TEST_F(PaintTest, RevisionMarkerOfASpaceInTheAuthorsColour)
{
    t.AddAuthors();
    t.Set(u"a b");
    // The space, item 1, is inserted by the author in record 2.
    t.Modify(1, [](CCharFormat& f) { f.m_insertedBy = 2; });
    t.doc.SetRevisionsShown(true);
    LayOut();
    Paint(1, false);
    EXPECT_EQ(InkOf(*bmp, Cell(1), 0x003250).count, 0) << "spaces draw only with marks on";
    Paint(1, true);
    const CTextItem* sp = t.Item(1);
    // wh is the space's width and its font size in pixels; for a width of 6 and a size of 16 the
    // block starts 2 pixels in and 8 down from the item's top and is 3 wide and 4 high.
    const plat::Point wh = TwipsToPixelsPoint(dc, 1.0, sp->GetWidth(), sp->GetFormat().m_size);
    const int left = kX0 + Px(sp->GetLeft()) + wh.x / 3;
    const int top = kY0 + Px(sp->GetTop()) + wh.y / 2;
    const Ink block = InkOf(*bmp, Cell(1), 0x003250);
    EXPECT_EQ(block.box, plat::Rect(left, top, left + wh.x / 2, top + wh.y / 4));
    // A pixel count equal to the box's area means every pixel of the box is painted.
    EXPECT_EQ(block.count, block.box.Width() * block.box.Height()) << "filled";
}

TEST_F(PaintTest, BatchedRunIsCentredInItsLaidOutWidth)
{
    t.Set(u"ill");
    LayOut();
    // Give the word three times its width, as a wider screen font would leave it.
    int x = t.Item(0)->GetLeft();
    for (int i = 0; i < 3; ++i) {
        CTextItem* item = t.Item(i);
        item->SetWidth(3 * item->GetWidth());
        item->SetPos(x, item->GetTop());
        x += item->GetWidth();
    }
    Paint(4);
    // This description, at height -14, matches what the render context gives a 210-twip size at
    // zoom 1.0, as the font test further down shows.
    plat::Font font([] {
        plat::FontDesc d;
        d.face = u"Times New Roman";
        d.height = -14;
        d.charSet = plat::kDefaultCharSet;
        return d;
    }());
    plat::MemoryDc measure;
    measure.Select(&font);
    const int extent = measure.GetTextExtent(u"ill").cx;
    const int runWidth = Px(x - t.Item(0)->GetLeft());
    // The text's own extent is centred in the run, rounding to the right; a 60-pixel run and a
    // 19-pixel extent put the start 21 pixels in.
    const int start = kX0 + Px(t.Item(0)->GetLeft()) + (runWidth - extent + 1) / 2;
    const Ink ink = TextInkOf(*bmp, plat::Rect(kX0, 0, kX0 + Px(x), 200), kBlack, 0);
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.box.left, start);
    EXPECT_LE(ink.box.right, start + extent);
    // A quarter of the way in is well past where drawing from the left edge would put the first
    // ink.
    EXPECT_GT(ink.box.left, kX0 + runWidth / 4) << "not drawn from the run's left edge";

    // The interactive pass draws letter by letter from each item's left edge.
    bmp->Fill(kWhite);
    Paint(1);
    const Ink first = TextInkOf(*bmp, Cell(0), kBlack, 0);
    ASSERT_GT(first.count, 0);
    // Item 0's width is already tripled, so ink starting within its first half shows the glyph was
    // drawn from the item's left edge rather than centred.
    EXPECT_LT(first.box.left, kX0 + Px(t.Item(0)->GetWidth()) / 2);
}

TEST_F(PaintTest, SuperscriptIsSmallerAndRaisedByHalfTheSize)
{
    t.Set(u"HH");
    // m_position 1 makes the second H the superscript.
    t.Modify(1, [](CCharFormat& f) { f.m_position = 1; });
    LayOut();
    Paint();
    const Ink normal = TextInkOf(*bmp, Cell(0), kBlack);
    // The superscript's cell is the item's; its glyph may rise above the line box.
    plat::Rect c = Cell(1);
    // Ten pixels of headroom let the probe see a glyph raised above the line box.
    c.top -= 10;
    const Ink super = TextInkOf(*bmp, c, kBlack);
    ASSERT_GT(normal.count, 0);
    ASSERT_GT(super.count, 0);
    EXPECT_EQ(normal.box.bottom, Baseline(0));
    // The raised glyph ends 105 twips above its baseline, half of a 210-twip size.
    EXPECT_EQ(super.box.bottom, kY0 + Px(t.Item(1)->GetTop() + t.Item(1)->GetAscent() - 105));
    // The superscript's glyph is about two thirds the normal height, within three pixels of slack;
    // a 15-pixel H gives a 10-pixel one.
    EXPECT_NEAR(super.box.Height() * 3, normal.box.Height() * 2, 3);
}

TEST_F(PaintTest, CompressedOpeningMarkShowsTheRightHalfOfItsGlyph)
{
    t.Set(u"（（中");
    LayOut();
    // The second opening bracket is compressed to half its height in width.
    ASSERT_EQ(t.Item(1)->GetWidth(), t.Item(1)->GetHeight() / 2);
    // Each mark alone: the second is drawn half a cell to the left, so that the right
    // half of its glyph (where an opening mark's ink is) falls into its own half cell.
    auto inkOf = [&](int i) {
        bmp->Fill(kWhite);
        CRenderContext rc(&t.doc, dc);
        // Each item is drawn on its own onto a white page, so the probe over the whole bitmap sees
        // only that item's ink.
        t.Item(i)->Draw(dc, 1.0, kX0, kY0, 1, rc, false);
        rc.Restore(dc);
        return TextInkOf(*bmp, plat::Rect(0, 0, 600, 200), kBlack, 0);
    };
    const Ink full = inkOf(0);
    const Ink half = inkOf(1);
    ASSERT_GT(full.count, 0);
    // An equal pixel count shows the compressed mark's glyph is drawn whole, not clipped.
    ASSERT_EQ(half.count, full.count);
    const int origin0 = kX0 + Px(t.Item(0)->GetLeft());
    // The compressed mark's drawing origin is one item width to the left of its left edge;
    // measured from their origins, both glyphs' ink starts at the same offset.
    const int origin1 = kX0 + Px(t.Item(1)->GetLeft() - t.Item(1)->GetWidth());
    EXPECT_EQ(half.box.left - origin1, full.box.left - origin0);
    EXPECT_GE(half.box.left, Cell(1).left - 1);
    EXPECT_LE(half.box.right, Cell(1).right + 1);
}

TEST_F(PaintTest, ParagraphMarksOnlyOnTheScreenPassWithMarksOnAndNeverInCaptions)
{
    const plat::Bitmap* mark = LoadResBitmap(u"IDB_ENDPAR");
    ASSERT_NE(mark, nullptr);
    // An unknown resource name gives null, not a bitmap.
    EXPECT_EQ(LoadResBitmap(u"IDB_NOSUCH"), nullptr);
    // The paragraph-mark picture's ink colour; the page text is drawn in black, so only the mark
    // can match it.
    const ColorRef markInk = Rgb(64, 64, 160);
    struct Case {
        std::uint16_t container;
        int pass;
        bool marks;
        bool shown;
    };
    // The mark is drawn only in a plain container, on pass 1, with marks on; turning marks off,
    // painting pass 4 or using a caption container each hide it.
    const Case cases[] = {
        {kNodePlain, 1, true, true},
        {kNodePlain, 1, false, false},
        {kNodePlain, 4, true, false},
        {kNodeCaption, 1, true, false},
    };
    for (const Case& c : cases) {
        TextBox box(c.container);
        // Item 2 is the paragraph end, so the mark sits after "ab" on the first line.
        box.Set(u"ab\rc");
        CLineLayout(*box.box).LayOutColumn(0, box.Count(), 8000, kAlignLeft, 1);
        bmp->Fill(kWhite);
        CRenderContext rc(&box.doc, dc);
        box.box->Draw(dc, 1.0, kX0, kY0, c.pass, rc, c.marks);
        rc.Restore(dc);
        const CTextItem* end = box.Item(2);
        const int x = kX0 + Px(end->GetLeft());
        const int bottom = kY0 + Px(end->GetTop() + end->GetAscent());
        const int lineTop = kY0 + Px(end->GetLineTop());
        // The probe covers the whole width of the paragraph end's line and nothing else.
        const Ink ink = InkOf(*bmp, plat::Rect(0, lineTop, 600, lineTop + Px(end->GetLineHeight())), markInk);
        if (c.shown) {
            ASSERT_GT(ink.count, 0);
            EXPECT_EQ(ink.box.left, x);
            EXPECT_EQ(ink.box.bottom, bottom - 1) << "the picture's last row is paper";
            // The picture's left edge is at the item's left and its bottom at the baseline, so all
            // its ink lies within the picture's height above the baseline.
            EXPECT_GE(ink.box.top, bottom - mark->Height());
        } else {
            EXPECT_EQ(ink.count, 0) << c.container << " " << c.pass << " " << c.marks;
        }
    }
}

TEST_F(PaintTest, ReferencePaneIsPaintedAsAFullPass)
{
    t.Set(u"teh");
    alignas(8) static char errorRecord[8];
    t.Item(0)->SetMisspelt(reinterpret_cast<CSpellError*>(errorRecord));
    // In a reference document pass 1 is not an interactive pass, so the text is drawn but the
    // misspelling gets no wavy line.
    t.doc.SetReference(true);
    LayOut();
    Paint(1);
    EXPECT_GT(TextInkOf(*bmp, Cell(0), kBlack).count, 0);
    EXPECT_EQ(InkOf(*bmp, plat::Rect(0, 0, 600, 200), kRed).count, 0);
    EXPECT_FALSE(IsInteractivePass(&t.doc, 1));
    t.Item(0)->SetMisspelt(nullptr);
}

// ---- the colour resolver and the render context ----------------------------------------

TEST(ColorRef, ResolvesTheAutomaticColoursFromTheDocument)
{
    CQlDoc doc;
    doc.SetDefaultTextColor(0x112233);
    CColorRef colors(&doc);
    // The automatic text colour comes from the document, the automatic fill colour from the
    // header's default, and any other value drops its top byte: 0x7F123456 gives 0x123456.
    EXPECT_EQ(colors.Resolve(kAutoTextColor), 0x112233u);
    EXPECT_EQ(colors.Resolve(kAutoFillColor), 0x00FFFF00u) << "the header's default fill colour";
    EXPECT_EQ(colors.Resolve(static_cast<std::int32_t>(0x7F123456)), 0x123456u);
    EXPECT_EQ(colors.ResolveBGR(0x0000FF), 0xFF0000u);
    // ResolveBGR swaps the outer two bytes and keeps the middle one.
    EXPECT_EQ(colors.ResolveBGR(0x123456), 0x563412u);
    EXPECT_EQ(CColorRef::GetBlue(), 0xFF0000u);
    EXPECT_EQ(CColorRef::GetGrey(), 0x808080u);
}

TEST(RenderContext, CreatesOneFontPerDistinctKey)
{
    CQlDoc doc;
    plat::MemoryDc dc;
    CRenderContext rc(&doc, dc);
    rc.SetFont(dc, 1.0, u"宋体", 210, false, false, false, false);
    const plat::Font* first = dc.CurrentFont();
    // The same face, size, zoom and flags give back the same font object rather than creating
    // another.
    rc.SetFont(dc, 1.0, u"宋体", 210, false, false, false, false);
    EXPECT_EQ(dc.CurrentFont(), first);
    EXPECT_EQ(rc.GetFontCount(), 1);
    // 210 twips at zoom 1.0 makes a font 14 pixels high, given as a negative height.
    EXPECT_EQ(first->Desc().height, -14);
    EXPECT_EQ(first->Desc().weight, plat::kFwNormal);
    // Zoom 2.0 at 105 twips scales to the same 210 as zoom 1.0 at 210, so it reuses the cached
    // font.
    rc.SetFont(dc, 2.0, u"宋体", 105, false, false, false, false); // the same scaled size
    EXPECT_EQ(rc.GetFontCount(), 1);
    // A new face with bold and the last flag set makes a second font; the last flag gives a
    // strike-out font.
    rc.SetFont(dc, 1.0, u"Times New Roman", 210, true, false, false, true);
    EXPECT_EQ(rc.GetFontCount(), 2);
    EXPECT_EQ(dc.CurrentFont()->Desc().weight, plat::kFwBold);
    EXPECT_TRUE(dc.CurrentFont()->Desc().strikeOut);
    // Returning to the first key selects the very first font again, with no third one created.
    rc.SetFont(dc, 1.0, u"宋体", 210, false, false, false, false);
    EXPECT_EQ(rc.GetFontCount(), 2);
    EXPECT_EQ(dc.CurrentFont(), first);
    // A quarter of 20 twips is too small for a whole pixel, yet the font still gets a height of
    // one pixel.
    rc.SetFont(dc, 0.25, u"宋体", 20, false, false, false, false);
    EXPECT_EQ(dc.CurrentFont()->Desc().height, -1) << "a size of 0 pixels still gives a font";
    rc.Restore(dc);
}

TEST(RenderContext, LinePensFollowTheLineKindsAndTheZoom)
{
    CQlDoc doc;
    plat::MemoryDc dc;
    CRenderContext rc(&doc, dc);
    struct Case {
        int kind;
        double zoom;
        plat::PenStyle style;
        int width;
    };
    // Kinds 2 to 6 choose the pen style at width 1; 7, 8 and 13 choose wider solid pens, scaled by
    // the zoom; at a quarter zoom widths stay at least 1; kinds 1 and 40 give a solid one-pixel
    // pen.
    const Case cases[] = {
        {2, 1.0, plat::kPenSolid, 1},  {3, 1.0, plat::kPenDash, 1},   {4, 1.0, plat::kPenDot, 1},
        {5, 1.0, plat::kPenDashDot, 1}, {6, 1.0, plat::kPenDashDotDot, 1}, {7, 1.0, plat::kPenSolid, 2},
        {8, 2.0, plat::kPenSolid, 8},  {13, 1.0, plat::kPenSolid, 16}, {2, 0.25, plat::kPenSolid, 1},
        {9, 0.25, plat::kPenSolid, 1}, {1, 1.0, plat::kPenSolid, 1},   {40, 1.0, plat::kPenSolid, 1},
    };
    for (const Case& c : cases) {
        rc.SetLinePen(dc, c.zoom, c.kind, 0x123456);
        EXPECT_EQ(dc.CurrentPen()->Style(), c.style) << c.kind;
        EXPECT_EQ(dc.CurrentPen()->Width(), c.width) << c.kind << " at " << c.zoom;
        EXPECT_EQ(rc.GetPenWidth(), c.width);
        EXPECT_EQ(dc.CurrentPen()->Color(), 0x123456u);
    }
    // The automatic text colour resolves to 0 in a document whose default text colour is unset.
    rc.SetLinePen(dc, 1.0, 2, kAutoTextColor);
    EXPECT_EQ(dc.CurrentPen()->Color(), 0u);
    const plat::Pen* pen = dc.CurrentPen();
    rc.SetLinePen(dc, 1.0, 2, kAutoTextColor);
    EXPECT_EQ(dc.CurrentPen(), pen) << "an unchanged key keeps the pen";
    // A raw pen selected through the render context must not be mistaken for the cached line pen.
    rc.SetPen(dc, plat::kPenDot, 1, 0x0000FF);
    EXPECT_EQ(dc.CurrentPen()->Style(), plat::kPenDot);
    rc.SetLinePen(dc, 1.0, 2, kAutoTextColor);
    EXPECT_EQ(dc.CurrentPen()->Style(), plat::kPenSolid) << "the line pen comes back after a raw pen";
    rc.Restore(dc);
}

TEST(RenderContext, BrushKinds)
{
    CQlDoc doc;
    plat::MemoryDc dc;
    CRenderContext rc(&doc, dc);
    // Kind 1 selects a null brush whatever the colour.
    rc.SetBrush(dc, 1, 0);
    EXPECT_EQ(dc.CurrentBrush()->Style(), plat::BrushStyle::kNull);
    rc.SetSolidBrush(dc, 0x00FF00);
    EXPECT_EQ(*dc.CurrentBrush(), plat::Brush::Solid(0x00FF00));
    const std::pair<int, plat::HatchStyle> hatches[] = {
        {3, plat::kHatchHorizontal}, {4, plat::kHatchVertical},  {5, plat::kHatchCross},
        {6, plat::kHatchFDiagonal},  {7, plat::kHatchBDiagonal}, {8, plat::kHatchDiagCross}};
    for (auto [kind, hatch] : hatches) {
        rc.SetBrush(dc, kind, 0x0000FF);
        EXPECT_EQ(*dc.CurrentBrush(), plat::Brush::Hatched(hatch, 0x0000FF)) << kind;
    }
    rc.SetBrush(dc, 9, 0x00FF00);
    // Kind 9 selects no brush, so the hatched brush from kind 8 stays selected with its colour,
    // not the new one.
    EXPECT_EQ(*dc.CurrentBrush(), plat::Brush::Hatched(plat::kHatchDiagCross, 0x0000FF)) << "no brush for kind 9";
    rc.Restore(dc);
}

TEST(RenderContext, RestorePutsTheDcBackAsItWas)
{
    CQlDoc doc;
    // Record 1 is author 7, whose colour the inserted character must take.
    doc.GetAuthors().Append(0, u"");
    doc.GetAuthors().Append(7, u"乙");
    doc.SetRevisionsShown(true);
    plat::MemoryDc dc;
    auto bmp = plat::Bitmap::Create(50, 50);
    dc.Select(bmp.get());
    const plat::Font own([] {
        plat::FontDesc d;
        d.face = u"黑体";
        d.height = -20;
        return d;
    }());
    const plat::Pen ownPen(plat::kPenDash, 1, 0x00FF00);
    const plat::Brush ownBrush = plat::Brush::Hatched(plat::kHatchCross, 0xFF0000);
    // The DC's own font, pen, brush, text colour, background mode and text alignment are set
    // first, so the test can check that each comes back.
    dc.Select(&own);
    dc.Select(&ownPen);
    dc.Select(&ownBrush);
    dc.SetTextColor(0x445566);
    dc.SetBkMode(plat::kOpaque);
    dc.SetTextAlign(plat::kTaRight | plat::kTaBottom);
    {
        CRenderContext rc(&doc, dc);
        // Building the render context forces transparent background and baseline-left alignment.
        EXPECT_EQ(dc.GetBkMode(), plat::kTransparent);
        EXPECT_EQ(dc.GetTextAlign(), plat::kTaBaseline | plat::kTaLeft);
        CCharFormat f(&doc);
        f.m_insertedBy = 1;
        rc.DrawChar(dc, 1.0, 5, 30, u'中', u"宋体", 210, true, false, f, kAutoTextColor);
        EXPECT_EQ(dc.GetTextColor(), doc.GetAuthors().GetAuthorColor(1));
        rc.SetLinePen(dc, 1.0, 9, 0x123456);
        rc.SetSolidBrush(dc, 0x654321);
        rc.SetTextAlign(dc, plat::kTaCenter);
        rc.SetBkMode(dc, plat::kOpaque);
        // Setting the background mode through the render context leaves it transparent.
        EXPECT_EQ(dc.GetBkMode(), plat::kTransparent) << "always transparent";
        rc.Restore(dc);
    }
    // Restore brings back the very objects that were selected, not copies with the same settings,
    // and every mode and colour.
    EXPECT_EQ(dc.CurrentFont(), &own);
    EXPECT_EQ(dc.CurrentPen(), &ownPen);
    EXPECT_EQ(dc.CurrentBrush(), &ownBrush);
    EXPECT_EQ(dc.GetTextColor(), 0x445566u);
    EXPECT_EQ(dc.GetBkMode(), plat::kOpaque);
    EXPECT_EQ(dc.GetTextAlign(), plat::kTaRight | plat::kTaBottom);
}

TEST(RenderContext, DeletedCharactersAreStruckOut)
{
    CQlDoc doc;
    plat::MemoryDc dc;
    CRenderContext rc(&doc, dc);
    CCharFormat f(&doc);
    f.m_deletedBy = 1;
    // The character is deleted but passed as not bold and italic; the font keeps the italic and
    // adds a strike-out, without an underline.
    rc.DrawChar(dc, 1.0, 0, 20, u'a', u"Times New Roman", 210, false, true, f, kAutoTextColor);
    EXPECT_TRUE(dc.CurrentFont()->Desc().strikeOut);
    EXPECT_TRUE(dc.CurrentFont()->Desc().italic);
    EXPECT_FALSE(dc.CurrentFont()->Desc().underline);
    rc.Restore(dc);
}

} // namespace
