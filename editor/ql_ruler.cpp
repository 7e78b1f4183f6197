/*
 * Implements the ruler and its unit box. Painting draws the paper and text strips from GetStrips,
 * the scale through PaintScale and the four markers at MarkerX, each shifted left by the view's
 * horizontal scroll. A drag runs through three messages: button-down picks the first marker in
 * kHitOrder whose hit rectangle holds the point and saves the indents in m_before, each mouse move
 * asks MoveTo for new indents and repaints only the markers that moved, and button-up sends the
 * apply command to the frame. Losing the capture to another window undoes the drag from m_before.
 * Px, Twips and the strips give 0 without a document.
 */
#include "editor/ql_ruler.h"

#include <array>

#include "document/doc_body.h"
#include "document/doc_frame.h"
#include "document/doc_view.h"
#include "document/ql_doc.h"
#include "document/units.h"
#include "editor/ql_canvas.h"
#include "platform/gfx/font.h"
#include "platform/gfx/pen_brush.h"
#include "platform/gfx/sys_colors.h"
#include "platform/ui/focus.h"
#include "platform/ui/message.h"
#include "platform/ui/message_queue.h"
#include "resources/res_dib.h"

namespace {

// The strips' rows: the paper (grey margins, the white text area) from 4 to 16.
constexpr int kStripTop = 4;
constexpr int kStripBottom = 16;
constexpr plat::ColorRef kPaperColor = 0x808080;
constexpr plat::ColorRef kTextAreaColor = 0xFFFFFF;
constexpr plat::ColorRef kInk = 0x000000;
// Pixels of exactly this colour are left out of the marker pictures.
constexpr plat::ColorRef kTransparent = 0x00FF00;
// A label every 10 mm, a short tick half way between.
constexpr int kLabelStepMm = 10;
// A marker's hit rectangle runs from 4 pixels left of its position to 5 right of it.
constexpr int kHitLeft = 4;
constexpr int kHitRight = 5;

// The look and hit area of one indent marker; kMarkers is indexed by the Marker value, so its rows
// must keep the enum's order.
struct MarkerLook {
    const char16_t* picture;
    int top;       // the picture's top row
    int hitBottom; // the hit rectangle runs from `top` to here
};
constexpr std::array<MarkerLook, 4> kMarkers = {{
    {u"IDB_INDENT", 1, 8},       // first line
    {u"IDB_INDENTLEFT", 8, 15},  // left
    {u"IDB_INDENTBOTH", 15, 22}, // both
    {u"IDB_INDENTRIGHT", 10, 17} // right
}};

const MarkerLook& LookOf(CQlRuler::Marker marker)
{
    // The Marker value is used directly as the index into kMarkers.
    return kMarkers[static_cast<std::size_t>(marker)];
}

// The marker pictures, loaded once; an empty one (a missing resource) draws nothing.
const CResDib& MarkerPicture(CQlRuler::Marker marker)
{
    // Built on the first call and kept for every later paint, so the pictures load only once.
    static std::array<CResDib, 4>* pictures = [] {
        auto* loaded = new std::array<CResDib, 4>;
        for (std::size_t i = 0; i < kMarkers.size(); ++i) (*loaded)[i].Load(kMarkers[i].picture);
        return loaded;
    }();
    return (*pictures)[static_cast<std::size_t>(marker)];
}

const plat::Font& ScaleFont()
{
    static const plat::Font font(plat::FontDesc{
        .face = u"Times new Roman", .height = -10, .weight = plat::kFwNormal, .charSet = plat::kDefaultCharSet});
    return font;
}

// Black text, transparent, in the ruler's font.
class ScaleText {
public:
    // Selects the scale font, a transparent background and black text, and saves what each call
    // replaced.
    explicit ScaleText(plat::Dc& dc)
        : m_dc(dc), m_font(dc.Select(&ScaleFont())), m_mode(dc.SetBkMode(plat::kTransparent)),
          m_color(dc.SetTextColor(kInk))
    {
    }
    // Puts back the saved colour, mode and font, the reverse of the order they were set in.
    ~ScaleText()
    {
        m_dc.SetTextColor(m_color);
        m_dc.SetBkMode(m_mode);
        m_dc.Select(m_font);
    }

private:
    plat::Dc& m_dc;
    const plat::Font* m_font;
    int m_mode;
    plat::ColorRef m_color;
};

// Both painting and hit testing go through the markers in this order; on a click, the first marker
// whose rectangle holds the point is the one dragged.
constexpr CQlRuler::Marker kHitOrder[] = {CQlRuler::Marker::kFirstLine, CQlRuler::Marker::kLeft,
                                          CQlRuler::Marker::kBoth, CQlRuler::Marker::kRight};

CQlRuler::Drag DragFor(CQlRuler::Marker marker)
{
    switch (marker) {
    case CQlRuler::Marker::kFirstLine: return CQlRuler::Drag::kFirstLine;
    case CQlRuler::Marker::kLeft: return CQlRuler::Drag::kLeft;
    case CQlRuler::Marker::kBoth: return CQlRuler::Drag::kBoth;
    case CQlRuler::Marker::kRight: return CQlRuler::Drag::kRight;
    }
    // Reached only for a value outside the four markers; kIdle means no drag starts.
    return CQlRuler::Drag::kIdle;
}

} // namespace

// ---- the unit box ----

void CRulerUnitBox::SwitchUnit()
{
    // Each click flips between the two units.
    m_unit = m_unit == Unit::kCentimetres ? Unit::kMillimetres : Unit::kCentimetres;
    // The canvas is asked to repaint too, when there is a document with a view whose canvas is a
    // CQlCanvas.
    if (CQlDoc* doc = m_ruler.GetDocument(); doc && doc->GetView())
        if (auto* canvas = dynamic_cast<CQlCanvas*>(doc->GetView()->GetCanvas())) canvas->RequestRepaint();
    Invalidate();
    // The labels change at once, not at the ruler's next paint.
    m_ruler.Invalidate();
}

plat::LResult CRulerUnitBox::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    switch (message) {
    case plat::kWmPaint: {
        plat::PaintDc dc(*this);
        const plat::Rect box = GetClientRect();
        dc.FillRect(box, plat::Brush::Solid(plat::GetSysColor(plat::kColorActiveBorder)));
        const ScaleText text(dc);
        const char16_t* label = m_unit == Unit::kCentimetres ? u"cm" : u"mm";
        const plat::Size extent = dc.GetTextExtent(label);
        // The label is centred in the box both ways.
        dc.TextOut(box.left + (box.Width() - extent.cx) / 2, box.top + (box.Height() - extent.cy) / 2, label);
        return 0;
    }
    case plat::kWmLButtonDown: SwitchUnit(); return 0;
    default: return DefWindowProc(message, wParam, lParam);
    }
}

// ---- the ruler ----

CQlRuler::~CQlRuler()
{
    Destroy();
}

void CQlRuler::SetIndents(int firstLine, int left, int right)
{
    // Unchanged indents return before Invalidate, so repeated calls with the same values do not
    // repaint.
    if (firstLine == m_firstLine && left == m_left && right == m_right) return;
    m_firstLine = firstLine;
    m_left = left;
    m_right = right;
    Invalidate();
}

void CQlRuler::GetIndents(int& firstLine, int& left, int& right) const
{
    firstLine = m_firstLine;
    left = m_left;
    right = m_right;
}

int CQlRuler::Px(int twips) const
{
    // Without a document every conversion gives 0.
    return m_doc ? m_doc->TwipsToPixels(twips) : 0;
}

int CQlRuler::Twips(int pixels) const
{
    return m_doc ? m_doc->PixelsToTwips(pixels) : 0;
}

int CQlRuler::ScrollX() const
{
    CDocView* view = m_doc ? m_doc->GetView() : nullptr;
    return view ? view->GetScrollPosition().x : 0;
}

CQlCanvas* CQlRuler::Canvas() const
{
    CDocView* view = m_doc ? m_doc->GetView() : nullptr;
    return view ? dynamic_cast<CQlCanvas*>(view->GetCanvas()) : nullptr;
}

int CQlRuler::CanvasLeft() const
{
    const CQlCanvas* canvas = Canvas();
    if (!canvas || !canvas->IsCreated() || !IsCreated()) return 0;
    // The gap between the two windows' screen rectangles; 0 until both windows exist.
    return canvas->GetWindowRect().left - GetWindowRect().left;
}

CQlRuler::Strips CQlRuler::GetStrips() const
{
    Strips s;
    if (!m_doc) return s;
    const plat::Rect margins = m_doc->GetMargins();
    // The paper starts the desk margin to the right of the canvas's left edge.
    s.paperLeft = CanvasLeft() + Px(CDocContext::kDeskMargin);
    s.paperRight = s.paperLeft + Px(m_doc->GetPaperSizeTwips().cx);
    // The margins are in millimetres and pass through twips to reach pixels.
    s.textLeft = s.paperLeft + Px(MmToTwips(margins.left));
    s.textRight = s.paperRight - Px(MmToTwips(margins.right));
    return s;
}

int CQlRuler::MarkerX(Marker marker) const
{
    const Strips s = GetStrips();
    const int scroll = ScrollX();
    switch (marker) {
    // First-line and left indents count from the text area's left edge, the right indent from its
    // right edge; the scroll is subtracted so the position matches what is shown.
    case Marker::kFirstLine: return s.textLeft - scroll + Px(m_firstLine);
    case Marker::kLeft:
    case Marker::kBoth: return s.textLeft - scroll + Px(m_left);
    case Marker::kRight: return s.textRight - scroll - Px(m_right);
    }
    return 0;
}

bool CQlRuler::MarkersShown() const
{
    // No document or no body also hides the markers.
    return m_doc && m_doc->GetBody() && m_doc->GetBody()->GetSelectedCount() == 0;
}

bool CQlRuler::CanDrag() const
{
    // A document the user cannot edit keeps its indents: the frame would refuse them.
    return MarkersShown() && !m_doc->IsReadOnly() && !m_doc->IsReferencePane();
}

plat::LResult CQlRuler::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    switch (message) {
    case plat::kWmCreate: {
        // The ruler window is set up by the default handling first, so the unit box is created
        // only once the ruler exists as its parent.
        const plat::LResult r = DefWindowProc(message, wParam, lParam);
        m_unitBox = std::make_unique<CRulerUnitBox>(*this);
        m_unitBox->Create(this, plat::Rect(0, 0, CRulerUnitBox::kSize, CRulerUnitBox::kSize),
                          plat::kWsChild | plat::kWsVisible, CRulerUnitBox::kControlId);
        return r;
    }
    case plat::kWmPaint: OnPaint(); return 0;
    case plat::kWmLButtonDown: OnLButtonDown(plat::PointFromLParam(lParam)); return 0;
    case plat::kWmMouseMove: OnMouseMove(plat::PointFromLParam(lParam)); return 0;
    case plat::kWmLButtonUp: OnLButtonUp(); return 0;
    case plat::kWmIdleUpdateCmdUi:
        // Repaints only when whether the markers should show differs from the last paint.
        if (MarkersShown() != m_markersPainted) Invalidate();
        return DefWindowProc(message, wParam, lParam);
    case plat::kWmCaptureChanged:
        // lParam names the window taking the capture; losing it to any other window while dragging
        // undoes the drag.
        if (m_drag != Drag::kIdle && reinterpret_cast<plat::Window*>(lParam) != this) CancelDrag();
        return 0;
    default: return DefWindowProc(message, wParam, lParam);
    }
}

void CQlRuler::OnPaint()
{
    plat::PaintDc dc(*this);
    dc.FillRect(GetClientRect(), plat::Brush::Solid(plat::GetSysColor(plat::kColorActiveBorder)));
    if (!m_doc) return;
    const Strips s = GetStrips();
    const int scroll = ScrollX();
    // The paper strip is painted first and the text area over it, so the margins stay grey on each
    // side.
    dc.FillRect(plat::Rect(s.paperLeft - scroll, kStripTop, s.paperRight - scroll, kStripBottom),
                plat::Brush::Solid(kPaperColor));
    dc.FillRect(plat::Rect(s.textLeft - scroll, kStripTop, s.textRight - scroll, kStripBottom),
                plat::Brush::Solid(kTextAreaColor));
    PaintScale(dc, s, scroll);
    // Recorded on every paint so the idle update can compare against it.
    m_markersPainted = MarkersShown();
    if (!m_markersPainted) return;
    for (Marker marker : kHitOrder) {
        const CResDib& picture = MarkerPicture(marker);
        picture.DrawTransparent(dc, MarkerX(marker) - picture.Width() / 2, LookOf(marker).top, picture.Width(),
                                picture.Height(), kTransparent);
    }
}

void CQlRuler::PaintScale(plat::Dc& dc, const Strips& s, int scroll)
{
    // The paper width in millimetres bounds both the labels and the ticks.
    const int widthMm = m_doc->GetPaperSize().cx;
    const int left = s.paperLeft - scroll;
    const bool millimetres = m_unitBox && m_unitBox->GetUnit() == CRulerUnitBox::Unit::kMillimetres;
    {
        const ScaleText text(dc);
        for (int mm = kLabelStepMm; mm <= widthMm; mm += kLabelStepMm) {
            // In centimetres the label is mm / 10: at 30 mm it reads "3", in millimetres "30".
            const plat::String label = plat::Format(u"%d", millimetres ? mm : mm / kLabelStepMm);
            const plat::Size extent = dc.GetTextExtent(label);
            const int x = left + Px(MmToTwips(mm));
            // Each label is centred on its x and on the 12-pixel strip, then lifted 2 pixels.
            dc.TextOut(x - extent.cx / 2, kStripTop + (kStripBottom - kStripTop - extent.cy) / 2 - 2, label);
        }
    }
    const plat::Pen pen(plat::kPenSolid, 1, kInk);
    // The previous pen is kept and selected again once the ticks are drawn.
    const plat::Pen* old = dc.Select(&pen);
    // Short ticks half way between the labels, longer ones at the foot of each label.
    for (int mm = kLabelStepMm / 2; mm <= widthMm; mm += kLabelStepMm) {
        const int x = left + Px(MmToTwips(mm));
        dc.MoveTo(x, kStripTop + 3);
        dc.LineTo(x, kStripBottom - 5);
    }
    // The 3-pixel ticks at the strip's bottom mark 10, 20, 30 ... mm, under each label.
    for (int mm = kLabelStepMm; mm <= widthMm; mm += kLabelStepMm) {
        const int x = left + Px(MmToTwips(mm));
        dc.MoveTo(x, kStripBottom - 3);
        dc.LineTo(x, kStripBottom);
    }
    dc.Select(old);
}

void CQlRuler::InvalidateMarker(Marker marker)
{
    const int x = MarkerX(marker);
    // The left marker and the box under it move together.
    const int top = marker == Marker::kBoth ? LookOf(Marker::kLeft).top : LookOf(marker).top;
    const int bottom = marker == Marker::kLeft ? LookOf(Marker::kBoth).hitBottom : LookOf(marker).hitBottom;
    InvalidateRect(plat::Rect(x - kHitLeft, top, x + kHitRight, bottom));
}

void CQlRuler::ShowGuide(bool shown, int rulerX)
{
    CQlCanvas* canvas = Canvas();
    if (!canvas) return;
    const int height = canvas->GetClientRect().Height();
    // Each guide column is repainted 2 pixels to either side of its x, over the canvas's full
    // height, without erasing.
    auto column = [&](int x) { canvas->InvalidateRect(plat::Rect(x - 2, 0, x + 2, height), false); };
    // The old guide's column is invalidated before SetGuide moves it, so its trace is cleared.
    if (canvas->IsGuideShown()) column(canvas->GetGuideX());
    // The ruler x becomes a canvas x by subtracting the canvas's left edge.
    const int x = rulerX - CanvasLeft();
    canvas->SetGuide(shown, x);
    if (shown) column(x);
}

void CQlRuler::OnLButtonDown(plat::Point point)
{
    // A second button-down during a drag, or one when the indents cannot change, is ignored.
    if (!CanDrag() || m_drag != Drag::kIdle) return;
    for (Marker marker : kHitOrder) {
        const int x = MarkerX(marker);
        const MarkerLook& look = LookOf(marker);
        if (!plat::Rect(x - kHitLeft, look.top, x + kHitRight, look.hitBottom).Contains(point)) continue;
        // The indents are saved before anything moves, for CancelDrag to restore.
        m_before[0] = m_firstLine;
        m_before[1] = m_left;
        m_before[2] = m_right;
        ShowGuide(true, point.x);
        m_drag = DragFor(marker);
        // The capture keeps moves and the release coming to the ruler when the mouse leaves it.
        plat::SetCapture(this);
        return;
    }
}

bool CQlRuler::MoveTo(int x, int& firstLine, int& left, int& right) const
{
    const Strips s = GetStrips();
    // l and r are unscrolled, like x.
    const int l = s.textLeft;
    const int r = s.textRight;
    const int rightMarker = r - Px(m_right);
    switch (m_drag) {
    case Drag::kFirstLine:
    case Drag::kLeft: {
        // For example with textLeft 100, textRight 700 and a right indent of 50 pixels the right
        // marker is at 650: x = 645 is refused (645 + 10 > 650), while x = 200 sets the indent to
        // Twips(100).
        if (x < l || x + kMarkerGap > rightMarker) return false;
        (m_drag == Drag::kFirstLine ? firstLine : left) = Twips(x - l);
        return true;
    }
    case Drag::kRight:
        // The right marker stays at least kMarkerGap to the right of both the first-line and the
        // left marker, and never passes the text area's right edge.
        if (x < l + Px(m_firstLine) + kMarkerGap || x < l + Px(m_left) + kMarkerGap || x > r) return false;
        right = Twips(r - x);
        return true;
    case Drag::kBoth: {
        // The box moves the first-line and left markers together, keeping their gap d: with d = 20
        // and x = 150, l = 100, first-line becomes Twips(70) and left Twips(50).
        const int d = Px(m_firstLine - m_left);
        // Both markers must stay inside the text area's left edge and the gap before the right
        // marker.
        if (x < l || x + kMarkerGap > rightMarker || x + d < l || x + d + kMarkerGap > rightMarker) return false;
        firstLine = Twips(d + x - l);
        left = Twips(x - l);
        return true;
    }
    case Drag::kIdle: break;
    }
    return false;
}

void CQlRuler::OnMouseMove(plat::Point point)
{
    if (m_drag == Drag::kIdle) return;
    int firstLine = m_firstLine, left = m_left, right = m_right;
    // The mouse x is unscrolled before MoveTo; a refused position leaves everything as it was, the
    // guide included.
    if (!MoveTo(point.x + ScrollX(), firstLine, left, right)) return;
    const bool firstMoves = firstLine != m_firstLine;
    const bool leftMoves = left != m_left;
    const bool rightMoves = right != m_right;
    // Markers are invalidated at their old place before the indents change and at their new place
    // after.
    if (firstMoves) InvalidateMarker(Marker::kFirstLine);
    if (leftMoves) InvalidateMarker(Marker::kLeft);
    if (rightMoves) InvalidateMarker(Marker::kRight);
    m_firstLine = firstLine;
    m_left = left;
    m_right = right;
    if (firstMoves) InvalidateMarker(Marker::kFirstLine);
    if (leftMoves) InvalidateMarker(Marker::kLeft);
    if (rightMoves) InvalidateMarker(Marker::kRight);
    ShowGuide(true, point.x);
}

void CQlRuler::OnLButtonUp()
{
    if (m_drag == Drag::kIdle) return;
    // Idle first, so that giving up the capture is not taken for a cancelled drag.
    m_drag = Drag::kIdle;
    plat::ReleaseCapture();
    ShowGuide(false, 0);
    // The whole ruler repaints once the drag ends.
    Invalidate();
    // The apply command is sent only if the indents can still change when the button comes up.
    if (!CanDrag()) return;
    if (auto* frame = dynamic_cast<plat::Window*>(m_doc->GetFrame()))
        plat::SendMessage(frame, plat::kWmCommand, plat::MakeWParam(kCmdApplyIndents, 0), 0);
}

void CQlRuler::CancelDrag()
{
    m_drag = Drag::kIdle;
    ShowGuide(false, 0);
    // The indents saved at button-down return, and no command goes to the frame.
    m_firstLine = m_before[0];
    m_left = m_before[1];
    m_right = m_before[2];
    Invalidate();
}
