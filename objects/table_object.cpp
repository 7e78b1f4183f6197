/*
 * Ties a floating object to its single table grid. Whenever creation, import, a column edit or a
 * move of rows between pieces changes the grid, TakeGridSize copies the grid's totals into the
 * object's width and height and recalculates its layout. Saving and the cell undo calls throw when
 * there is no grid. An HTML table too long for one grid becomes this object plus further tables
 * parked in m_following.
 */
#include "objects/table_object.h"

#include <numeric>

#include "document/text_limit.h"
#include "document/units.h"

namespace {

constexpr std::uint8_t kTableLayer = 3;

std::unique_ptr<CFloatObject> MakeTable(CDocContext* doc, CDocNode* parent)
{
    return std::make_unique<CTableObject>(doc, parent);
}

} // namespace

void RegisterTableKind()
{
    RegisterDocObject(kNodeTable, &MakeTable);
}

CTableObject::CTableObject(CDocContext* doc, CDocNode* parent) : CFloatObject(doc, parent, kNodeTable)
{
    m_wrapMode = kWrapNone;
    m_layer = kTableLayer;
}

CTableObject::~CTableObject() = default;

// The grid is assigned only after its own Load returns, so a throw while reading it leaves m_grid
// as it was.
void CTableObject::Load(plat::Archive& ar, int mode)
{
    LoadBase(ar, mode);
    auto grid = std::make_unique<CTableGrid>(m_doc, this);
    grid->Load(ar, mode);
    m_grid = std::move(grid);
    RecalcLayout();
}

// Throwing before SaveBase means nothing at all is written for a gridless table.
void CTableObject::Save(plat::Archive& ar, int mode, int dx, int dy)
{
    if (!m_grid) throw plat::ArchiveException(plat::ArchiveException::kGeneric, "table without a grid");
    SaveBase(ar, mode, dx, dy);
    m_grid->Save(ar, mode);
}

void CTableObject::SaveUndoPart(plat::Archive& ar, int key)
{
    if (!m_grid) throw plat::ArchiveException(plat::ArchiveException::kGeneric, "table without a grid");
    m_grid->SaveCellUndo(ar, key);
}

// A key packs a cell as row * kMaxTableColumns + column, so the key 2 * kMaxTableColumns + 5 names
// row 2, column 5. HasCellKey is asked before the lookup.
const CTextFlow* CTableObject::GetUndoPart(int key) const
{
    if (!m_grid || !m_grid->HasCellKey(key)) return nullptr;
    return m_grid->GetCell(key / kMaxTableColumns, key % kMaxTableColumns);
}

std::function<void()> CTableObject::ReadUndoPart(plat::Archive& ar, int key)
{
    if (!m_grid) throw plat::ArchiveException(plat::ArchiveException::kBadSchema, "table without a grid");
    return m_grid->ReadCellUndo(ar, key);
}

bool CTableObject::FitsRecord() const
{
    return CFloatObject::FitsRecord() && m_grid && m_grid->FitsRecord();
}

void CTableObject::PrepareItems()
{
    if (m_grid) m_grid->PrepareItems();
}

void CTableObject::RelayoutContent()
{
    if (m_grid) m_grid->RelayoutForObject();
}

// The grid is drawn from the object's top-left corner, converted from twips to pixels at this
// zoom.
void CTableObject::Draw(plat::Dc& dc, double zoom, int x0, int y0, int pass, CRenderContext& rc)
{
    if (m_grid) {
        const plat::Point corner = TwipsToPixelsPoint(dc, zoom, m_bounds.left, m_bounds.top);
        m_grid->Draw(dc, zoom, x0 + corner.x, y0 + corner.y, rc, pass);
    }
    CFloatObject::Draw(dc, zoom, x0, y0, pass, rc);
}

// Only the edited cell is laid out again. The object's own width and height are not changed here;
// the grid's new total is returned.
plat::Size CTableObject::RelayoutGrid()
{
    if (!m_grid || m_grid->GetRows() == 0) return plat::Size(m_width, m_height);
    m_grid->RelayoutEditedCell();
    return m_grid->GetTotalSize();
}

plat::Size CTableObject::EndGrid()
{
    if (!m_grid || m_grid->GetRows() == 0) return plat::Size(m_width, m_height);
    // This first pass gives every cell its text height, which the boundary moves below read.
    m_grid->RelayoutForObject();
    // The files give no row heights the import keeps: each row is as high as the tallest
    // text in it, as the program that wrote the file lays it out.
    for (int b = 1; b <= m_grid->GetRows(); ++b) m_grid->MoveRowBoundary(0, b);
    // Moving each boundary to y 0 clamps it to the tallest text plus padding of the row above, so
    // each row shrinks or grows to fit. The cells are then laid out again at those heights before
    // the total is read.
    m_grid->RelayoutForObject();
    return m_grid->GetTotalSize();
}

std::int64_t CTableObject::CountTextItems() const
{
    std::int64_t items = m_grid ? m_grid->CountTextItems() : 0;
    for (const auto& table : m_following) items += table->CountTextItems();
    return items;
}

std::vector<int> CTableObject::GetRowHeights() const
{
    return m_grid ? m_grid->GetRowHeights() : std::vector<int>();
}

int CTableObject::GetFirstRowHeight() const
{
    return m_grid ? m_grid->GetFirstRowHeight() : 0;
}

std::unique_ptr<CFloatObject> CTableObject::MakeEmptyPiece() const
{
    auto piece = std::make_unique<CTableObject>(m_doc, GetParent());
    piece->m_wrapMode = m_wrapMode;
    piece->m_layer = m_layer;
    piece->m_grid = std::make_unique<CTableGrid>(m_doc, piece.get());
    return piece;
}

bool CTableObject::SharesColumnsWith(const CFloatObject& other) const
{
    const auto* table = dynamic_cast<const CTableObject*>(&other);
    return m_grid && table && table->m_grid && m_grid->HasColumnsOf(*table->m_grid);
}

// Returns -1 when refused. Otherwise it returns the boundary's x in table twips after the grid's
// move: the margin plus the widths of the columns before it. Widths 1000 and 1500 at boundary 2
// give kTableMargin + 2500.
int CTableObject::MoveColumnBoundary(int x, int boundary)
{
    if (!m_grid || m_grid->GetRows() == 0 || boundary < 1 || boundary > m_grid->GetColumns()) return -1;
    m_grid->MoveColumnBoundary(x, boundary);
    TakeGridSize();
    const std::vector<int> widths = m_grid->GetColumnWidths();
    return std::accumulate(widths.begin(), widths.begin() + boundary, kTableMargin);
}

void CTableObject::InsertColumnAfter(int column)
{
    if (!m_grid) return;
    m_grid->InsertColumnAfter(column);
    TakeGridSize();
}

void CTableObject::DeleteColumnAt(int column)
{
    if (!m_grid) return;
    m_grid->DeleteColumnAt(column);
    TakeGridSize();
}

bool CTableObject::MoveLastRowsTo(int count, CFloatObject& next)
{
    auto* below = dynamic_cast<CTableObject*>(&next);
    if (!m_grid || !below || !below->m_grid || !m_grid->MoveLastRowsTo(count, *below->m_grid)) return false;
    TakeGridSize();
    below->TakeGridSize();
    return true;
}

bool CTableObject::TakeFirstRowsOf(int count, CFloatObject& next)
{
    auto* below = dynamic_cast<CTableObject*>(&next);
    if (!m_grid || !below || !below->m_grid || !m_grid->TakeFirstRowsOf(count, *below->m_grid)) return false;
    TakeGridSize();
    // The table below may be left without rows, and then it keeps its former size.
    if (below->m_grid->GetRows() > 0) below->TakeGridSize();
    return true;
}

void CTableObject::GrowLastRow(int twips)
{
    // Grows only: zero or negative twips, or an empty grid, change nothing. ResizeRow leaves the
    // totals as they were, so UpdateTotalSize runs before the object takes them.
    if (!m_grid || m_grid->GetRows() == 0 || twips <= 0) return;
    const int last = m_grid->GetRows() - 1;
    const int height = m_grid->GetRowHeights()[static_cast<size_t>(last)];
    m_grid->ResizeRow(height, height + twips, last);
    m_grid->UpdateTotalSize();
    TakeGridSize();
}

bool CTableObject::TakeSource(const CNewObjectSource& source)
{
    // The insert command's prototype gets its grid from the creation drag; an append
    // names an HTML table file to read the grid from.
    if (source.path.empty()) return true;
    // A table longer than a grid holds comes as this table and the ones that follow it,
    // each of the next rows of the file, within one room for their text.
    std::int64_t room = GetTextLimit();
    // Set by the first ImportHtml call; the first == 0 test makes that call happen before the
    // count is known. A file of 2 * kMaxTableRows + 1 rows gives passes at 0, kMaxTableRows and 2
    // * kMaxTableRows, so three tables.
    int rows = 0;
    for (int first = 0; first == 0 || first < rows; first += kMaxTableRows) {
        auto table = first == 0 ? nullptr : std::make_unique<CTableObject>(m_doc, GetParent());
        CTableObject& into = table ? *table : *this;
        auto grid = std::make_unique<CTableGrid>(m_doc, &into);
        // A failure on any pass drops every piece, this object's grid included, even after earlier
        // passes succeeded.
        if (!grid->ImportHtml(source.path, first, &rows, &room)) {
            m_grid.reset();
            m_following.clear();
            return false;
        }
        into.m_grid = std::move(grid);
        // Every row as high as its tallest cell's text, as typing makes it; the file's
        // heights are minimums.
        into.m_grid->RelayoutForObject();
        into.TakeGridSize();
        if (table) m_following.push_back(std::move(table));
    }
    return true;
}

CTableGrid& CTableObject::CreateGrid(int rows, int columns, std::span<const int> widths)
{
    m_grid = std::make_unique<CTableGrid>(m_doc, this);
    m_grid->Create(rows, columns, widths);
    TakeGridSize();
    return *m_grid;
}

void CTableObject::TakeGridSize()
{
    if (!m_grid) return;
    m_width = m_grid->GetTotalWidth();
    m_height = m_grid->GetTotalHeight();
    RecalcLayout();
}
