// Answers queued through the control's window as a host queues them: steps by control id
// (text into the next box or a given one, a button pressed), then the button that ends the
// run, written as the rows of a table write them.
#pragma once
#include <string>
#include <vector>

#include "control/control_window.h"

namespace answersteps {

struct Step {
    ModalAnswerStep::Kind kind;
    int id;
    const char16_t* text;
};
inline Step Text(const char16_t* text) { return {ModalAnswerStep::kNextText, 0, text}; }
inline Step Set(int id, const char16_t* text) { return {ModalAnswerStep::kSetText, id, text}; }
inline Step Press(int id) { return {ModalAnswerStep::kPress, id, nullptr}; }

inline plat::HRESULT Queue(IControlWindow& control, int answer, const std::vector<Step>& steps, int tag)
{
    std::vector<ModalAnswerStep> plain;
    for (const Step& s : steps) {
        ModalAnswerStep& p = plain.emplace_back();
        p.kind = s.kind;
        p.controlId = s.id;
        p.text = s.text;
        p.textLength = s.text ? static_cast<std::int32_t>(std::char_traits<char16_t>::length(s.text)) : 0;
    }
    return control.AnswerNextModalSteps(answer, plain.data(), static_cast<std::int32_t>(plain.size()), tag);
}

} // namespace answersteps
