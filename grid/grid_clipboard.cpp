// The grid's text exchange: clearing, copying, cutting and pasting the selected cells as
// CF_TEXT (code page 936, cells separated by tabs, rows by line feeds, one zero byte at the
// end), the edit commands with their update handlers, and the drag-and-drop side that
// pastes dropped text at the cell under the mouse.
#include <algorithm>
#include <memory>
#include <string>

#include "grid/grid_ctrl.h"
#include "platform/base/strings.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/command.h"
#include "platform/ui/data_object.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_queue.h"

namespace {

// The standard edit commands.
enum GridEditCommand : unsigned {
    kIdEditCopy = 57634,
    kIdEditCut = 57635,
    kIdEditPaste = 57637,
    kIdEditSelectAll = 57642,
};

// Counts space and the control characters tab through carriage return as blanks.
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

plat::String Trimmed(plat::StringView text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return plat::String(text.substr(first, last - first));
}

// A field of a pasted line ends at a tab or a comma.
size_t FieldEnd(plat::StringView line)
{
    // A comma also splits, so pasting "1,5" fills two cells.
    const size_t at = line.find_first_of(u"\t,");
    return at == plat::StringView::npos ? line.size() : at;
}

} // namespace

void CGridCtrl::AddTransferCommands()
{
    // The handlers call the same methods as keyboard and menu use. The update handlers below
    // enable each command only when it could act.
    OnCommand(kIdEditCopy, [this](unsigned) { OnEditCopy(); });
    OnCommand(kIdEditCut, [this](unsigned) { OnEditCut(); });
    OnCommand(kIdEditPaste, [this](unsigned) { OnEditPaste(); });
    OnCommand(kIdEditSelectAll, [this](unsigned) { OnEditSelectAll(); });
    OnUpdate(kIdEditCopy, [this](plat::CommandUi& ui) { ui.Enable(!m_selectedCells.empty()); });
    OnUpdate(kIdEditCut, [this](plat::CommandUi& ui) { ui.Enable(m_editable && !m_selectedCells.empty()); });
    OnUpdate(kIdEditPaste, [this](plat::CommandUi& ui) {
        // Paste needs an editable focus cell and text on the clipboard; the selection does not
        // matter here.
        ui.Enable(IsValid(m_focusCell) && IsCellEditable(m_focusCell.row, m_focusCell.col) &&
                  plat::IsClipboardFormatAvailable(plat::kCfText));
    });
    OnUpdate(kIdEditSelectAll, [this](plat::CommandUi& ui) { ui.Enable(m_selectionEnabled); });
}

void CGridCtrl::ClearSelectedText()
{
    if (!m_editable) return;
    // Committing may notify the owner, which may change the selection: a copy is walked.
    std::vector<CGridPos> cells;
    for (const auto& [key, cell] : m_selectedCells) cells.push_back(cell);
    for (const CGridPos& cell : cells) CommitCellText(cell.row, cell.col, u"");
}

std::unique_ptr<plat::DataObject> CGridCtrl::CopyTextToDataSource()
{
    const CGridRange range = GetSelectedCellRange();
    // Without a selection there is no data object, and callers do nothing.
    if (!IsValid(range)) return nullptr;
    // In virtual mode the owner is told the range about to be read; the hint is cleared with an
    // all -1 range afterwards.
    if (m_virtualMode) SendCacheHint(range);
    std::string bytes;
    for (int row = range.minRow; row <= range.maxRow; ++row) {
        // Hidden rows and columns drop out entirely, with their separators.
        if (GetRowHeight(row) == 0) continue;
        plat::String text;
        for (int col = range.minCol; col <= range.maxCol; ++col) {
            if (GetColumnWidth(col) == 0) continue;
            const CGridCellBase* cell = GetCell(row, col);
            // Unselected cells inside the bounding range still give an empty field, so every row
            // keeps the same number of tabs.
            const bool selected = m_virtualMode ? IsCellSelected(row, col)
                                                : cell && (cell->GetState() & kGvisSelected) != 0;
            if (cell && selected) text += cell->GetText();
            if (col != range.maxCol) text += u'\t';
        }
        if (row != range.maxRow) text += u'\n';
        // Each row is converted on its own. For example, "a","b" over "c","d" gives "a\tb\nc\td"
        // and one zero byte.
        bytes += plat::Utf16ToCp936(text);
    }
    if (m_virtualMode) SendCacheHint(CGridRange(-1, -1, -1, -1));
    bytes += '\0';
    auto data = std::make_unique<plat::DataObject>();
    data->SetData(plat::kCfText, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return data;
}

bool CGridCtrl::PasteTextFromData(CGridPos cell, const plat::DataObject& data, bool selectPasted)
{
    if (!IsValid(cell) || !IsCellEditable(cell.row, cell.col)) return false;
    const std::vector<std::uint8_t>* block = data.GetData(plat::kCfText);
    if (!block) return false;
    // The block as it is, up to its first zero byte: no terminator is counted on.
    const auto end = std::find(block->begin(), block->end(), std::uint8_t{0});
    const plat::String text = plat::Cp936ToUtf16(
        std::string_view(reinterpret_cast<const char*>(block->data()), static_cast<size_t>(end - block->begin())));

    CGridRange pasted(cell.row, cell.col, -1, -1);
    int rowOffset = 0;
    plat::StringView rest = text;
    bool lastLine = false;
    // Text without a line feed is one line; a final line feed leaves an empty last line that
    // writes nothing.
    while (!lastLine) {
        const size_t lineEnd = rest.find(u'\n');
        lastLine = lineEnd == plat::StringView::npos;
        plat::StringView line = rest.substr(0, lastLine ? rest.size() : lineEnd);
        rest = lastLine ? plat::StringView() : rest.substr(lineEnd + 1);

        int row = cell.row + rowOffset;
        // Hidden rows are skipped, and the skip carries to all later lines so they stay aligned
        // below.
        while (row < m_rowCount && GetRowHeight(row) == 0) {
            ++row;
            ++rowOffset;
        }
        // Lines beyond the last row are dropped.
        if (row >= m_rowCount) break;
        int colOffset = 0;
        while (!line.empty()) {
            int col = cell.col + colOffset;
            while (col < m_colCount && GetColumnWidth(col) == 0) {
                ++col;
                ++colOffset;
            }
            // Fields beyond the last column are dropped.
            if (col >= m_colCount) break;
            // Two tabs in a row give an empty field: "a\t\tb" clears the middle cell.
            const size_t fieldEnd = FieldEnd(line);
            if (IsValid(row, col)) {
                CommitCellText(row, col, Trimmed(line.substr(0, fieldEnd)));
                // Written cells lose the selected bit so the selection can be reset or set afresh
                // below.
                SetItemState(row, col, GetItemState(row, col) & ~kGvisSelected);
                pasted.maxRow = std::max(pasted.maxRow, row);
                pasted.maxCol = std::max(pasted.maxCol, col);
            }
            // A separator at the very end leaves an empty rest, so a trailing tab adds no cell.
            line = fieldEnd < line.size() ? line.substr(fieldEnd + 1) : plat::StringView();
            ++colOffset;
        }
        ++rowOffset;
    }

    // The range starts at -1 for its maxima and grows only where a cell was written; the drop code
    // reads it.
    m_lastPasted = pasted;
    if (selectPasted && pasted.maxRow >= 0 && pasted.maxCol >= 0) {
        SetSelectedRange(pasted, true, true);
    } else {
        ResetSelectedRange();
        InvalidateAll();
    }
    return true;
}

void CGridCtrl::OnEditCopy()
{
    if (std::unique_ptr<plat::DataObject> data = CopyTextToDataSource()) data->SetClipboard(this);
}

bool CGridCtrl::OnEditCut()
{
    if (!m_editable) return false;
    std::unique_ptr<plat::DataObject> data = CopyTextToDataSource();
    if (!data) return false;
    data->SetClipboard(this);
    ClearSelectedText();
    return true;
}

void CGridCtrl::OnEditPaste()
{
    if (!m_editable) return;
    const CGridRange range = GetSelectedCellRange();
    // The target is the selection's top-left, then the focus cell, then the first cell scrolled
    // into view.
    CGridPos target = IsValid(range) ? CGridPos(range.minRow, range.minCol) : m_focusCell;
    if (!IsValid(target)) target = GetFirstScrolledCell();
    if (!IsValid(target)) return;
    // While the target cell has an edit control open, the paste goes to that control instead of
    // the grid.
    if (IsItemEditing(target.row, target.col)) {
        const CGridCellBase* cell = GetCell(target.row, target.col);
        if (plat::Window* edit = cell ? cell->GetEditWnd() : nullptr; dynamic_cast<plat::Edit*>(edit)) {
            plat::SendMessage(edit, plat::kWmPaste);
            return;
        }
    }
    plat::DataObject data;
    if (data.AttachClipboard(this)) PasteTextFromData(target, data, true);
}

void CGridCtrl::OnEditSelectAll()
{
    // The changing notice names the cell the mouse went down on, and the changed notice names the
    // focus cell.
    NotifyParent(m_clickDownCell.row, m_clickDownCell.col, kLvnItemChanging);
    SelectAllCells();
    NotifyParent(m_focusCell.row, m_focusCell.col, kLvnItemChanged);
}

// ---- drag and drop ----

void CGridCtrl::OnBeginDrag()
{
    if (!m_allowDragDrop) return;
    std::unique_ptr<plat::DataObject> data = CopyTextToDataSource();
    if (!data) return;
    const CGridRange range = GetSelectedCellRange();
    NotifyParent(range.minRow, range.minCol, kLvnBeginDrag);
    m_mouseMode = GridMouseMode::kDragging;
    m_leftButtonDown = false;
    std::vector<CGridPos> source;
    // The dragged cells are listed before the drag, because a drop into this grid replaces the
    // selection.
    for (const auto& [key, cell] : m_selectedCells) source.push_back(cell);
    // Reset before the drag, so only a drop into this grid during it records a range.
    m_droppedRange = CGridRange(-1, -1, -1, -1);
    const int effect = plat::DoDragDrop(*data, plat::kDropEffectCopy | plat::kDropEffectMove);
    // Only a move, and only in an editable grid, clears the source; a copy leaves it.
    if (effect != plat::kDropEffectMove || !m_editable) return;
    // A drop here has reset the selection, so the cells dragged away are cleared by
    // position; those the drop wrote into keep what it wrote.
    for (const CGridPos& cell : source)
        if (!m_droppedRange.Contains(cell.row, cell.col)) CommitCellText(cell.row, cell.col, u"");
}

void CGridCtrl::SetDropHighlight(CGridPos cell, bool on)
{
    // An invalid cell is ignored, so OnDragLeave is harmless after the mouse has left the cells.
    if (!IsValid(cell)) return;
    const std::uint32_t state = GetItemState(cell.row, cell.col);
    SetItemState(cell.row, cell.col, on ? state | kGvisDropHilited : state & ~kGvisDropHilited);
    PaintCell(cell.row, cell.col);
}

int CGridCtrl::OnDragEnter(const plat::DataObject& data, unsigned keyState, plat::Point point)
{
    if (!m_allowDragDrop || !data.HasFormat(plat::kCfText)) return plat::kDropEffectNone;
    m_dragOverCell = CellFromPoint(point, false);
    if (!IsValid(m_dragOverCell) || !IsCellEditable(m_dragOverCell.row, m_dragOverCell.col))
        return plat::kDropEffectNone;
    SetDropHighlight(m_dragOverCell, true);
    // Holding Ctrl asks for a copy; otherwise the drop is a move.
    return (keyState & plat::kMkControl) ? plat::kDropEffectCopy : plat::kDropEffectMove;
}

int CGridCtrl::OnDragOver(const plat::DataObject& data, unsigned keyState, plat::Point point)
{
    if (!m_allowDragDrop || !m_editable || !data.HasFormat(plat::kCfText)) return plat::kDropEffectNone;
    const CGridPos cell = CellFromPoint(point, false);
    // Leaving the cells removes the highlight and forgets the cell, so OnDrop then refuses.
    if (!IsValid(cell)) {
        OnDragLeave();
        m_dragOverCell = CGridPos(-1, -1);
        return plat::kDropEffectNone;
    }
    // A cell that takes no text leaves the highlight where it was.
    if (!IsCellEditable(cell.row, cell.col)) return plat::kDropEffectNone;
    // The highlight moves only when the cell changes, so each cell is repainted once per change.
    if (cell != m_dragOverCell) {
        SetDropHighlight(m_dragOverCell, false);
        m_dragOverCell = cell;
        SetDropHighlight(m_dragOverCell, true);
    }
    return (keyState & plat::kMkControl) ? plat::kDropEffectCopy : plat::kDropEffectMove;
}

void CGridCtrl::OnDragLeave()
{
    SetDropHighlight(m_dragOverCell, false);
}

bool CGridCtrl::OnDrop(const plat::DataObject& data, int /*effect*/, plat::Point /*point*/)
{
    // The mouse mode is cleared even when the drop is refused.
    m_mouseMode = GridMouseMode::kNothing;
    if (!m_allowDragDrop || !IsValid(m_dragOverCell) || !IsCellEditable(m_dragOverCell.row, m_dragOverCell.col))
        return false;
    // The highlight goes before pasting, so the paste's repaint shows the new text without it.
    OnDragLeave();
    const CGridPos at = m_dragOverCell;
    if (!PasteTextFromData(at, data, false)) return false;
    // OnBeginDrag reads this range to leave the cells written by the drop intact when it clears a
    // move's source.
    m_droppedRange = m_lastPasted;
    return true;
}
