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

// The thumb being dragged with the mouse: one pointer, one drag at a time. The window is
// only compared, never reached through: the drag holds the capture, which a window gives up
// before it goes.
struct ThumbDrag {
    const Window* window = nullptr;
    int bar = kSbVert;
    int grab = 0; // where the pointer holds the thumb, from the thumb's start
};
ThumbDrag& Drag()
{
    static ThumbDrag drag;
    return drag;
}

int Along(int bar, Point p)
{
    return bar == kSbVert ? p.y : p.x;
}

void SendTrack(Window& window, int bar, int pos)
{
    ScrollInfo track;
    track.trackPos = pos;
    window.SetScrollInfo(bar, track, kSifTrackPos);
    SendMessage(&window, ScrollMessage(bar), MakeWParam(kSbThumbTrack, static_cast<unsigned>(pos)));
}

} // namespace

int ScrollInfo::MaxPos() const
{
    const std::int64_t last = page ? std::int64_t(max) - std::int64_t(page) + 1 : std::int64_t(max);
    return static_cast<int>(std::max<std::int64_t>(last, min));
}

int ScrollInfo::Clamp(int position) const
{
    return std::clamp(position, min, MaxPos());
}

std::optional<int> NewScrollPos(const ScrollInfo& info, unsigned code, int thumbPos, int lineSize)
{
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
    return info.Clamp(static_cast<int>(std::clamp<std::int64_t>(to, INT32_MIN, INT32_MAX)));
}

ScrollBarLayout LayOutScrollBar(int length, const ScrollInfo& info)
{
    ScrollBarLayout layout;
    layout.button = std::min(kScrollBarSize, length / 2);
    const int track = length - 2 * layout.button;
    const std::int64_t range = std::int64_t(info.max) - info.min + 1;
    layout.thumbStart = layout.button;
    if (track <= 0 || range <= 0) return layout;
    int thumb = info.page ? static_cast<int>(std::min<std::int64_t>(track, track * std::int64_t(info.page) / range))
                          : kScrollBarSize;
    thumb = std::max(thumb, std::min(8, track));
    layout.travel = track - thumb;
    const std::int64_t span = std::int64_t(info.MaxPos()) - info.min;
    const int offset = span > 0 ? static_cast<int>(layout.travel * (std::int64_t(info.pos) - info.min) / span) : 0;
    layout.thumbStart = layout.button + offset;
    layout.thumbSize = thumb;
    return layout;
}

int ScrollPosAt(const ScrollBarLayout& layout, const ScrollInfo& info, int thumbStart)
{
    if (layout.travel <= 0) return info.min;
    const std::int64_t offset = std::clamp(thumbStart - layout.button, 0, layout.travel);
    const std::int64_t span = std::int64_t(info.MaxPos()) - info.min;
    return info.Clamp(static_cast<int>(info.min + (offset * span + layout.travel / 2) / layout.travel));
}

Rect ScrollBarRect(const Window& window, int bar)
{
    const Rect client = window.GetClientRect();
    if (bar == kSbVert && (window.GetStyle() & kWsVScroll))
        return Rect(client.right, 0, client.right + kScrollBarSize, client.bottom);
    if (bar == kSbHorz && (window.GetStyle() & kWsHScroll))
        return Rect(0, client.bottom, client.right, client.bottom + kScrollBarSize);
    return Rect();
}

bool PressScrollBar(Window& window, Point client)
{
    for (const int bar : {kSbVert, kSbHorz}) {
        const Rect rect = ScrollBarRect(window, bar);
        if (!rect.Contains(client)) continue;
        const ScrollInfo info = window.GetScrollInfo(bar);
        const int length = bar == kSbVert ? rect.Height() : rect.Width();
        const ScrollBarLayout layout = LayOutScrollBar(length, info);
        const int at = Along(bar, client) - Along(bar, Point(rect.left, rect.top));
        if (at < layout.button) {
            ClickScrollBar(window, bar, kSbLineUp);
        } else if (at >= length - layout.button) {
            ClickScrollBar(window, bar, kSbLineDown);
        } else if (layout.thumbSize == 0) {
            // A track with no thumb scrolls nowhere.
        } else if (at < layout.thumbStart) {
            ClickScrollBar(window, bar, kSbPageUp);
        } else if (at >= layout.thumbStart + layout.thumbSize) {
            ClickScrollBar(window, bar, kSbPageDown);
        } else {
            Drag() = ThumbDrag{&window, bar, at - layout.thumbStart};
            SetCapture(&window);
            SendTrack(window, bar, info.pos);
        }
        return true;
    }
    return false;
}

bool DragScrollBarThumb(Window& window, Point client)
{
    const ThumbDrag drag = Drag();
    if (drag.window != &window || GetCapture() != &window) return false;
    const Rect rect = ScrollBarRect(window, drag.bar);
    const ScrollInfo info = window.GetScrollInfo(drag.bar);
    const ScrollBarLayout layout = LayOutScrollBar(drag.bar == kSbVert ? rect.Height() : rect.Width(), info);
    const int start = Along(drag.bar, client) - Along(drag.bar, Point(rect.left, rect.top)) - drag.grab;
    const int pos = ScrollPosAt(layout, info, start);
    if (pos != info.trackPos) SendTrack(window, drag.bar, pos);
    return true;
}

bool ReleaseScrollBarThumb(Window& window)
{
    const ThumbDrag drag = Drag();
    if (drag.window != &window) return false;
    Drag() = ThumbDrag{};
    if (GetCapture() == &window) ReleaseCapture();
    const unsigned message = ScrollMessage(drag.bar);
    const int last = window.GetScrollInfo(drag.bar).trackPos;
    SendMessage(&window, message, MakeWParam(kSbThumbPosition, static_cast<unsigned>(last)));
    SendMessage(&window, message, MakeWParam(kSbEndScroll, 0));
    return true;
}

void ClickScrollBar(Window& window, int bar, unsigned code)
{
    const unsigned message = ScrollMessage(bar);
    SendMessage(&window, message, MakeWParam(code, static_cast<unsigned>(window.GetScrollPos(bar))));
    SendMessage(&window, message, MakeWParam(kSbEndScroll, 0));
}

void DragScrollThumb(Window& window, int bar, std::initializer_list<int> positions)
{
    if (positions.size() == 0) return;
    const unsigned message = ScrollMessage(bar);
    int last = window.GetScrollPos(bar);
    for (int p : positions) {
        last = window.GetScrollInfo(bar).Clamp(p);
        ScrollInfo track;
        track.trackPos = last;
        window.SetScrollInfo(bar, track, kSifTrackPos);
        SendMessage(&window, message, MakeWParam(kSbThumbTrack, static_cast<unsigned>(last)));
    }
    SendMessage(&window, message, MakeWParam(kSbThumbPosition, static_cast<unsigned>(last)));
    SendMessage(&window, message, MakeWParam(kSbEndScroll, 0));
}

} // namespace plat
