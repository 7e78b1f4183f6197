#include "platform/ui/focus.h"

#include <algorithm>
#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/window.h"

namespace plat {

namespace {

struct Caret {
    Window* owner = nullptr;
    Size size;
    Point position;
    int hideCount = 0; // shown when 0
};

struct InputState {
    Window* focus = nullptr;
    Window* capture = nullptr;
    Caret caret;
    int cursor = kIdcArrow;
    Point cursorPos;
    Window* popup = nullptr;
    Window* popupOwner = nullptr;
    std::function<void()> dismissPopup;
    // The modal runs under way, innermost last: what they remember is forgotten with the
    // window.
    std::vector<ModalFocusScope*> modalScopes;
};

InputState& State()
{
    static InputState state;
    return state;
}

// The caret may be worked on by its owner, or by a caller naming no window.
bool OwnsCaret(const Window* window)
{
    const Caret& caret = State().caret;
    return caret.owner && (!window || window == caret.owner);
}

} // namespace

Window* SetFocus(Window* window)
{
    InputState& s = State();
    if (window && !window->IsCreated()) return nullptr;
    Window* old = s.focus;
    if (old == window) return old;
    if (old) {
        // While the old window hears of it, nobody has the focus; when its handler gives the
        // focus elsewhere, that stands and the window first asked for is not told.
        s.focus = nullptr;
        SendMessage(old, kWmKillFocus, reinterpret_cast<WParam>(window));
        if (s.focus) return old;
    }
    s.focus = window;
    if (window) SendMessage(window, kWmSetFocus, reinterpret_cast<WParam>(old));
    return old;
}

Window* GetFocus()
{
    return State().focus;
}

namespace {

// A window the keys can be given to: there, shown, and neither it nor a parent disabled.
bool CanTakeFocus(const Window* window)
{
    if (!window || !window->IsCreated() || !window->IsWindowVisible()) return false;
    for (const Window* w = window; w; w = w->GetParent())
        if (!w->IsWindowEnabled()) return false;
    return true;
}

} // namespace

ModalFocusScope::ModalFocusScope(Window* owner)
    : m_found(GetFocus()), m_owner(owner && owner->IsCreated() ? owner : nullptr), m_hadFocus(m_found != nullptr)
{
    State().modalScopes.push_back(this);
}

ModalFocusScope::~ModalFocusScope()
{
    std::erase(State().modalScopes, this);
    if (!m_hadFocus) return;
    if (CanTakeFocus(m_found))
        SetFocus(m_found);
    else if (CanTakeFocus(m_owner))
        SetFocus(m_owner);
}

Window* SetCapture(Window* window)
{
    InputState& s = State();
    if (window && !window->IsCreated()) return nullptr;
    Window* old = s.capture;
    s.capture = window;
    if (old && old != window) SendMessage(old, kWmCaptureChanged, 0, reinterpret_cast<LParam>(window));
    return old;
}

Window* GetCapture()
{
    return State().capture;
}

bool ReleaseCapture()
{
    InputState& s = State();
    Window* old = s.capture;
    if (!old) return false;
    s.capture = nullptr;
    SendMessage(old, kWmCaptureChanged, 0, 0);
    return true;
}

bool CreateCaret(Window* owner, int width, int height)
{
    if (!owner || !owner->IsCreated()) return false;
    State().caret = Caret{owner, Size(width, height), Point(), 1};
    return true;
}

bool DestroyCaret()
{
    if (!State().caret.owner) return false;
    State().caret = Caret();
    return true;
}

bool ShowCaret(Window* window)
{
    if (!OwnsCaret(window)) return false;
    Caret& caret = State().caret;
    if (caret.hideCount > 0) --caret.hideCount;
    return true;
}

bool HideCaret(Window* window)
{
    if (!OwnsCaret(window)) return false;
    ++State().caret.hideCount;
    return true;
}

bool SetCaretPos(Point position)
{
    if (!State().caret.owner) return false;
    State().caret.position = position;
    return true;
}

Point GetCaretPos()
{
    return State().caret.position;
}

CaretState GetCaretState()
{
    const Caret& caret = State().caret;
    CaretState state;
    if (!caret.owner) return state;
    state.owner = caret.owner;
    state.rect = Rect(caret.position.x, caret.position.y, caret.position.x + caret.size.cx,
                      caret.position.y + caret.size.cy);
    state.visible = caret.hideCount == 0;
    return state;
}

int SetCursor(int cursorId)
{
    const int old = State().cursor;
    State().cursor = cursorId;
    return old;
}

int GetCursor()
{
    return State().cursor;
}

Point GetCursorPos()
{
    return State().cursorPos;
}

void SetCursorPos(Point screen)
{
    State().cursorPos = screen;
}

namespace {

bool IsButtonPress(unsigned message)
{
    return message == kWmLButtonDown || message == kWmLButtonDblClk || message == kWmRButtonDown ||
           message == kWmRButtonDblClk;
}

} // namespace

void SetPopup(Window* popup, Window* owner, std::function<void()> dismiss)
{
    InputState& s = State();
    s.popup = popup;
    s.popupOwner = popup ? owner : nullptr;
    s.dismissPopup = popup ? std::move(dismiss) : nullptr;
}

Window* GetPopup() { return State().popup; }
Window* GetPopupOwner() { return State().popupOwner; }

namespace {

// The pop-up under a press elsewhere goes (its owner closes it): a press on the owner is the
// owner's to handle.
void DismissPopupOutside(Point screen)
{
    InputState& s = State();
    if (!s.popup || s.popup->GetWindowRect().Contains(screen)) return;
    if (s.popupOwner && s.popupOwner->GetWindowRect().Contains(screen)) return;
    const std::function<void()> dismiss = s.dismissPopup;
    if (dismiss) dismiss();
}

} // namespace

bool PostMouseInput(Window& top, unsigned message, Point screen, unsigned keyFlags, int wheelDelta)
{
    InputState& s = State();
    s.cursorPos = screen;
    if (DragScrollBarThumb(message, screen)) return true;
    if (IsButtonPress(message) && !s.capture) DismissPopupOutside(screen);
    if (message == kWmMouseWheel) {
        if (!s.focus) return false;
        return PostInputMessage(s.focus, message, MakeWParam(keyFlags, static_cast<unsigned>(wheelDelta)),
                                MakeLParam(screen.x, screen.y));
    }
    // The pop-up stands over every tree.
    auto under = [&s, &top, screen] {
        return WindowFromPoint(s.popup && s.popup->GetWindowRect().Contains(screen) ? *s.popup : top, screen);
    };
    Window* target = s.capture ? s.capture : under();
    if (!target) {
        // The pointer is over none of the tree's windows (it left the top window): no tool
        // is under it.
        if (message == kWmMouseMove) HideToolTipsOnInput(Message{nullptr, message, keyFlags, 0});
        return false;
    }
    if (!s.capture) {
        SendMessage(target, kWmSetCursor, reinterpret_cast<WParam>(target), MakeLParam(kHtClient, static_cast<int>(message)));
        // A press first asks the window (and through it its parents) whether it activates;
        // an answer that eats the press leaves it at the activation.
        if (IsButtonPress(message)) {
            const LResult answer = SendMessage(target, kWmMouseActivate, reinterpret_cast<WParam>(&top),
                                               MakeLParam(kHtClient, static_cast<int>(message)));
            if (answer == kMaActivateAndEat || answer == kMaNoActivateAndEat) return true;
            // Activation may have moved, shown or closed windows: the press goes to the
            // window under the point now.
            target = s.capture ? s.capture : under();
            if (!target) return false;
        }
        if ((message == kWmLButtonDown || message == kWmLButtonDblClk) && PressScrollBar(*target, screen)) return true;
    }
    const Point p = target->ScreenToClient(screen);
    return PostInputMessage(target, message, keyFlags, MakeLParam(p.x, p.y));
}

void ForgetInputWindow(const Window* window)
{
    InputState& s = State();
    if (s.focus == window) s.focus = nullptr;
    if (s.capture == window) s.capture = nullptr;
    ForgetScrollBarWindow(window);
    if (s.caret.owner == window) s.caret = Caret();
    if (s.popup == window || s.popupOwner == window) SetPopup(nullptr, nullptr, {});
    for (ModalFocusScope* scope : s.modalScopes) {
        if (scope->m_found == window) scope->m_found = nullptr;
        if (scope->m_owner == window) scope->m_owner = nullptr;
    }
}

void ResetInputState()
{
    // Runs still under way give back nothing once the state is forgotten.
    for (ModalFocusScope* scope : State().modalScopes) {
        scope->m_found = scope->m_owner = nullptr;
        scope->m_hadFocus = false;
    }
    State() = InputState();
    ForgetScrollBarWindow(nullptr);
}

} // namespace plat
