// The document's commands on the selected table: rows and columns inserted and deleted,
// cells merged and split, the vertical alignment of cells, the border lines, each with the
// enable test that the frame's update handlers and the automation Can... members call
// first. The grid does the
// work; the commands take the undo step, keep the table object's size in step with its
// grid and mark the document modified. A table laid out over pages is one table to them:
// a column comes or goes on every piece, and rows that changed are dealt over the pages
// again from its first piece.
#include <algorithm>
#include <vector>

#include "document/doc_body.h"
#include "document/doc_commands.h"
#include "document/float_object.h"
#include "document/format_state.h"
#include "document/ql_doc.h"
#include "document/table_build_target.h"

namespace {

// A table has at most 59 rows and 19 columns, and never shrinks to a single cell.
constexpr int kTableRowLimit = 60;
constexpr int kTableColumnLimit = 20;

bool SingleCell(const CCellFormatTarget* grid)
{
    return grid && !grid->HasCellRange();
}

// Those of a table's pieces that have its columns, the table among them: the pieces rows
// pass between.
std::vector<CFloatObject*> PiecesSharingColumns(const CFloatObject& table, const std::vector<CFloatObject*>& pieces)
{
    std::vector<CFloatObject*> sharing;
    const CTableBuildTarget* rows = table.GetTableRows();
    for (CFloatObject* piece : pieces)
        if (piece == &table || (rows && rows->SharesColumnsWith(*piece))) sharing.push_back(piece);
    return sharing;
}

// The rows of the table the object is a piece of: those of its pieces together.
int RowsOfTable(const CDocBody& body, const CFloatObject& table)
{
    int rows = 0;
    for (const CFloatObject* piece : PiecesSharingColumns(table, body.PiecesOf(table)))
        if (const CTableBuildTarget* grid = piece->GetTableRows()) rows += grid->CountRows();
    return rows;
}

} // namespace

bool CQlDoc::CanTableInsertRow() const
{
    const CCellFormatTarget* grid = GetSelectedTableGrid();
    return SingleCell(grid) && grid->GetRowCount() + 1 < kTableRowLimit;
}

bool CQlDoc::CanTableInsertCol() const
{
    const CCellFormatTarget* grid = GetSelectedTableGrid();
    return SingleCell(grid) && grid->GetColumnCount() + 1 < kTableColumnLimit;
}

bool CQlDoc::CanTableDeleteRow() const
{
    const CCellFormatTarget* grid = GetSelectedTableGrid();
    if (!SingleCell(grid) || grid->GetRowCount() < 2) return false;
    // The piece keeps a row; the table keeps more than one cell.
    const int rows = RowsOfTable(*m_body, *m_body->GetSelectedObject(0));
    return rows > 2 || (rows == 2 && grid->GetColumnCount() > 1);
}

bool CQlDoc::CanTableDeleteCol() const
{
    const CCellFormatTarget* grid = GetSelectedTableGrid();
    if (!SingleCell(grid)) return false;
    const int columns = grid->GetColumnCount();
    return columns > 2 || (columns == 2 && RowsOfTable(*m_body, *m_body->GetSelectedObject(0)) > 1);
}

bool CQlDoc::CanTableMerge() const
{
    const CCellFormatTarget* grid = GetSelectedTableGrid();
    return grid && grid->CanMerge();
}

bool CQlDoc::CanTableSeparate() const
{
    const CCellFormatTarget* grid = GetSelectedTableGrid();
    return grid && grid->CanSplit();
}

bool CQlDoc::CanTableUDFormat() const
{
    if (IsTableSelected()) return true;
    for (int k = 0; m_body && k < m_body->GetSelectedCount(); ++k)
        if (m_body->GetSelectedObject(k)->IsTextShape()) return true;
    return false;
}

bool CQlDoc::RunTableCommand(bool (CQlDoc::*test)() const, void (CCellFormatTarget::*apply)(),
                             void (CTableBuildTarget::*onPieces)(int))
{
    if (!IsEditable() || !(this->*test)()) return false;
    CCellFormatTarget* grid = GetSelectedTableGrid();
    CFloatObject& table = *m_body->GetSelectedObject(0);
    const std::vector<CFloatObject*> pieces = m_body->PiecesOf(table);
    const std::vector<CFloatObject*> sharing = PiecesSharingColumns(table, pieces);
    PushUndoState();
    // The other pieces first, at the column the current cell's own command acts at: their
    // grids leave the current cell and the focus to it.
    if (onPieces) {
        const int column = std::clamp(m_formatState->m_currentCell.m_column, 0, grid->GetColumnCount() - 1);
        for (CFloatObject* piece : sharing) {
            auto* rows = dynamic_cast<CTableBuildTarget*>(piece);
            if (rows && piece != &table) (rows->*onPieces)(column);
        }
    }
    (grid->*apply)();
    return FinishTableCommand(table, *grid, pieces, sharing);
}

bool CQlDoc::FinishTableCommand(CFloatObject& table, CCellFormatTarget& grid, const std::vector<CFloatObject*>& pieces,
                                const std::vector<CFloatObject*>& sharing)
{
    if (TakeBackPastTextLimit()) return false;
    // Rows pass between the pieces only while they share their columns: a command that
    // would leave them apart (a split or a merge that adds or drops a column of its piece
    // alone) is taken back.
    for (const CFloatObject* piece : sharing) {
        if (piece == &table || table.GetTableRows()->SharesColumnsWith(*piece)) continue;
        TakeBackLastStep();
        RequestRepaint();
        return false;
    }
    SyncTableSize(table, grid, pieces);
    return true;
}

bool CQlDoc::TableInsertRow()
{
    return RunTableCommand(&CQlDoc::CanTableInsertRow, &CCellFormatTarget::InsertRow);
}

bool CQlDoc::TableInsertCol()
{
    return RunTableCommand(&CQlDoc::CanTableInsertCol, &CCellFormatTarget::InsertColumn,
                           &CTableBuildTarget::InsertColumnAfter);
}

bool CQlDoc::TableDeleteRow()
{
    return RunTableCommand(&CQlDoc::CanTableDeleteRow, &CCellFormatTarget::DeleteRow);
}

bool CQlDoc::TableDeleteCol()
{
    return RunTableCommand(&CQlDoc::CanTableDeleteCol, &CCellFormatTarget::DeleteColumn,
                           &CTableBuildTarget::DeleteColumnAt);
}

bool CQlDoc::TableMerge()
{
    return RunTableCommand(&CQlDoc::CanTableMerge, &CCellFormatTarget::MergeCells);
}

bool CQlDoc::TableSeparate()
{
    if (!IsEditable() || !CanTableSeparate()) return false;
    CCellFormatTarget* grid = GetSelectedTableGrid();
    CFloatObject& table = *m_body->GetSelectedObject(0);
    // The counts come first, so that a cancelled dialog leaves no undo step.
    int rowParts = 1;
    int columnParts = 1;
    if (!grid->AskSplitParts(rowParts, columnParts)) return false;
    const std::vector<CFloatObject*> pieces = m_body->PiecesOf(table);
    const std::vector<CFloatObject*> sharing = PiecesSharingColumns(table, pieces);
    PushUndoState();
    if (!grid->SplitCurrentCell(rowParts, columnParts)) return false;
    return FinishTableCommand(table, *grid, pieces, sharing);
}

bool CQlDoc::TableBorderLines()
{
    if (!IsEditable() || !IsTableSelected()) return false;
    CCellFormatTarget* grid = GetSelectedTableGrid();
    CFloatObject& table = *m_body->GetSelectedObject(0);
    // The grid takes the undo step itself, only when the dialog changed a line; a changed
    // table is marked modified like every other table command.
    if (!grid->BordersDialog()) return false;
    SyncTableSize(table, *grid);
    return true;
}

bool CQlDoc::SetTableUDFormat(std::uint8_t code)
{
    if (!IsEditable() || !CanTableUDFormat()) return false;
    if (code != kAlignTop && code != kAlignMiddle && code != kAlignBottom) return false;
    PushUndoState();
    // A table's cells take the code (its size does not change); without a table every
    // selected text shape places its text by it.
    if (CCellFormatTarget* grid = GetSelectedTableGrid()) {
        grid->SetVerticalAlign(code);
    } else {
        for (CDrawnObject* object : SelectedDrawnObjects())
            if (object->TakesVerticalAlign()) object->SetVerticalAlign(code);
    }
    SetModified(true);
    RequestRepaint();
    return true;
}

std::uint8_t CQlDoc::GetTableUDFormat() const
{
    if (const CCellFormatTarget* grid = GetSelectedTableGrid()) return grid->GetVerticalAlign();
    for (const CDrawnObject* object : SelectedDrawnObjects())
        if (object->TakesVerticalAlign()) return object->GetVerticalAlign();
    return 0;
}
