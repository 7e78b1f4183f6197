// The frame's toolbars: loading from the toolbar resources, the style word, the layout
// steps (wrap, measure, fit, the committed layout), controls over separators, drop-down
// menus checked from the format state, the colour arrows, command update and painting.
#include <cstdlib>
#include <memory>
#include <string>

#include "document/format_state.h"
#include "document/ql_doc.h"
#include "editor/toolbar_ex.h"
#include "platform/gfx/sys_colors.h"
#include "platform/ui/menu.h"
#include "resources/res_menus.h"
#include "resources/res_toolbars.h"
#include "tests/platform/ui_test_window.h"
#include "tests/support/pixel_probe.h"

namespace {

using plat::Point;
using plat::Rect;
using plat::Size;
using plat::ToolbarButton;
using Items = CToolBarEx::LayoutItems;

// The enabled bit alone. Every helper below defaults to it, so each case differs from a plain
// button only by the bits it adds.
constexpr std::uint8_t kOn = plat::kTbstateEnabled;

// A layout item for a push button. The layout steps read its extent from item.size: the width is
// the case's, the height is always 22. The record carries only command, state and style.
CToolBarEx::LayoutItem Button(int command = 1, std::uint8_t state = kOn, std::uint8_t style = 0, int width = 23)
{
    CToolBarEx::LayoutItem item;
    item.button.command = command;
    item.button.state = state;
    item.button.style = style;
    item.size = Size(width, 22);
    return item;
}

// A separator is a button record with the separator style and, by default, command 0. The width
// goes into the bitmap field as well as the size, because a separator's record keeps its width
// there; GetButtonInfo later reads 50 back as a separator's image. A nonzero command marks the
// separator that holds a control.
CToolBarEx::LayoutItem Separator(int width = 6, int command = 0, std::uint8_t state = kOn)
{
    CToolBarEx::LayoutItem item = Button(command, state, plat::kTbstyleSep, width);
    item.button.bitmap = width;
    return item;
}

// The indices of the buttons that end a row.
std::vector<int> Wraps(const Items& items)
{
    // Collects the positions whose record has the wrap bit set. A wrap marks the last item of a
    // row, so {2} means items 0 to 2 form the first row.
    std::vector<int> out;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].button.state & plat::kTbstateWrap) out.push_back(static_cast<int>(i));
    return out;
}

// ---- the pure layout steps ----

TEST(ToolBarLayoutTest, ButtonSizeOfWrappedSeparatorsAndDropDowns)
{
    struct Case {
        const char* name;
        CToolBarEx::LayoutItem item;
        bool keepDropDownWidth;
        Size size;
    };
    // The wrap bit only affects separators and drop-downs. A wrapped push button keeps 23 x 22, as
    // the first two cases show.
    const std::uint8_t wrapped = kOn | plat::kTbstateWrap;
    // A wrapped separator turns its 6-pixel width into a 6-pixel gap between rows. A wrapped
    // drop-down drops to zero width unless keepDropDownWidth asks for its full 36 pixels.
    const Case cases[] = {
        {"push button", Button(1, kOn), false, Size(23, 22)},
        {"wrapped push button", Button(1, wrapped), false, Size(23, 22)},
        {"separator", Separator(6), false, Size(6, 22)},
        {"wrapped separator: its width as its height", Separator(6, 0, wrapped), false, Size(0, 6)},
        {"drop-down", Button(1, kOn, plat::kTbstyleDropDown, 36), false, Size(36, 22)},
        {"wrapped drop-down", Button(1, wrapped, plat::kTbstyleDropDown, 36), false, Size(0, 22)},
        {"wrapped drop-down kept", Button(1, wrapped, plat::kTbstyleDropDown, 36), true, Size(36, 22)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each item is measured alone, as index 0 of a one-item list.
        EXPECT_EQ(CToolBarEx::GetButtonSize(Items{c.item}, 0, c.keepDropDownWidth), c.size);
    }
}

TEST(ToolBarLayoutTest, WrapAtLastPlainSeparatorElseBeforeTheOverflowNeverAtAControl)
{
    struct Case {
        const char* name;
        Items items;
        int rowWidth;
        int rows;
        std::vector<int> wraps;
    };
    // A hidden button is neither counted as width nor taken as a wrap point.
    const std::uint8_t hidden = kOn | plat::kTbstateHidden;
    // The last case wraps at {1, 2} with a zero row width. The separator at 1 ends the first row,
    // and with no separator after it the row breaks before the overflowing button 3, so button 2
    // ends a row. That makes three rows.
    const Case cases[] = {
        {"everything fits", {Button(), Separator(), Button()}, 52, 1, {}},
        // 23 + 23 + 6 + 23 = 75 > 60 at button 3: the separator at 2 ends the row.
        {"last plain separator before the overflow", {Button(), Button(), Separator(), Button(), Button()}, 60, 2, {2}},
        {"the later of two separators", {Button(), Separator(), Button(), Separator(), Button()}, 70, 2, {3}},
        {"no separator: before the overflowing button", {Button(), Button(), Button()}, 50, 2, {1}},
        // The combo's separator at 1 may not end the row: the button before it does.
        {"a control's separator is never a wrap point", {Button(), Separator(77, 35061), Button()}, 110, 2, {0}},
        {"nor is a hidden button", {Button(), Button(9, hidden), Separator(77, 35061), Button()}, 110, 2, {0}},
        {"a hidden separator is not plain", {Button(), Separator(6, 0, hidden), Button(), Button()}, 60, 2, {2}},
        {"zero width: a row per run", {Button(), Separator(), Button(), Button()}, 0, 3, {1, 2}},
        {"one button wider than the row overflows alone", {Button(1, kOn, 0, 80)}, 50, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the cases are const and WrapButtons writes the wrap bits into the
        // records.
        Items items = c.items;
        // Old wrap bits are cleared as the walk goes.
        for (auto& item : items) item.button.state |= plat::kTbstateWrap * (item.button.command == 1 ? 1 : 0);
        // WrapButtons returns the number of rows. A single button wider than the row still makes
        // one row and no wrap.
        EXPECT_EQ(CToolBarEx::WrapButtons(items, c.rowWidth), c.rows);
        EXPECT_EQ(Wraps(items), c.wraps);
    }
}

TEST(ToolBarLayoutTest, MeasureRowsAndSeparatorGaps)
{
    struct Case {
        const char* name;
        Items items;
        std::vector<int> wraps;
        Size size;
    };
    // Rows stack at 22 each and take the width of the widest. In "two rows" the wrap at 1 gives
    // rows of 46 and 23 pixels, so 46 x 44. A wrapped separator adds its 6 pixels between rows: 22
    // + 6 + 22 = 50.
    const Case cases[] = {
        {"one row", {Button(), Separator(), Button()}, {}, Size(52, 22)},
        {"two rows", {Button(), Button(), Button()}, {1}, Size(46, 44)},
        // The wrapped separator counts no width and adds its own width between the rows.
        {"a wrapped separator leaves a gap", {Button(), Separator(), Button()}, {1}, Size(23, 50)},
        {"hidden buttons count nothing",
         {Button(), Button(2, kOn | plat::kTbstateHidden, 0, 40), Button()}, {}, Size(46, 22)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Items items = c.items;
        // Wraps are set by hand here, so MeasureButtons is tested apart from WrapButtons.
        for (int i : c.wraps) items[static_cast<size_t>(i)].button.state |= plat::kTbstateWrap;
        EXPECT_EQ(CToolBarEx::MeasureButtons(items), c.size);
    }
}

// Nine buttons in three groups of three: 23 * 9 + 2 * 6 = 219 pixels in one row.
Items ThreeGroups()
{
    // Commands 1-3, 11-13 and 21-23 sit at indices 0-2, 4-6 and 8-10, with separators at 3 and 7.
    // The wrap expectations below refer to those two.
    Items items;
    for (int g = 0; g < 3; ++g) {
        if (g > 0) items.push_back(Separator());
        for (int b = 0; b < 3; ++b) items.push_back(Button(10 * g + b + 1));
    }
    return items;
}

TEST(ToolBarLayoutTest, FitHorizontalAndVerticalLengths)
{
    struct Case {
        const char* name;
        int length;
        bool vertical;
        Size size;
        std::vector<int> wraps;
    };
    // At 150 wide, a wrap at 7 gives rows of 6 * 23 + 6 = 144 and 69, with height 22 + 6 + 22 =
    // 50. At 100 wide, wraps at 3 and 7 leave three rows of 69, with height 3 * 22 + 2 * 6 = 78. A
    // vertical length is a height limit: 50 allows two rows, 80 allows three.
    const Case cases[] = {
        {"wide enough: one row", 400, false, Size(219, 22), {}},
        // Two rows at 150; the narrowest width with two rows wraps at the second separator.
        {"150 wide: two rows as narrow as they go", 150, false, Size(144, 50), {7}},
        {"100 wide: three groups", 100, false, Size(69, 78), {3, 7}},
        {"tall enough for one row only", 22, true, Size(219, 22), {}},
        // The narrowest bar no taller than 50 pixels has two rows.
        {"50 high: two rows", 50, true, Size(144, 50), {7}},
        {"80 high: three rows", 80, true, Size(69, 78), {3, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Items items = ThreeGroups();
        // FitButtons only writes wrap bits. The size comes from measuring the result.
        CToolBarEx::FitButtons(items, c.length, c.vertical);
        EXPECT_EQ(CToolBarEx::MeasureButtons(items), c.size);
        EXPECT_EQ(Wraps(items), c.wraps);
    }
}

TEST(ToolBarLayoutTest, LayoutByModeAndTheFloatingWidth)
{
    struct Case {
        const char* name;
        unsigned barStyle;
        unsigned mode;
        int length;
        int mruBefore;
        Size size;
        int mruAfter;
    };
    // Dynamic bars lay out by mode and length. Adding the floating bit is what lets a committed
    // layout store its width.
    const unsigned dynamic = kCbrsSizeDynamic;
    const unsigned floating = kCbrsSizeDynamic | kCbrsFloating;
    // The borders add (4, 6); a stretched horizontal bar is 32767 wide.
    const Case cases[] = {
        {"fixed size: as the buttons stand", kCbrsSizeFixed, kLmHorz, -1, 500, Size(223, 28), 500},
        {"fixed size stretched", kCbrsSizeFixed, kLmHorz | kLmStretch, -1, 500, Size(32767, 28), 500},
        {"not dynamic, vertical: a row per group", 0, 0, -1, 500, Size(27, 6 + 22 * 9 + 2 * 6), 500},
        {"horizontal dock", dynamic, kLmHorzDock, -1, 100, Size(223, 28), 100},
        {"given width", dynamic, kLmHorz, 154, 100, Size(148, 56), 100},
        {"given height", dynamic, kLmLengthY, 56, 100, Size(148, 56), 100},
        {"most recently used width", dynamic, kLmMruWidth, -1, 100, Size(73, 84), 100},
        {"floating, committed: the width is remembered", floating, kLmHorz | kLmCommit, 154, 500, Size(148, 56), 144},
        {"floating, not committed: nothing remembered", floating, kLmHorz, 154, 500, Size(148, 56), 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Items items = ThreeGroups();
        int mru = c.mruBefore;
        CToolBarEx::LayoutInput in;
        in.barStyle = c.barStyle;
        in.borders = Size(4, 6);
        // The fixed size's width is 32767 only in the stretched case. The expected stretched
        // result takes exactly that width.
        in.fixed = Size((c.mode & kLmStretch) ? 32767 : 0, 0);
        // CalcLayout writes the remembered width through this pointer. Only the floating,
        // committed case changes it: to 144, the buttons' width without the 4 border pixels.
        in.mruFloatingWidth = &mru;
        EXPECT_EQ(CToolBarEx::CalcLayout(items, in, c.mode, c.length), c.size);
        EXPECT_EQ(mru, c.mruAfter);
    }
}

TEST(ToolBarLayoutTest, StyleWordMapsStateAndStyle)
{
    struct Case {
        std::uint8_t state;
        std::uint8_t style;
        unsigned word;
    };
    const Case cases[] = {
        {kOn, 0, kTbbsButton},
        {0, 0, kTbbsDisabled},
        {kOn | plat::kTbstateChecked, plat::kTbstyleCheck, kTbbsChecked | kTbbsCheckBox},
        {kOn | plat::kTbstatePressed, 0, kTbbsPressed},
        {kOn | plat::kTbstateHidden, 0, kTbbsHidden},
        {kOn | plat::kTbstateIndeterminate, 0, kTbbsIndeterminate},
        {kOn | plat::kTbstateWrap, plat::kTbstyleSep, kTbbsWrapped | kTbbsSeparator},
        {plat::kTbstateChecked, plat::kTbstyleDropDown, kTbbsDisabled | kTbbsChecked | kTbbsDropDown},
    };
    for (const Case& c : cases) {
        ToolbarButton b;
        b.state = c.state;
        b.style = c.style;
        // Each state and style must survive the trip to the style word and back. Disabled is shown
        // only by the enabled bit being absent (state 0), and a disabled drop-down still keeps its
        // checked bit.
        EXPECT_EQ(ButtonStyleWordOf(b), c.word) << std::hex << c.word;
        ToolbarButton back;
        ApplyButtonStyleWord(back, c.word);
        EXPECT_EQ(back.state, c.state) << std::hex << c.word;
        EXPECT_EQ(back.style, c.style) << std::hex << c.word;
    }
}

// ---- borders and gripper ----

// A bar whose border and gripper settings the tests set directly.
class BorderBar : public CToolBarEx {
public:
    // Writes the bar style straight into the member, so border and gripper drawing can be tested
    // without a window or a dock.
    void Set(unsigned barStyle, std::uint8_t borderStyle, std::uint8_t gripperStyle)
    {
        m_barStyle = barStyle;
        SetBorderStyle(borderStyle);
        SetGripperStyle(gripperStyle);
    }
};

TEST(ToolBarBorderTest, InsideRectangleByBordersAndGripper)
{
    struct Case {
        const char* name;
        unsigned barStyle;
        std::uint8_t borderStyle, gripperStyle;
        bool horizontal;
        // In the rectangles, the right and bottom edges lose 5 and 7 (100 - 5 = 95, 40 - 7 = 33).
        // Border bits shrink each side by a further 2. With a gripper, the leading edge moves in
        // by 9 when etched (1 + 9 = 10), by 7 in the classic border style and by 10 with two
        // grooves.
        Rect inside; // of (0, 0, 100, 40) with inner borders 1, 3, 5, 7
    };
    const unsigned all = kCbrsBorderAny;
    const Case cases[] = {
        {"no borders", 0, 0, 0, true, Rect(1, 3, 95, 33)},
        {"all borders", all, 0, 0, true, Rect(3, 5, 93, 31)},
        {"vertical exchanges the inner borders", all, 0, 0, false, Rect(5, 3, 91, 33)},
        {"gripper, etched", kCbrsGripper, 0, 0, true, Rect(10, 3, 95, 33)},
        {"gripper, classic", kCbrsGripper, 1, 0, true, Rect(8, 3, 95, 33)},
        {"two grooves", kCbrsGripper, 1, 1, true, Rect(11, 3, 95, 33)},
        {"vertical gripper leads at the top", kCbrsGripper, 1, 1, false, Rect(3, 11, 93, 35)},
        {"no gripper while floating", kCbrsGripper | kCbrsFloating, 0, 0, true, Rect(1, 3, 95, 33)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BorderBar bar;
        bar.SetBorders(1, 3, 5, 7);
        bar.Set(c.barStyle, c.borderStyle, c.gripperStyle);
        Rect r(0, 0, 100, 40);
        // CalcInsideRect shrinks the rectangle in place. The bool picks the horizontal or vertical
        // orientation, which decides where the gripper lies.
        bar.CalcInsideRect(r, c.horizontal);
        EXPECT_EQ(r, c.inside);
    }
}

TEST(ToolBarBorderTest, ClassicAndEtchedBordersAndGrippers)
{
    const plat::ColorRef dark = plat::GetSysColor(plat::kColorBtnShadow);
    const plat::ColorRef light = plat::GetSysColor(plat::kColorBtnHighlight);
    const plat::ColorRef none = testsupport::kWhite;
    struct Probe {
        int x, y;
        plat::ColorRef colour;
    };
    struct Case {
        const char* name;
        unsigned barStyle;
        std::uint8_t borderStyle, gripperStyle;
        Rect left; // what the borders leave of (0, 0, 100, 30)
        std::vector<Probe> probes;
    };
    const unsigned all = kCbrsBorderAny;
    const unsigned horizontal = kCbrsAlignTop;
    const Case cases[] = {
        {"classic", all, 1, 0, Rect(2, 2, 98, 28),
         {{0, 10, dark}, {0, 1, none}, {99, 10, dark}, {50, 0, dark}, {50, 29, dark}, {1, 10, none}}},
        {"classic 3-D", all | kCbrsBorder3d, 1, 0, Rect(2, 2, 98, 28),
         {{0, 10, dark}, {1, 10, light}, {98, 10, dark}, {99, 10, light}, {50, 1, light}, {50, 28, dark}, {50, 29, light}}},
        {"classic, bottom only", kCbrsBorderBottom, 1, 0, Rect(0, 0, 100, 28),
         {{50, 29, dark}, {0, 10, none}, {50, 0, none}}},
        {"etched", all, 0, 0, Rect(1, 2, 98, 28),
         {{98, 10, dark}, {99, 10, light}, {99, 29, none}, {50, 28, dark}, {50, 29, light}, {50, 0, dark},
          {50, 1, light}, {50, 2, light}, {0, 10, light}}},
        {"no border bits", 0, 0, 0, Rect(0, 0, 100, 30), {{0, 0, none}, {99, 29, none}}},
        // Grippers (horizontal bars, no borders): grooves light at left, dark at right.
        {"one groove", horizontal | kCbrsGripper, 1, 0, Rect(0, 0, 100, 30),
         {{2, 10, light}, {3, 10, none}, {4, 10, dark}, {2, 2, none}, {2, 3, light}, {5, 10, none}}},
        {"two etched grooves", horizontal | kCbrsGripper, 0, 0, Rect(0, 0, 100, 30),
         {{1, 10, light}, {3, 10, dark}, {5, 10, light}, {7, 10, dark}, {1, 1, none}}},
        {"two grooves with dots", horizontal | kCbrsGripper, 0, 1, Rect(0, 0, 100, 30),
         {{3, 10, light}, {5, 10, dark}, {6, 10, light}, {8, 10, dark}, {3, 27, light}, {5, 27, dark}, {6, 27, light}}},
        {"vertical grooves run across", kCbrsGripper, 0, 1, Rect(0, 0, 100, 30),
         {{50, 3, light}, {50, 5, dark}, {50, 6, light}, {50, 8, dark}, {97, 3, light}}},
        {"no gripper while floating", horizontal | kCbrsGripper | kCbrsFloating, 0, 1, Rect(0, 0, 100, 30),
         {{3, 10, none}, {6, 10, none}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BorderBar bar;
        // Borders of 3 at top and bottom only. The rectangles the cases expect show that
        // DrawBorders shrinks by the drawn border lines only, not by these.
        bar.SetBorders(0, 3, 0, 3);
        bar.Set(c.barStyle, c.borderStyle, c.gripperStyle);
        testsupport::Canvas canvas(100, 30);
        Rect r(0, 0, 100, 30);
        // DrawBorders paints and then reduces r to what the lines leave. The gripper is drawn into
        // that remainder, so the probes see both.
        bar.DrawBorders(canvas.dc, r);
        EXPECT_EQ(r, c.left);
        bar.DrawGripper(canvas.dc, r);
        // Each probe names a pixel and the colour it must have. White means nothing was drawn
        // there on the blank canvas.
        for (const Probe& p : c.probes) EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

// ---- the bar on a frame ----

// A frame at (50, 50) on the screen, 600 x 300, owning a bar; it keeps the commands it gets.
class ToolBarExTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The last test changes the button face colour, so colours are reset both before and after
        // each test. That keeps the change out of every other test.
        plat::ResetSysColors();
        m_doc.FileNew();
        // Every command id from 1 to 65535 that reaches the frame is recorded. The tests can then
        // tell which command a click or a menu choice produced, and that a dismissed menu produced
        // none.
        m_frame.OnCommandRange(1, 65535, [this](unsigned id) { m_commands.push_back(static_cast<int>(id)); });
        ASSERT_TRUE(m_frame.Create(nullptr, Rect(50, 50, 650, 350), plat::kWsVisible));
    }
    void TearDown() override
    {
        plat::ResetSysColors();
        UiTest::TearDown();
    }
    // The bar as the frame makes its format bar: flat, on top, a bottom border.
    void CreateBar(CToolBarEx& bar, int resource, unsigned extraStyle = 0)
    {
        // A fixed-size bar whose layout depends only on the buttons. The tooltip bit is what makes
        // the bar create its tooltip control.
        const unsigned style = plat::kWsChild | plat::kWsVisible | kCbrsAlignTop | kCbrsBorderBottom | kCbrsTooltips |
                               kCbrsSizeFixed | extraStyle;
        ASSERT_TRUE(bar.CreateEx(&m_frame, plat::kTbstyleFlat, style));
        ASSERT_TRUE(bar.LoadFromResource(resource));
        // The bar reaches the document through this callback. The drop-down menus take their check
        // marks from that document's format state.
        bar.SetOwnerFrame(&m_frame, [this] { return &m_doc; });
        const Size size = bar.CalcFixedLayout(true, true);
        // Sized to the computed layout, but never wider than the frame's 600-pixel client area.
        bar.MoveWindow(Rect(0, 0, std::min(size.cx, 600), size.cy));
    }
    Rect ItemRect(CToolBarEx& bar, int command)
    {
        Rect r;
        // GetItemRect runs any pending layout first, so a rectangle read here already reflects the
        // latest button changes.
        bar.GetItemRect(bar.CommandToIndex(command), r);
        return r;
    }
    void ClickAt(CToolBarEx& bar, Point client)
    {
        // Both presses are posted as real input at screen coordinates and then pumped. The bar
        // therefore sees them through the frame's normal message path, modal menu loops included.
        plat::PostMouseInput(m_frame, plat::kWmLButtonDown, bar.ClientToScreen(client), plat::kMkLButton);
        plat::PostMouseInput(m_frame, plat::kWmLButtonUp, bar.ClientToScreen(client));
        plat::PumpMessages();
    }
    // A click on the arrow area of the button.
    void ClickArrow(CToolBarEx& bar, int command)
    {
        const Rect r = ItemRect(bar, command);
        // Three pixels in from the right edge lands on a drop-down button's arrow part. A click
        // farther left, as in the colour test, hits the button body instead.
        ClickAt(bar, Point(r.right - 3, r.top + 5));
    }

    CQlDoc m_doc;
    uitest::TestWindow m_frame{"frame"};
    std::vector<int> m_commands;
};

TEST_F(ToolBarExTest, LoadsTheToolbarResources)
{
    for (int id : {kFormatBarResource, kExtensionBarResource, kShortExtensionBarResource}) {
        SCOPED_TRACE(id);
        CToolBarEx bar;
        CreateBar(bar, id);
        const ToolbarResource* resource = FindToolbarResource(id);
        ASSERT_NE(resource, nullptr);
        ASSERT_EQ(bar.GetButtonCount(), static_cast<int>(resource->commands.size()));
        EXPECT_EQ(bar.GetImageSize(), Size(16, 15));
        // Each side of the button setting is 7 more than the image: 16 + 7 = 23, 15 + 7 = 22.
        EXPECT_EQ(bar.GetButtonSizeSetting(), Size(23, 22)) << "image + 7";
        EXPECT_EQ(bar.GetImageCount(), resource->ImageCount());
        int image = 0;
        for (int i = 0; i < bar.GetButtonCount(); ++i) {
            ToolbarButton b;
            ASSERT_TRUE(bar.GetButton(i, b));
            Rect r;
            bar.GetItemRect(i, r);
            // A command of 0 in the resource list is a separator. A flat bar draws it 6 pixels
            // wide, and it takes no image.
            if (resource->commands[static_cast<size_t>(i)] == 0) {
                EXPECT_TRUE(b.IsSeparator());
                EXPECT_EQ(r.Width(), 6) << "flat separator " << i;
            } else {
                EXPECT_EQ(b.command, resource->commands[static_cast<size_t>(i)]);
                // Images are numbered only over the real buttons, so separators leave no gaps in
                // the sequence.
                EXPECT_EQ(b.bitmap, image++);
                EXPECT_EQ(Size(r.Width(), r.Height()), Size(23, 22));
            }
            EXPECT_EQ(b.state, kOn);
        }
    }
    // A bar created without a resource still exists. Loading an id that has no resource fails and
    // returns false.
    CToolBarEx missing;
    ASSERT_TRUE(missing.CreateEx(&m_frame, plat::kTbstyleFlat));
    EXPECT_FALSE(missing.LoadFromResource(1234));
}

TEST_F(ToolBarExTest, ButtonStyleAndInfoWriteTheRecord)
{
    CToolBarEx bar;
    CreateBar(bar, kFormatBarResource);
    const int bold = bar.CommandToIndex(35065);
    ASSERT_GE(bold, 0);
    EXPECT_EQ(bar.GetItemID(bold), 35065);
    // An index outside the bar gives command 0 rather than failing.
    EXPECT_EQ(bar.GetItemID(999), 0);
    bar.SetButtonStyle(bold, kTbbsDisabled | kTbbsCheckBox);
    // A disabled style word clears the enabled bit, so the state reads 0.
    EXPECT_EQ(bar.GetState(35065), 0) << "disabled";
    EXPECT_EQ(bar.GetButtonStyle(bold), kTbbsDisabled | kTbbsCheckBox);
    bar.SetButtonStyle(bold, kTbbsCheckBox | kTbbsChecked);
    EXPECT_EQ(bar.GetState(35065), kOn | plat::kTbstateChecked);

    // The zoom button becomes a 50-pixel separator that holds its combo.
    const int zoom = bar.CommandToIndex(35037);
    const Rect before = ItemRect(bar, 35037);
    // Turning a button into a separator stores 50 as its width, in the image slot, and only marks
    // the layout pending.
    bar.SetButtonInfo(zoom, 35037, kTbbsSeparator, 50);
    EXPECT_TRUE(bar.IsLayoutPending());
    int command = 0, image = 0;
    unsigned style = 0;
    bar.GetButtonInfo(zoom, command, style, image);
    EXPECT_EQ(command, 35037);
    EXPECT_EQ(style, kTbbsSeparator);
    EXPECT_EQ(image, 50);
    // Writing the same record again changes nothing and leaves nothing pending.
    bar.Layout();
    bar.SetButtonInfo(zoom, 35037, kTbbsSeparator, 50);
    EXPECT_FALSE(bar.IsLayoutPending());
    bar.SetButtonStyle(zoom, kTbbsSeparator);
    EXPECT_FALSE(bar.IsLayoutPending());
    // A change waits for the next paint.
    bar.SetButtonStyle(bold, kTbbsCheckBox);
    EXPECT_TRUE(bar.IsLayoutPending());
    // Painting runs a pending layout before drawing.
    bar.UpdateWindow();
    EXPECT_FALSE(bar.IsLayoutPending()) << "painting ran the layout";
    bar.SetButtonStyle(bold, kTbbsCheckBox | kTbbsChecked);
    const Rect after = ItemRect(bar, 35037);
    EXPECT_FALSE(bar.IsLayoutPending()) << "the item query ran the layout";
    // Earlier buttons were unchanged, so the slot keeps its left edge. Its width is the 50 pixels
    // given.
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.Width(), 50);
}

TEST_F(ToolBarExTest, ControlOverAWidenedSeparatorMovesWithIt)
{
    CToolBarEx bar;
    CreateBar(bar, kFormatBarResource);
    // As the frame places its combos: zoom (50) and then the Chinese font (77).
    bar.SetButtonInfo(bar.CommandToIndex(35037), 35037, kTbbsSeparator, 50);
    // Both combo slots are separators whose width holds the control. The font slot comes after the
    // zoom slot, so its position depends on the zoom slot's width.
    bar.SetButtonInfo(bar.CommandToIndex(35061), 35061, kTbbsSeparator, 77);
    const Rect slot = ItemRect(bar, 35061);
    plat::Window combo;
    // A child window with the slot's command id. Its height reaches below the bar, as a combo's
    // drop-down does.
    ASSERT_TRUE(combo.Create(&bar, Rect(slot.left, slot.top, slot.right, slot.top + 251), plat::kWsChild | plat::kWsVisible, 35061));
    // The zoom separator widens by 30: the font combo moves 30 to the right with its slot.
    bar.SetButtonInfo(bar.CommandToIndex(35037), 35037, kTbbsSeparator, 80);
    const Rect moved = ItemRect(bar, 35061);
    EXPECT_EQ(moved.left, slot.left + 30);
    EXPECT_EQ(combo.GetRect(), Rect(slot.left + 30, slot.top, slot.right + 30, slot.top + 251));
}

TEST_F(ToolBarExTest, FloatingDynamicBarKeepsItsCommittedWidth)
{
    CToolBarEx bar;
    ASSERT_TRUE(bar.CreateEx(&m_frame, plat::kTbstyleFlat,
                             plat::kWsChild | plat::kWsVisible | kCbrsAlignTop | kCbrsSizeDynamic | kCbrsFloating));
    // The zeros are separators, which gives the same three groups of three as ThreeGroups.
    const unsigned ids[] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9};
    ASSERT_TRUE(bar.SetButtons(ids, 11));
    // A width of 160 fits the 144-wide two-row layout but not the 219-wide single row. Committing
    // makes the bar remember 144.
    const Size committed = bar.CalcDynamicLayout(160, kLmHorz | kLmCommit);
    // CreateEx's borders are the rectangle it is given: none here.
    EXPECT_EQ(committed, Size(144, 50));
    // The delayed layout and later queries for the remembered width keep those rows.
    bar.Layout();
    EXPECT_EQ(bar.CalcDynamicLayout(-1, kLmMruWidth | kLmHorz), committed);
    Rect r;
    bar.GetItemRect(8, r);
    // Index 8 is the first button of the third group. It starts below the 22-pixel first row plus
    // the wrapped separator's 6-pixel gap.
    EXPECT_EQ(r.top, 22 + 6) << "the third group starts the second row";
    // Docked again along the top: the style change lays it out in one row.
    bar.SetBarStyle(kCbrsAlignTop | kCbrsSizeDynamic);
    // A docked, non-floating bar ignores the remembered width and goes back to one row of 219.
    EXPECT_EQ(bar.CalcDynamicLayout(-1, kLmHorzDock | kLmHorz), Size(219, 22));
}

TEST_F(ToolBarExTest, DropDownMenusShowTheFormatStateChecked)
{
    CToolBarEx bar;
    CreateBar(bar, kFormatBarResource);
    bar.SetDropDownMenu(35067, kIdrMenuUnderline, true);
    bar.SetDropDownMenu(35080, kIdrMenuAlign, true);
    bar.SetDropDownMenu(35085, kIdrMenuLineSpacing, true);
    bar.SetDropDownMenu(35071, kIdrMenuCharColour, true);
    EXPECT_EQ(bar.GetButtonStyle(bar.CommandToIndex(35080)) & kTbbsDropDown, kTbbsDropDown);
    // Giving any button a drop-down menu turns on the extended style that draws the arrows.
    EXPECT_EQ(bar.GetExtendedStyle(), plat::kTbstyleExDrawDdArrows);
    EXPECT_EQ(bar.GetDropDownMenu(35080), kIdrMenuAlign);
    // A button without a drop-down menu gives 0.
    EXPECT_EQ(bar.GetDropDownMenu(35065), 0);

    struct Case {
        const char* name;
        int button;
        std::function<void(CFormatState&)> set;
        unsigned checked;
        int items;
    };
    const Case cases[] = {
        {"justified paragraph", 35080, [](CFormatState& s) { s.m_paraFormat.m_align = 4; }, 35081, 4},
        {"centred paragraph", 35080, [](CFormatState& s) { s.m_paraFormat.m_align = 3; }, 35083, 4},
        {"right-aligned paragraph", 35080, [](CFormatState& s) { s.m_paraFormat.m_align = 2; }, 35084, 4},
        {"no alignment: nothing checked", 35080, [](CFormatState& s) { s.m_paraFormat.m_align = 0; }, 0, 4},
        {"1.5 line spacing", 35085, [](CFormatState& s) { s.m_paraFormat.m_spacing = 5; }, 35090, 5},
        {"double underline", 35067, [](CFormatState& s) { s.m_charFormat.m_underline = 2; }, 35069, 3},
        {"no underline", 35067, [](CFormatState& s) { s.m_charFormat.m_underline = 0; }, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*m_doc.GetFormatState());
        std::vector<unsigned> checked;
        int items = 0;
        Point at;
        // The answer stands in for the user at the next modal menu. The callback records the
        // checked ids, the item count and where the menu opened. Returning 0 closes the menu with
        // no choice, so no command reaches the frame.
        plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
            for (int i = 0; i < run.menu->GetItemCount(); ++i)
                if (run.menu->IsItemChecked(run.menu->GetItem(i)->id)) checked.push_back(run.menu->GetItem(i)->id);
            items = run.menu->GetItemCount();
            at = run.point;
            return 0;
        });
        ClickArrow(bar, c.button);
        // The answer is used up only if the click really opened a menu.
        ASSERT_EQ(plat::PendingModalAnswers(), 0u) << "no menu was shown";
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(checked, c.checked ? std::vector<unsigned>{c.checked} : std::vector<unsigned>{});
        const Rect button = ItemRect(bar, c.button);
        // The menu opens at the button's bottom-left corner, in screen coordinates.
        EXPECT_EQ(at, bar.ClientToScreen(Point(button.left, button.bottom))) << "under the button";
    }
    EXPECT_TRUE(m_commands.empty());

    // A real document: justifying the paragraph checks 撑满.
    m_doc.SetParaFormat(4);
    ASSERT_EQ(m_doc.GetFormatState()->m_paraFormat.m_align, 4);
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        EXPECT_TRUE(run.menu->IsItemChecked(35081));
        EXPECT_EQ(run.menu->GetItem(0)->text, u"撑满(&F)");
        // Choosing this id sends it to the frame as a command, as the next check expects.
        return 35082;
    });
    ClickArrow(bar, 35080);
    EXPECT_EQ(m_commands, std::vector<int>({35082})) << "the choice comes to the frame";
}

TEST_F(ToolBarExTest, ColourArrowsSendThePickerCommands)
{
    CToolBarEx full;
    CreateBar(full, kExtensionBarResource);
    full.SetDropDownMenu(33274, kIdrMenuLineColour, true);
    full.SetDropDownMenu(33276, kIdrMenuFillColour, true);
    CToolBarEx format;
    CreateBar(format, kFormatBarResource);
    // Placed below the other bar, so that clicks at each bar's client points reach that bar.
    format.MoveWindow(Rect(0, 40, 600, 68));
    format.SetDropDownMenu(35071, kIdrMenuCharColour, true);
    struct Case {
        CToolBarEx* bar;
        int button;
        int command;
    };
    // In each case the arrow sends a picker command that differs from the button's own command. No
    // menu opens, even though a drop-down menu was set.
    const Case cases[] = {{&full, 33274, 33275}, {&full, 33276, 33277}, {&format, 35071, 35072}};
    for (const Case& c : cases) {
        m_commands.clear();
        ClickArrow(*c.bar, c.button);
        EXPECT_EQ(m_commands, std::vector<int>({c.command})) << c.button;
        // The body of the button is the button's own command.
        m_commands.clear();
        const Rect r = ItemRect(*c.bar, c.button);
        // Four pixels in from the top-left corner is the button body. It sends the button's own
        // command.
        ClickAt(*c.bar, Point(r.left + 4, r.top + 4));
        EXPECT_EQ(m_commands, std::vector<int>({c.button})) << c.button;
    }
    EXPECT_TRUE(plat::GetModalLog().empty()) << "no menu for a colour arrow";
}

TEST_F(ToolBarExTest, UpdateHandlersEnableAndCheckTheButtons)
{
    CToolBarEx bar;
    CreateBar(bar, kFormatBarResource);
    plat::CommandTarget target;
    // Each handler exercises one path. Disabling clears the state. Check 1 sets the checked bit,
    // and check 2 sets the indeterminate bit. Both also give the button the checkbox style.
    target.OnUpdate(35065, [](plat::CommandUi& ui) { ui.Enable(false); });
    target.OnUpdate(35066, [](plat::CommandUi& ui) { ui.SetCheck(1); });
    target.OnUpdate(35067, [](plat::CommandUi& ui) { ui.SetCheck(2); });
    target.OnUpdate(35080, [](plat::CommandUi& ui) { ui.SetCheck(1); });
    // A command handler with no update handler. The second update argument decides whether that
    // keeps the button enabled.
    target.OnCommand(35085, [](unsigned) {});
    // The bar's own handler comes first.
    bar.OnUpdate(35080, [](plat::CommandUi& ui) { ui.Enable(false); });
    // The pressed bit is set before the update. The expectations show the update keeps it while
    // adding the check.
    bar.SetButtonStyle(bar.CommandToIndex(35066), kTbbsPressed);

    struct Row {
        int command;
        std::uint8_t state;
        unsigned styleBits;
    };
    const auto check = [&](const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            EXPECT_EQ(bar.GetState(r.command), r.state) << r.command;
            // Only the low byte of the style word is compared. That is where the checkbox bit
            // shows.
            EXPECT_EQ(bar.GetButtonStyle(bar.CommandToIndex(r.command)) & 0xFF, r.styleBits) << r.command;
        }
    };
    // With false, buttons with no handler at all keep their state, as 35093 does here. 35080 ends
    // disabled because the bar's handler ran before the target's check.
    bar.OnUpdateCmdUI(&target, false);
    check({{35065, 0, 0},
           {35066, kOn | plat::kTbstatePressed | plat::kTbstateChecked, kTbbsCheckBox},
           {35067, kOn | plat::kTbstateIndeterminate, kTbbsCheckBox},
           {35080, 0, 0},
           {35085, kOn, 0},
           {35093, kOn, 0}});
    // Disabled where there is no handler at all; a command handler alone keeps it enabled.
    bar.OnUpdateCmdUI(&target, true);
    check({{35085, kOn, 0}, {35093, 0, 0}});
    // The idle update asks the owner frame, which handles every command and updates none;
    // the bar's own update handler still comes first.
    plat::SendMessage(&bar, plat::kWmIdleUpdateCmdUi, 1, 0);
    check({{35093, kOn, 0}, {35065, kOn, 0}, {35080, 0, 0}});
}

TEST_F(ToolBarExTest, TooltipsNameTheButtonsByTheOwner)
{
    std::vector<int> asked;
    // The frame answers the bar's need-text requests and records which command each one is for.
    // Any other notification falls through unanswered.
    m_frame.m_handlers[plat::kWmNotify] = [&](plat::WParam, plat::LParam l) -> std::optional<plat::LResult> {
        auto* request = reinterpret_cast<plat::ToolTipTextRequest*>(l);
        if (request->header.code != plat::kTtnNeedText) return std::nullopt;
        asked.push_back(request->header.idFrom);
        request->text = u"加粗";
        return 0;
    };
    CToolBarEx bar;
    CreateBar(bar, kFormatBarResource);
    ASSERT_NE(bar.GetToolTips(), nullptr) << "made for kCbrsTooltips";
    const Rect bold = ItemRect(bar, 35065);
    // One move over the button triggers a single text request for that button's command.
    plat::PostMouseInput(m_frame, plat::kWmMouseMove, bar.ClientToScreen(Point(bold.left + 5, bold.top + 5)));
    plat::PumpMessages();
    EXPECT_EQ(asked, std::vector<int>({35065}));
    // The tip appears only once the initial delay has passed on the test clock.
    plat::AdvanceClock(plat::kToolTipInitialDelayMs);
    plat::PumpMessages();
    EXPECT_TRUE(bar.GetToolTips()->IsShown());

    CToolBarEx plain;
    ASSERT_TRUE(plain.CreateEx(&m_frame, plat::kTbstyleFlat, plat::kWsChild | kCbrsAlignTop));
    // Without the tooltip bit in the style, no tooltip control is made.
    EXPECT_EQ(plain.GetToolTips(), nullptr);
}

TEST_F(ToolBarExTest, PaintsBordersImagesAndRecolours)
{
    CToolBarEx bar;
    CreateBar(bar, kFormatBarResource, kCbrsGripper);
    bar.SetDropDownMenu(35080, kIdrMenuAlign, true);
    // The disabled button is drawn from a different image. Its rectangle is used below to check
    // that the old face colour is gone everywhere.
    bar.SetButtonStyle(bar.CommandToIndex(57643), kTbbsDisabled);
    auto image = plat::RenderWindowTree(m_frame);
    ASSERT_TRUE(image);
    if (const char* dir = std::getenv("QUILN_TEST_PNG_DIR"))
        image->SavePng(plat::Utf8ToUtf16(std::string(dir) + "/format_bar.png"));
    // The bar's own drawing surface, read directly, so the pixel checks are in bar client
    // coordinates.
    const plat::Bitmap& s = *bar.GetSurface();
    const Rect client = bar.GetClientRect();
    const plat::ColorRef face = plat::GetSysColor(plat::kColorBtnFace);
    const plat::ColorRef shadow = plat::GetSysColor(plat::kColorBtnShadow);
    const plat::ColorRef light = plat::GetSysColor(plat::kColorBtnHighlight);
    // The etched bottom border: a dark row over a light one.
    EXPECT_EQ(s.GetPixel(100, client.bottom - 2), shadow);
    EXPECT_EQ(s.GetPixel(100, client.bottom - 1), light);
    // Gripper style 1 (the flat control style): grooves 3 and 6 pixels in, with end dots.
    EXPECT_EQ(s.GetPixel(3, 5), light);
    EXPECT_EQ(s.GetPixel(5, 5), shadow);
    EXPECT_EQ(s.GetPixel(6, 5), light);
    // The end dots lie on the same column as the first groove, three pixels above the border.
    EXPECT_EQ(s.GetPixel(3, client.bottom - 2 - 3), light);
    // The buttons start after the gripper (CreateEx was given no inner borders).
    const Rect first = ItemRect(bar, bar.GetItemID(0));
    // The first button starts 10 pixels in: the etched gripper's share of the leading edge, with
    // no inner border added.
    EXPECT_EQ(Point(first.left, first.top), Point(10, 0));
    int ink = 0;
    for (int y = first.top; y < first.bottom; ++y)
        for (int x = first.left; x < first.right; ++x) ink += s.GetPixel(x, y) != face;
    // More than 20 non-face pixels means an image was really drawn into the first button.
    EXPECT_GT(ink, 20) << "the first image";

    // A new face colour, announced: the strip is made again and its face is the new one.
    const Rect undo = ItemRect(bar, 57643);
    const auto faceCount = [&](const Rect& r, plat::ColorRef c) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += bar.GetSurface()->GetPixel(x, y) == c;
        return n;
    };
    // Counted before the change. After it, exactly as many pixels must show the new colour, which
    // means the image strip's face pixels were replaced and the rest left alone.
    const int before = faceCount(first, face);
    const plat::ColorRef teal = plat::Rgb(0, 128, 128);
    plat::SetSysColor(plat::kColorBtnFace, teal);
    // The colour change is announced to the bar. The repaint then uses a rebuilt strip.
    plat::SendMessage(&bar, plat::kWmSysColorChange, 0, 0);
    bar.UpdateWindow();
    EXPECT_EQ(faceCount(first, teal), before);
    // No pixel of the disabled button keeps the old face colour either.
    EXPECT_EQ(faceCount(undo, face), 0);
}

} // namespace
