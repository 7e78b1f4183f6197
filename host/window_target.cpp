#include "host/window_target.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>
#include <cstdio>
#include <sys/stat.h>

#include "host/member_caller.h"
#include "host/native_document.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message.h"
#include "platform/ui/message_box.h"

namespace host {

namespace {

std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Pump runs what waits; what it sets going may queue more (a paint after an edit), so it
// runs until nothing is left, with a bound against a window that keeps posting to itself.
constexpr int kMaxPumpRounds = 64;

} // namespace

void WindowTarget::ClipboardBridge::Put(const DesktopClipboardItem* items, std::int32_t count)
{
    std::vector<plat::DesktopData> data;
    for (std::int32_t i = 0; items && i < count; ++i) {
        const DesktopClipboardItem& item = items[i];
        if (!item.type || item.size < 0 || (item.size > 0 && !item.bytes)) continue;
        data.push_back({item.type, std::vector<std::uint8_t>(item.bytes, item.bytes + item.size)});
    }
    m_display.GetDesktopClipboard().Export(data);
}

bool WindowTarget::ClipboardBridge::TakeChanged(const char* const* wanted, std::int32_t count,
                                                IDesktopClipboardSink& sink)
{
    std::vector<std::string> types;
    for (std::int32_t i = 0; wanted && i < count; ++i)
        if (wanted[i]) types.emplace_back(wanted[i]);
    const std::optional<std::vector<plat::DesktopData>> taken = m_display.GetDesktopClipboard().TakeChanged(types);
    if (!taken) return false;
    for (const plat::DesktopData& d : *taken)
        if (d.bytes.size() <= INT32_MAX) sink.Add(d.type.c_str(), d.bytes.data(), static_cast<std::int32_t>(d.bytes.size()));
    return true;
}

plat::HRESULT WindowTarget::Open(int width, int height)
{
    const plat::HRESULT hr = m_control.CreateInHost(width, height);
    if (plat::Succeeded(hr)) Attach();
    return hr;
}

void WindowTarget::Attach()
{
    m_open = true;
    // In a real window the control's clipboard is the desktop's.
    m_control.ConnectDesktopClipboard(&m_clipboard);
    m_control.SetModalSite(this);
    PumpAndShow(true);
}

void WindowTarget::Close()
{
    if (!m_open) return;
    m_control.ConnectDesktopClipboard(nullptr);
    m_control.SetModalSite(nullptr);
    m_control.DestroyInHost();
    m_open = false;
}

plat::HRESULT WindowTarget::TypeText(plat::StringView text)
{
    if (!m_open) return plat::E_UNEXPECTED;
    m_inputIgnored = false;
    if (!m_display.InjectText(text)) return plat::E_FAIL;
    Settle();
    return m_inputIgnored ? plat::S_FALSE : plat::S_OK;
}

plat::HRESULT WindowTarget::PressKey(int virtualKey, unsigned modifiers)
{
    if (!m_open) return plat::E_UNEXPECTED;
    m_inputIgnored = false;
    if (!m_display.InjectKey(virtualKey, modifiers)) return plat::E_INVALIDARG;
    Settle();
    return m_inputIgnored ? plat::S_FALSE : plat::S_OK;
}

plat::HRESULT WindowTarget::Click(MouseButton button, ClickCount count, int x, int y)
{
    if (!m_open) return plat::E_UNEXPECTED;
    m_inputIgnored = false;
    if (!m_display.InjectClick(button == MouseButton::kRight, count == ClickCount::kDouble, plat::Point(x, y)))
        return plat::E_FAIL;
    Settle();
    return m_inputIgnored ? plat::S_FALSE : plat::S_OK;
}

plat::HRESULT WindowTarget::AdvanceClock(std::int64_t ms)
{
    if (!m_open) return plat::E_UNEXPECTED;
    if (ms < 0) return plat::E_INVALIDARG;
    RunLoop(NowMs() + ms);
    return plat::S_OK;
}

plat::HRESULT WindowTarget::AnswerNextModal(int answer, const std::vector<AnswerStep>& steps, int line)
{
    return m_direct.AnswerNextModal(answer, steps, line);
}

std::vector<FailedAnswerStep> WindowTarget::TakeFailedAnswerSteps()
{
    return m_direct.TakeFailedAnswerSteps();
}

int WindowTarget::UnansweredModalCount()
{
    return m_direct.UnansweredModalCount();
}

plat::HRESULT WindowTarget::DoVerb(std::int32_t verb)
{
    // A dialog the verb opens is shown through this site, as any other.
    const plat::HRESULT hr = m_direct.DoVerb(verb);
    PumpAndShow(true);
    return hr;
}

plat::HRESULT WindowTarget::CloseWindow(CloseAnswer answer)
{
    // The answer waits for the close event, which comes through the window system's queue.
    m_closeAnswer = answer;
    return m_display.InjectClose() ? plat::S_OK : plat::E_FAIL;
}

void WindowTarget::SetDocumentPath(const std::string& path, bool native)
{
    m_path = path;
    m_pathIsNative = native;
    UpdateTitle();
}

void WindowTarget::TellFailure(const plat::String& text)
{
    plat::ScreenMessageBox box;
    box.caption = u"Quiln";
    box.text = text;
    box.icon = plat::ScreenMessageBox::Icon::kError;
    box.buttons = {{plat::kIdOk, plat::MessageBoxButtonText(plat::kIdOk)}};
    box.defaultButton = box.escapeButton = plat::kIdOk;
    std::string reason;
    if (!m_display.ShowMessageBox(box, &reason)) std::fprintf(stderr, "quiln-host: %s\n", reason.c_str());
    ShowPicture();
}

bool WindowTarget::MayReplace(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    plat::ScreenMessageBox box;
    box.caption = u"Quiln";
    box.text = u"文件“" + plat::Utf8ToUtf16(path.substr(slash == std::string::npos ? 0 : slash + 1)) +
               u"”已经存在。\n要替换它吗？";
    box.icon = plat::ScreenMessageBox::Icon::kWarning;
    box.buttons = {{plat::kIdYes, u"替换"}, {plat::kIdNo, u"取消"}};
    // Enter keeps the file: replacing it takes a choice of its own.
    box.defaultButton = box.escapeButton = plat::kIdNo;
    std::string reason;
    const std::optional<int> pressed = m_display.ShowMessageBox(box, &reason);
    ShowPicture();
    if (!pressed) std::fprintf(stderr, "quiln-host: %s\n", reason.c_str());
    return pressed == plat::kIdYes;
}

bool WindowTarget::IsModified()
{
    plat::Variant modified;
    return MemberCaller(m_members).CallByName("IsFileModified", {}, &modified) &&
           modified.Type() == plat::VarType::kBool && modified.AsBool();
}

std::optional<std::string> WindowTarget::AskSavePath(const std::string& proposed)
{
    const std::u16string title = u"保存文档";
    const std::u16string prompt = u"文件名（相对于当前文件夹，或完整路径）：";
    std::u16string initial = plat::Utf8ToUtf16(proposed);
    for (;;) {
        std::u16string path(4096, u'\0');
        std::int32_t length = 0;
        const plat::HRESULT hr = m_control.AskLine(title.data(), static_cast<std::int32_t>(title.size()), prompt.data(),
                                                   static_cast<std::int32_t>(prompt.size()), initial.data(),
                                                   static_cast<std::int32_t>(initial.size()), path.data(),
                                                   static_cast<std::int32_t>(path.size()), &length);
        ShowPicture();
        if (hr != plat::S_OK || length <= 0 || length > static_cast<std::int32_t>(path.size())) return std::nullopt;
        path.resize(static_cast<std::size_t>(length));
        const std::string chosen = WithNativeExtension(plat::Utf16ToUtf8(path));
        struct stat status {};
        if (::stat(chosen.c_str(), &status) != 0 || MayReplace(chosen)) return chosen;
        initial = plat::Utf8ToUtf16(chosen);
    }
}

bool WindowTarget::Save()
{
    // A window without a native file of its own asks where to save first: one started
    // without a file, or one showing another program's file, which is never written over
    // with the native format (the proposal is the native file beside it). Cancelled,
    // nothing is saved.
    std::string path = m_path;
    if (m_path.empty() || !m_pathIsNative) {
        const std::optional<std::string> chosen = AskSavePath(m_path.empty() ? std::string() : NativePathBeside(m_path));
        if (!chosen) return false;
        path = *chosen;
    }
    ScriptArg file;
    file.kind = ScriptArg::Kind::kString;
    file.text = plat::Utf8ToUtf16(path);
    plat::Variant saved;
    const bool ok = MemberCaller(m_members).CallByName("FileSave", {file}, &saved) &&
                    saved.Type() == plat::VarType::kBool && saved.AsBool();
    if (!ok) {
        TellFailure(u"无法保存文件“" + file.text + u"”。原来的文件没有改动。");
        std::fprintf(stderr, "quiln-host: the document could not be saved to %s\n", path.c_str());
    } else {
        // The window's file from now on; a path asked for that failed is asked for again.
        m_path = path;
        m_pathIsNative = true;
    }
    ShowPicture();
    UpdateTitle();
    return ok;
}

bool WindowTarget::MayClose()
{
    const CloseAnswer given = std::exchange(m_closeAnswer, CloseAnswer::kAsk);
    if (!IsModified()) return true;
    int answer = given == CloseAnswer::kSave ? plat::kIdYes : given == CloseAnswer::kDiscard ? plat::kIdNo : 0;
    if (!answer) {
        const std::size_t slash = m_path.rfind('/');
        const plat::String name =
            m_path.empty() ? plat::String(u"无标题") : plat::Utf8ToUtf16(m_path.substr(slash == std::string::npos ? 0 : slash + 1));
        plat::ScreenMessageBox box;
        box.caption = u"Quiln";
        box.text = u"是否保存对“" + name + u"”的修改？";
        box.icon = plat::ScreenMessageBox::Icon::kWarning;
        box.buttons = {{plat::kIdYes, u"保存"}, {plat::kIdNo, u"不保存"}, {plat::kIdCancel, u"取消"}};
        box.defaultButton = plat::kIdYes;
        box.escapeButton = plat::kIdCancel;
        std::string reason;
        const std::optional<int> pressed = m_display.ShowMessageBox(box, &reason);
        ShowPicture();
        // A question that cannot be put keeps the window, and the edits, as they are.
        if (!pressed) {
            std::fprintf(stderr, "quiln-host: the window stays open: %s\n", reason.c_str());
            return false;
        }
        answer = *pressed;
    }
    if (answer == plat::kIdNo) return true;
    if (answer == plat::kIdYes) return Save();
    return false;
}

void WindowTarget::UpdateTitle()
{
    const std::size_t slash = m_path.rfind('/');
    std::string title = m_path.empty() ? "Quiln" : m_path.substr(slash == std::string::npos ? 0 : slash + 1) + " — Quiln";
    if (IsModified()) title = "*" + title;
    if (title == m_title) return;
    m_display.SetTitle(title);
    m_title = title;
}

void WindowTarget::PastePrimary(plat::Point at)
{
    const std::optional<plat::String> text = m_display.GetPrimarySelection();
    if (!text || text->empty()) return;
    // The caret goes where the middle button was pressed, as a click of the left one puts it.
    m_control.MouseInput(plat::kWmLButtonDown, at.x, at.y, plat::kMkLButton, 0);
    m_control.MouseInput(plat::kWmLButtonUp, at.x, at.y, 0, 0);
    for (int round = 0; round < kMaxPumpRounds; ++round) {
        std::int32_t ran = 0;
        m_control.Pump(&ran);
        if (!ran) break;
    }
    ScriptArg pasted;
    pasted.kind = ScriptArg::Kind::kString;
    pasted.text = *text;
    plat::Variant inserted;
    MemberCaller(m_members).CallByName("InsertString", {pasted}, &inserted);
    ShowPicture();
    UpdateTitle();
}

void WindowTarget::PublishSelection()
{
    std::int32_t length = 0;
    if (m_control.GetSelectedText(nullptr, 0, &length) != plat::S_OK || length <= 0) return;
    plat::String text(static_cast<std::size_t>(length), u'\0');
    if (m_control.GetSelectedText(text.data(), length, &length) != plat::S_OK) return;
    text.resize(static_cast<std::size_t>(std::clamp<std::int32_t>(length, 0, static_cast<std::int32_t>(text.size()))));
    // Offered again only when it changed: each offer takes the selection from its holder.
    if (text.empty() || text == m_primary) return;
    m_primary = text;
    m_display.SetPrimarySelection(text);
}

void WindowTarget::HandleRequests()
{
    if (const std::optional<plat::Point> at = std::exchange(m_middleClick, std::nullopt)) PastePrimary(*at);
    if (std::exchange(m_selectionMayChange, false)) PublishSelection();
    if (std::exchange(m_saveAsked, false)) Save();
    if (std::exchange(m_closeAsked, false) && MayClose()) m_closed = true;
}

void WindowTarget::Settle()
{
    if (!m_open) return;
    // Everything the window system holds now, scripted input included, then what it set going.
    PumpAndShow(Feed(m_display.WaitEvents(0)));
}

std::unique_ptr<plat::Bitmap> WindowTarget::Picture()
{
    Settle();
    std::string reason;
    std::unique_ptr<plat::Bitmap> shot = m_display.Screenshot(&reason);
    if (!shot) std::fprintf(stderr, "quiln-host: no screenshot of the window: %s\n", reason.c_str());
    return shot;
}

void WindowTarget::RunUntilClosed()
{
    // A dialog or box the screen failed to show ends at once, and the user hears so.
    int unanswered = UnansweredModalCount();
    RunLoop(std::nullopt, [&] {
        const int now = UnansweredModalCount();
        if (now > unanswered)
            std::fprintf(stderr, "quiln-host: a dialog, message box or menu could not be shown; it was closed at once\n");
        unanswered = now;
    });
}

std::int32_t WindowTarget::ShowMessageBox(const char16_t* caption, std::int32_t captionLength, const char16_t* text,
                                          std::int32_t textLength, std::uint32_t style, const std::int32_t* buttons,
                                          std::int32_t count, std::int32_t defaultButton)
{
    if (captionLength < 0 || textLength < 0 || count <= 0 || !buttons || (captionLength > 0 && !caption) ||
        (textLength > 0 && !text))
        return 0;
    plat::ScreenMessageBox box;
    box.caption.assign(caption ? caption : u"", static_cast<std::size_t>(captionLength));
    box.text.assign(text ? text : u"", static_cast<std::size_t>(textLength));
    switch (style & 0xF0) {
    case plat::kMbIconStop: box.icon = plat::ScreenMessageBox::Icon::kError; break;
    case plat::kMbIconExclamation: box.icon = plat::ScreenMessageBox::Icon::kWarning; break;
    case plat::kMbIconQuestion: box.icon = plat::ScreenMessageBox::Icon::kQuestion; break;
    case plat::kMbIconInformation: box.icon = plat::ScreenMessageBox::Icon::kInformation; break;
    default: break;
    }
    const std::vector<int> ids(buttons, buttons + count);
    for (const int id : ids) {
        plat::String label = plat::MessageBoxButtonText(id);
        if (label.empty()) label = plat::Utf8ToUtf16(std::to_string(id));
        box.buttons.push_back({id, std::move(label)});
    }
    box.defaultButton = defaultButton;
    box.escapeButton = plat::EscapeMessageBoxAnswer(ids);
    std::string reason;
    // Over the dialog that asks, else over the main window.
    const std::optional<int> pressed = (m_dialogScreen ? *m_dialogScreen : m_display).ShowMessageBox(box, &reason);
    if (!pressed) {
        std::fprintf(stderr, "quiln-host: %s\n", reason.c_str());
        return 0;
    }
    ++m_boxesShown;
    // The main window lay under the box: it shows again.
    ShowPicture();
    return *pressed;
}

plat::HRESULT WindowTarget::RunDialog(const char16_t* title, std::int32_t titleLength, IModalDialog& dialog)
{
    if (titleLength < 0 || (titleLength > 0 && !title)) return plat::E_INVALIDARG;
    const PixelSource render = [&dialog](std::int32_t* w, std::int32_t* h, std::uint32_t* pixels, std::int32_t stride) {
        return dialog.Render(w, h, pixels, stride);
    };
    std::unique_ptr<plat::Bitmap> picture = PictureFrom(render);
    if (!picture) return plat::E_FAIL;
    std::string reason;
    const std::string caption = plat::Utf16ToUtf8(plat::StringView(title ? title : u"", std::size_t(titleLength)));
    // Where the control places it over the host window (a pop-up at its button); else in the
    // middle of the screen.
    std::optional<plat::Point> at;
    std::int32_t x = 0, y = 0;
    if (dialog.GetPlacement(&x, &y) == plat::S_OK) at = m_display.ScreenPosition() + plat::Point(x, y);
    // The dialog is the modal window of the window under it: the main window, or the dialog
    // that opened it.
    plat::Display& owner = m_dialogScreen ? *m_dialogScreen : m_display;
    // A dialog without a caption (a palette at its button) is a pop-up: no frame, no title.
    const plat::ScreenWindow kind = caption.empty() ? plat::ScreenWindow::kPopup : plat::ScreenWindow::kFramed;
    const std::unique_ptr<plat::Display> screen =
        plat::Display::Open(caption, plat::Size(picture->Width(), picture->Height()), &reason, at, &owner, kind);
    if (!screen) {
        std::fprintf(stderr, "quiln-host: the dialog could not be shown: %s\n", reason.c_str());
        return plat::E_FAIL;
    }
    plat::Display* const under = std::exchange(m_dialogScreen, screen.get());
    struct Restore {
        plat::Display*& screen;
        plat::Display* under;
        ~Restore() { screen = under; }
    } restore{m_dialogScreen, under};
    screen->Show(*picture);
    plat::Rect textInputRect;
    bool closed = false;
    DialogPopup popup;
    while (!dialog.IsEnded() && !closed && !m_closed && !m_closeAsked) {
        bool mustShow = false;
        // The mouse goes to the dialog at the point of its picture that is under the
        // pointer: over its open drop-down list (whose window reports it, unless the held
        // pointer brings it to the dialog's), over the dialog, or elsewhere (a press there
        // closes the list, or ends a pop-up that holds the mouse).
        auto mouse = [&](const plat::Display& from, const plat::DisplayEvent& e) {
            const plat::Point at = DialogPoint(*screen, popup, from.ScreenPosition() + e.point);
            dialog.MouseInput(e.message, at.x, at.y, e.keyFlags, e.wheelDelta);
        };
        if (popup.screen)
            for (const plat::DisplayEvent& e : popup.screen->WaitEvents(0)) {
                if (e.kind == plat::DisplayEventKind::kMouse) mouse(*popup.screen, e);
                if (e.kind == plat::DisplayEventKind::kExposed) mustShow = true;
            }
        for (const plat::DisplayEvent& e : screen->WaitEvents(WaitTimeout())) {
            switch (e.kind) {
            case plat::DisplayEventKind::kKey: dialog.KeyInput(e.virtualKey, e.down, e.textElsewhere); break;
            case plat::DisplayEventKind::kText:
                dialog.TypeText(e.text.data(), static_cast<std::int32_t>(e.text.size()));
                break;
            case plat::DisplayEventKind::kComposition: break;
            case plat::DisplayEventKind::kMouse: mouse(*screen, e); break;
            case plat::DisplayEventKind::kDropText:
                dialog.DropText(e.text.data(), static_cast<std::int32_t>(e.text.size()), e.point.x, e.point.y);
                mustShow = true;
                break;
            case plat::DisplayEventKind::kResize:
            case plat::DisplayEventKind::kExposed: mustShow = true; break;
            case plat::DisplayEventKind::kClose: closed = true; break;
            }
        }
        bool ranAny = false;
        for (int round = 0; round < kMaxPumpRounds && !dialog.IsEnded(); ++round) {
            std::int32_t ran = 0;
            dialog.Pump(&ran);
            if (!ran) break;
            mustShow = ranAny = true;
        }
        // What ran may have changed the main window too (a clip playing on the page under
        // its player's strip): it is shown again with the dialog.
        KeepMainWindowShown(ranAny, [&](const plat::DisplayEvent& e) { mouse(m_display, e); });
        if (dialog.IsEnded()) break;
        if (mustShow && (picture = PictureFrom(render))) screen->Show(*picture);
        ShowPopup(dialog, *screen, popup, mustShow);
        plat::Rect caret;
        if (dialog.GetCaretRect(&caret) == plat::S_OK && caret != textInputRect) {
            screen->SetTextInputRect(caret);
            textInputRect = caret;
        }
    }
    return dialog.IsEnded() ? plat::S_OK : plat::S_FALSE;
}

void WindowTarget::ShowPopup(IModalDialog& dialog, plat::Display& over, DialogPopup& popup, bool redraw)
{
    plat::Rect rect, anchor;
    if (dialog.GetPopup(&rect, &anchor) != plat::S_OK || rect.IsEmpty()) {
        popup.screen.reset();
        return;
    }
    if (popup.screen && rect == popup.rect && !redraw) return;
    const PixelSource render = [&dialog](std::int32_t* w, std::int32_t* h, std::uint32_t* pixels, std::int32_t stride) {
        return dialog.RenderPopup(w, h, pixels, stride);
    };
    const std::unique_ptr<plat::Bitmap> picture = PictureFrom(render);
    if (!picture) return;
    if (!popup.screen || rect != popup.rect) {
        // Below the field where the control put it, or above the field when the screen has
        // no room below; either way it may reach past the dialog's window.
        const plat::Point origin = over.ScreenPosition();
        plat::Point at = origin + plat::Point(rect.left, rect.top);
        const plat::Rect area = over.WorkArea();
        if (!area.IsEmpty() && at.y + rect.Height() > area.bottom && origin.y + anchor.top - rect.Height() >= area.top)
            at.y = origin.y + anchor.top - rect.Height();
        std::string reason;
        popup.screen.reset();
        popup.screen = plat::Display::Open("", plat::Size(picture->Width(), picture->Height()), &reason, at, nullptr,
                                           plat::ScreenWindow::kPopup);
        if (!popup.screen) std::fprintf(stderr, "quiln-host: the drop-down list could not be shown: %s\n", reason.c_str());
        popup.rect = rect;
        popup.shownAt = at;
    }
    if (popup.screen) popup.screen->Show(*picture);
}

plat::Point WindowTarget::DialogPoint(const plat::Display& dialog, const DialogPopup& popup, plat::Point onScreen)
{
    if (popup.screen) {
        const plat::Rect shown(popup.shownAt.x, popup.shownAt.y, popup.shownAt.x + popup.rect.Width(),
                               popup.shownAt.y + popup.rect.Height());
        if (shown.Contains(onScreen)) return plat::Point(popup.rect.left, popup.rect.top) + (onScreen - popup.shownAt);
    }
    plat::Point at = onScreen - dialog.ScreenPosition();
    // The list shows above its field where the screen has no room below: the place the
    // control gives it is then no part of it, and a point there is elsewhere.
    if (popup.screen && popup.rect.Contains(at))
        at = plat::Point(std::min(0, popup.rect.left) - 1, std::min(0, popup.rect.top) - 1);
    return at;
}

plat::HRESULT WindowTarget::RunMenu(IModalMenu& menu)
{
    // The menu is drawn over the window's picture and takes the window's input until it
    // ends; the control's timers wait meanwhile, as they do while a menu is tracked.
    const PixelSource render = [&menu](std::int32_t* w, std::int32_t* h, std::uint32_t* pixels, std::int32_t stride) {
        return menu.Render(w, h, pixels, stride);
    };
    std::unique_ptr<plat::Bitmap> picture = PictureFrom(render);
    if (!picture) return plat::E_FAIL;
    m_display.Show(*picture);
    while (!menu.IsEnded() && !m_closed && !m_closeAsked) {
        bool mustShow = false;
        for (const plat::DisplayEvent& e : m_display.WaitEvents(WaitTimeout())) {
            switch (e.kind) {
            case plat::DisplayEventKind::kKey:
                if (e.virtualKey == plat::kVkControl) m_ctrlDown = e.down;
                if (e.virtualKey == plat::kVkMenu) m_altDown = e.down;
                if (e.virtualKey == plat::kVkShift) m_shiftDown = e.down;
                menu.KeyInput(e.virtualKey, e.down);
                mustShow = true;
                break;
            case plat::DisplayEventKind::kMouse:
                menu.MouseInput(e.message, e.point.x, e.point.y);
                mustShow = true;
                break;
            case plat::DisplayEventKind::kResize:
                // The menu was placed for the old size: it goes, and the window follows.
                if (e.size.cx > 0 && e.size.cy > 0) m_control.ResizeHost(e.size.cx, e.size.cy);
                menu.KeyInput(plat::kVkEscape, true);
                mustShow = true;
                break;
            case plat::DisplayEventKind::kExposed: mustShow = true; break;
            case plat::DisplayEventKind::kClose: m_closeAsked = true; break;
            case plat::DisplayEventKind::kText:
            case plat::DisplayEventKind::kComposition:
            case plat::DisplayEventKind::kDropText: break;
            }
        }
        if (menu.IsEnded()) break;
        if (mustShow && (picture = PictureFrom(render))) m_display.Show(*picture);
    }
    // The window shows without the menu once the control has carried out the choice.
    return menu.IsEnded() ? plat::S_OK : plat::S_FALSE;
}

void WindowTarget::KeepMainWindowShown(bool mustShow, const std::function<void(const plat::DisplayEvent&)>& pressed)
{
    for (const plat::DisplayEvent& e : m_display.WaitEvents(0)) {
        if (e.kind == plat::DisplayEventKind::kMouse && e.message != plat::kWmMouseMove &&
            e.message != plat::kWmMouseWheel && e.message != plat::kWmMouseLeave)
            pressed(e);
        if (e.kind == plat::DisplayEventKind::kResize && e.size.cx > 0 && e.size.cy > 0)
            m_control.ResizeHost(e.size.cx, e.size.cy);
        if (e.kind == plat::DisplayEventKind::kResize || e.kind == plat::DisplayEventKind::kExposed) mustShow = true;
        // Asked once the dialog is over: the dialog ends first (its owner is closing).
        if (e.kind == plat::DisplayEventKind::kClose) m_closeAsked = true;
    }
    if (mustShow) ShowPicture();
}

int WindowTarget::WaitTimeout()
{
    // The main window's events are looked at between waits, so the wait is short.
    constexpr std::int64_t kLongestWaitMs = 100;
    std::int64_t timer = -1;
    if (plat::Failed(m_control.NextTimerDelay(&timer)) || timer < 0) timer = kLongestWaitMs;
    return static_cast<int>(std::min(timer, kLongestWaitMs));
}

void WindowTarget::RunLoop(std::optional<std::int64_t> deadline, const std::function<void()>& afterEach)
{
    while (m_open && !m_closed) {
        std::int64_t timer = -1;
        if (plat::Failed(m_control.NextTimerDelay(&timer))) timer = -1;
        std::int64_t wait = timer;
        if (deadline) {
            const std::int64_t left = std::max<std::int64_t>(0, *deadline - NowMs());
            wait = wait < 0 ? left : std::min(wait, left);
        }
        const int timeout = wait < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(wait, INT_MAX));
        PumpAndShow(Feed(m_display.WaitEvents(timeout)));
        if (afterEach) afterEach();
        // The timers due by the deadline have run even when the machine was too busy to
        // wake us before it.
        if (deadline && NowMs() >= *deadline) break;
    }
}

bool WindowTarget::Feed(const std::vector<plat::DisplayEvent>& events)
{
    bool mustShow = false;
    for (const plat::DisplayEvent& e : events) {
        plat::HRESULT taken = plat::S_OK;
        switch (e.kind) {
        case plat::DisplayEventKind::kKey:
            if (e.virtualKey == plat::kVkControl) m_ctrlDown = e.down;
            if (e.virtualKey == plat::kVkMenu) m_altDown = e.down;
            if (e.virtualKey == plat::kVkShift) m_shiftDown = e.down;
            // Ctrl+S is the window's: the control embedded in a page has no file of its own.
            if (e.virtualKey == 'S' && e.down && m_ctrlDown && !m_altDown && !m_shiftDown) {
                m_saveAsked = true;
                break;
            }
            taken = m_control.KeyInput(e.virtualKey, e.down, e.textElsewhere);
            if (!e.down) m_selectionMayChange = true;
            break;
        case plat::DisplayEventKind::kText:
            taken = m_control.TypeText(e.text.data(), static_cast<std::int32_t>(e.text.size()));
            break;
        case plat::DisplayEventKind::kComposition: break; // the screen shows it; nothing is typed yet
        case plat::DisplayEventKind::kMouse:
            if (e.message == plat::kWmMButtonDown) m_middleClick = e.point;
            if (e.message == plat::kWmMButtonDown || e.message == plat::kWmMButtonUp) break;
            taken = m_control.MouseInput(e.message, e.point.x, e.point.y, e.keyFlags, e.wheelDelta);
            if (e.message == plat::kWmLButtonUp || e.message == plat::kWmLButtonDblClk) m_selectionMayChange = true;
            break;
        case plat::DisplayEventKind::kResize:
            if (e.size.cx > 0 && e.size.cy > 0) m_control.ResizeHost(e.size.cx, e.size.cy);
            mustShow = true;
            break;
        case plat::DisplayEventKind::kExposed: mustShow = true; break;
        case plat::DisplayEventKind::kClose: m_closeAsked = true; break;
        // No window of the host window takes drops (the chart dialog's grid does).
        case plat::DisplayEventKind::kDropText: break;
        }
        // S_FALSE: no window had the focus or was under the point.
        if (taken == plat::S_FALSE) m_inputIgnored = true;
    }
    return mustShow;
}

void WindowTarget::PumpAndShow(bool mustShow)
{
    for (int round = 0; round < kMaxPumpRounds; ++round) {
        std::int32_t ran = 0;
        m_control.Pump(&ran);
        if (!ran) break;
        mustShow = true;
    }
    if (mustShow) ShowPicture();
    std::int32_t cursor = 0;
    if (plat::Succeeded(m_control.GetCursorId(&cursor)) && cursor != m_cursor) {
        m_display.SetCursor(cursor);
        m_cursor = cursor;
    }
    UpdateTitle();
    HandleRequests();
}

void WindowTarget::ShowPicture()
{
    const std::unique_ptr<plat::Bitmap> picture = m_direct.Picture();
    if (!picture) return;
    m_display.Show(*picture);
    // The input method's composition and candidates go where the caret is.
    plat::Rect caret;
    if (m_control.GetCaretRect(&caret) == plat::S_OK && caret != m_textInputRect) {
        m_display.SetTextInputRect(caret);
        m_textInputRect = caret;
    }
}

} // namespace host
