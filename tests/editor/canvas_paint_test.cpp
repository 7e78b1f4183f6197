// What the canvas paints: the pane rendered by the window tree compared with expected
// pictures at 100 % and 25 %, the corner marks' length at each zoom, the page colour of a
// read-only document and the ruler's guide line.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "tests/support/pixel_probe.h"
#include "tests/editor/editor_support.h"

namespace {

using edtest::PaneTest;

// Differences up to this many grey levels in a channel are antialiasing, not a change.
constexpr int kTolerance = 48;

std::string FixturePath(const std::string& name)
{
    const char* root = std::getenv("QUILN_FIXTURES");
    return std::string(root ? root : "tests/fixtures") + "/editor/" + name;
}

double DifferingShare(const plat::Bitmap& a, const plat::Bitmap& b)
{
    return testsupport::DifferingShare(a, b, kTolerance);
}

class CanvasPaintTest : public PaneTest {
protected:
    void FillPage()
    {
        Fill(u"页面画布\r"
             u"The canvas paints the visible part of the desk with its pages through one off-screen bitmap.\r"
             u"中文与English混排的段落，文字在页面上逐行排列。\r",
             4);
    }
    // Text rectangle of page 0 on the canvas.
    plat::Rect TextRect() const
    {
        plat::Rect t = doc().TwipsToPixelsRect(doc().GetPageTextRect(0));
        const plat::Point s = canvas().GetScrollOffset();
        t.Offset(-s.x, -s.y);
        return t;
    }
    // Rows above (x, y) in the canvas's surface that are not the page's colour, up to the
    // first page-coloured one.
    int InkAbove(int x, int y) const
    {
        const plat::Bitmap* s = canvas().GetSurface();
        int n = 0;
        for (int yy = y - 1; yy >= 0 && s->GetPixel(x, yy) != CQlCanvas::kPageColor; --yy) ++n;
        return n;
    }
    // Columns left of (x, y) that are not the page's colour.
    int InkLeft(int x, int y) const
    {
        const plat::Bitmap* s = canvas().GetSurface();
        int n = 0;
        for (int xx = x - 1; xx >= 0 && s->GetPixel(xx, y) != CQlCanvas::kPageColor; --xx) ++n;
        return n;
    }
};

TEST_F(CanvasPaintTest, PaneMatchesTheExpectedPicturesAt100And25Percent)
{
    FillPage();
    struct Row {
        unsigned command;
        const char* file;
    };
    for (const Row& r : {Row{kCmdZoom100, "page_100.png"}, Row{35036, "page_25.png"}}) {
        SCOPED_TRACE(r.file);
        plat::SendMessage(m_view.get(), plat::kWmCommand, r.command);
        plat::PumpMessages();
        const std::unique_ptr<plat::Bitmap> shot = plat::RenderWindowTree(m_frameWindow);
        ASSERT_TRUE(shot);
        // QUILN_WRITE_EXPECTED=1 writes the pictures afresh, for a person to look at first.
        if (std::getenv("QUILN_WRITE_EXPECTED")) {
            ASSERT_TRUE(shot->SavePng(plat::Utf8ToUtf16(FixturePath(r.file))));
        }
        const std::unique_ptr<plat::Bitmap> expected = plat::Bitmap::LoadPng(plat::Utf8ToUtf16(FixturePath(r.file)));
        ASSERT_TRUE(expected) << FixturePath(r.file);
        EXPECT_LE(DifferingShare(*shot, *expected), 0.01);
    }
}

TEST_F(CanvasPaintTest, CornerMarksGrowWithTheZoom)
{
    FillPage();
    struct Row {
        unsigned command;
        int length;
    };
    for (const Row& r : {Row{35036, 5}, Row{35033, 20}, Row{35032, 25}}) {
        SCOPED_TRACE(r.length);
        plat::SendMessage(m_view.get(), plat::kWmCommand, r.command);
        m_view->ScrollToPosition(plat::Point());
        plat::PumpMessages();
        const plat::Rect t = TextRect();
        // The top-left mark: its arm up from the corner, and its arm to the left, drawn
        // as a polyline that leaves out its last point.
        EXPECT_EQ(InkAbove(t.left, t.top + 1), r.length + 1);
        EXPECT_EQ(InkLeft(t.left + 1, t.top), r.length);
        EXPECT_EQ(canvas().GetSurface()->GetPixel(t.left, t.top - 2), CQlCanvas::kDeskColor);
    }
}

TEST_F(CanvasPaintTest, ReadOnlyPagesAreTintedAndTheGuideLineIsDotted)
{
    FillPage();
    const plat::Rect t = TextRect();
    auto pageSample = [&] { return canvas().GetSurface()->GetPixel(t.left - 3, t.top + 40); };
    EXPECT_EQ(pageSample(), CQlCanvas::kPageColor);
    doc().SetReadOnly(true);
    canvas().RequestRepaint();
    plat::PumpMessages();
    EXPECT_EQ(pageSample(), CQlCanvas::kReadOnlyPageColor);
    doc().SetReadOnly(false);

    const int x = t.left + 30;
    canvas().SetGuide(true, x);
    canvas().RequestRepaint();
    plat::PumpMessages();
    int grey = 0, page = 0;
    for (int y = t.top + 200; y < t.top + 230; ++y) {
        const plat::ColorRef c = canvas().GetSurface()->GetPixel(x, y);
        grey += c == CQlCanvas::kDeskColor;
        page += c == CQlCanvas::kPageColor;
    }
    EXPECT_GT(grey, 8);
    EXPECT_GT(page, 8) << "dotted, not solid";
}

// Keys typed into the text repaint only the band of lines they changed (and what moved
// below them); after each, the canvas must equal, pixel for pixel, what a whole repaint
// draws: at two zooms, with lines that wrap, move up and down and cross the page's end.
TEST_F(CanvasPaintTest, KeysRepaintOnlyTheirBandAndMatchAWholeRepaint)
{
    std::u16string text;
    // Appended piece by piece: GCC 12 at -O3 takes u"第" + std::u16string(...) for a copy
    // larger than any object (-Wstringop-overflow).
    for (int k = 0; k < 14; ++k) {
        text += u"第";
        text += static_cast<char16_t>(u'一' + k);
        text += u"段：中文与English混排的段落，The quick brown fox jumps over "
                u"the lazy dog，文字在页面上逐行排列，直到页面的末尾。\r";
    }
    Fill(text, 30);
    CCharFormat big = body().GetRunningCharFormat();
    big.m_size = 420;
    big.m_bold = 1;
    struct Key {
        const char* what;
        std::function<void()> press;
        bool band; // painted as a band, not the whole canvas
    };
    const int second = static_cast<int>(text.find(u'\r')) + 1;
    auto at = [&](int index) { body().SetCaret(CTextPos(index, body().GetName())); };
    const Key keys[] = {
        {"a character", [&] { doc().InsertChar(u'字'); }, true},
        {"a Latin letter", [&] { doc().InsertChar(u'x'); }, true},
        {"Enter", [&] { doc().InsertChar(u'\r'); }, true},
        {"Backspace joining the paragraphs again", [&] { doc().Backspace(); }, true},
        {"Delete at a paragraph end", [&] { at(second - 1); doc().EditDelete(); }, true},
        {"Enter parting them", [&] { doc().InsertChar(u'\r'); }, true},
        {"characters in a larger size that wrap", [&] {
             at(second + 5);
             body().SetRunningCharFormat(big);
             for (int k = 0; k < 3; ++k) doc().InsertString(u"大字体的文字一行放不下");
         }, true},
        {"Backspace at the start of a paragraph low on the page", [&] {
             at(second * 5);
             doc().Backspace();
         }, true},
        {"a character typed through the window", [&] { plat::TypeText(u"键"); }, true},
        {"a selection typed over", [&] {
             body().SetSelection(CTextPos(second + 3, body().GetName()), CTextPos(second - 8, body().GetName()));
             doc().InsertChar(u'替');
         }, false},
    };
    for (const unsigned zoom : {unsigned(kCmdZoom100), 35036u}) {
        plat::SendMessage(m_view.get(), plat::kWmCommand, zoom);
        m_view->ScrollToPosition(plat::Point());
        plat::PumpMessages();
        for (const Key& key : keys) {
            SCOPED_TRACE(std::string(key.what) + (zoom == kCmdZoom100 ? " at 100 %" : " at 25 %"));
            key.press();
            const plat::Rect update = canvas().GetUpdateRect();
            if (key.band) {
                EXPECT_LT(update.Height(), canvas().GetClientRect().Height()) << "the whole canvas was invalidated";
            }
            plat::PumpMessages();
            ASSERT_TRUE(canvas().GetSurface());
            const std::vector<plat::ColorRef> banded = testsupport::Pixels(*canvas().GetSurface());
            canvas().Invalidate(false);
            plat::PumpMessages();
            const std::vector<plat::ColorRef> whole = testsupport::Pixels(*canvas().GetSurface());
            ASSERT_EQ(banded.size(), whole.size());
            int differing = 0;
            for (std::size_t k = 0; k < whole.size(); ++k) differing += banded[k] != whole[k];
            EXPECT_EQ(differing, 0) << "pixels where the band painted alone differs from a whole repaint";
        }
    }
}

} // namespace
