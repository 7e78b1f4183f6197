/*
 * Shows a text tip for the tool under the pointer, inside the client area of the top window it is
 * created in. Owners register tools (a window plus an optional rectangle) and relay that window's
 * mouse moves through RelayEvent. RelayEvent picks the tool under the pointer and starts a delay
 * timer, and on WM_TIMER, Show sizes the tip to its text near the pointer. A process-wide list of
 * live tips, filled by CreateFor and emptied by the destructor, lets HideToolTipsOnInput hide tips
 * on keys, clicks and moves over other windows.
 */
#include "platform/ui/tooltip.h"

#include <algorithm>

namespace plat {

namespace {
constexpr unsigned kShowTimer = 1;
constexpr int kPadding = 4;

// The tips that exist, for the input that hides them.
std::vector<ToolTip*>& LiveTips()
{
    // The list is a function-local static, so it exists from its first use; it does not own the
    // tips.
    static std::vector<ToolTip*> tips;
    return tips;
}

bool HidesTips(unsigned message)
{
    switch (message) {
    case kWmKeyDown:
    case kWmSysKeyDown:
    case kWmChar:
    case kWmLButtonDown:
    case kWmLButtonDblClk:
    case kWmRButtonDown:
    case kWmRButtonDblClk:
    case kWmMButtonDown: return true;
    default: return false;
    }
}
} // namespace

ToolTip::~ToolTip()
{
    std::erase(LiveTips(), this);
}

bool ToolTip::CreateFor(Window& top)
{
    if (!Create(&top, Rect(0, 0, 10, 10), kWsChild)) return false;
    // A tip is listed only once, even if CreateFor runs again.
    if (std::find(LiveTips().begin(), LiveTips().end(), this) == LiveTips().end()) LiveTips().push_back(this);
    return true;
}

void HideToolTipsOnInput(const Message& message)
{
    // Mouse moves pass this filter so that moves over other windows can hide a tip.
    if (message.message != kWmMouseMove && !HidesTips(message.message)) return;
    // A copy: hiding a tip may run code that makes or ends another.
    const std::vector<ToolTip*> tips = LiveTips();
    // Each tip is checked against the live list before use, since hiding an earlier tip may have
    // destroyed it.
    for (ToolTip* tip : tips)
        if (std::find(LiveTips().begin(), LiveTips().end(), tip) != LiveTips().end()) tip->OnInputElsewhere(message);
}

void ToolTip::OnInputElsewhere(const Message& message)
{
    if (m_current < 0 || !IsCreated()) return;
    // The tool's own moves come through RelayEvent, which follows the pointer inside it.
    if (message.message == kWmMouseMove && message.window &&
        (message.window == m_tools[static_cast<size_t>(m_current)].window || message.window == this))
        return;
    Hide();
}

void ToolTip::AddTool(Window* tool, StringView text, const Rect* rect)
{
    Tool t;
    t.window = tool;
    t.text = String(text);
    t.wholeClient = rect == nullptr;
    if (rect) t.rect = *rect;
    m_tools.push_back(std::move(t));
}

void ToolTip::DelTool(Window* tool)
{
    // Hiding first keeps m_current from pointing at a removed tool. Every tool of that window is
    // removed.
    if (GetCurrentTool() == tool) Hide();
    std::erase_if(m_tools, [tool](const Tool& t) { return t.window == tool; });
}

void ToolTip::UpdateTipText(Window* tool, StringView text)
{
    for (Tool& t : m_tools)
        if (t.window == tool) t.text = String(text);
    // A shown tip is laid out again for the new text.
    if (GetCurrentTool() == tool && IsShown()) Show();
}

void ToolTip::Activate(bool active)
{
    m_active = active;
    if (!active) Hide();
}

void ToolTip::RelayEvent(const Message& message)
{
    if (!IsCreated() || !message.window) return;
    // A press in the tool hides the tip at once.
    if (message.message == kWmLButtonDown || message.message == kWmRButtonDown) {
        Hide();
        return;
    }
    if (message.message != kWmMouseMove || !m_active) return;
    const Point client = PointFromLParam(message.lParam);
    int found = -1;
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const Tool& t = m_tools[i];
        if (t.window != message.window) continue;
        // The first matching tool wins. A whole-client tool uses the window's client rectangle at
        // the time of the move, so it follows resizing.
        const Rect area = t.wholeClient ? t.window->GetClientRect() : t.rect;
        if (area.Contains(client)) {
            found = static_cast<int>(i);
            break;
        }
    }
    // The point is stored even when the tool is unchanged, so a later Show places the tip at the
    // latest pointer position.
    m_screenPoint = message.window->ClientToScreen(client);
    if (found == m_current) return;
    const bool wasShown = IsShown();
    m_current = found;
    // Moving from one tool to another while the tip is shown switches the text at once, without
    // the delay.
    if (found < 0) Hide();
    else if (wasShown) Show();
    else SetTimer(kShowTimer, m_delay);
}

void ToolTip::Show()
{
    KillTimer(kShowTimer);
    if (m_current < 0 || !GetParent()) return;
    std::unique_ptr<Dc> dc = GetDc();
    dc->Select(GetFont());
    const Size extent = dc->GetTextExtent(m_tools[m_current].text);
    Window* top = GetParent();
    const Point at = top->ScreenToClient(m_screenPoint);
    const Rect limit = top->GetClientRect();
    // Example: a 60x13 text gives a 68x21 tip. It goes 20 pixels below the pointer, or above it
    // with a 2-pixel gap when it would pass the bottom, and it slides left to stay inside.
    const int w = extent.cx + 2 * kPadding, h = dc->GetTextMetrics().height + 2 * kPadding;
    const int x = std::max(0, std::min(at.x, limit.right - w));
    int y = at.y + 20;
    if (y + h > limit.bottom) y = std::max(0, at.y - h - 2);
    SetWindowPos(Rect(x, y, x + w, y + h), kSwpShowWindow);
    Invalidate();
}

void ToolTip::Hide()
{
    KillTimer(kShowTimer);
    m_current = -1;
    if (IsCreated() && (GetStyle() & kWsVisible)) ShowWindow(kSwHide);
}

LResult ToolTip::WindowProc(unsigned message, WParam wParam, LParam lParam)
{
    if (message == kWmTimer && wParam == kShowTimer) {
        Show();
        return 0;
    }
    return Control::WindowProc(message, wParam, lParam);
}

void ToolTip::Paint(Dc& dc)
{
    const Rect client = GetClientRect();
    FillSolid(dc, client, look::kInfoBk);
    DrawFrame(dc, client, look::kText);
    if (m_current >= 0) {
        dc.SetTextColor(look::kText);
        dc.TextOut(kPadding, kPadding, m_tools[m_current].text);
    }
}

} // namespace plat
