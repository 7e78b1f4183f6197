// The grid control's model: construction, the window, counts, sizes, cell storage and
// item access, modification, virtual mode and the messages of the window itself.
#include "grid/grid_ctrl.h"
#include "grid/grid_inplace_edit.h"
#include "grid/grid_title_tip.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "platform/com/registry.h"
#include "platform/gfx/sys_colors.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/timer.h"

using plat::ColorRef;
using plat::GetSysColor;

namespace {

// Indices into m_defaultCells, in the order the header gives the prototypes; GetDefaultCell maps a
// (fixed row, fixed column) pair onto them, with both giving kCornerCell.
enum DefaultCellIndex { kNormalCell = 0, kFixedColumnCell = 1, kFixedRowCell = 2, kCornerCell = 3 };

// The desktop setting as the system keeps it: a decimal in a string, read like atoi.
int ParseLeadingInt(plat::StringView text)
{
    // Spaces and tabs are skipped, then one optional sign, then digits up to the first non-digit:
    // " -12x" gives -12, and text with no digits gives 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    long long value = 0;
    // The magnitude is capped at 2^31 on each step, so value * 10 can never overflow long long,
    // however many digits follow.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) value = std::min(value * 10 + (text[i] - u'0'), 1LL << 31);
    value = negative ? -value : value;
    // With the cap, "-2147483648" gives INT32_MIN exactly, while "9999999999" stops at 2^31 and
    // clamps to INT32_MAX.
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// The order matters: the prototypes must exist before SetRowCount and SetColumnCount read their
// sizes, and the colours must be read before the prototypes take them. Before Create the counts
// only fill the vectors, because InvalidateAll does nothing without a window.
CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols)
{
    for (auto& cell : m_defaultCells) cell = std::make_unique<CGridDefaultCell>();
    RegisterWindowClass();
    ReadSysColours();
    m_wheelScrollLines = ReadWheelScrollLines();
    // Only the normal prototype gets the window background; the fixed-row, fixed-column and corner
    // prototypes get the button face.
    for (int i = 0; i < 4; ++i) {
        m_defaultCells[i]->SetGrid(this);
        m_defaultCells[i]->SetTextClr(m_windowTextColour);
        m_defaultCells[i]->SetBackClr(i == kNormalCell ? m_windowColour : m_faceColour);
    }
    // The outside colour starts as the shadow colour, so OnSysColourChange keeps it in step only
    // until a caller sets another one.
    m_outsideColour = m_shadowColour;
    // Rows come first, with zero columns, so they start as empty vectors that SetColumnCount then
    // fills. Cells are created with no fixed lines; the fixed-count setters then add the fixed
    // bits through SetCellFixedBits.
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
    AddTransferCommands();
}

CGridCtrl::~CGridCtrl()
{
    // Dropping is stopped first; then the title tip and both in-place edits (the retired one too)
    // go before DeleteAll clears the cells and Destroy takes down the window.
    m_dropTarget.Revoke();
    m_titleTip.reset();
    m_inPlaceEdit.reset();
    m_retiredEdit.reset();
    DeleteAll();
    Destroy();
}

bool CGridCtrl::RegisterWindowClass()
{
    // A function-local static is initialised once, so the class is registered on the first call
    // only and later calls return the cached true. The factory gives dialog templates a
    // default-constructed grid.
    static const bool registered = [] {
        plat::RegisterControlClass(kGridCtrlClassName, [] { return std::unique_ptr<plat::Control>(new CGridCtrl()); });
        return true;
    }();
    return registered;
}

int CGridCtrl::ReadWheelScrollLines()
{
    plat::RegValue value;
    // A missing value or one that is not a string gives 3; a string without digits parses to 0.
    if (plat::QueryValue(plat::Hive::kCurrentUser, u"Control Panel\\Desktop", u"WheelScrollLines", &value) !=
            plat::RegStatus::kOk ||
        value.type != plat::RegType::kString)
        return 3;
    return ParseLeadingInt(value.text);
}

bool CGridCtrl::Create(const plat::Rect& rect, plat::Window* parent, int id, unsigned style)
{
    // When the base window cannot be made, nothing here changes.
    if (!plat::Window::Create(parent, rect, style, id)) return false;
    const CGridDefaultCell* def = GetDefaultCell(false, false);
    // Every row takes the normal prototype's height, fixed rows included, so the vectors match the
    // counts again that GetRowHeight and GetColumnWidth index without further checks. For example,
    // 5 rows get 5 entries of that height.
    m_rowHeights.assign(static_cast<std::size_t>(m_rowCount), def->GetHeight());
    m_colWidths.assign(static_cast<std::size_t>(m_colCount), def->GetWidth());
    UpdateScrollBars();
    return true;
}

void CGridCtrl::AdjustFrame()
{
    // The sunken client edge; the window tree recomputes the client area from the style.
    ModifyExStyle(0, plat::kWsExClientEdge);
}

void CGridCtrl::ReadSysColours()
{
    m_windowTextColour = GetSysColor(plat::kColorWindowText);
    m_windowColour = GetSysColor(plat::kColorWindow);
    m_faceColour = GetSysColor(plat::kColorBtnFace);
    m_shadowColour = GetSysColor(plat::kColorBtnShadow);
}

// Only a prototype colour that still equals the colour last read follows the new scheme, so
// colours a caller set survive. The text colour is compared with the window-text colour and the
// background with the window colour.
void CGridCtrl::OnSysColourChange()
{
    const ColorRef text = GetSysColor(plat::kColorWindowText);
    const ColorRef window = GetSysColor(plat::kColorWindow);
    for (auto& cell : m_defaultCells) {
        if (cell->GetTextClr() == m_windowTextColour) cell->SetTextClr(text);
        if (cell->GetBackClr() == m_windowColour) cell->SetBackClr(window);
    }
    if (m_outsideColour == m_shadowColour) m_outsideColour = GetSysColor(plat::kColorBtnShadow);
    // This must come last: the comparisons above need the cached colours from before the change.
    ReadSysColours();
}

plat::LResult CGridCtrl::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    // Cases that return skip the base handler; those that break also reach Control::WindowProc at
    // the end.
    switch (message) {
    case plat::kWmCreate:
        AdjustFrame();
        break;
    case plat::kWmEraseBkgnd:
        return 1; // OnDraw erases what it paints
    case plat::kWmSysColorChange:
        Control::WindowProc(message, wParam, lParam);
        OnSysColourChange();
        return 0;
    // An open edit ends first, then the base handles the size and the scroll bars are recomputed
    // for the new client area. Every size message registers the drop target again.
    case plat::kWmSize:
        EndEditing();
        Control::WindowProc(message, wParam, lParam);
        UpdateScrollBars();
        m_dropTarget.Register(this);
        return 0;
    case plat::kWmHScroll:
    case plat::kWmVScroll:
        // The low word of wParam carries the scroll request code.
        OnScroll(message == plat::kWmVScroll ? plat::kSbVert : plat::kSbHorz, static_cast<int>(plat::LoWord(wParam)));
        return 0;
    case plat::kWmMouseWheel:
        OnMouseWheel(plat::WheelDelta(wParam));
        break;
    case plat::kWmLButtonDown:
        OnLButtonDown(static_cast<unsigned>(wParam), plat::PointFromLParam(lParam));
        return 0;
    case plat::kWmMouseMove:
        OnMouseMove(static_cast<unsigned>(wParam), plat::PointFromLParam(lParam));
        return 0;
    case plat::kWmLButtonUp:
        OnLButtonUp(static_cast<unsigned>(wParam), plat::PointFromLParam(lParam));
        break;
    case plat::kWmRButtonUp:
        Control::WindowProc(message, wParam, lParam);
        EndEditing();
        return 0;
    case plat::kWmLButtonDblClk:
        OnLButtonDblClk(plat::PointFromLParam(lParam));
        break;
    case plat::kWmSetCursor:
        // A cursor is set here only when the message concerns the grid itself and OnSetCursor
        // chose one; the hit-test code is the low word of lParam.
        if (reinterpret_cast<plat::Window*>(wParam) == this && OnSetCursor(plat::LoWord(static_cast<std::uintptr_t>(lParam))))
            return 1;
        break;
    case plat::kWmTimer:
        // Only the grid's own auto-scroll timer is handled here, and only while its id is nonzero;
        // other timers go to the base.
        if (wParam == m_autoScrollTimer && m_autoScrollTimer) {
            OnAutoScroll();
            return 0;
        }
        break;
    case plat::kWmNotify: {
        // The end-of-label-edit record from the in-place edit is read as a whole GRIDDISPINFO, so
        // that record must begin with this header.
        const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
        if (header && header->code == kLvnEndLabelEdit && header->idFrom == kInPlaceEditId) {
            OnInPlaceEditEnd(*reinterpret_cast<const GRIDDISPINFO*>(lParam));
            return 0;
        }
        break;
    }
    case plat::kWmChar:
        OnChar(static_cast<char16_t>(wParam));
        break;
    case plat::kWmKeyDown:
        HideTitleTip();
        if (OnKeyDown(static_cast<int>(wParam))) return 0;
        break;
    case plat::kWmCaptureChanged:
        // When another window takes the capture, auto-scrolling stops and a drag in progress falls
        // back to idle.
        if (reinterpret_cast<plat::Window*>(lParam) != this) {
            if (m_autoScrollTimer) {
                KillTimer(m_autoScrollTimer);
                m_autoScrollTimer = 0;
            }
            if (m_mouseMode == GridMouseMode::kDragging) m_mouseMode = GridMouseMode::kNothing;
        }
        return 0;
    default:
        break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

void CGridCtrl::OnFontSet()
{
    // The font description is copied into all four prototypes, so cells that use their prototype's
    // font change with the control.
    const plat::FontDesc desc = GetFont()->Desc();
    for (auto& cell : m_defaultCells) cell->SetFont(&desc);
    InvalidateAll();
}

unsigned CGridCtrl::DlgCode(int /*virtualKey*/) const
{
    unsigned code = plat::kDlgcWantArrows | plat::kDlgcWantChars;
    // Tab is wanted only while Ctrl is up, so Ctrl+Tab is left to the dialog.
    if (m_wantsTab && !plat::IsKeyDown(plat::kVkControl)) code |= plat::kDlgcWantTab;
    return code;
}

// ---- counts ----

bool CGridCtrl::SetRowCount(int rows)
{
    if (rows < 0) return false;
    // Asking for the same count changes nothing and does not mark the grid modified.
    if (rows == m_rowCount) return true;
    // The cached first scrolled cell is reset because the row geometry changes.
    m_firstScrolledCell = CGridPos();
    if (rows < m_fixedRows) m_fixedRows = rows;
    // When the focus row goes away, the focus is cleared.
    if (m_focusCell.row >= rows) SetFocusCell(-1, -1);
    bool ok = true;
    const int height = GetDefaultCell(false, false)->GetHeight();
    if (rows < m_rowCount) {
        // Cells are destroyed before m_rowCount drops, because DestroyCell clears state through
        // SetItemState, which refuses positions outside the current counts.
        if (!m_virtualMode)
            for (int row = rows; row < m_rowCount; ++row)
                for (int col = 0; col < m_colCount; ++col) DestroyCell(row, col);
        // In virtual mode m_rows holds no rows at all and stays empty.
        m_rows.resize(m_virtualMode ? 0 : static_cast<std::size_t>(rows));
        m_rowCount = rows;
        m_rowHeights.resize(static_cast<std::size_t>(rows));
    } else if (m_virtualMode) {
        // Virtual mode grows only the heights; no cells are made.
        m_rowHeights.resize(static_cast<std::size_t>(rows), height);
        m_rowCount = rows;
    } else {
        try {
            // After both reserves the push_backs do not reallocate, so a bad_alloc can come only
            // from reserve, a row's cell vector or CreateCell, before the row is counted. m_rows,
            // m_rowHeights and m_rowCount stay equal: growing from 2 to 5 and failing on the fifth
            // row leaves 4 rows and returns false.
            m_rows.reserve(static_cast<std::size_t>(rows));
            m_rowHeights.reserve(static_cast<std::size_t>(rows));
            while (m_rowCount < rows) {
                const int row = m_rowCount;
                std::vector<std::unique_ptr<CGridCellBase>> cells(static_cast<std::size_t>(m_colCount));
                for (int col = 0; col < m_colCount; ++col) cells[static_cast<std::size_t>(col)] = CreateCell(row, col);
                m_rows.push_back(std::move(cells));
                m_rowHeights.push_back(height);
                ++m_rowCount;
            }
        } catch (const std::bad_alloc&) {
            ok = false; // the rows made so far stay
        }
    }
    // This runs even after a partial failure; the whole-grid call also clears the sort column.
    SetModified(true);
    UpdateScrollBars();
    InvalidateAll();
    return ok;
}

bool CGridCtrl::SetColumnCount(int cols)
{
    if (cols < 0) return false;
    if (cols == m_colCount) return true;
    m_firstScrolledCell = CGridPos();
    if (cols < m_fixedCols) m_fixedCols = cols;
    if (m_focusCell.col >= cols) SetFocusCell(-1, -1);
    // Columns past the new count lose their cells before the count drops, for the same
    // SetItemState reason as in SetRowCount.
    if (cols < m_colCount && !m_virtualMode)
        for (int row = 0; row < m_rowCount; ++row)
            for (int col = cols; col < m_colCount; ++col) DestroyCell(row, col);
    bool ok = true;
    const int oldCount = m_colCount;
    try {
        // New columns take the fixed-column prototype's width. If this resize throws, the widths
        // keep their old size, and the min below keeps the count at it.
        m_colWidths.resize(static_cast<std::size_t>(cols), GetDefaultCell(false, true)->GetWidth());
        if (!m_virtualMode) {
            for (int row = 0; row < m_rowCount; ++row) {
                auto& cells = m_rows[static_cast<std::size_t>(row)];
                cells.resize(static_cast<std::size_t>(cols));
                for (int col = oldCount; col < cols; ++col) cells[static_cast<std::size_t>(col)] = CreateCell(row, col);
            }
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // Rows that could not grow hold no cells past their end (StoredCell checks each row);
    // the count never runs past the widths.
    m_colCount = std::min(cols, static_cast<int>(m_colWidths.size()));
    SetModified(true);
    UpdateScrollBars();
    InvalidateAll();
    return ok;
}

void CGridCtrl::SetCellFixedBits(int row, int col, std::uint32_t remove, std::uint32_t add, bool resetColours)
{
    CGridCellBase* cell = StoredCell(row, col);
    if (!cell) return;
    // The `remove` bits are cleared before the `add` bits are set. Positions without a stored cell
    // (virtual mode, outside the table, empty slots) are skipped.
    cell->SetState((cell->GetState() & ~remove) | add);
    if (resetColours) {
        cell->SetBackClr(kGridDefaultColour);
        cell->SetTextClr(kGridDefaultColour);
    }
}

bool CGridCtrl::SetFixedRowCount(int fixedRows)
{
    if (fixedRows < 0) return false;
    if (fixedRows == m_fixedRows) return true;
    ResetSelectedRange();
    m_firstScrolledCell = CGridPos();
    // The rows are grown first when the band needs more than exist; if that fails, the fixed count
    // stays as it was.
    if (m_rowCount < fixedRows && !SetRowCount(fixedRows)) return false;
    if (m_focusCell.row < fixedRows) SetFocusCell(-1, -1);
    if (!m_virtualMode) {
        // Rows entering the band gain both fixed flags and have their colours reset.
        if (fixedRows > m_fixedRows) {
            for (int row = m_fixedRows; row < fixedRows; ++row)
                for (int col = 0; col < m_colCount; ++col)
                    SetCellFixedBits(row, col, 0, kGvisFixed | kGvisFixedRow, true);
        } else {
            // Cells leaving the band that also lie in a fixed column stay fixed and keep their
            // colours, losing only kGvisFixedRow. For example, going from 2 fixed rows to 1 with 1
            // fixed column: (1, 0) stays fixed, while (1, 3) becomes a normal cell.
            for (int row = fixedRows; row < m_fixedRows; ++row)
                for (int col = 0; col < m_colCount; ++col) {
                    if (col < m_fixedCols) SetCellFixedBits(row, col, kGvisFixedRow, 0, false);
                    else SetCellFixedBits(row, col, kGvisFixed | kGvisFixedRow, 0, true);
                }
        }
    }
    m_fixedRows = fixedRows;
    InvalidateAll();
    return true;
}

bool CGridCtrl::SetFixedColumnCount(int fixedCols)
{
    if (fixedCols < 0) return false;
    if (fixedCols == m_fixedCols) return true;
    // This mirrors SetFixedRowCount, with the roles of rows and columns exchanged.
    if (m_colCount < fixedCols && !SetColumnCount(fixedCols)) return false;
    if (m_focusCell.col < fixedCols) SetFocusCell(-1, -1);
    ResetSelectedRange();
    m_firstScrolledCell = CGridPos();
    if (!m_virtualMode) {
        if (fixedCols > m_fixedCols) {
            for (int row = 0; row < m_rowCount; ++row)
                for (int col = m_fixedCols; col < fixedCols; ++col)
                    SetCellFixedBits(row, col, 0, kGvisFixed | kGvisFixedCol, true);
        } else {
            for (int row = 0; row < m_rowCount; ++row)
                for (int col = fixedCols; col < m_fixedCols; ++col) {
                    if (row < m_fixedRows) SetCellFixedBits(row, col, kGvisFixedCol, 0, false);
                    else SetCellFixedBits(row, col, kGvisFixed | kGvisFixedCol, 0, true);
                }
        }
    }
    m_fixedCols = fixedCols;
    InvalidateAll();
    return true;
}

// ---- cells ----

std::unique_ptr<CGridCellBase> CGridCtrl::CreateCell(int row, int col)
{
    // Without a factory, or when the factory makes nothing, the slot stays null, and StoredCell
    // reports no cell there.
    if (!m_cellClass) return nullptr;
    std::unique_ptr<CGridCellBase> cell = m_cellClass();
    if (!cell) return nullptr;
    cell->SetGrid(this);
    cell->SetCoords(row, col);
    // The fixed bits come from the counts at creation time; cells made while the counts are still
    // 0 are marked later by the fixed-count setters.
    if (col < m_fixedCols) cell->SetState(cell->GetState() | kGvisFixed | kGvisFixedCol);
    if (row < m_fixedRows) cell->SetState(cell->GetState() | kGvisFixed | kGvisFixedRow);
    cell->SetFormat(cell->GetDefaultCell()->GetFormat());
    return cell;
}

void CGridCtrl::DestroyCell(int row, int col)
{
    // In virtual mode this only clears the position's selection entry.
    SetItemState(row, col, 0); // also drops the position from the selection
    if (m_virtualMode) return;
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) return;
    auto& cells = m_rows[static_cast<std::size_t>(row)];
    if (col >= 0 && static_cast<std::size_t>(col) < cells.size()) cells[static_cast<std::size_t>(col)].reset();
}

bool CGridCtrl::DeleteAll()
{
    ResetSelectedRange();
    if (!m_virtualMode)
        for (int row = 0; row < m_rowCount; ++row)
            for (int col = 0; col < m_colCount; ++col) DestroyCell(row, col);
    m_rows.clear();
    m_rowHeights.clear();
    m_colWidths.clear();
    m_focusCell = CGridPos();
    // The counts are zeroed only after the loop above, which needs them to reach every cell.
    m_rowCount = m_colCount = m_fixedRows = m_fixedCols = 0;
    m_firstScrolledCell = CGridPos();
    UpdateScrollBars();
    SetModified(true);
    return true;
}

CGridCellBase* CGridCtrl::StoredCell(int row, int col) const
{
    // Null also covers rows not yet grown after a failed SetRowCount, rows left short by a failed
    // SetColumnCount, and slots the factory left empty.
    if (!IsValid(row, col) || m_virtualMode || static_cast<std::size_t>(row) >= m_rows.size()) return nullptr;
    const auto& cells = m_rows[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(col) < cells.size() ? cells[static_cast<std::size_t>(col)].get() : nullptr;
}

CGridCellBase* CGridCtrl::GetCell(int row, int col) const
{
    if (!IsValid(row, col)) return nullptr;
    return m_virtualMode ? FetchVirtualCell(row, col) : StoredCell(row, col);
}

CGridDefaultCell* CGridCtrl::GetDefaultCell(bool fixedRow, bool fixedCol) const
{
    if (fixedRow && fixedCol) return m_defaultCells[kCornerCell].get();
    if (fixedRow) return m_defaultCells[kFixedRowCell].get();
    if (fixedCol) return m_defaultCells[kFixedColumnCell].get();
    return m_defaultCells[kNormalCell].get();
}

CGridCellBase* CGridCtrl::FetchVirtualCell(int row, int col) const
{
    // The record starts from the prototype of the position's band, so the callback or the owner
    // only has to fill in what differs.
    const CGridDefaultCell* def = GetDefaultCell(row < m_fixedRows, col < m_fixedCols);
    GRIDITEM& item = m_dispInfo.item;
    item.row = row;
    item.col = col;
    // All mask bits are set, asking for every field.
    item.mask = 0xFFFFFFFF;
    item.state = 0;
    item.format = def->GetFormat();
    item.image = def->GetImage();
    item.backColour = def->GetBackClr();
    item.textColour = def->GetTextClr();
    item.data = def->GetData();
    item.font = def->GetFont() ? *def->GetFont() : plat::FontDesc();
    item.margin = def->GetMargin();
    item.text.clear();
    // Virtual cells hold no state, so selection comes from the key map. SelectionKey puts the
    // column in the high 16 bits and the row in the low 16, so (row 3, col 2) gives 0x00020003.
    if (m_selectionEnabled && m_selectedCells.count(SelectionKey(row, col))) item.state |= kGvisSelected;
    if (row < m_fixedRows) item.state |= kGvisFixed | kGvisFixedRow;
    if (col < m_fixedCols) item.state |= kGvisFixed | kGvisFixedCol;
    if (CGridPos(row, col) == m_focusCell) item.state |= kGvisFocused;

    // A callback set with SetCallbackFunc takes precedence over the owner notification; the
    // const_cast is there because RequestDisplayInfo is not const.
    if (m_dispInfoCallback) m_dispInfoCallback(&m_dispInfo, m_dispInfoParam);
    else const_cast<CGridCtrl*>(this)->RequestDisplayInfo(&m_dispInfo);

    // The one cell is created lazily and refilled on every fetch, which is why the returned
    // pointer lasts only until the next one.
    if (!m_virtualCell) m_virtualCell = std::make_unique<CGridCell>();
    CGridCell& cell = *m_virtualCell;
    cell.SetState(item.state);
    cell.SetImage(item.image);
    cell.SetFormat(item.format);
    cell.SetData(item.data);
    cell.SetTextClr(item.textColour);
    cell.SetBackClr(item.backColour);
    cell.SetFont(&item.font);
    cell.SetMargin(item.margin);
    cell.SetText(item.text);
    cell.SetGrid(const_cast<CGridCtrl*>(this));
    return &cell;
}

void CGridCtrl::SetVirtualMode(bool on)
{
    if (on == m_virtualMode) return;
    // Switching drops the stored cells (or starts storing empty ones); the counts stay.
    const int rows = m_rowCount, cols = m_colCount, fixedRows = m_fixedRows, fixedCols = m_fixedCols;
    DeleteAll();
    m_virtualMode = on;
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

bool CGridCtrl::SetItemText(int row, int col, plat::StringView text)
{
    // Only stored cells take text, so in virtual mode this returns false and nothing is marked
    // modified.
    if (!ChangeStoredCell(row, col, [&](CGridCellBase& cell) { cell.SetText(text); })) return false;
    SetModified(true, row, col);
    return true;
}

plat::String CGridCtrl::GetItemText(int row, int col) const
{
    return ReadCell(row, col, plat::String(), [](const CGridCellBase& cell) { return cell.GetText(); });
}

bool CGridCtrl::SetItemImage(int row, int col, int image)
{
    if (!ChangeStoredCell(row, col, [&](CGridCellBase& cell) { cell.SetImage(image); })) return false;
    SetModified(true, row, col);
    return true;
}

int CGridCtrl::GetItemImage(int row, int col) const
{
    return ReadCell(row, col, -1, [](const CGridCellBase& cell) { return cell.GetImage(); });
}

bool CGridCtrl::SetItemState(int row, int col, std::uint32_t state)
{
    if (!IsValid(row, col)) return false;
    const std::uint32_t key = SelectionKey(row, col);
    const bool selected = IsCellSelected(row, col);
    // The selection map follows the kGvisSelected bit. In virtual mode the map changes but the
    // result is still false, since there is no stored cell to take the state.
    if (selected && !(state & kGvisSelected)) m_selectedCells.erase(key);
    else if (!selected && (state & kGvisSelected)) m_selectedCells[key] = CGridPos(row, col);
    return ChangeStoredCell(row, col, [&](CGridCellBase& cell) { cell.SetState(state); });
}

std::uint32_t CGridCtrl::GetItemState(int row, int col) const
{
    return ReadCell(row, col, 0u, [](const CGridCellBase& cell) { return cell.GetState(); });
}

bool CGridCtrl::SetItemFormat(int row, int col, std::uint32_t format)
{
    return ChangeStoredCell(row, col, [&](CGridCellBase& cell) { cell.SetFormat(format); });
}

std::uint32_t CGridCtrl::GetItemFormat(int row, int col) const
{
    return ReadCell(row, col, 0u, [](const CGridCellBase& cell) { return cell.GetFormat(); });
}

bool CGridCtrl::SetItemBkColour(int row, int col, ColorRef colour)
{
    return ChangeStoredCell(row, col, [&](CGridCellBase& cell) { cell.SetBackClr(colour); });
}

ColorRef CGridCtrl::GetItemBkColour(int row, int col) const
{
    return ReadCell(row, col, ColorRef(0), [](const CGridCellBase& cell) { return cell.GetBackClr(); });
}

bool CGridCtrl::SetItemFgColour(int row, int col, ColorRef colour)
{
    return ChangeStoredCell(row, col, [&](CGridCellBase& cell) { cell.SetTextClr(colour); });
}

ColorRef CGridCtrl::GetItemFgColour(int row, int col) const
{
    return ReadCell(row, col, ColorRef(0), [](const CGridCellBase& cell) { return cell.GetTextClr(); });
}

bool CGridCtrl::SetItemData(int row, int col, std::intptr_t data)
{
    return ChangeStoredCell(row, col, [&](CGridCellBase& cell) { cell.SetData(data); });
}

std::intptr_t CGridCtrl::GetItemData(int row, int col) const
{
    return ReadCell(row, col, std::intptr_t(0), [](const CGridCellBase& cell) { return cell.GetData(); });
}

bool CGridCtrl::IsItemEditing(int row, int col) const
{
    return ReadCell(row, col, false, [](const CGridCellBase& cell) { return cell.IsEditing(); });
}

plat::Size CGridCtrl::GetTextExtent(int row, int col, plat::StringView text)
{
    CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetTextExtent(text, nullptr) : plat::Size();
}

bool CGridCtrl::IsValid(const CGridRange& range) const
{
    // With min <= max and max below the count, every bound lies in the table.
    return range.minRow >= 0 && range.minCol >= 0 && range.maxRow >= 0 && range.maxCol >= 0 &&
           range.maxRow < m_rowCount && range.maxCol < m_colCount && range.minRow <= range.maxRow &&
           range.minCol <= range.maxCol;
}

bool CGridCtrl::IsCellEditable(int row, int col) const
{
    // In virtual mode the read-only bit comes from the fetched cell, as the callback or the owner
    // filled it.
    return IsValid(row, col) && m_editable && !(GetItemState(row, col) & kGvisReadOnly);
}

bool CGridCtrl::IsCellSelected(int row, int col) const
{
    if (!m_selectionEnabled || !IsValid(row, col)) return false;
    if (m_virtualMode) return m_selectedCells.count(SelectionKey(row, col)) != 0;
    return GetItemState(row, col) & kGvisSelected;
}

// ---- sizes ----

int CGridCtrl::GetRowHeight(int row) const
{
    // Outside the table the answer is -1; a height of 0 means a hidden row.
    return row >= 0 && row < m_rowCount ? m_rowHeights[static_cast<std::size_t>(row)] : -1;
}

int CGridCtrl::GetColumnWidth(int col) const
{
    return col >= 0 && col < m_colCount ? m_colWidths[static_cast<std::size_t>(col)] : -1;
}

bool CGridCtrl::SetRowHeight(int row, int height)
{
    // A height of 0 is accepted and hides the row. Only the scroll bars are updated here; no
    // repaint is requested.
    if (row < 0 || row >= m_rowCount || height < 0) return false;
    m_rowHeights[static_cast<std::size_t>(row)] = height;
    UpdateScrollBars();
    return true;
}

bool CGridCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_colCount || width < 0) return false;
    m_colWidths[static_cast<std::size_t>(col)] = width;
    UpdateScrollBars();
    return true;
}

int CGridCtrl::GetFixedRowHeight() const
{
    // This relies on m_rowHeights holding at least m_fixedRows entries, which holds because the
    // fixed count never exceeds the count, and the count equals the vector's size. For example,
    // fixed rows of 20 and 25 give 45.
    return std::accumulate(m_rowHeights.begin(), m_rowHeights.begin() + m_fixedRows, 0);
}

int CGridCtrl::GetFixedColumnWidth() const
{
    return std::accumulate(m_colWidths.begin(), m_colWidths.begin() + m_fixedCols, 0);
}

int CGridCtrl::GetTotalHeight() const { return std::accumulate(m_rowHeights.begin(), m_rowHeights.end(), 0); }
int CGridCtrl::GetTotalWidth() const { return std::accumulate(m_colWidths.begin(), m_colWidths.end(), 0); }

// ---- modification ----

void CGridCtrl::SetModified(bool modified, int row, int col)
{
    // A position given must be in the table; the whole grid is meant with -1.
    if (row >= 0 && col >= 0 && !IsValid(row, col)) return;
    // A whole-grid call, or a change in the sort column, drops the sort marker.
    if (col < 0 || col == m_sortColumn) SetSortColumn(-1);
    if (row < 0 || col < 0) {
        m_modified = modified;
    } else if (CGridCellBase* cell = StoredCell(row, col)) {
        // Only a cell's own kGvisModified bit is cleared here; the grid-wide flag stays set.
        if (modified) {
            cell->SetState(cell->GetState() | kGvisModified);
            m_modified = true;
        } else {
            cell->SetState(cell->GetState() & ~kGvisModified);
        }
    } else if (modified) {
        m_modified = true; // virtual mode keeps no cell states
    }
    // While the grid as a whole is unmodified, no stored cell keeps its modified bit, so
    // SetModified(false) clears them all.
    if (!m_modified)
        for (auto& cells : m_rows)
            for (auto& cell : cells)
                if (cell) cell->SetState(cell->GetState() & ~kGvisModified);
}

void CGridCtrl::SetSortColumn(int col)
{
    // The old and new sort columns' cells in row 0 are both repainted, so the marker moves.
    if (m_sortColumn >= 0) RedrawCell(0, m_sortColumn);
    m_sortColumn = col;
    if (col >= 0) RedrawCell(0, col);
}

void CGridCtrl::InvalidateAll()
{
    // Nothing happens before the window exists or while drawing is switched off.
    if (IsCreated() && m_allowDraw) Invalidate(true);
}

// ---- clicks into the header bands ----

void CGridCtrl::OnFixedRowClick(CGridPos cell)
{
    if (!IsValid(cell)) return;
    if (m_headerRowSelectsColumns) {
        // A click that also lies in a fixed column (the corner) selects everything; otherwise
        // whole columns are selected, starting from this cell.
        m_mouseMode = cell.col < m_fixedCols ? GridMouseMode::kSelectAll : GridMouseMode::kSelectColumns;
        ExtendSelection(cell);
    }
}

void CGridCtrl::OnFixedColumnClick(CGridPos cell)
{
    if (!IsValid(cell) || !m_headerColumnSelectsRows) return;
    // A click that also lies in a fixed row (the corner) selects everything; otherwise whole rows
    // are selected.
    m_mouseMode = cell.row < m_fixedRows ? GridMouseMode::kSelectAll : GridMouseMode::kSelectRows;
    ExtendSelection(cell);
}

void CGridCtrl::EndEditing()
{
    // Without a focus cell, GetCell returns null for (-1, -1) and nothing ends.
    if (CGridCellBase* cell = GetCell(m_focusCell.row, m_focusCell.col)) cell->EndEdit();
}

bool CGridCtrl::ValidateEdit(int row, int col, plat::StringView text)
{
    CGridCellBase* cell = GetCell(row, col);
    // A position with no cell accepts any text.
    return !cell || cell->ValidateEdit(text);
}
