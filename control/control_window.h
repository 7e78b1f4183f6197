// What a host does with the control's window, besides calling its members through the
// dispatch interface. The control's library carries its own window kernel, so everything
// that crosses between the host and the library here is plain data: sizes, rectangles,
// results. The host window itself is made by the control on the host's behalf, a plain
// top-level window standing in for the page or application window that embeds it.
#pragma once
#include <cstdint>

#include "control/quiln_c.h"
#include "platform/base/geometry.h"
#include "platform/com/unknown.h"

// The desktop's clipboard as a host that shows the control on a screen reaches it. Data
// crosses as plain bytes under types named in ASCII: MIME types (text as UTF-8 under
// "text/plain;charset=utf-8", "text/rtf", "image/png", "image/jpeg") and the names of the
// control's own formats.
using DesktopClipboardItem = QuilnDesktopClipboardItem;

// Receives what the desktop's clipboard holds, one type at a time.
class IDesktopClipboardSink {
public:
    virtual void Add(const char* type, const std::uint8_t* bytes, std::int32_t size) = 0;

protected:
    ~IDesktopClipboardSink() = default;
};

class IDesktopClipboard {
public:
    // Offers the items to other programs, in place of what the desktop's clipboard held.
    virtual void Put(const DesktopClipboardItem* items, std::int32_t count) = 0;
    // When another program took the desktop's clipboard since the last Put or TakeChanged,
    // hands what it holds under the wanted types to the sink, in the order wanted, and
    // returns true; false when it is still as the control left it.
    virtual bool TakeChanged(const char* const* wanted, std::int32_t count, IDesktopClipboardSink& sink) = 0;

protected:
    ~IDesktopClipboard() = default;
};

// A dialog of the control's, while the host shows it in a window of its own: its picture,
// the user's input for it and its run. Valid only during IModalSite::RunDialog.
class IModalDialog {
public:
    // The dialog's picture, as IControlWindow::RenderHost gives the host window's.
    virtual plat::HRESULT Render(std::int32_t* width, std::int32_t* height, std::uint32_t* pixels,
                                 std::int32_t stride) = 0;
    // Input for the dialog, as IControlWindow's: keys and text go to its focus control, the
    // mouse to the window under a point of the dialog's picture (its frame included).
    virtual plat::HRESULT KeyInput(std::int32_t virtualKey, bool down, bool textElsewhere) = 0;
    virtual plat::HRESULT TypeText(const char16_t* text, std::int32_t length) = 0;
    virtual plat::HRESULT MouseInput(std::uint32_t message, std::int32_t x, std::int32_t y, std::uint32_t keyFlags,
                                     std::int32_t wheelDelta) = 0;
    // Handles what waits, as IControlWindow::Pump; S_FALSE when nothing ran.
    virtual plat::HRESULT Pump(std::int32_t* dispatched) = 0;
    // True once the dialog has ended (a button of its own ended it); the host then closes
    // its window.
    virtual bool IsEnded() = 0;
    // The caret of an edit box of the dialog, in its picture's coordinates; S_FALSE when none
    // shows.
    virtual plat::HRESULT GetCaretRect(plat::Rect* rect) = 0;
    // Text (UTF-16) another program dropped at a point of the dialog's picture, for the drop
    // target of the window under it; S_FALSE when none took it.
    virtual plat::HRESULT DropText(const char16_t* text, std::int32_t length, std::int32_t x, std::int32_t y) = 0;
    // Where the dialog stands: its picture's top-left corner from the top-left corner of the
    // host window's client area (a pop-up at its button, a dialog centred over the window);
    // S_FALSE when it stands over no host window.
    virtual plat::HRESULT GetPlacement(std::int32_t* x, std::int32_t* y) = 0;
    // The dialog's open pop-up (a drop-down's list), which the host shows in a window of its
    // own over everything: its rectangle and the rectangle it hangs from (the field), in the
    // coordinates of the dialog's picture, which the pop-up may reach past; S_FALSE when none
    // is open. The mouse over it goes to MouseInput in the same coordinates.
    virtual plat::HRESULT GetPopup(plat::Rect* popup, plat::Rect* anchor) = 0;
    // The pop-up's picture, as Render gives the dialog's.
    virtual plat::HRESULT RenderPopup(std::int32_t* width, std::int32_t* height, std::uint32_t* pixels,
                                      std::int32_t stride) = 0;

protected:
    ~IModalDialog() = default;
};

// A popup menu of the control's while the host shows it over the host window: the host
// window's picture with the menu's open levels drawn over it, and the user's input for it.
// Valid only during IModalSite::RunMenu.
class IModalMenu {
public:
    // The host window's picture with the menu over it, as IControlWindow::RenderHost gives it.
    virtual plat::HRESULT Render(std::int32_t* width, std::int32_t* height, std::uint32_t* pixels,
                                 std::int32_t stride) = 0;
    // Keys move among the items (arrows), open submenus, choose (Enter) and dismiss (Esc);
    // the mouse, at points of the host window's client area, selects, chooses and, pressed
    // outside the menu, dismisses it.
    virtual plat::HRESULT KeyInput(std::int32_t virtualKey, bool down) = 0;
    virtual plat::HRESULT MouseInput(std::uint32_t message, std::int32_t x, std::int32_t y) = 0;
    // True once an item was chosen or the menu was dismissed.
    virtual bool IsEnded() = 0;

protected:
    ~IModalMenu() = default;
};

// What the host does for the control when a dialog or message box opens that no queued
// answer takes: shows it to the user and returns what the user did. Plain data only.
class IModalSite {
public:
    // Shows a message box with the caption, the text and the buttons (ids 1 OK, 2 Cancel,
    // 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No) in their order, `defaultButton` pressed by
    // Enter; `style` holds the box's icon flags. Returns the id of the button pressed; 0
    // when the box could not be shown.
    virtual std::int32_t ShowMessageBox(const char16_t* caption, std::int32_t captionLength, const char16_t* text,
                                        std::int32_t textLength, std::uint32_t style, const std::int32_t* buttons,
                                        std::int32_t count, std::int32_t defaultButton) = 0;
    // Shows the dialog in a window of its own with the title and feeds it the user's input
    // until it ends, then closes that window. S_OK when the dialog ended, S_FALSE when the
    // user closed its window instead (the control cancels it), E_FAIL when it could not be
    // shown.
    virtual plat::HRESULT RunDialog(const char16_t* title, std::int32_t titleLength, IModalDialog& dialog) = 0;
    // Shows the popup menu over the host window and feeds it the user's input until it
    // ends. S_OK when it ended, S_FALSE when the host window closed first (the menu is
    // dismissed), E_FAIL when it could not be shown.
    virtual plat::HRESULT RunMenu(IModalMenu& menu) = 0;

protected:
    ~IModalSite() = default;
};

// One step of a scripted answer to a dialog, run before the button that ends it.
struct ModalAnswerStep {
    enum Kind : std::int32_t {
        // The text goes into the next edit box that can be typed into (enabled and shown), in
        // the dialog's order, or picks the row of that text in the next drop-down list.
        kNextText = 0,
        // The text is typed into the edit box (or combo box field) of that id, or picks the
        // row of that text in the list or drop-down list of that id.
        kSetText = 1,
        // The button, check box or radio button of that id is clicked as a user would click
        // it (a check box toggles).
        kPress = 2,
    };
    std::int32_t kind = kNextText;
    std::int32_t controlId = 0; // kSetText, kPress
    const char16_t* text = nullptr; // kNextText, kSetText: UTF-16, textLength code units
    std::int32_t textLength = 0;
};

// Why a step of an answer could not run. The steps after it do not run and the dialog is
// cancelled, so that nothing half filled in takes effect.
enum ModalStepFailure : std::int32_t {
    kStepNotADialog = 1,        // the answer went to a message box or a menu: no controls
    kStepNoControl = 2,         // the dialog has no control of that id
    kStepControlUnavailable = 3, // the control is disabled or hidden
    kStepNoRow = 4,             // the list holds no row of that text
    kStepNotTypable = 5,        // `set` named a control that is neither an edit box nor a list
    kStepNotPressable = 6,      // `press` named a control that is not a button
    kStepNoBoxLeft = 7,         // no edit box or drop-down list is left for a text
    kStepDialogEnded = 8,       // an earlier step ended the dialog already
    kStepButtonUnavailable = 9, // the button that was to end the dialog is disabled or hidden
};

class IControlWindow : public plat::Unknown {
public:
    // Defined here, so that a host built apart from the library knows it too.
    static const plat::Guid& Iid()
    {
        static const plat::Guid id = plat::Guid::FromText(u"{6B1E04C2-3F5A-4D8E-9C21-7A0D5E3B1F10}");
        return id;
    }
    // Makes the host window of the given client size and the control's window over all of
    // it, with the editor's frame inside; the control's window takes the focus. E_UNEXPECTED when the window exists already,
    // E_FAIL when it cannot be made (the frame's creation failed).
    virtual plat::HRESULT CreateInHost(std::int32_t width, std::int32_t height) = 0;
    // Resizes the host window; the control's window and the frame follow it.
    virtual plat::HRESULT ResizeHost(std::int32_t width, std::int32_t height) = 0;
    // Destroys the control's window (the frame goes with it) and the host window.
    virtual plat::HRESULT DestroyInHost() = 0;
    // The client rectangles of the control's window and of the frame, in the control's
    // client coordinates; E_UNEXPECTED when there is no frame.
    virtual plat::HRESULT GetWindowRects(plat::Rect* control, plat::Rect* frame) = 0;

    // ---- input, as the host window receives it ----
    // Each is queued for the control's focus window (the mouse for the window under the
    // point) and handled by the next Pump. E_UNEXPECTED when there is no frame.
    //
    // A key goes down or up (a virtual key, VK_*); the modifiers follow from the keys held.
    // textElsewhere: the key's character comes through TypeText (the host's text input or an
    // input method), so the key makes none itself.
    virtual plat::HRESULT KeyInput(std::int32_t virtualKey, bool down, bool textElsewhere) = 0;
    // A key pressed and released with modifiers held (1 Shift, 2 Ctrl, 4 Alt).
    virtual plat::HRESULT PressKey(std::int32_t virtualKey, std::uint32_t modifiers) = 0;
    // Typed text, UTF-16.
    virtual plat::HRESULT TypeText(const char16_t* text, std::int32_t length) = 0;
    // A mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN ... WM_MOUSEWHEEL) at a point of the host
    // window's client area, with the key flags (MK_*) and, for the wheel, the delta (120 a
    // notch, positive away from the user); WM_MOUSELEAVE (0x2A3, no point) when the pointer
    // left the host window on the screen.
    virtual plat::HRESULT MouseInput(std::uint32_t message, std::int32_t x, std::int32_t y, std::uint32_t keyFlags,
                                     std::int32_t wheelDelta) = 0;

    // ---- running ----
    // Handles what waits: posted messages and input, timers that are due, painting. Sets
    // *dispatched (when given) to how many messages ran; S_FALSE when nothing ran.
    virtual plat::HRESULT Pump(std::int32_t* dispatched) = 0;
    // Milliseconds until the next timer falls due (0 when one is due), -1 without timers.
    virtual plat::HRESULT NextTimerDelay(std::int64_t* ms) = 0;
    // From now on the control's clock stands still at startMs (milliseconds since the epoch)
    // until AdvanceClock moves it, so that a script runs the same every time; timers fall due
    // only as the clock is advanced. E_UNEXPECTED once the clock is a manual one.
    virtual plat::HRESULT UseManualClock(std::int64_t startMs) = 0;
    // Moves the manual clock on by ms and runs every timer due on the way, then pumps.
    // E_UNEXPECTED without a manual clock; E_INVALIDARG for a negative ms.
    virtual plat::HRESULT AdvanceClock(std::int64_t ms) = 0;
    // Answers the next dialog or message box that runs: the texts go into the dialog's edit
    // boxes that can be typed into (enabled and shown), in their order (a message box takes
    // none), then `answer` ends it (a button id:
    // 1 OK, 2 Cancel, 6 Yes, 7 No ...). A box or dialog that no answer was queued for fails
    // at once, as one that could not be shown.
    virtual plat::HRESULT AnswerNextModal(std::int32_t answer, const char16_t* const* texts,
                                          const std::int32_t* lengths, std::int32_t count) = 0;
    // From now on dialogs and message boxes that no queued answer takes are shown through
    // the site (null: nobody shows them, and they fail at once as before). The site must
    // outlive the connection; the control drops it when its window is destroyed.
    virtual plat::HRESULT SetModalSite(IModalSite* site) = 0;
    // Dialogs and message boxes that ran with nobody to answer them, since the control was
    // made.
    virtual plat::HRESULT GetUnansweredModalCount(std::int32_t* count) = 0;

    // ---- output ----
    // The host window's picture as painted now (pending painting is done first): its width
    // and height, and when pixels is given, its rows from the top, `stride` pixels apart,
    // each pixel 0x00RRGGBB. E_INVALIDARG when stride is less than the width. Before the
    // window is made, the control as it draws itself at its extent: a plain grey.
    virtual plat::HRESULT RenderHost(std::int32_t* width, std::int32_t* height, std::uint32_t* pixels,
                                     std::int32_t stride) = 0;
    // The caret in the host window's client coordinates, for an input method's candidate
    // window: the window system's caret when one shows (an edit box's), else the document's
    // caret as the page canvas last painted it; S_FALSE (and an empty rectangle) when no
    // caret shows. The host window's picture holds the document's caret already.
    virtual plat::HRESULT GetCaretRect(plat::Rect* rect) = 0;
    // The cursor the control asks for now: a system cursor id (IDC_*) or a resource id.
    virtual plat::HRESULT GetCursorId(std::int32_t* id) = 0;

    // ---- the desktop's clipboard ----
    // From now on the control's clipboard is exchanged with the desktop's
    // through `clipboard` (not owned; it must outlive the connection); null disconnects,
    // and so does DestroyInHost.
    virtual plat::HRESULT ConnectDesktopClipboard(IDesktopClipboard* clipboard) = 0;

    // ---- answers by control id ----
    // (Last in the table, so that hosts built before these keep their slots.)
    // Answers the next dialog, message box or popup menu as AnswerNextModal does, with steps:
    // each runs in order on the dialog, and the messages it sets going are handled before the
    // next; then `answer` ends it, unless a step ended it already. A step that cannot run
    // (ModalStepFailure) is kept with `tag` (the host's own number for the answer, such as
    // its script line) until TakeFailedModalStep gives it out; the later steps do not run
    // and the dialog is cancelled. A message box or menu takes no steps. E_INVALIDARG for
    // a step of an unknown kind, a negative length or a text missing.
    virtual plat::HRESULT AnswerNextModalSteps(std::int32_t answer, const ModalAnswerStep* steps, std::int32_t count,
                                               std::int32_t tag) = 0;
    // The oldest step that failed and was not given out yet: the tag of its answer, its index
    // among the answer's steps (the number of steps for the answer's own button), the control
    // id it named (0 for a text step or the button itself when none), and why
    // (ModalStepFailure). S_FALSE, and nothing set, when none is left.
    virtual plat::HRESULT TakeFailedModalStep(std::int32_t* tag, std::int32_t* step, std::int32_t* controlId,
                                              std::int32_t* failure) = 0;

    // ---- the selection ----
    // The text selected in the main document (UTF-16), as copying puts it on the clipboard
    // as text, for the desktop's PRIMARY selection: copies up to `capacity` code units into
    // the buffer and sets *length to the text's whole length. S_FALSE (and *length 0) when
    // nothing is selected; E_UNEXPECTED when there is no frame.
    virtual plat::HRESULT GetSelectedText(char16_t* buffer, std::int32_t capacity, std::int32_t* length) = 0;
    // Asks the user for one line of text in a dialog of the control's, which opens as its
    // other dialogs do (a queued answer takes it, else the modal site shows it): the prompt
    // over an edit box holding `initial`, with OK and Cancel. S_OK with the text typed (up to
    // capacity code units copied, *length its whole length), S_FALSE when cancelled.
    virtual plat::HRESULT AskLine(const char16_t* title, std::int32_t titleLength, const char16_t* prompt,
                                  std::int32_t promptLength, const char16_t* initial, std::int32_t initialLength,
                                  char16_t* buffer, std::int32_t capacity, std::int32_t* length) = 0;

    // ---- the host window's size ----
    // The host window's client size that shows one whole page of the main document at
    // 100 %, whatever the zoom is now: the page with the desk's margins around it, beside
    // the frame's bars and the scroll bar, and below the bars and the ruler. A host that is
    // an editor of its own starts its window at this width (held to its screen); the
    // control's extent stays what a page embedding it gives. E_UNEXPECTED without a frame.
    virtual plat::HRESULT GetPageViewSize(std::int32_t* width, std::int32_t* height) = 0;
};
