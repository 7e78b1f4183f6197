// Message boxes on the screen: a dialog of this process's window kernel (drawn with the
// same fonts as every other dialog), shown in a window of its own over its owner and fed
// the user's keys, text and mouse until one of its buttons ends it.
#include <algorithm>

#include "platform/display/display.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_box_dialog.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace plat {

namespace {

// How long one wait for the box's input lasts at most.
constexpr int kWaitMs = 100;

} // namespace

std::optional<int> Display::ShowMessageBox(const ScreenMessageBox& box, std::string* error)
{
    auto refuse = [error](const std::string& why) -> std::optional<int> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (box.buttons.empty()) return refuse("a message box needs a button");
    MessageBoxDialog dialog(box);
    if (!dialog.CreateDialog()) return refuse("the message box could not be made");
    std::unique_ptr<Bitmap> picture = RenderWindowTree(dialog);
    if (!picture) return refuse("the message box could not be drawn");
    // Centred over this window, as a dialog over its owner.
    const Size size(picture->Width(), picture->Height());
    const Size owner = ClientSize();
    const Point at = ScreenPosition() + Point((owner.cx - size.cx) / 2, (owner.cy - size.cy) / 2);
    std::unique_ptr<Display> screen = Open(Utf16ToUtf8(box.caption), size, error, Point(std::max(0, at.x), std::max(0, at.y)), this);
    if (!screen) return std::nullopt;
    screen->Show(*picture);
    const Rect frame = dialog.GetWindowRect();
    while (!dialog.IsEnded() && dialog.IsCreated()) {
        bool mustShow = false;
        for (const DisplayEvent& e : screen->WaitEvents(kWaitMs)) {
            switch (e.kind) {
            case DisplayEventKind::kKey: KeyInput(e.virtualKey, e.down, e.textElsewhere); break;
            case DisplayEventKind::kText: TypeText(e.text); break;
            case DisplayEventKind::kMouse:
                PostMouseInput(dialog, e.message, Point(frame.left, frame.top) + e.point, e.keyFlags, e.wheelDelta);
                break;
            case DisplayEventKind::kClose:
                // Closing the box is Esc, or Enter when nothing answers Esc.
                return box.escapeButton ? box.escapeButton : box.defaultButton;
            case DisplayEventKind::kResize:
            case DisplayEventKind::kExposed: mustShow = true; break;
            case DisplayEventKind::kComposition:
            case DisplayEventKind::kDropText: break;
            }
        }
        if (PumpMessages() > 0) mustShow = true;
        if (dialog.IsEnded()) break;
        if (mustShow && (picture = RenderWindowTree(dialog))) screen->Show(*picture);
    }
    return dialog.GetAnswer() ? dialog.GetAnswer() : (box.escapeButton ? box.escapeButton : box.defaultButton);
}

} // namespace plat
