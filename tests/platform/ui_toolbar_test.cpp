// The toolbar window: item rectangles, clicks and drop-down arrows, tooltips asking the
// owner, and how the buttons paint.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/sys_colors.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/tooltip.h"
#include "tests/platform/ui_test_window.h"
#include "tests/support/pixel_probe.h"

namespace {

using plat::Point;
using plat::Rect;
using plat::ToolbarButton;

// Push builds an ordinary button from a command id and an image index into the strip loaded in
// SetUp. By default it is enabled and has style 0, so it is neither a separator nor a drop-down.
ToolbarButton Push(int command, int image, std::uint8_t state = plat::kTbstateEnabled, std::uint8_t style = 0)
{
    ToolbarButton b;
    b.command = command;
    b.bitmap = image;
    b.state = state;
    b.style = style;
    return b;
}

// A separator's width travels in the bitmap field. This is why Sep(6) lays out as a 6-pixel item
// and Sep(77, ...) as a 77-pixel one in the rectangle cases.
ToolbarButton Sep(int width, std::uint8_t state = plat::kTbstateEnabled, int command = 0)
{
    ToolbarButton b;
    b.bitmap = width;
    b.command = command;
    b.state = state;
    b.style = plat::kTbstyleSep;
    return b;
}

// These system colours are read once, when the namespace-scope constants are initialised. Every
// pixel check in this file compares against the colours reported at that moment.
const plat::ColorRef kFace = plat::GetSysColor(plat::kColorBtnFace);
const plat::ColorRef kShadow = plat::GetSysColor(plat::kColorBtnShadow);
const plat::ColorRef kLight = plat::GetSysColor(plat::kColorBtnHighlight);
using testsupport::kRed;
using testsupport::kBlue;

// Three 16 x 15 images on the button face colour, each a 10 x 9 square at (3, 3): red, blue, black.
std::unique_ptr<plat::Bitmap> MakeStrip()
{
    // 48 x 15 holds three 16-pixel-wide images side by side, which AddBitmap(*m_strip, 3) in SetUp
    // splits into images 0, 1 and 2. The face-colour fill is what the paint test later expects
    // around each square.
    auto strip = plat::Bitmap::Create(48, 15);
    strip->Fill(kFace);
    const plat::ColorRef colours[] = {kRed, kBlue, plat::Rgb(0, 0, 0)};
    // Image i is offset by i * 16. Its square covers x 3..12 and y 3..11, so 10 x 9 = 90 pixels.
    for (int i = 0; i < 3; ++i)
        for (int y = 3; y < 12; ++y)
            for (int x = 3; x < 13; ++x) strip->SetPixel(i * 16 + x, y, colours[i]);
    return strip;
}

// An owner at (100, 100) on the screen, 400 x 200, that keeps the commands and
// notifications of a toolbar over its top and names each button "tip <id>".
class ToolBarTest : public uitest::UiTest {
protected:
    // The handlers are registered before the windows and the strip exist. Every command and
    // notification sent during a test is therefore recorded in order of arrival.
    void SetUp() override
    {
        UiTest::SetUp();
        // Only the low word of wParam is kept; the tests compare it with the command ids of the
        // buttons.
        m_owner.m_handlers[plat::kWmCommand] = [this](plat::WParam w, plat::LParam) -> std::optional<plat::LResult> {
            m_commands.push_back(static_cast<int>(plat::LoWord(w)));
            return 0;
        };
        // The header code decides how lParam is read. Drop-down notifications record their item,
        // which the tests expect to be the button's command id. Tooltip text requests record
        // idFrom and get "tip <id>" written back. Every notification returns 0.
        m_owner.m_handlers[plat::kWmNotify] = [this](plat::WParam, plat::LParam l) -> std::optional<plat::LResult> {
            auto* hdr = reinterpret_cast<plat::NotifyHeader*>(l);
            if (hdr->code == plat::kTbnDropDown)
                m_dropDowns.push_back(reinterpret_cast<plat::ToolbarNotification*>(l)->item);
            if (hdr->code == plat::kTtnNeedText) {
                m_tipRequests.push_back(hdr->idFrom);
                reinterpret_cast<plat::ToolTipTextRequest*>(l)->text =
                    plat::Utf8ToUtf16("tip " + std::to_string(hdr->idFrom));
            }
            return 0;
        };
        // The owner is a top-level window at screen (100, 100), 400 x 200. The bar is its child
        // across the top 30 client pixels, with the flat style.
        ASSERT_TRUE(m_owner.Create(nullptr, Rect(100, 100, 500, 300), plat::kWsVisible));
        ASSERT_TRUE(m_bar.Create(&m_owner, Rect(0, 0, 400, 30), plat::kWsChild | plat::kWsVisible | plat::kTbstyleFlat, 0xE800));
        m_strip = MakeStrip();
        // The image indices passed to Push (0, 1, 2) are valid only after this call.
        ASSERT_TRUE(m_bar.AddBitmap(*m_strip, 3));
    }
    // Because ASSERT_TRUE inside a void helper returns from the helper only, a failed AddButton
    // stops adding the remaining buttons but lets the calling test go on.
    void Add(std::initializer_list<ToolbarButton> buttons)
    {
        for (const ToolbarButton& b : buttons) ASSERT_TRUE(m_bar.AddButton(b));
    }
    // The point is given in bar client coordinates and converted to the screen. The input is
    // posted through the owner, with the left-button flag set only on a button-down. PumpMessages
    // then handles it before returning, so each call takes effect at once.
    void Mouse(unsigned message, Point client)
    {
        plat::PostMouseInput(m_owner, message, m_bar.ClientToScreen(client),
                             message == plat::kWmLButtonDown ? plat::kMkLButton : 0u);
        plat::PumpMessages();
    }
    void Click(Point client)
    {
        Mouse(plat::kWmLButtonDown, client);
        Mouse(plat::kWmLButtonUp, client);
    }
    // The bool result is ignored. A refused index still yields an empty rectangle, because
    // GetItemRect empties its output, as the end of the first test shows.
    Rect ItemRect(int index) const
    {
        Rect r;
        m_bar.GetItemRect(index, r);
        return r;
    }

    // The owner is the TestWindow whose handlers SetUp fills; it and the bar are created in SetUp,
    // not here.
    uitest::TestWindow m_owner{"owner"};
    plat::ToolBar m_bar;
    std::unique_ptr<plat::Bitmap> m_strip;
    // These record what reaches the owner, in arrival order, and the tests compare them as whole
    // sequences.
    std::vector<int> m_commands;
    std::vector<int> m_dropDowns;
    std::vector<int> m_tipRequests;
};

// Each button is 23 x 22. Items run left to right from x 0: Push, Sep(6), Push gives 0..23,
// 23..29, 29..52. A wrapped button starts the next row at y 22. A wrapped separator adds its own
// width as well, so y = 22 + 6 = 28.
TEST_F(ToolBarTest, ItemRectanglesRunLeftToRightAndWrap)
{
    struct Case {
        const char* name;
        std::vector<ToolbarButton> buttons;
        unsigned exStyle;
        std::vector<Rect> rects;
    };
    const std::uint8_t wrapped = plat::kTbstateEnabled | plat::kTbstateWrap;
    const std::uint8_t hidden = plat::kTbstateEnabled | plat::kTbstateHidden;
    const Case cases[] = {
        {"buttons and a separator", {Push(1, 0), Sep(6), Push(2, 1)}, 0,
         {Rect(0, 0, 23, 22), Rect(23, 0, 29, 22), Rect(29, 0, 52, 22)}},
        {"a wrapped button ends its row", {Push(1, 0, wrapped), Push(2, 1)}, 0,
         {Rect(0, 0, 23, 22), Rect(0, 22, 23, 44)}},
        {"a wrapped separator leaves a gap of its width", {Push(1, 0), Sep(6, wrapped), Push(2, 1)}, 0,
         {Rect(0, 0, 23, 22), Rect(23, 0, 29, 22), Rect(0, 28, 23, 50)}},
        {"a hidden button takes no room", {Push(1, 0), Push(2, 1, hidden), Push(3, 2)}, 0,
         {Rect(0, 0, 23, 22), Rect(), Rect(23, 0, 46, 22)}},
        {"a drop-down gets its arrow area only with the extended style",
         {Push(1, 0, plat::kTbstateEnabled, plat::kTbstyleDropDown), Push(2, 1)}, 0,
         {Rect(0, 0, 23, 22), Rect(23, 0, 46, 22)}},
        {"drop-down with arrows", {Push(1, 0, plat::kTbstateEnabled, plat::kTbstyleDropDown), Push(2, 1)},
         plat::kTbstyleExDrawDdArrows,
         {Rect(0, 0, 23 + plat::ToolBar::kDropDownAreaWidth, 22),
          Rect(23 + plat::ToolBar::kDropDownAreaWidth, 0, 46 + plat::ToolBar::kDropDownAreaWidth, 22)}},
        {"a widened separator for a control", {Push(1, 0), Sep(77, plat::kTbstateEnabled, 35061), Push(2, 1)}, 0,
         {Rect(0, 0, 23, 22), Rect(23, 0, 100, 22), Rect(100, 0, 123, 22)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Buttons and extended style are reset for every case, so the arrow area from "drop-down
        // with arrows" does not leak into the next case.
        m_bar.DeleteAllButtons();
        m_bar.SetExtendedStyle(c.exStyle);
        for (const ToolbarButton& b : c.buttons) ASSERT_TRUE(m_bar.AddButton(b));
        // Only as many rectangles as a case lists are compared. A hidden button is expected to
        // report the empty Rect().
        for (size_t i = 0; i < c.rects.size(); ++i) EXPECT_EQ(ItemRect(static_cast<int>(i)), c.rects[i]) << "button " << i;
    }
    // The content origin moves them all; an index out of range is refused with an empty one.
    m_bar.SetContentOrigin(Point(9, 3));
    EXPECT_EQ(ItemRect(0), Rect(9, 3, 32, 25));
    // The rectangle starts non-empty, so IsEmpty proves the failing call cleared it. Index 7 lies
    // past the three buttons.
    Rect r(1, 1, 2, 2);
    EXPECT_FALSE(m_bar.GetItemRect(7, r));
    EXPECT_TRUE(r.IsEmpty());
}

// Trace: [10, sep, 20] becomes [10, 15, sep, 20] after inserting at 1, while index 9 is refused.
// Deleting index 0 leaves [15, sep, 20], so index 3 no longer exists. Button 2 then sits at 23 + 6
// = 29..52.
TEST_F(ToolBarTest, ButtonsAreInsertedDeletedAndFoundByCommand)
{
    Add({Push(10, 0), Sep(6), Push(20, 1)});
    EXPECT_TRUE(m_bar.InsertButton(1, Push(15, 2)));
    EXPECT_FALSE(m_bar.InsertButton(9, Push(99, 0)));
    EXPECT_EQ(m_bar.GetButtonCount(), 4);
    EXPECT_EQ(m_bar.CommandToIndex(15), 1);
    EXPECT_EQ(m_bar.CommandToIndex(20), 3);
    EXPECT_EQ(m_bar.CommandToIndex(77), -1);
    EXPECT_TRUE(m_bar.DeleteButton(0));
    EXPECT_FALSE(m_bar.DeleteButton(3));
    ToolbarButton b;
    ASSERT_TRUE(m_bar.GetButton(0, b));
    EXPECT_EQ(b.command, 15);
    EXPECT_FALSE(m_bar.GetButton(-1, b));
    EXPECT_EQ(ItemRect(2), Rect(29, 0, 52, 22));
    // SetState and GetState look the button up by command id, not by index, so an unknown id (77)
    // is refused.
    EXPECT_TRUE(m_bar.SetState(20, plat::kTbstateEnabled | plat::kTbstateChecked));
    EXPECT_EQ(m_bar.GetState(20), plat::kTbstateEnabled | plat::kTbstateChecked);
    EXPECT_FALSE(m_bar.SetState(77, 0));
}

// Button 1 occupies 23..46. A change that keeps every item's size and row invalidates only that
// rectangle. A change to width, visibility or wrapping moves other items, so the whole client area
// is invalidated.
TEST_F(ToolBarTest, ReplacingAButtonRepaintsItAloneUnlessTheRowsChange)
{
    struct Case {
        const char* name;
        ToolbarButton next; // for button 1: Push(2, 1)
        bool wholeBar;
    };
    const Case cases[] = {
        {"checked", Push(2, 1, plat::kTbstateEnabled | plat::kTbstateChecked), false},
        {"disabled with another image", Push(2, 2, 0), false},
        {"becomes a separator", Sep(6), true},
        {"hidden", Push(2, 1, plat::kTbstateEnabled | plat::kTbstateHidden), true},
        {"wraps", Push(2, 1, plat::kTbstateEnabled | plat::kTbstateWrap), true},
        {"becomes a drop-down with an arrow area", Push(2, 1, plat::kTbstateEnabled, plat::kTbstyleDropDown), true},
    };
    // This is set once outside the loop. The drop-down case needs it so that its arrow area widens
    // the button and shifts button 2.
    m_bar.SetExtendedStyle(plat::kTbstyleExDrawDdArrows);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_bar.DeleteAllButtons();
        Add({Push(1, 0), Push(2, 1), Push(3, 2)});
        // Painting everything first ensures the update rectangle checked afterwards comes only
        // from ReplaceButton.
        m_bar.UpdateWindow();
        ASSERT_FALSE(m_bar.NeedsPaint());
        EXPECT_TRUE(m_bar.ReplaceButton(1, c.next));
        EXPECT_EQ(m_bar.GetUpdateRect(), c.wholeBar ? m_bar.GetClientRect() : Rect(23, 0, 46, 22));
        ToolbarButton b;
        ASSERT_TRUE(m_bar.GetButton(1, b));
        EXPECT_EQ(b, c.next);
    }
    EXPECT_FALSE(m_bar.ReplaceButton(3, Push(9, 0)));
}

// Layout: 101 at 0..23, the separator at 23..29, the disabled 102 at 29..52 and the check button
// 103 at 52..75. The probe points below fall in those ranges.
TEST_F(ToolBarTest, ClicksSendCommandsToTheOwner)
{
    uitest::TestWindow other("other");
    std::vector<int> toOther;
    other.m_handlers[plat::kWmCommand] = [&](plat::WParam w, plat::LParam) -> std::optional<plat::LResult> {
        toOther.push_back(static_cast<int>(plat::LoWord(w)));
        return 0;
    };
    // The other window is top-level, 10 x 10 and not visible. It serves only to receive commands
    // once SetOwner points at it.
    ASSERT_TRUE(other.Create(nullptr, Rect(0, 0, 10, 10), 0));
    Add({Push(101, 0), Sep(6), Push(102, 1, 0), Push(103, 2, plat::kTbstateEnabled, plat::kTbstyleCheck)});
    Click(Point(5, 5));
    Click(Point(25, 5));  // the separator
    Click(Point(35, 5));  // disabled
    EXPECT_EQ(m_commands, std::vector<int>({101}));

    // Pressed on a button and released off it: nothing, and the capture is given back.
    Mouse(plat::kWmLButtonDown, Point(5, 5));
    // While the button is held, the bar keeps the mouse capture. The release at x 200 is therefore
    // still delivered to the bar even though it lies past every button.
    EXPECT_EQ(plat::GetCapture(), &m_bar);
    Mouse(plat::kWmLButtonUp, Point(200, 5));
    EXPECT_EQ(m_commands.size(), 1u);
    EXPECT_EQ(plat::GetCapture(), nullptr);

    // A check button toggles its checked state with each click.
    Click(Point(60, 5));
    EXPECT_TRUE(m_bar.GetState(103) & plat::kTbstateChecked);
    Click(Point(60, 5));
    EXPECT_FALSE(m_bar.GetState(103) & plat::kTbstateChecked);

    m_bar.SetOwner(&other);
    // Input is still posted through m_owner. Only the target of WM_COMMAND changes, so toOther
    // gets 101 and m_commands gains nothing.
    Click(Point(5, 5));
    EXPECT_EQ(toOther, std::vector<int>({101}));
    EXPECT_EQ(m_commands, std::vector<int>({101, 103, 103}));
}

TEST_F(ToolBarTest, ArrowPartSendsDropDownNotification)
{
    // Both buttons are drop-downs: 35080 at 0..23 and 35085 at 23..46 until the extended style
    // widens them.
    Add({Push(35080, 0, plat::kTbstateEnabled, plat::kTbstyleDropDown), Push(35085, 1, plat::kTbstateEnabled, plat::kTbstyleDropDown)});
    // Without the extended style the whole button drops down.
    Click(Point(5, 5));
    EXPECT_EQ(m_dropDowns, std::vector<int>({35080}));
    EXPECT_TRUE(m_commands.empty());

    m_bar.SetExtendedStyle(plat::kTbstyleExDrawDdArrows);
    // The rectangle is read after the style change, so it includes the arrow area. right - 3 lands
    // in the arrow part and left + 3 in the button part.
    const Rect second = ItemRect(1);
    Click(Point(second.right - 3, 5));
    Click(Point(second.left + 3, 5));
    EXPECT_EQ(m_dropDowns, std::vector<int>({35080, 35085}));
    EXPECT_EQ(m_commands, std::vector<int>({35085}));
}

TEST_F(ToolBarTest, ToolTipAsksTheOwnerForTheButtonsText)
{
    // The tooltip control is created for the owner and attached to the bar. Text requests
    // therefore reach the owner's WM_NOTIFY handler.
    plat::ToolTip tips;
    ASSERT_TRUE(tips.CreateFor(m_owner));
    m_bar.SetToolTips(&tips);
    Add({Push(501, 0), Sep(6), Push(502, 1)});
    Mouse(plat::kWmMouseMove, Point(5, 5));
    EXPECT_EQ(m_tipRequests, std::vector<int>({501}));
    // The hot item is an index, 0, while the tip request carried the command id, 501.
    EXPECT_EQ(m_bar.GetHotItem(), 0);
    // The tip appears only after the initial delay has passed on the test clock and the resulting
    // messages are pumped.
    plat::AdvanceClock(plat::kToolTipInitialDelayMs);
    plat::PumpMessages();
    ASSERT_TRUE(tips.IsShown());
    EXPECT_EQ(tips.GetCurrentTool(), &m_bar);
    // Moving within the button asks nothing more; onto the next button asks again.
    Mouse(plat::kWmMouseMove, Point(9, 7));
    // (35, 5) lies in button 502 at 29..52. (9, 7) is still inside 501 at 0..23, which is why only
    // one more request arrives.
    Mouse(plat::kWmMouseMove, Point(35, 5));
    EXPECT_EQ(m_tipRequests, std::vector<int>({501, 502}));
    // Over the separator there is no tool and no hot button.
    Mouse(plat::kWmMouseMove, Point(25, 5));
    EXPECT_FALSE(tips.IsShown());
    EXPECT_EQ(m_bar.GetHotItem(), -1);
    // Over the separator the bar registers no tool, so the count drops to 0.
    EXPECT_EQ(tips.GetToolCount(), 0);
}

// A hot button is drawn raised until the pointer is seen elsewhere: over another window
// of the tree, or off the top window on the screen (which the screen reports as a leave);
// its tip goes with it.
TEST_F(ToolBarTest, TheHotButtonGoesFlatWhenThePointerLeavesTheBar)
{
    struct Row {
        const char* why;
        std::function<void()> leave;
    };
    // Each row is a different way for the pointer to leave. The loop re-hovers before each one, so
    // the second row starts from a flat, tipless bar again.
    const Row rows[] = {
        {"a move over the owner below the bar",
         [this] {
             // The point (200, 150) is in owner client coordinates, below the bar's 30-pixel
             // height, so the move lands on the owner rather than the bar.
             plat::PostMouseInput(m_owner, plat::kWmMouseMove, m_owner.ClientToScreen(Point(200, 150)));
             plat::PumpMessages();
         }},
        {"the pointer leaves the top window",
         [this] {
             plat::PostMouseLeft(m_owner);
             plat::PumpMessages();
         }},
    };
    plat::ToolTip tips;
    ASSERT_TRUE(tips.CreateFor(m_owner));
    m_bar.SetToolTips(&tips);
    Add({Push(501, 0), Push(502, 1)});
    // The pending paint is flushed before reading, so the pixel reflects the current hot state.
    // Button 1's top-left corner is the light colour when raised and the face colour when flat.
    const auto edge = [this] {
        m_bar.UpdateWindow();
        return m_bar.GetSurface()->GetPixel(ItemRect(1).left, ItemRect(1).top);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Mouse(plat::kWmMouseMove, Point(ItemRect(1).left + 5, 5));
        plat::AdvanceClock(plat::kToolTipInitialDelayMs);
        plat::PumpMessages();
        ASSERT_EQ(m_bar.GetHotItem(), 1);
        ASSERT_TRUE(tips.IsShown());
        EXPECT_EQ(edge(), kLight) << "hot: raised";
        row.leave();
        EXPECT_EQ(m_bar.GetHotItem(), -1);
        EXPECT_EQ(edge(), kFace) << "flat again";
        EXPECT_FALSE(tips.IsShown());
    }
}

// The bar's own pixels, button by button: (0) plain, (1) disabled, (2) checked, (3) a
// drop-down with its arrow area, hot.
TEST_F(ToolBarTest, ButtonsPaintFlatWithStateAndArrows)
{
    m_bar.SetExtendedStyle(plat::kTbstyleExDrawDdArrows);
    // Button 3 starts at 3 * 23 = 69 and is wider by the arrow area. The pointer rests at its left
    // + 5 to make it hot without pressing.
    Add({Push(1, 0), Push(2, 1, 0), Push(3, 2, plat::kTbstateEnabled | plat::kTbstateChecked),
         Push(4, 0, plat::kTbstateEnabled, plat::kTbstyleDropDown)});
    Mouse(plat::kWmMouseMove, Point(ItemRect(3).left + 5, 5));
    ASSERT_EQ(m_bar.GetHotItem(), 3);
    // The whole window tree is rendered so the optional PNG shows the bar in place. The assertions
    // below read the bar's own surface instead.
    auto image = plat::RenderWindowTree(m_owner);
    ASSERT_TRUE(image);
    // The picture is saved only when this environment variable names a directory; nothing below
    // depends on it.
    if (const char* dir = std::getenv("QUILN_TEST_PNG_DIR"))
        image->SavePng(plat::Utf8ToUtf16(std::string(dir) + "/toolbar_buttons.png"));
    // at reads a pixel relative to a button's top-left corner. count counts the pixels of one
    // colour inside a button's rectangle.
    const auto at = [&](int index, int dx, int dy) {
        const Rect r = ItemRect(index);
        return m_bar.GetSurface()->GetPixel(r.left + dx, r.top + dy);
    };
    const auto count = [&](int index, plat::ColorRef colour) {
        const Rect r = ItemRect(index);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += m_bar.GetSurface()->GetPixel(x, y) == colour;
        return n;
    };
    // Images are centred: a 16 x 15 image in 23 x 22 starts at (3, 3); its square at (6, 6).
    EXPECT_EQ(at(0, 6, 6), kRed);
    EXPECT_EQ(at(0, 3, 3), kFace) << "the image's key colour is left out";
    EXPECT_EQ(at(0, 0, 0), kFace) << "a flat button that is not hot has no edge";
    EXPECT_EQ(count(1, kBlue), 0) << "a disabled image is grayed";
    // The blue square has 10 x 9 = 90 pixels. More than 80 shadow-coloured pixels means most of
    // the grayed square is drawn in the shadow colour.
    EXPECT_GT(count(1, kShadow), 80);
    // Unshifted, the black square would start at (3 + 3, 3 + 3) = (6, 6), so (7, 7) is its first
    // pixel after the shift.
    EXPECT_EQ(at(2, 7, 7), plat::Rgb(0, 0, 0)) << "a checked image sits one pixel down-right";
    EXPECT_EQ(at(2, 0, 0), kShadow) << "sunken edge";
    // The checked face is dithered: neighbours alternate between white and the face colour.
    const plat::ColorRef pair[] = {at(2, 2, 1), at(2, 3, 1)};
    EXPECT_NE(pair[0], pair[1]);
    for (plat::ColorRef c : pair) EXPECT_TRUE(c == kFace || c == kLight) << std::hex << c;
    EXPECT_EQ(at(3, 0, 0), kLight) << "hot: raised";
    // x 22 is the last column of the 23-pixel button part, left of the arrow area, and y 21 is the
    // last row.
    EXPECT_EQ(at(3, 22, 21), kShadow);
    const Rect arrow = ItemRect(3);
    int ink = 0;
    // Only the rightmost kDropDownAreaWidth columns are scanned. Rows of 5, 3 and 1 button-text
    // pixels make 9 in all.
    for (int y = arrow.top; y < arrow.bottom; ++y)
        for (int x = arrow.right - plat::ToolBar::kDropDownAreaWidth; x < arrow.right; ++x)
            ink += m_bar.GetSurface()->GetPixel(x, y) == plat::GetSysColor(plat::kColorBtnText);
    EXPECT_EQ(ink, 5 + 3 + 1) << "the arrow's triangle";
}

} // namespace

namespace {

// One image of the strip changes; its neighbours and the strip's size stay.
TEST_F(ToolBarTest, OneImageOfTheStripIsReplaced)
{
    // The replacement is one flat colour, so both corners (0, 0) and (15, 14) must show it if the
    // whole 16 x 15 cell was written.
    auto green = plat::Bitmap::Create(16, 15);
    green->Fill(plat::Rgb(0, 128, 0));
    ASSERT_TRUE(m_bar.ReplaceImage(1, *green));
    const std::unique_ptr<plat::Bitmap> first = m_bar.CopyImage(0), second = m_bar.CopyImage(1),
                                        third = m_bar.CopyImage(2);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(second->GetPixel(0, 0), plat::Rgb(0, 128, 0));
    EXPECT_EQ(second->GetPixel(15, 14), plat::Rgb(0, 128, 0));
    EXPECT_EQ(first->GetPixel(5, 5), kRed);
    // Column 15 of image 0 and column 0 of image 2 border image 1. Face colour there shows the
    // replacement did not spill into its neighbours.
    EXPECT_EQ(first->GetPixel(15, 5), kFace);
    EXPECT_EQ(third->GetPixel(5, 5), plat::Rgb(0, 0, 0));
    EXPECT_EQ(third->GetPixel(0, 5), kFace);
    EXPECT_EQ(m_bar.GetImageCount(), 3);

    // The strip's images are 16 x 15, so a 17-pixel-wide bitmap is refused. With three images,
    // valid indices are 0..2.
    auto wide = plat::Bitmap::Create(17, 15);
    EXPECT_FALSE(m_bar.ReplaceImage(0, *wide)) << "another size";
    EXPECT_FALSE(m_bar.ReplaceImage(3, *green)) << "out of range";
    EXPECT_FALSE(m_bar.ReplaceImage(-1, *green));
    EXPECT_EQ(m_bar.CopyImage(3), nullptr);
    // This bar is never created and has no strip added, so there is nothing to replace.
    plat::ToolBar empty;
    EXPECT_FALSE(empty.ReplaceImage(0, *green)) << "no strip";
}

} // namespace
