// Dialogs and message boxes shown through the host's site: what the site is given, what
// the user's answer does, and that queued answers and an absent site work as before.
#include <gtest/gtest.h>

#include <functional>

#include "control/quiln_ctrl.h"
#include "editor/password_dialogs.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "tests/platform/ui_test_window.h"

namespace {

// A host's site that records what it is asked to show and answers as its test says.
class RecordingSite final : public IModalSite {
public:
    // One ShowMessageBox call as the site received it, with caption and text copied out of their
    // pointer-and-length arguments so the record outlives the call.
    struct Box {
        plat::String caption;
        plat::String text;
        std::vector<int> buttons;
        int defaultButton = 0;
    };
    // Recorded in call order, so a test can read the first box at index 0 and the second at index
    // 1.
    std::vector<Box> boxes;
    // One title per RunDialog call; the dialog test clears it before each case and expects exactly
    // one title afterwards.
    std::vector<plat::String> dialogTitles;
    // Returned for every box shown; the queued-answer test sets it to 0 so that a box counts as
    // unanswered.
    std::int32_t boxAnswer = plat::kIdOk;
    // What the user does with a dialog; returns what RunDialog returns.
    std::function<plat::HRESULT(IModalDialog&)> user;

    // The unnamed style argument is ignored. Buttons and the default arrive already worked out
    // from the flags: kMbYesNoCancel | kMbDefButton2 arrives as Yes, No, Cancel with No as the
    // default.
    std::int32_t ShowMessageBox(const char16_t* caption, std::int32_t captionLength, const char16_t* text,
                                std::int32_t textLength, std::uint32_t, const std::int32_t* buttons,
                                std::int32_t count, std::int32_t defaultButton) override
    {
        // The buttons are copied from the range [buttons, buttons + count), so a count of 0
        // records an empty list.
        boxes.push_back(Box{plat::String(caption, std::size_t(captionLength)), plat::String(text, std::size_t(textLength)),
                            std::vector<int>(buttons, buttons + count), defaultButton});
        return boxAnswer;
    }
    plat::HRESULT RunDialog(const char16_t* title, std::int32_t titleLength, IModalDialog& dialog) override
    {
        // The title is recorded before the user runs, so it is recorded even for a dialog the user
        // never sees.
        dialogTitles.emplace_back(title, std::size_t(titleLength));
        // With no user set, E_FAIL is returned, the same result the "not shown" case gives on
        // purpose.
        return user ? user(dialog) : plat::E_FAIL;
    }
    // What the user does with a popup menu; returns what RunMenu returns.
    std::function<plat::HRESULT(IModalMenu&)> menuUser;
    // With no menuUser set, E_FAIL is returned, which TrackPopupMenu turns into choosing nothing
    // (0).
    plat::HRESULT RunMenu(IModalMenu& menu) override { return menuUser ? menuUser(menu) : plat::E_FAIL; }
};

// Each test gets a visible 400×300 owner window at the origin and a control whose modal site is
// m_site.
class ModalSite : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_owner.Create(nullptr, plat::Rect{0, 0, 400, 300}, plat::kWsVisible));
        m_control = CQuilnCtrl::CreateObject();
        // ASSERT stops the test here if the site cannot be connected, so no test runs against an
        // unset site.
        ASSERT_EQ(m_control->SetModalSite(&m_site), plat::S_OK);
    }
    void TearDown() override
    {
        // The site is disconnected before Release so that the control no longer holds a pointer to
        // m_site, which is destroyed with the fixture.
        m_control->SetModalSite(nullptr);
        m_control->Release();
        m_owner.Destroy();
        UiTest::TearDown();
    }

    RecordingSite m_site;
    uitest::TestWindow m_owner{"owner"};
    CQuilnCtrl* m_control = nullptr;
};

TEST_F(ModalSite, AMessageBoxIsShownWithItsCaptionTextButtonsAndDefault)
{
    // The answer is set before each box because ShowMessageBox returns whatever boxAnswer holds at
    // that moment.
    m_site.boxAnswer = plat::kIdNo;
    EXPECT_EQ(plat::MessageBox(u"保存吗？", u"标题", plat::kMbYesNoCancel | plat::kMbDefButton2), plat::kIdNo);
    m_site.boxAnswer = plat::kIdOk;
    // The one-argument form gives no caption and no button flags; below, it is expected to get the
    // module's name as its caption and only an OK button.
    EXPECT_EQ(plat::MessageBox(u"口令错误，无法打开文件。"), plat::kIdOk);
    ASSERT_EQ(m_site.boxes.size(), 2u);
    EXPECT_EQ(m_site.boxes[0].caption, u"标题");
    EXPECT_EQ(m_site.boxes[0].text, u"保存吗？");
    EXPECT_EQ(m_site.boxes[0].buttons, (std::vector<int>{plat::kIdYes, plat::kIdNo, plat::kIdCancel}));
    EXPECT_EQ(m_site.boxes[0].defaultButton, plat::kIdNo);
    EXPECT_EQ(m_site.boxes[1].caption, u"Quiln") << "a box without a caption gets the module's name";
    EXPECT_EQ(m_site.boxes[1].buttons, (std::vector<int>{plat::kIdOk}));
    // The site answered both boxes, so none count as unanswered.
    EXPECT_EQ(plat::UnansweredModalCount(), 0u);
}

TEST_F(ModalSite, AQueuedAnswerComesFirstAndWithoutASiteBoxesFailAsBefore)
{
    // A queued answer is used by the next box before the site is asked; boxes stays empty below.
    plat::AnswerNextModal(plat::kIdCancel);
    EXPECT_EQ(plat::MessageBox(u"继续吗？", {}, plat::kMbOkCancel), plat::kIdCancel);
    EXPECT_TRUE(m_site.boxes.empty()) << "the queued answer took the box";

    // A box the site could not show fails as one nobody answered.
    m_site.boxAnswer = 0;
    // A 0 from the site makes MessageBox return 0 and adds one to the unanswered count.
    EXPECT_EQ(plat::MessageBox(u"非法文件"), 0);
    EXPECT_EQ(plat::UnansweredModalCount(), 1u);

    // Once the site is disconnected it is not called: boxes stays at one, the box returns 0, and
    // the unanswered count rises to 2.
    m_control->SetModalSite(nullptr);
    m_site.boxAnswer = plat::kIdOk;
    EXPECT_EQ(plat::MessageBox(u"非法文件"), 0);
    EXPECT_EQ(m_site.boxes.size(), 1u) << "a disconnected site is asked nothing";
    EXPECT_EQ(plat::UnansweredModalCount(), 2u);
}

// The password dialog, as the user meets it in its own window: its picture, typing and
// Enter through IModalDialog; closing its window cancels it; a dialog the site cannot show
// fails as before.
TEST_F(ModalSite, ADialogRunsWithTheUsersInputUntilItEnds)
{
    // One run of the password dialog: the simulated user, the result DoModal should return, and
    // the password the dialog should hold afterwards.
    struct Case {
        const char* name;
        std::function<plat::HRESULT(IModalDialog&)> user;
        int result;
        plat::String password;
    };
    const auto typeAndPress = [](plat::StringView typed, int key) {
        return [typed = plat::String(typed), key](IModalDialog& dialog) -> plat::HRESULT {
            std::int32_t width = 0, height = 0;
            // The first Render call, with no buffer, only asks for the size; a failure or a size
            // of zero or less fails the run. The second call fills width × height values, with
            // width passed as the row length.
            if (dialog.Render(&width, &height, nullptr, 0) != plat::S_OK || width <= 0 || height <= 0) return plat::E_FAIL;
            std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
            if (dialog.Render(&width, &height, pixels.data(), width) != plat::S_OK) return plat::E_FAIL;
            plat::Rect caret;
            EXPECT_EQ(dialog.GetCaretRect(&caret), plat::S_OK) << "the password box has the caret";
            dialog.TypeText(typed.data(), std::int32_t(typed.size()));
            // A key press is sent as a down event (true) followed by an up event (false).
            dialog.KeyInput(key, true, false);
            dialog.KeyInput(key, false, false);
            // The dialog is pumped for at most 10 rounds. If it has still not ended, the result is
            // S_FALSE, which the "its window closed" case shows becomes kIdCancel.
            for (int round = 0; round < 10 && !dialog.IsEnded(); ++round) dialog.Pump(nullptr);
            return dialog.IsEnded() ? plat::S_OK : plat::S_FALSE;
        };
    };
    // The dialog running, for a user who clicks its buttons where its picture shows them.
    plat::Dialog* running = nullptr;
    const auto typeAndClick = [&running](plat::StringView typed, int button) {
        return [&running, typed = plat::String(typed), button](IModalDialog& dialog) -> plat::HRESULT {
            dialog.TypeText(typed.data(), std::int32_t(typed.size()));
            const plat::Rect window = running->GetWindowRect();
            const plat::Rect shown = running->GetDlgItem(button)->GetWindowRect();
            // The centre of the button in screen coordinates minus the window's top-left corner
            // gives a point in the dialog's picture. For example, with the window's left edge at
            // 100 and the button spanning 130 to 190, x is (130+190)/2-100 = 60.
            const plat::Point at((shown.left + shown.right) / 2 - window.left, (shown.top + shown.bottom) / 2 - window.top);
            dialog.MouseInput(plat::kWmLButtonDown, at.x, at.y, plat::kMkLButton, 0);
            dialog.MouseInput(plat::kWmLButtonUp, at.x, at.y, 0, 0);
            for (int round = 0; round < 10 && !dialog.IsEnded(); ++round) dialog.Pump(nullptr);
            return dialog.IsEnded() ? plat::S_OK : plat::S_FALSE;
        };
    };
    // "Esc" types a password but expects an empty one, so cancelling keeps nothing that was typed.
    // S_FALSE with no input maps to kIdCancel, and E_FAIL maps to kModalFailed.
    const Case cases[] = {
        {"typed and Enter", typeAndPress(u"pw1234", plat::kVkReturn), plat::kIdOk, u"pw1234"},
        {"typed and OK clicked", typeAndClick(u"pw99", plat::kIdOk), plat::kIdOk, u"pw99"},
        {"Esc", typeAndPress(u"pw1234", plat::kVkEscape), plat::kIdCancel, u""},
        {"its window closed", [](IModalDialog&) { return plat::S_FALSE; }, plat::kIdCancel, u""},
        {"not shown", [](IModalDialog&) { return plat::E_FAIL; }, plat::kModalFailed, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_site.user = c.user;
        m_site.dialogTitles.clear();
        // A fresh dialog each time, so that m_password starts empty for every case.
        CPasswordDlg dialog(&m_owner);
        running = &dialog;
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.m_password, c.password);
        EXPECT_EQ(m_site.dialogTitles, std::vector<plat::String>{u"文件口令"});
        // The owner must be enabled again after every outcome, the failed ones included.
        EXPECT_TRUE(m_owner.IsWindowEnabled()) << "the owner is enabled again";
    }
}

// Text another program drops on the dialog's window: the drop target of the window under
// the point (in the dialog's picture, its frame included) gets it as code page 936 text.
TEST_F(ModalSite, TextDroppedOnADialogReachesTheDropTargetUnderThePoint)
{
    // Accepts copy on enter and over, and at drop records the window and the kCfText bytes.
    struct Taker final : plat::DropTarget {
        int OnDragEnter(plat::Window*, const plat::DataObject&, unsigned, plat::Point) override { return plat::kDropEffectCopy; }
        int OnDragOver(plat::Window*, const plat::DataObject&, unsigned, plat::Point) override { return plat::kDropEffectCopy; }
        void OnDragLeave(plat::Window*) override {}
        bool OnDrop(plat::Window* window, const plat::DataObject& data, int, plat::Point) override
        {
            on = window;
            // The bytes are left empty when the data has no kCfText entry.
            if (const std::vector<std::uint8_t>* text = data.GetData(plat::kCfText)) bytes = *text;
            return true;
        }
        plat::Window* on = nullptr;
        std::vector<std::uint8_t> bytes;
    } taker;
    CPasswordDlg dialog(&m_owner);
    plat::Window* button = nullptr;
    m_site.user = [&](IModalDialog& running) -> plat::HRESULT {
        // The button is looked up inside RunDialog, while the dialog is running, and the taker is
        // registered on that one window only.
        button = dialog.GetDlgItem(plat::kIdOk);
        if (!button || !plat::RegisterDragDrop(button, &taker)) return plat::E_FAIL;
        const plat::Rect window = dialog.GetWindowRect();
        const plat::Rect shown = button->GetWindowRect();
        const plat::Point at((shown.left + shown.right) / 2 - window.left, (shown.top + shown.bottom) / 2 - window.top);
        // The length 2 counts UTF-16 units. The point is the button's centre in the dialog's
        // picture, worked out as in typeAndClick.
        EXPECT_EQ(running.DropText(u"\u4e2d1", 2, at.x, at.y), plat::S_OK);
        EXPECT_EQ(running.DropText(u"x", 1, -50, -50), plat::S_FALSE) << "outside the dialog";
        // A null text with a nonzero length is rejected as an invalid argument.
        EXPECT_EQ(running.DropText(nullptr, 3, at.x, at.y), plat::E_INVALIDARG);
        // The taker is revoked before the dialog is ended, so no registration outlives the run.
        plat::RevokeDragDrop(button);
        // Escape ends the dialog, so DoModal returns kIdCancel.
        running.KeyInput(plat::kVkEscape, true, false);
        running.KeyInput(plat::kVkEscape, false, false);
        for (int round = 0; round < 10 && !running.IsEnded(); ++round) running.Pump(nullptr);
        return running.IsEnded() ? plat::S_OK : plat::S_FALSE;
    };
    EXPECT_EQ(dialog.DoModal(), plat::kIdCancel);
    EXPECT_EQ(taker.on, button);
    // The bytes are expected to end with '1' and a terminating 0.
    EXPECT_EQ(taker.bytes, (std::vector<std::uint8_t>{0xD6, 0xD0, '1', 0}));
}

// A popup menu tracked over the host window with the user's keys and mouse: the command
// chosen is what TrackPopupMenu returns; dismissed, or not shown, it chooses nothing.
TEST_F(ModalSite, APopupMenuIsTrackedWithTheUsersKeysAndMouse)
{
    // The items by index: 0 is 101, 1 is 102 (grayed), 2 is the submenu, 3 is the separator, 4 is
    // 104. middle(4) and middle(1) rely on this order.
    plat::Menu menu;
    menu.AppendItem(plat::kMfString, 101, u"一");
    menu.AppendItem(plat::kMfGrayed, 102, u"二");
    menu.AppendSubmenu(u"三").AppendItem(plat::kMfString, 201, u"三之一");
    menu.AppendSeparator();
    menu.AppendItem(plat::kMfString, 104, u"四");
    const plat::Point at(20, 30);
    // The item rectangles are relative to the menu's origin; middle adds `at`. For example, an
    // item spanning 0..80 across and 20..40 down gives (20+40, 30+30) = (60, 60).
    const plat::MenuLayout layout = plat::LayoutPopupMenu(menu, &m_owner);
    // The middle of an item of the menu, in the host window's client coordinates (the owner
    // is the top window at the screen's origin).
    const auto middle = [&](int item) {
        const plat::Rect r = layout.items[std::size_t(item)];
        return plat::Point(at.x + (r.left + r.right) / 2, at.y + (r.top + r.bottom) / 2);
    };
    const auto keys = [](std::vector<int> pressed) {
        return [pressed](IModalMenu& m) {
            // No pumping follows the keys, so the menu must end within the KeyInput calls
            // themselves.
            for (const int key : pressed) m.KeyInput(key, true), m.KeyInput(key, false);
            return m.IsEnded() ? plat::S_OK : plat::S_FALSE;
        };
    };
    const auto click = [](plat::Point p) {
        return [p](IModalMenu& m) {
            m.MouseInput(plat::kWmMouseMove, p.x, p.y);
            m.MouseInput(plat::kWmLButtonDown, p.x, p.y);
            m.MouseInput(plat::kWmLButtonUp, p.x, p.y);
            return m.IsEnded() ? plat::S_OK : plat::S_FALSE;
        };
    };
    // Down moves past the grayed item and the separator but stops on the submenu. So three Downs
    // reach 101, then the submenu, then 104. A chosen of -1 marks the grayed-click case and is not
    // a command id.
    const struct {
        const char* name;
        std::function<plat::HRESULT(IModalMenu&)> user;
        int chosen;
    } cases[] = {
        {"Down, Enter", keys({plat::kVkDown, plat::kVkReturn}), 101},
        {"Down past the grayed item and the submenu", keys({plat::kVkDown, plat::kVkDown, plat::kVkDown, plat::kVkReturn}), 104},
        {"Up wraps to the last", keys({plat::kVkUp, plat::kVkReturn}), 104},
        {"Right opens the submenu", keys({plat::kVkDown, plat::kVkDown, plat::kVkRight, plat::kVkReturn}), 201},
        {"Left closes it again", keys({plat::kVkDown, plat::kVkDown, plat::kVkRight, plat::kVkLeft, plat::kVkUp, plat::kVkReturn}), 101},
        {"Esc", keys({plat::kVkDown, plat::kVkEscape}), 0},
        {"a click on the last item", click(middle(4)), 104},
        {"a click on the grayed item", click(middle(1)), -1},
        {"a click outside", click(plat::Point(390, 290)), 0},
        {"the window closed", [](IModalMenu&) { return plat::S_FALSE; }, 0},
        {"not shown", [](IModalMenu&) { return plat::E_FAIL; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool ended = false;
        // The wrapper checks the picture first and records whether the menu ended after the user's
        // input.
        m_site.menuUser = [&](IModalMenu& m) {
            std::int32_t width = 0, height = 0;
            EXPECT_EQ(m.Render(&width, &height, nullptr, 0), plat::S_OK);
            // 400 is the owner window's width, set in SetUp.
            EXPECT_EQ(width, 400) << "the host window's picture, with the menu over it";
            const plat::HRESULT hr = c.user(m);
            ended = m.IsEnded();
            return hr;
        };
        // With kTpmReturnCmd the chosen command id is the return value, and 0 means nothing was
        // chosen.
        const int chosen = plat::TrackPopupMenu(menu, plat::kTpmReturnCmd, at, &m_owner);
        // A click on a grayed item neither chooses nor ends the menu; the user goes away.
        if (c.chosen < 0) {
            // A click on a grayed item leaves the menu open.
            EXPECT_FALSE(ended);
            EXPECT_EQ(chosen, 0);
        } else {
            EXPECT_EQ(chosen, c.chosen);
        }
    }
}

} // namespace
