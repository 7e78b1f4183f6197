// The grid control's input: the scroll bars moving the first scrolled cell by whole rows
// and columns, the mouse wheel, bringing a cell into view, and the keyboard moving the
// focus over the visible non-fixed cells with Shift extending the selection.
#include <algorithm>

#include "charts/grid_ctrl.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/scroll_bar.h"

using plat::Rect;

// ---- scrolling ----

void CGridCtrl::OnScroll(int bar, int code)
{
    EndEditing();
    const bool vertical = bar == plat::kSbVert;
    const int fixedCount = vertical ? m_fixedRows : m_fixedCols;
    const int count = vertical ? m_rowCount : m_colCount;
    const int band = vertical ? GetFixedRowHeight() : GetFixedColumnWidth();
    const int maximum = vertical ? m_verticalScrollMax : m_horizontalScrollMax;
    const Rect client = GetClientRect();
    const int page = (vertical ? client.bottom : client.right) - band;
    auto size = [&](int i) { return vertical ? GetRowHeight(i) : GetColumnWidth(i); };
    auto firstScrolled = [&] {
        const CGridPos first = GetFirstScrolledCell();
        return vertical ? first.row : first.col;
    };
    const int pos = GetScrollPosition(bar);
    const int first = firstScrolled();

    switch (code) {
    case plat::kSbLineUp: {
        if (pos < 1 || first <= fixedCount) return;
        int line = first - 1;
        while (line > fixedCount && size(line) == 0) --line;
        SetScrollPosition(bar, std::max(0, pos - size(line)));
        break;
    }
    case plat::kSbLineDown: {
        if (pos >= maximum) return;
        int line = first;
        while (line < count - 1 && size(line) == 0) ++line;
        SetScrollPosition(bar, pos + size(line));
        if (GetScrollPosition(bar) == pos) return;
        break;
    }
    case plat::kSbPageUp:
        if (pos < 1) return;
        SetScrollPosition(bar, std::max(0, pos - page));
        break;
    case plat::kSbPageDown:
        if (pos >= maximum) return;
        SetScrollPosition(bar, std::min(maximum, pos + page));
        break;
    case plat::kSbTop:
        if (pos > 0) {
            SetScrollPosition(bar, 0);
            InvalidateAll();
        }
        return;
    case plat::kSbBottom:
        if (pos < maximum) {
            SetScrollPosition(bar, maximum);
            InvalidateAll();
        }
        return;
    case plat::kSbThumbPosition:
    case plat::kSbThumbTrack:
        SetScrollPosition(bar, GetScrollPosition(bar, true));
        if (firstScrolled() == first) return;
        break;
    default:
        return;
    }
    if (m_allowDraw)
        InvalidateRect(vertical ? Rect(client.left, band, client.right, client.bottom)
                                : Rect(band, client.top, client.right, client.bottom),
                       true);
}

void CGridCtrl::OnMouseWheel(int delta)
{
    // The scroll messages are posted: the wheel's turn is handled once the loop gets to it.
    int code, steps;
    if (m_wheelScrollLines == -1) {
        steps = delta / plat::kWheelDelta;
        code = steps > 0 ? plat::kSbPageUp : plat::kSbPageDown;
    } else {
        steps = delta * m_wheelScrollLines / plat::kWheelDelta;
        code = steps > 0 ? plat::kSbLineUp : plat::kSbLineDown;
    }
    for (int i = 0; i < std::abs(steps); ++i) plat::PostMessage(this, plat::kWmVScroll, plat::WParam(code), 0);
}

void CGridCtrl::SendScroll(int bar, int code)
{
    plat::SendMessage(this, bar == plat::kSbVert ? plat::kWmVScroll : plat::kWmHScroll, plat::WParam(code), 0);
}

void CGridCtrl::EnsureVisible(int row, int col)
{
    if (!m_allowDraw || !IsCreated() || !IsValid(row, col)) return;
    plat::Window* focus = plat::GetFocus();
    const CGridRange visible = GetVisibleCellRange();
    for (int c = visible.maxCol + 1; c <= col; ++c)
        if (GetColumnWidth(c) > 0) SendScroll(plat::kSbHorz, plat::kSbLineRight);
    for (int c = visible.minCol - 1; c >= col; --c)
        if (GetColumnWidth(c) > 0) SendScroll(plat::kSbHorz, plat::kSbLineLeft);
    for (int r = visible.maxRow + 1; r <= row; ++r)
        if (GetRowHeight(r) > 0) SendScroll(plat::kSbVert, plat::kSbLineDown);
    for (int r = visible.minRow - 1; r >= row; --r)
        if (GetRowHeight(r) > 0) SendScroll(plat::kSbVert, plat::kSbLineUp);

    // A cell partly cut off at the right or bottom edge scrolls on until it is whole, as
    // long as it does not reach into the fixed band.
    const Rect client = GetClientRect();
    Rect rect;
    auto restoreFocus = [&] {
        // Ending an edit may move the keyboard focus; the grid takes back what it had.
        if (focus == this && plat::GetFocus() != this) plat::SetFocus(this);
    };
    if (GetCellRect(row, col, rect)) {
        const int band = GetFixedColumnWidth(), head = GetFixedRowHeight();
        while (rect.right > client.right && rect.left > band) {
            const int before = GetScrollPosition(plat::kSbHorz);
            SendScroll(plat::kSbHorz, plat::kSbLineRight);
            if (!GetCellRect(row, col, rect)) return restoreFocus();
            if (GetScrollPosition(plat::kSbHorz) == before) break;
        }
        while (rect.bottom > client.bottom && rect.top > head) {
            const int before = GetScrollPosition(plat::kSbVert);
            SendScroll(plat::kSbVert, plat::kSbLineDown);
            if (!GetCellRect(row, col, rect)) return restoreFocus();
            if (GetScrollPosition(plat::kSbVert) == before) break;
        }
    }
    restoreFocus();
}

// ---- keyboard ----

namespace {

// The nearest line from `from` going by `step` whose size is not 0, staying within
// [low, high]; -1 when there is none.
template <class Size>
int NextShownLine(int from, int step, int low, int high, Size size)
{
    for (int i = from; i >= low && i <= high; i += step)
        if (size(i) > 0) return i;
    return -1;
}

} // namespace

bool CGridCtrl::OnKeyDown(int key)
{
    if (!IsValid(m_focusCell)) return false;
    const bool ctrl = plat::IsKeyDown(plat::kVkControl);
    const bool shift = plat::IsKeyDown(plat::kVkShift);
    if (ctrl) {
        // The transfer shortcuts go to the grid's transfer operations, then the key goes on.
        if (key == plat::kVkInsert || key == 'C') OnEditCopy();
        else if (key == 'A') OnEditSelectAll();
        else if (key == 'V') OnEditPaste();
        else if (key == 'X') OnEditCut();
    }
    if (shift && !ctrl && key == plat::kVkInsert) {
        OnEditPaste();
        return false;
    }

    auto width = [this](int c) { return GetColumnWidth(c); };
    auto height = [this](int r) { return GetRowHeight(r); };
    const int lastRow = m_rowCount - 1, lastCol = m_colCount - 1;
    const bool tab = key == plat::kVkTab;
    CGridPos next = m_focusCell;
    bool wrapped = false;
    bool scrolledHorz = false, scrolledVert = false;

    switch (key) {
    case plat::kVkRight:
    case plat::kVkTab:
        if (tab && shift) {
            // Backwards: from the first non-fixed column up to the end of the row above.
            if (next.col == m_fixedCols) {
                if (next.row <= m_fixedRows) return false; // the dialog moves the focus on
                const int row = NextShownLine(next.row - 1, -1, m_fixedRows, lastRow, height);
                if (row < 0) return true; // no shown row above: the focus stays
                next = CGridPos(row, lastCol);
                wrapped = true;
            } else {
                --next.col;
            }
            const int col = NextShownLine(next.col, -1, m_fixedCols, lastCol, width);
            if (col >= 0) next.col = col;
            else if (!wrapped) next.col = m_focusCell.col;
            else return true;
            break;
        }
        if (tab && next.col == lastCol) {
            if (next.row >= lastRow) return false; // the dialog moves the focus on
            const int row = NextShownLine(next.row + 1, 1, m_fixedRows, lastRow, height);
            if (row < 0) return true; // no shown row below: the focus stays
            next = CGridPos(row, m_fixedCols);
            wrapped = true;
        } else {
            ++next.col;
        }
        {
            const int col = NextShownLine(next.col, 1, m_fixedCols, lastCol, width);
            if (col >= 0) next.col = col;
            else if (!wrapped) next.col = m_focusCell.col;
            else return true;
        }
        break;
    case plat::kVkLeft: {
        const int col = NextShownLine(next.col - 1, -1, m_fixedCols, lastCol, width);
        if (col >= 0) next.col = col;
        break;
    }
    case plat::kVkUp: {
        const int row = NextShownLine(next.row - 1, -1, m_fixedRows, lastRow, height);
        if (row >= 0) next.row = row;
        break;
    }
    case plat::kVkDown: {
        const int row = NextShownLine(next.row + 1, 1, m_fixedRows, lastRow, height);
        if (row >= 0) next.row = row;
        break;
    }
    case plat::kVkPrior:
    case plat::kVkNext: {
        const bool up = key == plat::kVkPrior;
        const int before = GetFirstScrolledCell().row;
        SendScroll(plat::kSbVert, up ? plat::kSbPageUp : plat::kSbPageDown);
        scrolledVert = true;
        const int moved = GetFirstScrolledCell().row - before;
        if (moved == 0) next.row = up ? m_fixedRows : lastRow;
        else next.row = std::clamp(next.row + moved, m_fixedRows, lastRow);
        // A hidden row cannot hold the focus: the nearest shown row back toward where the
        // focus came from takes it.
        const int row = NextShownLine(next.row, up ? 1 : -1, m_fixedRows, lastRow, height);
        next.row = row >= 0 ? row : m_focusCell.row;
        break;
    }
    case plat::kVkHome:
    case plat::kVkEnd: {
        const bool home = key == plat::kVkHome;
        const int code = home ? plat::kSbTop : plat::kSbBottom;
        if (ctrl) {
            SendScroll(plat::kSbVert, code);
            scrolledVert = true;
            next.row = home ? m_fixedRows : lastRow;
        }
        SendScroll(plat::kSbHorz, code);
        scrolledHorz = true;
        const int col = home ? NextShownLine(m_fixedCols, 1, m_fixedCols, lastCol, width)
                             : NextShownLine(lastCol, -1, m_fixedCols, lastCol, width);
        if (col >= 0) next.col = col;
        const int row = home ? NextShownLine(next.row, 1, m_fixedRows, lastRow, height)
                             : NextShownLine(next.row, -1, m_fixedRows, lastRow, height);
        if (row >= 0) next.row = row;
        break;
    }
    default:
        return false;
    }

    if (next == m_focusCell) return true;
    if (m_mouseMode == GridMouseMode::kNothing) {
        m_previousSelectedCells.clear();
        m_mouseMode = m_listMode ? GridMouseMode::kSelectRows : GridMouseMode::kSelectCells;
        if (!shift || tab) m_selectionStartCell = next;
        NotifyParent(next.row, next.col, kLvnItemChanging);
        ExtendSelection(next);
        NotifyParent(next.row, next.col, kLvnItemChanged);
        m_mouseMode = GridMouseMode::kNothing;
    }
    SetFocusCell(next);

    if (!IsCellVisible(next.row, next.col)) {
        if (wrapped) {
            SendScroll(plat::kSbVert, shift ? plat::kSbLineUp : plat::kSbLineDown);
            SetScrollPosition(plat::kSbHorz, shift ? m_horizontalScrollMax : 0);
            scrolledHorz = scrolledVert = true;
        } else if (key == plat::kVkRight || (tab && !shift)) {
            SendScroll(plat::kSbHorz, plat::kSbLineRight);
            scrolledHorz = true;
        } else if (key == plat::kVkLeft || tab) {
            SendScroll(plat::kSbHorz, plat::kSbLineLeft);
            scrolledHorz = true;
        } else if (key == plat::kVkUp || key == plat::kVkDown) {
            SendScroll(plat::kSbVert, key == plat::kVkUp ? plat::kSbLineUp : plat::kSbLineDown);
            scrolledVert = true;
        }
        EnsureVisible(next.row, next.col);
        InvalidateAll();
    }
    EnsureVisible(next.row, next.col);
    if (scrolledHorz) SendScroll(plat::kSbHorz, plat::kSbEndScroll);
    if (scrolledVert) SendScroll(plat::kSbVert, plat::kSbEndScroll);
    return true;
}

// Copying, cutting and pasting text belong to the clipboard side of the grid, which a
// derived grid supplies; the grid itself leaves its cells as they are.
void CGridCtrl::OnEditCopy() {}
void CGridCtrl::OnEditCut() {}
void CGridCtrl::OnEditPaste() {}
void CGridCtrl::OnEditSelectAll() { SelectAllCells(); }
