// The ruler over the main pane: its paper and text strips, labels and ticks in centimetres
// or millimetres at the zoom, the indent markers of the caret's paragraph, and marker drags
// that move the canvas's guide and reach the document only on release.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/float_object.h"
#include "document/format_state.h"
#include "document/units.h"
#include "editor/ql_ruler.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message.h"
#include "platform/ui/message_queue.h"
#include "tests/editor/main_frame_support.h"
#include "tests/support/pixel_probe.h"

namespace {

using testsupport::kBlack;
constexpr plat::ColorRef kGrey = 0x808080;
using testsupport::kWhite;
constexpr plat::ColorRef kMarkerFace = 0xC0C0C0;
constexpr unsigned kZoom100 = 35033;
constexpr unsigned kZoom200 = 35030;

// Twips to screen pixels at 96 dots an inch, truncated, as the desktop measures them.
int Px(int twips, double zoom)
{
    return static_cast<int>(96.0 * zoom * twips / 1440);
}

// A selected page object, so that the markers go.
class PlainObject : public CFloatObject {
public:
    explicit PlainObject(CDocContext* doc) : CFloatObject(doc, nullptr, kNodeImage) {}
    plat::String GetExportExt() const override { return u".png"; }
};

class RulerTest : public frametest::MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        ASSERT_NE(ruler(), nullptr);
        ASSERT_TRUE(frame().GetMainView()->IsRulerShown());
        // Two paragraphs; the caret in the first.
        body().SetCaret(CTextPos(0, body().GetName()));
        body().InsertItemsAtCaret(u"Hello world\nSecond paragraph");
        body().RelayoutWhole();
        SetCaret(0);
        doc().ClearUndo();
        plat::PumpMessages();
    }

    CQlRuler* ruler() const { return frame().GetMainRuler(); }
    void Send(unsigned id) { plat::SendMessage(m_frame.get(), plat::kWmCommand, plat::MakeWParam(id, 0), 0); }
    void Zoom(unsigned id)
    {
        Send(id);
        plat::PumpMessages();
    }
    // The caret moved as a key press moves it, the running formats taken from where it lands.
    void MoveCaret(int index)
    {
        SetCaret(index);
        body().UpdateCaretFormat(1);
        plat::PumpMessages();
    }
    // The caret's paragraph takes the indents, and the ruler shows them as it shows those of
    // a paragraph the caret moves into.
    void Indent(int first, int left, int right)
    {
        doc().SetParaIndents(first, left, right);
        doc().GetFormatState()->SyncToolbar();
        plat::PumpMessages();
    }
    const CParaFormat& Para() const { return body().GetRunningParaFormat(); }

    // The window as painted now, and the ruler's place in it.
    struct Shot {
        std::unique_ptr<plat::Bitmap> picture;
        plat::Point origin;
        plat::ColorRef At(int x, int y) const { return picture->GetPixel(origin.x + x, origin.y + y); }
        // The dark pixels (text and ink) of a rectangle in ruler coordinates.
        testsupport::Ink Dark(const plat::Rect& r) const
        {
            plat::Rect at = r;
            at.Offset(origin.x, origin.y);
            testsupport::Ink ink = testsupport::InkWhere(
                *picture, at, [](plat::ColorRef c) { return plat::RValue(c) < 100 && plat::GValue(c) < 100; });
            ink.box.Offset(-origin.x, -origin.y);
            return ink;
        }
    };
    Shot Render(const char* keepAs = nullptr)
    {
        Shot shot;
        shot.picture = plat::RenderWindowTree(m_host);
        shot.origin = m_host.ScreenToClient(ruler()->ClientToScreen(plat::Point(0, 0)));
        if (const char* keep = std::getenv("QUILN_KEEP_PICTURES"); keep && keepAs)
            shot.picture->SavePng(plat::Utf8ToUtf16(std::string(keep) + "/" + keepAs));
        return shot;
    }
    // The mouse on the ruler, as the window system sends it.
    void Mouse(unsigned message, int x, int y)
    {
        plat::SendMessage(ruler(), message, message == plat::kWmLButtonUp ? 0u : unsigned{plat::kMkLButton},
                          plat::MakeLParam(x, y));
    }
};

// The strips, labels, ticks and markers at 100 % and 200 %: the same indents lie twice as
// far apart at twice the zoom.
TEST_F(RulerTest, PaintsTheScaleAndTheMarkersAtTheZoom)
{
    Indent(420, 240, 300);
    struct Row {
        unsigned command;
        double zoom;
        const char* picture;
    };
    int firstAt100 = 0;
    for (const Row& row : {Row{kZoom100, 1.0, "ruler_100.png"}, Row{kZoom200, 2.0, "ruler_200.png"}}) {
        SCOPED_TRACE(row.picture);
        Zoom(row.command);
        const double z = row.zoom;
        const CQlRuler::Strips s = ruler()->GetStrips();
        const int canvasLeft = canvas().GetWindowRect().left - ruler()->GetWindowRect().left;
        const plat::Rect margins = doc().GetMargins();
        EXPECT_EQ(s.paperLeft, canvasLeft + Px(200, z));
        EXPECT_NEAR(s.paperRight - s.paperLeft, Px(MmToTwips(doc().GetPaperSize().cx), z), 1);
        EXPECT_NEAR(s.textLeft - s.paperLeft, Px(MmToTwips(margins.left), z), 1);
        const Shot shot = Render(row.picture);
        const int width = ruler()->GetClientRect().Width();

        // The paper's margin is grey (right of the unit box), the text area white, between the ticks.
        EXPECT_EQ(shot.At(std::max(s.paperLeft, CRulerUnitBox::kSize) + 2, 14), kGrey);
        const int quiet = s.paperLeft + Px(MmToTwips(30), z) + Px(MmToTwips(2), z); // 32 mm: no label, no tick
        ASSERT_LT(quiet, width);
        EXPECT_EQ(shot.At(quiet, 14), quiet < s.textLeft ? kGrey : kWhite);

        // A label centred on every 10 mm in view, none half way between; ticks at 5 mm and 10 mm.
        const int xFirst = s.textLeft + Px(420, z);
        const int xLeft = s.textLeft + Px(240, z);
        const int xRight = s.textRight - Px(300, z);
        for (int mm = 10; s.paperLeft + Px(MmToTwips(mm), z) + 8 < width; mm += 10) {
            const int x = s.paperLeft + Px(MmToTwips(mm), z);
            if (std::abs(x - xFirst) < 12 || std::abs(x - xLeft) < 12 || std::abs(x - xRight) < 12) continue;
            SCOPED_TRACE(mm);
            const testsupport::Ink label = shot.Dark(plat::Rect(x - 8, 0, x + 9, 12));
            ASSERT_GT(label.count, 0);
            EXPECT_NEAR((label.box.left + label.box.right) / 2.0, x, 2.0);
            EXPECT_EQ(shot.At(x, 14), kBlack) << "the tick under the label";
            const int half = s.paperLeft + Px(MmToTwips(mm + 5), z);
            if (half + 8 < width && std::abs(half - xFirst) > 12 && std::abs(half - xLeft) > 12 &&
                std::abs(half - xRight) > 12) {
                EXPECT_EQ(shot.At(half, 8), kBlack) << "the short tick";
                EXPECT_EQ(shot.Dark(plat::Rect(half - 5, 0, half - 1, 12)).count, 0) << "nothing but the tick";
            }
        }
        // The markers: the first-line one points down, the left and right ones up, the box
        // under the left one.
        EXPECT_EQ(ruler()->MarkerX(CQlRuler::Marker::kFirstLine), xFirst);
        EXPECT_EQ(shot.At(xFirst, 6), kBlack);
        EXPECT_EQ(shot.At(xFirst - 4, 1), kBlack);
        EXPECT_EQ(shot.At(xFirst, 3), kMarkerFace);
        EXPECT_EQ(shot.At(xLeft, 8), kBlack);
        EXPECT_EQ(shot.At(xLeft, 11), kMarkerFace);
        EXPECT_EQ(shot.At(xLeft - 4, 15), kBlack);
        EXPECT_EQ(shot.At(xLeft + 4, 19), kBlack);
        if (xRight < width) {
            EXPECT_EQ(shot.At(xRight, 10), kBlack);
            EXPECT_EQ(shot.At(xRight, 14), kMarkerFace);
        }
        if (z == 1.0) firstAt100 = xFirst - s.textLeft;
        else EXPECT_NEAR(xFirst - s.textLeft, 2 * firstAt100, 1);
    }
}

TEST_F(RulerTest, TheUnitBoxSwitchesTheLabelsToMillimetresAtOnce)
{
    Zoom(kZoom100);
    const CQlRuler::Strips s = ruler()->GetStrips();
    const int x40 = s.paperLeft + Px(MmToTwips(40), 1.0);
    const int x50 = s.paperLeft + Px(MmToTwips(50), 1.0);
    const Shot cm = Render();
    CRulerUnitBox* box = ruler()->GetUnitBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetRect(), plat::Rect(0, 0, 20, 20));
    plat::SendMessage(box, plat::kWmLButtonDown, plat::kMkLButton, plat::MakeLParam(10, 10));
    EXPECT_EQ(box->GetUnit(), CRulerUnitBox::Unit::kMillimetres);
    const Shot mm = Render("ruler_mm.png");
    // "4" and "5" become "40" and "50", as wide as two digits, on the same centres.
    for (int x : {x40, x50}) {
        const testsupport::Ink one = cm.Dark(plat::Rect(x - 9, 0, x + 10, 12));
        const testsupport::Ink two = mm.Dark(plat::Rect(x - 9, 0, x + 10, 12));
        EXPECT_GT(two.box.Width(), one.box.Width() + 3) << x;
        EXPECT_NEAR((two.box.left + two.box.right) / 2.0, x, 2.0);
    }
    // The box itself says which unit it shows.
    EXPECT_NE(cm.Dark(plat::Rect(0, 0, 20, 20)).box, mm.Dark(plat::Rect(0, 0, 20, 20)).box);
    plat::SendMessage(box, plat::kWmLButtonDown, plat::kMkLButton, plat::MakeLParam(10, 10));
    EXPECT_EQ(box->GetUnit(), CRulerUnitBox::Unit::kCentimetres);
}

TEST_F(RulerTest, PaperNarrowerThanTenMillimetresHasNoLabels)
{
    doc().SetPageSettings(plat::Rect(4, 10, 4, 10), plat::Size(9, 297));
    frame().GetMainView()->LayoutChildren();
    const CQlRuler::Strips s = ruler()->GetStrips();
    const Shot shot = Render();
    EXPECT_EQ(shot.At(std::max(s.paperLeft, CRulerUnitBox::kSize) + 1, 14), kGrey);
    // Rows above the ticks, outside the markers: no label anywhere.
    const int width = ruler()->GetClientRect().Width();
    EXPECT_EQ(shot.Dark(plat::Rect(20, 0, s.textLeft - 5, 7)).count, 0);
    EXPECT_EQ(shot.Dark(plat::Rect(s.textRight + 6, 0, width, 7)).count, 0);
}

// The markers follow the caret's paragraph and the indent commands, and go while an object
// is selected (a press on one then does nothing).
TEST_F(RulerTest, MarkersFollowTheCaretAndTheIndentCommands)
{
    Zoom(kZoom100);
    const int second = 12; // the first item of the second paragraph
    MoveCaret(second);
    Indent(600, 300, 150);
    MoveCaret(0);
    int first = -1, left = -1, right = -1;
    ruler()->GetIndents(first, left, right);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(right, 0);
    const int textLeft = ruler()->GetStrips().textLeft;
    EXPECT_EQ(Render().At(textLeft, 6), kBlack);
    MoveCaret(second + 3);
    ruler()->GetIndents(first, left, right);
    EXPECT_EQ(std::vector<int>({first, left, right}), std::vector<int>({600, 300, 150}));
    const Shot moved = Render();
    EXPECT_EQ(moved.At(textLeft + Px(600, 1.0), 6), kBlack);
    EXPECT_NE(moved.At(textLeft, 6), kBlack);

    // A hidden ruler does not follow the caret; shown again, it has caught up.
    frame().GetMainView()->ShowRuler(false);
    MoveCaret(0);
    frame().GetMainView()->ShowRuler(true);
    ruler()->GetIndents(first, left, right);
    EXPECT_EQ(std::vector<int>({first, left, right}), std::vector<int>({0, 0, 0}));
    MoveCaret(second + 3);

    Send(35092);
    ruler()->GetIndents(first, left, right);
    EXPECT_EQ(std::vector<int>({first, left, right}),
              std::vector<int>({Para().m_firstIndent, Para().m_leftIndent, Para().m_rightIndent}));
    EXPECT_GT(left, 300);
    Send(35093);
    ruler()->GetIndents(first, left, right);
    EXPECT_EQ(left, 300);

    Render(); // everything painted, so that only the selection makes the ruler paint again

    auto object = std::make_unique<PlainObject>(&doc());
    object->m_bounds = plat::Rect(0, 3000, 1000, 4000);
    object->SetSelected(true);
    body().AddObject(std::move(object));
    // However the object came to be selected, the frame's idle update has the ruler paint again.
    EXPECT_FALSE(ruler()->NeedsPaint());
    plat::SendMessage(ruler(), plat::kWmIdleUpdateCmdUi, 1);
    EXPECT_TRUE(ruler()->NeedsPaint());
    const Shot hidden = Render();
    const int xFirst = ruler()->MarkerX(CQlRuler::Marker::kFirstLine);
    const int xLeft = ruler()->MarkerX(CQlRuler::Marker::kLeft);
    EXPECT_FALSE(ruler()->MarkersShown());
    EXPECT_NE(hidden.At(xFirst, 6), kBlack);
    EXPECT_EQ(hidden.Dark(plat::Rect(xLeft - 4, 17, xLeft + 5, 20)).count, 0);
    Mouse(plat::kWmLButtonDown, xLeft, 10);
    EXPECT_EQ(ruler()->GetDrag(), CQlRuler::Drag::kIdle);
    EXPECT_FALSE(canvas().IsGuideShown());
}

// Drags: where each marker stops, the guide that follows the mouse, and the document that
// takes the indents only on release, as one undoable step.
TEST_F(RulerTest, MarkerDragsStopAtTheirLimitsAndApplyOnRelease)
{
    Zoom(kZoom100);
    const CQlRuler::Strips s = ruler()->GetStrips();
    const int width = s.textRight - s.textLeft; // the text area in pixels
    struct Row {
        const char* name;
        CQlRuler::Marker marker;
        int first, left, right; // the paragraph's indents before, twips
        std::vector<int> moves; // where the mouse goes, pixels from the press
        int endFirst, endLeft, endRight; // after the release, twips
    };
    auto steps = [](int from, int to) {
        std::vector<int> out;
        for (int d = from; d != to; d += to > from ? 1 : -1) out.push_back(d);
        out.push_back(to);
        return out;
    };
    const std::vector<Row> rows = {
        {"left marker moved", CQlRuler::Marker::kLeft, 0, 0, 0, {10, 30}, 0, 30 * 15, 0},
        {"left marker stops 10 pixels before the right one", CQlRuler::Marker::kLeft, 0, 0, 0,
         steps(1, width + 20), 0, (width - 10) * 15, 0},
        {"left marker stops at the margin", CQlRuler::Marker::kLeft, 0, 450, 0, steps(-1, -50), 0, 0, 0},
        {"a jump past the limit is refused whole", CQlRuler::Marker::kLeft, 0, 0, 0, {width + 20}, 0, 0, 0},
        {"first-line marker moved", CQlRuler::Marker::kFirstLine, 0, 0, 0, {50}, 50 * 15, 0, 0},
        {"both keep the first line to left distance", CQlRuler::Marker::kBoth, 420, 240, 0, steps(1, 20),
         (28 - 16 + 36) * 15, 36 * 15, 0},
        {"right marker moved", CQlRuler::Marker::kRight, 0, 0, 0, {-40}, 0, 0, 40 * 15},
        {"right marker stops 10 pixels right of the left one", CQlRuler::Marker::kRight, 0, 450, 0,
         steps(-1, -width), 0, 450, (width - 40) * 15},
    };
    const int hitRow[] = {3, 10, 17, 12}; // first line, left, both, right
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Indent(row.first, row.left, row.right);
        doc().ClearUndo();
        const int x = ruler()->MarkerX(row.marker);
        const int y = hitRow[static_cast<int>(row.marker)];
        const int canvasLeft = canvas().GetWindowRect().left - ruler()->GetWindowRect().left;
        Mouse(plat::kWmLButtonDown, x, y);
        ASSERT_NE(ruler()->GetDrag(), CQlRuler::Drag::kIdle);
        EXPECT_TRUE(canvas().IsGuideShown());
        EXPECT_EQ(canvas().GetGuideX(), x - canvasLeft);
        for (int d : row.moves) Mouse(plat::kWmMouseMove, x + d, y);
        // Nothing reached the document yet.
        EXPECT_EQ(Para().m_leftIndent, row.left);
        EXPECT_EQ(Para().m_firstIndent, row.first);
        EXPECT_FALSE(doc().CanUndo());
        Mouse(plat::kWmLButtonUp, x + row.moves.back(), y);
        plat::PumpMessages();
        EXPECT_EQ(ruler()->GetDrag(), CQlRuler::Drag::kIdle);
        EXPECT_FALSE(canvas().IsGuideShown());
        EXPECT_EQ(std::vector<int>({Para().m_firstIndent, Para().m_leftIndent, Para().m_rightIndent}),
                  std::vector<int>({row.endFirst, row.endLeft, row.endRight}));
        EXPECT_EQ(doc().GetUndoStack().Count(), 1);
        doc().EditUndo();
        plat::PumpMessages();
        EXPECT_EQ(Para().m_leftIndent, row.left) << "one undo step restores the paragraph";
    }
}

// Scrolled sideways at 200 %, the scale and the markers move with the canvas, and a drag
// measures from the text area's edge wherever the view stands.
TEST_F(RulerTest, ScrolledSidewaysTheScaleAndADragFollowTheCanvas)
{
    Indent(0, 300, 0);
    Zoom(kZoom200);
    CQlView& view = *frame().GetMainView();
    const CQlRuler::Strips s = ruler()->GetStrips();
    const int x50 = s.paperLeft + Px(MmToTwips(50), 2.0);
    const Shot before = Render();
    const int leftBefore = ruler()->MarkerX(CQlRuler::Marker::kLeft);
    view.ScrollToPosition(plat::Point(100, view.GetScrollUnitPosition().y));
    ASSERT_EQ(view.GetScrollPosition().x, 100);
    const Shot after = Render("ruler_scrolled.png");
    const testsupport::Ink was = before.Dark(plat::Rect(x50 - 8, 0, x50 + 9, 12));
    const testsupport::Ink now = after.Dark(plat::Rect(x50 - 108, 0, x50 - 91, 12));
    ASSERT_GT(was.count, 0);
    EXPECT_EQ(now.count, was.count);
    EXPECT_EQ(now.box.left, was.box.left - 100);
    const int left = ruler()->MarkerX(CQlRuler::Marker::kLeft);
    EXPECT_EQ(left, leftBefore - 100);
    EXPECT_EQ(after.At(left, 8), kBlack);

    doc().ClearUndo();
    Mouse(plat::kWmLButtonDown, left, 10);
    Mouse(plat::kWmMouseMove, left + 30, 10);
    EXPECT_EQ(canvas().GetGuideX(), left + 30 - (canvas().GetWindowRect().left - ruler()->GetWindowRect().left));
    Mouse(plat::kWmLButtonUp, left + 30, 10);
    plat::PumpMessages();
    EXPECT_EQ(Para().m_leftIndent, 300 + 30 * 15 / 2) << "30 pixels at 200 % are 225 twips";
}

// A drag whose capture is taken away leaves the document and the ruler as they were.
TEST_F(RulerTest, ALostCaptureCancelsTheDrag)
{
    Indent(0, 300, 0);
    doc().ClearUndo();
    const int x = ruler()->MarkerX(CQlRuler::Marker::kLeft);
    Mouse(plat::kWmLButtonDown, x, 10);
    Mouse(plat::kWmMouseMove, x + 20, 10);
    plat::SetCapture(&canvas());
    plat::ReleaseCapture();
    EXPECT_EQ(ruler()->GetDrag(), CQlRuler::Drag::kIdle);
    EXPECT_FALSE(canvas().IsGuideShown());
    int first = 0, left = 0, right = 0;
    ruler()->GetIndents(first, left, right);
    EXPECT_EQ(left, 300);
    Mouse(plat::kWmLButtonUp, x + 20, 10);
    EXPECT_FALSE(doc().CanUndo());
}

} // namespace
