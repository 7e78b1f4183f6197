// Scripted answers by control id: steps typed into edit boxes, rows picked, buttons, check
// boxes and radio buttons clicked, each with its notifications handled before the next; the
// steps that cannot run are kept with their answer's tag, and the dialog is then cancelled.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "control/quiln_ctrl.h"
#include "tests/control/answer_steps.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"
#include "platform/ui/menu.h"
#include "platform/ui/static_control.h"
#include "tests/platform/ui_test_window.h"

namespace {

// Control ids for the items of FormTemplate, which steps, Failure records and OnOK use to find
// them. The case that expects kStepNoControl relies on 999 being an id no item has.
constexpr int kName = 100;     // an edit box
constexpr int kLocked = 101;   // an edit box enabled only once kUnlock was pressed
constexpr int kHidden = 102;   // an edit box hidden at start
constexpr int kAgree = 103;    // a check box
constexpr int kRadioA = 104;   // a radio group of two
constexpr int kRadioB = 105;
constexpr int kSize = 106;     // a drop-down list
constexpr int kUnlock = 107;   // a button that does not end the dialog
constexpr int kLabel = 108;    // a static
constexpr int kDead = 109;     // a disabled button
constexpr int kFaces = 110;    // a list box
constexpr int kComment = 111;  // a second edit box
constexpr int kNested = 112;   // a button that runs another dialog of the same form
// A private message offset from kWmUser. The unlock button posts it and WindowProc handles it, so
// the enabling happens in a later message rather than inside the click.
constexpr unsigned kWmUnlock = plat::kWmUser + 7;

// Builds a new template on each call, so the outer dialog and the one kNested runs show the same
// form.
plat::DialogTemplate FormTemplate()
{
    using namespace plat;
    DialogTemplate t;
    t.id = 901;
    t.title = u"答卷";
    t.size = Size(220, 150);
    t.fontFace = u"宋体";
    t.fontPoints = 9;
    // The cases expect text steps to fill kName, then the drop-down kSize, then kComment, skipping
    // the disabled kLocked, the hidden kHidden and the list kFaces. A fourth text therefore fails
    // with kStepNoBoxLeft at step 3. kWsGroup on kRadioA and on kSize bounds the radio group of
    // kRadioA and kRadioB.
    t.items = {
        {kStaticClass, kLabel, u"名称:", Rect(5, 5, 40, 15), kSsLeft, 0},
        {kEditClass, kName, u"", Rect(45, 5, 195, 19), kWsTabStop | kEsAutoHScroll, 0},
        {kEditClass, kLocked, u"", Rect(45, 22, 195, 36), kWsTabStop | kWsDisabled, 0},
        {kEditClass, kHidden, u"", Rect(45, 39, 195, 53), kWsTabStop, 0},
        {kButtonClass, kAgree, u"同意", Rect(5, 56, 95, 68), kBsAutoCheckBox | kWsTabStop, 0},
        {kButtonClass, kRadioA, u"甲", Rect(5, 70, 60, 82), kBsAutoRadioButton | kWsTabStop | kWsGroup, 0},
        {kButtonClass, kRadioB, u"乙", Rect(65, 70, 120, 82), kBsAutoRadioButton, 0},
        {kComboBoxClass, kSize, u"", Rect(125, 56, 195, 120), kCbsDropDownList | kWsTabStop | kWsGroup, 0},
        {kListBoxClass, kFaces, u"", Rect(5, 84, 60, 110), kLbsNotify | kWsTabStop, 0},
        {kEditClass, kComment, u"", Rect(65, 84, 120, 98), kWsTabStop, 0},
        {kButtonClass, kUnlock, u"解锁", Rect(125, 84, 195, 98), kBsPushButton | kWsTabStop, 0},
        {kButtonClass, kDead, u"无效", Rect(125, 100, 195, 112), kBsPushButton | kWsDisabled, 0},
        {kButtonClass, kNested, u"更多", Rect(125, 114, 195, 126), kBsPushButton | kWsTabStop, 0},
        {kButtonClass, kIdOk, u"确定", Rect(5, 130, 50, 144), kBsDefPushButton | kWsTabStop | kWsGroup, 0},
        {kButtonClass, kIdCancel, u"取消", Rect(55, 130, 100, 144), kBsPushButton | kWsTabStop, 0},
    };
    return t;
}

// What the dialog held when OK ended it.
struct Form {
    // These start empty, and a cancelled dialog leaves them so, because only OnOK fills them.
    std::u16string name, locked, comment;
    int agree = 0;
    int radio = 0; // kRadioA, kRadioB or 0
    std::u16string size, face;
    // Counted directly in OnCommand rather than in OnOK, so it survives a cancel. In the "more
    // texts than boxes" case, the row step's notice gives 1 even though nothing else was taken in.
    int sizeChanges = 0; // CBN_SELCHANGE heard
    // Stays empty when the nested dialog was not run or did not end with OK.
    std::u16string nested; // the name the nested dialog took, when it was run and OK ended it
};

class FormDialog : public plat::Dialog {
public:
    FormDialog() : plat::Dialog(FormTemplate()) {}
    Form m_form;

protected:
    // The base runs first so the items exist before they are hidden, filled and checked. Its focus
    // choice is returned unchanged.
    bool OnInitDialog() override
    {
        // The items exist only after this base call returns, so it must come before anything that
        // touches them.
        const bool focus = plat::Dialog::OnInitDialog();
        GetDlgItem(kHidden)->ShowWindow(plat::kSwHide);
        auto* size = GetItem<plat::ComboBox>(kSize);
        for (const char16_t* row : {u"小", u"中", u"大"}) size->AddString(row);
        // Starts on 小, which is why the default Form has size 小. Cases with no row step expect
        // sizeChanges 0, so this selection must not be counted as a change.
        size->SetCurSel(0);
        auto* faces = GetItem<plat::ListBox>(kFaces);
        for (const char16_t* row : {u"宋体", u"黑体"}) faces->AddString(row);
        // Starts with kRadioA checked, matching the default radio in the cases. kFaces is left
        // with no row picked, so face stays empty unless a step picks one.
        CheckDlgButton(kRadioA, plat::kBstChecked);
        return focus;
    }
    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override
    {
        // The unlock button posts its work, so that the box opens only once the messages
        // the click set going are handled.
        if (id == kUnlock && code == plat::kBnClicked) {
            // Returns at once; kLocked opens only when the posted kWmUnlock is dispatched. The
            // "posted work is done before the next step" case passes only if the step runner
            // handles that message before Set(kLocked).
            plat::PostMessage(this, kWmUnlock);
            return true;
        }
        if (id == kNested && code == plat::kBnClicked) {
            // Runs a second modal form inside this command handler. It is answered by the next
            // queued answer, as ADialogAStepOpensTakesTheNextAnswer shows.
            FormDialog inner;
            if (inner.DoModal() == plat::kIdOk) m_form.nested = inner.m_form.name;
            return true;
        }
        if (id == kSize && code == plat::kCbnSelChange) {
            ++m_form.sizeChanges;
            return true;
        }
        // Every other command goes to the base, among them the OK and Cancel buttons.
        return plat::Dialog::OnCommand(id, code, control);
    }
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override
    {
        if (message == kWmUnlock) {
            GetDlgItem(kLocked)->EnableWindow(true);
            return 0;
        }
        return plat::Dialog::WindowProc(message, wParam, lParam);
    }
    void OnOK() override
    {
        m_form.name = GetDlgItemText(kName);
        m_form.locked = GetDlgItemText(kLocked);
        m_form.comment = GetDlgItemText(kComment);
        m_form.agree = IsDlgButtonChecked(kAgree);
        // kRadioA is tested first, so the case that presses kRadioB reads kRadioB only if that
        // press unchecked kRadioA.
        m_form.radio = IsDlgButtonChecked(kRadioA) ? kRadioA : IsDlgButtonChecked(kRadioB) ? kRadioB : 0;
        auto* size = GetItem<plat::ComboBox>(kSize);
        // A negative GetCurSel means no row is selected, which is recorded as an empty string.
        m_form.size = size->GetCurSel() >= 0 ? size->GetLBText(size->GetCurSel()) : u"";
        auto* faces = GetItem<plat::ListBox>(kFaces);
        m_form.face = faces->GetCurSel() >= 0 ? faces->GetText(faces->GetCurSel()) : u"";
        EndDialog(plat::kIdOk);
    }
};

using answersteps::Press;
using answersteps::Set;
using answersteps::Step;
using answersteps::Text;

// Names one refused step: its zero-based index in the step list, the id it named, and the reason.
// The id is 0 when no control is involved, as in kStepNoBoxLeft or a message box. The defaulted
// equality lets whole vectors be compared in EXPECT_EQ.
struct Failure {
    int step;
    int controlId;
    ModalStepFailure why;
    bool operator==(const Failure&) const = default;
};

class ModalAnswer : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // A fresh control for each test, released in TearDown. Answers and failure records are
        // queued through it.
        m_control = CQuilnCtrl::CreateObject();
    }
    void TearDown() override
    {
        m_control->Release();
        UiTest::TearDown();
    }
    // The tag travels with the answer and comes back on every failure that answer's steps record.
    plat::HRESULT Queue(int answer, const std::vector<Step>& steps, int tag)
    {
        return answersteps::Queue(*m_control, answer, steps, tag);
    }
    // Drains the records until TakeFailedModalStep stops returning S_OK, which is S_FALSE once
    // empty. Each call leaves none behind for the next case. A record carrying another tag fails
    // the EXPECT inside the loop.
    std::vector<Failure> Failures(int tag)
    {
        std::vector<Failure> failures;
        std::int32_t t = 0, step = 0, id = 0, why = 0;
        while (m_control->TakeFailedModalStep(&t, &step, &id, &why) == plat::S_OK) {
            EXPECT_EQ(t, tag);
            failures.push_back(Failure{step, id, static_cast<ModalStepFailure>(why)});
        }
        return failures;
    }

    CQuilnCtrl* m_control = nullptr;
};

TEST_F(ModalAnswer, StepsFillTheDialogInOrderOrReportWhyNot)
{
    struct Case {
        const char* name;
        // The queued answer. When any step fails the dialog is cancelled instead, so result is
        // then kIdCancel.
        int answer;
        std::vector<Step> steps;
        int result;
        std::vector<Failure> failures;
        Form form; // what OK took in (nothing when cancelled)
    };
    // Starts from the state OnInitDialog leaves (radio A, size 小), then applies the case's
    // changes.
    auto form = [](auto&& edit) {
        Form f;
        f.radio = kRadioA;
        f.size = u"小";
        edit(f);
        return f;
    };
    const std::vector<Case> cases = {
        {"texts go into the boxes that can be typed into, a drop-down list takes its row",
         plat::kIdOk, {Text(u"甲乙"), Text(u"中"), Text(u"备注")}, plat::kIdOk, {},
         form([](Form& f) { f.name = u"甲乙"; f.size = u"中"; f.comment = u"备注"; f.sizeChanges = 1; })},
        {"set and press by id, in any order, with a check box toggled twice", plat::kIdOk,
         {Set(kComment, u"后"), Set(kName, u"先"), Press(kAgree), Press(kRadioB), Press(kAgree), Press(kAgree),
          Set(kSize, u"大"), Set(kFaces, u"黑体")},
         plat::kIdOk, {},
         form([](Form& f) { f.name = u"先"; f.comment = u"后"; f.agree = 1; f.radio = kRadioB; f.size = u"大";
                            f.face = u"黑体"; f.sizeChanges = 1; })},
        {"a press's posted work is done before the next step", plat::kIdOk,
         {Press(kUnlock), Set(kLocked, u"开")}, plat::kIdOk, {}, form([](Form& f) { f.locked = u"开"; })},
        {"the same step without the unlock finds the box disabled", plat::kIdOk,
         {Set(kName, u"不留"), Set(kLocked, u"开"), Press(kAgree)}, plat::kIdCancel,
         {{1, kLocked, kStepControlUnavailable}}, {}},
        {"no control of that id", plat::kIdOk, {Press(999)}, plat::kIdCancel, {{0, 999, kStepNoControl}}, {}},
        {"a hidden box", plat::kIdOk, {Set(kHidden, u"x")}, plat::kIdCancel,
         {{0, kHidden, kStepControlUnavailable}}, {}},
        {"a disabled button", plat::kIdOk, {Press(kDead)}, plat::kIdCancel, {{0, kDead, kStepControlUnavailable}}, {}},
        {"no such row", plat::kIdOk, {Set(kSize, u"特大")}, plat::kIdCancel, {{0, kSize, kStepNoRow}}, {}},
        {"no such row for a text step names the list", plat::kIdOk, {Text(u"名"), Text(u"特大")}, plat::kIdCancel,
         {{1, kSize, kStepNoRow}}, {}},
        {"a static takes no text", plat::kIdOk, {Set(kLabel, u"x")}, plat::kIdCancel,
         {{0, kLabel, kStepNotTypable}}, {}},
        {"a button takes no text", plat::kIdOk, {Set(kAgree, u"x")}, plat::kIdCancel,
         {{0, kAgree, kStepNotTypable}}, {}},
        {"an edit box is not pressed", plat::kIdOk, {Press(kName)}, plat::kIdCancel,
         {{0, kName, kStepNotPressable}}, {}},
        {"more texts than boxes", plat::kIdOk, {Text(u"1"), Text(u"中"), Text(u"3"), Text(u"4")}, plat::kIdCancel,
         {{3, 0, kStepNoBoxLeft}}, [] { Form f; f.sizeChanges = 1; return f; }()}, // only the row's notice stays
        {"a step after OK ended the dialog", plat::kIdCancel, {Set(kName, u"留"), Press(plat::kIdOk), Press(kAgree)},
         plat::kIdOk, {{2, kAgree, kStepDialogEnded}}, form([](Form& f) { f.name = u"留"; })},
        {"the button that ends it disabled", kDead, {Set(kName, u"不留")}, plat::kIdCancel,
         {{1, kDead, kStepButtonUnavailable}}, {}},
        {"cancel leaves the form untouched", plat::kIdCancel, {Set(kName, u"不留")}, plat::kIdCancel, {}, {}},
    };
    // Incremented before use, so the first case uses 11 and each case has its own tag.
    int tag = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++tag;
        ASSERT_EQ(Queue(c.answer, c.steps, tag), plat::S_OK);
        // A new dialog for each case, so m_form starts from its defaults every time.
        FormDialog dialog;
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(Failures(tag), c.failures);
        const Form& got = dialog.m_form;
        EXPECT_EQ(got.name, c.form.name);
        EXPECT_EQ(got.locked, c.form.locked);
        EXPECT_EQ(got.comment, c.form.comment);
        EXPECT_EQ(got.agree, c.form.agree);
        EXPECT_EQ(got.radio, c.form.radio);
        EXPECT_EQ(got.size, c.form.size);
        EXPECT_EQ(got.face, c.form.face);
        EXPECT_EQ(got.sizeChanges, c.form.sizeChanges);
        EXPECT_EQ(got.nested, c.form.nested);
    }
}

// A message box and a menu have no controls: steps given them fail, and they are dismissed.
TEST_F(ModalAnswer, StepsForAMessageBoxOrMenuFailAndDismissIt)
{
    // The queued kIdYes is not given. The box is dismissed and returns kIdCancel, and the one step
    // is recorded with id 0.
    ASSERT_EQ(Queue(plat::kIdYes, {Text(u"x")}, 3), plat::S_OK);
    EXPECT_EQ(plat::MessageBox(u"保存吗？", u"标题", plat::kMbYesNoCancel), plat::kIdCancel);
    EXPECT_EQ(Failures(3), (std::vector<Failure>{{0, 0, kStepNotADialog}}));

    uitest::TestWindow owner{"owner"};
    ASSERT_TRUE(owner.Create(nullptr, plat::Rect{0, 0, 200, 100}, plat::kWsVisible));
    plat::Menu menu;
    menu.AppendItem(plat::kMfString, 500, u"甲");
    ASSERT_EQ(Queue(500, {Press(500)}, 4), plat::S_OK);
    // The menu returns 0 instead of the queued command 500, because the step on it failed.
    EXPECT_EQ(plat::TrackPopupMenu(menu, plat::kTpmReturnCmd, plat::Point(10, 10), &owner), 0);
    EXPECT_EQ(Failures(4), (std::vector<Failure>{{0, 500, kStepNotADialog}}));
    // Without steps both answer as before.
    ASSERT_EQ(Queue(500, {}, 5), plat::S_OK);
    EXPECT_EQ(plat::TrackPopupMenu(menu, plat::kTpmReturnCmd, plat::Point(10, 10), &owner), 500);
    EXPECT_TRUE(Failures(5).empty());
}

// A step that opens another dialog has it answered by the next queued answer.
TEST_F(ModalAnswer, ADialogAStepOpensTakesTheNextAnswer)
{
    // Answers are taken in queue order. The outer form takes the first, and Press(kNested) opens
    // the inner form, which takes the second.
    ASSERT_EQ(Queue(plat::kIdOk, {Set(kName, u"外"), Press(kNested)}, 1), plat::S_OK);
    ASSERT_EQ(Queue(plat::kIdOk, {Set(kName, u"内")}, 2), plat::S_OK);
    FormDialog dialog;
    EXPECT_EQ(dialog.DoModal(), plat::kIdOk);
    EXPECT_EQ(dialog.m_form.name, u"外");
    EXPECT_EQ(dialog.m_form.nested, u"内");
    EXPECT_TRUE(Failures(0).empty());
    // Both answers were used, so nothing is left to answer a later modal.
    EXPECT_EQ(plat::PendingModalAnswers(), 0u);
}

TEST_F(ModalAnswer, BrokenStepsAreRefusedAndTheOldFormStillAnswers)
{
    ModalAnswerStep bad;
    // 7 is not one of the step kinds the cases use, and the whole call is refused.
    bad.kind = static_cast<ModalAnswerStep::Kind>(7);
    EXPECT_EQ(m_control->AnswerNextModalSteps(plat::kIdOk, &bad, 1, 0), plat::E_INVALIDARG);
    ModalAnswerStep noText;
    noText.kind = ModalAnswerStep::kSetText;
    noText.controlId = kName;
    // A set-text step with a length of 3 and no text assigned.
    noText.textLength = 3;
    EXPECT_EQ(m_control->AnswerNextModalSteps(plat::kIdOk, &noText, 1, 0), plat::E_INVALIDARG);
    // A null step array is refused with either a positive or a negative count.
    EXPECT_EQ(m_control->AnswerNextModalSteps(plat::kIdOk, nullptr, 1, 0), plat::E_INVALIDARG);
    EXPECT_EQ(m_control->AnswerNextModalSteps(plat::kIdOk, nullptr, -1, 0), plat::E_INVALIDARG);
    // None of the refused calls left an answer queued.
    EXPECT_EQ(plat::PendingModalAnswers(), 0u);
    std::int32_t t = 0, s = 0, id = 0, why = 0;
    // With no failures recorded this returns S_FALSE, and a null out pointer gives E_POINTER.
    EXPECT_EQ(m_control->TakeFailedModalStep(&t, &s, &id, &why), plat::S_FALSE);
    EXPECT_EQ(m_control->TakeFailedModalStep(nullptr, &s, &id, &why), plat::E_POINTER);

    const char16_t* texts[] = {u"旧式", u"中"};
    // Lengths are counted in UTF-16 units, so 旧式 is 2.
    const std::int32_t lengths[] = {2, 1};
    // The older call fills boxes in the same order as Text steps: 旧式 goes into kName and 中 picks
    // the kSize row.
    ASSERT_EQ(m_control->AnswerNextModal(plat::kIdOk, texts, lengths, 2), plat::S_OK);
    FormDialog dialog;
    EXPECT_EQ(dialog.DoModal(), plat::kIdOk);
    EXPECT_EQ(dialog.m_form.name, u"旧式");
    EXPECT_EQ(dialog.m_form.size, u"中");
}

} // namespace
