// The screen on SDL2. Pictures go to the window's own surface (the window system's
// framebuffer, no GPU), so what the display server holds is exactly the picture's pixels.
#include "platform/display/display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>

#include "platform/display/display_input.h"
#include "platform/display/screen_capture.h"
#include "platform/display/x_selection.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/window.h"

namespace plat {

namespace {

constexpr std::uint32_t kBackground = 0x00808080; // where the picture does not reach

// What SDL_TEXTINPUT holds at most, less its terminating zero.
constexpr std::size_t kTextChunkBytes = sizeof(SDL_TextInputEvent::text) - 1;

SDL_SystemCursor SdlCursorFor(int cursorId)
{
    switch (cursorId) {
    case kIdcIBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case kIdcWait: return SDL_SYSTEM_CURSOR_WAIT;
    case kIdcCross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case kIdcSizeNwse: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case kIdcSizeNesw: return SDL_SYSTEM_CURSOR_SIZENESW;
    case kIdcSizeWe: return SDL_SYSTEM_CURSOR_SIZEWE;
    case kIdcSizeNs: return SDL_SYSTEM_CURSOR_SIZENS;
    case kIdcSizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case kIdcNo: return SDL_SYSTEM_CURSOR_NO;
    case kIdcHand: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// The character's key on the US layout and whether it needs Shift; nullopt for a character
// no single key types.
std::optional<std::pair<int, unsigned>> KeyForCharacter(char16_t ch)
{
    if (ch <= u' ' || ch >= 0x7F) return ch == u' ' ? std::optional(std::pair(int(kVkSpace), 0u)) : std::nullopt;
    for (int vk = 1; vk < 0xFF; ++vk) {
        if (vk >= kVkNumpad0 && vk <= kVkDivide) continue; // the main keys, as one types
        for (const unsigned shift : {0u, unsigned(kModShift)})
            if (CharForKey(vk, shift) == ch) return std::pair(vk, shift);
    }
    return std::nullopt;
}

// The text cut into pieces that fit one SDL_TEXTINPUT, never inside a character.
std::vector<std::string> TextChunks(const std::string& utf8)
{
    std::vector<std::string> chunks;
    std::size_t start = 0;
    while (start < utf8.size()) {
        std::size_t end = std::min(utf8.size(), start + kTextChunkBytes);
        while (end < utf8.size() && end > start && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
        chunks.push_back(utf8.substr(start, end - start));
        start = end;
    }
    return chunks;
}

// The X selections of the process, opened with its first window; null (and said once)
// when the display server cannot be reached for them: the clipboard then stays ours.
XSelections* Selections()
{
    static const std::unique_ptr<XSelections> selections = [] {
        std::string why;
        std::unique_ptr<XSelections> opened = XSelections::Open(&why);
        if (!opened) std::fprintf(stderr, "quiln: the clipboard is not shared with other programs: %s\n", why.c_str());
        return opened;
    }();
    return selections.get();
}

// The desktop's clipboard: X's CLIPBOARD selection.
class XDesktopClipboard final : public DesktopClipboard {
public:
    void Export(const std::vector<DesktopData>& data) override
    {
        if (XSelections* s = Selections()) s->Offer(XSelections::Which::kClipboard, data);
    }
    std::optional<std::vector<DesktopData>> TakeChanged(const std::vector<std::string>& wanted) override
    {
        XSelections* s = Selections();
        return s ? s->Take(XSelections::Which::kClipboard, wanted, false) : std::nullopt;
    }
};

// How long the wait for events goes without answering other programs' requests for the
// selections we hold.
constexpr int kSelectionServeMs = 20;

// SDL has one queue for all its windows: the events of a window other than the one whose
// WaitEvents took them wait here for it, by window id. Events of no open window (SDL_QUIT)
// go to the first window opened.
class EventRouter {
public:
    // The pointer is held while a pop-up is open (HoldPointer).
    void Opened(std::uint32_t id, std::uint32_t owner, bool popup)
    {
        m_open.push_back(id);
        if (owner) m_modal[owner] = id;
        if (!popup) return;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(SDL_GetWindowFromID(id), &info) || info.subsystem != SDL_SYSWM_X11) return;
        m_x = info.info.x11.display;
        m_popups.push_back(id);
        m_holding = false;
    }
    void Closed(std::uint32_t id)
    {
        m_open.erase(std::remove(m_open.begin(), m_open.end(), id), m_open.end());
        m_held.erase(id);
        m_outside.erase(id);
        std::erase_if(m_modal, [id](const auto& pair) { return pair.first == id || pair.second == id; });
        std::erase(m_popups, id);
        if (m_popups.empty() && m_holder) {
            // The pointer goes with the window that held it.
            XDestroyWindow(m_x, m_holder);
            XFlush(m_x);
            m_holder = 0;
            m_holding = false;
        }
    }
    bool AnyOpen() const { return !m_open.empty(); }

    // The event goes to its window's queue; true when that is the window `waiting`. A
    // press on a window under a modal window of its own brings that window to the front
    // with the keyboard, as the window under it takes no input.
    bool Route(const SDL_Event& event, std::uint32_t waiting)
    {
        std::uint32_t target = WindowOf(event);
        if (event.type == SDL_MOUSEBUTTONDOWN) RaiseModalOver(target);
        if (std::find(m_open.begin(), m_open.end(), target) == m_open.end())
            target = m_open.empty() ? waiting : m_open.front();
        if (target == waiting) return true;
        m_held[target].push_back(event);
        return false;
    }
    std::deque<SDL_Event> TakeHeld(std::uint32_t id)
    {
        std::deque<SDL_Event> held;
        if (auto it = m_held.find(id); it != m_held.end()) held.swap(it->second);
        return held;
    }

    // Sees each of the display server's reports before SDL acts on it (SDL's SYSWMEVENT,
    // which nobody else reads) and the events SDL makes of it.
    bool Filter(SDL_Event& event)
    {
        if (event.type == SDL_SYSWMEVENT) {
            m_grabCrossing = false;
            const SDL_SysWMmsg* msg = event.syswm.msg;
            if (msg && msg->subsystem == SDL_SYSWM_X11) Note(msg->msg.x11.event);
            return false;
        }
        switch (event.type) {
        case SDL_MOUSEMOTION: return !m_grabCrossing;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_ENTER || event.window.event == SDL_WINDOWEVENT_LEAVE)
                return !m_grabCrossing;
            // SDL lets the pointer go as a window takes or loses the keyboard.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                m_holding = false;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL holds the pointer itself from a press to its release, and lets it go then.
            m_holding = false;
            return true;
        default: return true;
        }
    }

    // While a pop-up is open, the pointer is held, so that a press anywhere reaches us: on
    // one of our windows it comes to that window as ever; anywhere else (the bare desktop,
    // another program's window) it comes to a window of our own that SDL knows nothing of,
    // and is the pop-up's, outside it (TakeOutside), which closes it. Held again once SDL let
    // it go, never while a button is down; called as SDL has handled what waited.
    void HoldPointer()
    {
        m_grabCrossing = false;
        if (m_popups.empty() || m_holding || !m_x) return;
        const ::Window root = DefaultRootWindow(m_x);
        if (!m_holder) {
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            m_holder = XCreateWindow(m_x, root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, CWOverrideRedirect,
                                     &attributes);
            XMapWindow(m_x, m_holder);
        }
        ::Window under = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        constexpr unsigned kButtons = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
        if (!XQueryPointer(m_x, root, &under, &child, &rootX, &rootY, &x, &y, &mask) || (mask & kButtons)) return;
        m_holding = XGrabPointer(m_x, m_holder, True, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                                 GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    }

    // The presses and releases outside our windows while the pop-up was the last one open, in
    // order: the message (WM_LBUTTONDOWN ...) and the point of the screen.
    std::vector<std::pair<unsigned, Point>> TakeOutside(std::uint32_t popup)
    {
        std::vector<std::pair<unsigned, Point>> taken;
        if (auto it = m_outside.find(popup); it != m_outside.end()) taken.swap(it->second);
        return taken;
    }

private:
    // The innermost modal window over the window (a message box over a dialog over it).
    std::uint32_t ModalOver(std::uint32_t id) const
    {
        std::uint32_t top = 0;
        for (auto it = m_modal.find(id); it != m_modal.end() && top != it->second; it = m_modal.find(top))
            top = it->second;
        return top;
    }
    void RaiseModalOver(std::uint32_t id) const
    {
        const std::uint32_t modal = ModalOver(id);
        SDL_Window* window = modal ? SDL_GetWindowFromID(modal) : nullptr;
        if (!window) return;
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
    }

    static std::uint32_t WindowOf(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: return event.key.windowID;
        case SDL_TEXTINPUT: return event.text.windowID;
        case SDL_TEXTEDITING: return event.edit.windowID;
        case SDL_MOUSEMOTION: return event.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return event.button.windowID;
        case SDL_MOUSEWHEEL: return event.wheel.windowID;
        case SDL_WINDOWEVENT: return event.window.windowID;
        case SDL_DROPBEGIN:
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
        case SDL_DROPCOMPLETE: return event.drop.windowID;
        default: return 0;
        }
    }

    void Note(const XEvent& x)
    {
        switch (x.type) {
        case EnterNotify:
        case LeaveNotify:
            // A grab taken or let go (ours, or SDL's own while a button is down on a pop-up,
            // which it puts on the window with the keyboard) moves no pointer: SDL would
            // report it as the pointer going over that window, at the place the pointer had
            // on the pop-up, to whatever stands there.
            m_grabCrossing = x.xcrossing.mode != NotifyNormal;
            // SDL lets any grab go as the pointer comes over one of its windows.
            if (x.type == EnterNotify) m_holding = false;
            break;
        case ButtonPress:
        case ButtonRelease: {
            if (!m_holder || x.xbutton.window != m_holder || m_popups.empty()) break;
            const unsigned button = x.xbutton.button;
            if (button < Button1 || button > Button3) break;
            const bool down = x.type == ButtonPress;
            const unsigned message = button == Button1   ? (down ? kWmLButtonDown : kWmLButtonUp)
                                     : button == Button3 ? (down ? kWmRButtonDown : kWmRButtonUp)
                                                         : (down ? kWmMButtonDown : kWmMButtonUp);
            m_outside[m_popups.back()].emplace_back(message, Point(x.xbutton.x_root, x.xbutton.y_root));
            break;
        }
        default: break;
        }
    }

    std::vector<std::uint32_t> m_open; // oldest first
    std::map<std::uint32_t, std::deque<SDL_Event>> m_held;
    std::map<std::uint32_t, std::uint32_t> m_modal; // owner: its modal window
    ::Display* m_x = nullptr;                       // SDL's connection to the X server
    std::vector<std::uint32_t> m_popups;            // oldest first
    ::Window m_holder = 0;      // the window of ours that holds the pointer for the pop-ups
    bool m_holding = false;     // the pointer is held
    bool m_grabCrossing = false; // SDL is handling a crossing that a grab made
    std::map<std::uint32_t, std::vector<std::pair<unsigned, Point>>> m_outside;
};

EventRouter& Router()
{
    static EventRouter router;
    return router;
}

int SDLCALL FilterEvent(void*, SDL_Event* event)
{
    return Router().Filter(*event) ? 1 : 0;
}

// Marks the window as a modal dialog of the owner's for the window manager (WM_TRANSIENT_FOR,
// the dialog window type, the modal state); nothing on a display server other than X.
void MarkModalDialog(SDL_Window* window, SDL_Window* owner)
{
    SDL_SysWMinfo mine, theirs;
    SDL_VERSION(&mine.version);
    SDL_VERSION(&theirs.version);
    if (!SDL_GetWindowWMInfo(window, &mine) || mine.subsystem != SDL_SYSWM_X11) return;
    if (!SDL_GetWindowWMInfo(owner, &theirs) || theirs.subsystem != SDL_SYSWM_X11) return;
    ::Display* x = mine.info.x11.display;
    XSetTransientForHint(x, mine.info.x11.window, theirs.info.x11.window);
    const Atom type = XInternAtom(x, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(x, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(x, mine.info.x11.window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog), 1);
    // Modal: a window manager that knows the state gives the owner's focus to the dialog.
    const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
    const Atom modal = XInternAtom(x, "_NET_WM_STATE_MODAL", False);
    XChangeProperty(x, mine.info.x11.window, state, XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(&modal), 1);
    XFlush(x);
}

class SdlDisplay final : public Display {
public:
    SdlDisplay(SDL_Window* window, SDL_Window* owner, ScreenWindow kind)
        : m_window(window), m_windowId(SDL_GetWindowID(window)), m_owner(owner), m_kind(kind)
    {
        Router().Opened(m_windowId, owner ? SDL_GetWindowID(owner) : 0, kind == ScreenWindow::kPopup);
        m_input.SetRightAltIsAltGr(RightAltIsAltGr());
    }
    ~SdlDisplay() override
    {
        // The window manager gives the keyboard back to a dialog's owner; a pop-up's owner
        // takes it back itself.
        if (m_kind == ScreenWindow::kPopup && m_owner && SDL_GetKeyboardFocus() == m_window)
            SDL_SetWindowInputFocus(m_owner);
        TakeReleasesSentHere();
        Router().Closed(m_windowId);
        // Text input is SDL's, not a window's: it stays on while another window is open.
        if (!Router().AnyOpen()) SDL_StopTextInput();
        for (auto& [id, cursor] : m_cursors) SDL_FreeCursor(cursor);
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last window's end puts back the X error handler SDL found; requests of the
        // selection's connection may still meet windows that went away.
        if (!Router().AnyOpen()) PassOverVanishedX11Windows();
    }

    Size ClientSize() const override
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        return Size(w, h);
    }
    Point ScreenPosition() const override
    {
        int x = 0, y = 0;
        SDL_GetWindowPosition(m_window, &x, &y);
        return Point(x, y);
    }
    Rect WorkArea() const override
    {
        SDL_Rect r{};
        const int index = SDL_GetWindowDisplayIndex(m_window);
        if (index < 0 || SDL_GetDisplayUsableBounds(index, &r) != 0) return Rect();
        return Rect(r.x, r.y, r.x + r.w, r.y + r.h);
    }

    bool Show(const Bitmap& picture) override;
    std::vector<DisplayEvent> WaitEvents(int timeoutMs) override;

    void SetTextInputRect(const Rect& caret) override
    {
        SDL_Rect rect{caret.left, caret.top, caret.Width(), caret.Height()};
        SDL_SetTextInputRect(&rect);
    }

    void SetCursor(int cursorId) override
    {
        const SDL_SystemCursor which = SdlCursorFor(cursorId);
        SDL_Cursor*& cursor = m_cursors[which];
        if (!cursor) cursor = SDL_CreateSystemCursor(which);
        if (cursor && cursor != SDL_GetCursor()) SDL_SetCursor(cursor);
    }

    void SetTitle(const std::string& title) override
    {
        m_title = title;
        ShowTitle(title);
    }

    bool InjectText(StringView text) override;
    bool InjectKey(int virtualKey, unsigned modifiers) override;
    bool InjectClick(bool right, bool twice, Point at) override;
    bool InjectClose() override
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = m_windowId;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        return SDL_PushEvent(&event) == 1;
    }
    bool InjectDropText(StringView text, Point at) override;

    std::unique_ptr<Bitmap> Screenshot(std::string* error) override;
    SDL_Window* SdlWindow() const { return m_window; }
    DesktopClipboard& GetDesktopClipboard() override { return m_desktop; }
    void SetPrimarySelection(StringView text) override
    {
        const std::string utf8 = Utf16ToUtf8(text);
        if (XSelections* s = Selections())
            s->Offer(XSelections::Which::kPrimary, {{kDesktopTextType, std::vector<std::uint8_t>(utf8.begin(), utf8.end())}});
    }
    std::optional<String> GetPrimarySelection() override
    {
        XSelections* s = Selections();
        if (!s) return std::nullopt;
        std::optional<std::vector<std::uint8_t>> utf8 = s->Held(XSelections::Which::kPrimary, kDesktopTextType);
        if (!utf8) {
            const std::optional<std::vector<DesktopData>> taken = s->Take(XSelections::Which::kPrimary, {kDesktopTextType}, true);
            if (taken && !taken->empty()) utf8 = taken->front().bytes;
        }
        if (!utf8) return std::nullopt;
        return Utf8ToUtf16(std::string(utf8->begin(), utf8->end()));
    }

private:
    // Whether the keyboard's layout makes the right Alt key a shift to the third level.
    bool RightAltIsAltGr() const;
    // A window that goes while SDL holds a button down (a pop-up that closes on the press of
    // a click) may already have been sent that button's release: SDL reads it only while the
    // window is its own, and else takes the button as held and drops the next press of it
    // on any window. The window is hidden first, which sends any later release elsewhere,
    // and what the server sent meanwhile is read.
    void TakeReleasesSentHere();
    // The pointer's place in the window as the display server has it now.
    std::optional<Point> PointerInWindow() const;
    bool PushDrop(Uint32 type, const std::string* utf8);
    void ShowTitle(const std::string& title);
    bool PushKey(const SDL_Keysym& key, bool down);
    bool PushText(const std::string& utf8);
    void ShowComposition(const String& text);

    SDL_Window* m_window;
    std::uint32_t m_windowId;
    SDL_Window* m_owner; // the window it is the modal window of; null: none
    ScreenWindow m_kind;
    DisplayInput m_input;
    std::map<SDL_SystemCursor, SDL_Cursor*> m_cursors;
    std::string m_title;
    XDesktopClipboard m_desktop;
};

void SdlDisplay::TakeReleasesSentHere()
{
    if (SDL_GetMouseState(nullptr, nullptr) == 0) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    SDL_HideWindow(m_window);
    XSync(info.info.x11.display, False);
    // The events read go to their windows' queues; this window's go with it.
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (!Router().Route(event, m_windowId)) continue;
        if ((event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) && event.drop.file) SDL_free(event.drop.file);
    }
}

bool SdlDisplay::Show(const Bitmap& picture)
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface) return false;
    const int width = std::min(picture.Width(), surface->w);
    const int height = std::min(picture.Height(), surface->h);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, (kBackground >> 16) & 0xFF, (kBackground >> 8) & 0xFF,
                                              kBackground & 0xFF));
    if (width > 0 && height > 0) {
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        auto* target = static_cast<std::uint8_t*>(surface->pixels);
        for (int y = 0; y < height; ++y)
            SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_RGB888, picture.Row(y), width * 4, surface->format->format,
                              target + std::ptrdiff_t(y) * surface->pitch, surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
    return SDL_UpdateWindowSurface(m_window) == 0;
}

std::vector<DisplayEvent> SdlDisplay::WaitEvents(int timeoutMs)
{
    std::deque<SDL_Event> mine = Router().TakeHeld(m_windowId);
    SDL_Event event;
    // The wait goes in short slices, answering other programs' requests for our selections
    // between them.
    const Uint32 start = SDL_GetTicks();
    while (mine.empty()) {
        if (XSelections* s = Selections()) s->Serve();
        const int waited = static_cast<int>(SDL_GetTicks() - start);
        const int slice = timeoutMs < 0 ? kSelectionServeMs : std::min(kSelectionServeMs, timeoutMs - waited);
        if (slice <= 0) break;
        const bool got = SDL_WaitEventTimeout(&event, slice);
        if (got && Router().Route(event, m_windowId)) mine.push_back(event);
        if (got) break;
    }
    if (XSelections* s = Selections()) s->Serve();
    while (SDL_PollEvent(&event))
        if (Router().Route(event, m_windowId)) mine.push_back(event);
    Router().HoldPointer();

    std::vector<DisplayEvent> events;
    for (const SDL_Event& e : mine) {
        // SDL reports no motion while another program drags over the window: the drop
        // lands where the pointer is as it ends.
        if (e.type == SDL_DROPCOMPLETE)
            if (const std::optional<Point> pointer = PointerInWindow()) m_input.SetPointer(*pointer);
        std::optional<DisplayEvent> ours = m_input.Translate(e);
        if ((e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) && e.drop.file) SDL_free(e.drop.file);
        if (!ours) continue;
        if (ours->kind == DisplayEventKind::kComposition) ShowComposition(ours->text);
        events.push_back(std::move(*ours));
    }
    for (const auto& [message, screen] : Router().TakeOutside(m_windowId)) {
        DisplayEvent outside;
        outside.kind = DisplayEventKind::kMouse;
        outside.message = message;
        outside.point = screen - ScreenPosition();
        events.push_back(outside);
    }
    return events;
}

// The input method's own window shows the composition where it can (SDL_HINT_IME_SHOW_UI);
// where it hands the text to us instead, the title shows it.
void SdlDisplay::ShowComposition(const String& text)
{
    if (m_title.empty()) m_title = SDL_GetWindowTitle(m_window);
    ShowTitle(text.empty() ? m_title : m_title + " — " + Utf16ToUtf8(text));
}

bool SdlDisplay::RightAltIsAltGr() const
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // The right Alt key's place (X's keycode 108 on the evdev keyboards X servers use now)
    // and what the layout puts there without modifiers.
    constexpr KeyCode kRightAltKey = 108;
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(info.info.x11.display, kRightAltKey, 1, &perCode);
    if (!syms) return false;
    const bool altGr = perCode > 0 && (syms[0] == XK_ISO_Level3_Shift || syms[0] == XK_Mode_switch);
    XFree(syms);
    return altGr;
}

std::optional<Point> SdlDisplay::PointerInWindow() const
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &x, &y, &mask))
        return std::nullopt; // on another screen
    return Point(x, y);
}

bool SdlDisplay::PushDrop(Uint32 type, const std::string* utf8)
{
    SDL_Event event{};
    event.type = type;
    event.drop.windowID = m_windowId;
    if (utf8) event.drop.file = SDL_strdup(utf8->c_str());
    if (SDL_PushEvent(&event) == 1) return true;
    SDL_free(event.drop.file);
    return false;
}

bool SdlDisplay::InjectDropText(StringView text, Point at)
{
    // The pointer is moved for real: the drop lands where the display server has it.
    SDL_WarpMouseInWindow(m_window, at.x, at.y);
    const std::string utf8 = Utf16ToUtf8(text);
    bool ok = PushDrop(SDL_DROPBEGIN, nullptr);
    ok = PushDrop(SDL_DROPTEXT, &utf8) && ok;
    return PushDrop(SDL_DROPCOMPLETE, nullptr) && ok;
}

void SdlDisplay::ShowTitle(const std::string& title)
{
    SDL_SetWindowTitle(m_window, title.c_str());
    // SDL converts a later title through the process's locale, which mangles text beyond
    // ASCII in the C locale: on X the UTF-8 title properties are set as they are.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    ::Display* x = info.info.x11.display;
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const int length = static_cast<int>(std::min<std::size_t>(title.size(), INT_MAX));
    for (const char* name : {"_NET_WM_NAME", "WM_NAME"})
        XChangeProperty(x, info.info.x11.window, XInternAtom(x, name, False), utf8, 8, PropModeReplace, bytes, length);
    XFlush(x);
}

bool SdlDisplay::PushKey(const SDL_Keysym& key, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = m_windowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym = key;
    return SDL_PushEvent(&event) == 1;
}

bool SdlDisplay::PushText(const std::string& utf8)
{
    for (const std::string& chunk : TextChunks(utf8)) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = m_windowId;
        std::copy(chunk.begin(), chunk.end(), event.text.text);
        if (SDL_PushEvent(&event) != 1) return false;
    }
    return true;
}

bool SdlDisplay::InjectKey(int virtualKey, unsigned modifiers)
{
    std::optional<SDL_Keysym> key = KeysymFor(virtualKey);
    if (!key || (modifiers & ~unsigned(kModShift | kModCtrl | kModAlt))) return false;
    // The modifiers go down first and come up last, as the keyboard reports them; each
    // event carries the modifier state it leaves.
    struct Modifier {
        unsigned bit;
        int vk;
        SDL_Keymod mod;
    };
    const Modifier mods[] = {{kModCtrl, kVkControl, KMOD_LCTRL}, {kModShift, kVkShift, KMOD_LSHIFT},
                             {kModAlt, kVkMenu, KMOD_LALT}};
    Uint16 held = key->mod;
    bool ok = true;
    for (const Modifier& m : mods) {
        if (!(modifiers & m.bit)) continue;
        SDL_Keysym modKey = *KeysymFor(m.vk);
        held |= m.mod;
        modKey.mod = held;
        ok = PushKey(modKey, true) && ok;
    }
    key->mod = held;
    ok = PushKey(*key, true) && ok;
    if (KeyMakesText(virtualKey, static_cast<SDL_Keymod>(held))) {
        const char16_t ch = *CharForKey(virtualKey, modifiers);
        ok = PushText(Utf16ToUtf8(StringView(&ch, 1))) && ok;
    }
    ok = PushKey(*key, false) && ok;
    for (auto m = std::rbegin(mods); m != std::rend(mods); ++m) {
        if (!(modifiers & m->bit)) continue;
        SDL_Keysym modKey = *KeysymFor(m->vk);
        held &= ~m->mod;
        modKey.mod = held;
        ok = PushKey(modKey, false) && ok;
    }
    return ok;
}

bool SdlDisplay::InjectText(StringView text)
{
    // Runs of characters without a key of their own go as one committed text, as an input
    // method gives them.
    std::u16string pending;
    auto commit = [&] {
        const bool ok = pending.empty() || PushText(Utf16ToUtf8(pending));
        pending.clear();
        return ok;
    };
    for (const char16_t ch : text) {
        const std::optional<std::pair<int, unsigned>> key = KeyForCharacter(ch);
        if (!key) {
            pending.push_back(ch);
            continue;
        }
        if (!commit() || !InjectKey(key->first, key->second)) return false;
    }
    return commit();
}

bool SdlDisplay::InjectClick(bool right, bool twice, Point at)
{
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = m_windowId;
    move.motion.x = at.x;
    move.motion.y = at.y;
    bool ok = SDL_PushEvent(&move) == 1;
    for (Uint8 clicks = 1; clicks <= (twice ? 2 : 1); ++clicks) {
        for (const bool down : {true, false}) {
            SDL_Event button{};
            button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            button.button.windowID = m_windowId;
            button.button.button = right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
            button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            button.button.clicks = clicks;
            button.button.x = at.x;
            button.button.y = at.y;
            ok = SDL_PushEvent(&button) == 1 && ok;
        }
    }
    return ok;
}

std::unique_ptr<Bitmap> SdlDisplay::Screenshot(std::string* error)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_window, &info)) {
        if (error) *error = std::string("the window system does not say which window this is: ") + SDL_GetError();
        return nullptr;
    }
    if (info.subsystem != SDL_SYSWM_X11) {
        if (error) *error = "a screenshot needs an X display";
        return nullptr;
    }
    return CaptureX11Window(info.info.x11.display, info.info.x11.window, error);
}

} // namespace

std::optional<Size> Display::ScreenSize()
{
    ::Display* x = XOpenDisplay(nullptr);
    if (!x) return std::nullopt;
    const int screen = DefaultScreen(x);
    Size size(DisplayWidth(x, screen), DisplayHeight(x, screen));
    // A window manager says where its panels leave room (_NET_WORKAREA: x, y, width,
    // height for each desktop; the first one's will do).
    const Atom workArea = XInternAtom(x, "_NET_WORKAREA", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (workArea != None &&
        XGetWindowProperty(x, RootWindow(x, screen), workArea, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_CARDINAL && format == 32 && count >= 4 && data) {
        const auto* area = reinterpret_cast<const long*>(data);
        if (area[2] > 0 && area[3] > 0 && area[2] <= size.cx && area[3] <= size.cy)
            size = Size(static_cast<int>(area[2]), static_cast<int>(area[3]));
    }
    if (data) XFree(data);
    XCloseDisplay(x);
    if (size.cx <= 0 || size.cy <= 0) return std::nullopt;
    return size;
}

std::unique_ptr<Display> Display::Open(const std::string& title, Size clientSize, std::string* error,
                                       std::optional<Point> at, Display* owner, ScreenWindow kind)
{
    auto refuse = [error](const std::string& why) -> std::unique_ptr<Display> {
        if (error) *error = why;
        return nullptr;
    };
    if (clientSize.cx <= 0 || clientSize.cy <= 0) return refuse("the window's size must be positive");
    // The window system's framebuffer rather than a GPU texture, so that the pixels shown
    // are the picture's; the input method draws its own composition and candidates.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A press that gives a window the keyboard is a press on it too (SDL would drop it):
    // one on the main window while a pop-up is open is a press outside the pop-up.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A Wayland compositor is reached through a socket in XDG_RUNTIME_DIR, unless
    // WAYLAND_DISPLAY names one by its full path. Without either there is none to reach, and
    // SDL's attempt would only have libwayland complain on standard error: X alone is tried
    // (unless the user chose SDL's drivers).
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const bool waylandReachable =
        (runtimeDir && runtimeDir[0] == '/') || (waylandDisplay && waylandDisplay[0] == '/');
    if (!waylandReachable && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Before SDL's video starts, so that the handler SDL finds, and puts back when it ends,
    // is ours.
    PassOverVanishedX11Windows();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (!waylandReachable && !std::getenv("DISPLAY"))
            return refuse("no display server to show the window on (DISPLAY is not set; Xvfb will do)");
        return refuse(std::string("no screen to show the window on: ") + SDL_GetError());
    }
    // Without a display server SDL falls back to drivers that show nothing (offscreen,
    // dummy); a window nobody can see or close would run for ever.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver != "x11" && driver != "wayland") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return refuse("no display server to show the window on (DISPLAY is not set; Xvfb will do)");
    }
    if (driver == "x11") {
        PassOverVanishedX11Windows();
        // The display server's own reports are looked at before SDL acts on them
        // (EventRouter::Filter): the pointer held while a pop-up is open, and grabs' crossings.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_SetEventFilter(FilterEvent, nullptr);
    }
    // A pop-up menu's window on X is override-redirect: no frame, placed as asked, above all.
    const Uint32 flags = kind == ScreenWindow::kPopup
                             ? SDL_WINDOW_HIDDEN | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR
                             : SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), at ? at->x : SDL_WINDOWPOS_CENTERED,
                                          at ? at->y : SDL_WINDOWPOS_CENTERED, clientSize.cx, clientSize.cy, flags);
    if (!window) {
        const std::string why = std::string("the window could not be made: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return refuse(why);
    }
    // A dialog is transient for its owner before it maps, so that the window manager places
    // it as one and keeps it above the owner; a pop-up stands above everything by itself.
    SDL_Window* ownerWindow = owner ? static_cast<SdlDisplay*>(owner)->SdlWindow() : nullptr;
    if (ownerWindow && kind == ScreenWindow::kFramed) MarkModalDialog(window, ownerWindow);
    SDL_ShowWindow(window);
    // A dialog takes the keyboard as it shows, with a window manager or without.
    if (ownerWindow) {
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
    }
    SDL_StartTextInput();
    // Text dragged from other programs may be dropped on the window.
    for (const Uint32 type : {SDL_DROPBEGIN, SDL_DROPTEXT, SDL_DROPCOMPLETE}) SDL_EventState(type, SDL_ENABLE);
    return std::make_unique<SdlDisplay>(window, ownerWindow, kind);
}

} // namespace plat
