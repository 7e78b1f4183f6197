// Scripted answers to the control's dialogs, message boxes and menus: steps that fill in a
// dialog's controls by their order or by their id and click its buttons, then the button
// that ends it. Steps that cannot run are kept for the host to report.
#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "control/control_window.h"
#include "platform/base/strings.h"

namespace quiln {

struct AnswerStep {
    ModalAnswerStep::Kind kind = ModalAnswerStep::kNextText;
    int controlId = 0;
    plat::String text;
};

struct FailedAnswerStep {
    int tag = 0; // the answer's, as its queuer gave it
    int step = 0; // index among the answer's steps; their number for the answer's button
    int controlId = 0;
    ModalStepFailure failure = kStepNoControl;
};

using FailedAnswerSteps = std::deque<FailedAnswerStep>;

// Queues the answer for the next modal run (plat::AnswerNextModal). Its failed steps go
// into `failures`, which the answer shares so that it may outlive its queuer.
void QueueModalAnswer(int answer, std::vector<AnswerStep> steps, int tag, std::shared_ptr<FailedAnswerSteps> failures);

} // namespace quiln
