/*
 * Implements what every control shares and the drawing helpers of the simple look. WindowProc
 * handles text, enable, focus and paint messages, then calls the virtual hooks (Paint, OnTextSet,
 * DlgCode) that each control overrides. SetText goes through WM_SETTEXT, so a direct call and a
 * sent message take the same path. Notifications reach the parent as WM_COMMAND or WM_NOTIFY.
 * Owner drawing fills a DrawItem and sends WM_DRAWITEM.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/gfx/draw_text.h"
#include "platform/gfx/pen_brush.h"
#include "platform/ui/message_queue.h"

namespace plat {

Control::Control() = default;

Control::~Control() { Destroy(); }

void Control::SetFont(const Font* font)
{
    m_font = font;
    Invalidate();
    OnFontSet();
}

const Font* Control::GetFont() const { return m_font ? m_font : DefaultGuiFont(); }

void Control::SetText(StringView text)
{
    // The pointer is to the caller's view, so it holds only while the message is handled; the
    // WM_SETTEXT case copies the text at once.
    SendMessage(this, kWmSetText, 0, reinterpret_cast<LParam>(&text));
}

void Control::NotifyParent(unsigned code)
{
    if (Window* parent = GetParent())
        SendMessage(parent, kWmCommand, MakeWParam(static_cast<unsigned>(GetId()), code), reinterpret_cast<LParam>(this));
}

LResult Control::NotifyParentEx(NotifyHeader& header)
{
    header.from = this;
    header.idFrom = GetId();
    Window* parent = GetParent();
    // The caller sets code; with no parent nothing is sent and the answer is 0.
    return parent ? SendMessage(parent, kWmNotify, static_cast<WParam>(GetId()), reinterpret_cast<LParam>(&header)) : 0;
}

bool Control::OwnerDraw(Dc& dc, const Rect& rect, int itemId, unsigned state, std::uintptr_t data, Window* owner, int ctlId)
{
    // With an explicit owner, the caller's ctlId goes out; otherwise the parent gets this
    // control's own id.
    Window* target = owner ? owner : GetParent();
    if (!target) return false;
    DrawItem item;
    item.ctlId = owner ? ctlId : GetId();
    item.itemId = itemId;
    // A disabled control adds kOdsDisabled to whatever state the caller passed.
    item.state = state | (IsWindowEnabled() ? 0u : kOdsDisabled);
    item.item = this;
    item.dc = &dc;
    item.rect = rect;
    item.itemData = data;
    SendMessage(target, kWmDrawItem, static_cast<WParam>(item.ctlId), reinterpret_cast<LParam>(&item));
    return true;
}

LResult Control::WindowProc(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case kWmSetText:
        // A null lParam clears the text.
        SetWindowText(lParam ? *reinterpret_cast<const StringView*>(lParam) : StringView());
        Invalidate();
        // Runs after the store, so overrides read the new text.
        OnTextSet();
        return 1;
    case kWmEnable:
        Invalidate();
        return 0;
    case kWmSetFocus:
    case kWmKillFocus:
        m_focused = message == kWmSetFocus;
        Invalidate();
        return 0;
    case kWmGetDlgCode:
        return static_cast<LResult>(DlgCode(static_cast<int>(wParam)));
    case kWmPaint: {
        // Font, transparent background and state colour are set before Paint, and subclasses draw
        // assuming them.
        PaintDc dc(*this);
        dc.Select(GetFont());
        dc.SetBkMode(kTransparent);
        dc.SetTextColor(IsWindowEnabled() ? look::kText : look::kGrayText);
        Paint(dc);
        return 0;
    }
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

int WheelScrolledTop(int top, WParam wheelParam, int lastTop)
{
    // Whole notches only, three rows each; a positive delta moves up. From top 10, one notch of
    // kWheelDelta gives 7. If lastTop is negative (all rows fit), the range collapses to 0.
    return std::clamp(top - WheelDelta(wheelParam) / kWheelDelta * 3, 0, std::max(0, lastTop));
}

void FillSolid(Dc& dc, const Rect& rect, ColorRef color) { dc.FillRect(rect, Brush::Solid(color)); }

void DrawFrame(Dc& dc, const Rect& rect, ColorRef color)
{
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    const Brush b = Brush::Solid(color);
    // Four one-pixel strips just inside the edges: top, bottom, left, right.
    dc.FillRect(Rect(rect.left, rect.top, rect.right, rect.top + 1), b);
    dc.FillRect(Rect(rect.left, rect.bottom - 1, rect.right, rect.bottom), b);
    dc.FillRect(Rect(rect.left, rect.top, rect.left + 1, rect.bottom), b);
    dc.FillRect(Rect(rect.right - 1, rect.top, rect.right, rect.bottom), b);
}

size_t FitText(const Dc& dc, StringView text, int width)
{
    if (dc.GetTextExtent(text).cx <= width) return text.size();
    // Binary search for the longest prefix that fits; mid rounds up, so lo = mid always advances.
    // For 5 characters where 3 fit: mid 3 fits (lo 3), mid 4 does not (hi 3), giving 3. Returns 0
    // when not even one character fits.
    size_t lo = 0, hi = text.size();
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (dc.GetTextExtent(text.substr(0, mid)).cx <= width) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

void DrawTextIn(Dc& dc, const Rect& rect, StringView text, int align, int indent)
{
    Rect inner(rect.left + indent, rect.top, rect.right - indent, rect.bottom);
    // Nothing is drawn when the indent leaves no width.
    if (inner.Width() <= 0 || text.empty()) return;
    const unsigned horizontal = align == 1 ? kDtCenter : align == 2 ? kDtRight : kDtLeft;
    // The caller's background mode is restored afterwards.
    const int oldMode = dc.SetBkMode(kTransparent);
    DrawText(dc, text.substr(0, FitText(dc, text, inner.Width())), inner,
             horizontal | kDtSingleLine | kDtVCenter | kDtNoPrefix | kDtNoClip);
    dc.SetBkMode(oldMode);
}

void DrawFocusRect(Dc& dc, const Rect& rect)
{
    // Every second pixel, drawn in the text colour rather than inverted.
    for (int x = rect.left; x < rect.right; x += 2) {
        dc.SetPixel(x, rect.top, look::kText);
        dc.SetPixel(x, rect.bottom - 1, look::kText);
    }
    for (int y = rect.top; y < rect.bottom; y += 2) {
        dc.SetPixel(rect.left, y, look::kText);
        dc.SetPixel(rect.right - 1, y, look::kText);
    }
}

} // namespace plat
