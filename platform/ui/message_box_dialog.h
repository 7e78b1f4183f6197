// A message box drawn as a dialog of our own: its icon, its text broken into lines at a
// width that reads well, and its buttons in the order given, the default one pressed by
// Enter and focused at the start, the escape button (if any) pressed by Esc and by closing
// the window. The screen shows it in a window of its own (platform/display); the headless
// message box (message_box.h) stays a modal run answered by a handler.
#pragma once
#include <vector>

#include "platform/base/strings.h"
#include "platform/ui/dialog.h"

namespace plat {

// What a message box shows: its buttons, left to right, each with the id it answers with.
struct MessageBoxContent {
    enum class Icon { kNone, kError, kWarning, kInformation, kQuestion };
    String caption;
    String text;
    Icon icon = Icon::kNone;
    struct Button {
        int id = 0;
        String label;
    };
    std::vector<Button> buttons;
    int defaultButton = 0; // Enter presses it
    int escapeButton = 0;  // Esc presses it (0: none)
};

// The widest line of a box's text, in pixels, before it breaks.
constexpr int kMessageBoxTextWidth = 360;

class MessageBoxDialog : public Dialog {
public:
    explicit MessageBoxDialog(const MessageBoxContent& box);

    // The button that ended the box (its id); 0 while it runs.
    int GetAnswer() const { return IsEnded() ? GetResult() : 0; }
    // Where the text is drawn, in client coordinates.
    Rect GetTextRect() const { return m_textRect; }
    Rect GetIconRect() const { return m_iconRect; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(unsigned id, unsigned code, Window* control) override;
    void OnOK() override;
    void OnCancel() override;
    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;

private:
    void PaintBox(Dc& dc);

    MessageBoxContent m_box;
    Rect m_iconRect;
    Rect m_textRect;
};

} // namespace plat
