/*
 * Hosts a document pane: it makes the document, then the page canvas and the ruler as siblings in
 * its own parent, and keeps their placement and the scroll bars in step with the document's extent
 * and the zoom. Scroll positions pass through three spaces. Twips become document pixels through
 * the document, and document pixels become scroll units through m_divisor, which only divides the
 * vertical axis. LayoutChildren recomputes the divisor and scroll ranges before placing the
 * children, so zoom, resize and ruler changes all go through it, and Rescale or OnZoom then
 * restore the position proportionally. Printing and the preview hide the children between
 * OnBeginPrinting and OnEndPrinting, and the clipboard calls pass straight to the platform by
 * format name.
 */
#include "editor/ql_view.h"

#include <algorithm>

#include "document/doc_body.h"
#include "document/format_state.h"
#include "document/ql_doc.h"
#include "document/spell_error.h"
#include "document/text_flow.h"
#include "document/units.h"
#include "editor/print_preview.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/base/saturate.h"
#include "platform/ui/message_queue.h"

namespace {

// Indexed by command id minus kCmdZoomFirst, so the seven commands 35030 to 35036 map in order;
// kCmdZoom100 (35033) is index 3, which is 1.0.
constexpr double kZooms[] = {2.0, 1.5, 1.25, 1.0, 0.75, 0.5, 0.25};
// The framework's wheel handling scrolls three lines a notch.
constexpr int kWheelLines = 3;

// a x b / c without overflow; 0 for c = 0.
int Scale(int a, int b, int c)
{
    // The product is taken in 64 bits before dividing, so Scale(300, 2000, 1000) gives 600 even
    // when a x b alone would pass the int range.
    return c == 0 ? 0 : static_cast<int>(std::int64_t(a) * b / c);
}

} // namespace

// Registers the view's command handlers; they capture this, so they act on the view's members only
// as long as it exists.
CQlView::CQlView(CDocFrame* frame, CCharWidthCache* widthCache) : m_frame(frame), m_widthCache(widthCache)
{
    OnCommandRange(kCmdZoomFirst, kCmdZoomLast, [this](unsigned id) { OnZoom(id); });
    // The preview's close button reaches the view through the frame's route.
    OnCommand(kCmdPreviewClose, [this](unsigned) { ClosePreview(); });
    // A suggestion of the context menu replaces the misspelt word it was offered for.
    OnCommandRange(kSpellSuggestionFirstId, kSpellSuggestionFirstId + CSpellError::kMaxSuggestions - 1,
                   [this](unsigned id) {
                       // Nothing changes when there is no document or the document refuses the
                       // chosen suggestion id, so the cursor and repaint below follow only a
                       // replacement made.
                       if (!m_doc || !m_doc->ChooseSpellSuggestion(static_cast<int>(id))) return;
                       m_cursors->SetCursorFor(1, true);
                       if (m_canvas) m_canvas->RequestRepaint();
                   });
}

CQlView::~CQlView()
{
    // The preview goes first, as it draws through this view and its document.
    m_preview.reset();
    // The windows that show the document go before it, so that no paint or message of
    // theirs meets a document half gone.
    if (m_canvas) m_canvas->Destroy();
    m_canvas.reset();
    if (m_ruler) m_ruler->Destroy();
    m_ruler.reset();
    // The document is released only after both of its windows are destroyed.
    m_doc.reset();
    // The view's own window is destroyed last, after everything it laid out.
    Destroy();
}

bool CQlView::CreateView(plat::Window* parent, const plat::Rect& rect, int id)
{
    // The grey desk colour is set before Create so that the first paint already uses it.
    SetBackground(kBackground);
    const unsigned style = plat::kWsChild | plat::kWsVisible | plat::kWsClipSiblings | plat::kWsClipChildren |
                           plat::kWsHScroll | plat::kWsVScroll;
    if (!Create(parent, rect, style, id, plat::kWsExClientEdge)) return false;
    // OnInitialUpdate makes the document, canvas and ruler, and ResetScroll then lays them out;
    // the reverse order would lay out children that do not exist yet.
    OnInitialUpdate();
    ResetScroll();
    return true;
}

void CQlView::OnInitialUpdate()
{
    // Placeholder scroll sizes until the document exists and LayoutChildren can measure it.
    SetScrollSizes(plat::Size(100, 100), RectSize(GetClientRect()));
    m_divisor = 1;
    // The ruler starts shown; ShowRuler changes it later.
    m_rulerShown = 1;
    m_doc = std::make_unique<CQlDoc>(this, m_frame);
    // The width cache reaches the document before Reset, so the first layout already uses it.
    if (m_widthCache) m_doc->SetWidthCache(m_widthCache);
    m_doc->Reset();
    plat::Window* parent = GetParent();
    // The canvas and the ruler are children of the view's parent, not of the view, and start at 1
    // x 1 until LayoutChildren places them.
    m_canvas = std::make_unique<CQlCanvas>(this, m_doc.get());
    m_canvas->Create(parent, plat::Rect(0, 0, 1, 1), plat::kWsChild | plat::kWsVisible | plat::kWsClipSiblings,
                     CQlCanvas::kControlId);
    m_ruler = std::make_unique<CQlRuler>(m_doc.get());
    m_ruler->Create(parent, plat::Rect(0, 0, 1, 1), plat::kWsChild | plat::kWsVisible | plat::kWsClipChildren,
                    CQlRuler::kControlId);
}

void CQlView::ShowRuler(bool show)
{
    m_rulerShown = show ? 1 : 0;
    // A hidden ruler does not follow the caret; shown again, it takes the caret paragraph's
    // indents, so that a drag starts from them and not from a paragraph left long ago.
    if (show && m_ruler && m_doc && m_doc->GetFormatState()) {
        const CParaFormat& p = m_doc->GetFormatState()->m_paraFormat;
        m_ruler->SetIndents(p.m_firstIndent, p.m_leftIndent, p.m_rightIndent);
    }
    if (m_ruler) m_ruler->ShowWindow(show ? plat::kSwShow : plat::kSwHide);
    // Rescale lays out again with or without the ruler's height and keeps the relative scroll
    // position.
    Rescale();
}

void CQlView::ResetScroll()
{
    SetScrollSizes(plat::Size(100, 100), RectSize(GetClientRect()));
    SetScrollPos(plat::kSbHorz, 0);
    SetScrollPos(plat::kSbVert, 0);
    m_divisor = 1;
    // Laid out twice: the second pass works from the client area as the first pass's scroll ranges
    // left it.
    LayoutChildren();
    LayoutChildren();
}

plat::Size CQlView::GetDocExtent() const
{
    if (!m_doc) return plat::Size();
    const plat::Size twips = m_doc->GetTotalExtent();
    return plat::Size(m_doc->TwipsToPixels(twips.cx), m_doc->TwipsToPixels(twips.cy));
}

plat::Size CQlView::GetPageClientSizeAt100() const
{
    if (!m_doc) return plat::Size();
    const plat::Size paper = m_doc->GetPaperSizeTwips();
    const auto pixels = [](std::int64_t twips) {
        // Uses the desktop DPI and no zoom, so the result stays the same whatever the zoom is.
        return TruncToInt(double(CDocContext::DesktopDpiX()) * double(twips) / kTwipsPerInch);
    };
    // The desk margin lies on both sides of the paper, hence twice.
    const std::int64_t desk = 2 * std::int64_t(CDocContext::kDeskMargin);
    // The ruler's height is added in 64 bits and saturated to int.
    return plat::Size(pixels(paper.cx + desk), plat::SaturateI32(std::int64_t(pixels(paper.cy + desk)) + GetRulerHeight()));
}

void CQlView::SetScrollSizes(plat::Size total, plat::Size page)
{
    m_total = total;
    m_page = page;
    for (int bar : {plat::kSbHorz, plat::kSbVert}) {
        plat::ScrollInfo info = GetScrollInfo(bar);
        info.min = 0;
        // The range is inclusive, so a total of 100 gives max 99; a total of 0 still gives max 0.
        info.max = std::max(0, (bar == plat::kSbHorz ? total.cx : total.cy) - 1);
        // A negative page size, from an empty client area, becomes 0.
        info.page = static_cast<unsigned>(std::max(0, bar == plat::kSbHorz ? page.cx : page.cy));
        SetScrollInfo(bar, info, plat::kSifRange | plat::kSifPage);
    }
}

void CQlView::UpdateScrollSizes()
{
    const plat::Rect client = GetClientRect();
    const int width = client.Width();
    const int g = GetRulerHeight();
    // A view lower than the ruler still shows one row of the desk.
    const int height = std::max(1, client.Height() - g);
    const plat::Size extent = GetDocExtent();
    // The divisor is the ceiling of extent / 30000: an extent of 75000 gives 3, and any extent up
    // to 30000 gives 1.
    m_divisor = std::max(1, static_cast<int>((std::int64_t(extent.cy) + kMaxVerticalRange - 1) / kMaxVerticalRange));
    // Adds height x (divisor - 1) so that the last position, multiplied back by the divisor,
    // reaches the end of the extent. With extent 75000, height 600, divisor 3 and no ruler, the
    // total is 25400 and the last position is 24800, which is 74400, or 75000 minus 600.
    const std::int64_t cy = g + (std::int64_t(extent.cy) + std::int64_t(height) * (m_divisor - 1)) / m_divisor;
    SetScrollSizes(plat::Size(extent.cx, static_cast<int>(cy)), plat::Size(width, height));
}

plat::Point CQlView::ToParent(plat::Point client) const
{
    const plat::Point screen = ClientToScreen(client);
    // The canvas and ruler live in the parent, so view points go through screen coordinates; with
    // no parent the screen point is returned.
    return GetParent() ? GetParent()->ScreenToClient(screen) : screen;
}

void CQlView::LayoutChildren()
{
    const plat::Rect client = GetClientRect();
    const int width = client.Width();
    const int height = client.Height();
    // A minimised or empty view keeps its old layout and scroll sizes.
    if (width <= 0 || height <= 0) return;
    // The scroll sizes are set before the extent is read for placement, so both use the same
    // divisor and client area.
    UpdateScrollSizes();
    const int g = GetRulerHeight();
    const plat::Size extent = GetDocExtent();
    // The canvas is no wider than the view nor than the desk, and at least 1 pixel.
    const int w = std::max(1, std::min(width, extent.cx));
    const int h = std::max(1, std::min(height - g, extent.cy));
    // A desk narrower than the view is centred: width 1000 and extent 800 give x = 100.
    const int x = std::max(0, (width - w) / 2);
    // The canvas never starts above the ruler's bottom edge.
    const int y = std::max(g, (height - h) / 2);
    if (m_canvas && m_canvas->IsCreated()) {
        const plat::Point at = ToParent(plat::Point(x, y));
        m_canvas->Place(at.x, at.y, w, h);
    }
    if (m_ruler && m_ruler->IsCreated()) {
        const plat::Point at = ToParent(plat::Point(0, 0));
        // The ruler always spans the view's full width at its top.
        m_ruler->SetWindowPos(plat::Rect(at.x, at.y, at.x + width, at.y + CQlRuler::kHeight), 0);
        // The scale follows the zoom, the paper and the canvas's place.
        m_ruler->Invalidate();
    }
}

void CQlView::Rescale()
{
    const plat::Size before = GetTotalSize();
    // With no total yet there is no relative position to keep, and no layout runs.
    if (before.cx == 0 || before.cy == 0) return;
    const plat::Point position = GetScrollPosition();
    LayoutChildren();
    const plat::Size after = GetTotalSize();
    ScrollToDocPosition(
        plat::Point(Scale(position.x, after.cx, before.cx), Scale(position.y, after.cy, before.cy)));
}

plat::Point CQlView::GetScrollUnitPosition() const
{
    return plat::Point(GetScrollPos(plat::kSbHorz), GetScrollPos(plat::kSbVert));
}

plat::Point CQlView::GetScrollPosition()
{
    const plat::Point p = GetScrollUnitPosition();
    // Precision is limited by the divisor: with divisor 3, scroll unit 10 is document pixel 30,
    // and pixels 31 and 32 cannot be reached.
    return plat::Point(p.x, p.y * m_divisor);
}

plat::Size CQlView::GetTotalSize() const
{
    return plat::Size(m_total.cx, m_total.cy * m_divisor);
}

plat::Point CQlView::ToScrollUnits(plat::Point docPixels) const
{
    return plat::Point(docPixels.x, docPixels.y / m_divisor);
}

void CQlView::ScrollToDocPosition(plat::Point docPixels)
{
    ScrollToPosition(ToScrollUnits(docPixels));
}

void CQlView::ScrollToPosition(plat::Point scrollUnits)
{
    const plat::Point before = GetScrollUnitPosition();
    SetScrollPos(plat::kSbHorz, scrollUnits.x);
    SetScrollPos(plat::kSbVert, scrollUnits.y);
    // The canvas is a window of its own: it shows the new part of the desk by painting.
    if (m_canvas && GetScrollUnitPosition() != before) m_canvas->Invalidate(false);
    // The ruler scrolls sideways with the canvas.
    if (m_ruler && GetScrollUnitPosition().x != before.x) m_ruler->Invalidate();
}

double CQlView::ZoomForCommand(unsigned id)
{
    // An id outside the zoom commands gives 1.0 rather than reading past the table.
    if (id < kCmdZoomFirst || id > kCmdZoomLast) return 1.0;
    return kZooms[id - kCmdZoomFirst];
}

void CQlView::OnZoom(unsigned id)
{
    if (id < kCmdZoomFirst || id > kCmdZoomLast) return;
    CFormatState* state = m_doc ? m_doc->GetFormatState() : nullptr;
    const double zoom = ZoomForCommand(id);
    // The zoom is stored before the layout, and the layout then reads the new extent; an unchanged
    // zoom skips the whole relayout.
    if (state && state->m_zoom != zoom) {
        state->m_zoom = zoom;
        // Measured in document pixels before the layout, so the vertical position can be scaled to
        // the new height.
        const int heightBefore = GetTotalSize().cy;
        const int yBefore = GetScrollPosition().y;
        LayoutChildren();
        LayoutChildren();
        if (m_canvas) m_canvas->RequestRepaint();
        const int heightAfter = GetTotalSize().cy;
        // The vertical position keeps its fraction of the height; the horizontal one returns to 0.
        ScrollToDocPosition(plat::Point(0, Scale(yBefore, heightAfter, heightBefore)));
    }
    // The combo follows every zoom command, even one that leaves the zoom as it was.
    if (m_zoomComboSelect) m_zoomComboSelect(static_cast<int>(id - kCmdZoomFirst));
}

void CQlView::ResetZoom()
{
    LayoutChildren();
    LayoutChildren();
    if (m_canvas) m_canvas->RequestRepaint();
    // Selects the combo entry for 100 %, index 3; the zoom stored in the format state is not
    // changed here.
    if (m_zoomComboSelect) m_zoomComboSelect(static_cast<int>(kCmdZoom100 - kCmdZoomFirst));
}

void CQlView::OnScroll(int bar, unsigned code, int thumbPos)
{
    if (m_canvas) m_canvas->RequestRepaint();
    // A reference pane leaves the keyboard focus where it is.
    if (m_doc && !m_doc->IsReferencePane()) plat::SetFocus(GetControlWindow());
    const std::optional<int> to =
        plat::NewScrollPos(GetScrollInfo(bar), code, thumbPos, bar == plat::kSbHorz ? m_line.cx : m_line.cy);
    // Codes that give no new position leave both bars alone.
    if (!to) return;
    plat::Point p = GetScrollUnitPosition();
    (bar == plat::kSbHorz ? p.x : p.y) = *to;
    ScrollToPosition(p);
}

void CQlView::OnMouseWheel(int delta)
{
    const plat::ScrollInfo info = GetScrollInfo(plat::kSbVert);
    // The wheel delta is subtracted from the position as it is and clamped to the bar's range
    // before it is sent.
    const int to = info.Clamp(info.pos - delta);
    // Sent as thumb messages to the view itself, so they come back through WindowProc and
    // OnScroll; the position travels in the high word, which is why the vertical range is capped.
    plat::SendMessage(this, plat::kWmVScroll, plat::MakeWParam(plat::kSbThumbTrack, static_cast<unsigned>(to)));
    plat::SendMessage(this, plat::kWmVScroll, plat::MakeWParam(plat::kSbThumbPosition, static_cast<unsigned>(to)));
    plat::SendMessage(this, plat::kWmVScroll, plat::MakeWParam(plat::kSbEndScroll, 0));
    // The framework's own wheel scrolling follows, unless Ctrl or Shift is held.
    if (plat::HeldModifiers() & (plat::kModCtrl | plat::kModShift)) return;
    // A positive delta, rolling away, gives negative lines and scrolls up; it is kWheelLines lines
    // per kWheelDelta of delta.
    const int lines = -delta * kWheelLines / plat::kWheelDelta;
    ScrollToPosition(plat::Point(GetScrollPos(plat::kSbHorz), GetScrollPos(plat::kSbVert) + lines * m_line.cy));
}

plat::Window* CQlView::GetMenuOwner()
{
    return m_menuOwner ? m_menuOwner : GetTopLevel();
}

plat::LResult CQlView::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    switch (message) {
    case plat::kWmSize: {
        // The default handling runs first, so Rescale sees the new client size.
        const plat::LResult r = DefWindowProc(message, wParam, lParam);
        // Runs only when both the new width and the new height are non-zero, and only once the
        // document exists.
        if (plat::LoWord(static_cast<plat::WParam>(lParam)) && plat::HiWord(static_cast<plat::WParam>(lParam)) && m_doc)
            Rescale();
        return r;
    }
    case plat::kWmHScroll:
    case plat::kWmVScroll:
        // The low word carries the scroll code and the high word the 16-bit thumb position.
        OnScroll(message == plat::kWmHScroll ? plat::kSbHorz : plat::kSbVert, plat::LoWord(wParam),
                 static_cast<int>(plat::HiWord(wParam)));
        return 0;
    case plat::kWmMouseWheel:
        // While the preview is open the wheel scrolls its pages, not the hidden document.
        if (m_preview && m_preview->GetDesk()) return plat::SendMessage(m_preview->GetDesk(), message, wParam, lParam);
        OnMouseWheel(plat::WheelDelta(wParam));
        return 0;
    case plat::kWmSetFocus:
        // The view takes no keys itself (its canvas and ruler are the splitter's): the focus
        // given to it goes on to the window that takes the page's keys.
        if (plat::Window* keys = GetControlWindow(); keys && keys != this) plat::SetFocus(keys);
        return 0;
    case plat::kWmCommand:
        // Sent to the view itself (the frame's handlers and the control's members do): the
        // frame's route never brings these here, so the frame's enable test stands first.
        if (plat::LoWord(wParam) == kCmdFilePrint) {
            OnFilePrint();
            // Returns 1 to mark the command as handled.
            return 1;
        }
        if (plat::LoWord(wParam) == kCmdFilePrintPreview) {
            OnFilePrintPreview();
            return 1;
        }
        return DefWindowProc(message, wParam, lParam);
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

// ---- printing ----

PageFit FitPageToPrintable(int a, int b, int pw, int ph)
{
    // Paper with no size leaves the whole printable area as the fit.
    if (pw <= 0 || ph <= 0) return PageFit{a, b};
    // Paper no larger than the area in either direction prints at its own size.
    if (a >= pw && b >= ph) return PageFit{pw, ph};
    // Compares the two aspect ratios by cross-multiplying in 64 bits, so no division is done and
    // no rounding happens before the choice.
    const std::int64_t across = std::int64_t(a) * ph, down = std::int64_t(b) * pw;
    if (across == down) return PageFit{a, b};
    // The area is relatively taller, so the width limits and the height follows from it.
    if (across < down) return PageFit{a, static_cast<int>(across / pw)};
    // The area is relatively wider, so the height limits. An area of 200 x 280 with paper of 210 x
    // 297 gives 58800 / 297 = 197 by 280.
    return PageFit{static_cast<int>(down / ph), b};
}

void CQlView::OnFilePrint()
{
    // No second print or preview is started while one is running or open.
    if (!m_doc || m_printing || m_preview) return;
    RunPrintCycle(*this, u"Quiln 文档");
}

void CQlView::OnFilePrintPreview()
{
    if (!m_doc || m_printing || m_preview) return;
    plat::Window* splitter = GetParent();
    // The preview sits on the splitter's parent, or on the splitter when it has none.
    plat::Window* frame = splitter && splitter->GetParent() ? splitter->GetParent() : splitter;
    m_preview = std::make_unique<CPrintPreviewWnd>(*this);
    // A preview that fails to start is dropped at once, so m_preview never holds one that is not
    // running.
    if (!m_preview->Start(frame)) m_preview.reset();
}

plat::Window* CQlView::GetKeyWindow() const
{
    if (m_preview && m_preview->GetDesk()) return m_preview->GetDesk();
    return m_canvas.get();
}

void CQlView::ClosePreview()
{
    if (!m_preview) return;
    // End runs before the object is released.
    m_preview->End();
    m_preview.reset();
}

bool CQlView::OnPreparePrinting(plat::PrintInfo& info)
{
    info.minPage = 1;
    // The page count is kept between 1 and kMaxPages, and is 1 with no document.
    info.maxPage = std::clamp(m_doc ? m_doc->GetPageCount() : 1, 1, CDocBody::kMaxPages);
    info.currentPage = 1;
    return DoPreparePrinting(info, m_menuOwner ? m_menuOwner : GetParent());
}

void CQlView::OnBeginPrinting(plat::Dc&, plat::PrintInfo& info)
{
    if (info.preview) {
        // The preview covers the view, so its children are hidden until OnEndPrinting.
        if (m_canvas) m_canvas->ShowWindow(plat::kSwHide);
        if (m_ruler) m_ruler->ShowWindow(plat::kSwHide);
    }
    m_printing = 1;
}

void CQlView::OnPrint(plat::Dc& dc, plat::PrintInfo& info)
{
    if (!m_doc) return;
    // The device's printable size, in millimetres, as FitPageToPrintable takes it.
    const int a = dc.GetDeviceCaps(plat::kHorzSize), b = dc.GetDeviceCaps(plat::kVertSize);
    const plat::Size paper = m_doc->GetPaperSize();
    const PageFit fit = FitPageToPrintable(a, b, paper.cx, paper.cy);
    // The fitted width over the paper width: a fit of 197 for 210 mm gives about 0.938.
    const double scale = paper.cx > 0 ? static_cast<double>(fit.width) / paper.cx : 1.0;
    // The margin that centres the page is the printer's own, in millimetres: converted at
    // full size (at the page's scale a shrunk page would sit off centre, towards the corner).
    const plat::Point offset =
        TwipsToPixelsPoint(dc, 1.0, MmToTwips((a - fit.width) / 2), MmToTwips((b - fit.height) / 2));
    // The print info numbers pages from 1 and the document from 0.
    m_doc->DrawPage(dc, scale, offset.x, offset.y, info.currentPage - 1,
                    info.preview ? CQlDoc::kDrawPreview : CQlDoc::kDrawPrint);
}

void CQlView::OnEndPrinting(plat::Dc&, plat::PrintInfo& info)
{
    if (info.preview) {
        if (m_canvas) m_canvas->ShowWindow(plat::kSwShow);
        // A ruler hidden before the preview stays hidden: the layout reserves no room for it.
        if (m_ruler && m_rulerShown) m_ruler->ShowWindow(plat::kSwShow);
        if (m_canvas) m_canvas->RequestRepaint();
    }
    // The focus returns to the control window, after printing and after the preview alike.
    if (plat::Window* control = GetControlWindow()) plat::SetFocus(control);
    m_printing = 0;
}

// ---- CDocView ----

plat::Window* CQlView::GetControlWindow()
{
    // Falls back to the canvas, which may be null before OnInitialUpdate.
    return m_controlWindow ? m_controlWindow : m_canvas.get();
}

void CQlView::RepaintCanvas()
{
    if (m_canvas) m_canvas->RequestRepaint();
}

void CQlView::ScrollToCaret()
{
    if (m_canvas) m_canvas->ScrollToCaret();
}

plat::Size CQlView::GetCanvasClientSize()
{
    return m_canvas ? RectSize(m_canvas->GetClientRect()) : plat::Size();
}

void CQlView::ScrollToRect(const plat::Rect& rect)
{
    if (m_canvas) m_canvas->ScrollToRect(rect);
}

plat::Rect CQlView::GetCaretArea()
{
    return m_canvas ? m_canvas->GetCaretArea() : plat::Rect();
}

void CQlView::SetHitCursor(std::uint8_t hitCode)
{
    // Uses the frame's cursor set when one was given, else the view's own.
    m_cursors->SetCursorFor(hitCode, false);
}

bool CQlView::OpenClipboard()
{
    return plat::OpenClipboard(this);
}

void CQlView::CloseClipboard()
{
    plat::CloseClipboard();
}

bool CQlView::IsClipboardFormatAvailable(plat::StringView formatName)
{
    // Formats are addressed by name and registered on each call before use.
    return plat::IsClipboardFormatAvailable(plat::RegisterClipboardFormat(formatName));
}

bool CQlView::EmptyClipboard()
{
    return plat::EmptyClipboard();
}

bool CQlView::SetClipboardData(plat::StringView formatName, std::vector<std::uint8_t> bytes)
{
    return plat::SetClipboardData(plat::RegisterClipboardFormat(formatName), std::move(bytes));
}

std::optional<std::vector<std::uint8_t>> CQlView::GetClipboardData(plat::StringView formatName)
{
    return plat::GetClipboardData(plat::RegisterClipboardFormat(formatName));
}
