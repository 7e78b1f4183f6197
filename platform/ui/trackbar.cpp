/*
 * Holds a trackbar's position, range and step sizes, draws it, and turns keys, clicks and drags
 * into moves. Every user move goes through SetPos, which clamps and repaints, then through
 * NotifyScroll to the parent, so the parent always reads a position that is already in range. A
 * drag runs across three messages: the button press starts it and takes the capture, each mouse
 * move follows the x, and the release settles it. ThumbRect and PosFromX map between positions and
 * client x in opposite directions over the same channel.
 */
#include "platform/ui/trackbar.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/gfx/pen_brush.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_queue.h"

namespace plat {

namespace {

// The thumb is this wide; the channel runs between half a thumb from either end.
constexpr int kThumbWidth = 10;
constexpr int kChannelHeight = 4;

} // namespace

void TrackBar::SetPos(int pos)
{
    const int clamped = std::clamp(pos, m_min, m_max);
    // No change, no repaint: setting the current position again costs nothing.
    if (clamped == m_pos) return;
    m_pos = clamped;
    Invalidate();
}

void TrackBar::SetRange(int min, int max)
{
    m_min = min;
    m_max = std::max(min, max);
    m_pos = std::clamp(m_pos, m_min, m_max);
    Invalidate();
}

int TrackBar::ChannelLeft() const { return kThumbWidth / 2; }

int TrackBar::ChannelRight() const
{
    // Never left of ChannelLeft, so a very narrow control gets a zero-width channel rather than a
    // negative one. Example: client width 105 gives 105 - 5 - 1 = 99, a channel from 5 to 99.
    return std::max(ChannelLeft(), GetClientRect().Width() - kThumbWidth / 2 - 1);
}

Rect TrackBar::ThumbRect() const
{
    const int span = m_max - m_min;
    const int width = ChannelRight() - ChannelLeft();
    // The product is taken in 64 bits so wide ranges cannot overflow. Example: range 0..100,
    // channel 5..99 (width 94), position 50 gives x = 5 + 50*94/100 = 52, and the thumb spans
    // 47..57.
    const int x = ChannelLeft() +
                  (span > 0 ? static_cast<int>(std::int64_t(m_pos - m_min) * width / span) : 0);
    const Rect client = GetClientRect();
    return Rect(x - kThumbWidth / 2, client.top + 1, x - kThumbWidth / 2 + kThumbWidth, client.bottom - 1);
}

int TrackBar::PosFromX(int x) const
{
    const int width = ChannelRight() - ChannelLeft();
    // With no channel to map onto, every x stands for the minimum.
    if (width <= 0) return m_min;
    // The x is clamped to the channel, so points past either end give the minimum or the maximum.
    // Example, same channel: x = 52 gives offset 47, and (4700 + 47) / 94 = 50, the position
    // ThumbRect drew there.
    const std::int64_t offset = std::clamp(x - ChannelLeft(), 0, width);
    // Rounded to the nearest position, as the thumb snaps to it.
    return m_min + static_cast<int>((offset * (m_max - m_min) + width / 2) / width);
}

void TrackBar::NotifyScroll(unsigned code, int pos)
{
    // Without a parent the move happens silently; lParam carries the control itself, so a parent
    // can tell several trackbars apart.
    if (Window* parent = GetParent())
        SendMessage(parent, kWmHScroll, MakeWParam(code, static_cast<unsigned>(pos)), reinterpret_cast<LParam>(this));
}

void TrackBar::UserMove(int to, unsigned code)
{
    // The parent is told even when clamping left the position where it was, for example Home at
    // the minimum.
    SetPos(to);
    // Only the two thumb codes carry the position in the high word; every other code sends 0.
    NotifyScroll(code, code == kTbThumbPosition || code == kTbThumbTrack ? m_pos : 0);
    NotifyScroll(kTbEndTrack, 0);
}

void TrackBar::DragThumb(std::initializer_list<int> positions)
{
    // A disabled control or an empty list sends nothing at all, not even kTbEndTrack.
    if (!IsWindowEnabled() || positions.size() == 0) return;
    for (int p : positions) {
        SetPos(p);
        NotifyScroll(kTbThumbTrack, m_pos);
    }
    NotifyScroll(kTbThumbPosition, m_pos);
    NotifyScroll(kTbEndTrack, 0);
}

LResult TrackBar::WindowProc(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case kTbmGetPos: return m_pos;
    case kTbmGetRangeMin: return m_min;
    case kTbmGetRangeMax: return m_max;
    case kTbmSetPos: SetPos(static_cast<int>(lParam)); return 0;
    case kTbmSetRange:
        // Each word is read as a signed 16-bit value, so this message can only set a range within
        // -32768..32767; SetRangeMin and SetRangeMax take full ints.
        SetRange(static_cast<std::int16_t>(LoWord(static_cast<std::uintptr_t>(lParam))),
                 static_cast<std::int16_t>(HiWord(static_cast<std::uintptr_t>(lParam))));
        return 0;
    case kTbmSetRangeMin: SetRangeMin(static_cast<int>(lParam)); return 0;
    case kTbmSetRangeMax: SetRangeMax(static_cast<int>(lParam)); return 0;
    // A page or line below 1 is raised to 1, and the old value is returned.
    case kTbmSetPageSize: return std::exchange(m_page, std::max(1, static_cast<int>(lParam)));
    case kTbmSetLineSize: return std::exchange(m_line, std::max(1, static_cast<int>(lParam)));
    case kWmKeyDown:
        if (!IsWindowEnabled()) return 0;
        switch (static_cast<int>(wParam)) {
        case kVkLeft:
        // Left and Up both decrease the position, Right and Down both increase it.
        case kVkUp: UserMove(m_pos - m_line, kTbLineUp); break;
        case kVkRight:
        case kVkDown: UserMove(m_pos + m_line, kTbLineDown); break;
        case kVkPrior: UserMove(m_pos - m_page, kTbPageUp); break;
        case kVkNext: UserMove(m_pos + m_page, kTbPageDown); break;
        case kVkHome: UserMove(m_min, kTbTop); break;
        case kVkEnd: UserMove(m_max, kTbBottom); break;
        default: break;
        }
        return 0;
    case kWmLButtonDown: {
        if (!IsWindowEnabled()) return 0;
        // Focus is taken on any press while enabled, before the click is acted on.
        SetFocus(this);
        const Point p = PointFromLParam(lParam);
        // A press on the thumb only starts a drag and reports nothing yet; a press elsewhere moves
        // one page towards the side of the click.
        if (ThumbRect().Contains(p)) {
            m_dragging = true;
            SetCapture(this);
        } else if (p.x < ThumbRect().left) {
            UserMove(m_pos - m_page, kTbPageUp);
        } else {
            UserMove(m_pos + m_page, kTbPageDown);
        }
        return 0;
    }
    case kWmMouseMove:
        if (m_dragging) {
            // Every mouse move during a drag sends kTbThumbTrack, even when the position stays the
            // same.
            SetPos(PosFromX(PointFromLParam(lParam).x));
            NotifyScroll(kTbThumbTrack, m_pos);
        }
        return 0;
    case kWmLButtonUp:
        if (m_dragging) {
            // The drag flag is cleared before the capture is released.
            m_dragging = false;
            ReleaseCapture();
            SetPos(PosFromX(PointFromLParam(lParam).x));
            NotifyScroll(kTbThumbPosition, m_pos);
            NotifyScroll(kTbEndTrack, 0);
        }
        return 0;
    case kWmCaptureChanged:
        // Losing the capture mid-drag ends the drag without kTbThumbPosition or kTbEndTrack.
        m_dragging = false;
        return 0;
    default:
        return Control::WindowProc(message, wParam, lParam);
    }
}

void TrackBar::Paint(Dc& dc)
{
    const Rect client = GetClientRect();
    FillSolid(dc, client, look::kFace);
    const int mid = client.Height() / 2;
    const Rect channel(ChannelLeft(), mid - kChannelHeight / 2, ChannelRight() + 1, mid + kChannelHeight / 2);
    FillSolid(dc, channel, look::kWindow);
    DrawFrame(dc, channel, look::kBorder);
    const Rect thumb = ThumbRect();
    // A focused thumb is highlighted; a disabled one takes the face colour, so it blends into the
    // background inside its frame.
    FillSolid(dc, thumb, IsWindowEnabled() ? (IsFocused() ? look::kHighlight : look::kFacePushed) : look::kFace);
    DrawFrame(dc, thumb, look::kBorder);
}

} // namespace plat
