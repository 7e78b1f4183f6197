/*
 * HeadlessTarget turns each host action into calls on the control's IControlWindow. Clicks and
 * drags become the same sequence of mouse messages a window system would send, answers to dialogs
 * are copied into plain step arrays, and pictures come from a two-pass render through PictureFrom.
 * Open pins the control's clock before making its window and records whether that worked, so that
 * Close, which the destructor also calls, destroys the window only once.
 */
#include "host/headless_target.h"

#include "platform/com/embedded_object.h"
#include "platform/ui/message.h"

namespace host {

plat::HRESULT HeadlessTarget::Open(int width, int height)
{
    // The clock stands still before the frame starts its timers.
    if (const plat::HRESULT hr = m_control.UseManualClock(m_clockStartMs); plat::Failed(hr)) return hr;
    const plat::HRESULT hr = m_control.CreateInHost(width, height);
    m_open = plat::Succeeded(hr);
    // Runs whatever making the window left waiting before the script's first line acts on it; a
    // failed Open skips this and leaves the target closed.
    if (m_open) Settle();
    return hr;
}

void HeadlessTarget::Close()
{
    // Guards against a second destroy when Close runs again from the destructor, or after an Open
    // that failed.
    if (!m_open) return;
    m_control.DestroyInHost();
    m_open = false;
}

plat::HRESULT HeadlessTarget::TypeText(plat::StringView text)
{
    // The length goes with the pointer, so the text needs no terminator; it is narrowed to 32 bits
    // for the call.
    return m_control.TypeText(text.data(), static_cast<std::int32_t>(text.size()));
}

plat::HRESULT HeadlessTarget::PressKey(int virtualKey, unsigned modifiers)
{
    return m_control.PressKey(virtualKey, modifiers);
}

plat::HRESULT HeadlessTarget::Click(MouseButton button, ClickCount count, int x, int y)
{
    const bool left = button == MouseButton::kLeft;
    const unsigned down = left ? plat::kWmLButtonDown : plat::kWmRButtonDown;
    const unsigned up = left ? plat::kWmLButtonUp : plat::kWmRButtonUp;
    const unsigned twice = left ? plat::kWmLButtonDblClk : plat::kWmRButtonDblClk;
    const std::uint32_t held = left ? plat::kMkLButton : plat::kMkRButton;
    // What the window system reports for a click: the move there, then the button; the
    // second press of a double click comes as the double-click message.
    std::vector<std::pair<unsigned, std::uint32_t>> messages{{plat::kWmMouseMove, 0}, {down, held}, {up, 0}};
    // A double click sends five messages: move, down, up, double-click, up.
    if (count == ClickCount::kDouble) {
        messages.push_back({twice, held});
        messages.push_back({up, 0});
    }
    // The first message that fails ends the click, and the rest are never sent.
    for (const auto& [message, flags] : messages) {
        if (const plat::HRESULT hr = m_control.MouseInput(message, x, y, flags, 0); plat::Failed(hr)) return hr;
    }
    return plat::S_OK;
}

plat::HRESULT HeadlessTarget::Drag(int x1, int y1, int x2, int y2)
{
    // The move there, the press, a move with the button held, the release.
    const struct {
        unsigned message;
        int x, y;
        std::uint32_t flags;
    } steps[] = {{plat::kWmMouseMove, x1, y1, 0},
                 {plat::kWmLButtonDown, x1, y1, plat::kMkLButton},
                 {plat::kWmMouseMove, x2, y2, plat::kMkLButton},
                 {plat::kWmLButtonUp, x2, y2, 0}};
    // As with Click, a failed step leaves the remaining steps unsent, so the button may stay held.
    for (const auto& s : steps)
        if (const plat::HRESULT hr = m_control.MouseInput(s.message, s.x, s.y, s.flags, 0); plat::Failed(hr)) return hr;
    return plat::S_OK;
}

plat::HRESULT HeadlessTarget::AdvanceClock(std::int64_t ms)
{
    return m_control.AdvanceClock(ms);
}

plat::HRESULT HeadlessTarget::AnswerNextModal(int answer, const std::vector<AnswerStep>& steps, int line)
{
    std::vector<ModalAnswerStep> plain;
    for (const AnswerStep& step : steps) {
        ModalAnswerStep& to = plain.emplace_back();
        to.kind = step.kind;
        to.controlId = step.controlId;
        // The text is passed by pointer and length into the caller's steps, with no copy made
        // here.
        to.text = step.text.c_str();
        to.textLength = static_cast<std::int32_t>(step.text.size());
    }
    return m_control.AnswerNextModalSteps(answer, plain.data(), static_cast<std::int32_t>(plain.size()), line);
}

std::vector<FailedAnswerStep> HeadlessTarget::TakeFailedAnswerSteps()
{
    std::vector<FailedAnswerStep> failed;
    std::int32_t line = 0, step = 0, controlId = 0, failure = 0;
    // Drains every failure waiting; any result other than S_OK, including success codes, ends the
    // loop.
    while (m_control.TakeFailedModalStep(&line, &step, &controlId, &failure) == plat::S_OK)
        failed.push_back(FailedAnswerStep{line, step, controlId, static_cast<ModalStepFailure>(failure)});
    return failed;
}

int HeadlessTarget::UnansweredModalCount()
{
    std::int32_t count = 0;
    // A failed query reads as no unanswered dialogs.
    return plat::Succeeded(m_control.GetUnansweredModalCount(&count)) ? count : 0;
}

plat::HRESULT HeadlessTarget::DoVerb(std::int32_t verb)
{
    plat::Ref<plat::EmbeddedObject> object;
    // Verbs go through the control's embedded-object interface; a control without it returns the
    // query's error.
    if (const plat::HRESULT hr = m_control.QueryInterface(plat::EmbeddedObject::Iid(), object.Slot()); plat::Failed(hr))
        return hr;
    return object->DoVerb(verb);
}

void HeadlessTarget::Settle()
{
    m_control.Pump(nullptr);
}

std::unique_ptr<plat::Bitmap> HeadlessTarget::Picture()
{
    return PictureFrom([this](std::int32_t* width, std::int32_t* height, std::uint32_t* pixels, std::int32_t stride) {
        return m_control.RenderHost(width, height, pixels, stride);
    });
}

std::unique_ptr<plat::Bitmap> PictureFrom(const PixelSource& render)
{
    std::int32_t width = 0, height = 0;
    // The first call, with no pixels and stride 0, only asks for the size.
    if (plat::Failed(render(&width, &height, nullptr, 0))) return nullptr;
    std::unique_ptr<plat::Bitmap> picture = plat::Bitmap::Create(width, height);
    if (!picture) return nullptr;
    // Example: 800 by 600 gives 480000 pixels, one row every 800 entries, the stride passed below.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::int32_t w = width, h = height;
    // A size that changed between the two calls gives null, not a picture cut to the wrong size.
    if (plat::Failed(render(&w, &h, pixels.data(), width)) || w != width || h != height) return nullptr;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // Copied one row at a time through MutableRow, so the bitmap keeps its own row layout.
        std::copy(from, from + width, picture->MutableRow(y));
    }
    return picture;
}

} // namespace host
