// The standard controls on a plain parent window that logs their notifications.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "platform/ui/list_view.h"
#include "platform/ui/tooltip.h"
#include "tests/platform/ui_test_window.h"

namespace {

using plat::Rect;

// A parent at (100, 100) on the screen, 400 x 300, that keeps every WM_COMMAND and WM_NOTIFY
// its controls send and every WM_DRAWITEM.
class ControlsTest : public uitest::UiTest {
protected:
    // One logged notification: the control id and the notification code.
    struct Note {
        int id;
        unsigned code;
    };
    void SetUp() override
    {
        UiTest::SetUp();
        // WM_COMMAND carries the control id in the low word and the code in the high word.
        m_parent.m_handlers[plat::kWmCommand] = [this](plat::WParam w, plat::LParam) -> std::optional<plat::LResult> {
            m_notes.push_back({static_cast<int>(plat::LoWord(w)), plat::HiWord(w)});
            return 0;
        };
        // lParam points to a NotifyHeader. For item-changed it points to a whole
        // ListViewNotifyInfo, which is copied so tests can read its item and states.
        m_parent.m_handlers[plat::kWmNotify] = [this](plat::WParam, plat::LParam l) -> std::optional<plat::LResult> {
            const auto* hdr = reinterpret_cast<const plat::NotifyHeader*>(l);
            m_notes.push_back({hdr->idFrom, static_cast<unsigned>(hdr->code)});
            if (hdr->code == plat::kLvnItemChanged) m_changes.push_back(*reinterpret_cast<const plat::ListViewNotifyInfo*>(l));
            return 0;
        };
        // Each owner-draw request is kept and its rectangle filled with solid green, the colour
        // the paint checks look for.
        m_parent.m_handlers[plat::kWmDrawItem] = [this](plat::WParam, plat::LParam l) -> std::optional<plat::LResult> {
            const auto* item = reinterpret_cast<const plat::DrawItem*>(l);
            m_drawn.push_back(*item);
            item->dc->FillRect(item->rect, plat::Brush::Solid(plat::Rgb(0, 200, 0)));
            return 1;
        };
        // The handlers are installed before the parent is created, so notifications sent while the
        // parent or its controls are created are caught too.
        ASSERT_TRUE(m_parent.Create(nullptr, Rect(100, 100, 500, 400), plat::kWsVisible));
    }
    // Counts logged notes matching both id and code. Tests clear m_notes first when only later
    // notes should count.
    int Count(int id, unsigned code) const
    {
        return static_cast<int>(std::count_if(m_notes.begin(), m_notes.end(),
                                              [&](const Note& n) { return n.id == id && n.code == code; }));
    }
    // A mouse click at a point of the control's client area.
    void Click(plat::Window& w, plat::Point p, unsigned message = plat::kWmLButtonDown)
    {
        const plat::Point screen = w.ClientToScreen(p);
        plat::PostMouseInput(m_parent, message, screen, plat::kMkLButton);
        if (message == plat::kWmLButtonDown) plat::PostMouseInput(m_parent, plat::kWmLButtonUp, screen);
        plat::PumpMessages();
    }

    uitest::TestWindow m_parent{"parent"};
    std::vector<Note> m_notes;
    std::vector<plat::ListViewNotifyInfo> m_changes;
    std::vector<plat::DrawItem> m_drawn;
};

// ---- edits ----

TEST_F(ControlsTest, EditLimitStopsTypingButNotSetText)
{
    struct Case {
        const char* what;
        int limit;            // EM_LIMITTEXT's wParam
        const char16_t* start;
        int selStart, selEnd; // before typing
        const char16_t* typed;
        const char16_t* result;
        int changes;          // EN_CHANGE from typing
        int maxText;          // EN_MAXTEXT
    };
    // Worked case, "a selection makes room" with limit 3: x replaces the selected "ab", giving
    // "xc", and y gives "xyc". z would make 4 characters and is refused with one EN_MAXTEXT, so
    // there are 2 changes and 1 maxtext.
    const Case cases[] = {
        {"room for all", 5, u"ab", 2, 2, u"cd", u"abcd", 2, 0},
        {"typing stops at the limit", 3, u"ab", 2, 2, u"cde", u"abc", 1, 2},
        {"a selection makes room", 3, u"abc", 0, 2, u"xyz", u"xyc", 2, 1},
        {"text longer than a lowered limit stays", 2, u"abcd", 4, 4, u"e", u"abcd", 0, 1},
        {"backspace is not typing past the limit", 2, u"abcd", 4, 4, u"\b", u"abc", 1, 0},
        {"0 is the largest limit", 0, u"", 0, 0, u"abcdef", u"abcdef", 6, 0},
        {"a password edit counts characters", 14, u"", 0, 0, u"口令口令口令口令口令口令口令口", u"口令口令口令口令口令口令口令", 14, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::Edit edit;
        // Every case runs on a password edit with id 7. The edit is destroyed at the end of each
        // pass, so the id is reused.
        ASSERT_TRUE(edit.Create(&m_parent, Rect(10, 10, 200, 30), plat::kWsChild | plat::kWsVisible | plat::kEsPassword, 7));
        edit.SetText(c.start);
        // A limit below the text's length keeps the text; it only stops typing that would make the
        // text longer.
        plat::SendMessage(&edit, plat::kEmLimitText, static_cast<plat::WParam>(c.limit));
        // EM_GETLIMITTEXT reports a limit of 0 as kEditLargestLimit.
        EXPECT_EQ(plat::SendMessage(&edit, plat::kEmGetLimitText), c.limit ? c.limit : plat::kEditLargestLimit);
        plat::SendMessage(&edit, plat::kEmSetSel, static_cast<plat::WParam>(c.selStart), c.selEnd);
        // Cleared after SetText, which can send EN_CHANGE itself, so only typing is counted.
        m_notes.clear();
        // One WM_CHAR per UTF-16 unit. '\b' is a backspace, which removes text and, in its case,
        // is not stopped by the limit.
        for (const char16_t* p = c.typed; *p; ++p) plat::SendMessage(&edit, plat::kWmChar, *p);
        EXPECT_EQ(edit.GetWindowText(), c.result);
        EXPECT_EQ(Count(7, plat::kEnChange), c.changes);
        EXPECT_EQ(Count(7, plat::kEnMaxText), c.maxText);
    }
}

TEST_F(ControlsTest, EditChangeNotificationsAndKeys)
{
    plat::Edit single, multi, digits, readOnly;
    const unsigned child = plat::kWsChild | plat::kWsVisible;
    ASSERT_TRUE(single.Create(&m_parent, Rect(10, 10, 200, 30), child, 1));
    ASSERT_TRUE(multi.Create(&m_parent, Rect(10, 40, 200, 100), child | plat::kEsMultiline | plat::kEsWantReturn, 2));
    ASSERT_TRUE(digits.Create(&m_parent, Rect(10, 110, 200, 130), child | plat::kEsNumber, 3));
    ASSERT_TRUE(readOnly.Create(&m_parent, Rect(10, 140, 200, 160), child | plat::kEsReadOnly, 4));

    single.SetText(u"初值");
    multi.SetText(u"初值");
    // SetText on the single-line edit sends EN_CHANGE; on the multi-line one it does not.
    EXPECT_EQ(Count(1, plat::kEnChange), 1) << "a single-line edit reports WM_SETTEXT";
    EXPECT_EQ(Count(2, plat::kEnChange), 0) << "a multi-line edit does not";

    plat::SetFocus(&single);
    EXPECT_EQ(Count(1, plat::kEnSetFocus), 1);
    EXPECT_EQ(plat::GetCaretState().owner, &single);
    // The caret is at 0 after SetText, so x goes in front, and the CR and LF are dropped in a
    // single line.
    plat::TypeText(u"x\r\n");
    plat::PumpMessages();
    EXPECT_EQ(single.GetWindowText(), u"x初值") << "a single line takes no line break";
    plat::PressKey(plat::kVkEnd);
    // End puts the caret at 3, and Shift+Left selects 2..3, the last character, which Delete then
    // removes.
    plat::PressKey(plat::kVkLeft, plat::kModShift);
    plat::PumpMessages();
    EXPECT_EQ(single.GetSelStart(), 2);
    EXPECT_EQ(single.GetSelEnd(), 3);
    plat::PressKey(plat::kVkDelete);
    plat::PumpMessages();
    EXPECT_EQ(single.GetWindowText(), u"x初");

    plat::SetFocus(&multi);
    EXPECT_EQ(Count(1, plat::kEnKillFocus), 1);
    plat::SendMessage(&multi, plat::kEmSetSel, 2, 2);
    // With kEsWantReturn, a typed CR becomes "\r\n" in the text.
    plat::TypeText(u"\r二");
    plat::PumpMessages();
    EXPECT_EQ(multi.GetWindowText(), u"初值\r\n二");
    // The first backspace takes 二 and the second takes the whole "\r\n" pair.
    plat::TypeText(u"\b\b");
    plat::PumpMessages();
    EXPECT_EQ(multi.GetWindowText(), u"初值") << "backspace takes a line break whole";

    plat::SetFocus(&digits);
    // kEsNumber keeps digits only; letters and the minus sign are dropped.
    plat::TypeText(u"1a2-");
    plat::PumpMessages();
    EXPECT_EQ(digits.GetWindowText(), u"12");

    plat::SetFocus(&readOnly);
    plat::TypeText(u"no");
    plat::PumpMessages();
    EXPECT_EQ(readOnly.GetWindowText(), u"");
    // A read-only edit takes no typing and sends no EN_CHANGE.
    EXPECT_EQ(Count(4, plat::kEnChange), 0);
}

TEST_F(ControlsTest, EditPastesTheClipboardTextOverItsSelection)
{
    plat::Edit single, readOnly;
    const unsigned child = plat::kWsChild | plat::kWsVisible;
    ASSERT_TRUE(single.Create(&m_parent, Rect(10, 10, 200, 30), child, 1));
    ASSERT_TRUE(readOnly.Create(&m_parent, Rect(10, 40, 200, 60), child | plat::kEsReadOnly, 2));
    single.SetText(u"abcd");
    // With 1..3 selected, the paste replaces "bc".
    single.SetSel(1, 3);
    // CF_TEXT in code page 936, read up to its zero byte; one line in a single-line edit.
    const std::string gbk("\xc4\xe3\xba\xc3\nrest\0tail", 14);
    ASSERT_TRUE(plat::OpenClipboard(&m_parent));
    plat::EmptyClipboard();
    plat::SetClipboardData(plat::kCfText, std::vector<std::uint8_t>(gbk.begin(), gbk.end()));
    plat::CloseClipboard();
    plat::SendMessage(&single, plat::kWmPaste);
    EXPECT_EQ(single.GetWindowText(), u"a你好d");
    // Unicode text is preferred when both are there; a read-only edit takes nothing.
    ASSERT_TRUE(plat::OpenClipboard(&m_parent));
    plat::SetClipboardData(plat::kCfUnicodeText, plat::UnicodeTextToBytes(u"统一"));
    plat::CloseClipboard();
    // An empty selection at 0 makes the paste insert in front.
    single.SetSel(0, 0);
    plat::SendMessage(&single, plat::kWmPaste);
    EXPECT_EQ(single.GetWindowText(), u"统一a你好d");
    readOnly.SetText(u"ro");
    plat::SendMessage(&readOnly, plat::kWmPaste);
    // The read-only edit keeps its text even though the clipboard has text.
    EXPECT_EQ(readOnly.GetWindowText(), u"ro");
    plat::ResetClipboard();
}

// secret holds "口令ab" and shows four stars, one per character, while shown holds four real stars.
// Both are painted, and every pixel in the 190 x 20 area must be equal, so the password edit draws
// only its stars.
TEST_F(ControlsTest, PasswordEditShowsStarsAndPaintsNoText)
{
    plat::Edit secret, shown;
    const unsigned child = plat::kWsChild | plat::kWsVisible;
    ASSERT_TRUE(secret.Create(&m_parent, Rect(10, 10, 200, 30), child | plat::kEsPassword, 1));
    ASSERT_TRUE(shown.Create(&m_parent, Rect(10, 40, 200, 60), child, 2));
    secret.SetText(u"口令ab");
    shown.SetText(u"****");
    EXPECT_EQ(secret.GetWindowText(), u"口令ab");
    EXPECT_EQ(secret.DisplayText(), u"****");
    secret.UpdateWindow();
    shown.UpdateWindow();
    const plat::Bitmap* a = secret.GetSurface();
    const plat::Bitmap* b = shown.GetSurface();
    ASSERT_TRUE(a && b);
    int inked = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 190; ++x) {
            ASSERT_EQ(a->GetPixel(x, y), b->GetPixel(x, y)) << x << "," << y;
            // Counting text-coloured pixels makes sure the equal pictures are not both blank.
            if (a->GetPixel(x, y) == plat::look::kText) ++inked;
        }
    EXPECT_GT(inked, 0) << "the stars are drawn";
}

// For each alignment this finds the leftmost and rightmost text-coloured pixels inside a 2-pixel
// margin. The gap on the aligned side must be under 8, or, when centred, the two gaps must differ
// by at most 4.
TEST_F(ControlsTest, CentredAndRightAlignedEditsPlaceTextAndCaret)
{
    struct Case {
        unsigned style;
        const char* name;
    } cases[] = {{plat::kEsLeft, "left"}, {plat::kEsCenter, "centre"}, {plat::kEsRight, "right"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::Edit edit;
        ASSERT_TRUE(edit.Create(&m_parent, Rect(10, 10, 210, 30), plat::kWsChild | plat::kWsVisible | c.style, 1));
        edit.SetText(u"abc");
        edit.UpdateWindow();
        const plat::Bitmap* surface = edit.GetSurface();
        ASSERT_TRUE(surface);
        const int width = edit.GetClientRect().right;
        int first = width, last = -1;
        for (int y = 3; y < 17; ++y)
            for (int x = 2; x < width - 2; ++x)
                if (surface->GetPixel(x, y) == plat::look::kText) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_GE(last, first);
        const int leftGap = first, rightGap = width - 1 - last;
        if (c.style == plat::kEsLeft) {
            EXPECT_LT(leftGap, 8);
        }
        if (c.style == plat::kEsRight) {
            EXPECT_LT(rightGap, 8);
        }
        if (c.style == plat::kEsCenter) {
            EXPECT_LE(std::abs(leftGap - rightGap), 4);
        }

        // The caret after the text sits where the ink ends; a click there lands at the end.
        plat::SetFocus(&edit);
        edit.SetSel(3, 3);
        // The caret after the third character is within 2 pixels of the column after the last ink.
        EXPECT_NEAR(plat::GetCaretPos().x, last + 1, 2);
        // A click one pixel left of the first ink puts the caret before the first character.
        Click(edit, plat::Point(first - 1, 10));
        EXPECT_EQ(edit.GetSelStart(), 0);
    }
}

// ---- buttons ----

TEST_F(ControlsTest, ButtonClicksByType)
{
    struct Case {
        unsigned type;
        int start;
        int clicks;
        int check; // after the clicks
    };
    // A plain check box does not toggle itself, while an auto check box flips on each click. A
    // three-state box cycles 0, 1, 2, then 0. A plain radio stays 0, and an auto radio stays
    // checked once checked. Each type sends BN_CLICKED once per click.
    const Case cases[] = {
        {plat::kBsPushButton, 0, 2, 0},      {plat::kBsCheckBox, 0, 1, 0},    {plat::kBsAutoCheckBox, 0, 1, 1},
        {plat::kBsAutoCheckBox, 1, 2, 1},    {plat::kBsAuto3State, 0, 2, 2}, {plat::kBsAuto3State, 2, 1, 0},
        {plat::kBsRadioButton, 0, 1, 0},     {plat::kBsAutoRadioButton, 0, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " from " << c.start);
        plat::Button b;
        ASSERT_TRUE(b.Create(&m_parent, Rect(10, 10, 100, 30), plat::kWsChild | plat::kWsVisible | c.type, 9));
        b.SetCheck(c.start);
        m_notes.clear();
        for (int i = 0; i < c.clicks; ++i) plat::SendMessage(&b, plat::kBmClick);
        EXPECT_EQ(plat::SendMessage(&b, plat::kBmGetCheck), c.check);
        EXPECT_EQ(Count(9, plat::kBnClicked), c.clicks);
        // Once disabled, Click returns false and sends no more BN_CLICKED.
        b.EnableWindow(false);
        EXPECT_FALSE(b.Click());
        EXPECT_EQ(Count(9, plat::kBnClicked), c.clicks) << "a disabled button is not clicked";
    }
}

// kWsGroup starts a group that runs through the following siblings up to the next kWsGroup, so
// a1..a3 and b1..b2 form two groups.
TEST_F(ControlsTest, AutoRadioButtonsClearOnlyTheirGroup)
{
    plat::Button a1, a2, a3, b1, b2;
    const unsigned radio = plat::kWsChild | plat::kWsVisible | plat::kBsAutoRadioButton;
    ASSERT_TRUE(a1.Create(&m_parent, Rect(0, 0, 50, 20), radio | plat::kWsGroup, 1));
    ASSERT_TRUE(a2.Create(&m_parent, Rect(0, 20, 50, 40), radio, 2));
    ASSERT_TRUE(a3.Create(&m_parent, Rect(0, 40, 50, 60), radio, 3));
    ASSERT_TRUE(b1.Create(&m_parent, Rect(60, 0, 110, 20), radio | plat::kWsGroup, 4));
    ASSERT_TRUE(b2.Create(&m_parent, Rect(60, 20, 110, 40), radio, 5));
    EXPECT_EQ(plat::RadioGroupOf(a2), (std::vector<plat::Button*>{&a1, &a2, &a3}));
    EXPECT_EQ(plat::RadioGroupOf(b2), (std::vector<plat::Button*>{&b1, &b2}));
    a1.Click();
    b2.Click();
    // Clicking a3 unchecks a1 in its own group but leaves b2 checked in the other group.
    a3.Click();
    EXPECT_EQ(a1.GetCheck(), 0);
    EXPECT_EQ(a2.GetCheck(), 0);
    EXPECT_EQ(a3.GetCheck(), 1);
    EXPECT_EQ(b1.GetCheck(), 0);
    EXPECT_EQ(b2.GetCheck(), 1) << "the other group keeps its choice";
}

TEST_F(ControlsTest, MouseClickNeedsPressAndReleaseOverTheButton)
{
    plat::Button b;
    ASSERT_TRUE(b.Create(&m_parent, Rect(10, 10, 100, 40), plat::kWsChild | plat::kWsVisible, 9));
    // A press and release over the button click it and give it focus.
    Click(b, plat::Point(20, 10));
    EXPECT_EQ(Count(9, plat::kBnClicked), 1);
    EXPECT_EQ(plat::GetFocus(), &b);
    // Pressed over it, released elsewhere: no click, and the button is up again.
    plat::PostMouseInput(m_parent, plat::kWmLButtonDown, b.ClientToScreen(plat::Point(20, 10)), plat::kMkLButton);
    plat::PumpMessages();
    EXPECT_TRUE(b.IsPushed());
    plat::PostMouseInput(m_parent, plat::kWmMouseMove, b.ClientToScreen(plat::Point(200, 10)), plat::kMkLButton);
    plat::PumpMessages();
    EXPECT_FALSE(b.IsPushed());
    plat::PostMouseInput(m_parent, plat::kWmLButtonUp, b.ClientToScreen(plat::Point(200, 10)));
    plat::PumpMessages();
    EXPECT_EQ(Count(9, plat::kBnClicked), 1);
    EXPECT_EQ(plat::GetCapture(), nullptr);
}

TEST_F(ControlsTest, CheckMarkAndOwnerDrawnButtonPaint)
{
    plat::Button check, owner;
    ASSERT_TRUE(check.Create(&m_parent, Rect(10, 10, 100, 30), plat::kWsChild | plat::kWsVisible | plat::kBsAutoCheckBox, 1));
    ASSERT_TRUE(owner.Create(&m_parent, Rect(10, 40, 100, 70), plat::kWsChild | plat::kWsVisible | plat::kBsOwnerDraw, 2));
    // Paints the check box and counts text-coloured pixels in its mark area at the left, x 1..11
    // and y 4..15.
    auto inkInMark = [&] {
        check.UpdateWindow();
        int ink = 0;
        for (int y = 4; y < 16; ++y)
            for (int x = 1; x < 12; ++x)
                if (check.GetSurface()->GetPixel(x, y) == plat::look::kText) ++ink;
        return ink;
    };
    EXPECT_EQ(inkInMark(), 0);
    check.Click();
    EXPECT_GT(inkInMark(), 4) << "the tick";
    // The parent's WM_DRAWITEM handler draws the owner-draw button by filling its rectangle green.
    // There is one request, with the button's id, the button itself and its whole client
    // rectangle.
    owner.UpdateWindow();
    ASSERT_EQ(m_drawn.size(), 1u);
    EXPECT_EQ(m_drawn[0].ctlId, 2);
    EXPECT_EQ(m_drawn[0].item, &owner);
    EXPECT_EQ(m_drawn[0].rect, owner.GetClientRect());
    EXPECT_EQ(owner.GetSurface()->GetPixel(45, 15), plat::Rgb(0, 200, 0));
}

// ---- list and combo boxes ----

TEST_F(ControlsTest, ListBoxRowsSelectionAndNotifications)
{
    plat::ListBox list;
    ASSERT_TRUE(list.Create(&m_parent, Rect(10, 10, 150, 150),
                            plat::kWsChild | plat::kWsVisible | plat::kLbsSort | plat::kLbsNotify, 5));
    // With kLbsSort, rows are placed by comparing code units, whatever order they were added in.
    for (const char16_t* s : {u"丙", u"甲", u"乙", u"b", u"a"}) list.AddString(s);
    std::vector<plat::String> rows;
    for (int i = 0; i < list.GetCount(); ++i) rows.push_back(list.GetText(i));
    EXPECT_EQ(rows, (std::vector<plat::String>{u"a", u"b", u"丙", u"乙", u"甲"})) << "sorted by code";
    EXPECT_EQ(list.FindStringExact(u"乙"), 3);
    // A string not in the list gives kLbErr.
    EXPECT_EQ(list.FindStringExact(u"丁"), plat::kLbErr);

    list.SetCurSel(2);
    EXPECT_EQ(Count(5, plat::kLbnSelChange), 0) << "code sets the selection quietly";
    const int h = list.GetItemHeight();
    // Rows start 1 pixel below the top; this point is the middle of row 4.
    Click(list, plat::Point(20, 1 + h * 4 + h / 2));
    EXPECT_EQ(list.GetCurSel(), 4);
    EXPECT_EQ(Count(5, plat::kLbnSelChange), 1);
    plat::PressKey(plat::kVkUp);
    plat::PumpMessages();
    EXPECT_EQ(list.GetCurSel(), 3);
    // Each user change, by click or by key, sends one LBN_SELCHANGE.
    EXPECT_EQ(Count(5, plat::kLbnSelChange), 2);
    // y 140 is below the five rows, so the click hits no row and leaves the selection as it was.
    Click(list, plat::Point(20, 140));
    EXPECT_EQ(list.GetCurSel(), 3) << "a click below the rows selects nothing";

    // Deleting a row above the selection moves the selected index down with its row, from 3 to 2.
    // Deleting the selected row itself leaves no selection, -1.
    list.DeleteString(0);
    EXPECT_EQ(list.GetCurSel(), 2) << "the selection follows its row";
    list.DeleteString(2);
    EXPECT_EQ(list.GetCurSel(), -1);
}

TEST_F(ControlsTest, DropDownListPicksFromItsListAndNotifies)
{
    plat::ComboBox combo;
    ASSERT_TRUE(combo.Create(&m_parent, Rect(10, 10, 150, 32), plat::kWsChild | plat::kWsVisible | plat::kCbsDropDownList, 6));
    for (const char16_t* s : {u"小", u"中", u"大"}) combo.AddString(s);
    // SetCurSel puts the row's text in the field without sending CBN_SELCHANGE.
    combo.SetCurSel(0);
    EXPECT_EQ(combo.GetWindowText(), u"小");
    EXPECT_EQ(Count(6, plat::kCbnSelChange), 0);

    plat::SetFocus(&combo);
    // Down on the closed field picks the next row and notifies.
    plat::PressKey(plat::kVkDown);
    plat::PumpMessages();
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(Count(6, plat::kCbnSelChange), 1);

    // A click on the field drops the list and sends CBN_DROPDOWN, and the list shows the combo's
    // current row as selected.
    Click(combo, plat::Point(20, 10));
    ASSERT_TRUE(combo.GetDroppedState());
    EXPECT_EQ(Count(6, plat::kCbnDropDown), 1);
    plat::ListBox* list = combo.GetDroppedList();
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(list->GetWindowRect().top, combo.GetWindowRect().bottom) << "the list drops below the field";
    const int h = list->GetItemHeight();
    // Clicking row 2 closes the list, selects row 2 in the combo with CBN_SELCHANGE and
    // CBN_CLOSEUP, and leaves focus with the combo.
    Click(*list, plat::Point(10, 1 + 2 * h + h / 2));
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(combo.GetWindowText(), u"大");
    EXPECT_EQ(Count(6, plat::kCbnSelChange), 2);
    EXPECT_EQ(Count(6, plat::kCbnCloseUp), 1);
    EXPECT_EQ(plat::GetFocus(), &combo);
}

// A dropped list with more rows than its room (twelve rows, room for kComboDropRows) has a
// scroll bar. Every way of scrolling, driven well past the end, brings the last row into
// view and stops there, at the bottom of the list, with no blank rows below it; the bar
// follows, and scrolling leaves the list open.
TEST_F(ControlsTest, DroppedListLongerThanItsRoomScrollsToItsLastRowAndNoFurther)
{
    using Drive = std::function<void(plat::ComboBox&, plat::ListBox&)>;
    // A press (and its release) at a point of the list's scroll bar, from the bar's bottom.
    const auto pressBar = [this](plat::ListBox& list, int fromBottom) {
        // x is the middle of the scroll bar, right of the client area, and y counts up from the
        // client bottom. So 3 hits the lower arrow, and kScrollBarSize + 1 hits the track just
        // above it.
        const Rect client = list.GetClientRect();
        Click(list, plat::Point(client.right + plat::kScrollBarSize / 2, client.bottom - fromBottom));
    };
    // Builds a drive that presses one key a number of times and then pumps.
    const auto keys = [](int key, int times) {
        return [key, times](plat::ComboBox&, plat::ListBox&) {
            for (int i = 0; i < times; ++i) plat::PressKey(key);
            plat::PumpMessages();
        };
    };
    struct Row {
        const char* why;
        Drive drive;
    };
    const Row rows[] = {
        {"wheel, five notches towards the user (fifteen rows)",
         [this](plat::ComboBox& combo, plat::ListBox&) {
             // Five wheel notches of -120 each, posted at the combo's field; by the row's own
             // count that is three rows a notch, more than needed.
             for (int notch = 0; notch < 5; ++notch)
                 plat::PostMouseInput(m_parent, plat::kWmMouseWheel, combo.ClientToScreen(plat::Point(5, 5)), 0, -120);
             plat::PumpMessages();
         }},
        {"Down past the last row", keys(plat::kVkDown, 20)},
        {"End", keys(plat::kVkEnd, 1)},
        {"the bar's lower arrow, twelve times",
         [&](plat::ComboBox&, plat::ListBox& list) {
             for (int i = 0; i < 12; ++i) pressBar(list, 3);
         }},
        {"the track below the thumb, three times",
         [&](plat::ComboBox&, plat::ListBox& list) {
             for (int i = 0; i < 3; ++i) pressBar(list, plat::kScrollBarSize + 1);
         }},
        {"the thumb dragged far below the bar",
         [&](plat::ComboBox&, plat::ListBox& list) {
             const Rect client = list.GetClientRect();
             const int x = client.right + plat::kScrollBarSize / 2;
             // Just below the upper arrow, on the thumb, which sits at the top while the top row
             // is 0.
             const plat::Point thumb = list.ClientToScreen(plat::Point(x, plat::kScrollBarSize + 4));
             plat::PostMouseInput(m_parent, plat::kWmLButtonDown, thumb, plat::kMkLButton);
             plat::PumpMessages();
             // Dragged three client heights below the press, far past the bar's end.
             plat::PostMouseInput(m_parent, plat::kWmMouseMove, thumb + plat::Point(0, 3 * client.bottom), plat::kMkLButton);
             plat::PostMouseInput(m_parent, plat::kWmLButtonUp, thumb + plat::Point(0, 3 * client.bottom));
             plat::PumpMessages();
         }},
        {"a scroll to the bottom sent to the list", [](plat::ComboBox&, plat::ListBox& list) {
             plat::SendMessage(&list, plat::kWmVScroll, plat::MakeWParam(plat::kSbBottom, 0));
         }},
        {"its top row set to the last row from code", [](plat::ComboBox&, plat::ListBox& list) { list.SetTopIndex(11); }},
    };
    // Each row drives a fresh combo of twelve rows, dropped down from row 0, then checks the end
    // state.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        plat::ComboBox combo;
        ASSERT_TRUE(combo.Create(&m_parent, Rect(10, 10, 150, 32), plat::kWsChild | plat::kWsVisible | plat::kCbsDropDownList, 6));
        for (int i = 0; i < 12; ++i) combo.AddString(plat::Utf8ToUtf16("row " + std::to_string(i)));
        combo.SetCurSel(0);
        Click(combo, plat::Point(20, 10));
        ASSERT_TRUE(combo.GetDroppedState());
        plat::ListBox& list = *combo.GetDroppedList();
        // The 2 taken off are the list's top and bottom border pixels; rows start 1 pixel down, as
        // the click points below assume.
        const int shown = (list.GetClientRect().Height() - 2) / list.GetItemHeight();
        ASSERT_EQ(shown, plat::kComboDropRows);
        ASSERT_TRUE(list.GetStyle() & plat::kWsVScroll) << "the list has a scroll bar";
        EXPECT_EQ(list.GetScrollInfo(plat::kSbVert).page, unsigned(plat::kComboDropRows));
        EXPECT_EQ(list.GetTopIndex(), 0);

        row.drive(combo, list);
        ASSERT_TRUE(combo.GetDroppedState()) << "scrolling keeps the list open";
        // Whatever the drive, the top row ends at 12 - shown, which puts the last row at the
        // bottom.
        EXPECT_EQ(list.GetTopIndex(), 12 - shown) << "the last row stands at the bottom, no further";
        EXPECT_EQ(list.GetScrollInfo(plat::kSbVert).pos, list.GetTopIndex()) << "the bar follows the rows";
        // The last row is there to be picked with the mouse, at the list's bottom.
        const int h = list.GetItemHeight();
        // The middle of the bottom visible row maps to row 11, the last one, and clicking there
        // picks it and closes the list.
        EXPECT_EQ(list.ItemFromPoint(plat::Point(10, 1 + (shown - 1) * h + h / 2)), 11);
        Click(list, plat::Point(10, 1 + (shown - 1) * h + h / 2));
        EXPECT_FALSE(combo.GetDroppedState());
        EXPECT_EQ(combo.GetCurSel(), 11);
    }
}

TEST_F(ControlsTest, DropDownComboTypesInItsFieldAndOwnerDrawnComboDraws)
{
    plat::ComboBox editable, drawn;
    ASSERT_TRUE(editable.Create(&m_parent, Rect(10, 10, 150, 32), plat::kWsChild | plat::kWsVisible | plat::kCbsDropDown, 6));
    ASSERT_TRUE(drawn.Create(&m_parent, Rect(10, 50, 150, 72),
                             plat::kWsChild | plat::kWsVisible | plat::kCbsDropDownList | plat::kCbsOwnerDrawFixed, 8));
    // Only the drop-down style has an edit for its field; the drop-down list style has none.
    ASSERT_NE(editable.GetEdit(), nullptr);
    EXPECT_EQ(drawn.GetEdit(), nullptr);
    editable.AddString(u"宋体");
    plat::SetFocus(editable.GetEdit());
    plat::TypeText(u"黑体");
    plat::PumpMessages();
    EXPECT_EQ(editable.GetWindowText(), u"黑体");
    // Two characters typed give two CBN_EDITCHANGE, and the combo's text is the edit's text.
    EXPECT_EQ(Count(6, plat::kCbnEditChange), 2);
    editable.SetCurSel(0);
    // Selecting a row writes its text into the field's edit.
    EXPECT_EQ(editable.GetEdit()->GetWindowText(), u"宋体");

    drawn.AddString(u"红");
    // The item data set here comes back unchanged in the owner-draw request.
    drawn.SetItemData(0, 0xFF);
    drawn.SetCurSel(0);
    m_drawn.clear();
    // Painting the closed field asks the parent to draw the current row once, with the combo's id
    // and row 0.
    drawn.UpdateWindow();
    ASSERT_EQ(m_drawn.size(), 1u);
    EXPECT_EQ(m_drawn[0].ctlId, 8);
    EXPECT_EQ(m_drawn[0].itemId, 0);
    EXPECT_EQ(m_drawn[0].itemData, 0xFFu);
    drawn.ShowDropDown(true);
    m_drawn.clear();
    drawn.GetDroppedList()->UpdateWindow();
    // The dropped list's single row is drawn with the combo's id, 8, and marked selected because
    // it is the current row.
    ASSERT_EQ(m_drawn.size(), 1u) << "the list's rows are drawn by the combo's owner";
    EXPECT_EQ(m_drawn[0].ctlId, 8);
    EXPECT_TRUE(m_drawn[0].state & plat::kOdsSelected);
}

// ---- list view ----

class ListViewTest : public ControlsTest {
protected:
    // A report view with single selection: two columns, 100 and 150 wide, and three rows, each
    // with a second-column text. Notes from setup are cleared.
    void SetUp() override
    {
        ControlsTest::SetUp();
        ASSERT_TRUE(m_list.Create(&m_parent, Rect(10, 10, 310, 210),
                                  plat::kWsChild | plat::kWsVisible | plat::kLvsReport | plat::kLvsSingleSel, 11));
        m_list.InsertColumn(0, u"作者", 100);
        m_list.InsertColumn(1, u"时间", 150);
        for (const char16_t* name : {u"张三", u"李", u"王五六"}) {
            const int row = m_list.InsertItem(m_list.GetItemCount(), name);
            m_list.SetItemText(row, 1, u"2026-12-11 3:30");
        }
        m_notes.clear();
    }
    // The middle of a row in client coordinates; rows begin below the header.
    plat::Point RowPoint(int row, int x) const
    {
        return plat::Point(x, m_list.GetHeaderHeight() + row * m_list.GetRowHeight() + m_list.GetRowHeight() / 2);
    }
    plat::ListView m_list;
};

TEST_F(ListViewTest, ColumnsRowsAndCells)
{
    EXPECT_EQ(m_list.GetColumnCount(), 2);
    EXPECT_EQ(m_list.GetColumnText(1), u"时间");
    EXPECT_EQ(m_list.GetColumnWidth(0), 100);
    EXPECT_EQ(m_list.GetItemText(2, 0), u"王五六");
    EXPECT_EQ(m_list.GetItemText(2, 1), u"2026-12-11 3:30");
    // A column past the last gives an empty text, not a failure, while a row past the last makes
    // SetItemText fail.
    EXPECT_EQ(m_list.GetItemText(2, 5), u"");
    EXPECT_FALSE(m_list.SetItemText(9, 0, u"x"));
    // Inserting a column at 0 moves the existing cells one column right, so the name is now in
    // column 1.
    m_list.InsertColumn(0, u"序号", 40);
    EXPECT_EQ(m_list.GetItemText(2, 1), u"王五六") << "cells move with an inserted column";
    // Deleting row 0 moves the later rows up.
    EXPECT_TRUE(m_list.DeleteItem(0));
    EXPECT_EQ(m_list.GetItemCount(), 2);
    EXPECT_EQ(m_list.GetItemText(0, 1), u"李");
}

TEST_F(ListViewTest, ClicksSelectRowsByLabelOrWholeRow)
{
    struct Case {
        unsigned exStyle;
        int x;      // in row 1
        int selected;
    };
    // Column 0 spans x 0..99 and column 1 spans 100..249. Without full-row select only the label's
    // text is hit. With it any column of the row is hit, but x 290 is right of every column.
    const Case cases[] = {
        {0, 6, 1},                            // on the first cell's label
        {0, 90, -1},                          // past the label's text
        {0, 150, -1},                         // in the second column
        {plat::kLvsExFullRowSelect, 150, 1},
        {plat::kLvsExFullRowSelect, 290, -1}, // right of every column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exStyle << " at " << c.x);
        m_list.SetExtendedStyle(c.exStyle);
        // Each case starts with row 2 selected, so a result of -1 shows that a click on no row
        // clears the selection.
        m_list.SetItemState(2, plat::kLvisSelected, plat::kLvisSelected);
        Click(m_list, RowPoint(1, c.x));
        EXPECT_EQ(m_list.GetNextItem(-1, plat::kLvniSelected), c.selected);
        EXPECT_EQ(m_list.GetSelectedCount(), c.selected < 0 ? 0 : 1);
    }
}

// The wheel scrolls the rows until the last one stands at the bottom, and no further; back
// up to the first.
TEST_F(ListViewTest, WheelStopsWithTheLastRowAtTheBottom)
{
    // Forty rows, more than fit, so the list can scroll.
    for (int i = m_list.GetItemCount(); i < 40; ++i) m_list.InsertItem(i, u"行");
    // The number of whole rows that fit under the header.
    const int shown = (m_list.GetClientRect().Height() - m_list.GetHeaderHeight()) / m_list.GetRowHeight();
    ASSERT_LT(shown, 40);
    const plat::Point over = m_list.ClientToScreen(RowPoint(1, 20));
    plat::SetFocus(&m_list); // the wheel goes to the focus
    const struct {
        int notches; // towards the user: down
        int top;
    } turns[] = {{1, 3}, {30, 40 - shown}, {1, 40 - shown}, {-30, 0}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.notches);
        // The delta is -120 per notch downwards and positive going back up. One notch moves three
        // rows, 30 notches stop at 40 - shown, one more notch stays there, and -30 comes back to
        // 0.
        plat::PostMouseInput(m_parent, plat::kWmMouseWheel, over, 0, -120 * turn.notches);
        plat::PumpMessages();
        EXPECT_EQ(m_list.GetTopIndex(), turn.top);
    }
}

TEST_F(ListViewTest, StateChangesNotifyAndSingleSelectionHoldsOneRow)
{
    m_list.SetItemState(0, plat::kLvisSelected, plat::kLvisSelected);
    // Setting the same state again is no change and sends no LVN_ITEMCHANGED.
    m_list.SetItemState(0, plat::kLvisSelected, plat::kLvisSelected); // no change, no notification
    // With single selection, selecting row 2 first clears row 0 with its own notification, making
    // three in all.
    m_list.SetItemState(2, plat::kLvisSelected, plat::kLvisSelected);
    EXPECT_EQ(m_list.GetItemState(0, plat::kLvisSelected), 0u);
    ASSERT_EQ(m_changes.size(), 3u);
    EXPECT_EQ(m_changes[0].item, 0);
    EXPECT_EQ(m_changes[0].newState, static_cast<unsigned>(plat::kLvisSelected));
    EXPECT_EQ(m_changes[1].item, 0) << "the single selection clears row 0 first";
    EXPECT_EQ(m_changes[1].oldState, static_cast<unsigned>(plat::kLvisSelected));
    EXPECT_EQ(m_changes[2].item, 2);
    plat::SetFocus(&m_list);
    // Up from row 2 moves the selection to row 1.
    plat::PressKey(plat::kVkUp);
    plat::PumpMessages();
    EXPECT_EQ(m_list.GetNextItem(-1, plat::kLvniSelected), 1);
}

TEST_F(ListViewTest, GridLinesAndFullRowHighlightPaint)
{
    // The last pixel row of row 0, where a grid line is drawn.
    const int y = m_list.GetHeaderHeight() + m_list.GetRowHeight() - 1; // bottom line of row 0
    const int below = m_list.GetHeaderHeight() + m_list.GetRowHeight() + m_list.GetRowHeight() / 2; // row 1
    m_list.UpdateWindow();
    EXPECT_EQ(m_list.GetSurface()->GetPixel(50, y), plat::look::kWindow) << "no grid lines by default";
    m_list.SetExtendedStyle(plat::kLvsExGridLines | plat::kLvsExFullRowSelect);
    plat::SetFocus(&m_list);
    m_list.SetItemState(1, plat::kLvisSelected, plat::kLvisSelected);
    m_list.UpdateWindow();
    const plat::Bitmap& s = *m_list.GetSurface();
    EXPECT_EQ(s.GetPixel(50, y), plat::look::kGrid);
    // x 99 is the last pixel of column 0, where the column line falls.
    EXPECT_EQ(s.GetPixel(99, m_list.GetHeaderHeight() + 3), plat::look::kGrid) << "the column line";
    // x 240 is in column 1 and is highlighted only with full-row select; x 2, on the label, stays
    // highlighted either way.
    EXPECT_EQ(s.GetPixel(240, below), plat::look::kHighlight) << "the whole row is highlighted";
    m_list.SetExtendedStyle(plat::kLvsExGridLines);
    m_list.UpdateWindow();
    EXPECT_EQ(m_list.GetSurface()->GetPixel(240, below), plat::look::kWindow) << "only the label without full-row select";
    EXPECT_EQ(m_list.GetSurface()->GetPixel(2, below), plat::look::kHighlight);
}

// ---- tooltips ----

// Two windows side by side on the parent, and a tip naming the first ("加粗").
struct TipBench {
    // made is true only if both windows and the tip were created. AddTool runs either way, so
    // tests check made before using the bench.
    explicit TipBench(plat::Window& parent)
    {
        made = tool.Create(&parent, Rect(10, 10, 60, 40), plat::kWsChild | plat::kWsVisible) &&
               other.Create(&parent, Rect(100, 10, 150, 40), plat::kWsChild | plat::kWsVisible) && tip.CreateFor(parent);
        tip.AddTool(&tool, u"加粗");
    }
    uitest::TestWindow tool{"tool"}, other{"other"};
    plat::ToolTip tip;
    bool made = false;
};

TEST_F(ControlsTest, ToolTipShowsAfterTheDelayAndHidesOffTheTool)
{
    TipBench bench(m_parent);
    ASSERT_TRUE(bench.made);
    uitest::TestWindow& tool = bench.tool;
    uitest::TestWindow& other = bench.other;
    plat::ToolTip& tip = bench.tip;
    // right is the right half of other's client area, x 25..49; adding the tool with a rectangle
    // makes only that part a tool.
    const Rect right(25, 0, 50, 30);
    tip.AddTool(&other, u"右半", &right);
    auto move = [&](plat::Window& w, plat::Point p) {
        // RelayEvent gets a mouse move with the point packed into lParam, in w's client
        // coordinates.
        tip.RelayEvent(plat::Message{&w, plat::kWmMouseMove, 0, plat::MakeLParam(p.x, p.y)});
    };
    move(tool, plat::Point(5, 5));
    // The first move over a tool makes it current, but the tip waits for the initial delay before
    // showing.
    EXPECT_FALSE(tip.IsShown());
    EXPECT_EQ(tip.GetCurrentTool(), &tool);
    plat::AdvanceClock(plat::kToolTipInitialDelayMs);
    plat::PumpMessages();
    ASSERT_TRUE(tip.IsShown());
    // 10 is the tool's top in the parent, 5 the mouse's y in the tool, and 20 the offset below it.
    // So the tip's rectangle is in the parent's client coordinates.
    EXPECT_EQ(tip.GetRect().top, 10 + 5 + 20) << "below the mouse";
    std::unique_ptr<plat::Bitmap> picture = plat::RenderWindowTree(m_parent);
    // RenderWindowTree paints the parent with its children and the tip, and the tip's background
    // shows near its top right.
    EXPECT_EQ(picture->GetPixel(tip.GetRect().right - 3, tip.GetRect().top + 2), plat::look::kInfoBk);

    move(other, plat::Point(30, 5));
    EXPECT_TRUE(tip.IsShown()) << "from tool to tool the tip stays";
    EXPECT_EQ(tip.GetCurrentTool(), &other);
    // x 5 is outside other's rectangle, so the tip hides.
    move(other, plat::Point(5, 5));
    EXPECT_FALSE(tip.IsShown()) << "outside the tool's rectangle";
    move(tool, plat::Point(5, 5));
    // A press relayed during the wait cancels the pending show.
    tip.RelayEvent(plat::Message{&tool, plat::kWmLButtonDown, 0, 0});
    plat::AdvanceClock(plat::kToolTipInitialDelayMs);
    plat::PumpMessages();
    EXPECT_FALSE(tip.IsShown()) << "a press cancels the wait";
}

// A tip goes as soon as the user does something else: a key, a press anywhere, the pointer
// over another window or off the top window, none of which the tool itself relays; moves
// inside the tool keep it.
TEST_F(ControlsTest, ToolTipHidesOnAKeyAClickOrWhenThePointerLeavesItsTool)
{
    TipBench bench(m_parent);
    ASSERT_TRUE(bench.made);
    uitest::TestWindow& tool = bench.tool;
    uitest::TestWindow& other = bench.other;
    plat::ToolTip& tip = bench.tip;
    // The tool relays its moves, as a toolbar does.
    tool.m_handlers[plat::kWmMouseMove] = [&](plat::WParam w, plat::LParam l) -> std::optional<plat::LResult> {
        tip.RelayEvent(plat::Message{&tool, plat::kWmMouseMove, w, l});
        return 0;
    };
    const auto moveTo = [&](plat::Point screen) {
        plat::PostMouseInput(m_parent, plat::kWmMouseMove, screen);
        plat::PumpMessages();
    };
    const auto press = [&](plat::Point screen) {
        plat::PostMouseInput(m_parent, plat::kWmLButtonDown, screen, plat::kMkLButton);
        plat::PostMouseInput(m_parent, plat::kWmLButtonUp, screen);
        plat::PumpMessages();
    };
    // Screen points. The parent sits at (100, 100) on the screen, so the (5, 5) used below lies
    // outside it.
    const plat::Point onTool = tool.ClientToScreen(plat::Point(5, 5));
    const plat::Point onOther = other.ClientToScreen(plat::Point(5, 5));
    const struct {
        const char* what;
        std::function<void()> input;
    } rows[] = {
        {"a key", [] { plat::PressKey('A'); plat::PumpMessages(); }},
        {"a press on another window", [&] { press(onOther); }},
        {"the pointer on another window", [&] { moveTo(onOther); }},
        {"the pointer off the top window", [&] { moveTo(plat::Point(5, 5)); }},
    };
    // Focus goes to other so the key does not go to the tool.
    plat::SetFocus(&other);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Moving to other first leaves the tool, so entering it again starts a new wait.
        moveTo(onOther);
        moveTo(onTool);
        plat::AdvanceClock(plat::kToolTipInitialDelayMs);
        plat::PumpMessages();
        ASSERT_TRUE(tip.IsShown());
        moveTo(tool.ClientToScreen(plat::Point(20, 12)));
        EXPECT_TRUE(tip.IsShown()) << "moves inside the tool keep it";
        r.input();
        EXPECT_FALSE(tip.IsShown());
        // Hiding also clears the current tool.
        EXPECT_EQ(tip.GetCurrentTool(), nullptr);

        // While the tip still waits to show, the same input cancels the wait.
        moveTo(onOther);
        moveTo(onTool);
        // The input comes before the delay has run out.
        r.input();
        plat::AdvanceClock(plat::kToolTipInitialDelayMs);
        plat::PumpMessages();
        EXPECT_FALSE(tip.IsShown());
    }
}

} // namespace
