// The host in a real window: the control's picture is shown through the screen
// (platform/display), and scripted typing, keys and clicks go into the window system's
// queue, so they reach the control by the same path as the user's. The clock is the real
// one; !clock lets that much time pass with the loop running. Pictures are screenshots of
// the window as the display server has it. Dialogs and message boxes the control opens with
// no answer queued are shown to the user: a box as a dialog of our own over the window that
// asks, a dialog in a window of its own over the one that opened it, fed the user's input
// until it ends. The window keeps the
// document's file: its title names it and marks unsaved changes, Ctrl+S saves to it, and a
// close with unsaved changes asks first.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "control/control_window.h"
#include "host/headless_target.h"
#include "host/host_target.h"
#include "platform/com/dispatch.h"
#include "platform/display/display.h"

namespace host {

class WindowTarget : public HostTarget, public IModalSite {
public:
    WindowTarget(IControlWindow& control, plat::Dispatch& members, plat::Display& display)
        : m_control(control), m_members(members), m_direct(control), m_display(display) {}
    ~WindowTarget() override { Close(); }

    // The file the document was opened from (UTF-8), which the title names. A native file
    // is what Ctrl+S and the question on closing save to; another program's file (Word,
    // RTF, text) is never written over: the first save asks for a path, proposing the same
    // name with the native extension beside it, and that file is the window's from then on.
    void SetDocumentPath(const std::string& path, bool native);

    plat::HRESULT Open(int width, int height) override;
    // Takes over the control's window made already (CreateInHost, at the screen window's
    // size): as Open does once the window exists.
    void Attach();
    // Tells the user why something failed, in a message box over the window, and waits for
    // it to be closed.
    void TellFailure(const plat::String& text);
    // Message boxes shown to the user for the control so far.
    int MessageBoxesShown() const { return m_boxesShown; }
    void Close() override;
    plat::HRESULT TypeText(plat::StringView text) override;
    plat::HRESULT PressKey(int virtualKey, unsigned modifiers) override;
    plat::HRESULT Click(MouseButton button, ClickCount count, int x, int y) override;
    plat::HRESULT AdvanceClock(std::int64_t ms) override;
    plat::HRESULT AnswerNextModal(int answer, const std::vector<AnswerStep>& steps, int line) override;
    std::vector<FailedAnswerStep> TakeFailedAnswerSteps() override;
    int UnansweredModalCount() override;
    plat::HRESULT DoVerb(std::int32_t verb) override;
    plat::HRESULT CloseWindow(CloseAnswer answer) override;
    void Settle() override;
    std::unique_ptr<plat::Bitmap> Picture() override;

    std::int32_t ShowMessageBox(const char16_t* caption, std::int32_t captionLength, const char16_t* text,
                                std::int32_t textLength, std::uint32_t style, const std::int32_t* buttons,
                                std::int32_t count, std::int32_t defaultButton) override;
    plat::HRESULT RunDialog(const char16_t* title, std::int32_t titleLength, IModalDialog& dialog) override;
    plat::HRESULT RunMenu(IModalMenu& menu) override;

    // The message loop: waits for the user or the next timer, hands input to the control
    // and shows what changed, until the window is closed.
    void RunUntilClosed();

private:
    // Runs the loop until the window closes or, when given, the deadline (the real clock's
    // milliseconds) passes; afterEach, when given, after each round.
    void RunLoop(std::optional<std::int64_t> deadline, const std::function<void()>& afterEach = {});
    // Hands the screen's events to the control; true when the window must be shown again.
    bool Feed(const std::vector<plat::DisplayEvent>& events);
    // Lets the control run what waits and shows the window again when anything ran.
    void PumpAndShow(bool mustShow);
    void ShowPicture();
    // A dialog's open drop-down list, in a pop-up window of its own, and where the control
    // has it in the dialog's picture.
    struct DialogPopup {
        std::unique_ptr<plat::Display> screen;
        plat::Rect rect;
        plat::Point shownAt; // where its window stands on the screen
    };
    // The point of the dialog's picture under a point of the screen (the dialog's window
    // is `dialog`): over the list's window, the list's place in the picture.
    static plat::Point DialogPoint(const plat::Display& dialog, const DialogPopup& popup, plat::Point onScreen);
    // Shows the dialog's open drop-down list over the dialog's window (`over`), drawn again
    // when asked; closes it when the dialog has none.
    void ShowPopup(IModalDialog& dialog, plat::Display& over, DialogPopup& popup, bool redraw);
    // While a dialog runs: the main window is shown again when it must be (its window
    // system asks, or mustShow: the control ran something), its input goes nowhere (the
    // dialog's owner is disabled) but for the mouse buttons, which `pressed` hands to the
    // dialog as a press outside it, closing it closes the dialog too.
    void KeepMainWindowShown(bool mustShow, const std::function<void(const plat::DisplayEvent&)>& pressed);
    // How long the loop may wait for the user: until the control's next timer, bounded.
    int WaitTimeout();

    // ---- the document's file ----
    bool IsModified();
    // Saves to the document's file (asked for first when the window has none); says so in a
    // message box when it fails.
    bool Save();
    // The path the user gives in the control's one-line dialog (`proposed` filled in), the
    // native extension added when the name has none; a file that exists is replaced only
    // when the user says so (else the path is asked for again). Nothing when cancelled.
    std::optional<std::string> AskSavePath(const std::string& proposed);
    // Asks whether the existing file may be replaced; false: not.
    bool MayReplace(const std::string& path);
    // Asked when the window closes: true when it may close (nothing unsaved, saved, or the
    // user chose not to save).
    bool MayClose();
    // The title: the file's name, marked with a star while there are unsaved changes.
    void UpdateTitle();
    // Carries out the save and close the last input asked for, pastes the PRIMARY selection
    // where the middle button was pressed and offers the document's selection as PRIMARY.
    void HandleRequests();
    void PastePrimary(plat::Point at);
    void PublishSelection();

    // The screen's clipboard as the control reaches it.
    class ClipboardBridge final : public IDesktopClipboard {
    public:
        explicit ClipboardBridge(plat::Display& display) : m_display(display) {}
        void Put(const DesktopClipboardItem* items, std::int32_t count) override;
        bool TakeChanged(const char* const* wanted, std::int32_t count, IDesktopClipboardSink& sink) override;

    private:
        plat::Display& m_display;
    };

    IControlWindow& m_control;
    plat::Dispatch& m_members;
    // What goes to the control the same way with or without a screen: answers to dialogs,
    // the count of unanswered ones, the control's own picture.
    HeadlessTarget m_direct;
    plat::Display& m_display;
    ClipboardBridge m_clipboard{m_display};
    bool m_open = false;
    bool m_closed = false;
    // The user asked to close the window, or to save (Ctrl+S); handled after the input.
    bool m_closeAsked = false;
    bool m_saveAsked = false;
    CloseAnswer m_closeAnswer = CloseAnswer::kAsk;
    std::optional<plat::Point> m_middleClick;
    // A button or key went up: the selection may have changed.
    bool m_selectionMayChange = false;
    plat::String m_primary;
    std::string m_path;
    // The window's file is a native file: saves go to it without asking.
    bool m_pathIsNative = false;
    int m_boxesShown = 0;
    std::string m_title = "Quiln";
    // The modifiers held, as the key events said, for the window's own keys.
    bool m_ctrlDown = false, m_altDown = false, m_shiftDown = false;
    // Some of the input the last action made went nowhere.
    bool m_inputIgnored = false;
    int m_cursor = 0;
    plat::Rect m_textInputRect;
    // The window of the dialog running now (the innermost), over which its boxes show.
    plat::Display* m_dialogScreen = nullptr;
};

} // namespace host
