// The grid's title tip.
#include "grid/grid_title_tip.h"

#include "grid/grid_types.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/pen_brush.h"
#include "platform/gfx/sys_colors.h"
#include "platform/ui/control.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_queue.h"

using plat::Point;
using plat::Rect;

// Releases the capture if the tip holds it, then destroys the window.
CGridTitleTip::~CGridTitleTip() { DestroyTip(); }

bool CGridTitleTip::Create(plat::Window* parent)
{
    // An existing tip returns true and keeps its first parent.
    if (IsCreated()) return true;
    m_parent = parent;
    return plat::Window::Create(nullptr, Rect(0, 0, 0, 0), plat::kWsPopup | plat::kWsBorder, 0,
                                plat::kWsExToolWindow | plat::kWsExTopmost);
}

void CGridTitleTip::DestroyTip()
{
    if (plat::GetCapture() == this) plat::ReleaseCapture();
    Destroy();
}

void CGridTitleTip::Show(const Rect& title, plat::StringView text, int xOffset, const Rect* hover,
                         const plat::FontDesc* font, plat::ColorRef textColour, plat::ColorRef backColour)
{
    // The window is made on demand with the stored parent, so Create must have set that parent
    // once. An empty title, or a tip already shown, does nothing.
    if (!m_parent || (!IsCreated() && !Create(m_parent))) return;
    if (title.IsEmpty() || IsWindowVisible()) return;
    Rect area = hover ? *hover : title;
    // The hover area grows one pixel right and down and is kept in screen coordinates for
    // WindowProc. It is stored even when no window has the focus and nothing is shown.
    area.right += 1;
    area.bottom += 1;
    m_hoverScreen = m_parent->ClientToScreen(area);
    if (!plat::GetFocus()) return;
    const Rect screen = m_parent->ClientToScreen(title);

    // Appended in place: GCC 12 at -O3 takes u" " + String(text), or a literal assigned
    // to the member, for an overlapping copy (-Wrestrict) that it is not.
    m_text.clear();
    m_text += u' ';
    m_text += text;
    m_text += u' ';
    m_hasFont = font != nullptr;
    if (font) m_font = *font;
    std::unique_ptr<plat::Dc> dc = GetDc();
    if (!dc) return;
    const std::unique_ptr<plat::Font> made = SelectFont(*dc);
    const int width = dc->GetTextExtent(m_text).cx;
    // The text fits when the title, less the offsets, is wide enough. Left 100, right 200, offset
    // 4 and width 80 give 196 against 188, so no tip; width 100 gives 196 against 208, so the tip
    // spans 104 to 208.
    if (screen.right - xOffset >= screen.left + 2 * xOffset + width) return; // the text fits
    m_textColour = textColour;
    m_backColour = backColour;
    SetWindowPos(Rect(screen.left + xOffset, screen.top, screen.left + xOffset + width + xOffset, screen.bottom),
                 plat::kSwpShowWindow | plat::kSwpNoActivate);
    // The capture brings every mouse move to WindowProc, even outside the tip.
    plat::SetCapture(this);
    Invalidate(true);
}

void CGridTitleTip::Hide()
{
    if (!IsCreated()) return;
    if (plat::GetCapture() == this) plat::ReleaseCapture();
    ShowWindow(plat::kSwHide);
}

void CGridTitleTip::Paint(plat::Dc& dc)
{
    const Rect client = GetClientRect();
    // The default colour means the system's info background; a default text colour leaves the DC's
    // own.
    const plat::ColorRef back =
        m_backColour != kGridDefaultColour ? m_backColour : plat::GetSysColor(plat::kColorInfoBk);
    dc.FillRect(client, plat::Brush::Solid(back));
    const std::unique_ptr<plat::Font> made = SelectFont(dc);
    if (m_textColour != kGridDefaultColour) dc.SetTextColor(m_textColour);
    dc.SetBkMode(plat::kTransparent);
    dc.TextOut(0, 0, m_text);
}

std::unique_ptr<plat::Font> CGridTitleTip::SelectFont(plat::Dc& dc) const
{
    // The font made here is returned so it stays alive while selected. Without one, the parent's
    // font is used when the parent is a Control that has one.
    if (m_hasFont) {
        auto made = std::make_unique<plat::Font>(m_font);
        dc.Select(made.get());
        return made;
    }
    if (auto* control = dynamic_cast<plat::Control*>(m_parent); control && control->GetFont())
        dc.Select(control->GetFont());
    return nullptr;
}

plat::Window* CGridTitleTip::TargetAt(Point screen, Point* client) const
{
    if (!m_parent) return nullptr;
    plat::Window* top = m_parent->GetTopLevel();
    plat::Window* target = top ? plat::WindowFromPoint(*top, screen) : nullptr;
    if (target) *client = target->ScreenToClient(screen);
    return target;
}

plat::LResult CGridTitleTip::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    if (message == plat::kWmMouseMove) {
        // Moves inside the hover area keep the tip. Any other move hides it and is posted on to
        // the window under the point, in that window's client coordinates.
        const Point screen = ClientToScreen(plat::PointFromLParam(lParam));
        if (m_hoverScreen.Contains(screen)) return 0;
        Hide();
        Point client;
        if (plat::Window* target = TargetAt(screen, &client))
            plat::PostMessage(target, plat::kWmMouseMove, wParam, plat::MakeLParam(client.x, client.y));
        return 0;
    }
    if (message == plat::kWmPaint) {
        plat::PaintDc dc(*this);
        Paint(dc);
        return 0;
    }
    return plat::Window::WindowProc(message, wParam, lParam);
}

bool CGridTitleTip::PreTranslateMessage(plat::Message& message)
{
    switch (message.message) {
    // A key hides the tip and is posted on to the parent.
    case plat::kWmKeyDown:
        Hide();
        if (m_parent) plat::PostMessage(m_parent, message.message, message.wParam, message.lParam);
        return true;
    case plat::kWmLButtonDown:
    case plat::kWmRButtonDown: {
        // The press goes on to the window under the tip.
        const Point screen = ClientToScreen(plat::PointFromLParam(message.lParam));
        Hide();
        Point client;
        plat::Window* target = TargetAt(screen, &client);
        if (!target) return false;
        plat::PostMessage(target, message.message, message.wParam, plat::MakeLParam(client.x, client.y));
        return true;
    }
    default:
        // Anything else passes through while a window has the focus; otherwise it hides the tip
        // and is reported as handled.
        if (plat::GetFocus()) return false;
        Hide();
        return true;
    }
}
