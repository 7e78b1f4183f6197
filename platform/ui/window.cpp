/*
 * Keeps a tree of windows and, for each one, a bitmap surface of its client area. Invalidation
 * collects update rectangles per window. WM_PAINT consumes them through a PaintDc, which draws on
 * a scratch copy of the surface and copies only the updated rectangles back. RenderWindowTree
 * first paints whatever is pending, parents before children, then ComposeInto draws each frame,
 * client edge and scroll bar and copies each surface, back to front, into one bitmap in screen
 * coordinates. Created windows without a parent sit in a shared top-level list; every window keeps
 * its children with the topmost first.
 */
#include "platform/ui/window.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/clipboard.h"
#include "platform/ui/control.h"
#include "platform/ui/focus.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timer.h"

namespace plat {

namespace {

// An update region of more rectangles than this becomes its bounding box.
constexpr std::size_t kMaxRegionRects = 32;

// Colours of the parts the tree draws itself: frames and scroll bars.
constexpr ColorRef kFrameColor = Rgb(0, 0, 0);
// Sunken client edge: dark on top and left, light on bottom and right. DrawRaisedBox uses the same
// rings the other way round.
constexpr ColorRef kEdgeOuterDark = Rgb(160, 160, 160);
constexpr ColorRef kEdgeOuterLight = Rgb(255, 255, 255);
constexpr ColorRef kEdgeInnerDark = Rgb(105, 105, 105);
constexpr ColorRef kEdgeInnerLight = Rgb(227, 227, 227);
constexpr ColorRef kBarTrack = Rgb(240, 240, 240);
constexpr ColorRef kBarButton = Rgb(205, 205, 205);
constexpr ColorRef kBarArrow = Rgb(0, 0, 0);
// The fill of a new surface when the window has no background colour, and the base of every
// rendered tree.
constexpr ColorRef kNewSurface = Rgb(255, 255, 255);

std::vector<Window*>& TopLevels()
{
    // Top-level windows in creation order, oldest first; SetWindowPos moves a raised one to the
    // end.
    static std::vector<Window*> windows;
    return windows;
}

Rect BoundingBox(const std::vector<Rect>& rects)
{
    Rect box;
    for (const Rect& r : rects) box = box.Union(r);
    return box;
}

// The parts of r outside cut: up to four rectangles.
void Subtract(const Rect& r, const Rect& cut, std::vector<Rect>& out)
{
    const Rect common = r.Intersect(cut);
    // Example: r (0,0,10,10) cut by (5,5,20,20) has common part (5,5,10,10). That leaves above
    // (0,0,10,5) and left (0,5,5,10); the below and right pieces are empty and are dropped.
    if (common.IsEmpty()) {
        out.push_back(r);
        return;
    }
    const Rect parts[] = {
        Rect(r.left, r.top, r.right, common.top),             // above
        Rect(r.left, common.bottom, r.right, r.bottom),       // below
        Rect(r.left, common.top, common.left, common.bottom), // left
        Rect(common.right, common.top, r.right, common.bottom),
    };
    for (const Rect& p : parts)
        if (!p.IsEmpty()) out.push_back(p);
}

// Copies the pixels of from's rectangle src to `to` at dest.
void CopyPixels(const Bitmap& from, const Rect& src, Bitmap& to, Point dest)
{
    // The source is clipped to from's bounds while dest stays tied to src's original corner.
    // Example: src.left of -3 is clipped to 0, and the copy lands 3 columns right of dest.x.
    const Rect s = src.Intersect(Rect(0, 0, from.Width(), from.Height()));
    for (int y = s.top; y < s.bottom; ++y) {
        const int ty = dest.y + (y - src.top);
        const int tx = dest.x + (s.left - src.left);
        if (ty < 0 || ty >= to.Height()) continue;
        // Columns falling outside the target on either side are cut off, so the memcpy only ever
        // writes within a row.
        const int x0 = std::max(0, -tx);
        const int x1 = std::min(s.Width(), to.Width() - tx);
        if (x1 <= x0) continue;
        std::memcpy(to.MutableRow(ty) + tx + x0, from.Row(y) + s.left + x0,
                    static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t));
    }
}

// Fills a screen rectangle, cut to clip, on a bitmap whose (0, 0) is the screen's origin.
void FillScreenRect(Bitmap& target, Point origin, const Rect& clip, Rect r, ColorRef color)
{
    r = r.Intersect(clip);
    const std::uint32_t pixel = ColorToPixel(color);
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint32_t* row = target.MutableRow(y - origin.y);
        // Rows for which the target gives no row pointer are skipped.
        if (!row) continue;
        for (int x = std::max(r.left - origin.x, 0); x < std::min(r.right - origin.x, target.Width()); ++x)
            row[x] = pixel;
    }
}

// A one-pixel ring: top and left in one colour, bottom and right in the other.
void FillRing(Bitmap& target, Point origin, const Rect& clip, const Rect& r, ColorRef topLeft,
              ColorRef bottomRight)
{
    // Bottom and right are drawn last, so the top-right and bottom-left corner pixels take the
    // bottomRight colour.
    FillScreenRect(target, origin, clip, Rect(r.left, r.top, r.right, r.top + 1), topLeft);
    FillScreenRect(target, origin, clip, Rect(r.left, r.top, r.left + 1, r.bottom), topLeft);
    FillScreenRect(target, origin, clip, Rect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
    FillScreenRect(target, origin, clip, Rect(r.right - 1, r.top, r.right, r.bottom), bottomRight);
}

// A raised box of a scroll bar (an arrow button or the thumb): the client edge's rings the
// other way round, light at the top and left, dark at the bottom and right, on the face.
void DrawRaisedBox(Bitmap& target, Point origin, const Rect& clip, Rect box)
{
    FillScreenRect(target, origin, clip, box, kBarButton);
    FillRing(target, origin, clip, box, kEdgeInnerLight, kEdgeInnerDark);
    box.Inflate(-1, -1);
    FillRing(target, origin, clip, box, kEdgeOuterLight, kEdgeOuterDark);
}

// An arrow button's glyph: a solid triangle in the middle of the box pointing along the bar,
// towards its start (`back`) or its end.
void DrawBarArrow(Bitmap& target, Point origin, const Rect& clip, const Rect& box, bool vertical, bool back)
{
    const int across = vertical ? box.Width() : box.Height();
    // Example: a 16x16 box gives (16-6)/2 = 5, clamped to 4 rows, 1, 3, 5 and 7 pixels wide from
    // the tip.
    const int rows = std::clamp((std::min(box.Width(), box.Height()) - 6) / 2, 1, 4);
    const int midAcross = vertical ? box.left + across / 2 : box.top + across / 2;
    const int midAlong = vertical ? (box.top + box.bottom) / 2 : (box.left + box.right) / 2;
    // Both directions cover the same span along the bar. With 4 rows and a middle of m, a back
    // arrow runs from its tip at m-2 to m+1, and a forward arrow from its tip at m+1 back to m-2.
    const int tip = back ? midAlong - rows / 2 : midAlong + (rows - 1) / 2;
    for (int row = 0; row < rows; ++row) {
        const int at = back ? tip + row : tip - row;
        const Rect line = vertical ? Rect(midAcross - row, at, midAcross + row + 1, at + 1)
                                   : Rect(at, midAcross - row, at + 1, midAcross + row + 1);
        FillScreenRect(target, origin, clip, line.Intersect(box), kBarArrow);
    }
}

// A scroll bar: arrow buttons at both ends, the track, the thumb by page and position. The
// one painter of every window's bars.
void DrawScrollBar(Bitmap& target, Point origin, const Rect& clip, const Rect& bar, bool vertical,
                   const ScrollInfo& info)
{
    FillScreenRect(target, origin, clip, bar, kBarTrack);
    const int length = vertical ? bar.Height() : bar.Width();
    // The parts are offsets along the bar; `along` turns a range of them into a screen rectangle
    // across the bar's full width.
    const ScrollBarParts parts = LayoutScrollBar(length, info);
    auto along = [&](int from, int to) {
        return vertical ? Rect(bar.left, bar.top + from, bar.right, bar.top + to)
                        : Rect(bar.left + from, bar.top, bar.left + to, bar.bottom);
    };
    // Buttons are drawn only when the layout gives them room, and the thumb only when it has a
    // length.
    if (parts.button > 0) {
        const Rect start = along(0, parts.button), end = along(length - parts.button, length);
        DrawRaisedBox(target, origin, clip, start);
        DrawBarArrow(target, origin, clip, start, vertical, true);
        DrawRaisedBox(target, origin, clip, end);
        DrawBarArrow(target, origin, clip, end, vertical, false);
    }
    if (parts.thumbLength > 0)
        DrawRaisedBox(target, origin, clip, along(parts.thumbStart, parts.thumbStart + parts.thumbLength));
}

} // namespace

Window::Window() = default;

Window::~Window()
{
    // Destroy does nothing for a window that was never created or is already destroyed.
    Destroy();
}

std::unique_ptr<Dc> Window::GetDc() const
{
    // The dc draws straight onto the surface, with no update region or clipping. A window with an
    // empty client has no surface, so nothing is selected into the dc.
    auto dc = std::make_unique<MemoryDc>();
    if (m_surface) dc->Select(m_surface.get());
    return dc;
}

bool Window::Create(Window* parent, const Rect& rect, unsigned style, int id, unsigned exStyle)
{
    // A window is created once, and never under a parent that is not itself created.
    if (m_created || (parent && !parent->m_created)) return false;
    m_created = true;
    m_parent = parent;
    m_id = id;
    m_style = style;
    m_exStyle = exStyle;
    m_rect = rect;
    m_rect.Normalize();
    m_update.clear();
    m_erasePending = false;
    // The window is linked into the tree before WM_CREATE, so its handler already finds it under
    // its parent. A new child goes first, on top of its siblings.
    if (parent)
        parent->m_children.insert(parent->m_children.begin(), this);
    else
        TopLevels().push_back(this);
    if (SendMessage(this, kWmCreate) == -1) {
        Destroy();
        return false;
    }
    if (!m_created) return false; // destroyed while it was being created
    // The surface, the full invalidation with erase and the first WM_SIZE/WM_MOVE come only after
    // WM_CREATE succeeded. WM_MOVE reports the client's origin in the parent's coordinates.
    ResizeSurface();
    Invalidate(true);
    const Rect client = GetClientRect();
    SendMessage(this, kWmSize, 0, MakeLParam(client.Width(), client.Height()));
    SendMessage(this, kWmMove, 0, MakeLParam(m_rect.left + FrameWidth(), m_rect.top + FrameWidth()));
    return true;
}

void Window::Destroy()
{
    if (!m_created) return;
    // Children are destroyed from a copy because each one unlinks itself from m_children as it
    // goes.
    const std::vector<Window*> children = m_children;
    for (Window* child : children) child->Destroy();
    // The focus and the capture are given up with their messages, before WM_DESTROY.
    if (GetFocus() == this) SetFocus(nullptr);
    if (GetCapture() == this) ReleaseCapture();
    SendMessage(this, kWmDestroy);
    KillTimers(this);
    ForgetInputWindow(this);
    DropQueuedMessages(this);
    ForgetClipboardWindow(this);
    UnlinkFromParent();
    // m_created is cleared only at the end, after the per-window state held elsewhere (timers,
    // input, queued messages, clipboard) has been dropped.
    m_created = false;
    m_children.clear();
    m_update.clear();
    m_erasePending = false;
    m_surface.reset();
}

void Window::UnlinkFromParent()
{
    std::vector<Window*>& siblings = m_parent ? m_parent->m_children : TopLevels();
    std::erase(siblings, this);
    m_parent = nullptr;
}

Window* Window::GetTopLevel()
{
    Window* w = this;
    while (w->m_parent) w = w->m_parent;
    return w;
}

Window* Window::GetChild(int id) const
{
    for (Window* child : m_children)
        if (child->m_id == id) return child;
    return nullptr;
}

bool Window::IsDescendantOf(const Window* ancestor) const
{
    for (const Window* w = m_parent; w; w = w->m_parent)
        if (w == ancestor) return true;
    return false;
}

void Window::ModifyStyle(unsigned remove, unsigned add)
{
    const unsigned wanted = (m_style & ~remove) | add;
    const Rect clientBefore = GetClientRect();
    // The visible bit is not copied from wanted here; it changes only through ShowWindow below, so
    // WM_SHOWWINDOW is sent and the window repaints.
    m_style = (wanted & ~kWsVisible) | (m_style & kWsVisible);
    if ((wanted & kWsVisible) != (m_style & kWsVisible)) ShowWindow((wanted & kWsVisible) ? kSwShowNa : kSwHide);
    // Adding or removing a border or a scroll bar changes the client area; re-applying the same
    // rect resizes the surface and sends WM_SIZE.
    if (m_created && GetClientRect() != clientBefore) SetRectAndNotify(m_rect);
}

void Window::ModifyExStyle(unsigned remove, unsigned add)
{
    const Rect clientBefore = GetClientRect();
    m_exStyle = (m_exStyle & ~remove) | add;
    if (m_created && GetClientRect() != clientBefore) SetRectAndNotify(m_rect);
}

int Window::FrameWidth() const
{
    // Example: a border plus a client edge make a frame 3 pixels wide on each side.
    return ((m_style & kWsBorder) ? 1 : 0) + ((m_exStyle & kWsExClientEdge) ? 2 : 0);
}

Rect Window::GetWindowRect() const
{
    // A child's m_rect is in its parent's client coordinates; a top-level window's is already in
    // screen coordinates.
    if (!m_parent) return m_rect;
    const Point at = m_parent->ClientToScreen(Point(m_rect.left, m_rect.top));
    return Rect(at.x, at.y, at.x + m_rect.Width(), at.y + m_rect.Height());
}

Rect Window::GetClientRect() const
{
    const int frame = FrameWidth();
    // The vertical bar takes kScrollBarSize from the width and the horizontal bar takes it from
    // the height; the result never goes below zero.
    const int w = m_rect.Width() - 2 * frame - ((m_style & kWsVScroll) ? kScrollBarSize : 0);
    const int h = m_rect.Height() - 2 * frame - ((m_style & kWsHScroll) ? kScrollBarSize : 0);
    return Rect(0, 0, std::max(w, 0), std::max(h, 0));
}

Point Window::ClientToScreen(Point p) const
{
    const Rect w = GetWindowRect();
    // Example: a top-level window at (10,20) with a border maps client (0,0) to (11,21). A child
    // adds its parent's mapping in the same way.
    return Point(p.x + w.left + FrameWidth(), p.y + w.top + FrameWidth());
}

Point Window::ScreenToClient(Point p) const
{
    const Point origin = ClientToScreen(Point());
    return p - origin;
}

Rect Window::ClientToScreen(const Rect& r) const
{
    const Point origin = ClientToScreen(Point());
    Rect s = r;
    s.Offset(origin.x, origin.y);
    return s;
}

void Window::SetRectAndNotify(const Rect& rect)
{
    // The new client is compared with the surface size, not with the old rect. A surface that
    // failed to allocate, and so is absent, is therefore tried again on the next change.
    const Rect clientBefore = m_surface ? Rect(0, 0, m_surface->Width(), m_surface->Height()) : Rect();
    const Point originBefore(m_rect.left, m_rect.top);
    m_rect = rect;
    m_rect.Normalize();
    // Before creation only the rect is stored; no surface and no messages.
    if (!m_created) return;
    const Rect client = GetClientRect();
    if (client != clientBefore) {
        ResizeSurface();
        Invalidate(true);
        SendMessage(this, kWmSize, 0, MakeLParam(client.Width(), client.Height()));
    }
    if (Point(m_rect.left, m_rect.top) != originBefore)
        SendMessage(this, kWmMove, 0, MakeLParam(m_rect.left + FrameWidth(), m_rect.top + FrameWidth()));
}

void Window::MoveWindow(const Rect& rect)
{
    SetRectAndNotify(rect);
}

void Window::SetWindowPos(const Rect& rect, unsigned flags)
{
    Rect target = m_rect;
    // A move keeps the current size and a resize keeps the current top-left corner, so each flag
    // touches only its own half.
    if (!(flags & kSwpNoMove)) target.Offset(rect.left - m_rect.left, rect.top - m_rect.top);
    if (!(flags & kSwpNoSize)) {
        target.right = target.left + std::max(rect.Width(), 0);
        target.bottom = target.top + std::max(rect.Height(), 0);
    }
    SetRectAndNotify(target);
    if (!(flags & kSwpNoZOrder)) {
        std::vector<Window*>& siblings = m_parent ? m_parent->m_children : TopLevels();
        auto it = std::find(siblings.begin(), siblings.end(), this);
        // Children keep the top first; top-level windows are listed oldest first, the top last.
        if (it != siblings.end()) {
            if (m_parent)
                std::rotate(siblings.begin(), it, it + 1);
            else
                std::rotate(it, it + 1, siblings.end());
        }
    }
    if (flags & kSwpShowWindow) ShowWindow(kSwShowNa);
    if (flags & kSwpHideWindow) ShowWindow(kSwHide);
}

bool Window::ShowWindow(int command)
{
    const bool was = (m_style & kWsVisible) != 0;
    const bool show = command != kSwHide;
    // Returns the previous visibility. Any command other than kSwHide shows the window; hiding
    // does not invalidate.
    if (show == was) return was;
    m_style = show ? (m_style | kWsVisible) : (m_style & ~kWsVisible);
    if (!m_created) return was;
    SendMessage(this, kWmShowWindow, show ? 1 : 0);
    if (show) Invalidate(true);
    return was;
}

bool Window::IsWindowVisible() const
{
    if (!m_created) return false;
    // Visible only if this window and every ancestor carry the visible bit.
    for (const Window* w = this; w; w = w->m_parent)
        if (!(w->m_style & kWsVisible)) return false;
    return true;
}

void Window::EnableWindow(bool enable)
{
    const bool was = IsWindowEnabled();
    m_style = enable ? (m_style & ~kWsDisabled) : (m_style | kWsDisabled);
    // WM_ENABLE (0x000A), so that a control repaints in its new state.
    if (m_created && was != enable) SendMessage(this, 0x000A, enable ? 1 : 0);
}

void Window::SetTimer(unsigned id, std::int64_t periodMs)
{
    if (!m_created) return;
    // The callback holds this; Destroy kills the window's timers, so it cannot fire after
    // destruction.
    plat::SetTimer(this, id, periodMs, [this, id] { SendMessage(this, kWmTimer, id); });
}

bool Window::KillTimer(unsigned id)
{
    return plat::KillTimer(this, id);
}

bool Window::IsTimerSet(unsigned id) const
{
    return plat::IsTimerSet(this, id);
}

void Window::InvalidateRect(const Rect& rect, bool erase)
{
    if (!m_created) return;
    Rect r = rect;
    r.Normalize();
    // The rect is clipped to the client area. The erase request below sticks until the next paint
    // or full validation, even when the rect is already covered.
    r = r.Intersect(GetClientRect());
    if (r.IsEmpty()) return;
    m_erasePending = m_erasePending || erase;
    // A rect already inside a held one adds nothing. Example: with (0,0,50,50) held, (10,10,20,20)
    // is dropped.
    for (const Rect& held : m_update)
        if (held.Intersect(r) == r) return;
    // Held rects that the new one covers are removed. Past 32 rects, the whole region collapses to
    // its bounding box.
    std::erase_if(m_update, [&](const Rect& held) { return r.Intersect(held) == held; });
    m_update.push_back(r);
    if (m_update.size() > kMaxRegionRects) m_update = {BoundingBox(m_update)};
}

void Window::Invalidate(bool erase)
{
    InvalidateRect(GetClientRect(), erase);
}

void Window::ValidateRect(const Rect* rect)
{
    if (!rect) {
        m_update.clear();
        m_erasePending = false;
        return;
    }
    std::vector<Rect> left;
    // Each held rect may split into as many as four, and this path never collapses them to a
    // bounding box. The erase request survives until the region is empty.
    for (const Rect& held : m_update) Subtract(held, *rect, left);
    m_update = std::move(left);
    if (m_update.empty()) m_erasePending = false;
}

Rect Window::GetUpdateRect() const
{
    return BoundingBox(m_update);
}

void Window::UpdateWindow()
{
    if (IsWindowVisible() && NeedsPaint()) SendMessage(this, kWmPaint);
}

void Window::ResizeSurface()
{
    const Rect client = GetClientRect();
    if (client.IsEmpty()) {
        m_surface.reset();
        return;
    }
    if (m_surface && m_surface->Width() == client.Width() && m_surface->Height() == client.Height()) return;
    // A failed allocation leaves no surface. A new surface starts in the background colour and
    // receives the old pixels at its top-left corner, cut to the new size.
    std::unique_ptr<Bitmap> surface = Bitmap::Create(client.Width(), client.Height());
    if (!surface) {
        m_surface.reset();
        return;
    }
    surface->Fill(m_background.value_or(kNewSurface));
    if (m_surface) CopyPixels(*m_surface, Rect(0, 0, m_surface->Width(), m_surface->Height()), *surface, Point());
    m_surface = std::move(surface);
}

ScrollInfo* Window::Bar(int bar)
{
    return bar == kSbHorz || bar == kSbVert ? &m_scroll[bar] : nullptr;
}

int Window::SetScrollInfo(int bar, const ScrollInfo& info, unsigned mask)
{
    ScrollInfo* s = Bar(bar);
    if (!s) return 0;
    if (mask & kSifRange) {
        s->min = info.min;
        s->max = info.max;
    }
    if (mask & kSifPage) s->page = info.page;
    if (mask & kSifPos) s->pos = info.pos;
    if (mask & kSifTrackPos) s->trackPos = info.trackPos;
    // The position is re-clamped after any change, so a new range alone can move it. Returns the
    // new position, while SetScrollPos returns the old one.
    s->pos = s->Clamp(s->pos);
    return s->pos;
}

ScrollInfo Window::GetScrollInfo(int bar) const
{
    return bar == kSbHorz || bar == kSbVert ? m_scroll[bar] : ScrollInfo();
}

int Window::SetScrollPos(int bar, int pos)
{
    ScrollInfo* s = Bar(bar);
    if (!s) return 0;
    const int old = s->pos;
    s->pos = s->Clamp(pos);
    return old;
}

int Window::GetScrollPos(int bar) const
{
    return GetScrollInfo(bar).pos;
}

void Window::SetScrollRange(int bar, int min, int max)
{
    ScrollInfo info;
    info.min = min;
    info.max = max;
    SetScrollInfo(bar, info, kSifRange);
}

Rect Window::GetScrollBarRect(int bar) const
{
    const unsigned bit = bar == kSbVert ? unsigned(kWsVScroll) : bar == kSbHorz ? unsigned(kWsHScroll) : 0u;
    if (!bit || !(m_style & bit)) return Rect();
    const Rect client = ClientToScreen(GetClientRect());
    const Rect window = GetWindowRect();
    const int frame = FrameWidth();
    // The vertical bar runs beside the client from the top of the frame down to the client's
    // bottom, and the horizontal bar runs beneath it. The corner square belongs to neither;
    // ComposeInto fills it.
    if (bar == kSbVert) return Rect(client.right, window.top + frame, window.right - frame, client.bottom);
    return Rect(window.left + frame, client.bottom, client.right, window.bottom - frame);
}

void Window::ShowScrollBar(int bar, bool show)
{
    const unsigned bit = bar == kSbVert ? unsigned(kWsVScroll) : bar == kSbHorz ? unsigned(kWsHScroll) : 0u;
    if (bit) ModifyStyle(show ? 0 : bit, show ? bit : 0);
}

LResult Window::WindowProc(unsigned message, WParam wParam, LParam lParam)
{
    return DefWindowProc(message, wParam, lParam);
}

bool Window::PreTranslateMessage(Message&)
{
    return false;
}

LResult Window::DefWindowProc(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case kWmPaint: {
        // Constructing a PaintDc consumes the update region, so an unhandled WM_PAINT still leaves
        // the window validated.
        PaintDc dc(*this);
        return 0;
    }
    case kWmEraseBkgnd:
        // Erases only with a background colour set and a dc passed in wParam; returns 1 when it
        // did.
        if (!m_background || !wParam) return 0;
        reinterpret_cast<Dc*>(wParam)->FillRect(GetClientRect(), Brush::Solid(*m_background));
        return 1;
    case kWmSetCursor:
        // Ancestors decide first. The class cursor is set only for a window that is itself under
        // the pointer, over its client area.
        if (m_parent && SendMessage(m_parent, kWmSetCursor, wParam, lParam)) return 1;
        if (reinterpret_cast<Window*>(wParam) == this && LoWord(static_cast<std::uintptr_t>(lParam)) == kHtClient)
            SetCursor(m_classCursor);
        return 0;
    case kWmMouseActivate:
        // The parent decides first, so that a window that holds others (an embedded
        // object) activates itself for a press on any of them.
        if (m_parent) {
            // Any non-zero answer from the parent wins; otherwise the window activates.
            if (const LResult parent = SendMessage(m_parent, kWmMouseActivate, wParam, lParam)) return parent;
        }
        return kMaActivate;
    case kWmCommand:
        return RouteCommand(LoWord(wParam)) ? 1 : 0;
    case kWmMeasureItem:
    case kWmDrawItem: {
        // A menu item's request goes to its menu's drawer.
        MenuDrawer* drawer = nullptr;
        if (message == kWmMeasureItem) {
            auto* m = reinterpret_cast<MeasureItem*>(lParam);
            drawer = m && m->menu ? m->menu->GetDrawer() : nullptr;
            if (drawer) drawer->MeasureItem(*m);
        } else {
            auto* d = reinterpret_cast<DrawItem*>(lParam);
            drawer = d && d->menu ? d->menu->GetDrawer() : nullptr;
            if (drawer) drawer->DrawItem(*d);
        }
        return drawer ? 1 : 0;
    }
    case kWmInitMenuPopup: {
        Menu* menu = reinterpret_cast<Menu*>(wParam);
        if (!menu) return 0;
        // Separators and submenu items are skipped; each of enabled, checked and text is applied
        // only when the handler set it.
        for (int i = 0; i < menu->GetItemCount(); ++i) {
            const Menu::Item* item = menu->GetItem(i);
            if (item->flags & (kMfSeparator | kMfPopup)) continue;
            CommandUi ui(item->id);
            if (!RouteUpdate(ui)) continue;
            if (ui.Enabled()) menu->EnableItem(item->id, *ui.Enabled());
            if (ui.Checked()) menu->CheckItem(item->id, *ui.Checked() != 0);
            if (ui.Text()) menu->SetItemText(item->id, *ui.Text());
        }
        return 0;
    }
    case kWmClose:
        Destroy();
        return 0;
    case kWmMouseWheel:
        // An unhandled wheel message climbs to the parent; at the top it yields 0.
        return m_parent ? SendMessage(m_parent, message, wParam, lParam) : 0;
    default:
        return 0;
    }
}

std::vector<Window*> GetTopLevelWindows()
{
    return TopLevels();
}

void PaintPopupOver(Bitmap& picture, Window& top, Point origin)
{
    Window* popup = GetPopup();
    Window* owner = GetPopupOwner();
    // Only the popup of an owner inside this tree, and only while it is visible, is drawn; it is
    // rendered on its own and copied to its screen position minus origin.
    if (!popup || !owner || owner->GetTopLevel() != &top || !popup->IsWindowVisible()) return;
    const std::unique_ptr<Bitmap> shown = RenderWindowTree(*popup);
    if (!shown) return;
    const Rect at = popup->GetWindowRect();
    CopyPixels(*shown, Rect(0, 0, shown->Width(), shown->Height()), picture, Point(at.left - origin.x, at.top - origin.y));
}

Window* WindowFromPoint(Window& top, Point screen)
{
    if (!top.IsWindowVisible() || !top.GetWindowRect().Contains(screen)) return nullptr;
    // A point on the frame or the scroll bars belongs to the window itself.
    if (!top.ClientToScreen(top.GetClientRect()).Contains(screen)) return &top;
    // Children are tried topmost first, so the first hit is the one drawn on top.
    for (Window* child : top.GetChildren())
        if (Window* hit = WindowFromPoint(*child, screen)) {
            // A disabled child takes no mouse input: its parent gets it, as over a gap.
            return hit->IsWindowEnabled() ? hit : &top;
        }
    return &top;
}

PaintDc::PaintDc(Window& window) : m_window(window)
{
    // The update region is taken and cleared before painting, so an invalidation made during
    // WM_PAINT waits for the next pass.
    m_region = window.m_update;
    m_paintRect = BoundingBox(m_region);
    const bool erase = window.m_erasePending;
    window.m_update.clear();
    window.m_erasePending = false;
    if (!window.m_surface || m_region.empty()) return;
    const Bitmap& surface = *window.m_surface;
    // Painting goes to a scratch copy of the surface. Without a surface or an update region, or
    // when the copy fails, no bitmap is selected.
    m_scratch = Bitmap::Create(surface.Width(), surface.Height());
    if (!m_scratch) return;
    CopyPixels(surface, Rect(0, 0, surface.Width(), surface.Height()), *m_scratch, Point());
    Select(m_scratch.get());
    LimitClipBox(m_paintRect);
    if (erase) SendMessage(&window, kWmEraseBkgnd, reinterpret_cast<WParam>(static_cast<Dc*>(this)));
}

PaintDc::~PaintDc()
{
    Select(static_cast<Bitmap*>(nullptr));
    Bitmap* surface = m_window.m_surface.get();
    if (!m_scratch || !surface || surface->Width() != m_scratch->Width() || surface->Height() != m_scratch->Height())
        return;
    // Only the update rectangles are copied back; drawing inside the bounding box but outside them
    // is discarded. Nothing is copied if the surface changed size while painting.
    for (const Rect& r : m_region) CopyPixels(*m_scratch, r, *surface, Point(r.left, r.top));
}

void Window::ComposeInto(Bitmap& target, Point origin, const Rect& clip) const
{
    // Only the window's own visible bit is checked; its parent already returned early when it was
    // hidden.
    if (!(m_style & kWsVisible)) return;
    const Rect window = GetWindowRect();
    const Rect visible = window.Intersect(clip);
    if (visible.IsEmpty()) return;
    Rect inside = window;
    if (m_style & kWsBorder) {
        FillRing(target, origin, visible, inside, kFrameColor, kFrameColor);
        inside.Inflate(-1, -1);
    }
    if (m_exStyle & kWsExClientEdge) {
        FillRing(target, origin, visible, inside, kEdgeOuterDark, kEdgeOuterLight);
        inside.Inflate(-1, -1);
        FillRing(target, origin, visible, inside, kEdgeInnerDark, kEdgeInnerLight);
        inside.Inflate(-1, -1);
    }
    const Rect client = ClientToScreen(GetClientRect());
    const bool vbar = (m_style & kWsVScroll) != 0;
    const bool hbar = (m_style & kWsHScroll) != 0;
    if (vbar) DrawScrollBar(target, origin, visible, GetScrollBarRect(kSbVert), true, m_scroll[kSbVert]);
    if (hbar) DrawScrollBar(target, origin, visible, GetScrollBarRect(kSbHorz), false, m_scroll[kSbHorz]);
    if (vbar && hbar)
        FillScreenRect(target, origin, visible, Rect(client.right, client.bottom, inside.right, inside.bottom), kBarTrack);
    const Rect shown = client.Intersect(visible);
    if (shown.IsEmpty()) return;
    if (m_surface) {
        Rect source = shown;
        source.Offset(-client.left, -client.top);
        CopyPixels(*m_surface, source, target, Point(shown.left - origin.x, shown.top - origin.y));
    }
    // Children are drawn from the back of the list, so the first (topmost) one is drawn last. Each
    // is clipped to the visible part of this window's client area.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) (*it)->ComposeInto(target, origin, shown);
}

namespace {
void PaintPending(Window& window)
{
    if (!window.IsWindowVisible()) return;
    window.UpdateWindow();
    // Parents paint before their children; the list is copied because painting may add or remove
    // children.
    const std::vector<Window*> children = window.GetChildren();
    for (Window* child : children) PaintPending(*child);
}
} // namespace

std::unique_ptr<Bitmap> RenderWindowTree(Window& top)
{
    if (!top.IsCreated()) return nullptr;
    PaintPending(top);
    const Rect window = top.GetWindowRect();
    // The bitmap covers the top window's screen rect, and origin maps screen points into it.
    // Popups are not included; PaintPopupOver adds them.
    std::unique_ptr<Bitmap> bitmap = Bitmap::Create(window.Width(), window.Height());
    if (!bitmap) return nullptr;
    bitmap->Fill(kNewSurface);
    top.ComposeInto(*bitmap, Point(window.left, window.top), window);
    return bitmap;
}

} // namespace plat
