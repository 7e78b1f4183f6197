/*
 * Maps scroll positions to a bar's pixels and back, and turns presses and drags on a window's
 * scroll bars into WM_VSCROLL/WM_HSCROLL messages. LayoutScrollBar splits a bar into end buttons,
 * track and thumb; ScrollBarPartAt and ScrollPosAtThumb read a pixel offset back through it.
 * PressScrollBar posts line and page scrolls, or takes the thumb into the single HeldThumb.
 * DragScrollBarThumb then moves that thumb until button-up, and ForgetScrollBarWindow drops it.
 * ClickScrollBar and DragScrollThumb send the same sequences at once.
 */
#include "platform/ui/scroll_bar.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/focus.h"
#include "platform/ui/message.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace plat {

namespace {

unsigned ScrollMessage(int bar)
{
    return bar == kSbVert ? kWmVScroll : kWmHScroll;
}

// A scroll bar's thumb held by the mouse: the window, its bar and where along the thumb
// it was taken. One at a time in the process, as the mouse is one.
struct ThumbDrag {
    Window* window = nullptr;
    int bar = kSbVert;
    // Offset of the press from the thumb's start, so the thumb keeps its place under the pointer
    // while dragged.
    int grab = 0;
};

ThumbDrag& HeldThumb()
{
    static ThumbDrag drag;
    return drag;
}

// A bar's length and a point's distance along it.
struct BarSpan {
    int length = 0, along = 0;
};
BarSpan SpanOf(const Window& window, int bar, Point screen)
{
    const Rect r = window.GetScrollBarRect(bar);
    return bar == kSbVert ? BarSpan{r.Height(), screen.y - r.top} : BarSpan{r.Width(), screen.x - r.left};
}

} // namespace

int ScrollInfo::MaxPos() const
{
    // The last position that still shows a full page: min 0, max 99 and page 10 give 90. With no
    // page it is max, and it is never below min; 64-bit so max - page cannot overflow.
    const std::int64_t last = page ? std::int64_t(max) - std::int64_t(page) + 1 : std::int64_t(max);
    return static_cast<int>(std::max<std::int64_t>(last, min));
}

int ScrollInfo::Clamp(int position) const
{
    return std::clamp(position, min, MaxPos());
}

ScrollBarParts LayoutScrollBar(int length, const ScrollInfo& info)
{
    ScrollBarParts parts;
    parts.button = std::max(0, std::min(kScrollBarSize, length / 2));
    const int track = length - 2 * parts.button;
    const std::int64_t range = std::int64_t(info.max) - info.min + 1;
    // No track, or an empty range, leaves thumbLength 0, which means the bar has no thumb.
    if (track <= 0 || range <= 0) return parts;
    // The thumb shows page/range of the track: track 200, page 10 and range 100 give 20. Without a
    // page it is kScrollBarSize long, and it is never under 8 pixels unless the track is.
    int thumb = info.page ? static_cast<int>(std::min<std::int64_t>(track, track * std::int64_t(info.page) / range))
                          : kScrollBarSize;
    thumb = std::min(track, std::max(thumb, std::min(8, track)));
    parts.thumbLength = thumb;
    const std::int64_t span = std::int64_t(info.MaxPos()) - info.min;
    const int travel = parts.Travel(length);
    // The start moves with pos - min over the scrollable span; with nothing to scroll it stays at
    // the track's start.
    parts.thumbStart = parts.button + (span > 0 ? static_cast<int>(travel * (std::int64_t(info.pos) - info.min) / span) : 0);
    return parts;
}

ScrollBarPart ScrollBarPartAt(int length, const ScrollInfo& info, int along)
{
    const ScrollBarParts parts = LayoutScrollBar(length, info);
    if (along < parts.button) return ScrollBarPart::kLineUp;
    if (along >= length - parts.button) return ScrollBarPart::kLineDown;
    // Without a thumb, a press anywhere between the buttons counts as page down.
    if (parts.thumbLength == 0) return ScrollBarPart::kPageDown;
    if (along < parts.thumbStart) return ScrollBarPart::kPageUp;
    if (along < parts.thumbStart + parts.thumbLength) return ScrollBarPart::kThumb;
    return ScrollBarPart::kPageDown;
}

int ScrollPosAtThumb(int length, const ScrollInfo& info, int thumbStart)
{
    const ScrollBarParts parts = LayoutScrollBar(length, info);
    const int travel = parts.Travel(length);
    const std::int64_t span = std::int64_t(info.MaxPos()) - info.min;
    if (travel <= 0 || span <= 0) return info.min;
    const std::int64_t moved = std::clamp<std::int64_t>(thumbStart - parts.button, 0, travel);
    // Rounded to the nearest position, so that the thumb dragged to a place shows there.
    return info.Clamp(static_cast<int>(info.min + (moved * span * 2 + travel) / (2 * std::int64_t(travel))));
}

std::optional<int> NewScrollPos(const ScrollInfo& info, unsigned code, int thumbPos, int lineSize)
{
    // A page of 0 still pages by one position.
    const std::int64_t page = info.page ? info.page : 1;
    std::int64_t to = info.pos;
    switch (code) {
    case kSbLineUp: to -= lineSize; break;
    case kSbLineDown: to += lineSize; break;
    case kSbPageUp: to -= page; break;
    case kSbPageDown: to += page; break;
    case kSbThumbTrack:
    case kSbThumbPosition: to = thumbPos; break;
    case kSbTop: to = info.min; break;
    case kSbBottom: to = info.MaxPos(); break;
    default: return std::nullopt;
    }
    // Computed in 64 bits and bounded to int before Clamp: pos 85, page 10 and max 99 page down to
    // 95, which is clamped to 90.
    return info.Clamp(static_cast<int>(std::clamp<std::int64_t>(to, INT32_MIN, INT32_MAX)));
}

void ClickScrollBar(Window& window, int bar, unsigned code)
{
    const unsigned message = ScrollMessage(bar);
    // Sent, not posted, so the window has scrolled by the time this returns.
    SendMessage(&window, message, MakeWParam(code, static_cast<unsigned>(window.GetScrollPos(bar))));
    SendMessage(&window, message, MakeWParam(kSbEndScroll, 0));
}

void DragScrollThumb(Window& window, int bar, std::initializer_list<int> positions)
{
    if (positions.size() == 0) return;
    const unsigned message = ScrollMessage(bar);
    int last = window.GetScrollPos(bar);
    for (int p : positions) {
        // Each position is clamped and stored as trackPos before its kSbThumbTrack, so the handler
        // can read it back with GetScrollInfo.
        last = window.GetScrollInfo(bar).Clamp(p);
        ScrollInfo track;
        track.trackPos = last;
        window.SetScrollInfo(bar, track, kSifTrackPos);
        SendMessage(&window, message, MakeWParam(kSbThumbTrack, static_cast<unsigned>(last)));
    }
    SendMessage(&window, message, MakeWParam(kSbThumbPosition, static_cast<unsigned>(last)));
    SendMessage(&window, message, MakeWParam(kSbEndScroll, 0));
}

bool PressScrollBar(Window& window, Point screen)
{
    for (int bar : {kSbVert, kSbHorz}) {
        if (!window.GetScrollBarRect(bar).Contains(screen)) continue;
        const ScrollInfo info = window.GetScrollInfo(bar);
        const BarSpan span = SpanOf(window, bar, screen);
        unsigned code = kSbLineUp;
        switch (ScrollBarPartAt(span.length, info, span.along)) {
        case ScrollBarPart::kThumb: {
            // A thumb press sends nothing yet: it records the grab offset, starts trackPos at pos
            // and captures the mouse so later moves reach DragScrollBarThumb.
            HeldThumb() = {&window, bar, span.along - LayoutScrollBar(span.length, info).thumbStart};
            ScrollInfo track;
            track.trackPos = info.pos;
            window.SetScrollInfo(bar, track, kSifTrackPos);
            SetCapture(&window);
            return true;
        }
        case ScrollBarPart::kLineUp: code = kSbLineUp; break;
        case ScrollBarPart::kPageUp: code = kSbPageUp; break;
        case ScrollBarPart::kPageDown: code = kSbPageDown; break;
        case ScrollBarPart::kLineDown: code = kSbLineDown; break;
        }
        // Other parts are posted as input, so they are handled in order with the rest of the mouse
        // input.
        PostInputMessage(&window, ScrollMessage(bar), MakeWParam(code, static_cast<unsigned>(info.pos)), 0);
        PostInputMessage(&window, ScrollMessage(bar), MakeWParam(kSbEndScroll, 0), 0);
        return true;
    }
    return false;
}

bool DragScrollBarThumb(unsigned message, Point screen)
{
    ThumbDrag& drag = HeldThumb();
    // A drag whose capture another window took is over.
    if (drag.window && GetCapture() != drag.window) drag = ThumbDrag();
    // True means a drag used the message; anything else goes on to its window.
    if (!drag.window || (message != kWmMouseMove && message != kWmLButtonUp)) return false;
    Window& window = *drag.window;
    const int bar = drag.bar;
    const unsigned scroll = ScrollMessage(bar);
    const ScrollInfo info = window.GetScrollInfo(bar);
    if (message == kWmLButtonUp) {
        drag = ThumbDrag();
        ReleaseCapture();
        // The drag ends at trackPos, the position the thumb last reached.
        PostInputMessage(&window, scroll, MakeWParam(kSbThumbPosition, static_cast<unsigned>(info.trackPos)), 0);
        PostInputMessage(&window, scroll, MakeWParam(kSbEndScroll, 0), 0);
        return true;
    }
    const BarSpan span = SpanOf(window, bar, screen);
    const int pos = ScrollPosAtThumb(span.length, info, span.along - drag.grab);
    // A move that stays on the same position is swallowed without a message.
    if (pos == info.trackPos) return true;
    ScrollInfo track;
    track.trackPos = pos;
    window.SetScrollInfo(bar, track, kSifTrackPos);
    PostInputMessage(&window, scroll, MakeWParam(kSbThumbTrack, static_cast<unsigned>(pos)), 0);
    return true;
}

void ForgetScrollBarWindow(const Window* window)
{
    // A null window drops any drag; otherwise only a drag of that window is dropped.
    if (!window || HeldThumb().window == window) HeldThumb() = ThumbDrag();
}

} // namespace plat
