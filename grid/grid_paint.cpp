// The grid control's geometry and painting: where each cell lies for the current scroll
// position, which cells are visible, which cell is under a point, the scroll bars, and
// the paint through an off-screen bitmap of the box being painted.
#include <algorithm>
#include <memory>

#include "grid/grid_ctrl.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/pen_brush.h"
#include "platform/gfx/raster_ops.h"
#include "platform/ui/scroll_bar.h"

using plat::Point;
using plat::Rect;

namespace {

// The thickness of a window border beside a scroll bar.
constexpr int kBorderSize = 1;

} // namespace

// ---- geometry ----

CGridPos CGridCtrl::GetFirstScrolledCell(bool force)
{
    // A cached first cell with both coordinates non-negative is reused unless force is set.
    // SetScrollPosition and UpdateScrollBars reset the cache with CGridPos(), so the next call
    // walks the lines again.
    if (m_firstScrolledCell.row >= 0 && m_firstScrolledCell.col >= 0 && !force) return m_firstScrolledCell;
    const int hPos = GetScrollPosition(plat::kSbHorz);
    const int vPos = GetScrollPosition(plat::kSbVert);
    CGridPos cell(m_fixedRows, m_fixedCols);
    // Widths are summed from the first scrollable column until the sum reaches the scroll
    // position, so the result is the first column whose left edge is at or past the position. For
    // example, with widths 50 and 60 and hPos 70, the sum goes 50 and then 110, giving m_fixedCols
    // + 2. The walk never passes the last column.
    for (int x = 0; x < hPos && cell.col < m_colCount - 1; ++cell.col) x += GetColumnWidth(cell.col);
    for (int y = 0; y < vPos && cell.row < m_rowCount - 1; ++cell.row) y += GetRowHeight(cell.row);
    m_firstScrolledCell = cell;
    return cell;
}

CGridRange CGridCtrl::GetVisibleCellRange(Rect* cellArea, bool force)
{
    const Rect client = GetClientRect();
    const CGridPos first = GetFirstScrolledCell(force);
    int bottom = GetFixedRowHeight();
    int row = first.row;
    for (; row < m_rowCount; ++row) {
        bottom += GetRowHeight(row);
        if (bottom >= client.bottom) {
            bottom = client.bottom;
            break;
        }
    }
    int right = GetFixedColumnWidth();
    int col = first.col;
    for (; col < m_colCount; ++col) {
        right += GetColumnWidth(col);
        if (right >= client.right) {
            right = client.right;
            break;
        }
    }
    // The cell area stops at the end of the last cell or at the client edge, whichever comes
    // first. EraseBackground uses it to find where the outside colour starts.
    if (cellArea) *cellArea = Rect(0, 0, std::min(right, client.right), std::min(bottom, client.bottom));
    return CGridRange(first.row, first.col, std::min(row, m_rowCount - 1), std::min(col, m_colCount - 1));
}

// Fixed cells are measured from the control's edge. Scrolled cells are measured from the fixed
// band, starting at the first scrolled cell. A scrolled cell before the first one shown has no
// origin and gives false. A cell beyond the right or bottom edge still gets an origin.
bool CGridCtrl::GetCellOrigin(int row, int col, Point& origin)
{
    if (!IsValid(row, col)) return false;
    const CGridPos first = GetFirstScrolledCell();
    if ((col >= m_fixedCols && col < first.col) || (row >= m_fixedRows && row < first.row)) return false;
    int x = 0, y = 0;
    if (col < m_fixedCols) {
        for (int i = 0; i < col; ++i) x += GetColumnWidth(i);
    } else {
        x = GetFixedColumnWidth();
        for (int i = first.col; i < col; ++i) x += GetColumnWidth(i);
    }
    if (row < m_fixedRows) {
        for (int i = 0; i < row; ++i) y += GetRowHeight(i);
    } else {
        y = GetFixedRowHeight();
        for (int i = first.row; i < row; ++i) y += GetRowHeight(i);
    }
    origin = Point(x, y);
    return true;
}

bool CGridCtrl::GetCellRect(int row, int col, Rect& rect)
{
    Point origin;
    if (!GetCellOrigin(row, col, origin)) return false;
    // Right and bottom are inclusive: a 50-wide cell at x 0 ends at 49. This is why the
    // invalidating callers add 1.
    rect = Rect(origin.x, origin.y, origin.x + GetColumnWidth(col) - 1, origin.y + GetRowHeight(row) - 1);
    return true;
}

bool CGridCtrl::IsCellVisible(int row, int col)
{
    // This is checked before any geometry is used, so an uncreated window or a bad cell reads as
    // not visible.
    if (!IsCreated() || !IsValid(row, col)) return false;
    const CGridPos first = GetFirstScrolledCell();
    if ((col >= m_fixedCols && col < first.col) || (row >= m_fixedRows && row < first.row)) return false;
    const Rect client = GetClientRect();
    // The left (top) edge must lie inside the client area: each step checks the sum so far.
    auto edgeInside = [this](int target, int fixedCount, int firstScrolled, int band, int limit, bool columns) {
        // The sum is the edge of the line reached so far. When the loop reaches the target, the
        // sum is the target's own left or top edge. The target is visible only if that edge lies
        // before the limit. For example, with a band of 40, widths of 50, the first scrolled
        // column 2 and a right edge of 120, column 3 starts at 90 and is visible, while column 4
        // starts at 140 and is not.
        int sum = target < fixedCount ? 0 : band;
        for (int i = target < fixedCount ? 0 : firstScrolled; i <= target; ++i) {
            if (sum >= limit) return false;
            sum += columns ? GetColumnWidth(i) : GetRowHeight(i);
        }
        return true;
    };
    return edgeInside(col, m_fixedCols, first.col, GetFixedColumnWidth(), client.right, true) &&
           edgeInside(row, m_fixedRows, first.row, GetFixedRowHeight(), client.bottom, false);
}

CGridPos CGridCtrl::CellFromPoint(Point point, bool allowFixed)
{
    const CGridPos first = GetFirstScrolledCell();
    // Without fixed cells allowed, an invalid first scrolled cell leaves nothing to hit, and the
    // default position is returned.
    if (!allowFixed && !IsValid(first)) return CGridPos();
    // One coordinate: the fixed band, then the scrolled lines from the first one shown.
    auto find = [this, allowFixed](int at, int fixedCount, int firstScrolled, int count, bool columns) {
        auto size = [&](int i) { return columns ? GetColumnWidth(i) : GetRowHeight(i); };
        const int band = columns ? GetFixedColumnWidth() : GetFixedRowHeight();
        // Each axis is resolved on its own. A point in the fixed band with allowFixed false gets
        // -1 on that axis only.
        if (at < 0) return -1;
        if (at < band) {
            if (!allowFixed) return -1;
            int sum = 0;
            for (int i = 0; i < fixedCount; ++i) {
                sum += size(i);
                if (at < sum) return i;
            }
            // A point inside the band but beyond the summed fixed lines maps to fixedCount.
            return fixedCount;
        }
        int sum = band;
        // Scrolled lines are summed from the band's edge. For example, with a band of 40 and
        // widths of 50 from the first shown column, x 100 falls inside the second shown column. A
        // point past the last line gives -1.
        for (int i = std::max(firstScrolled, fixedCount); i < count; ++i) {
            sum += size(i);
            if (at < sum) return i;
        }
        return -1;
    };
    return CGridPos(find(point.y, m_fixedRows, first.row, m_rowCount, false),
                    find(point.x, m_fixedCols, first.col, m_colCount, true));
}

// ---- scroll bars ----

void CGridCtrl::ShowScrollBars(int bar, bool show)
{
    // Bit 1 records the horizontal bar and bit 2 the vertical one. ShowScrollBar is called only
    // when a bar's recorded state changes. A bar value of 3 acts on both bars.
    auto one = [this, show](int which, int flag) {
        if (show && !(m_shownScrollBars & flag)) {
            m_shownScrollBars |= flag;
            ShowScrollBar(which, true);
        } else if (!show && (m_shownScrollBars & flag)) {
            m_shownScrollBars &= ~flag;
            ShowScrollBar(which, false);
        }
    };
    if (bar == plat::kSbHorz || bar == 3) one(plat::kSbHorz, 1);
    if (bar == plat::kSbVert || bar == 3) one(plat::kSbVert, 2);
}

int CGridCtrl::GetScrollPosition(int bar, bool tracking) const
{
    // Any other bar value gives 0. With tracking set, the position is the one reported while the
    // thumb is being dragged.
    if (bar != plat::kSbHorz && bar != plat::kSbVert) return 0;
    const plat::ScrollInfo info = GetScrollInfo(bar);
    return tracking ? info.trackPos : info.pos;
}

void CGridCtrl::SetScrollPosition(int bar, int position, bool /*redraw: the caller invalidates*/)
{
    // The first-scrolled-cell cache depends on the position, so it is cleared before the position
    // moves.
    m_firstScrolledCell = CGridPos();
    SetScrollPos(bar, position);
}

void CGridCtrl::UpdateScrollBars()
{
    // The cache is cleared even when the method returns early.
    m_firstScrolledCell = CGridPos();
    if (!m_allowDraw || !IsCreated()) return;
    Rect rect = GetClientRect();
    if (rect.IsEmpty()) return;
    // The area as it would be without the bars now shown.
    if (GetStyle() & plat::kWsVScroll) rect.right += plat::kScrollBarSize + kBorderSize;
    if (GetStyle() & plat::kWsHScroll) rect.bottom += plat::kScrollBarSize + kBorderSize;

    const int band = GetFixedColumnWidth(), head = GetFixedRowHeight();
    const int scrollHeight = GetTotalHeight() - head;
    const int scrollWidth = GetTotalWidth() - band;
    if (rect.right - band <= 0 || rect.bottom - head <= 0) {
        ShowScrollBar(plat::kSbHorz, false);
        ShowScrollBar(plat::kSbVert, false);
        return;
    }
    if (rect.bottom - head < scrollHeight) rect.right -= plat::kScrollBarSize;
    if (rect.right - band < scrollWidth) rect.bottom -= plat::kScrollBarSize;

    const bool vertical = rect.bottom - head < scrollHeight;
    ShowScrollBars(plat::kSbVert, vertical);
    // The range covers every pixel of the scrolled extent, and the page is the space beside the
    // fixed band. When no bar is needed, the range and page are both 0.
    m_verticalScrollMax = vertical ? scrollHeight - 1 : 0;
    const bool horizontal = rect.right - band < scrollWidth;
    ShowScrollBars(plat::kSbHorz, horizontal);
    m_horizontalScrollMax = horizontal ? scrollWidth - 1 : 0;

    plat::ScrollInfo h;
    h.min = 0;
    h.max = m_horizontalScrollMax;
    h.page = m_horizontalScrollMax >= 1 ? static_cast<unsigned>(rect.right - band) : 0;
    SetScrollInfo(plat::kSbHorz, h, plat::kSifRange | plat::kSifPage);
    plat::ScrollInfo v;
    v.min = 0;
    v.max = m_verticalScrollMax;
    v.page = m_verticalScrollMax >= 1 ? static_cast<unsigned>(rect.bottom - head) : 0;
    SetScrollInfo(plat::kSbVert, v, plat::kSifRange | plat::kSifPage);
    // The cache is cleared again now that the bars and ranges have changed.
    m_firstScrolledCell = CGridPos();
}

// ---- painting ----

void CGridCtrl::Paint(plat::Dc& dc)
{
    if (!m_allowDraw) return; // what the window shows stays as it is
    if (!m_doubleBuffered) {
        OnDraw(dc);
        return;
    }
    Rect clip;
    // An empty clip box leaves nothing to paint.
    if (!dc.GetClipBox(clip)) return;
    // Only the clip box is buffered, not the whole client area.
    std::unique_ptr<plat::Bitmap> bitmap = plat::Bitmap::Create(clip.Width(), clip.Height());
    if (!bitmap) {
        OnDraw(dc); // too large to buffer: straight onto the paint DC
        return;
    }
    plat::MemoryDc memory(&dc);
    memory.Select(bitmap.get());
    // Moving the window origin to the clip corner makes drawing in client coordinates land at the
    // bitmap's origin.
    memory.SetWindowOrg(clip.left, clip.top); // client coordinates keep working
    memory.FillRect(clip, plat::Brush::Solid(dc.GetBkColor()));
    // The paint DC's font is carried over, so text drawn in the buffer matches unbuffered
    // painting.
    if (const plat::Font* font = dc.CurrentFont()) memory.Select(font);
    OnDraw(memory);
    plat::BitBlt(dc, clip.left, clip.top, clip.Width(), clip.Height(), &memory, clip.left, clip.top, plat::kSrcCopy);
}

void CGridCtrl::EraseBackground(plat::Dc& dc)
{
    Rect clip;
    if (!dc.GetClipBox(clip)) return;
    const CGridDefaultCell* corner = GetDefaultCell(true, true);
    const CGridDefaultCell* fixedRow = GetDefaultCell(true, false);
    const CGridDefaultCell* fixedCol = GetDefaultCell(false, true);
    const CGridDefaultCell* normal = GetDefaultCell(false, false);
    const int band = GetFixedColumnWidth(), head = GetFixedRowHeight();
    Rect cells;
    GetVisibleCellRange(&cells);
    auto fill = [&dc](const Rect& r, plat::ColorRef colour) { dc.FillRect(r, plat::Brush::Solid(colour)); };

    // Each region is filled only where the clip box reaches it: the corner, the fixed column band,
    // the fixed row band, the scrolled cells, and then the outside area.
    if (clip.left < band && clip.top < head) fill(Rect(clip.left, clip.top, band, head), corner->GetBackClr());
    if (clip.left < band && clip.top < cells.bottom)
        fill(Rect(clip.left, clip.top, band, cells.bottom), fixedCol->GetBackClr());
    if (clip.top < head && clip.right > band && clip.left < cells.right)
        fill(Rect(band - 1, clip.top, cells.right, head), fixedRow->GetBackClr());
    Rect inner = cells.Intersect(clip);
    inner.left = std::max(inner.left, band);
    inner.top = std::max(inner.top, head);
    if (!inner.IsEmpty()) fill(inner, normal->GetBackClr());
    // The strip right of the cells takes the clip's full height. The strip below stops at
    // cells.right, so the two strips do not overlap.
    if (cells.right < clip.right) fill(Rect(cells.right, clip.top, clip.right, clip.bottom), m_outsideColour);
    if (cells.bottom < clip.bottom && clip.left < cells.right)
        fill(Rect(clip.left, cells.bottom, cells.right, clip.bottom), m_outsideColour);
}

void CGridCtrl::DrawCells(plat::Dc& dc, int firstRow, int lastRow, int top, int firstCol, int lastCol, int left,
                          const Rect* clip)
{
    Rect rect;
    // Rects are inclusive, so starting at top - 1 makes the first row's top equal top.
    rect.bottom = top - 1;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int height = GetRowHeight(row);
        // Rows and columns of zero or negative size are skipped without moving the running edge.
        if (height <= 0) continue;
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + height - 1;
        // Rows above the clip still advance the edge before being skipped. The first row below the
        // clip ends the walk, because later rows only lie lower.
        if (clip && rect.top > clip->bottom) break;
        if (clip && rect.bottom < clip->top) continue;
        rect.right = left - 1;
        for (int col = firstCol; col <= lastCol; ++col) {
            const int width = GetColumnWidth(col);
            if (width <= 0) continue;
            rect.left = rect.right + 1;
            rect.right = rect.left + width - 1;
            if (clip && rect.left > clip->right) break;
            if (clip && rect.right < clip->left) continue;
            // An invalid cell still keeps its slot, so the cells after it stay in place.
            if (!IsValid(row, col)) continue;
            if (CGridCellBase* cell = GetCell(row, col)) {
                cell->SetCoords(row, col);
                cell->Draw(&dc, row, col, rect, false);
            }
        }
    }
}

void CGridCtrl::OnDraw(plat::Dc& dc)
{
    Rect clip;
    if (!m_allowDraw || !dc.GetClipBox(clip)) return;
    EraseBackground(dc);
    const int band = GetFixedColumnWidth(), head = GetFixedRowHeight();
    Rect cells;
    const CGridRange visible = GetVisibleCellRange(&cells);
    // In virtual mode, the cache hint covers just the visible range. It is cleared with an empty
    // range at the end of the paint.
    if (m_virtualMode) SendCacheHint(visible);

    // The corner is drawn first, then the fixed columns beside the visible rows, then the fixed
    // rows above the visible columns, and last the scrolled cells. Only the corner is drawn
    // without the clip box.
    DrawCells(dc, 0, m_fixedRows - 1, 0, 0, m_fixedCols - 1, 0, nullptr);
    DrawCells(dc, visible.minRow, visible.maxRow, head, 0, m_fixedCols - 1, 0, &clip);
    DrawCells(dc, 0, m_fixedRows - 1, 0, visible.minCol, visible.maxCol, band, &clip);
    DrawCells(dc, visible.minRow, visible.maxRow, head, visible.minCol, visible.maxCol, band, &clip);

    const plat::Pen pen(plat::kPenSolid, 0, m_gridLineColour);
    const plat::Pen* oldPen = dc.Select(&pen);
    // Grid lines are drawn only over the scrolled cells. Each line sits on the last pixel of its
    // column or row and reaches the cell area's edge.
    if (m_gridLines == kGvlVert || m_gridLines == kGvlBoth) {
        int x = band;
        for (int col = visible.minCol; col <= visible.maxCol; ++col) {
            const int width = GetColumnWidth(col);
            if (width <= 0) continue;
            x += width;
            dc.MoveTo(x - 1, head);
            dc.LineTo(x - 1, cells.bottom);
        }
    }
    if (m_gridLines == kGvlHorz || m_gridLines == kGvlBoth) {
        int y = head;
        for (int row = visible.minRow; row <= visible.maxRow; ++row) {
            const int height = GetRowHeight(row);
            if (height <= 0) continue;
            y += height;
            dc.MoveTo(band, y - 1);
            dc.LineTo(cells.right, y - 1);
        }
    }
    // When no previous pen was returned, the null pen is selected so that the local pen is not
    // left in the DC.
    dc.Select(oldPen ? oldPen : plat::StockPen(plat::StockObject::kNullPen));
    if (m_virtualMode) SendCacheHint(CGridRange());
}

bool CGridCtrl::PaintCell(int row, int col, plat::Dc* dc)
{
    Rect rect;
    // This draws the cell at once, unlike RedrawCell, which only invalidates it.
    if (!m_allowDraw || !IsCellVisible(row, col) || !GetCellRect(row, col, rect)) return false;
    std::unique_ptr<plat::Dc> own;
    if (!dc) {
        own = GetDc();
        Rect box;
        if (!own || !own->GetClipBox(box)) {
            // Without a usable DC, the cell's area, including its inclusive right and bottom
            // edges, is invalidated instead, and the call still reports success.
            InvalidateRect(Rect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), true);
            return true;
        }
        dc = own.get();
    }
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return true;
    // Fixed cells are drawn without the grid lines that a scrolled cell gets along its bottom and
    // right edges.
    if (IsCellFixed(row, col)) return cell->Draw(dc, row, col, rect, true);

    const bool drawn = cell->Draw(dc, row, col, rect, true);
    const plat::Pen pen(plat::kPenSolid, 0, m_gridLineColour);
    const plat::Pen* oldPen = dc->Select(&pen);
    if (m_gridLines == kGvlHorz || m_gridLines == kGvlBoth) {
        dc->MoveTo(rect.left, rect.bottom);
        dc->LineTo(rect.right + 1, rect.bottom);
    }
    if (m_gridLines == kGvlVert || m_gridLines == kGvlBoth) {
        dc->MoveTo(rect.right, rect.top);
        dc->LineTo(rect.right, rect.bottom + 1);
    }
    if (oldPen) dc->Select(oldPen);
    return drawn;
}

bool CGridCtrl::RedrawCell(int row, int col)
{
    Rect rect;
    if (!IsCreated() || !m_allowDraw || !IsValid(row, col) || !IsCellVisible(row, col) || !GetCellRect(row, col, rect))
        return false;
    // The rect is inclusive, so it is widened by one pixel to cover the cell's last column and row
    // of pixels.
    InvalidateRect(Rect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), true);
    return true;
}
