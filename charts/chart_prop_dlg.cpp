/*
 * Runs the chart properties dialog. OnInitDialog copies the model's settings into members and
 * fills an embedded grid with the model's table. Each change marks the dialog dirty, which
 * disables OK; OnPreview then rebuilds a separate preview model from the grid and settings and
 * clears the dirty flag. OnDrawItem paints the preview control from that model. OnOK runs the same
 * read, correct, fill and store steps against the caller's model, so the model changes only there.
 */
#include "charts/chart_prop_dlg.h"

#include <algorithm>
#include <array>
#include <limits>

#include "document/ql_doc.h"
#include "grid/grid_ctrl.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/pen_brush.h"
#include "platform/gfx/sys_colors.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/edit.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "resources/res_bitmaps.h"
#include "resources/res_dialogs.h"
#include "resources/res_dib.h"

namespace {

// The type combo's rows: text, kind and orientation.
struct ChartType {
    // Label shown in the type combo; it is not used anywhere else.
    const char16_t* text;
    std::uint8_t kind;
    std::uint8_t orientation;
};
// The row order is the type combo's index, so TypeIndexOf and ReadCombos must agree with it. Rows
// 0 to 7 pair each bar kind with both orientations, and rows 8 to 11 are vertical only.
constexpr ChartType kChartTypes[] = {
    {u"柱形图", kChartBars, kChartVertical},
    {u"立体柱形图", kChart3DBars, kChartVertical},
    {u"条形图", kChartBars, kChartHorizontal},
    {u"立体条形图", kChart3DBars, kChartHorizontal},
    {u"累计柱形图", kChartStackedBars, kChartVertical},
    {u"立体累计柱形图", kChart3DStackedBars, kChartVertical},
    {u"累计条形图", kChartStackedBars, kChartHorizontal},
    {u"立体累计条形图", kChart3DStackedBars, kChartHorizontal},
    {u"折线图", kChartLines, kChartVertical},
    {u"立体折线图", kChart3DLines, kChartVertical},
    {u"饼图", kChartPie, kChartVertical},
    {u"立体饼图", kChart3DPie, kChartVertical},
};
// Each row index is the stored label angle code, so code 2 means the "90" row.
constexpr const char16_t* kAngles[] = {u"0", u"45", u"90", u"270", u"315"};

// The type combo's row of a kind and orientation.
int TypeIndexOf(int kind, int orientation)
{
    // Horizontal bar rows sit two places after their vertical partners. For example, a horizontal
    // stacked bar gives 2 + 4 = 6.
    const int base = orientation == kChartVertical ? 0 : 2;
    switch (kind) {
    case kChartBars: return base;
    case kChart3DBars: return base + 1;
    case kChartStackedBars: return base + 4;
    case kChart3DStackedBars: return base + 5;
    // These four kinds map to rows 8 to 11 by their distance from kChartLines, so their
    // orientation is ignored.
    case kChartLines: case kChart3DLines: case kChartPie: case kChart3DPie: return 8 + (kind - kChartLines);
    // An unknown kind falls back to the first row.
    default: return 0;
    }
}

bool IsStacked(int kind) { return kind == kChartStackedBars || kind == kChart3DStackedBars; }

constexpr int kFirstData = 2; // the first data row and column of the grid
constexpr int kNumberColumnWidth = 40;
constexpr int kNameColumnWidth = 60;
constexpr unsigned kGridStyle = 0x50810000;

// Data column 2 is "A". The letters wrap every 26 columns, so column 28 is "A" again.
plat::String ColumnLetter(int gridCol) { return plat::Format(u"%c", static_cast<int>(u'A' + (gridCol - kFirstData) % 26)); }
// Data row 2 is numbered "1".
plat::String RowNumber(int gridRow) { return plat::Format(u"%d", gridRow - 1); }

std::int32_t Clamp32(std::int64_t v)
{
    // Saturates rather than wraps. For example, 3,000,000,000 becomes 2,147,483,647.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::int32_t ParseChartValue(plat::StringView text, std::int32_t step)
{
    // An empty cell stands for one step, not zero.
    if (text.empty()) return step;
    size_t i = 0;
    auto isSpace = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    // A sign alone, with no digits after it, yields 0.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    // Read whole; past the 32-bit range the value only needs to stay clamped.
    std::int64_t value = 0;
    // Parsing stops at the first non-digit, so " -12abc" gives -12 and "abc" gives 0.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (text[i] - u'0'), std::int64_t(1) << 40);
    return Clamp32(negative ? -value : value);
}

CChartPropDlg::CChartPropDlg(CDocContext* doc, CChartModel* model, plat::Window* parent)
    : plat::Dialog(DialogTemplateOf(kIddChartProp), parent), m_doc(doc), m_model(model),
      m_wrapButtons(kIdcChartWrapNone)
{
}

CChartPropDlg::~CChartPropDlg() = default;

bool CChartPropDlg::OnInitDialog()
{
    // The base call is made first so that the combos and the placeholder exist before they are
    // filled or measured.
    plat::Dialog::OnInitDialog();
    if (auto* type = GetItem<plat::ComboBox>(kIdcChartType))
        for (const ChartType& t : kChartTypes) type->AddString(t.text);
    if (auto* angle = GetItem<plat::ComboBox>(kIdcChartAngle))
        for (const char16_t* a : kAngles) angle->AddString(a);

    // The grid takes the place of its placeholder.
    const plat::Control* place = GetDlgItem(kIdcChartGridPlace);
    // Without the placeholder the grid is created with an empty rectangle.
    plat::Rect rect = place ? place->GetWindowRect() : plat::Rect();
    // The placeholder's rectangle is in screen coordinates and is converted to dialog client
    // coordinates, keeping its size.
    const plat::Point topLeft = ScreenToClient(plat::Point(rect.left, rect.top));
    rect = plat::Rect(topLeft.x, topLeft.y, topLeft.x + rect.Width(), topLeft.y + rect.Height());
    m_grid = std::make_unique<CGridCtrl>();
    if (m_grid->Create(rect, this, kIdcChartGrid, kGridStyle)) m_grid->SetFont(&GetDialogFont());
    // The strip's white pixels become transparent in the image list. It supplies the hidden and
    // shown check images.
    if (const plat::Bitmap* strip = LoadResBitmap(ResourceIdName(141)))
        m_checkImages.Add(*strip, plat::Rgb(255, 255, 255));
    m_grid->SetImageList(&m_checkImages);
    m_grid->SetEditable(true);
    m_grid->EnableTitleTips(true);
    m_grid->ResetSelectedRange();
    m_grid->EnableSelection(false);
    m_grid->ResetSelectedRange();
    // The grid must be filled before the initial SelectCell below, because that call previews from
    // the grid's contents.
    FillGrid();

    if (m_model) {
        m_showLegend = m_model->m_showLegend;
        m_showTitle = m_model->m_showTitle;
        m_title = m_model->m_title;
        m_minimum = m_model->m_minimum;
        m_maximum = m_model->m_maximum;
        m_step = m_model->m_step;
        m_labelAngleCode = m_model->m_labelAngleCode;
        m_orientation = m_model->m_orientation;
        m_kind = m_model->m_kind;
    }
    // The stored kind and orientation are mapped back to a combo row.
    m_typeIndex = TypeIndexOf(m_kind, m_orientation);
    // An out-of-range angle code selects the "0" row.
    m_angleIndex = m_labelAngleCode < std::size(kAngles) ? m_labelAngleCode : 0;
    // Pushes the members into the controls.
    UpdateData(false);
    // The title edit is usable only while the show-title box is ticked.
    if (plat::Control* title = GetDlgItem(kIdcChartTitle)) title->EnableWindow(m_showTitle != 0);

    m_grid->SetFocusCell(kFirstData, kFirstData);
    // Besides enabling the editing buttons for the first data cell, this runs the first preview,
    // which enables OK when it succeeds.
    SelectCell(kFirstData, kFirstData);
    return true;
}

void CChartPropDlg::FillGrid()
{
    // With no model the grid keeps only its two header rows and two header columns.
    const int rows = m_model ? m_model->GetRowCount() : 0, cols = m_model ? m_model->GetColumnCount() : 0;
    CGridCtrl& g = *m_grid;
    g.SetRowCount(rows + kFirstData);
    g.SetColumnCount(cols + kFirstData);
    // Only row 0 and column 0 are fixed. Row 1 (column names) and column 1 (row names) stay
    // editable like data cells.
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(1);
    g.SetHeaderColumnSelectsRows(false);
    g.SetHeaderRowSelectsColumns(false);
    for (int c = 0; c < cols; ++c) {
        const CChartColumn& column = *m_model->GetColumn(c);
        g.SetItemText(0, c + kFirstData, ColumnLetter(c + kFirstData));
        g.SetItemImage(0, c + kFirstData, column.m_visible ? kImageShown : kImageHidden);
        g.SetItemText(1, c + kFirstData, column.m_name);
        // A column's colour is kept as the background of its name cell, and ColumnColour reads it
        // back from there.
        g.SetItemBkColour(1, c + kFirstData, column.m_color);
    }
    for (int r = 0; r < rows; ++r) {
        const CChartRow& row = *m_model->GetRow(r);
        g.SetItemText(r + kFirstData, 0, RowNumber(r + kFirstData));
        g.SetItemImage(r + kFirstData, 0, row.m_visible ? kImageShown : kImageHidden);
        g.SetItemText(r + kFirstData, 1, row.m_name);
        for (int c = 0; c < cols; ++c) {
            // A row with fewer values than there are columns shows 0 in the missing cells.
            const std::int32_t v = c < row.GetValueCount() ? row.GetValue(c) : 0;
            g.SetItemText(r + kFirstData, c + kFirstData, plat::Format(u"%d", static_cast<int>(v)));
        }
    }
    // Cell (1,1), where the names row meets the names column, holds nothing. It is made read-only
    // and greyed.
    g.SetItemState(1, 1, g.GetItemState(1, 1) | kGvisReadOnly);
    g.SetItemBkColour(1, 1, plat::GetSysColor(plat::kColorGrayText));
    g.AutoSizeColumns(0);
    // The widths of the two header columns are fixed after auto-sizing, so only the data columns
    // keep their fitted widths.
    g.SetColumnWidth(0, kNumberColumnWidth);
    g.SetColumnWidth(1, kNameColumnWidth);
}

void CChartPropDlg::DoDataExchange(plat::DataExchange& dx)
{
    plat::DdxCbIndex(dx, kIdcChartType, m_typeIndex);
    plat::DdxCbIndex(dx, kIdcChartAngle, m_angleIndex);
    plat::DdxCheck(dx, kIdcChartShowLegend, m_showLegend);
    plat::DdxCheck(dx, kIdcChartShowTitle, m_showTitle);
    plat::DdxText(dx, kIdcChartMaximum, m_maximum);
    plat::DdxText(dx, kIdcChartMinimum, m_minimum);
    plat::DdxText(dx, kIdcChartStep, m_step);
    plat::DdxText(dx, kIdcChartTitle, m_title);
}

bool CChartPropDlg::OnCommand(unsigned id, unsigned code, plat::Window* control)
{
    const int ctl = static_cast<int>(id);
    // The wrap buttons are offered each command first. If one of them consumes it, only m_wrapMode
    // changes, and nothing is marked dirty.
    if (m_wrapButtons.OnCommand(*this, ctl, m_wrapMode)) return true;
    switch (ctl) {
    case kIdcChartInsertRow: OnInsertRow(); return true;
    case kIdcChartInsertColumn: OnInsertColumn(); return true;
    case kIdcChartDeleteRow: OnDeleteRow(); return true;
    case kIdcChartDeleteColumn: OnDeleteColumn(); return true;
    case kIdcChartColor: OnColumnColour(); return true;
    case kIdcChartPreviewButton: OnPreview(); return true;
    case kIdcChartType:
    case kIdcChartAngle:
        // Other combo notifications fall through to the base class.
        if (code != plat::kCbnSelChange) break;
        SetDirty(true);
        OnPreview();
        return true;
    case kIdcChartShowTitle:
        SetDirty(true);
        // The checkbox is read before the title edit is enabled from it.
        UpdateData(true);
        if (plat::Control* title = GetDlgItem(kIdcChartTitle)) title->EnableWindow(m_showTitle != 0);
        OnPreview();
        return true;
    case kIdcChartShowLegend:
        SetDirty(true);
        OnPreview();
        return true;
    case kIdcChartTitle:
        if (code != plat::kEnChange) break;
        SetDirty(true);
        OnPreview();
        return true;
    case kIdcChartMaximum:
    case kIdcChartMinimum:
    case kIdcChartStep:
        // Typing only disables OK. The preview is rebuilt when focus leaves the field, so a
        // half-typed number is not applied.
        if (code == plat::kEnChange) {
            SetDirty(true);
            return true;
        }
        if (code == plat::kEnKillFocus) {
            SetDirty(true);
            OnPreview();
            return true;
        }
        break;
    default:
        break;
    }
    return plat::Dialog::OnCommand(id, code, control);
}

plat::LResult CChartPropDlg::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    if (message == plat::kWmNotify && static_cast<int>(wParam) == kIdcChartGrid) {
        // Every notify message starts with this header, so the code can be read before the
        // message's full type is known.
        const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
        if (header->code == plat::kNmClick) {
            // For a click, the grid's notification carries the cell, with the header at its start.
            const auto* cell = reinterpret_cast<const NMGRIDCELL*>(lParam);
            OnGridClick(cell->row, cell->column);
            // A handled click is not passed to the base class.
            return 0;
        }
    }
    return plat::Dialog::WindowProc(message, wParam, lParam);
}

bool CChartPropDlg::PreTranslateMessage(plat::Message& message)
{
    // Enter and Esc go straight to the window they target and are consumed. Because of this the
    // dialog's default OK or Cancel handling never sees them.
    if (message.message == plat::kWmKeyDown &&
        (message.wParam == plat::kVkReturn || message.wParam == plat::kVkEscape) && message.window) {
        plat::TranslateMessage(message);
        plat::SendMessage(message.window, message.message, message.wParam, message.lParam);
        return true;
    }
    return plat::Dialog::PreTranslateMessage(message);
}

void CChartPropDlg::SetDirty(bool dirty)
{
    m_dirty = dirty ? 1 : 0;
    // OK is enabled exactly when the dialog is not dirty.
    if (plat::Control* ok = GetDlgItem(plat::kIdOk)) ok->EnableWindow(!dirty);
}

int CChartPropDlg::VisibleRows() const
{
    int n = 0;
    // A row counts when its column-0 check image is the shown one.
    for (int r = kFirstData; r < m_grid->GetRowCount(); ++r) n += m_grid->GetItemImage(r, 0) == kImageShown ? 1 : 0;
    return n;
}

int CChartPropDlg::VisibleColumns() const
{
    int n = 0;
    for (int c = kFirstData; c < m_grid->GetColumnCount(); ++c) n += m_grid->GetItemImage(0, c) == kImageShown ? 1 : 0;
    return n;
}

void CChartPropDlg::ReadCombos()
{
    // A combo with no selection (index -1) falls back to the first row.
    const int type = std::clamp(m_typeIndex, 0, static_cast<int>(std::size(kChartTypes)) - 1);
    m_kind = kChartTypes[type].kind;
    m_orientation = kChartTypes[type].orientation;
    m_labelAngleCode = static_cast<std::uint8_t>(std::clamp(m_angleIndex, 0, static_cast<int>(std::size(kAngles)) - 1));
}

void CChartPropDlg::CorrectRange(int visibleColumns)
{
    // A step of 0 or less becomes 10, which also keeps divisions by the step safe later.
    if (m_step <= 0) m_step = 10;
    if (m_minimum < 0) m_minimum = 0;
    // An empty or reversed range is widened to one step per visible column. For example, minimum
    // 50, maximum 20, step 10 and 3 columns give a maximum of 80.
    if (m_minimum >= m_maximum) m_maximum = Clamp32(std::int64_t(m_minimum) + std::int64_t(visibleColumns) * m_step);
}

plat::ColorRef CChartPropDlg::ColumnColour(int col) const
{
    return m_grid->GetItemBkColour(1, col);
}

std::int64_t CChartPropDlg::FillModel(CChartModel& target, bool withHiddenRows) const
{
    const CGridCtrl& g = *m_grid;
    target.Clear();
    for (int c = kFirstData; c < g.GetColumnCount(); ++c) {
        plat::String name = g.GetItemText(1, c);
        // An unnamed column takes its letter, and an unnamed row below takes its number.
        if (name.empty()) name = ColumnLetter(c);
        target.AddColumn(std::make_unique<CChartColumn>(name, ColumnColour(c), g.GetItemImage(0, c) == kImageShown));
    }
    std::int64_t largest = 0, largestSum = 0;
    for (int r = kFirstData; r < g.GetRowCount(); ++r) {
        const bool shown = g.GetItemImage(r, 0) == kImageShown;
        plat::String name = g.GetItemText(r, 1);
        if (name.empty()) name = RowNumber(r);
        auto row = std::make_unique<CChartRow>(name, shown);
        std::int64_t sum = 0;
        for (int c = kFirstData; c < g.GetColumnCount(); ++c) {
            // Every cell is parsed and stored, including cells in hidden rows and columns. This
            // means an empty cell is stored as one step.
            const std::int32_t v = ParseChartValue(g.GetItemText(r, c), m_step);
            row->AddValue(v);
            // Unticked columns never count toward the result. Hidden rows count only when
            // withHiddenRows is set.
            if (g.GetItemImage(0, c) != kImageShown || !(shown || withHiddenRows)) continue;
            largest = std::max<std::int64_t>(largest, v);
            sum += v;
        }
        // For a stacked kind, the row whose counted values sum highest sets the result. For
        // example, rows 5+7 and 9+1 give 12, while a plain kind gives 9. Both results start at 0,
        // so negative values never lower them.
        largestSum = std::max(largestSum, sum);
        target.AddRow(std::move(row));
    }
    return IsStacked(m_kind) ? largestSum : largest;
}

void CChartPropDlg::StoreSettings(CChartModel& target, std::int64_t needed)
{
    // The member itself is raised, so a later preview or OK starts from the raised maximum.
    if (m_maximum < needed) m_maximum = Clamp32(needed);
    target.m_kind = m_kind;
    target.m_orientation = m_orientation;
    target.m_title = m_title;
    target.m_showTitle = static_cast<std::uint8_t>(m_showTitle != 0);
    target.m_showLegend = static_cast<std::uint8_t>(m_showLegend != 0);
    target.m_labelAngleCode = m_labelAngleCode;
    target.m_minimum = m_minimum;
    target.m_maximum = m_maximum;
    target.m_step = m_step;
    // The renderer is built last, after every setting it reads is in place.
    target.BuildRenderer();
}

void CChartPropDlg::OnPreview()
{
    if (!m_grid) return;
    UpdateData(true);
    // The old preview is dropped first. Any return below then leaves the preview control painting
    // plain white.
    m_preview.reset();
    const int rows = VisibleRows(), cols = VisibleColumns();
    plat::Control* preview = GetDlgItem(kIdcChartPreview);
    // Previews need at least one visible row and one visible column, and more than a single cell
    // in all. With 1 row and 1 column the preview stays blank and OK is disabled.
    if (rows + cols < 3 || rows == 0 || cols == 0) {
        if (preview) preview->Invalidate();
        if (plat::Control* ok = GetDlgItem(plat::kIdOk)) ok->EnableWindow(false);
        return;
    }
    ReadCombos();
    CorrectRange(cols);
    // The preview gets a model of its own under its own parent node, so the caller's model is left
    // untouched.
    m_preview = std::make_unique<CChartModel>(m_doc, &m_previewParent);
    // Hidden rows are left out of the preview's scale.
    const std::int64_t needed = FillModel(*m_preview, false);
    StoreSettings(*m_preview, needed);
    if (preview) preview->Invalidate();
    // Only a successful preview enables OK.
    SetDirty(false);
}

void CChartPropDlg::OnOK()
{
    m_preview.reset();
    UpdateData(true);
    // Without a model the dialog just closes with OK.
    if (m_model) {
        ReadCombos();
        CorrectRange(VisibleColumns());
        // Unlike the preview, hidden rows count here. The stored maximum therefore covers every
        // row, even one that is later shown.
        const std::int64_t needed = FillModel(*m_model, true);
        StoreSettings(*m_model, needed);
    }
    EndDialog(plat::kIdOk);
}

void CChartPropDlg::OnCancel()
{
    m_preview.reset();
    plat::Dialog::OnCancel();
}

void CChartPropDlg::SelectCell(int row, int col)
{
    m_currentRow = row;
    m_currentColumn = col;
    // Cells with row + col below 2 are the top-left header cells, and nothing there can be edited.
    const bool inTable = row >= 0 && col >= 0 && row + col >= 2;
    const std::array<std::pair<int, bool>, 5> states = {{
        {kIdcChartInsertRow, inTable && row > 0},
        {kIdcChartInsertColumn, inTable && col > 0},
        {kIdcChartDeleteRow, inTable && row > 1},
        {kIdcChartDeleteColumn, inTable && col > 1},
        {kIdcChartColor, inTable && col > 1},
    }};
    for (const auto& [id, enabled] : states)
        if (plat::Control* c = GetDlgItem(id)) c->EnableWindow(enabled);
    if (plat::Control* colour = GetDlgItem(kIdcChartColor)) colour->Invalidate();
    // Every selection change also rebuilds the preview.
    OnPreview();
}

void CChartPropDlg::OnGridClick(int row, int col)
{
    if (row < 0 || col < 0) return;
    auto toggle = [this](int r, int c) {
        m_grid->SetItemImage(r, c, m_grid->GetItemImage(r, c) == kImageShown ? kImageHidden : kImageShown);
        m_grid->RedrawCell(r, c);
    };
    // A click on a column letter or a row number toggles that column's or row's visibility. A
    // click on the names row or column only selects.
    if (row == 0 && col >= kFirstData) toggle(row, col);
    else if (col == 0 && row >= kFirstData) toggle(row, col);
    SelectCell(row, col);
}

void CChartPropDlg::RenumberRows()
{
    for (int r = kFirstData; r < m_grid->GetRowCount(); ++r) m_grid->SetItemText(r, 0, RowNumber(r));
}

void CChartPropDlg::RelabelColumns()
{
    for (int c = kFirstData; c < m_grid->GetColumnCount(); ++c) m_grid->SetItemText(0, c, ColumnLetter(c));
}

void CChartPropDlg::OnInsertRow()
{
    // If the current row is the last one, the new row is appended. Otherwise it goes after the
    // current row, so with the names row current it becomes the first data row.
    const int before = m_currentRow >= m_grid->GetRowCount() - 1 ? -1 : m_currentRow + 1;
    const int row = m_grid->InsertRow(u"", before);
    if (row < 0) return;
    RenumberRows();
    m_grid->SetItemImage(row, 0, kImageShown);
    m_grid->Invalidate();
    // This resets the selection, which disables the editing buttons and rebuilds the preview.
    // SetDirty then leaves OK disabled until the next preview.
    SelectCell(0, 0);
    SetDirty(true);
}

void CChartPropDlg::OnInsertColumn()
{
    const int before = m_currentColumn >= m_grid->GetColumnCount() - 1 ? -1 : m_currentColumn + 1;
    // The width passed here is replaced just below by kInsertedColumnWidth.
    const int col = m_grid->InsertColumn(u"", 36, before);
    if (col < 0) return;
    RelabelColumns();
    m_grid->SetColumnWidth(col, kInsertedColumnWidth);
    m_grid->SetItemImage(0, col, kImageShown);
    // The new column's colour is chosen by the data column count, including the new column.
    m_grid->SetItemBkColour(1, col, CChartModel::GetDefaultColor(m_grid->GetColumnCount() - kFirstData));
    m_grid->Invalidate();
    SelectCell(0, 0);
    SetDirty(true);
}

void CChartPropDlg::OnDeleteRow()
{
    // The header and names rows cannot be deleted. A failed delete leaves everything unchanged.
    if (m_currentRow < kFirstData || !m_grid->DeleteRow(m_currentRow)) return;
    RenumberRows();
    m_grid->Invalidate();
    SelectCell(0, 0);
    SetDirty(true);
    // This second preview runs after SetDirty, so OK is enabled again when the table can still be
    // charted.
    OnPreview();
}

void CChartPropDlg::OnDeleteColumn()
{
    if (m_currentColumn < kFirstData || !m_grid->DeleteColumn(m_currentColumn)) return;
    RelabelColumns();
    m_grid->Invalidate();
    SelectCell(0, 0);
    SetDirty(true);
    OnPreview();
}

void CChartPropDlg::OnColumnColour()
{
    if (m_currentColumn < kFirstData || m_currentColumn >= m_grid->GetColumnCount()) return;
    plat::ColorRef colour = ColumnColour(m_currentColumn);
    // Without a picker, or when the document is not a CQlDoc, the colour stays as it was. The
    // column is still marked dirty and previewed.
    const ColorPickerDialog& picker = CQlDoc::GetColorPickerDialog();
    auto* doc = dynamic_cast<CQlDoc*>(m_doc);
    if (picker && doc) {
        const plat::Control* button = GetDlgItem(kIdcChartColor);
        // The picker opens at the colour button's bottom edge.
        const int top = button ? button->GetWindowRect().bottom : 0;
        // Whichever way the picker closes, its colour is taken.
        picker(this, doc->GetPalette(), ColorPickerAutomatic::kShow, plat::Point(0, top), colour);
    }
    // The result is written back to the name cell, which is where column colours live.
    m_grid->SetItemBkColour(1, m_currentColumn, colour);
    m_grid->RedrawCell(1, m_currentColumn);
    if (plat::Control* c = GetDlgItem(kIdcChartColor)) c->Invalidate();
    SetDirty(true);
    OnPreview();
}

void CChartPropDlg::OnDrawItem(plat::DrawItem& item)
{
    if (!item.dc) return;
    plat::Dc& dc = *item.dc;
    if (item.ctlId == kIdcChartPreview) {
        // The preview control is always cleared to white, and it stays white while there is no
        // preview model or renderer.
        dc.FillRect(item.rect, plat::Brush::Solid(plat::Rgb(255, 255, 255)));
        if (m_preview && m_preview->GetRenderer()) {
            // The text alignment, background mode and brush are swapped for the renderer's needs
            // and restored in reverse order afterwards.
            const unsigned oldAlign = dc.SetTextAlign(plat::kTaLeft | plat::kTaTop);
            const int oldMode = dc.SetBkMode(plat::kTransparent);
            const plat::Brush* oldBrush = dc.Select(plat::StockBrush(plat::StockObject::kNullBrush));
            m_preview->GetRenderer()->Draw(dc, item.rect);
            dc.Select(oldBrush);
            dc.SetBkMode(oldMode);
            dc.SetTextAlign(oldAlign);
        }
        return;
    }
    // The wrap buttons draw their own items first.
    if (m_wrapButtons.OnDrawItem(item, m_wrapMode)) return;
    if (item.ctlId == kIdcChartColor) {
        // The colour button is left undrawn unless a data column is current.
        if (m_currentColumn < kFirstData || !m_grid || m_currentColumn >= m_grid->GetColumnCount()) return;
        DrawRaisedButton(dc, item.rect);
        const plat::Rect& r = item.rect;
        // The swatch is inset inside the raised border, 2 pixels at the top and left and 3 at the
        // bottom and right.
        dc.FillRect(plat::Rect(r.left + 2, r.top + 2, r.right - 3, r.bottom - 3), plat::Brush::Solid(ColumnColour(m_currentColumn)));
        return;
    }
    plat::Dialog::OnDrawItem(item);
}
