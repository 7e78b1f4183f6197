#include "charts/chart_object.h"

#include <algorithm>

#include "charts/chart_prop_dlg.h"
#include "document/doc_context.h"
#include "document/format_state.h"
#include "document/object_handles.h"
#include "document/render_context.h"
#include "document/statistics.h"
#include "document/units.h"
#include "document/point_list.h"
#include "platform/base/saturate.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"
#include "platform/ui/dialog.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"

CChartObject::CChartObject(CDocContext* doc, CDocNode* parent) : CFloatObject(doc, parent, kNodeChart)
{
    m_wrapMode = kWrapNone;
    m_layer = 3;
}

CChartObject::~CChartObject()
{
    ReleaseContent();
}

bool CChartObject::TakeSource(const CNewObjectSource& /*source*/)
{
    m_model = std::make_unique<CChartModel>(m_doc, this);
    return true;
}

void CChartObject::Load(plat::Archive& ar, int mode)
{
    // The base fields as they were, put back when the chart part is refused.
    const std::uint8_t wrap = m_wrapMode, layer = m_layer, selected = m_selected, anchorState = m_anchorState;
    const plat::Rect bounds = m_bounds;
    const std::int32_t width = m_width, height = m_height, anchorOffset = m_anchorOffset, targetTop = m_targetTop;
    const plat::String caption = m_caption, anchorName = m_anchorName;
    LoadBase(ar, mode);
    auto model = std::make_unique<CChartModel>(m_doc, this);
    try {
        model->Load(ar, mode);
    } catch (...) {
        m_wrapMode = wrap;
        m_layer = layer;
        m_selected = selected;
        m_anchorState = anchorState;
        m_bounds = bounds;
        m_width = width;
        m_height = height;
        m_anchorOffset = anchorOffset;
        m_targetTop = targetTop;
        m_caption = caption;
        m_anchorName = anchorName;
        throw;
    }
    m_model = std::move(model);
    RecalcLayout();
}

void CChartObject::Save(plat::Archive& ar, int mode, int dx, int dy)
{
    SaveBase(ar, mode, dx, dy);
    if (m_model) {
        m_model->Save(ar, mode);
    } else {
        // An object that never got its content still writes a whole record: the sample.
        CChartModel(m_doc, this).Save(ar, mode);
    }
}

void CChartObject::Draw(plat::Dc& dc, double zoom, int x0, int y0, int pass, CRenderContext& rc)
{
    if (m_model) {
        // Centred across the box, which the caption may make wider than the chart.
        const std::int64_t spare = std::int64_t(m_bounds.right) - m_bounds.left - m_width;
        const int x = x0 + TwipsToPixels(dc, zoom, plat::SaturateI32(std::int64_t(m_bounds.left) + spare / 2));
        const int y = y0 + TwipsToPixels(dc, zoom, m_bounds.top);
        const int w = TwipsToPixels(dc, zoom, m_width), h = TwipsToPixels(dc, zoom, m_height);
        m_model->Draw(dc, x, y, x + w, y + h, pass);
    }
    CFloatObject::Draw(dc, zoom, x0, y0, pass, rc);
}

void CChartObject::DrawSelection(plat::Dc& dc, double zoom, int x0, int y0)
{
    CPointList handles;
    GetHandles(handles);
    DrawHandleSquares(m_doc, dc, zoom, x0, y0, handles, kHandleHalf);
}

void CChartObject::GetHandles(CPointList& handles)
{
    AddCornerHandles(m_bounds, handles);
}

std::uint8_t CChartObject::HitTest(int x, int y, CPointList& handles)
{
    if (const std::uint8_t code = HitHandle(handles, kHandleHalf, x, y)) return code;
    return PointInRect(m_bounds, x, y) ? kHitBody : 0;
}

std::uint8_t CChartObject::BeginTrack(int x, int y, bool /*shift*/, CPointList& handles)
{
    const std::uint8_t code = HitTest(x, y, handles);
    if (code == 0 || !m_doc) return code;
    if (m_doc->GetFormatState()) m_doc->GetFormatState()->m_trackedObject = this;
    // A resize by a handle of the selected chart is one undo step; a press inside it is
    // undone with the selection that the body takes.
    if (code != kHitBody && IsSelected()) m_doc->PushUndoState();
    return code;
}

void CChartObject::TrackTo(int x, int y)
{
    const CFormatState* state = m_doc ? m_doc->GetFormatState() : nullptr;
    const std::uint8_t code = state ? state->m_tableZone : 0;
    const std::int64_t paperWidth = m_doc ? MmToTwips(m_doc->GetPaperSize().cx) : 0;
    const CornerDragBox box =
        DragCorner(code, x, y, paperWidth, m_bounds.left, m_bounds.top, m_width, m_height, kMinSide);
    PlaceBox(box.left, box.top, box.right - box.left, box.bottom - box.top);
    // The chart stays where the drag left its top; the next layout anchors it there.
    DropAnchor();
}

void CChartObject::CountStatistics(CStatistics& stats) const
{
    stats[CStatistics::kCharts] += 1;
}

int CChartObject::ShowProperties()
{
    if (!m_model) return 0;
    // The dialog writes into the model before it closes, so the state to go back to is
    // taken now; a cancelled dialog leaves the undo stack as it was.
    std::unique_ptr<plat::MemFile> before = m_doc ? m_doc->TakeUndoState() : nullptr;
    plat::Window* parent = m_doc ? m_doc->GetDialogParent() : nullptr;
    CChartPropDlg dialog(m_doc, m_model.get(), parent);
    dialog.m_wrapMode = m_wrapMode;
    if (dialog.DoModal() != plat::kIdOk) {
        if (parent) plat::SetFocus(parent);
        return 0;
    }
    if (m_doc && before) m_doc->PushTakenUndoState(std::move(before));
    m_wrapMode = static_cast<std::uint8_t>(std::clamp(dialog.m_wrapMode, 0, 3));
    RecalcLayout();
    AfterBoxChange();
    return 1;
}

int CChartObject::WriteHtmlW(plat::Stream& out, const plat::String& folderPath, const plat::String& folderRef,
                             const plat::String& name, bool rightAligned)
{
    CFloatObject::WriteHtmlW(out, folderPath, folderRef, name, rightAligned);
    if (m_model) m_model->WriteHtmlData(out, name);
    return 1;
}
