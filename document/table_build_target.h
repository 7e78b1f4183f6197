// The interface of a table that an import builds, that the page body deals over pages and
// that its page keys enter.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "document/table_values.h"
#include "platform/base/geometry.h"

class CFloatObject;
class CTextFlow;

// A table that an import builds cell by cell (the table kind implements it beside
// CTextHostObject): the grid first, then each row's merges, then each cell as its text
// arrives.
class CTableBuildTarget {
public:
    virtual ~CTableBuildTarget() = default;
    // Makes rows x columns cells with the column widths (twips, one per column); false
    // when the grid cannot be made.
    virtual bool BeginGrid(int rows, int columns, std::span<const std::int32_t> widths) = 0;
    // In the row, each column whose flag is non-zero joins the cell on its left.
    virtual void MergeRowCells(int row, std::span<const std::uint8_t> flags) = 0;
    // Gives the cell its paragraph alignment and vertical alignment (16 top, 32 middle, 64
    // bottom), or joins it to the cell above; returns the flow that takes the cell's text,
    // null when the cell was joined.
    virtual CTextFlow* SetCell(int row, int column, std::uint8_t alignment, std::uint8_t verticalAlignment,
                               bool mergeUp) = 0;
    // The rule segments as the file draws them, in place of the default lines every
    // segment has: `horizontal` holds (rows + 1) x columns segments, one row boundary after
    // the other, and `vertical` rows x (columns + 1), row by row. Other sizes change nothing.
    virtual void SetRules(std::span<const CBorderLine> horizontal, std::span<const CBorderLine> vertical) = 0;
    // The height each row has beyond its text (twips, at most the model's cell padding), in
    // place of the model's: other writers' rows are as high as their text.
    virtual void SetRowPadding(int twips) = 0;
    // Once every cell holds its text: lays all the cells out, each row at least as high as
    // its text, and returns the grid's total size in twips.
    virtual plat::Size EndGrid() = 0;
    // After EndGrid: the rows' heights in twips, top to bottom.
    virtual std::vector<int> GetRowHeights() const = 0;
    // The last row grows by `twips` (a piece that ends a page reaches its text area's
    // bottom, so that no text after the table fills the rest of the page before it).
    virtual void GrowLastRow(int twips) = 0;
    // The rows the table holds, and the height of the first.
    virtual int CountRows() const = 0;
    virtual int GetFirstRowHeight() const = 0;
    // Rows pass between this table and `next`, the piece of the same table below it: its
    // last `count` rows go to the top of `next` (a table of no rows yet, or of the same
    // columns), or the first `count` rows of `next` come to its bottom (which may leave
    // `next` without rows, to be dropped). Both keep their places; their sizes are those
    // of their rows. False, with nothing done, when the rows cannot pass (other columns,
    // more rows than a table holds, a table left empty by the first).
    virtual bool MoveLastRowsTo(int count, CFloatObject& next) = 0;
    virtual bool TakeFirstRowsOf(int count, CFloatObject& next) = 0;
    // A table of no rows of the same kind, into which MoveLastRowsTo can put rows.
    virtual std::unique_ptr<CFloatObject> MakeEmptyPiece() const = 0;
    // The most rows a table holds.
    virtual int GetMaxRows() const = 0;
    // Whether rows can pass between this table and the other: tables of the same columns.
    virtual bool SharesColumnsWith(const CFloatObject& other) const = 0;
    // The boundary between columns `boundary` - 1 and `boundary` (1 <= boundary <= columns)
    // goes to x (twips from the table's left edge), as far as the text of the column before
    // it lets that column narrow; the table takes its new size. Returns where the boundary
    // stands then, -1 when there is no such boundary.
    virtual int MoveColumnBoundary(int x, int boundary) = 0;
    // A column inserted after column `column`, or column `column` deleted, as the table
    // commands do at the current cell of another piece of the same table: this piece's
    // current cell and focus stay as they are; the table takes its new size.
    virtual void InsertColumnAfter(int column) = 0;
    virtual void DeleteColumnAt(int column) = 0;
    // The tables that go on with the rows of the same file after this one's (a table read
    // whole from a file longer than a table holds), laid out and not yet placed; they leave
    // this one. None by default.
    virtual std::vector<std::unique_ptr<CFloatObject>> TakeFollowingTables();
    // The caret goes into the cell nearest the point (page twips), to the place its text
    // finds nearest the point: the table alone is selected, that cell the one edited.
    // Nothing by default.
    virtual void EnterCellNear(int /*x*/, int /*y*/) {}
};
