#include "control/modal_answer.h"

#include <optional>

#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/modal.h"

namespace quiln {

namespace {

bool Usable(const plat::Control& control) { return control.IsWindowEnabled() && control.IsWindowVisible(); }

// A list the user picks a row of, rather than types into.
bool IsRowList(const plat::Control& control)
{
    if (auto* combo = dynamic_cast<const plat::ComboBox*>(&control)) return !combo->IsEditable();
    return dynamic_cast<const plat::ListBox*>(&control) != nullptr;
}

// Runs one step on the dialog; the failure when it cannot run, with the id of the control
// it concerns in *controlId. `nextText` is where the search for the next text's box starts,
// in the dialog's order, and moves past the box used.
std::optional<ModalStepFailure> RunStep(plat::Dialog& dialog, const AnswerStep& step, std::size_t* nextText,
                                        int* controlId)
{
    *controlId = step.controlId;
    if (dialog.IsEnded()) return kStepDialogEnded;
    if (step.kind == ModalAnswerStep::kNextText) {
        const std::vector<plat::Control*>& controls = dialog.GetControls();
        for (; *nextText < controls.size(); ++*nextText) {
            plat::Control& control = *controls[*nextText];
            // Only boxes a user could type into take a text: disabled ones only show theirs.
            if (!Usable(control)) continue;
            if (dynamic_cast<plat::Edit*>(&control)) {
                dialog.TypeInto(control.GetId(), step.text);
                ++*nextText;
                return std::nullopt;
            }
            if (auto* combo = dynamic_cast<plat::ComboBox*>(&control); combo && !combo->IsEditable()) {
                ++*nextText;
                *controlId = control.GetId();
                if (!dialog.ChooseRow(control.GetId(), step.text)) return kStepNoRow;
                return std::nullopt;
            }
        }
        return kStepNoBoxLeft;
    }
    plat::Control* control = dialog.GetDlgItem(step.controlId);
    if (!control) return kStepNoControl;
    if (!Usable(*control)) return kStepControlUnavailable;
    if (step.kind == ModalAnswerStep::kSetText) {
        if (IsRowList(*control)) return dialog.ChooseRow(step.controlId, step.text) ? std::nullopt
                                                                                     : std::optional(kStepNoRow);
        if (!dynamic_cast<plat::Edit*>(control) && !dynamic_cast<plat::ComboBox*>(control)) return kStepNotTypable;
        dialog.TypeInto(step.controlId, step.text);
        return std::nullopt;
    }
    auto* button = dynamic_cast<plat::Button*>(control);
    if (!button || button->GetButtonType() == plat::kBsGroupBox) return kStepNotPressable;
    // A click takes the focus to the button first, as the user's does.
    dialog.GotoDlgCtrl(button);
    dialog.PressButton(step.controlId);
    return std::nullopt;
}

} // namespace

void QueueModalAnswer(int answer, std::vector<AnswerStep> steps, int tag, std::shared_ptr<FailedAnswerSteps> failures)
{
    plat::AnswerNextModal([answer, steps = std::move(steps), tag,
                           failures = std::move(failures)](const plat::ModalRecord& run) -> std::optional<int> {
        auto fail = [&](std::size_t index, int controlId, ModalStepFailure why) {
            failures->push_back(FailedAnswerStep{tag, static_cast<int>(index), controlId, why});
        };
        plat::Dialog* dialog = plat::DialogOf(run);
        if (!dialog) {
            if (steps.empty()) return answer;
            fail(0, steps.front().controlId, kStepNotADialog);
            // Dismissed: a menu chooses nothing, a box counts it as its cancel.
            return run.kind == plat::ModalKind::kPopupMenu ? 0 : plat::kIdCancel;
        }
        std::size_t nextText = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            int controlId = 0;
            if (const std::optional<ModalStepFailure> why = RunStep(*dialog, steps[i], &nextText, &controlId)) {
                fail(i, controlId, *why);
                if (dialog->IsEnded()) return std::nullopt;
                return plat::kIdCancel;
            }
            // What the step set going (posted notifications) is handled before the next one.
            while (!dialog->IsEnded() && plat::PumpOneMessage()) {
            }
        }
        if (dialog->IsEnded()) return std::nullopt;
        // The dialog's own button, so that it takes in what was filled in as a click would;
        // a dialog without that button ends with the answer itself.
        if (dialog->PressButton(answer)) return std::nullopt;
        if (dialog->GetDlgItem(answer)) {
            fail(steps.size(), answer, kStepButtonUnavailable);
            return plat::kIdCancel;
        }
        return answer;
    });
}

} // namespace quiln
