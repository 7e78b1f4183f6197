/*
 * Tests the message-box layer: how a style word maps to buttons, a default answer and an Esc
 * answer; how MessageBox answers 0 at once when no handler is set, or takes the answer of a
 * handler set by SetMessageBoxHandler; and how every box lands in a log of bounded length. It also
 * tests how MessageBoxDialog lays out, draws and answers keys. Each test starts with an empty log,
 * and teardown also drops the handler and queued modal answers so no test sees another's state.
 * The dialog tests also reset input state, since their key presses travel through the shared
 * message queue and focus.
 */
#include <gtest/gtest.h>

#include "platform/gfx/bitmap.h"
#include "platform/ui/button.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_box_dialog.h"
#include "platform/ui/message_queue.h"

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { plat::ClearMessageBoxLog(); }
    // The handler is removed here so a later test that expects unanswered boxes does not inherit
    // an answering handler.
    void TearDown() override
    {
        plat::SetMessageBoxHandler({});
        plat::ClearModalAnswers();
        plat::ClearMessageBoxLog();
    }
};

TEST_F(MessageBoxTest, ButtonsDefaultAndEscapeOfEachStyle)
{
    struct Case {
        unsigned style;
        std::vector<int> buttons;
        int byDefault;
        int byEscape; // Esc or closing the box: Cancel, else a lone button, else none
    };
    // The Esc answer is worked out from the button list alone, not from the style: {Yes, No} has
    // neither Cancel nor a lone button, so it gives 0, while a lone {Ok} gives Ok.
    const Case cases[] = {
        {plat::kMbOk, {plat::kIdOk}, plat::kIdOk, plat::kIdOk},
        {plat::kMbOk | plat::kMbIconExclamation, {plat::kIdOk}, plat::kIdOk, plat::kIdOk},
        {plat::kMbOkCancel, {plat::kIdOk, plat::kIdCancel}, plat::kIdOk, plat::kIdCancel},
        {plat::kMbOkCancel | plat::kMbDefButton2, {plat::kIdOk, plat::kIdCancel}, plat::kIdCancel, plat::kIdCancel},
        {plat::kMbYesNo, {plat::kIdYes, plat::kIdNo}, plat::kIdYes, 0},
        {plat::kMbYesNo | plat::kMbDefButton2 | plat::kMbIconQuestion, {plat::kIdYes, plat::kIdNo}, plat::kIdNo, 0},
        {plat::kMbYesNoCancel | plat::kMbDefButton3, {plat::kIdYes, plat::kIdNo, plat::kIdCancel}, plat::kIdCancel, plat::kIdCancel},
        {plat::kMbYesNo | plat::kMbDefButton3, {plat::kIdYes, plat::kIdNo}, plat::kIdYes, 0}, // no third: the first
        {plat::kMbAbortRetryIgnore | plat::kMbDefButton2, {plat::kIdAbort, plat::kIdRetry, plat::kIdIgnore},
         plat::kIdRetry, 0},
        {plat::kMbRetryCancel, {plat::kIdRetry, plat::kIdCancel}, plat::kIdRetry, plat::kIdCancel},
    };
    for (const Case& c : cases) {
        // Streaming the style makes a failing row identifiable among the cases.
        EXPECT_EQ(plat::MessageBoxButtons(c.style), c.buttons) << c.style;
        EXPECT_EQ(plat::DefaultMessageBoxAnswer(c.style), c.byDefault) << c.style;
        EXPECT_EQ(plat::EscapeMessageBoxAnswer(c.buttons), c.byEscape) << c.style;
        // Every button id a style can produce must have a non-empty label.
        for (const int id : c.buttons) EXPECT_FALSE(plat::MessageBoxButtonText(id).empty()) << id;
    }
}

TEST_F(MessageBoxTest, UnansweredBoxFailsAtOnceAndIsRecorded)
{
    // Nobody answers: the box returns 0 at once (no button), and the log says so.
    EXPECT_EQ(plat::MessageBox(u"保存吗？", u"标题", plat::kMbYesNoCancel | plat::kMbDefButton2), 0);
    // Called with text only, the box has a lone OK button, as the second log entry checks.
    EXPECT_EQ(plat::MessageBox(u"非法文件"), 0);
    const auto log = plat::GetMessageBoxLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, u"保存吗？");
    EXPECT_EQ(log[0].caption, u"标题");
    EXPECT_EQ(log[0].buttons, (std::vector<int>{plat::kIdYes, plat::kIdNo, plat::kIdCancel}));
    EXPECT_FALSE(log[0].answered);
    EXPECT_EQ(log[1].buttons, std::vector<int>{plat::kIdOk});
    EXPECT_FALSE(log[1].answered);
    // Each of the two unanswered boxes adds to the unanswered modal count.
    EXPECT_EQ(plat::UnansweredModalCount(), 2u);
}

TEST_F(MessageBoxTest, HandlerSeesTheBoxAndAnswers)
{
    std::vector<plat::MessageBoxRecord> seen;
    // The handler answers No to a Yes/No box and Retry to anything else, so the next two calls
    // exercise the fallback for an answer that is not one of the box's buttons.
    plat::SetMessageBoxHandler([&](const plat::MessageBoxRecord& box) {
        seen.push_back(box);
        return box.style == plat::kMbYesNo ? plat::kIdNo : plat::kIdRetry;
    });
    EXPECT_EQ(plat::MessageBox(u"保存吗？", u"标题", plat::kMbYesNo), plat::kIdNo);
    // An answer that is not one of the box's buttons counts as the default.
    EXPECT_EQ(plat::MessageBox(u"非法文件"), plat::kIdOk);
    // Retry is not OK or Cancel, so the box falls back to its default, which kMbDefButton2 makes
    // the second button, Cancel.
    EXPECT_EQ(plat::MessageBox(u"继续吗？", u"", plat::kMbOkCancel | plat::kMbDefButton2), plat::kIdCancel);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, u"保存吗？");
    EXPECT_EQ(seen[0].caption, u"标题");
    // The handler receives the record before its answer is filled in; the answer shows up only in
    // the log.
    EXPECT_EQ(seen[0].answer, 0) << "not yet answered when the handler sees it";
    EXPECT_EQ(seen[0].buttons, (std::vector<int>{plat::kIdYes, plat::kIdNo}));
    EXPECT_EQ(seen[1].caption, u"") << "the default caption";

    const auto log = plat::GetMessageBoxLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].answer, plat::kIdNo);
    EXPECT_EQ(log[1].text, u"非法文件");
    EXPECT_EQ(log[1].answer, plat::kIdOk);
    EXPECT_EQ(log[2].answer, plat::kIdCancel);
    // With a handler, every box counts as answered, even when the handler's answer was replaced by
    // the default.
    for (const auto& box : log) EXPECT_TRUE(box.answered);
    EXPECT_EQ(plat::UnansweredModalCount(), 0u);
}

TEST_F(MessageBoxTest, BoxHandlerLeavesDialogsUnanswered)
{
    // This handler would answer OK to any box, yet RunModal still fails, because RunModal does not
    // consult the box handler.
    plat::SetMessageBoxHandler([](const plat::MessageBoxRecord&) { return plat::kIdOk; });
    plat::ModalRecord dialog;
    dialog.caption = u"查找";
    EXPECT_EQ(plat::RunModal(dialog), plat::kModalFailed);
    EXPECT_TRUE(plat::GetMessageBoxLog().empty()) << "a dialog is not a message box";
    ASSERT_EQ(plat::GetModalLog().size(), 1u);
    EXPECT_EQ(plat::GetModalLog()[0].caption, u"查找");
}

TEST_F(MessageBoxTest, LogKeepsTheMostRecentBoxes)
{
    plat::SetMessageBoxHandler([](const plat::MessageBoxRecord&) { return plat::kIdOk; });
    // kMessageBoxLogSize + 10 boxes are shown, with texts "0" upward. The log keeps only the last
    // kMessageBoxLogSize of them, so the oldest kept is "10" and the newest is kMessageBoxLogSize
    // + 9.
    for (size_t i = 0; i < plat::kMessageBoxLogSize + 10; ++i) plat::MessageBox(plat::Format(u"%d", static_cast<int>(i)));
    const auto log = plat::GetMessageBoxLog();
    ASSERT_EQ(log.size(), plat::kMessageBoxLogSize);
    EXPECT_EQ(log.front().text, u"10");
    EXPECT_EQ(log.back().text, plat::Format(u"%d", static_cast<int>(plat::kMessageBoxLogSize + 9)));
    plat::ClearMessageBoxLog();
    EXPECT_TRUE(plat::GetMessageBoxLog().empty());
}

// ---- the box drawn as a dialog of ours (as the screen shows it) ----

plat::MessageBoxContent CloseQuestion()
{
    // Builds a three-button save question with Yes as the default and Cancel on Esc; the tests
    // copy it and change the buttons they need.
    plat::MessageBoxContent box;
    box.caption = u"Quiln";
    box.text = u"是否保存对“报告.qln”的修改？";
    box.icon = plat::MessageBoxContent::Icon::kWarning;
    box.buttons = {{plat::kIdYes, u"保存"}, {plat::kIdNo, u"不保存"}, {plat::kIdCancel, u"取消"}};
    box.defaultButton = plat::kIdYes;
    box.escapeButton = plat::kIdCancel;
    return box;
}

class MessageBoxDialogTest : public MessageBoxTest {
protected:
    void SetUp() override
    {
        MessageBoxTest::SetUp();
        plat::ResetInputState();
    }
    // Runs the key through the kernel as the screen feeds it; the answer the box ended with.
    static int Press(plat::MessageBoxDialog& box, int key)
    {
        // A full press is a key-down and a key-up; the dialog sees the key only once the queue is
        // pumped. The answer is 0 while the box still runs.
        plat::KeyInput(key, true);
        plat::KeyInput(key, false);
        plat::PumpMessages();
        return box.GetAnswer();
    }
};

TEST_F(MessageBoxDialogTest, ButtonsInTheirOrderWithTheDefaultFocused)
{
    plat::MessageBoxDialog box(CloseQuestion());
    ASSERT_TRUE(box.CreateDialog());
    ASSERT_EQ(box.GetControls().size(), 3u);
    const char16_t* labels[] = {u"保存", u"不保存", u"取消"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(box.GetControls()[i]->GetWindowText(), labels[i]);
        if (i > 0) {
            // A strictly greater left edge means each button starts to the right of the previous
            // one, with no overlap.
            EXPECT_GT(box.GetControls()[i]->GetRect().left, box.GetControls()[i - 1]->GetRect().right);
        }
        EXPECT_GE(box.GetControls()[i]->GetRect().top, box.GetTextRect().bottom) << "the buttons stand under the text";
    }
    // After CreateDialog, focus sits on the default button, and the default id is the same button.
    EXPECT_EQ(plat::GetFocus(), box.GetDlgItem(plat::kIdYes));
    EXPECT_EQ(box.GetDefID(), plat::kIdYes);
    EXPECT_FALSE(box.GetIconRect().IsEmpty());
    EXPECT_LE(box.GetIconRect().right, box.GetTextRect().left);

    // Its picture: the text in ink on the face, the warning sign in yellow.
    const std::unique_ptr<plat::Bitmap> picture = plat::RenderWindowTree(box);
    ASSERT_TRUE(picture);
    int ink = 0;
    const plat::Rect t = box.GetTextRect();
    for (int y = t.top; y < t.bottom; ++y)
        for (int x = t.left; x < t.right; ++x) {
            const plat::ColorRef c = picture->GetPixel(x, y);
            // A pixel counts as ink when all three channels are below 0x60; more than 50 such
            // pixels in the text rectangle is taken as drawn text.
            ink += plat::RValue(c) < 0x60 && plat::GValue(c) < 0x60 && plat::BValue(c) < 0x60 ? 1 : 0;
        }
    EXPECT_GT(ink, 50) << "the text is drawn";
    const plat::Rect i = box.GetIconRect();
    // Probes a single pixel 6 to the right of the icon's centre and 5 above its bottom edge for
    // the warning yellow.
    EXPECT_EQ(picture->GetPixel((i.left + i.right) / 2 + 6, i.bottom - 5), plat::Rgb(250, 200, 30));
}

TEST_F(MessageBoxDialogTest, EnterEscAndTheButtonsAnswerAsTheBoxSays)
{
    struct Case {
        const char* what;
        std::vector<plat::MessageBoxContent::Button> buttons;
        int byDefault;
        int byEscape;
        int key;      // pressed after Tab was pressed `tabs` times
        int tabs;
        int expected; // 0: the box still runs
    };
    const Case cases[] = {
        {"Enter presses the default", {{plat::kIdYes, u"保存"}, {plat::kIdNo, u"不保存"}, {plat::kIdCancel, u"取消"}},
         plat::kIdYes, plat::kIdCancel, plat::kVkReturn, 0, plat::kIdYes},
        {"Esc presses Cancel", {{plat::kIdYes, u"保存"}, {plat::kIdNo, u"不保存"}, {plat::kIdCancel, u"取消"}},
         plat::kIdYes, plat::kIdCancel, plat::kVkEscape, 0, plat::kIdCancel},
        {"Enter presses the button with the focus", {{plat::kIdYes, u"保存"}, {plat::kIdNo, u"不保存"}, {plat::kIdCancel, u"取消"}},
         plat::kIdYes, plat::kIdCancel, plat::kVkReturn, 1, plat::kIdNo},
        {"Esc presses a lone OK", {{plat::kIdOk, u"确定"}}, plat::kIdOk, plat::kIdOk, plat::kVkEscape, 0, plat::kIdOk},
        {"Esc does nothing without Cancel", {{plat::kIdYes, u"是"}, {plat::kIdNo, u"否"}}, plat::kIdNo, 0,
         plat::kVkEscape, 0, 0},
        {"the default may be the second", {{plat::kIdYes, u"是"}, {plat::kIdNo, u"否"}}, plat::kIdNo, 0,
         plat::kVkReturn, 0, plat::kIdNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Input state is reset per case because every box in the loop shares the same focus and
        // queue.
        plat::ResetInputState();
        plat::MessageBoxContent content = CloseQuestion();
        content.buttons = c.buttons;
        content.defaultButton = c.byDefault;
        content.escapeButton = c.byEscape;
        plat::MessageBoxDialog box(content);
        ASSERT_TRUE(box.CreateDialog());
        // Each Tab moves the focus along the buttons. One Tab from the focused default Yes reaches
        // No, so the third case's Enter answers No and not the default.
        for (int t = 0; t < c.tabs; ++t) Press(box, plat::kVkTab);
        EXPECT_EQ(Press(box, c.key), c.expected);
    }
}

TEST_F(MessageBoxDialogTest, LongTextBreaksIntoLinesOfAReadableWidth)
{
    plat::MessageBoxContent content = CloseQuestion();
    content.text.clear();
    // Twelve repeats of one sentence make the text far wider than one line can be, which forces
    // wrapping.
    for (int i = 0; i < 12; ++i) content.text += u"找不到文件，请检查文件名是否正确。";
    plat::MessageBoxDialog box(content);
    ASSERT_TRUE(box.CreateDialog());
    const plat::Rect t = box.GetTextRect();
    EXPECT_LE(t.Width(), plat::kMessageBoxTextWidth);
    // A height above four base-unit line heights means the text wrapped onto several lines instead
    // of being clipped.
    EXPECT_GT(t.Height(), 4 * box.GetBaseUnits().cy) << "the text takes several lines";
    EXPECT_GE(box.GetClientRect().right, t.right);
    // The client area must hold the text but stay less than 120 pixels wider than the widest
    // allowed text line.
    EXPECT_LT(box.GetClientRect().Width(), plat::kMessageBoxTextWidth + 120);
}

} // namespace
