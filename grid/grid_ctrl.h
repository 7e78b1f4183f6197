// The grid control: a spreadsheet-like child window that holds a table of cells with a
// band of fixed (header) rows at the top and fixed columns at the left, per-row heights and
// per-column widths, a focus cell and a set of selected cells, and that tells its owner
// what happened through WM_NOTIFY. The chart dialog embeds it to edit a chart's data.
//
// Rows and columns count from 0, fixed ones included; a row of height 0 or a column of
// width 0 is hidden. The non-fixed part scrolls by whole rows and columns under the fixed
// band. In virtual mode the grid stores no cells: it asks its callback (or its owner,
// with LVN_GETDISPINFOW) for each cell's content when it needs it.
//
// Every operation that takes a row and a column checks them against the counts: a
// position outside the table is answered as "no cell" or with the operation's refusal.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "grid/grid_cell.h"
#include "grid/grid_drop_target.h"
#include "grid/grid_types.h"
#include "platform/base/geometry.h"
#include "platform/base/strings.h"
#include "platform/ui/control.h"

namespace plat {
class Dc;
class DataObject;
class ImageList;
struct PrintInfo;
}

// The window class a dialog template names the grid by.
inline constexpr char16_t kGridCtrlClassName[] = u"MFCGridCtrl";

// The control identifier of the in-place edit window.
inline constexpr int kInPlaceEditId = 8;

// What the mouse is doing in the grid.
enum class GridMouseMode : int {
    kNothing = 0,
    kSelectAll = 1,
    kSelectColumns = 2,
    kSelectRows = 3,
    kSelectCells = 4,
    kOverRowEdge = 6,
    kSizingRow = 7,
    kOverColumnEdge = 8,
    kSizingColumn = 9,
    kPrepareEdit = 10,
    kPrepareDrag = 11,
    kDragging = 12,
};

// Which lines are drawn between the non-fixed cells.
enum GridLines : int {
    kGvlNone = 0,
    kGvlHorz = 1,
    kGvlVert = 2,
    kGvlBoth = 3,
};

class CGridInPlaceEdit;
class CGridTitleTip;

class CGridCtrl : public plat::Control {
public:
    // Virtual mode's content callback: fills the record's item; the caller value comes back.
    using DispInfoCallback = bool (*)(GRIDDISPINFO* info, std::intptr_t param);
    // What CreateCell makes new cells with; null makes none.
    using CellFactory = std::unique_ptr<CGridCellBase> (*)();
    // Orders two cells like a string comparison (negative, 0, positive); the caller's value
    // comes back.
    using CompareFunc = int (*)(const CGridCellBase* first, const CGridCellBase* second, std::intptr_t value);

    CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0);
    ~CGridCtrl() override;
    static std::unique_ptr<CGridCtrl> CreateObject() { return std::make_unique<CGridCtrl>(); }

    // The child window of class "MFCGridCtrl"; every row and column then takes the
    // prototype's height and width, replacing sizes set before.
    bool Create(const plat::Rect& rect, plat::Window* parent, int id, unsigned style = 0x50810000);
    // Makes sure dialog templates can name the class; true when it is known.
    static bool RegisterWindowClass();
    // Lines per wheel notch: the desktop's "WheelScrollLines" setting, 3 without one.
    static int ReadWheelScrollLines();

    // ---- counts ----
    bool SetRowCount(int rows);
    bool SetColumnCount(int cols);
    bool SetFixedRowCount(int fixedRows);
    bool SetFixedColumnCount(int fixedCols);
    int GetRowCount() const { return m_rowCount; }
    int GetColumnCount() const { return m_colCount; }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedCols; }

    // ---- rows and columns ----
    // Inserts a column before `col` (-1 or the count: appends) with its heading in row 0,
    // sized to the heading; its index, or -1 inside the fixed band, past the end or
    // without memory.
    int InsertColumn(plat::StringView heading, std::uint32_t format = 0, int col = -1);
    // Inserts a row before `row` (-1 appends) with its heading in column 0; its index or -1.
    int InsertRow(plat::StringView heading, int row = -1);
    // Fixed lines may be deleted too; the focus moves with its cell or is cleared with it.
    bool DeleteColumn(int col);
    bool DeleteRow(int row);

    // ---- sorting ----
    // Sorts the non-fixed rows by the column with the grid's compare function (the texts
    // without one); the focus and the selection are cleared. Rows that compare equal are
    // not exchanged, but the order is not stable.
    bool SortByColumn(int col, bool ascending = true, std::intptr_t value = 0);
    bool SortByColumnWith(CompareFunc compare, int col, bool ascending = true, std::intptr_t value = 0);
    // Sorts rows low to high (-1: the last) of the non-fixed rows.
    bool SortRange(CompareFunc compare, int col, bool ascending, std::intptr_t value, int low, int high = -1);
    // The texts compared by UTF-16 units, case-sensitively; 0 when a cell is missing.
    static int CompareCellText(const CGridCellBase* first, const CGridCellBase* second, std::intptr_t value);
    void SetCompareFunction(CompareFunc compare) { m_sortCompare = compare; }

    // ---- cells ----
    // Null outside the table; in virtual mode a temporary cell filled for the position,
    // valid until the next fetch.
    CGridCellBase* GetCell(int row, int col) const;
    CGridDefaultCell* GetDefaultCell(bool fixedRow, bool fixedCol) const;
    bool SetItemText(int row, int col, plat::StringView text);
    plat::String GetItemText(int row, int col) const;
    bool SetItemImage(int row, int col, int image);
    int GetItemImage(int row, int col) const;
    bool SetItemState(int row, int col, std::uint32_t state);
    std::uint32_t GetItemState(int row, int col) const;
    bool SetItemFormat(int row, int col, std::uint32_t format);
    std::uint32_t GetItemFormat(int row, int col) const;
    bool SetItemBkColour(int row, int col, plat::ColorRef colour);
    plat::ColorRef GetItemBkColour(int row, int col) const;
    bool SetItemFgColour(int row, int col, plat::ColorRef colour);
    plat::ColorRef GetItemFgColour(int row, int col) const;
    bool SetItemData(int row, int col, std::intptr_t data);
    std::intptr_t GetItemData(int row, int col) const;
    bool IsItemEditing(int row, int col) const;
    // The cell's text extent with its margins; (0, 0) outside the table.
    plat::Size GetTextExtent(int row, int col, plat::StringView text);

    bool IsValid(int row, int col) const { return row >= 0 && row < m_rowCount && col >= 0 && col < m_colCount; }
    bool IsValid(const CGridPos& cell) const { return IsValid(cell.row, cell.col); }
    bool IsValid(const CGridRange& range) const;
    bool IsCellEditable(int row, int col) const;
    bool IsCellSelected(int row, int col) const;
    bool IsCellFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }

    // ---- sizes ----
    int GetRowHeight(int row) const;
    int GetColumnWidth(int col) const;
    bool SetRowHeight(int row, int height);
    bool SetColumnWidth(int col, int width);
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    int GetTotalHeight() const;
    int GetTotalWidth() const;
    // A line's size becomes the largest extent its cells report; false for a line outside
    // the table or hidden. A column measures the header rows with style bit 1 and the
    // other rows with bit 2 (style 0: the grid's own style).
    bool AutoSizeColumn(int col, int style = 0, bool updateScrollBars = true);
    bool AutoSizeRow(int row, bool updateScrollBars = true);
    // Every shown column, then the scroll bars once.
    void AutoSizeColumns(int style = 0);

    // ---- modification and repainting ----
    void SetModified(bool modified = true, int row = -1, int col = -1);
    bool GetModified() const { return m_modified; }
    // Marks the header cell of the column that shows the sort direction (-1: none).
    void SetSortColumn(int col);
    int GetSortColumn() const { return m_sortColumn; }
    void SetSortAscending(bool ascending) { m_sortAscending = ascending; }
    bool GetSortAscending() const { return m_sortAscending; }
    void InvalidateAll();
    // Paints one cell at once (on the given DC, else the window's own).
    bool PaintCell(int row, int col, plat::Dc* dc = nullptr);
    // Invalidates one cell.
    bool RedrawCell(int row, int col);
    bool RedrawCell(const CGridPos& cell) { return RedrawCell(cell.row, cell.col); }

    // ---- geometry ----
    CGridPos GetFirstScrolledCell(bool force = false);
    CGridRange GetVisibleCellRange(plat::Rect* cellArea = nullptr, bool force = false);
    bool GetCellOrigin(int row, int col, plat::Point& origin);
    bool GetCellRect(int row, int col, plat::Rect& rect);
    bool IsCellVisible(int row, int col);
    CGridPos CellFromPoint(plat::Point point, bool allowFixed = false);
    // The point relative to the cell's origin; (0, 0) when the cell has none.
    plat::Point GetPointInCell(int row, int col, plat::Point point);
    // Whether the point is within the grab range of a row edge (in the fixed columns) or
    // of a column edge (in the fixed rows).
    bool IsOverRowEdge(plat::Point point) { return IsOverEdge(point, true); }
    bool IsOverColumnEdge(plat::Point point) { return IsOverEdge(point, false); }

    // ---- scroll bars ----
    void UpdateScrollBars();
    // kSbHorz, kSbVert, or 3 for both.
    void ShowScrollBars(int bar, bool show);
    int GetScrollPosition(int bar, bool tracking = false) const;
    void SetScrollPosition(int bar, int position, bool redraw = true);
    // Scrolls by whole rows and columns until the cell is in view.
    void EnsureVisible(int row, int col);
    void EnsureVisible(const CGridPos& cell) { EnsureVisible(cell.row, cell.col); }

    // ---- focus and selection ----
    CGridPos SetFocusCell(int row, int col) { return SetFocusCell(CGridPos(row, col)); }
    CGridPos SetFocusCell(CGridPos cell);
    CGridPos GetFocusCell() const { return m_focusCell; }
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint = false,
                          bool selectCells = true);
    void SetSelectedRange(const CGridRange& range, bool forceRepaint = false, bool selectCells = true)
    {
        SetSelectedRange(range.minRow, range.minCol, range.maxRow, range.maxCol, forceRepaint, selectCells);
    }
    CGridRange GetSelectedCellRange() const;
    void SelectAllCells();
    void SelectColumns(CGridPos cell, bool forceRepaint = false, bool selectCells = true);
    void SelectRows(CGridPos cell, bool forceRepaint = false, bool selectCells = true);
    void SelectCells(CGridPos cell, bool forceRepaint = false, bool selectCells = true);
    void ExtendSelection(CGridPos cell);
    void ResetSelectedRange();
    void SetSelectionStartCell(CGridPos cell) { m_selectionStartCell = cell; }
    CGridPos GetSelectionStartCell() const { return m_selectionStartCell; }
    // Sets a cell's text as an edit would: asks the owner first and after, checks it,
    // puts the old text back when refused; true when the new text stays.
    bool CommitCellText(int row, int col, plat::StringView text);

    // ---- notifications ----
    // WM_NOTIFY with NMGRIDCELL to the owner (else the parent); its answer, 0 when unsent.
    plat::LResult NotifyParent(int row, int col, int code);
    plat::LResult SendCacheHint(const CGridRange& range);
    plat::LResult RequestDisplayInfo(GRIDDISPINFO* info);
    // The window notifications go to instead of the parent; null: the parent.
    void SetOwner(plat::Window* owner) { m_owner = owner; }
    plat::Window* GetOwner() const { return m_owner; }

    // ---- attributes ----
    void SetVirtualMode(bool on);
    bool GetVirtualMode() const { return m_virtualMode; }
    void SetCallbackFunc(DispInfoCallback callback, std::intptr_t param)
    {
        m_dispInfoCallback = callback;
        m_dispInfoParam = param;
    }
    void SetCellClass(CellFactory factory) { m_cellClass = factory; }
    void SetImageList(const plat::ImageList* images) { m_imageList = images; }
    const plat::ImageList* GetImageList() const { return m_imageList; }
    // The title tip window, null until one was first offered.
    CGridTitleTip* GetTitleTip() const { return m_titleTip.get(); }
    void SetGridLines(int lines) { m_gridLines = lines; }
    int GetGridLines() const { return m_gridLines; }
    void SetGridLineColour(plat::ColorRef colour) { m_gridLineColour = colour; }
    plat::ColorRef GetGridLineColour() const { return m_gridLineColour; }
    void SetOutsideColour(plat::ColorRef colour) { m_outsideColour = colour; }
    plat::ColorRef GetOutsideColour() const { return m_outsideColour; }
    void SetTitleTipColours(plat::ColorRef text, plat::ColorRef back)
    {
        m_titleTipTextColour = text;
        m_titleTipBackColour = back;
    }
    void SetEditable(bool on) { m_editable = on; }
    bool IsEditable() const { return m_editable; }
    void SetListMode(bool on) { m_listMode = on; }
    bool GetListMode() const { return m_listMode; }
    void SetSingleRowSelection(bool on) { m_singleRowSelection = on; }
    void SetSingleColSelection(bool on) { m_singleColSelection = on; }
    void SetAllowDraw(bool on) { m_allowDraw = on; }
    bool GetAllowDraw() const { return m_allowDraw; }
    void EnableSelection(bool on) { m_selectionEnabled = on; }
    bool IsSelectable() const { return m_selectionEnabled; }
    void SetHeaderColumnSelectsRows(bool on) { m_headerColumnSelectsRows = on; }
    void SetHeaderRowSelectsColumns(bool on) { m_headerRowSelectsColumns = on; }
    void SetSortOnHeaderClick(bool on) { m_sortOnHeaderClick = on; }
    void SetWantsTab(bool on) { m_wantsTab = on; }
    void SetDoubleBuffered(bool on) { m_doubleBuffered = on; }
    void EnableTitleTips(bool on) { m_titleTipsEnabled = on; }
    bool GetTitleTips() const { return m_titleTipsEnabled; }
    void SetHighlightFocusHeaders(bool on) { m_highlightFocusHeaders = on; }
    bool GetHighlightFocusHeaders() const { return m_highlightFocusHeaders; }
    void SetFrameFocusCell(bool on) { m_frameFocusCell = on; }
    bool GetFrameFocusCell() const { return m_frameFocusCell; }
    void SetAllowDragDrop(bool on) { m_allowDragDrop = on; }
    // Whether dragging an edge to the line's origin hides it (else it keeps one pixel).
    void SetColumnsMayHide(bool on) { m_columnsMayHide = on; }
    void SetRowsMayHide(bool on) { m_rowsMayHide = on; }
    int GetWheelScrollLines() const { return m_wheelScrollLines; }
    int GetShownScrollBars() const { return m_shownScrollBars; }
    int GetVerticalScrollMax() const { return m_verticalScrollMax; }
    int GetHorizontalScrollMax() const { return m_horizontalScrollMax; }
    GridMouseMode GetMouseMode() const { return m_mouseMode; }
    const CGridDropTarget& GetDropTarget() const { return m_dropTarget; }
    void SetMouseMode(GridMouseMode mode) { m_mouseMode = mode; }

    // ---- printing (grid_print.cpp) ----
    // Margins in character units of the printer font: header and footer lines, left and
    // right, top and bottom (kept, not used), and the lines between the header and the
    // cells. A negative value keeps the one set before.
    void SetPrintMarginInfo(int header, int footer, int left, int right, int top, int bottom, int gap);
    // Whether a page shows the grid at a fixed scale of its screen size, wide grids running
    // over several pages side by side (else the whole width fits the page).
    void SetPrintAtScreenScale(bool on) { m_printAtScreenScale = on; }
    bool GetPrintAtScreenScale() const { return m_printAtScreenScale; }
    // Whether cells print their colours (else black text without fills).
    void SetPrintColours(bool on) { m_printColours = on; }
    bool GetPrintColours() const { return m_printColours; }

    // ---- overridable operations, in the order derived grids know them ----
    // (Text transfer, drag and drop, printing and the drag image take their places first.)
    // Text exchange (grid_clipboard.cpp): CF_TEXT in code page 936, cells of a row
    // separated by tabs, rows by line feeds, ended by one zero byte.
    // Empties every selected cell through the edit notifications (editable grids only).
    virtual void ClearSelectedText();
    // The selected range's text, hidden rows and columns left out; null without a range.
    virtual std::unique_ptr<plat::DataObject> CopyTextToDataSource();
    // Tab- or comma-separated text into the cells from `cell` on (hidden lines skipped,
    // fields beyond the grid dropped); false when the cell takes no text or the data holds
    // no CF_TEXT.
    virtual bool PasteTextFromData(CGridPos cell, const plat::DataObject& data, bool selectPasted = true);
    // The transfer operations the Ctrl shortcuts and the edit commands reach.
    virtual void OnEditCopy();
    virtual bool OnEditCut();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    // Starting to drag the selected cells out of the grid.
    virtual void OnBeginDrag();
    // Drops on the grid: the effect for the data at the point (with Ctrl: copy), the cell
    // under it highlighted; the drop pastes there.
    virtual int OnDragEnter(const plat::DataObject& data, unsigned keyState, plat::Point point);
    virtual int OnDragOver(const plat::DataObject& data, unsigned keyState, plat::Point point);
    virtual void OnDragLeave();
    virtual bool OnDrop(const plat::DataObject& data, int effect, plat::Point point);
    // Printing, driven by the owner's print cycle with a printer DC and the job's record.
    // Begin counts the pages (the job's last page) and measures the printer font; each
    // page then shows a header, the fixed rows and columns, the cells that fit and a
    // footer "Page n of m"; end drops the font. Nothing happens without a DC or a record,
    // or before the grid has a window.
    virtual void OnBeginPrinting(plat::Dc* dc, plat::PrintInfo* info);
    virtual void OnPrint(plat::Dc* dc, plat::PrintInfo* info);
    virtual void OnEndPrinting(plat::Dc* dc, plat::PrintInfo* info);
    // The cells of one row from firstCol to lastCol, each one pixel after the previous one
    // (rect.right is the edge before the first), with their grid lines; stops before a
    // cell that would pass the page's column space. `firstCell` asks for the left line of
    // the first cell and is cleared once it is drawn. Returns the right edge reached.
    virtual int PrintRowCells(int firstCol, int lastCol, int row, plat::Rect& rect, plat::Dc* dc, bool& firstCell);
    virtual void PrintFixedRows(plat::Dc* dc, plat::PrintInfo* info);
    // The band above the cells: the nearest titled window's text centred, and a rule.
    virtual void PrintHeader(plat::Dc* dc, plat::PrintInfo* info);
    // The band below: "Page n of m" at the left, the date and time at the right, a rule.
    virtual void PrintFooter(plat::Dc* dc, plat::PrintInfo* info);
    // The fixed columns beside the rows of the page.
    virtual void PrintRowHeadings(plat::Dc* dc, plat::PrintInfo* info);
    // The focus cell drawn into a one-image list masked by the normal cells' background, for
    // derived grids that show a drag image; its size goes to `size`. Null without a focus
    // cell on the screen.
    virtual std::unique_ptr<plat::ImageList> MakeDragImage(plat::Size& size);
    virtual void OnFixedColumnClick(CGridPos cell);
    virtual void OnFixedRowClick(CGridPos cell);
    // Starts the in-place edit of a cell: `key` is the character typed, or kVkLButton for
    // the mouse and F2; the owner may refuse with LVN_BEGINLABELEDITW.
    virtual void OnEditCell(int row, int col, plat::Point point, unsigned key);
    // Takes the edited text of a cell when its in-place edit ended: a changed text stays
    // when ValidateEdit and the owner accept it, else the old one is put back; the cell
    // stops counting as edited in every case.
    virtual void OnEndEditCell(int row, int col, plat::StringView text);
    // Ends the in-place edit of the focus cell, when one is open.
    virtual void EndEditing();
    // Whether the text may stand in the cell; true outside the table.
    virtual bool ValidateEdit(int row, int col, plat::StringView text);
    // Paints the whole grid: backgrounds, cells, grid lines.
    virtual void OnDraw(plat::Dc& dc);
    virtual std::unique_ptr<CGridCellBase> CreateCell(int row, int col);
    virtual void DestroyCell(int row, int col);

    // Opens the in-place edit a cell asked for over `rect`; null when its window cannot be
    // made. The grid keeps the edit until the one after it opens, or it goes itself.
    plat::Window* OpenInPlaceEdit(const plat::Rect& rect, unsigned alignStyle, int id, int row, int col,
                                  plat::StringView text, unsigned key);

    // Deletes every cell and row; all counts 0.
    bool DeleteAll();

protected:
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override;
    // The paint: through an off-screen bitmap of the clip box unless told otherwise.
    void Paint(plat::Dc& dc) override;
    unsigned DlgCode(int virtualKey) const override;
    // The font given to the control becomes the font of all four prototypes.
    void OnFontSet() override;
    void EraseBackground(plat::Dc& dc);
    // A scroll request (kSbLineUp ...) on one bar; lines are whole rows or columns.
    void OnScroll(int bar, int code);
    // Posts the line (or page) scrolls of a wheel turn of `delta` (120 a notch).
    void OnMouseWheel(int delta);
    // Moves the focus (and, with Shift, the selection) for a key; false when the key is
    // left to default processing.
    bool OnKeyDown(int key);
    void OnChar(char16_t ch);
    void OnLButtonDown(unsigned flags, plat::Point point);
    void OnMouseMove(unsigned flags, plat::Point point);
    void OnLButtonUp(unsigned flags, plat::Point point);
    void OnLButtonDblClk(plat::Point point);
    // The cursor for the mouse state or the cell under the mouse; false: not in the client area.
    bool OnSetCursor(unsigned hitTest);
    // One tick of the auto-scroll timer.
    void OnAutoScroll();

private:
    static std::uint32_t SelectionKey(int row, int col)
    {
        return (static_cast<std::uint32_t>(col) << 16) | (static_cast<std::uint32_t>(row) & 0xFFFF);
    }
    // WM_NOTIFY to the owner (else the parent) with the record whose head this is.
    plat::LResult SendToOwner(plat::NotifyHeader& header, int code);
    CGridCellBase* StoredCell(int row, int col) const;
    // Sends WM_HSCROLL or WM_VSCROLL with the code to the grid itself.
    void SendScroll(int bar, int code);
    // Every stored cell from row `first` on learns its position again.
    void RenumberRows(int first);
    void SwapRows(int a, int b);
    // A deleted row's (or column's) size, count, fixed count and focus position go.
    void ForgetLine(int line, bool row);
    bool IsOverEdge(plat::Point point, bool rowEdge);
    bool PointOnCellText(CGridPos cell, plat::Point point);
    // Inverts the two-pixel line that follows the mouse while a row or column is sized.
    void InvertTrackingLine(bool rowLine, int at);
    // Enters an edge state (or idle) with its cursor.
    void SetEdgeState(GridMouseMode mode);
    // A press on an edge starts sizing the line it belongs to; false when it cannot.
    bool StartSizing(plat::Point point, bool rows);
    bool AutoSizeLine(int line, bool rows, int style, bool updateScrollBars);
    // The in-place edit's end: the text is taken, and Tab or a navigation key moves on and
    // edits the next cell.
    void OnInPlaceEditEnd(const GRIDDISPINFO& info);
    // Sets an edited text, checks it and asks the owner; puts the old text back when
    // refused. True when the new text stays.
    bool StoreEditedText(int row, int col, plat::StringView text);
    // The edit commands and their update handlers (grid_clipboard.cpp).
    void AddTransferCommands();
    // Sets or clears the drop highlight of a cell and paints it at once.
    void SetDropHighlight(CGridPos cell, bool on);
    // Offers the title tip for the cell under the mouse.
    void ShowTitleTip(CGridPos cell);
    void HideTitleTip();
    // A setter's work on the stored cell; false (nothing changed) without one, which
    // includes every position outside the table and virtual mode.
    template <class Change>
    bool ChangeStoredCell(int row, int col, Change change)
    {
        CGridCellBase* cell = StoredCell(row, col);
        if (!cell) return false;
        change(*cell);
        return true;
    }
    // A getter's answer from the cell (virtual mode's too), or its refusal without one.
    template <class T, class Read>
    T ReadCell(int row, int col, T refusal, Read read) const
    {
        const CGridCellBase* cell = GetCell(row, col);
        return cell ? static_cast<T>(read(*cell)) : refusal;
    }
    CGridCellBase* FetchVirtualCell(int row, int col) const;
    void SetCellFixedBits(int row, int col, std::uint32_t remove, std::uint32_t add, bool resetColours);
    void ReadSysColours();
    void OnSysColourChange();
    void AdjustFrame();
    // The cells of one group of OnDraw, in row-major order from the running sums.
    void DrawCells(plat::Dc& dc, int firstRow, int lastRow, int top, int firstCol, int lastCol, int left,
                   const plat::Rect* clip);
    // Repaints a cell now on the DC, or invalidates it without one.
    void RefreshCell(int row, int col, plat::Dc* dc);
    void PaintFixedRowCells(int col);
    void PaintFixedColumnCells(int row);
    // Printing: the first line of the next page of rows (or columns) after `first`, by
    // the walk that counts the pages; `count` when none is left.
    int NextPrintBand(int first, bool rows) const;

    // counts, sizes and cells
    int m_rowCount = 0;
    int m_colCount = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    std::vector<int> m_rowHeights;
    std::vector<int> m_colWidths;
    std::vector<std::vector<std::unique_ptr<CGridCellBase>>> m_rows;
    CellFactory m_cellClass = &CGridCell::CreateObject;
    // Prototypes: normal cells, fixed-column cells, fixed-row cells, corner cells.
    std::unique_ptr<CGridDefaultCell> m_defaultCells[4];

    // focus, selection and the mouse
    CGridPos m_focusCell;
    CGridPos m_selectionStartCell;
    CGridPos m_clickDownCell;
    mutable CGridPos m_firstScrolledCell;
    std::unordered_map<std::uint32_t, CGridPos> m_selectedCells;
    std::unordered_map<std::uint32_t, CGridPos> m_previousSelectedCells;
    GridMouseMode m_mouseMode = GridMouseMode::kNothing;
    bool m_leftButtonDown = false;
    plat::Point m_clickDownPoint;
    plat::Point m_lastMousePoint;
    unsigned m_autoScrollTimer = 0;
    unsigned m_autoScrollPeriod = 25;
    int m_resizeCaptureRange = 3;
    CGridPos m_dragOverCell;
    // The cells the last paste wrote, and those a drop wrote during this grid's own drag.
    CGridRange m_lastPasted{-1, -1, -1, -1};
    CGridRange m_droppedRange{-1, -1, -1, -1};

    // look
    int m_gridLines = kGvlBoth;
    plat::ColorRef m_gridLineColour = plat::Rgb(0xC0, 0xC0, 0xC0);
    plat::ColorRef m_outsideColour = 0;
    plat::ColorRef m_titleTipTextColour = kGridDefaultColour;
    plat::ColorRef m_titleTipBackColour = kGridDefaultColour;
    const plat::ImageList* m_imageList = nullptr;
    // The desktop colours last read, to follow a colour-scheme change.
    plat::ColorRef m_windowTextColour = 0;
    plat::ColorRef m_windowColour = 0;
    plat::ColorRef m_faceColour = 0;
    plat::ColorRef m_shadowColour = 0;

    // behaviour flags
    bool m_editable = true;
    bool m_modified = false;
    bool m_allowDragDrop = false;
    bool m_listMode = false;
    bool m_singleRowSelection = false;
    bool m_singleColSelection = false;
    bool m_allowDraw = true;
    bool m_selectionEnabled = true;
    bool m_headerColumnSelectsRows = true;
    bool m_headerRowSelectsColumns = true;
    bool m_sortOnHeaderClick = false;
    bool m_wantsTab = true;
    bool m_doubleBuffered = true;
    bool m_titleTipsEnabled = true;
    bool m_grabHiddenColumns = true;
    bool m_grabHiddenRows = true;
    bool m_columnsMayHide = true;
    bool m_rowsMayHide = true;
    bool m_highlightFocusHeaders = true;
    bool m_frameFocusCell = true;
    bool m_allowRowResize = true;
    bool m_allowColumnResize = true;
    int m_autoSizeStyle = 3;

    // scrolling
    int m_shownScrollBars = 0;
    int m_verticalScrollMax = 0;
    int m_horizontalScrollMax = 0;
    int m_wheelScrollLines = 3;

    // sorting
    bool m_sortAscending = true;
    int m_sortColumn = -1;
    CompareFunc m_sortCompare = nullptr;

    // virtual mode
    bool m_virtualMode = false;
    DispInfoCallback m_dispInfoCallback = nullptr;
    std::intptr_t m_dispInfoParam = 0;
    mutable GRIDDISPINFO m_dispInfo;
    mutable std::unique_ptr<CGridCell> m_virtualCell;

    plat::Window* m_owner = nullptr;

    // The open in-place edit, and the one before it, which may still be finishing its
    // end-of-edit notification when the next one opens.
    std::unique_ptr<CGridInPlaceEdit> m_inPlaceEdit;
    std::unique_ptr<CGridInPlaceEdit> m_retiredEdit;
    // Registered with the window's first sizing.
    CGridDropTarget m_dropTarget;
    // Made when the mouse first rests on a cell with title tips enabled.
    std::unique_ptr<CGridTitleTip> m_titleTip;

    // printing: the font made by OnBeginPrinting, the margins in character units, and
    // the state between OnBeginPrinting and OnEndPrinting
    std::unique_ptr<plat::Font> m_printFont;
    int m_printHeaderLines = 2;
    int m_printFooterLines = 2;
    int m_printLeftMargin = 4;
    int m_printRightMargin = 4;
    int m_printTopMargin = 1;
    int m_printBottomMargin = 1;
    int m_printGapLines = 1;
    bool m_printAtScreenScale = false;
    bool m_printColours = true;
    plat::Size m_printCharSize;        // average character width, line height
    plat::Size m_printLogicalPageSize; // what the page spans in the grid's units
    plat::Size m_printPaperSize;       // the printable area in printer pixels
    int m_printRowSpace = 0;           // for the non-fixed rows of a page
    int m_printColumnSpace = 0;        // for the non-fixed columns of a page
    int m_printPagesAcross = 1;
    int m_printFirstRow = 0;
    int m_printFirstColumn = 0;
};
