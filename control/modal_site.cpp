/*
 * Routes the platform's modal runs (message boxes, dialogs, popup menus) to a site the host
 * supplies, so the host can show them and feed them input. ConnectModalSite installs a handler
 * that passes each run to ShowThroughSite. ShowThroughSite picks the site's call by the run's kind
 * and wraps a live dialog in DialogOnSite, or a menu in MenuOnSite. It then turns the site's
 * outcome into the run's result, where nullopt gives no answer of its own. Each wrapper is a local
 * that lives only while RunDialog or RunMenu runs, so the site must not keep it after that call
 * returns.
 */
#include "control/modal_site.h"

#include <optional>

#include "control/control_window.h"
#include "control/window_io.h"
#include "platform/ui/dialog.h"
#include "platform/ui/drag_drop.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/focus.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui/message.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/modal.h"

namespace quiln {

namespace {

// What a box with no caption of its own is titled: the module's name.
constexpr char16_t kDefaultBoxCaption[] = u"Quiln";

// A running dialog as the host sees it.
class DialogOnSite final : public IModalDialog {
public:
    // Holds a reference only, so the dialog must outlive this object; ShowThroughSite keeps it no
    // longer than one RunDialog call.
    explicit DialogOnSite(plat::Dialog& dialog) : m_dialog(dialog) {}

    plat::HRESULT Render(std::int32_t* width, std::int32_t* height, std::uint32_t* pixels,
                         std::int32_t stride) override
    {
        return RenderWindowPixels(m_dialog, width, height, pixels, stride, PopupShown::kApart);
    }
    plat::HRESULT KeyInput(std::int32_t virtualKey, bool down, bool textElsewhere) override
    {
        // Keys and text go to the window that holds the focus, not to m_dialog directly.
        return KeyInputToFocus(virtualKey, down, textElsewhere);
    }
    plat::HRESULT TypeText(const char16_t* text, std::int32_t length) override
    {
        return TextInputToFocus(text, length);
    }
    plat::HRESULT MouseInput(std::uint32_t message, std::int32_t x, std::int32_t y, std::uint32_t keyFlags,
                             std::int32_t wheelDelta) override
    {
        // The host's coordinates are in the picture, frame included, so the client offset is taken
        // off: with an offset of (4, 30), a press at (10, 40) reaches the client at (6, 10).
        const plat::Point at = plat::Point(x, y) - ClientOffset();
        return MouseInputTo(m_dialog, message, at.x, at.y, keyFlags, wheelDelta);
    }
    plat::HRESULT Pump(std::int32_t* dispatched) override
    {
        const std::size_t ran = plat::PumpMessages();
        if (dispatched) *dispatched = static_cast<std::int32_t>(ran);
        // S_FALSE tells the host that nothing was waiting to be dispatched.
        return ran ? plat::S_OK : plat::S_FALSE;
    }
    // Counts both ways out: an ended dialog, and a window that is gone without ending.
    bool IsEnded() override { return m_dialog.IsEnded() || !m_dialog.IsCreated(); }
    plat::HRESULT DropText(const char16_t* text, std::int32_t length, std::int32_t x, std::int32_t y) override
    {
        // An empty drop may come with a null text, which becomes an empty view; any other null
        // text or negative length is rejected.
        if (length < 0 || (length > 0 && !text)) return plat::E_INVALIDARG;
        const plat::Point at = plat::Point(x, y) - ClientOffset();
        const plat::StringView dropped(text ? text : u"", static_cast<std::size_t>(length));
        return plat::DropTextFromOutside(m_dialog, dropped, at) != plat::kDropEffectNone ? plat::S_OK : plat::S_FALSE;
    }
    plat::HRESULT GetCaretRect(plat::Rect* rect) override
    {
        if (!rect) return plat::E_POINTER;
        *rect = plat::Rect{};
        const plat::CaretState caret = plat::GetCaretState();
        // Only a visible caret in this dialog or one of its descendants is reported; any other
        // caret leaves *rect empty and returns S_FALSE.
        if (!caret.owner || !caret.visible || (caret.owner != &m_dialog && !caret.owner->IsDescendantOf(&m_dialog)))
            return plat::S_FALSE;
        *rect = ToTopClient(m_dialog, *caret.owner, caret.rect);
        const plat::Point offset = ClientOffset();
        rect->Offset(offset.x, offset.y);
        return plat::S_OK;
    }

    plat::HRESULT GetPlacement(std::int32_t* x, std::int32_t* y) override
    {
        if (!x || !y) return plat::E_POINTER;
        *x = *y = 0;
        // The owner is preferred over the parent, and the host is that window's top-level window;
        // with neither, (0, 0) and S_FALSE come back.
        plat::Window* owner = m_dialog.GetOwner() ? m_dialog.GetOwner() : m_dialog.GetParent();
        plat::Window* host = owner ? owner->GetTopLevel() : nullptr;
        if (!host) return plat::S_FALSE;
        const plat::Rect window = m_dialog.GetWindowRect();
        // The dialog's outer corner relative to the host's client origin: a window at screen (300,
        // 200) over a client origin at (100, 80) is placed at (200, 120).
        const plat::Point at = plat::Point(window.left, window.top) - host->ClientToScreen(plat::Point{0, 0});
        *x = at.x;
        *y = at.y;
        return plat::S_OK;
    }

    plat::HRESULT GetPopup(plat::Rect* popup, plat::Rect* anchor) override
    {
        if (!popup || !anchor) return plat::E_POINTER;
        *popup = *anchor = plat::Rect{};
        plat::Window* open = OpenPopup();
        if (!open) return plat::S_FALSE;
        const plat::Rect window = m_dialog.GetWindowRect();
        *popup = open->GetWindowRect();
        // Both rectangles are made relative to the dialog's outer corner, that is, to its picture;
        // the anchor is the window that owns the pop-up, which OpenPopup has already checked is
        // not null.
        popup->Offset(-window.left, -window.top);
        *anchor = plat::GetPopupOwner()->GetWindowRect();
        anchor->Offset(-window.left, -window.top);
        return plat::S_OK;
    }
    plat::HRESULT RenderPopup(std::int32_t* width, std::int32_t* height, std::uint32_t* pixels,
                              std::int32_t stride) override
    {
        plat::Window* open = OpenPopup();
        // Only called usefully after GetPopup has reported an open pop-up.
        if (!open) return plat::E_UNEXPECTED;
        return RenderWindowPixels(*open, width, height, pixels, stride, PopupShown::kApart);
    }

private:
    // The pop-up open over this dialog (one of its combos' lists); null when none.
    plat::Window* OpenPopup() const
    {
        plat::Window* popup = plat::GetPopup();
        plat::Window* owner = plat::GetPopupOwner();
        // A pop-up counts only when its owner sits in this dialog, so one open over another window
        // is not reported.
        return popup && owner && owner->GetTopLevel() == &m_dialog ? popup : nullptr;
    }

    // Where the client area starts in the dialog's picture, which holds its frame too.
    plat::Point ClientOffset() const
    {
        const plat::Rect window = m_dialog.GetWindowRect();
        // The client origin's distance from the window's corner: a window at (100, 50) whose
        // client starts at (104, 80) gives (4, 30).
        return m_dialog.ClientToScreen(plat::Point{0, 0}) - plat::Point(window.left, window.top);
    }

    plat::Dialog& m_dialog;
};

// A popup menu as the host sees it: tracked over the host window (the top window of the
// menu's owner), in that window's client coordinates.
class MenuOnSite final : public IModalMenu {
public:
    // m_top is declared before m_tracker, so it is already set when the tracker's bounds are taken
    // from it; the menu is confined to the host's client area in screen coordinates.
    MenuOnSite(plat::Menu& menu, plat::Window& owner, plat::Point at)
        : m_top(*owner.GetTopLevel()), m_tracker(menu, &owner, at, ScreenRect(m_top))
    {
    }

    plat::HRESULT Render(std::int32_t* width, std::int32_t* height, std::uint32_t* pixels,
                         std::int32_t stride) override
    {
        if (!width || !height) return plat::E_POINTER;
        const std::unique_ptr<plat::Bitmap> picture = plat::RenderWindowTree(m_top);
        if (!picture) return plat::E_FAIL;
        // The menu is painted over the host's whole picture at the client origin's screen
        // position, so it lands where the host's client coordinates put it.
        m_tracker.PaintOver(*picture, m_top.ClientToScreen(plat::Point{0, 0}));
        return PicturePixels(*picture, width, height, pixels, stride);
    }
    plat::HRESULT KeyInput(std::int32_t virtualKey, bool down) override
    {
        // Only presses move the tracker; releases are accepted and ignored.
        if (down) m_tracker.Key(virtualKey);
        return plat::S_OK;
    }
    plat::HRESULT MouseInput(std::uint32_t message, std::int32_t x, std::int32_t y) override
    {
        // The host sends client coordinates; the tracker works in screen coordinates.
        const plat::Point at = m_top.ClientToScreen(plat::Point{x, y});
        switch (message) {
        case plat::kWmMouseMove: m_tracker.MouseMove(at); break;
        // Off the host window, the pointer is over no item.
        case plat::kWmMouseLeave: m_tracker.MouseMove(m_top.ClientToScreen(plat::Point{-1, -1})); break;
        case plat::kWmLButtonDown:
        case plat::kWmRButtonDown: m_tracker.MouseDown(at); break;
        case plat::kWmLButtonUp:
        case plat::kWmRButtonUp: m_tracker.MouseUp(at); break;
        // Any other message is left unhandled, and S_FALSE says so.
        default: return plat::S_FALSE;
        }
        return plat::S_OK;
    }
    bool IsEnded() override { return m_tracker.IsEnded(); }
    unsigned Chosen() const { return m_tracker.Chosen(); }

private:
    static plat::Rect ScreenRect(plat::Window& top)
    {
        const plat::Rect client = top.GetClientRect();
        return top.ClientToScreen(client);
    }

    plat::Window& m_top;
    plat::MenuTracker m_tracker;
};

std::optional<int> ShowMessageBox(IModalSite& site, const plat::String& caption, const plat::String& text,
                                  unsigned style, const std::vector<int>& buttonIds, int defaultButton)
{
    const plat::String shownCaption = caption.empty() ? plat::String(kDefaultBoxCaption) : caption;
    // Copied into 32-bit ids for the site's C-shaped call.
    const std::vector<std::int32_t> buttons(buttonIds.begin(), buttonIds.end());
    const std::int32_t pressed = site.ShowMessageBox(
        shownCaption.data(), static_cast<std::int32_t>(shownCaption.size()), text.data(),
        static_cast<std::int32_t>(text.size()), style, buttons.data(), static_cast<std::int32_t>(buttons.size()),
        defaultButton);
    // A site result of zero or less gives no answer.
    if (pressed <= 0) return std::nullopt;
    return pressed;
}

std::optional<int> ShowThroughSite(IModalSite& site, const plat::ModalRecord& run)
{
    switch (run.kind) {
    case plat::ModalKind::kMessageBox:
        return ShowMessageBox(site, run.caption, run.text, run.style, run.buttons, run.defaultAnswer);
    case plat::ModalKind::kDialog: {
        plat::Dialog* dialog = plat::DialogOf(run);
        if (!dialog) {
            // A dialog with no window of its own is its caption with its buttons.
            return ShowMessageBox(site, {}, run.caption, plat::kMbOkCancel,
                                  run.buttons.empty() ? std::vector<int>{plat::kIdOk, plat::kIdCancel} : run.buttons,
                                  run.defaultAnswer ? run.defaultAnswer : plat::kIdCancel);
        }
        DialogOnSite shown(*dialog);
        // The dialog's own title as it stands once it was set up: a dialog may name what it
        // shows (a player its clip's file) in place of its template's caption.
        const plat::String text = dialog->GetWindowText();
        // An empty window text falls back to the run's caption.
        const plat::String& title = text.empty() ? run.caption : text;
        const plat::HRESULT hr = site.RunDialog(title.data(), static_cast<std::int32_t>(title.size()), shown);
        // A dialog ended by its own button gives the loop its result.
        if (dialog->IsEnded()) return std::nullopt;
        // The user closed its window: as its close box, Cancel.
        if (hr == plat::S_FALSE) return plat::kIdCancel;
        // The site's other outcomes leave a running dialog unanswered.
        return std::nullopt;
    }
    case plat::ModalKind::kPopupMenu: {
        // MenuOnSite dereferences the window's top-level window, so a run without one is not
        // shown.
        if (!run.menu || !run.window || !run.window->GetTopLevel()) return std::nullopt;
        MenuOnSite shown(*run.menu, *run.window, run.point);
        // A failed RunMenu gives no answer.
        if (plat::Failed(site.RunMenu(shown))) return std::nullopt;
        // Dismissed (0), or closed with the host window, the menu chose nothing.
        return static_cast<int>(shown.Chosen());
    }
    }
    return std::nullopt;
}

} // namespace

void ConnectModalSite(IModalSite* site)
{
    if (!site) {
        // A null site clears the handler.
        plat::SetModalHandler({});
        return;
    }
    // The raw site pointer is captured, so the site must stay valid until this is called again.
    plat::SetModalHandler([site](const plat::ModalRecord& run) { return ShowThroughSite(*site, run); });
}

} // namespace quiln
