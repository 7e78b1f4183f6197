// The dialog framework: templates in dialog units, modal runs answered by control id, the
// dialog keys, and data exchange with its parse error.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/static_control.h"
#include "platform/ui/tooltip.h"
#include "tests/platform/ui_test_window.h"

namespace {

using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::Rect;

constexpr int kIdName = 100;
constexpr int kIdCount = 101;
constexpr int kIdAgree = 102;
constexpr int kIdRadioA = 103;
constexpr int kIdRadioB = 104;
constexpr int kIdHelp = 105; // a push button without a tab stop
constexpr int kIdApply = 3;

// A form: a label, two edits, a check box, a radio group, OK, Cancel and two more buttons.
DialogTemplate FormTemplate()
{
    using namespace plat;
    DialogTemplate t;
    t.id = 900;
    t.title = u"表单";
    t.size = Size(200, 120);
    t.fontFace = u"宋体";
    t.fontPoints = 9;
    t.items = {
        {kStaticClass, kIdStatic, u"名称:", Rect(5, 5, 40, 15), kSsLeft, 0},
        {kEditClass, kIdName, u"", Rect(45, 5, 195, 19), kWsTabStop | kEsAutoHScroll, 0},
        {kEditClass, kIdCount, u"", Rect(45, 25, 195, 39), kWsTabStop, 0},
        {kButtonClass, kIdAgree, u"同意", Rect(5, 45, 95, 57), kBsAutoCheckBox | kWsTabStop, 0},
        {kButtonClass, kIdRadioA, u"甲", Rect(5, 60, 60, 72), kBsAutoRadioButton | kWsTabStop | kWsGroup, 0},
        {kButtonClass, kIdRadioB, u"乙", Rect(65, 60, 120, 72), kBsAutoRadioButton, 0},
        {kButtonClass, kIdOk, u"确定", Rect(5, 100, 50, 114), kBsDefPushButton | kWsTabStop | kWsGroup, 0},
        {kButtonClass, kIdCancel, u"取消", Rect(55, 100, 100, 114), kBsPushButton | kWsTabStop, 0},
        {kButtonClass, kIdApply, u"应用", Rect(105, 100, 150, 114), kBsPushButton | kWsTabStop, 0},
        {kButtonClass, kIdHelp, u"帮助", Rect(155, 100, 195, 114), kBsPushButton, 0},
    };
    return t;
}

class FormDialog : public plat::Dialog {
public:
    explicit FormDialog(plat::Window* parent = nullptr) : plat::Dialog(FormTemplate(), parent) {}
    plat::String m_name = u"初始";
    int m_count = 5;
    int m_agree = 1;
    int m_choice = 1;
    int m_applied = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override
    {
        plat::DdxText(dx, kIdName, m_name);
        plat::DdvMaxChars(dx, kIdName, m_name, 8);
        plat::DdxText(dx, kIdCount, m_count);
        plat::DdxCheck(dx, kIdAgree, m_agree);
        plat::DdxRadio(dx, kIdRadioA, m_choice);
    }
    bool OnCommand(unsigned id, unsigned code, plat::Window*) override
    {
        if (id == static_cast<unsigned>(kIdApply) && code == plat::kBnClicked) {
            ++m_applied;
            EndDialog(kIdApply);
            return true;
        }
        return false;
    }
};

class DialogTest : public uitest::UiTest {};

TEST_F(DialogTest, TemplatePlacesControlsInDialogUnitsOfItsFont)
{
    const DialogTemplate t = FormTemplate();
    const plat::Font font = plat::DialogFont(t);
    const plat::Size base = plat::DialogBaseUnits(font);
    // The base units come from the template's font, so every rectangle below is checked against
    // the size that font yields rather than against fixed pixels.
    ASSERT_GT(base.cx, 0);
    ASSERT_GT(base.cy, 0);
    // Four horizontal and eight vertical dialog units map to one base unit each, so one dialog
    // unit is a quarter of base.cx across and an eighth of base.cy down.
    EXPECT_EQ(plat::MapDialogRect(Rect(0, 0, 4, 8), base), Rect(0, 0, base.cx, base.cy));
    // Worked number: 9 points times 96 pixels per inch over 72 points per inch gives 12 pixels;
    // the negative sign is the form the font description holds it in.
    EXPECT_EQ(font.Desc().height, -12) << "9 points at 96 pixels an inch";

    FormDialog dlg;
    // The callback runs while the modal run is live. An int it returns counts as pressing that
    // control id, and std::nullopt leaves the run to end however the callback itself ended it.
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        plat::Dialog* d = plat::DialogOf(run);
        EXPECT_EQ(d, &dlg);
        EXPECT_EQ(run.kind, plat::ModalKind::kDialog);
        EXPECT_EQ(run.caption, u"表单");
        // The whole 200 by 120 template size becomes the client rectangle after mapping, so the
        // caption and frame lie outside it.
        EXPECT_EQ(d->GetClientRect(), plat::MapDialogRect(Rect(0, 0, 200, 120), base));
        for (const DialogItemTemplate& item : t.items) {
            // Static items are skipped here because they carry the shared kIdStatic rather than an
            // id of their own.
            if (item.id == plat::kIdStatic) continue;
            plat::Control* c = d->GetDlgItem(item.id);
            EXPECT_NE(c, nullptr) << item.id;
            if (!c) continue;
            EXPECT_EQ(c->GetRect(), plat::MapDialogRect(item.rect, base)) << item.id;
            // Edits are left out of the text check because data exchange has already replaced
            // their empty template text with the field values.
            if (item.className != plat::kEditClass) {
                EXPECT_EQ(c->GetWindowText(), item.text);
            }
            EXPECT_TRUE(c->GetStyle() & plat::kWsChild);
        }
        // The count includes the static label, so every template item, looked up or not, must have
        // become a control.
        EXPECT_EQ(d->GetControls().size(), t.items.size());
        // The fields were loaded, and the first tab stop has the focus, selected whole.
        EXPECT_EQ(d->GetDlgItemText(kIdName), u"初始");
        EXPECT_EQ(d->GetDlgItemText(kIdCount), u"5");
        EXPECT_EQ(d->IsDlgButtonChecked(kIdAgree), plat::kBstChecked);
        // m_choice is 1, which picks the second button of the radio group counted from kIdRadioA.
        EXPECT_EQ(d->IsDlgButtonChecked(kIdRadioB), plat::kBstChecked);
        EXPECT_EQ(plat::GetFocus(), d->GetDlgItem(kIdName));
        auto* name = d->GetItem<plat::Edit>(kIdName);
        EXPECT_EQ(name->GetSelStart(), 0);
        EXPECT_EQ(name->GetSelEnd(), 2);
        EXPECT_EQ(name->GetLimitText(), 8) << "DdvMaxChars sets the limit when loading";
        return plat::kIdCancel;
    });
    EXPECT_EQ(dlg.DoModal(), plat::kIdCancel);
    // DoModal destroys the dialog window before it returns, so the object can be reused or dropped
    // afterwards.
    EXPECT_FALSE(dlg.IsCreated()) << "the window goes when the run is over";
}

TEST_F(DialogTest, UnknownControlClassFailsTheRunUntilRegistered)
{
    DialogTemplate t = FormTemplate();
    // The item uses a class name that nothing has registered, and id 200 is outside the form's own
    // ids.
    t.items.push_back({u"QuilnGauge", 200, u"", Rect(0, 0, 10, 10), 0, 0});
    {
        plat::Dialog dlg(t);
        plat::AnswerNextModal(plat::kIdOk);
        // A template that names an unknown class fails before any run starts, so the queued answer
        // is never taken.
        EXPECT_EQ(dlg.DoModal(), plat::kModalFailed);
        EXPECT_EQ(plat::PendingModalAnswers(), 1u) << "no run was made";
        // The unused answer is cleared so it cannot answer the registered dialog's run below.
        plat::ClearModalAnswers();
    }
    // The factory makes a StaticControl, which is why the item is looked up below as that type.
    plat::RegisterControlClass(u"QuilnGauge", [] { return std::make_unique<plat::StaticControl>(); });
    plat::Dialog dlg(t);
    plat::AnswerNextModal([](const plat::ModalRecord& run) -> std::optional<int> {
        EXPECT_NE(plat::DialogOf(run)->GetItem<plat::StaticControl>(200), nullptr);
        return plat::kIdCancel;
    });
    EXPECT_EQ(dlg.DoModal(), plat::kIdCancel);
    // Ends with an empty factory in place of the one registered above.
    plat::RegisterControlClass(u"QuilnGauge", {});
}

TEST_F(DialogTest, ModalAnswerFillsFieldsAndPressesButtonsByControlId)
{
    uitest::TestWindow owner("owner");
    // The owner must be a created window for the check below that the run disables it.
    ASSERT_TRUE(owner.Create(nullptr, Rect(0, 0, 600, 400), plat::kWsVisible));
    FormDialog dlg(&owner);
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        plat::Dialog* d = plat::DialogOf(run);
        EXPECT_FALSE(owner.IsWindowEnabled()) << "the owner is disabled while the dialog runs";
        d->SetDlgItemText(kIdName, u"新名");
        // TypeInto reports success, while SetDlgItemText above is used where no result is checked.
        EXPECT_TRUE(d->TypeInto(kIdCount, u"12"));
        EXPECT_TRUE(d->PressButton(kIdAgree));
        EXPECT_TRUE(d->PressButton(kIdRadioA));
        // Pressing OK inside the callback ends the run, so returning std::nullopt adds no answer
        // of its own.
        EXPECT_TRUE(d->PressButton(plat::kIdOk));
        return std::nullopt;
    });
    EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
    // The owner is enabled again once DoModal returns.
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(dlg.m_name, u"新名");
    EXPECT_EQ(dlg.m_count, 12);
    // The auto check box started checked from m_agree 1, so one press clears it and the exchange
    // saves 0.
    EXPECT_EQ(dlg.m_agree, 0);
    // kIdRadioA is the first button of its group, so checking it stores index 0.
    EXPECT_EQ(dlg.m_choice, 0);
    const std::vector<plat::ModalRecord> log = plat::GetModalLog();
    ASSERT_EQ(log.size(), 1u);
    // The log keeps the code the run ended with and whether an answer was given.
    EXPECT_EQ(log[0].answer, plat::kIdOk);
    EXPECT_TRUE(log[0].answered);
}

TEST_F(DialogTest, PlainAnswersCountAsPressingThatButton)
{
    struct Case {
        // std::nullopt means the callback answers nothing and the run is left unanswered.
        std::optional<int> answer;
        int result;
        int applied;
        // Whether the edited name reached m_name, which only a run ending through OK's exchange
        // does.
        bool saved;
    };
    const Case cases[] = {
        {plat::kIdOk, plat::kIdOk, 0, true},         // OK runs the exchange
        {plat::kIdCancel, plat::kIdCancel, 0, false},
        {kIdApply, kIdApply, 1, false},               // the dialog's own button
        {kIdHelp, plat::kModalFailed, 0, false},      // pressed, but it ends nothing
        {std::nullopt, plat::kModalFailed, 0, false}, // nobody answered
    };
    for (const Case& c : cases) {
        // A fresh dialog each case keeps m_applied and m_name from carrying over between cases.
        FormDialog dlg;
        plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
            plat::DialogOf(run)->SetDlgItemText(kIdName, u"改过");
            return c.answer;
        });
        // The -99 only labels the unanswered case in the failure message.
        EXPECT_EQ(dlg.DoModal(), c.result) << (c.answer ? *c.answer : -99);
        // Only kIdApply goes through FormDialog::OnCommand, which counts it before ending the run.
        EXPECT_EQ(dlg.m_applied, c.applied);
        EXPECT_EQ(dlg.m_name, c.saved ? u"改过" : u"初始");
    }
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscCancels)
{
    struct Case {
        const char* what;
        // The control is given the focus with GotoDlgCtrl before the key is pressed.
        int focus;        // control to focus first
        int key;
        // With 0 the default stays on OK, the item the template marks kBsDefPushButton.
        int defId;        // 0: as the template has it
        // Disabling OK checks that Enter does not press a disabled default button.
        bool disableOk;
        // kModalFailed marks a case where the key ended nothing and the run was left unanswered.
        int result;
    };
    const Case cases[] = {
        {"Enter in an edit", kIdName, plat::kVkReturn, 0, false, plat::kIdOk},
        {"Esc in an edit", kIdName, plat::kVkEscape, 0, false, plat::kIdCancel},
        {"Enter on a focused push button presses it", plat::kIdCancel, plat::kVkReturn, 0, false, plat::kIdCancel},
        {"Enter with another default button", kIdName, plat::kVkReturn, kIdApply, false, kIdApply},
        {"Enter while OK is disabled does nothing", kIdName, plat::kVkReturn, 0, true, plat::kModalFailed},
        {"Space on a focused button presses it", kIdApply, plat::kVkSpace, 0, false, kIdApply},
        {"Space in an edit is typed", kIdName, plat::kVkSpace, 0, false, plat::kModalFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormDialog dlg;
        plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
            plat::Dialog* d = plat::DialogOf(run);
            // SetDefID moves the default to another button, so Enter presses that one instead of
            // OK.
            if (c.defId) d->SetDefID(c.defId);
            if (c.disableOk) d->GetDlgItem(plat::kIdOk)->EnableWindow(false);
            d->GotoDlgCtrl(d->GetDlgItem(c.focus));
            // PressKey returns true in every case here, including those where the key ends
            // nothing.
            EXPECT_TRUE(plat::PressKey(c.key));
            return std::nullopt;
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
    }
}

TEST_F(DialogTest, TabMovesBetweenEnabledTabStopsAndWraps)
{
    FormDialog dlg;
    std::vector<int> forward, backward;
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        plat::Dialog* d = plat::DialogOf(run);
        // Disabling the count edit takes it out of the tab order even though its template item has
        // kWsTabStop.
        d->GetDlgItem(kIdCount)->EnableWindow(false);
        d->GotoDlgCtrl(d->GetDlgItem(kIdName));
        // Six presses from the name edit visit the five other enabled tab stops and wrap back:
        // Agree, RadioA, OK, Cancel, Apply, Name.
        for (int i = 0; i < 6; ++i) {
            plat::PressKey(plat::kVkTab);
            // The focus is read only after pumping, so each press has been handled first.
            plat::PumpMessages();
            forward.push_back(plat::GetFocus()->GetId());
        }
        // Two Shift+Tab presses from the name edit wrap backwards to Apply and then Cancel.
        for (int i = 0; i < 2; ++i) {
            plat::PressKey(plat::kVkTab, plat::kModShift);
            plat::PumpMessages();
            backward.push_back(plat::GetFocus()->GetId());
        }
        // The name still holds its initial text after eight Tab presses.
        EXPECT_EQ(d->GetDlgItemText(kIdName), u"初始") << "Tab types nothing";
        return plat::kIdCancel;
    });
    dlg.DoModal();
    // The disabled edit and the button without a tab stop are passed over.
    EXPECT_EQ(forward, (std::vector<int>{kIdAgree, kIdRadioA, plat::kIdOk, plat::kIdCancel, kIdApply, kIdName}));
    EXPECT_EQ(backward, (std::vector<int>{kIdApply, plat::kIdCancel}));
}

TEST_F(DialogTest, ArrowsMoveThroughTheRadioGroupAndToolTipsFollowTheMouse)
{
    FormDialog dlg;
    std::vector<int> checked;
    bool shown = false;
    plat::String tipTool;
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        plat::Dialog* d = plat::DialogOf(run);
        // The radio group runs from kIdRadioA, which has kWsGroup, up to OK, whose kWsGroup starts
        // the next group, so it holds two buttons.
        d->GotoDlgCtrl(d->GetDlgItem(kIdRadioA));
        // Right goes from A to B, Down wraps from B back to A, and Left wraps from A to B again.
        for (int key : {plat::kVkRight, plat::kVkDown, plat::kVkLeft}) {
            plat::PressKey(key);
            plat::PumpMessages();
            checked.push_back(plat::GetFocus()->GetId());
            // Each arrow checks the button it moves to, not only focuses it.
            EXPECT_EQ(d->IsDlgButtonChecked(checked.back()), plat::kBstChecked);
        }
        // The dialog's tooltip hears the mouse over its tools.
        plat::Control* agree = d->GetDlgItem(kIdAgree);
        d->GetToolTip().AddTool(agree, u"同意条款");
        // Point (5, 5) lies inside the check box, converted from its client coordinates to the
        // screen.
        plat::PostMouseInput(*d, plat::kWmMouseMove, agree->ClientToScreen(plat::Point(5, 5)));
        plat::PumpMessages();
        // The tip only shows after its initial delay, so the clock is moved by exactly that delay
        // and messages are pumped again to let the timer fire.
        plat::AdvanceClock(plat::kToolTipInitialDelayMs);
        plat::PumpMessages();
        shown = d->GetToolTip().IsShown();
        return plat::kIdCancel;
    });
    dlg.DoModal();
    EXPECT_EQ(checked, (std::vector<int>{kIdRadioB, kIdRadioA, kIdRadioB})) << "the group wraps";
    EXPECT_TRUE(shown);
}

// A dialog whose combo box is filled in OnInitDialog before its index is loaded.
class SizeDialog : public plat::Dialog {
public:
    // The template sets no fontPoints, so the dialog uses whatever size the framework gives by
    // default.
    static DialogTemplate Template()
    {
        DialogTemplate t;
        t.title = u"字号";
        t.size = plat::Size(100, 60);
        t.fontFace = u"宋体";
        t.items = {
            {plat::kComboBoxClass, 300, u"", Rect(5, 5, 95, 17), plat::kCbsDropDownList | plat::kWsTabStop, 0},
            {plat::kButtonClass, plat::kIdOk, u"确定", Rect(5, 40, 50, 54), plat::kBsDefPushButton | plat::kWsTabStop, 0},
        };
        return t;
    }
    SizeDialog() : plat::Dialog(Template()) {}
    // Index 1 is the middle of the three rows added in OnInitDialog, the row shown as loaded
    // below.
    int m_index = 1;

protected:
    bool OnInitDialog() override
    {
        auto* combo = GetItem<plat::ComboBox>(300);
        // The rows are added before the base call, since that call loads m_index and index 1 needs
        // a row to select.
        for (const char16_t* s : {u"小", u"中", u"大"}) combo->AddString(s);
        return plat::Dialog::OnInitDialog();
    }
    // DdxCbIndex moves the selected row index, not the text, between the combo box and m_index.
    void DoDataExchange(plat::DataExchange& dx) override { plat::DdxCbIndex(dx, 300, m_index); }
};

TEST_F(DialogTest, ComboIndexIsLoadedAndTakenBack)
{
    SizeDialog dlg;
    plat::String loaded;
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        plat::Dialog* d = plat::DialogOf(run);
        loaded = d->GetDlgItemText(300);
        // The combo box is the dialog's first tab stop, so it holds the focus when the run starts.
        EXPECT_EQ(plat::GetFocus(), d->GetDlgItem(300));
        plat::PressKey(plat::kVkDown);
        // Down moves the selection from row 1 to row 2, and Enter presses the default OK, whose
        // exchange saves 2.
        plat::PressKey(plat::kVkReturn);
        return std::nullopt;
    });
    EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
    EXPECT_EQ(loaded, u"中");
    EXPECT_EQ(dlg.m_index, 2);
}

TEST_F(DialogTest, IntegerFieldThatDoesNotParseShowsItsMessageAndKeepsTheDialog)
{
    struct Case {
        const char16_t* text;
        // Cases with a value parse; the others cover letters, empty text, a value past int's
        // range, full-width digits and a lone sign.
        std::optional<int> value; // none: the parse error
    };
    const Case cases[] = {
        {u"42", 42}, {u" -7 ", -7}, {u"2147483647", 2147483647}, {u"4x", std::nullopt},
        {u"", std::nullopt}, {u"99999999999", std::nullopt}, {u"１２", std::nullopt}, {u"-", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << plat::Utf16ToUtf8(c.text));
        // Clears the record of earlier runs, so the message box log read below holds only this
        // case's box.
        plat::ClearModalLog();
        FormDialog dlg;
        bool stayed = false;
        plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
            plat::Dialog* d = plat::DialogOf(run);
            d->SetDlgItemText(kIdCount, c.text);
            // On a parse error OK does not end the run; IsEnded tells which of the two happened.
            d->PressButton(plat::kIdOk);
            stayed = !d->IsEnded();
            if (stayed) {
                EXPECT_EQ(plat::GetFocus(), d->GetDlgItem(kIdCount)) << "the field takes the focus";
                // A valid 8 is typed so the second OK can end the run with a known count.
                d->SetDlgItemText(kIdCount, u"8");
                d->PressButton(plat::kIdOk);
            }
            return std::nullopt;
        });
        // Answers are taken in the order runs start: the first goes to the dialog, this one to the
        // error's message box.
        plat::AnswerNextModal(plat::kIdOk); // the message box
        EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
        EXPECT_EQ(stayed, !c.value.has_value());
        EXPECT_EQ(dlg.m_count, c.value ? *c.value : 8);
        const std::vector<plat::ModalRecord> boxes = plat::GetMessageBoxLog();
        if (c.value) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, plat::kDdxIntegerMessage);
        }
        // In cases that parse, no message box ran, so the second answer is still queued and would
        // otherwise answer the next case's dialog.
        plat::ClearModalAnswers();
    }
}

TEST_F(DialogTest, MaxCharsRefusesLongerTextSetByCode)
{
    FormDialog dlg;
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        plat::Dialog* d = plat::DialogOf(run);
        d->SetDlgItemText(kIdName, u"一二三四五六七八九"); // nine: WM_SETTEXT passes the limit
        // The limit check refuses nine characters on OK, showing its message and keeping the
        // dialog open.
        d->PressButton(plat::kIdOk);
        EXPECT_FALSE(d->IsEnded());
        // Eight characters meet the limit of 8 set in FormDialog::DoDataExchange, so this OK ends
        // the run.
        d->SetDlgItemText(kIdName, u"一二三四五六七八");
        d->PressButton(plat::kIdOk);
        return std::nullopt;
    });
    plat::AnswerNextModal(plat::kIdOk);
    EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
    EXPECT_EQ(dlg.m_name, u"一二三四五六七八");
    const std::vector<plat::ModalRecord> boxes = plat::GetMessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    // The message names the limit of 8 passed to DdvMaxChars.
    EXPECT_EQ(boxes[0].text, u"请输入不超过 8 个字符。");
}

TEST_F(DialogTest, DialogPaintsItsFaceAndControls)
{
    FormDialog dlg;
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        plat::Dialog* d = plat::DialogOf(run);
        std::unique_ptr<plat::Bitmap> picture = plat::RenderWindowTree(*d);
        EXPECT_NE(picture, nullptr);
        // Without a picture the callback still answers Cancel, so the run ends.
        if (!picture) return plat::kIdCancel;
        const Rect ok = d->GetDlgItem(plat::kIdOk)->GetRect();
        const Rect cancel = d->GetDlgItem(plat::kIdCancel)->GetRect();
        const Rect name = d->GetDlgItem(kIdName)->GetRect();
        // Two pixels in from the top right corner of the client area shows the dialog's face
        // colour.
        EXPECT_EQ(picture->GetPixel(d->GetClientRect().right - 2, 2), plat::look::kFace);
        // Five pixels down the left edge of OK lies on its frame, drawn in the highlight colour
        // because OK is the default button.
        EXPECT_EQ(picture->GetPixel(ok.left, ok.top + 5), plat::look::kHighlight) << "the default button's frame";
        EXPECT_EQ(picture->GetPixel(cancel.left, cancel.top + 5), plat::look::kBorder);
        // Two pixels inside Cancel's corner is the face colour, inside its border.
        EXPECT_EQ(picture->GetPixel(cancel.left + 2, cancel.top + 2), plat::look::kFace);
        // Near the edit's bottom right corner lies its interior, drawn in the window colour.
        EXPECT_EQ(picture->GetPixel(name.right - 2, name.bottom - 2), plat::look::kWindow);
        d->GetDlgItem(plat::kIdOk)->EnableWindow(false);
        picture = plat::RenderWindowTree(*d);
        // Rendering again after disabling OK shows the plain border where the default frame was.
        EXPECT_EQ(picture->GetPixel(ok.left, ok.top + 5), plat::look::kBorder) << "a disabled default button is not marked";
        return plat::kIdCancel;
    });
    dlg.DoModal();
}

// Picking rows as the user does: a drop-down list and a notifying list box tell the dialog
// of a changed selection, a list box without kLbsNotify does not, and a disabled control
// or a text no row has picks nothing.
class RowsDialog : public plat::Dialog {
public:
    // The four ids are consecutive, which lets OnCommand take every one of them with a single
    // range check.
    static constexpr int kCombo = 300, kNotifying = 301, kQuiet = 302, kDisabled = 303;
    static DialogTemplate Template()
    {
        using namespace plat;
        // Made whole rather than filled in after: GCC 12 at -O3 takes a short literal
        // assigned to the face for a read past its end (-Wstringop-overread).
        return DialogTemplate{
            .id = 901,
            .title = u"行",
            .size = Size(200, 120),
            .fontFace = u"宋体",
            .items = {
                {kComboBoxClass, kCombo, u"", Rect(5, 5, 95, 80), kCbsDropDownList | kWsTabStop, 0},
                {kListBoxClass, kNotifying, u"", Rect(100, 5, 195, 50), kLbsNotify | kWsTabStop, 0},
                {kListBoxClass, kQuiet, u"", Rect(100, 55, 195, 100), kWsTabStop, 0},
                {kComboBoxClass, kDisabled, u"", Rect(5, 85, 95, 110), kCbsDropDownList | kWsDisabled, 0},
            }};
    }
    RowsDialog() : plat::Dialog(Template()) {}
    std::vector<std::pair<unsigned, unsigned>> m_notified; // control id, code

protected:
    bool OnInitDialog() override
    {
        // The base call comes first here and the result it returns is ignored; this dialog has no
        // data exchange, so no loaded value depends on the rows.
        plat::Dialog::OnInitDialog();
        for (int id : {kCombo, kNotifying, kQuiet, kDisabled})
            for (const char16_t* text : {u"一", u"二", u"三"}) GetItem<plat::RowsControl>(id)->AddString(text);
        return true;
    }
    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override
    {
        // Every notification from the four controls is recorded and marked handled; other ids go
        // to the base class, so OK and Cancel keep working.
        if (id >= static_cast<unsigned>(kCombo) && id <= static_cast<unsigned>(kDisabled)) {
            m_notified.emplace_back(id, code);
            return true;
        }
        return plat::Dialog::OnCommand(id, code, control);
    }
};

TEST_F(DialogTest, ChooseRowPicksTheRowOfTheTextAsAUserDoes)
{
    using Notified = std::vector<std::pair<unsigned, unsigned>>;
    struct Case {
        const char* what;
        int id;
        const char16_t* text;
        bool picked;
        int selection;
        Notified notified;
    };
    // Unsigned copies match the element type of the Notified pairs.
    const unsigned combo = RowsDialog::kCombo, notifying = RowsDialog::kNotifying;
    const Case cases[] = {
        {"drop-down list", RowsDialog::kCombo, u"二", true, 1, {{combo, plat::kCbnSelChange}}},
        {"notifying list", RowsDialog::kNotifying, u"三", true, 2, {{notifying, plat::kLbnSelChange}}},
        {"quiet list", RowsDialog::kQuiet, u"一", true, 0, {}},
        {"no such row", RowsDialog::kCombo, u"四", false, -1, {}},
        {"disabled", RowsDialog::kDisabled, u"二", false, -1, {}},
        {"no such control", 999, u"二", false, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowsDialog dlg;
        plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
            plat::Dialog* d = plat::DialogOf(run);
            EXPECT_EQ(d->ChooseRow(c.id, c.text), c.picked);
            // For id 999 there is no control, so GetItem gives null and the selection and focus
            // checks are skipped.
            if (const auto* rows = d->GetItem<plat::RowsControl>(c.id)) {
                EXPECT_EQ(rows->GetCurSel(), c.selection);
                // Picking a row also moves the focus to that control, as a user's click would.
                if (c.picked) {
                    EXPECT_EQ(plat::GetFocus(), d->GetDlgItem(c.id));
                }
            }
            // A second ChooseRow picks the same row and returns the same result; the m_notified
            // check after the run shows it sends nothing new.
            EXPECT_EQ(d->ChooseRow(c.id, c.text), c.picked) << "picked again";
            return plat::kIdCancel;
        });
        dlg.DoModal();
        EXPECT_EQ(dlg.m_notified, c.notified) << "one notification, for the change only";
    }
}

// Every modal run gives the keys back where it found them, as a desktop's dialog manager
// does: a dialog once its window is gone (to its owner when the window that had the focus
// went or cannot take it any more), a message box and a popup menu once answered, an inner
// dialog to the outer one's control; a run that found no focus leaves it so.
TEST_F(DialogTest, EveryModalRunGivesBackTheFocusItFound)
{
    enum class Run { kDialog, kMessageBox, kMenu };
    // The page is held by pointer so a case can destroy it while the run is live.
    struct Windows {
        uitest::TestWindow frame{"frame"};
        std::unique_ptr<uitest::TestWindow> page = std::make_unique<uitest::TestWindow>("page");
        uitest::TestWindow other{"other"};
    };
    struct Case {
        const char* what;
        Run run;
        // Cases without it start with no window focused.
        bool focusFirst;                                             // the page has the focus before
        std::function<std::optional<int>(Windows&, plat::Dialog*)> answer; // null: nobody answers
        const char* after;                                           // who has the focus after
    };
    // Builds a callback that ignores the windows and the dialog and always answers with the given
    // id.
    auto answer = [](int id) { return [id](Windows&, plat::Dialog*) -> std::optional<int> { return id; }; };
    const Case cases[] = {
        {"confirmed after typing", Run::kDialog, true,
         [](Windows&, plat::Dialog* d) -> std::optional<int> {
             d->TypeInto(kIdName, u"名字");
             return plat::kIdOk;
         },
         "page"},
        {"cancelled", Run::kDialog, true, answer(plat::kIdCancel), "page"},
        {"ended by its own button", Run::kDialog, true,
         [](Windows&, plat::Dialog* d) -> std::optional<int> {
             d->PressButton(kIdApply);
             return std::nullopt;
         },
         "page"},
        {"unanswered", Run::kDialog, true, nullptr, "page"},
        {"nested", Run::kDialog, true,
         [](Windows&, plat::Dialog* d) -> std::optional<int> {
             plat::Window* count = d->GetDlgItem(kIdCount);
             d->GotoDlgCtrl(count);
             FormDialog inner(d);
             plat::AnswerNextModal(plat::kIdOk);
             EXPECT_EQ(inner.DoModal(), plat::kIdOk);
             // The inner dialog's owner is the outer dialog, which is disabled during the inner
             // run and enabled again after it.
             EXPECT_EQ(plat::GetFocus(), count) << "the inner dialog gives the outer one's control back";
             EXPECT_TRUE(d->IsWindowEnabled());
             return plat::kIdOk;
         },
         "page"},
        {"the page destroyed meanwhile", Run::kDialog, true,
         [](Windows& w, plat::Dialog*) -> std::optional<int> {
             // Destroying the focused page mid-run leaves the dialog nothing to restore, so the
             // focus goes to its owner, the frame.
             w.page.reset();
             return plat::kIdOk;
         },
         "frame"},
        {"the page disabled meanwhile", Run::kDialog, true,
         [](Windows& w, plat::Dialog*) -> std::optional<int> {
             // A disabled or hidden page cannot take the focus back, so the dialog falls back to
             // the frame here and in the next case.
             w.page->EnableWindow(false);
             return plat::kIdCancel;
         },
         "frame"},
        {"the page hidden meanwhile", Run::kDialog, true,
         [](Windows& w, plat::Dialog*) -> std::optional<int> {
             w.page->ShowWindow(plat::kSwHide);
             return plat::kIdCancel;
         },
         "frame"},
        {"no focus before", Run::kDialog, false, answer(plat::kIdOk), "none"},
        {"message box", Run::kMessageBox, true,
         [](Windows& w, plat::Dialog*) -> std::optional<int> {
             // The focus is moved away during the run; the expected page shows the box restoring
             // what it found.
             plat::SetFocus(&w.other);
             return plat::kIdOk;
         },
         "page"},
        {"message box, the page destroyed meanwhile", Run::kMessageBox, true,
         [](Windows& w, plat::Dialog*) -> std::optional<int> {
             plat::SetFocus(&w.other);
             // Unlike a dialog, a message box whose saved window is gone leaves the focus where
             // the callback put it.
             w.page.reset();
             return plat::kIdOk;
         },
         "other"},
        {"popup menu", Run::kMenu, true,
         [](Windows& w, plat::Dialog*) -> std::optional<int> {
             plat::SetFocus(&w.other);
             // 0 is the menu's answer here in place of an item id.
             return 0;
         },
         "page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Windows w;
        ASSERT_TRUE(w.frame.Create(nullptr, Rect(0, 0, 640, 480), plat::kWsVisible));
        ASSERT_TRUE(w.page->Create(&w.frame, Rect(0, 0, 320, 480), plat::kWsChild | plat::kWsVisible));
        ASSERT_TRUE(w.other.Create(&w.frame, Rect(320, 0, 640, 480), plat::kWsChild | plat::kWsVisible));
        // The first SetFocus of each case; the SetFocus(nullptr) closing the loop gives the
        // no-focus case its empty start.
        if (c.focusFirst) plat::SetFocus(w.page.get());
        if (c.answer)
            plat::AnswerNextModal([&](const plat::ModalRecord& run) { return c.answer(w, plat::DialogOf(run)); });
        switch (c.run) {
        case Run::kDialog: {
            FormDialog dlg(&w.frame);
            dlg.DoModal();
            // A dialog run with the frame as owner leaves the frame enabled again however it
            // ended.
            EXPECT_TRUE(w.frame.IsWindowEnabled());
            break;
        }
        case Run::kMessageBox: plat::MessageBox(u"已保存。"); break;
        case Run::kMenu: {
            plat::Menu menu;
            menu.AppendItem(plat::kMfString, 35051, u"置于顶层");
            // With kTpmReturnCmd the menu run reports the chosen id rather than sending it as a
            // command to the frame.
            plat::TrackPopupMenu(menu, plat::kTpmReturnCmd, plat::Point(40, 50), &w.frame);
            break;
        }
        }
        plat::Window* focus = plat::GetFocus();
        // The focus is named by comparing against each window, so a destroyed page compares
        // unequal to null and never matches.
        const std::string who = !focus                ? "none"
                                : focus == w.page.get() ? "page"
                                : focus == &w.frame     ? "frame"
                                : focus == &w.other     ? "other"
                                                        : "another window";
        EXPECT_EQ(who, c.after);
        // Clears any answer a run left unused so it cannot answer the next case.
        plat::ClearModalAnswers();
        plat::SetFocus(nullptr);
    }
}

} // namespace
