/*
 * Keeps a report-mode list view as columns of header text and pixel widths over rows, each a
 * vector of cell strings plus state bits. SetItemState is where row state changes, and it tells
 * the parent the old and new bits; clicks and keys reach it through HitTest and SelectOnly. m_top,
 * the first row shown, is shared by hit testing, GetItemRect, scrolling and painting, and row and
 * header heights are measured from the font on each call. Paint draws the header, the rows and
 * grid lines, and the frame last.
 */
#include "platform/ui/list_view.h"

#include <algorithm>

#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"

namespace plat {

namespace {
// Pixels before a cell's text; without full-row select the label a click must hit, and the
// selection fill, are the first cell's text width plus this on both sides.
constexpr int kCellIndent = 4;
} // namespace

void ListView::SetExtendedStyle(unsigned exStyle)
{
    m_exStyle = exStyle;
    Invalidate();
}

int ListView::InsertColumn(int index, StringView text, int width)
{
    // Any index outside 0 to the count appends.
    if (index < 0 || index > GetColumnCount()) index = GetColumnCount();
    m_columns.insert(m_columns.begin() + index, Column{String(text), std::max(0, width)});
    // Only rows with a cell at or past the new column shift: {"a", "b"} with a column inserted at
    // 1 becomes {"a", "", "b"}, while {"a"} stays, since a missing cell reads as empty.
    for (Row& row : m_rows)
        if (static_cast<int>(row.cells.size()) > index) row.cells.insert(row.cells.begin() + index, String());
    Invalidate();
    return index;
}

int ListView::GetColumnWidth(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[column].width : 0;
}

String ListView::GetColumnText(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[column].text : String();
}

int ListView::InsertItem(int index, StringView text)
{
    // An out-of-range index appends, so the returned index is always a row's; the top row is not
    // adjusted.
    if (index < 0 || index > GetItemCount()) index = GetItemCount();
    Row row;
    row.cells.push_back(String(text));
    m_rows.insert(m_rows.begin() + index, std::move(row));
    Invalidate();
    return index;
}

bool ListView::SetItemText(int row, int column, StringView text)
{
    // Column 0 is allowed even with no columns; cells grow on demand, so a row may hold fewer
    // cells than there are columns.
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= std::max(1, GetColumnCount())) return false;
    std::vector<String>& cells = m_rows[row].cells;
    if (static_cast<int>(cells.size()) <= column) cells.resize(column + 1);
    cells[column] = String(text);
    Invalidate();
    return true;
}

String ListView::GetItemText(int row, int column) const
{
    if (row < 0 || row >= GetItemCount() || column < 0) return String();
    const std::vector<String>& cells = m_rows[row].cells;
    // Cells never set read as empty.
    return column < static_cast<int>(cells.size()) ? cells[column] : String();
}

bool ListView::DeleteItem(int row)
{
    if (row < 0 || row >= GetItemCount()) return false;
    m_rows.erase(m_rows.begin() + row);
    // The top row stays within the remaining rows, and becomes 0 when the list empties.
    m_top = std::clamp(m_top, 0, std::max(0, GetItemCount() - 1));
    Invalidate();
    return true;
}

void ListView::DeleteAllItems()
{
    m_rows.clear();
    m_top = 0;
    Invalidate();
}

bool ListView::SetItemState(int row, unsigned state, unsigned mask)
{
    if (row < 0 || row >= GetItemCount()) return false;
    // In a single-selection list, setting the selected bit first clears it from every other row
    // through this method, so each deselected row notifies the parent before this row does.
    if ((mask & state & kLvisSelected) && (GetStyle() & kLvsSingleSel))
        for (int other = 0; other < GetItemCount(); ++other)
            if (other != row) SetItemState(other, 0, kLvisSelected);
    const unsigned old = m_rows[row].state;
    // Only masked bits change: old Selected|Focused (3) with state 0 and mask Selected (2) gives
    // (3 & ~2) | 0 = 1.
    const unsigned next = (old & ~mask) | (state & mask);
    // An unchanged state returns true without a repaint or notification.
    if (next == old) return true;
    m_rows[row].state = next;
    Invalidate();
    ListViewNotifyInfo info;
    info.hdr.code = kLvnItemChanged;
    info.item = row;
    info.newState = next;
    info.oldState = old;
    NotifyParentEx(info.hdr);
    return true;
}

unsigned ListView::GetItemState(int row, unsigned mask) const
{
    return row >= 0 && row < GetItemCount() ? m_rows[row].state & mask : 0;
}

int ListView::GetNextItem(int start, int flags) const
{
    // Without kLvniSelected this is simply the row after start, or -1 past the end.
    for (int row = start + 1; row < GetItemCount(); ++row)
        if (!(flags & kLvniSelected) || (m_rows[row].state & kLvisSelected)) return row;
    return -1;
}

int ListView::GetSelectedCount() const
{
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.state & kLvisSelected; }));
}

int ListView::TextWidth(StringView text) const
{
    std::unique_ptr<Dc> dc = GetDc();
    dc->Select(GetFont());
    return dc->GetTextExtent(text).cx;
}

int ListView::GetRowHeight() const
{
    std::unique_ptr<Dc> dc = GetDc();
    dc->Select(GetFont());
    // Rows are the font's height plus 4 pixels, measured on a new DC with the control's font; the
    // header adds 2 more.
    return dc->GetTextMetrics().height + 4;
}

int ListView::GetHeaderHeight() const { return (GetStyle() & kLvsNoColumnHeader) ? 0 : GetRowHeight() + 2; }

Rect ListView::GetItemRect(int row) const
{
    int width = 0;
    for (const Column& c : m_columns) width += c.width;
    // Rows above m_top get a negative y; the width is the columns' total, whatever the client
    // width.
    const int y = GetHeaderHeight() + (row - m_top) * GetRowHeight();
    return Rect(0, y, width, y + GetRowHeight());
}

int ListView::HitTest(Point p, int* column) const
{
    if (column) *column = -1;
    if (p.y < GetHeaderHeight() || p.x < 0) return -1;
    // Points below the header map to rows counted from m_top, one row height each.
    const int row = m_top + (p.y - GetHeaderHeight()) / GetRowHeight();
    if (row >= GetItemCount()) return -1;
    int x = 0, col = -1;
    // A point past the last column's right edge finds no column and so no row.
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (p.x >= x && p.x < x + m_columns[c].width) col = c;
        x += m_columns[c].width;
    }
    if (col < 0) return -1;
    if (!(m_exStyle & kLvsExFullRowSelect)) {
        // Without full-row selection only the first cell's label takes the click.
        if (col != 0 || p.x >= kCellIndent + TextWidth(GetItemText(row, 0)) + kCellIndent) return -1;
    }
    if (column) *column = col;
    return row;
}

int ListView::VisibleRows() const
{
    return std::max(1, (GetClientRect().Height() - GetHeaderHeight()) / GetRowHeight());
}

void ListView::EnsureVisible(int row)
{
    if (row < 0 || row >= GetItemCount()) return;
    const int visible = VisibleRows();
    // Scrolls by the least amount: with 6 rows visible and top 0, row 9 sets the top to 9 - 6 + 1
    // = 4.
    if (row < m_top) m_top = row;
    else if (row >= m_top + visible) m_top = row - visible + 1;
    Invalidate();
}

void ListView::SelectOnly(int row)
{
    // Other rows lose both the selected and focused bits through SetItemState, so each change
    // notifies; row -1 clears every row.
    for (int other = 0; other < GetItemCount(); ++other)
        if (other != row) SetItemState(other, 0, kLvisSelected | kLvisFocused);
    if (row >= 0) {
        SetItemState(row, kLvisSelected | kLvisFocused, kLvisSelected | kLvisFocused);
        EnsureVisible(row);
    }
}

LResult ListView::WindowProc(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case kWmLButtonDown:
    case kWmLButtonDblClk: {
        if (!IsWindowEnabled()) return 0;
        SetFocus(this);
        const int row = HitTest(PointFromLParam(lParam));
        // Ctrl+click in a multi-selection list toggles only that row's selected bit; any other
        // click, including one on no row, makes that row the only selection or clears all.
        if (row >= 0 && (wParam & kMkControl) && !(GetStyle() & kLvsSingleSel))
            SetItemState(row, GetItemState(row, kLvisSelected) ^ kLvisSelected, kLvisSelected);
        else
            SelectOnly(row);
        // The parent hears NM_CLICK or NM_DBLCLK whether or not a row was hit.
        NotifyHeader hdr;
        hdr.code = message == kWmLButtonDown ? kNmClick : kNmDblClk;
        NotifyParentEx(hdr);
        return 0;
    }
    case kWmKeyDown: {
        // Keys move from the first selected row; with none, Up and Down go to row 0.
        int row = GetNextItem(-1, kLvniSelected);
        switch (static_cast<int>(wParam)) {
        case kVkUp: row = row < 0 ? 0 : std::max(0, row - 1); break;
        case kVkDown: row = row < 0 ? 0 : std::min(GetItemCount() - 1, row + 1); break;
        case kVkHome: row = 0; break;
        case kVkEnd: row = GetItemCount() - 1; break;
        // Other keys change nothing.
        default: return 0;
        }
        // On an empty list the target is 0 or -1, out of range, so nothing changes.
        if (row >= 0 && row < GetItemCount()) SelectOnly(row);
        return 0;
    }
    case kWmMouseWheel:
        m_top = WheelScrolledTop(m_top, wParam, GetItemCount() - VisibleRows());
        Invalidate();
        return 0;
    default:
        return Control::WindowProc(message, wParam, lParam);
    }
}

void ListView::Paint(Dc& dc)
{
    const Rect client = GetClientRect();
    FillSolid(dc, client, look::kWindow);
    const int header = GetHeaderHeight();
    const int rowHeight = GetRowHeight();
    int total = 0;
    for (const Column& c : m_columns) total += c.width;
    if (header > 0) {
        FillSolid(dc, Rect(0, 0, client.right, header), look::kFace);
        // The header's bottom pixel row is a border line; column titles are drawn above it.
        FillSolid(dc, Rect(0, header - 1, client.right, header), look::kBorder);
        int x = 0;
        for (const Column& c : m_columns) {
            DrawTextIn(dc, Rect(x, 0, x + c.width, header - 1), c.text, 0, kCellIndent);
            x += c.width;
            // Each column's separator is its last pixel column, inset 2 pixels from the header's
            // top and 3 from its bottom.
            FillSolid(dc, Rect(x - 1, 2, x, header - 3), look::kBorder);
        }
    }
    // Without focus the selection shows only with kLvsShowSelAlways, and then in the inactive
    // highlight.
    const bool showSelection = IsFocused() || (GetStyle() & kLvsShowSelAlways);
    for (int row = m_top, y = header; row < GetItemCount() && y < client.bottom; ++row, y += rowHeight) {
        const bool selected = showSelection && (m_rows[row].state & kLvisSelected);
        const ColorRef fill = IsFocused() ? look::kHighlight : look::kInactiveHighlight;
        if (selected) {
            // Full-row select fills the columns' total width; otherwise the fill covers the first
            // cell's text and both indents, cut at the first column's width.
            const int labelRight = (m_exStyle & kLvsExFullRowSelect)
                                       ? total
                                       : std::min(GetColumnWidth(0), 2 * kCellIndent + dc.GetTextExtent(GetItemText(row, 0)).cx);
            FillSolid(dc, Rect(0, y, labelRight, y + rowHeight), fill);
        }
        int x = 0;
        for (int c = 0; c < GetColumnCount(); ++c) {
            // Highlight text colour is used only while focused, and only in the first column
            // unless full-row select is on.
            const bool inverse = selected && IsFocused() && (c == 0 || (m_exStyle & kLvsExFullRowSelect));
            const ColorRef old = dc.SetTextColor(inverse ? look::kHighlightText : dc.GetTextColor());
            DrawTextIn(dc, Rect(x, y, x + m_columns[c].width, y + rowHeight), GetItemText(row, c), 0, kCellIndent);
            dc.SetTextColor(old);
            x += m_columns[c].width;
        }
        // Each row's bottom pixel row becomes a grid line across the columns' width.
        if (m_exStyle & kLvsExGridLines) FillSolid(dc, Rect(0, y + rowHeight - 1, total, y + rowHeight), look::kGrid);
    }
    if (m_exStyle & kLvsExGridLines) {
        int x = 0;
        for (const Column& c : m_columns) {
            x += c.width;
            // A vertical line fills each column's last pixel from the header down to the client
            // bottom.
            FillSolid(dc, Rect(x - 1, header, x, client.bottom), look::kGrid);
        }
    }
    // The frame is drawn last so it stays on top of the rows and grid lines.
    DrawFrame(dc, client, look::kBorder);
}

} // namespace plat
