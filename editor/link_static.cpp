/*
 * Turns a static control into a clickable link. OnCreate runs on WM_CREATE. It adds the notify
 * style, fills the text or the address from the other, underlines the font, fits the size and
 * attaches a tooltip to the top-level window. WindowProc relays mouse messages to the tip and
 * tracks hover through capture. On a release inside, it notifies the parent and calls OnClicked,
 * which either marks the link visited or shows the table text for the failure code. Paint draws
 * the text in the colour that GetTextColour picks from the hover and visited flags.
 */
#include "editor/link_static.h"

#include <iterator>

#include "platform/base/address_opener.h"
#include "platform/gfx/sys_colors.h"
#include "platform/ui/focus.h"
#include "platform/ui/message.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tooltip.h"
#include "resources/res_editor_dialogs.h"

namespace {

struct ErrorRow {
    int code;
    const char16_t* text;
};
// Failure codes paired with their messages; ErrorText searches them in order and formats any code
// not listed.
constexpr ErrorRow kErrors[] = {
    {0, u"The operating system is out\nof memory or resources."},
    {2, u"The specified file was not found."},
    {3, u"The specified path was not found."},
    {5, u"The operating system denied\naccess to the specified file."},
    {8, u"There was not enough memory to complete the operation."},
    {11, u"The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {26, u"A sharing violation occurred. "},
    {27, u"The filename association is\nincomplete or invalid."},
    {28, u"The DDE transaction could not\nbe completed because the request timed out."},
    {29, u"The DDE transaction failed."},
    {30, u"The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
    {31, u"There is no application associated\nwith the given filename extension."},
    {32, u"The specified dynamic-link library was not found."},
};

// Codes above this one mean the address was opened.
constexpr int kLastFailureCode = 32;

} // namespace

// The hover colour is read from the system once, at construction.
CLinkStatic::CLinkStatic() : m_hoverColor(plat::GetSysColor(plat::kColorHighlight)) {}

CLinkStatic::~CLinkStatic()
{
    // The window is destroyed first, so WM_DESTROY can remove this tool from the tip while the tip
    // may still exist.
    Destroy();
    // The tip is a window of the top-level window, which may have destroyed it already.
    m_toolTip.reset();
}

void CLinkStatic::RegisterClass()
{
    // A function-local static is initialised once, so the class is registered only on the first
    // call.
    static const bool registered = [] {
        plat::RegisterControlClass(kLinkStaticClass, [] { return std::make_unique<CLinkStatic>(); });
        return true;
    }();
    (void)registered;
}

void CLinkStatic::SetURL(plat::StringView address)
{
    m_url = plat::String(address);
    // Before creation the address is only stored, and OnCreate uses it later.
    if (!IsCreated()) return;
    if (GetWindowText().empty()) SetText(m_url);
    PositionWindow();
    if (m_toolTip) m_toolTip->UpdateTipText(this, m_url);
}

void CLinkStatic::SetVisited(bool visited)
{
    m_visited = visited;
    Redraw();
}

plat::ColorRef CLinkStatic::GetTextColour() const
{
    // Hover wins over visited, so a visited link still shows the highlight while the mouse is over
    // it.
    if (m_hover) return m_hoverColor;
    return m_visited ? m_visitedColor : m_linkColor;
}

int CLinkStatic::GotoURL(plat::StringView address)
{
    return plat::OpenAddress(plat::Utf16ToUtf8(address));
}

plat::String CLinkStatic::ErrorText(int code)
{
    for (const ErrorRow& row : kErrors)
        if (row.code == code) return row.text;
    return plat::Format(u"Unknown Error (%d) occurred.", code);
}

void CLinkStatic::ReportError(int code)
{
    plat::MessageBox(plat::String(kErrorIntro) + ErrorText(code), {}, plat::kMbOk | plat::kMbIconExclamation);
}

void CLinkStatic::OnClicked()
{
    const int result = GotoURL(m_url);
    // Codes 0 to 32 are failures: for example, 42 marks the link visited, while 2 shows "The
    // specified file was not found."
    if (result > kLastFailureCode) {
        SetVisited(true);
        return;
    }
    ReportError(result);
}

void CLinkStatic::PositionWindow()
{
    // Runs only with auto-size on, a created window, a parent to position it in and a DC to
    // measure with.
    if (!m_autoSize || !IsCreated() || !GetParent()) return;
    const std::unique_ptr<plat::Dc> dc = GetDc();
    if (!dc) return;
    const plat::Font* old = dc->Select(GetFont());
    const plat::Size extent = dc->GetTextExtent(GetWindowText());
    // The height never falls below one line of the font.
    const int height = std::max(extent.cy, dc->GetTextMetrics().height);
    dc->Select(old);

    const plat::Rect r = GetRect();
    const unsigned style = GetStyle();
    const int top = (style & plat::kSsCenterImage) ? r.top + (r.Height() - height) / 2 : r.top;
    int left = r.left;
    switch (style & plat::kSsAlignMask) {
    // For example, a rect 100 wide with text 60 wide gives left = r.left + 20, which keeps the
    // centre in place.
    case plat::kSsCenter: left = r.left + (r.Width() - extent.cx) / 2; break;
    case plat::kSsRight: left = r.right - extent.cx; break;
    default: break;
    }
    SetWindowPos(plat::Rect(left, top, left + extent.cx, top + height), plat::kSwpNoZOrder);
}

void CLinkStatic::OnCreate()
{
    // What binding a static as a link does: clicks reported, the text or the address taken
    // from the other, the font underlined, the size fitted, the hand cursor and the tip.
    ModifyStyle(0, plat::kSsNotify);
    // The text and the address each fill in from the other when empty; when both are empty, both
    // stay empty.
    if (m_url.empty()) m_url = GetWindowText();
    if (GetWindowText().empty()) SetWindowText(m_url);
    plat::FontDesc desc = GetFont()->Desc();
    desc.underline = m_underline;
    m_font = std::make_unique<plat::Font>(desc);
    SetFont(m_font.get());
    PositionWindow();
    SetClassCursor(plat::kIdcHand);
    m_toolTip = std::make_unique<plat::ToolTip>();
    // The tool is added only when the tip window was made. Otherwise m_toolTip stays set but
    // uncreated, which WindowProc checks before relaying.
    if (m_toolTip->CreateFor(*GetTopLevel())) m_toolTip->AddTool(this, m_url);
}

void CLinkStatic::Redraw()
{
    if (!IsCreated()) return;
    Invalidate();
    UpdateWindow();
}

void CLinkStatic::OnMouseMove(plat::Point client)
{
    // The first move sets hover and captures the mouse, so the move that leaves the client still
    // arrives here and clears hover.
    if (!m_hover) {
        m_hover = true;
        Redraw();
        plat::SetCapture(this);
        return;
    }
    if (!GetClientRect().Contains(client)) {
        m_hover = false;
        if (plat::GetCapture() == this) plat::ReleaseCapture();
        Redraw();
    }
}

plat::LResult CLinkStatic::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    // The tip sees the mouse first.
    if (m_toolTip && m_toolTip->IsCreated() && message >= plat::kWmMouseFirst && message <= plat::kWmMouseLast)
        m_toolTip->RelayEvent(plat::Message{this, message, wParam, lParam});
    switch (message) {
    case plat::kWmCreate:
        OnCreate();
        break;
    case plat::kWmDestroy:
        if (m_toolTip && m_toolTip->IsCreated()) m_toolTip->DelTool(this);
        break;
    case plat::kWmMouseMove:
        OnMouseMove(plat::PointFromLParam(lParam));
        return 0;
    case plat::kWmLButtonUp:
        if (GetClientRect().Contains(plat::PointFromLParam(lParam))) {
            // Only a release inside counts, and the parent hears STN_CLICKED before the address is
            // opened.
            NotifyParent(plat::kStnClicked);
            OnClicked();
        }
        return 0;
    case plat::kWmSetCursor:
        plat::SetCursor(plat::kIdcHand);
        return 1;
    default:
        break;
    }
    return plat::StaticControl::WindowProc(message, wParam, lParam);
}

void CLinkStatic::Paint(plat::Dc& dc)
{
    // No face of its own: the parent's background shows around the text.
    const plat::Window* parent = GetParent();
    const plat::Rect client = GetClientRect();
    dc.FillRect(client, plat::Brush::Solid(parent && parent->GetBackground() ? *parent->GetBackground()
                                                                             : plat::look::kFace));
    dc.SetTextColor(GetTextColour());
    const int align = static_cast<int>(GetStyle() & plat::kSsAlignMask);
    plat::DrawTextIn(dc, client, GetWindowText(), align == 3 ? 0 : align);
}
