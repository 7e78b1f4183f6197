/*
 * Shows a view's pages on screen through the same printing hooks that print them. Start prepares
 * and begins the job on a printer DC, hides the frame's visible children and lays a button bar and
 * a child Desk window over the frame. The Desk passes painting, scrolling, keys and the wheel back
 * to its owner. PagePicture draws each shown page once at the resolution GetPageDpi picks for the
 * zoom and desk size, and keeps it until the view moves away. End must run before the DC goes,
 * since OnEndPrinting draws on it.
 */
#include "editor/print_preview.h"

#include <algorithm>

#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/scroll_bar.h"

namespace {

// Paper sizes are multiplied by a dpi and divided by this: 21000 at 96 dpi gives 2016000 / 2540 =
// 793 pixels.
constexpr long long kHundredthsPerInch = 2540;

struct BarButton {
    unsigned id;
    const char16_t* text;
};
// The order is the bar's left-to-right order, and OnPreviewCommand relabels m_buttons[2], so the
// one/two-pages entry must stay third.
constexpr BarButton kBarButtons[] = {
    {CPrintPreviewWnd::kCmdNext, u"下一页"},     {CPrintPreviewWnd::kCmdPrev, u"上一页"},
    {CPrintPreviewWnd::kCmdNumPage, u"两页"},    {CPrintPreviewWnd::kCmdZoomIn, u"放大"},
    {CPrintPreviewWnd::kCmdZoomOut, u"缩小"},    {CPrintPreviewWnd::kCmdClose, u"关闭"},
};

} // namespace

// The pages' window under the bar: it paints the pages, scrolls and takes the keys and the
// wheel, all of which its owner does.
class CPrintPreviewWnd::Desk : public plat::Window {
public:
    explicit Desk(CPrintPreviewWnd& owner) : m_owner(owner) {}

protected:
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override
    {
        switch (message) {
        case plat::kWmPaint: {
            plat::PaintDc dc(*this);
            m_owner.PaintDesk(dc);
            return 0;
        }
        case plat::kWmEraseBkgnd:
            // Reports the background as erased because PaintDesk fills the whole client itself.
            return 1;
        case plat::kWmVScroll:
        case plat::kWmHScroll:
            m_owner.OnDeskScroll(message == plat::kWmVScroll ? plat::kSbVert : plat::kSbHorz, plat::LoWord(wParam),
                                 static_cast<int>(plat::HiWord(wParam)));
            return 0;
        case plat::kWmMouseWheel:
            // A wheel delta of one kWheelDelta scrolls kWheelStep (60) pixels; a positive delta
            // lowers the position, moving the view up.
            m_owner.ScrollTo(plat::kSbVert,
                             GetScrollPos(plat::kSbVert) - plat::WheelDelta(wParam) * kWheelStep / plat::kWheelDelta);
            return 0;
        case plat::kWmKeyDown:
            if (m_owner.OnDeskKey(static_cast<unsigned>(wParam))) return 0;
            // Keys that OnDeskKey does not map fall through to DefWindowProc.
            break;
        case plat::kWmLButtonDown:
            // Takes the focus on a click so that the arrow and page keys reach OnDeskKey.
            plat::SetFocus(this);
            return 0;
        default:
            break;
        }
        return DefWindowProc(message, wParam, lParam);
    }

private:
    CPrintPreviewWnd& m_owner;
};

CPrintPreviewWnd::CPrintPreviewWnd(CPrintHooks& hooks) : m_hooks(hooks) {}

plat::Window* CPrintPreviewWnd::GetDesk() const
{
    return m_desk.get();
}

CPrintPreviewWnd::~CPrintPreviewWnd()
{
    // End runs first, while m_dc and m_info still exist for OnEndPrinting and the hidden windows
    // are still alive to be shown again; the children go before this window.
    End();
    m_buttons.clear();
    m_desk.reset();
    Destroy();
}

plat::Size CPrintPreviewWnd::PaperPixels(int dpi) const
{
    const plat::Size paper = m_info.destination.paper;
    // 64-bit intermediates keep paper size times dpi from overflowing int.
    return plat::Size(static_cast<int>(paper.cx * static_cast<long long>(dpi) / kHundredthsPerInch),
                      static_cast<int>(paper.cy * static_cast<long long>(dpi) / kHundredthsPerInch));
}

plat::Size CPrintPreviewWnd::DeskArea() const
{
    const plat::Rect desk = m_desk ? m_desk->GetWindowRect() : plat::Rect();
    const int count = m_twoPages ? 2 : 1;
    // The window rect counts the scroll bars' room as desk; clamping to 1 keeps the fitted dpi
    // positive. Example: 800 wide with two pages gives (800 - 24) / 2 = 388 per page.
    return plat::Size(std::max(1, (desk.Width() - kMargin * (count + 1)) / count),
                      std::max(1, desk.Height() - 2 * kMargin));
}

int CPrintPreviewWnd::GetPageDpi() const
{
    const plat::Size paper = m_info.destination.paper;
    // A paper with no size would divide by zero in the fitted case.
    if (paper.cx <= 0 || paper.cy <= 0) return plat::kScreenDpi;
    long long dpi = static_cast<long long>(plat::kScreenDpi) * m_zoom;
    if (m_zoom == 0) {
        // Fitted: the largest resolution at which the paper lies whole on the desk.
        const plat::Size area = DeskArea();
        // Example: area 388 x 600 on paper 21000 x 29700 gives min(46, 51) = 46.
        dpi = std::min(area.cx * kHundredthsPerInch / paper.cx, area.cy * kHundredthsPerInch / paper.cy);
    }
    return plat::RenderDpiFor(paper, static_cast<int>(std::clamp<long long>(dpi, 1, plat::kMaxRenderDpi)));
}

bool CPrintPreviewWnd::UseDpi(int dpi)
{
    // Keeps the current DC, and with it the kept pictures, when only the zoom's buttons changed
    // nothing.
    if (m_dc && m_dc->LogPixelsX() == dpi) return true;
    plat::PrintDestination shown = m_info.destination;
    shown.dpi = dpi;
    auto dc = std::make_unique<plat::PrinterDc>(shown);
    // On failure the old DC and pictures stay, and the caller gets false.
    if (!dc->IsValid()) return false;
    m_dc = std::move(dc);
    m_info.drawRect = plat::Rect(0, 0, m_dc->GetDeviceCaps(plat::kHorzRes), m_dc->GetDeviceCaps(plat::kVertRes));
    // Pictures drawn at the old resolution would no longer fit PaperPixels.
    m_pictures.clear();
    return true;
}

bool CPrintPreviewWnd::Start(plat::Window* frame)
{
    m_info = plat::PrintInfo();
    // Set before OnPreparePrinting so that DoPreparePrinting skips the print dialog.
    m_info.preview = true;
    if (!frame || !m_hooks.OnPreparePrinting(m_info)) return false;
    // The job begins at the screen's resolution; the pages are drawn at the one they are
    // shown at once the desk's size is known.
    if (!UseDpi(plat::RenderDpiFor(m_info.destination.paper, plat::kScreenDpi))) return false;
    m_frame = frame;
    m_hooks.OnBeginPrinting(*m_dc, m_info);
    // Set only after OnBeginPrinting, so End calls OnEndPrinting only for a job that began.
    m_begun = true;
    // A minPage below 1 still starts the view on page 1.
    m_page = std::max(1, m_info.minPage);
    for (plat::Window* child : std::vector<plat::Window*>(frame->GetChildren())) {
        // Only windows shown now are hidden and recorded, so End shows exactly those again.
        if (!child->IsWindowVisible()) continue;
        child->ShowWindow(plat::kSwHide);
        m_hidden.push_back(child);
    }
    SetBackground(kDeskColor);
    if (!Create(frame, frame->GetClientRect(), plat::kWsChild | plat::kWsVisible | plat::kWsClipChildren)) {
        // Each failure after the job began goes through End, which ends the job and shows the
        // frame's windows again.
        End();
        return false;
    }
    int x = kButtonGap;
    for (const BarButton& b : kBarButtons) {
        auto button = std::make_unique<plat::Button>();
        // Buttons are centred in the bar: (30 - 22) / 2 = 4 down to 26.
        button->Create(this, plat::Rect(x, (kBarHeight - kButtonHeight) / 2, x + kButtonWidth,
                                        (kBarHeight + kButtonHeight) / 2),
                       plat::kWsChild | plat::kWsVisible | plat::kBsPushButton, static_cast<int>(b.id));
        button->SetWindowText(b.text);
        m_buttons.push_back(std::move(button));
        x += kButtonWidth + kButtonGap;
    }
    m_desk = std::make_unique<Desk>(*this);
    m_desk->SetBackground(kDeskColor);
    // A one-pixel placeholder; PlaceDesk gives the desk its real size and scroll bars.
    if (!m_desk->Create(this, plat::Rect(0, kBarHeight, 1, kBarHeight + 1), plat::kWsChild | plat::kWsVisible)) {
        End();
        return false;
    }
    PlaceDesk();
    plat::SetFocus(m_desk.get());
    Invalidate();
    return true;
}

void CPrintPreviewWnd::End()
{
    // The guard makes End safe to call twice, as the destructor does after the frame has ended the
    // preview.
    if (!m_begun) return;
    m_begun = false;
    m_hooks.OnEndPrinting(*m_dc, m_info);
    for (plat::Window* w : m_hidden) w->ShowWindow(plat::kSwShow);
    m_hidden.clear();
    // The window is hidden, not destroyed, so the destructor still owns it.
    if (IsCreated()) ShowWindow(plat::kSwHide);
}

const plat::Bitmap* CPrintPreviewWnd::PagePicture(int page)
{
    // UseDpi may clear every kept picture when the zoom or desk size changed the resolution.
    if (!m_dc || page < m_info.minPage || page > m_info.maxPage || !UseDpi(GetPageDpi())) return nullptr;
    // Only the pages shown are kept: a page drawn at twice its size is megabytes.
    const int last = m_page + (m_twoPages ? 1 : 0);
    // Example: m_page 3 in two-page mode keeps pages 3 and 4 and the page asked for, and drops the
    // rest.
    std::erase_if(m_pictures, [&](const auto& entry) { return entry.first != page && (entry.first < m_page || entry.first > last); });
    auto it = m_pictures.find(page);
    if (it != m_pictures.end()) return it->second.get();
    m_dc->StartPage();
    // OnPrint reads the page number from m_info, so it is set before the call.
    m_info.currentPage = page;
    m_hooks.OnPrint(*m_dc, m_info);
    std::unique_ptr<plat::Bitmap>& picture = m_pictures[page];
    picture = m_dc->TakePage();
    return picture.get();
}

plat::Rect CPrintPreviewWnd::PageRect(int slot) const
{
    const int count = m_twoPages ? 2 : 1;
    // In two-page mode a last odd page leaves slot 1 empty.
    if (!m_desk || slot < 0 || slot >= count || m_page + slot > m_info.maxPage) return plat::Rect();
    const plat::Size page = PaperPixels(GetPageDpi());
    if (page.cx <= 0 || page.cy <= 0) return plat::Rect();
    // The pages side by side with the desk around them, centred where they are smaller than
    // the desk, else where the bars have scrolled them.
    const plat::Rect client = m_desk->GetClientRect();
    const int width = count * page.cx + (count + 1) * kMargin, height = page.cy + 2 * kMargin;
    // Example: client 1000 wide, pages 400 wide, two pages: width 824, so x = 88 and slot 1 starts
    // at 88 + 8 + 408 = 504.
    const int x = width < client.Width() ? (client.Width() - width) / 2 : -m_desk->GetScrollPos(plat::kSbHorz);
    const int y = height < client.Height() ? (client.Height() - height) / 2 : -m_desk->GetScrollPos(plat::kSbVert);
    const int left = x + kMargin + slot * (page.cx + kMargin), top = y + kMargin;
    return plat::Rect(left, top, left + page.cx, top + page.cy);
}

void CPrintPreviewWnd::PlaceDesk()
{
    if (!m_desk) return;
    const plat::Rect client = GetClientRect();
    // The bottom is kept at least kBarHeight so the desk's height is never negative.
    m_desk->MoveWindow(plat::Rect(0, kBarHeight, client.right, std::max(kBarHeight, client.bottom)));
    UpdateScrollBars();
}

void CPrintPreviewWnd::UpdateScrollBars()
{
    if (!m_desk) return;
    const int count = m_twoPages ? 2 : 1;
    const plat::Size page = PaperPixels(GetPageDpi());
    const plat::Size content(count * page.cx + (count + 1) * kMargin, page.cy + 2 * kMargin);
    // A bar takes room from the desk, which may make the other one needed too.
    const plat::Rect desk = m_desk->GetWindowRect();
    bool vertical = content.cy > desk.Height(), horizontal = content.cx > desk.Width();
    // Example: content 790 wide on an 800-wide desk needs no horizontal bar alone, but needs one
    // once a vertical bar narrows the desk below 790.
    horizontal = horizontal || (vertical && content.cx > desk.Width() - plat::kScrollBarSize);
    vertical = vertical || (horizontal && content.cy > desk.Height() - plat::kScrollBarSize);
    m_desk->ShowScrollBar(plat::kSbVert, vertical);
    m_desk->ShowScrollBar(plat::kSbHorz, horizontal);
    const plat::Rect client = m_desk->GetClientRect();
    plat::ScrollInfo info;
    // The page sizes come from the client as left after the bars were shown.
    info.max = content.cx - 1;
    info.page = static_cast<unsigned>(client.Width());
    m_desk->SetScrollInfo(plat::kSbHorz, info, plat::kSifRange | plat::kSifPage);
    info.max = content.cy - 1;
    info.page = static_cast<unsigned>(client.Height());
    m_desk->SetScrollInfo(plat::kSbVert, info, plat::kSifRange | plat::kSifPage);
    m_desk->Invalidate();
}

void CPrintPreviewWnd::ScrollTo(int bar, int position)
{
    if (!m_desk) return;
    const int before = m_desk->SetScrollPos(bar, position);
    // SetScrollPos returns the old position; the desk repaints only when the stored position
    // really moved.
    if (m_desk->GetScrollPos(bar) != before) m_desk->Invalidate();
}

void CPrintPreviewWnd::OnDeskScroll(int bar, unsigned code, int thumbPos)
{
    if (!m_desk) return;
    // When NewScrollPos gives no position the view stays put.
    if (const std::optional<int> to = plat::NewScrollPos(m_desk->GetScrollInfo(bar), code, thumbPos, kLineStep))
        ScrollTo(bar, *to);
}

bool CPrintPreviewWnd::OnDeskKey(unsigned key)
{
    struct KeyScroll {
        unsigned key;
        int bar;
        unsigned code;
    };
    static constexpr KeyScroll kKeys[] = {
        {plat::kVkUp, plat::kSbVert, plat::kSbLineUp},       {plat::kVkDown, plat::kSbVert, plat::kSbLineDown},
        {plat::kVkPrior, plat::kSbVert, plat::kSbPageUp},    {plat::kVkNext, plat::kSbVert, plat::kSbPageDown},
        {plat::kVkHome, plat::kSbVert, plat::kSbTop},        {plat::kVkEnd, plat::kSbVert, plat::kSbBottom},
        {plat::kVkLeft, plat::kSbHorz, plat::kSbLineLeft},   {plat::kVkRight, plat::kSbHorz, plat::kSbLineRight},
    };
    for (const KeyScroll& k : kKeys)
        if (k.key == key) {
            // These keys are sent as the matching scroll-bar codes, so they move by kLineStep or a
            // page as the bars do.
            OnDeskScroll(k.bar, k.code, 0);
            return true;
        }
    return false;
}

void CPrintPreviewWnd::OnPreviewCommand(unsigned id)
{
    const int step = m_twoPages ? 2 : 1;
    switch (id) {
    case kCmdNext:
        // Example: page 5 of 6 in two-page mode stays, since 7 is past maxPage.
        if (m_page + step <= m_info.maxPage) m_page += step;
        break;
    case kCmdPrev:
        // Clamped so that Previous never goes before minPage.
        m_page = std::max(m_info.minPage, m_page - step);
        break;
    case kCmdNumPage:
        m_twoPages = !m_twoPages;
        if (m_buttons.size() > 2) m_buttons[2]->SetWindowText(m_twoPages ? u"一页" : u"两页");
        break;
    case kCmdZoomIn:
        m_zoom = std::min(kMaxZoom, m_zoom + 1);
        break;
    case kCmdZoomOut:
        m_zoom = std::max(0, m_zoom - 1);
        break;
    case kCmdClose:
        // The frame ends the preview once this message is done with.
        if (m_frame) plat::PostMessage(m_frame, plat::kWmCommand, kCmdClose, 0);
        // Close changes no view, so it skips the reset and repaint below.
        return;
    default:
        return;
    }
    // Each new view of the pages starts at their top left; the keys go on scrolling it.
    if (m_desk) {
        // Zoom and page-count changes also change the resolution, so PagePicture redraws at the
        // next paint.
        m_desk->SetScrollPos(plat::kSbVert, 0);
        m_desk->SetScrollPos(plat::kSbHorz, 0);
        UpdateScrollBars();
        plat::SetFocus(m_desk.get());
    }
    Invalidate();
}

void CPrintPreviewWnd::PaintBar(plat::Dc& dc)
{
    const plat::Rect client = GetClientRect();
    // Only the bar's strip is filled; the buttons and the desk are child windows clipped out.
    dc.FillRect(plat::Rect(0, 0, client.right, kBarHeight), plat::Brush::Solid(plat::Rgb(212, 208, 200)));
}

void CPrintPreviewWnd::PaintDesk(plat::Dc& dc)
{
    dc.FillRect(m_desk->GetClientRect(), plat::Brush::Solid(kDeskColor));
    // Both slots are tried; PageRect leaves the second one empty in one-page mode.
    for (int slot = 0; slot < 2; ++slot) {
        const plat::Rect r = PageRect(slot);
        if (r.IsEmpty()) continue;
        const plat::Bitmap* picture = PagePicture(m_page + slot);
        if (!picture) continue;
        // Drawn at the resolution it is shown at: pixel for pixel.
        dc.StretchBitmap(r.left, r.top, picture->Width(), picture->Height(), *picture);
        const plat::Pen frame(plat::kPenSolid, 1, plat::Rgb(0, 0, 0));
        const plat::Pen* old = dc.Select(&frame);
        // The frame lies one pixel outside the picture, so it never covers the page's edge pixels.
        const plat::Point box[] = {{r.left - 1, r.top - 1}, {r.right, r.top - 1}, {r.right, r.bottom},
                                   {r.left - 1, r.bottom}, {r.left - 1, r.top - 1}};
        dc.Polyline(box);
        dc.Select(old);
    }
}

plat::LResult CPrintPreviewWnd::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    switch (message) {
    case plat::kWmPaint: {
        plat::PaintDc dc(*this);
        PaintBar(dc);
        return 0;
    }
    case plat::kWmEraseBkgnd:
        return 1;
    case plat::kWmSize:
        PlaceDesk();
        // Invalidate repaints the bar at its new width; PlaceDesk has already resized the desk.
        Invalidate();
        return DefWindowProc(message, wParam, lParam);
    case plat::kWmSetFocus:
        // Focus given to the preview moves on to the desk, which handles the keys.
        if (m_desk) plat::SetFocus(m_desk.get());
        return 0;
    case plat::kWmCommand:
        OnPreviewCommand(plat::LoWord(wParam));
        // Returns 1 for every command, including those OnPreviewCommand ignores.
        return 1;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}
