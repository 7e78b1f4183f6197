#include "editor/print_preview.h"

#include <algorithm>

#include "platform/ui/message.h"
#include "platform/ui/message_queue.h"

namespace {

struct BarButton {
    unsigned id;
    const char16_t* text;
};
constexpr BarButton kBarButtons[] = {
    {CPrintPreviewWnd::kCmdNext, u"下一页"},     {CPrintPreviewWnd::kCmdPrev, u"上一页"},
    {CPrintPreviewWnd::kCmdNumPage, u"两页"},    {CPrintPreviewWnd::kCmdZoomIn, u"放大"},
    {CPrintPreviewWnd::kCmdZoomOut, u"缩小"},    {CPrintPreviewWnd::kCmdClose, u"关闭"},
};

} // namespace

CPrintPreviewWnd::CPrintPreviewWnd(CPrintHooks& hooks) : m_hooks(hooks) {}

CPrintPreviewWnd::~CPrintPreviewWnd()
{
    End();
    m_buttons.clear();
    Destroy();
}

plat::Size CPrintPreviewWnd::PaperPixels() const
{
    const plat::Size paper = m_info.destination.paper;
    const int dpi = m_dc ? m_dc->LogPixelsX() : plat::kScreenDpi;
    return plat::Size(static_cast<int>(paper.cx * static_cast<long long>(dpi) / 2540),
                      static_cast<int>(paper.cy * static_cast<long long>(dpi) / 2540));
}

bool CPrintPreviewWnd::Start(plat::Window* frame)
{
    m_info = plat::PrintInfo();
    m_info.preview = true;
    if (!frame || !m_hooks.OnPreparePrinting(m_info)) return false;
    // The pages are looked at on the screen: drawn at its resolution on the printer's paper.
    plat::PrintDestination shown = m_info.destination;
    shown.dpi = plat::kScreenDpi;
    m_dc = std::make_unique<plat::PrinterDc>(shown);
    if (!m_dc->IsValid()) {
        m_dc.reset();
        return false;
    }
    m_frame = frame;
    m_info.drawRect = plat::Rect(0, 0, m_dc->GetDeviceCaps(plat::kHorzRes), m_dc->GetDeviceCaps(plat::kVertRes));
    m_hooks.OnBeginPrinting(*m_dc, m_info);
    m_begun = true;
    m_page = std::max(1, m_info.minPage);
    for (plat::Window* child : std::vector<plat::Window*>(frame->GetChildren())) {
        if (!child->IsWindowVisible()) continue;
        child->ShowWindow(plat::kSwHide);
        m_hidden.push_back(child);
    }
    SetBackground(kDeskColor);
    if (!Create(frame, frame->GetClientRect(), plat::kWsChild | plat::kWsVisible | plat::kWsClipChildren)) {
        End();
        return false;
    }
    int x = kButtonGap;
    for (const BarButton& b : kBarButtons) {
        auto button = std::make_unique<plat::Button>();
        button->Create(this, plat::Rect(x, (kBarHeight - kButtonHeight) / 2, x + kButtonWidth,
                                        (kBarHeight + kButtonHeight) / 2),
                       plat::kWsChild | plat::kWsVisible | plat::kBsPushButton, static_cast<int>(b.id));
        button->SetWindowText(b.text);
        m_buttons.push_back(std::move(button));
        x += kButtonWidth + kButtonGap;
    }
    Invalidate();
    return true;
}

void CPrintPreviewWnd::End()
{
    if (!m_begun) return;
    m_begun = false;
    m_hooks.OnEndPrinting(*m_dc, m_info);
    for (plat::Window* w : m_hidden) w->ShowWindow(plat::kSwShow);
    m_hidden.clear();
    if (IsCreated()) ShowWindow(plat::kSwHide);
}

const plat::Bitmap* CPrintPreviewWnd::PagePicture(int page)
{
    if (!m_dc || page < m_info.minPage || page > m_info.maxPage) return nullptr;
    auto it = m_pictures.find(page);
    if (it != m_pictures.end()) return it->second.get();
    m_dc->StartPage();
    m_info.currentPage = page;
    m_hooks.OnPrint(*m_dc, m_info);
    std::unique_ptr<plat::Bitmap>& picture = m_pictures[page];
    picture = m_dc->TakePage();
    return picture.get();
}

plat::Rect CPrintPreviewWnd::PageRect(int slot) const
{
    const int count = m_twoPages ? 2 : 1;
    if (slot < 0 || slot >= count || m_page + slot > m_info.maxPage) return plat::Rect();
    const plat::Rect client = GetClientRect();
    const plat::Size paper = PaperPixels();
    if (paper.cx <= 0 || paper.cy <= 0) return plat::Rect();
    const int areaW = std::max(1, (client.Width() - kMargin * (count + 1)) / count);
    const int areaH = std::max(1, client.Height() - kBarHeight - 2 * kMargin);
    int w = paper.cx, h = paper.cy;
    if (m_zoom == 0) {
        // Fitted: the larger of the two ratios decides.
        if (static_cast<long long>(paper.cx) * areaH > static_cast<long long>(paper.cy) * areaW) {
            w = areaW;
            h = static_cast<int>(static_cast<long long>(paper.cy) * areaW / paper.cx);
        } else {
            h = areaH;
            w = static_cast<int>(static_cast<long long>(paper.cx) * areaH / paper.cy);
        }
    } else {
        w *= m_zoom;
        h *= m_zoom;
    }
    const int left = kMargin + slot * (areaW + kMargin) + std::max(0, (areaW - w) / 2);
    const int top = kBarHeight + kMargin + std::max(0, (areaH - h) / 2);
    return plat::Rect(left, top, left + w, top + h);
}

void CPrintPreviewWnd::OnPreviewCommand(unsigned id)
{
    const int step = m_twoPages ? 2 : 1;
    switch (id) {
    case kCmdNext:
        if (m_page + step <= m_info.maxPage) m_page += step;
        break;
    case kCmdPrev:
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
        return;
    default:
        return;
    }
    Invalidate();
}

void CPrintPreviewWnd::PaintPreview(plat::Dc& dc)
{
    const plat::Rect client = GetClientRect();
    const plat::Brush desk = plat::Brush::Solid(kDeskColor);
    dc.FillRect(client, desk);
    const plat::Brush bar = plat::Brush::Solid(plat::Rgb(212, 208, 200));
    dc.FillRect(plat::Rect(0, 0, client.right, kBarHeight), bar);
    for (int slot = 0; slot < 2; ++slot) {
        const plat::Rect r = PageRect(slot);
        if (r.IsEmpty()) continue;
        const plat::Bitmap* picture = PagePicture(m_page + slot);
        if (!picture) continue;
        dc.StretchBitmap(r.left, r.top, r.Width(), r.Height(), *picture);
        const plat::Pen frame(plat::kPenSolid, 1, plat::Rgb(0, 0, 0));
        const plat::Pen* old = dc.Select(&frame);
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
        PaintPreview(dc);
        return 0;
    }
    case plat::kWmEraseBkgnd:
        return 1;
    case plat::kWmSize:
        Invalidate();
        return DefWindowProc(message, wParam, lParam);
    case plat::kWmCommand:
        OnPreviewCommand(plat::LoWord(wParam));
        return 1;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}
