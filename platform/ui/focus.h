// Keyboard focus, mouse capture, the caret, the cursor and mouse input, one of each for the
// UI thread.
#pragma once
#include <functional>

#include "platform/base/geometry.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

namespace plat {

class Bitmap;

// Gives the keyboard focus to the window (null: to none) and returns the window that had it.
// The old window gets WM_KILLFOCUS naming the new one, then the new one WM_SETFOCUS naming
// the old one. Giving it to the window that has it sends nothing; an uncreated window does
// not take it (nothing changes, null is returned).
Window* SetFocus(Window* window);
Window* GetFocus();

// The focus a modal run found, given back when the run is over, as a desktop's dialog
// manager gives it back when a dialog or message box closes: to the window that had it, when
// that window is still there, enabled and shown (its parents too); otherwise to the run's
// owner, when given and able to take it. A run that found no focus changes nothing. A
// window that goes while remembered is forgotten, so nothing is given to a window that is
// gone. Scopes nest: an inner run gives back what it found, the outer one what it found.
class ModalFocusScope {
public:
    explicit ModalFocusScope(Window* owner = nullptr);
    ~ModalFocusScope();
    ModalFocusScope(const ModalFocusScope&) = delete;
    ModalFocusScope& operator=(const ModalFocusScope&) = delete;

private:
    friend void ForgetInputWindow(const Window* window);
    friend void ResetInputState();

    Window* m_found;
    Window* m_owner;
    bool m_hadFocus;
};

// The mouse goes to the window, wherever it is, until released. Returns the previous
// holder, which gets WM_CAPTURECHANGED naming the new one.
Window* SetCapture(Window* window);
Window* GetCapture();
// The holder gets WM_CAPTURECHANGED (lParam 0); false when nobody held the capture.
bool ReleaseCapture();

// The caret: one for the thread, owned by a window. Created hidden; each HideCaret needs a
// ShowCaret to undo it. Only the owner (or null, meaning the owner) shows and hides it.
bool CreateCaret(Window* owner, int width, int height);
bool DestroyCaret();
bool ShowCaret(Window* window);
bool HideCaret(Window* window);
bool SetCaretPos(Point position); // client coordinates of the owner
Point GetCaretPos();
struct CaretState {
    Window* owner = nullptr; // null: no caret
    Rect rect;               // in the owner's client coordinates
    bool visible = false;    // shown and not hidden
};
CaretState GetCaretState();

// The mouse cursor: a system cursor (kIdcArrow ...) or an application's cursor resource id.
// Returns the previous one.
int SetCursor(int cursorId);
int GetCursor();
// The wait cursor from construction to destruction; the cursor before it is put back.
class WaitCursorScope {
public:
    WaitCursorScope() : m_previous(SetCursor(kIdcWait)) {}
    ~WaitCursorScope() { SetCursor(m_previous); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    int m_previous;
};
// Where the mouse is on the screen: the point of the last mouse input (PostMouseInput), or
// where SetCursorPos put it. Setting it sends nothing.
Point GetCursorPos();
void SetCursorPos(Point screen);

// The pop-up that stands over the windows (a combo box's dropped list): a top-level window
// that takes the mouse input over it before any tree under it; a press anywhere but on it
// or its owner dismisses it (the owner closes it). One at a time; null: none.
void SetPopup(Window* popup, Window* owner, std::function<void()> dismiss);
// The pop-up and the window it hangs from, while it is open.
Window* GetPopup();
Window* GetPopupOwner();
// Draws the pop-up over the picture of the top window that owns it, whose top-left corner
// is at `origin` on the screen; nothing when the pop-up belongs to another top window.
void PaintPopupOver(Bitmap& picture, Window& top, Point origin);

// Mouse input over a tree, as the screen delivers it: the message goes to the window that
// holds the capture, else to the open pop-up when the point is over it, else to the deepest
// visible window under the screen point, with the point in its client coordinates; a window that is not captured first gets WM_SETCURSOR,
// and for a button press WM_MOUSEACTIVATE (which its parents answer first, DefWindowProc),
// whose answer may eat the press.
// A left press on a window's scroll bar works the bar instead: an arrow or the track posts
// the line or page code and SB_ENDSCROLL; the thumb is dragged, the mouse captured, each
// move setting the track position and posting SB_THUMBTRACK, the release posting
// SB_THUMBPOSITION and SB_ENDSCROLL.
// The wheel goes to the focus window with the screen point and the delta. Posted; false
// when no window takes it.
bool PostMouseInput(Window& top, unsigned message, Point screen, unsigned keyFlags = 0, int wheelDelta = 0);

// A window that goes gives up the focus, the capture and the caret it held, and modal runs
// forget it; sends nothing.
void ForgetInputWindow(const Window* window);
// Forgets focus, capture, caret and cursor (a test's clean-up); sends nothing.
void ResetInputState();

} // namespace plat
