/*
 * Keeps list box rows in ListRows, which holds each row's text and number plus the selected index,
 * and keeps that index on the same row as rows come and go. RowsControl follows each change of the
 * rows with a repaint and then OnRowsChanged, which ListBox uses to clamp its top row again.
 * ListBox shares m_top, the first row shown, between scrolling, hit testing, keys and painting,
 * and each change of it goes through SetTopIndex or SetCurSel so the scroll bar follows. Clicks
 * and keys select through UserSelect, which may notify the parent; selection set from code never
 * does.
 */
#include "platform/ui/list_box.h"

#include <algorithm>

#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"

namespace plat {

int ListRows::Add(StringView text, bool sorted)
{
    // upper_bound puts a new row after any rows with equal text, so equal strings keep the order
    // they came in; with rows "a", "c", adding "b" or "a" lands at index 1.
    size_t at = m_rows.size();
    if (sorted)
        at = static_cast<size_t>(std::upper_bound(m_rows.begin(), m_rows.end(), text,
                                                  [](StringView t, const Row& r) { return t < StringView(r.text); }) -
                                 m_rows.begin());
    return Insert(static_cast<int>(at), text);
}

int ListRows::Insert(int index, StringView text)
{
    // A negative index appends, but an index past the end is refused.
    if (index < 0) index = Count();
    if (index > Count()) return kLbErr;
    m_rows.insert(m_rows.begin() + index, Row{String(text), 0});
    // Rows at or after the insertion point move down one, so the selected index follows its row;
    // -1 stays -1 because index is never negative here.
    if (m_selected >= index) ++m_selected;
    return index;
}

int ListRows::Delete(int index)
{
    if (index < 0 || index >= Count()) return kLbErr;
    m_rows.erase(m_rows.begin() + index);
    // Deleting the selected row leaves no selection; a selection below it moves up one.
    if (m_selected == index) m_selected = -1;
    else if (m_selected > index) --m_selected;
    return Count();
}

void ListRows::Clear()
{
    m_rows.clear();
    m_selected = -1;
}

String ListRows::Text(int index) const { return index >= 0 && index < Count() ? m_rows[index].text : String(); }

int ListRows::FindExact(StringView text, int after) const
{
    // The search starts after `after` and does not wrap, so -1 searches from the first row.
    for (int i = after + 1; i < Count(); ++i)
        if (m_rows[i].text == text) return i;
    return kLbErr;
}

bool ListRows::SetData(int index, std::uintptr_t data)
{
    if (index < 0 || index >= Count()) return false;
    m_rows[index].data = data;
    return true;
}

std::uintptr_t ListRows::Data(int index) const { return index >= 0 && index < Count() ? m_rows[index].data : 0; }

bool ListRows::Select(int index)
{
    // -1 is accepted and clears the selection.
    if (index < -1 || index >= Count()) return false;
    m_selected = index;
    return true;
}

int RowsControl::AddString(StringView text)
{
    const int at = m_rows.Add(text, IsSorted());
    Invalidate();
    OnRowsChanged();
    return at;
}

int RowsControl::InsertString(int index, StringView text)
{
    const int at = m_rows.Insert(index, text);
    Invalidate();
    OnRowsChanged();
    return at;
}

int RowsControl::DeleteString(int index)
{
    const int left = m_rows.Delete(index);
    Invalidate();
    OnRowsChanged();
    return left;
}

void RowsControl::ResetContent()
{
    m_rows.Clear();
    Invalidate();
    OnRowsChanged();
}

// The count changed, so the highest allowed top row may have too: with 10 rows, 4 visible and top
// 6, deleting 3 rows gives LastTop 3 and the top is clamped to 3.
void ListBox::OnRowsChanged() { SetTopIndex(m_top); }

void ListBox::SyncScrollBar()
{
    // Before the window exists there is no scroll bar to set, yet SetTopIndex may call this then.
    if (!(GetStyle() & kWsVScroll) || !IsCreated()) return;
    ScrollInfo info;
    info.min = 0;
    // An empty list still gets the range 0 to 0.
    info.max = std::max(0, GetCount() - 1);
    info.page = static_cast<unsigned>(VisibleRows());
    info.pos = m_top;
    SetScrollInfo(kSbVert, info, kSifRange | kSifPage | kSifPos);
}

void ListBox::SetItemHeight(int height)
{
    // A negative height falls back to 0, the font-based height; the top is clamped again because
    // the rows that fit changed.
    m_itemHeight = std::max(0, height);
    SetTopIndex(m_top);
}

int ListBox::GetItemHeight() const
{
    if (m_itemHeight > 0) return m_itemHeight;
    // Without a fixed height the row is the font's height plus 2, measured on a DC with the
    // control's font selected.
    std::unique_ptr<Dc> dc = GetDc();
    dc->Select(GetFont());
    return dc->GetTextMetrics().height + 2;
}

// The 2 pixels are the frame's top and bottom lines: a client 102 high with rows of 20 gives 100 /
// 20 = 5; at least 1 even when no row fits.
int ListBox::VisibleRows() const { return std::max(1, (GetClientRect().Height() - 2) / GetItemHeight()); }

// The last page shows full: the list scrolls no further than its last row at the bottom.
int ListBox::LastTop() const { return std::max(0, GetCount() - VisibleRows()); }

bool ListBox::SetCurSel(int index)
{
    if (!m_rows.Select(index)) return false;
    if (index >= 0) {
        // Scrolls by the least amount: with 5 rows visible and top 0, selecting 7 sets the top to
        // 7 - 5 + 1 = 3, showing rows 3 to 7. Index -1 leaves the top alone.
        if (index < m_top) m_top = index;
        else if (index >= m_top + VisibleRows()) m_top = index - VisibleRows() + 1;
    }
    SyncScrollBar();
    Invalidate();
    return true;
}

void ListBox::SetTopIndex(int index)
{
    m_top = std::clamp(index, 0, LastTop());
    SyncScrollBar();
    Invalidate();
}

int ListBox::ItemFromPoint(Point p) const
{
    if (!GetClientRect().Contains(p)) return -1;
    // p.y - 1 skips the frame line: with rows of 20 and top 3, y = 41 gives row 3 + 40 / 20 = 5.
    const int row = m_top + (p.y - 1) / GetItemHeight();
    return row < GetCount() ? row : -1;
}

void ListBox::UserSelect(int index)
{
    // Out of range includes -1 from a click below the last row, which keeps the selection as it
    // was.
    if (index < 0 || index >= GetCount()) return;
    const bool changed = index != GetCurSel();
    SetCurSel(index);
    // Only a real change notifies, so a click on the selected row sends nothing.
    if (changed && (GetStyle() & kLbsNotify)) NotifyParent(kLbnSelChange);
}

LResult ListBox::WindowProc(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case kWmLButtonDown: {
        if (!IsWindowEnabled()) return 0;
        // A press on the scroll bar scrolls; it picks no row.
        if (!GetClientRect().Contains(PointFromLParam(lParam))) return Control::WindowProc(message, wParam, lParam);
        SetFocus(this);
        const int row = ItemFromPoint(PointFromLParam(lParam));
        UserSelect(row);
        // m_onPick gets only a row under the mouse, even one already selected.
        if (row >= 0 && m_onPick) m_onPick(row);
        return 0;
    }
    case kWmLButtonDblClk:
        if (ItemFromPoint(PointFromLParam(lParam)) >= 0 && (GetStyle() & kLbsNotify)) NotifyParent(kLbnDblClk);
        return 0;
    case kWmKeyDown: {
        const int sel = GetCurSel();
        switch (static_cast<int>(wParam)) {
        // With no selection Up and Down pick the first row; on an empty list every target is out
        // of range and UserSelect ignores it.
        case kVkUp: UserSelect(sel < 0 ? 0 : std::max(0, sel - 1)); break;
        case kVkDown: UserSelect(sel < 0 ? 0 : std::min(GetCount() - 1, sel + 1)); break;
        case kVkHome: UserSelect(0); break;
        case kVkEnd: UserSelect(GetCount() - 1); break;
        // Page Up and Page Down move by the rows that fit; from no selection Page Up picks row 0.
        case kVkPrior: UserSelect(std::max(0, sel - VisibleRows())); break;
        case kVkNext: UserSelect(std::min(GetCount() - 1, sel + VisibleRows())); break;
        default: break;
        }
        return 0;
    }
    case kWmMouseWheel:
        SetTopIndex(WheelScrolledTop(m_top, wParam, LastTop()));
        return 0;
    case kWmVScroll: {
        const ScrollInfo info = GetScrollInfo(kSbVert);
        const unsigned code = LoWord(wParam);
        // Only the thumb codes carry a position, taken from the track position; NewScrollPos works
        // out the other codes, and when it gives no value the top stays.
        const int thumb = code == kSbThumbTrack || code == kSbThumbPosition ? info.trackPos : 0;
        if (const std::optional<int> to = NewScrollPos(info, code, thumb, 1)) SetTopIndex(*to);
        return 0;
    }
    case kWmCreate:
    case kWmSize:
        // The room changed: so may the last top row.
        SetTopIndex(m_top);
        return Control::WindowProc(message, wParam, lParam);
    default:
        return Control::WindowProc(message, wParam, lParam);
    }
}

void ListBox::Paint(Dc& dc)
{
    const Rect client = GetClientRect();
    FillSolid(dc, client, look::kWindow);
    DrawFrame(dc, client, look::kBorder);
    const int h = GetItemHeight();
    // Rows start below the 1-pixel frame and stop at its bottom line, where the last row's
    // rectangle is cut.
    for (int row = m_top, y = 1; row < GetCount() && y < client.bottom - 1; ++row, y += h) {
        const Rect r(1, y, client.right - 1, std::min(y + h, client.bottom - 1));
        const bool selected = row == GetCurSel();
        if (GetStyle() & kLbsOwnerDrawFixed) {
            // The focus state is passed only for the selected row of a focused list; with no owner
            // set, the id is the control's own.
            OwnerDraw(dc, r, row, (selected ? kOdsSelected : 0u) | (selected && IsFocused() ? kOdsFocus : 0u),
                      GetItemData(row), m_drawOwner, m_drawOwner ? m_drawId : GetId());
            continue;
        }
        if (selected) FillSolid(dc, r, IsFocused() ? look::kHighlight : look::kInactiveHighlight);
        // Selected text takes the highlight text colour only while focused; otherwise it keeps the
        // DC's colour over the inactive highlight.
        const ColorRef old = dc.SetTextColor(selected && IsFocused() ? look::kHighlightText : dc.GetTextColor());
        DrawTextIn(dc, r, GetText(row), 0, 2);
        dc.SetTextColor(old);
    }
}

} // namespace plat
