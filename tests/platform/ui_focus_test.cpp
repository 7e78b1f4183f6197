// Focus, capture, caret and cursor: each change tells both windows, the mouse follows the
// capture, the caret hides and shows by count, and the cursor is chosen through the tree.
#include "tests/platform/ui_test_window.h"

namespace {

using plat::Point;
using plat::Rect;
using uitest::Logged;
using uitest::TestWindow;

class Input : public uitest::ThreeWindows {
protected:
    void SetUp() override
    {
        ThreeWindows::SetUp();
        // Paint messages are kept out of the log, so traces hold only focus and input messages.
        for (TestWindow* w : {&m_top, &m_a, &m_b}) w->m_quiet = {plat::kWmPaint};
    }
};

TEST_F(Input, FocusChangesTellBothWindowsWhoTheOtherIs)
{
    // SetFocus returns the window that had the focus before, or nullptr if none did. Giving the
    // focus to the window that already has it returns that window and sends nothing, so only four
    // entries appear.
    EXPECT_EQ(plat::SetFocus(&m_a), nullptr);
    EXPECT_EQ(plat::GetFocus(), &m_a);
    EXPECT_EQ(plat::SetFocus(&m_b), &m_a);
    EXPECT_EQ(plat::SetFocus(&m_b), &m_b);
    EXPECT_EQ(plat::SetFocus(nullptr), &m_b);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"a:setfocus", "a:killfocus", "b:setfocus", "b:killfocus"}));
    // setfocus carries the window that lost the focus and killfocus the one gaining it, with 0
    // when there is none.
    EXPECT_EQ(m_log[0].wParam, 0u);
    EXPECT_EQ(m_log[1].wParam, reinterpret_cast<plat::WParam>(&m_b));
    EXPECT_EQ(m_log[2].wParam, reinterpret_cast<plat::WParam>(&m_a));
    EXPECT_EQ(m_log[3].wParam, 0u);
    TestWindow uncreated("u");
    // An uncreated window cannot take the focus: the call returns nullptr and the focus stays
    // empty.
    EXPECT_EQ(plat::SetFocus(&uncreated), nullptr);
    EXPECT_EQ(plat::GetFocus(), nullptr);
}

TEST_F(Input, AWindowLosingFocusMayPassItOn)
{
    // A window that gives the focus elsewhere as it loses it: the window first asked for it
    // is not told it has it.
    m_a.m_handlers[plat::kWmKillFocus] = [this](plat::WParam, plat::LParam) {
        plat::SetFocus(&m_top);
        return plat::LResult(0);
    };
    plat::SetFocus(&m_a);
    m_log.clear();
    plat::SetFocus(&m_b);
    EXPECT_EQ(plat::GetFocus(), &m_top);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"a:killfocus", "top:setfocus"}));
}

TEST_F(Input, TheMouseGoesToTheWindowUnderItUnlessCaptured)
{
    // Screen (150, 150) is over a; (250, 150) over b.
    ASSERT_TRUE(plat::PostMouseInput(m_top, plat::kWmLButtonDown, Point(150, 150), plat::kMkLButton));
    EXPECT_EQ(plat::SetCapture(&m_a), nullptr);
    // With a holding the capture, the move over b still reaches a. Screen (250, 160) becomes (150,
    // 60) because a's client origin is at screen (100, 100).
    ASSERT_TRUE(plat::PostMouseInput(m_top, plat::kWmMouseMove, Point(250, 160), plat::kMkLButton));
    plat::PumpMessages();
    EXPECT_EQ(Trace({plat::kWmLButtonDown, plat::kWmMouseMove}),
              (std::vector<std::string>{"a:lbuttondown", "a:mousemove"}));
    EXPECT_EQ(plat::PointFromLParam(m_log.back().lParam), Point(150, 60)) << "in a's client coordinates";
    EXPECT_EQ(Trace({plat::kWmSetCursor}), (std::vector<std::string>{"a:setcursor", "top:setcursor"}))
        << "the parent is asked first by default; a captured mouse does not ask for the cursor";

    // Capture taken by another window and released: each holder hears of it.
    m_log.clear();
    // The new holder is returned. a hears capturechanged naming b, and b hears it with 0 on
    // release. A second release fails because nothing holds the capture.
    EXPECT_EQ(plat::SetCapture(&m_b), &m_a);
    EXPECT_EQ(plat::GetCapture(), &m_b);
    EXPECT_TRUE(plat::ReleaseCapture());
    EXPECT_FALSE(plat::ReleaseCapture());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"a:capturechanged", "b:capturechanged"}));
    EXPECT_EQ(m_log[0].lParam, reinterpret_cast<plat::LParam>(&m_b));
    EXPECT_EQ(m_log[1].lParam, 0);

    m_log.clear();
    plat::PostMouseInput(m_top, plat::kWmMouseMove, Point(250, 160));
    plat::PumpMessages();
    // Without a capture the move goes to the window under the point, which is b.
    EXPECT_EQ(Trace({plat::kWmMouseMove}), std::vector<std::string>{"b:mousemove"});
    EXPECT_FALSE(plat::PostMouseInput(m_top, plat::kWmMouseMove, Point(10, 10))) << "outside the tree";
}

// A press asks the window under it whether it activates, its parents deciding first; the
// answer may eat the press. Moves and releases ask nothing.
TEST_F(Input, APressAsksForMouseActivationParentFirstAndMayBeEaten)
{
    struct Case {
        const char* name;
        // An empty answer installs no handler, so the window's default reply is used.
        std::optional<plat::LResult> topAnswer; // nothing: the top window answers by default
        std::optional<plat::LResult> aAnswer;   // nothing: a passes the question on
        bool delivered;
    };
    const Case cases[] = {
        {"default", std::nullopt, std::nullopt, true},
        {"top activates and eats", plat::kMaActivateAndEat, std::nullopt, false},
        {"top does not activate, press kept", plat::kMaNoActivate, std::nullopt, true},
        {"the window itself eats", std::nullopt, plat::kMaNoActivateAndEat, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_top.m_handlers.clear();
        m_a.m_handlers.clear();
        if (c.topAnswer) m_top.m_handlers[plat::kWmMouseActivate] = [&](plat::WParam, plat::LParam) { return c.topAnswer; };
        if (c.aAnswer) m_a.m_handlers[plat::kWmMouseActivate] = [&](plat::WParam, plat::LParam) { return c.aAnswer; };
        m_log.clear();
        // The move comes first to show that moves never ask for activation.
        plat::PostMouseInput(m_top, plat::kWmMouseMove, Point(150, 150));
        plat::PostMouseInput(m_top, plat::kWmLButtonDown, Point(150, 150), plat::kMkLButton);
        plat::PostMouseInput(m_top, plat::kWmLButtonUp, Point(150, 150));
        plat::PumpMessages();
        // With no handler of its own, a passes the question up, so top is logged after a. An
        // answer from a ends the question there.
        const std::vector<std::string> asked = c.aAnswer ? std::vector<std::string>{"a:mouseactivate"}
                                                         : std::vector<std::string>{"a:mouseactivate", "top:mouseactivate"};
        EXPECT_EQ(Trace({plat::kWmMouseActivate}), asked);
        // An eaten press drops only the button-down; the release still reaches a.
        const std::vector<std::string> clicks = c.delivered ? std::vector<std::string>{"a:lbuttondown", "a:lbuttonup"}
                                                            : std::vector<std::string>{"a:lbuttonup"};
        EXPECT_EQ(Trace({plat::kWmLButtonDown, plat::kWmLButtonUp}), clicks);
        for (const Logged& l : m_log) {
            if (l.message != plat::kWmMouseActivate) continue;
            EXPECT_EQ(l.wParam, reinterpret_cast<plat::WParam>(&m_top)) << "the top window of the press";
            // The high word of lParam names the message that caused the question, which is always
            // the press.
            EXPECT_EQ(plat::HiWord(static_cast<plat::WParam>(l.lParam)), plat::kWmLButtonDown);
        }
    }
}

TEST_F(Input, TheCursorPositionIsWhereTheLastMouseInputWas)
{
    // Placing the cursor only stores the point and sends no message.
    plat::SetCursorPos(Point(5, 6));
    EXPECT_EQ(plat::GetCursorPos(), Point(5, 6));
    EXPECT_TRUE(m_log.empty()) << "placing the cursor sends nothing";
    plat::PostMouseInput(m_top, plat::kWmMouseMove, Point(150, 150));
    EXPECT_EQ(plat::GetCursorPos(), Point(150, 150));
    // Input outside every window still moves the cursor.
    EXPECT_FALSE(plat::PostMouseInput(m_top, plat::kWmMouseMove, Point(10, 10)));
    EXPECT_EQ(plat::GetCursorPos(), Point(10, 10));
    // Resetting the input state puts the cursor back at the origin.
    plat::ResetInputState();
    EXPECT_EQ(plat::GetCursorPos(), Point(0, 0));
}

TEST_F(Input, TheWheelGoesToTheFocusWindowAndUpToItsParent)
{
    // With no focus window the wheel has nowhere to go, so posting fails.
    EXPECT_FALSE(plat::PostMouseInput(m_top, plat::kWmMouseWheel, Point(150, 150), 0, -240));
    plat::SetFocus(&m_a);
    m_log.clear();
    ASSERT_TRUE(plat::PostMouseInput(m_top, plat::kWmMouseWheel, Point(150, 150), plat::kMkControl, -240));
    plat::PumpMessages();
    // a passes the wheel up, so top hears it too.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"a:wheel", "top:wheel"}));
    // The delta sits in the high word of wParam as a signed value, and the key flags sit in the
    // low word.
    EXPECT_EQ(plat::WheelDelta(m_log[0].wParam), -240);
    EXPECT_EQ(plat::LoWord(m_log[0].wParam), plat::kMkControl);
    EXPECT_EQ(plat::PointFromLParam(m_log[0].lParam), Point(150, 150)) << "screen coordinates";
}

TEST_F(Input, TheCursorIsTheClassCursorUnlessAParentDecides)
{
    m_a.SetClassCursor(plat::kIdcIBeam);
    // The value set here is replaced at the next move, by a's class cursor over a and by the arrow
    // over b.
    plat::SetCursor(7050);
    plat::PostMouseInput(m_top, plat::kWmMouseMove, Point(150, 150));
    EXPECT_EQ(plat::GetCursor(), plat::kIdcIBeam);
    plat::PostMouseInput(m_top, plat::kWmMouseMove, Point(250, 150));
    EXPECT_EQ(plat::GetCursor(), plat::kIdcArrow);
    // A parent that handles the cursor for its children.
    m_top.m_handlers[plat::kWmSetCursor] = [](plat::WParam, plat::LParam) {
        plat::SetCursor(plat::kIdcWait);
        // Returning 1 stops the question at top, so the child's class cursor is never applied.
        return plat::LResult(1);
    };
    plat::PostMouseInput(m_top, plat::kWmMouseMove, Point(150, 150));
    EXPECT_EQ(plat::GetCursor(), plat::kIdcWait);
    // SetCursor returns the cursor it replaces.
    EXPECT_EQ(plat::SetCursor(7063), plat::kIdcWait);
    EXPECT_EQ(plat::GetCursor(), 7063);
}

TEST_F(Input, TheCaretHidesAndShowsByCountForItsOwnerOnly)
{
    EXPECT_FALSE(plat::ShowCaret(&m_a)) << "no caret yet";
    // The width and height set the caret rectangle. At (30, 40) with width 2 and height 15 it
    // becomes (30, 40, 32, 55).
    ASSERT_TRUE(plat::CreateCaret(&m_a, 2, 15));
    EXPECT_FALSE(plat::GetCaretState().visible) << "created hidden";
    EXPECT_TRUE(plat::ShowCaret(&m_a));
    EXPECT_TRUE(plat::GetCaretState().visible);
    EXPECT_FALSE(plat::HideCaret(&m_b)) << "another window's caret";
    EXPECT_TRUE(plat::HideCaret(&m_a));
    // A null window acts on the caret whoever owns it, and each hide adds to a count that shows
    // must undo.
    EXPECT_TRUE(plat::HideCaret(nullptr));
    EXPECT_TRUE(plat::ShowCaret(&m_a));
    EXPECT_FALSE(plat::GetCaretState().visible) << "two hides need two shows";
    EXPECT_TRUE(plat::ShowCaret(nullptr));
    EXPECT_TRUE(plat::GetCaretState().visible);
    EXPECT_TRUE(plat::SetCaretPos(Point(30, 40)));
    EXPECT_EQ(plat::GetCaretPos(), Point(30, 40));
    EXPECT_EQ(plat::GetCaretState().rect, Rect(30, 40, 32, 55));
    // One caret: creating it for another window takes it over.
    ASSERT_TRUE(plat::CreateCaret(&m_b, 1, 10));
    EXPECT_EQ(plat::GetCaretState().owner, &m_b);
    EXPECT_FALSE(plat::GetCaretState().visible);
    EXPECT_TRUE(plat::DestroyCaret());
    // Only the first destroy succeeds, because the caret is gone after it.
    EXPECT_FALSE(plat::DestroyCaret());
    EXPECT_EQ(plat::GetCaretState().owner, nullptr);
}

} // namespace
