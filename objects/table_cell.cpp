/*
 * Gives a table cell its text frame and keeps three things in step: the cell's rectangle, the
 * frame inside it and where the frame's text stands. The frame is the rectangle less kCellPadding
 * in width and less the grid's row padding in height. SetSize re-flows the text at a new size.
 * SetHeight only resizes and re-places it while the width holds. SetPosition places the text box
 * by the vertical alignment, using the m_textHeight that Relayout last measured. Caret tests,
 * clearing and merging work on the frame's items, whose last is the final paragraph end the first
 * constructor appends.
 */
#include "objects/table_cell.h"

#include <algorithm>

#include "document/doc_body.h"
#include "document/float_object.h"
#include "document/line_layout.h"
#include "document/text_item.h"
#include "document/units.h"
#include "objects/table_grid.h"

namespace {

// 40 twips with kCellPadding at 80: the text's inset from the cell's left and right sides.
constexpr int kHalfPadding = kCellPadding / 2;

// A cell made with a null grid, as the clipboard code's scratch cells are, pads its rows by the
// full kCellPadding.
int RowPaddingOf(const CTableGrid* grid)
{
    return grid ? grid->GetRowPadding() : kCellPadding;
}

} // namespace

// A 900 by 400 cell in a grid padding rows by 80 gets an 820 by 320 frame, with its text corner at
// (x + 40, y + 40) until Relayout places it by the alignment.
CTableCell::CTableCell(CDocContext* doc, CTableGrid* grid, int startRow, int startCol, int endRow, int endCol, int x,
                       int y, int width, int height)
    : CTextFrameObj(doc, grid, kNodeTableCell, width - kCellPadding, height - RowPaddingOf(grid), kAlignLeft),
      m_startRow(startRow), m_startCol(startCol), m_endRow(endRow), m_endCol(endCol), m_x(x), m_y(y),
      m_cellWidth(width), m_cellHeight(height), m_textX(x + kHalfPadding), m_textY(y + RowPaddingOf(grid) / 2),
      m_textWidth(width - kCellPadding), m_textHeight(height - RowPaddingOf(grid))
{
    // A frame made with no size at all is left empty for a record; a cell never is.
    AppendFinalParaEnd();
    SetCaret(GetStartPos());
    // Takes the measured content height and places the text by m_verticalAlign, which starts as
    // kAlignMiddle.
    Relayout(1, 0);
}

// Fields keep their defaults and the frame is 0 by 0 with no final paragraph end; a Load fills it.
CTableCell::CTableCell(CDocContext* doc, CTableGrid* grid)
    : CTextFrameObj(doc, grid, kNodeTableCell, 0, 0, kAlignLeft)
{
}

CTableCell::~CTableCell() = default;

// The parent given to the constructor is taken to be a CTableGrid or null.
CTableGrid* CTableCell::GetGrid() const
{
    return static_cast<CTableGrid*>(GetParent());
}

int CTableCell::RowPadding() const
{
    return RowPaddingOf(GetGrid());
}

void CTableCell::FocusForSpellCheck()
{
    // A scratch cell with no grid selects nothing; a missing table or body only skips the
    // deselection.
    CTableGrid* grid = GetGrid();
    if (!grid) return;
    if (CFloatObject* table = grid->GetTableObject()) {
        if (CDocBody* body = table->GetBody()) body->DeselectAll();
        table->SetSelected(true);
    }
    grid->SelectCell(*this);
}

// Unlike SetHeight this always re-flows, since a new width moves the line breaks.
void CTableCell::SetSize(int width, int height)
{
    m_cellWidth = width;
    m_cellHeight = height;
    CTextFrameObj::SetSize(width - kCellPadding, height - RowPadding());
    Relayout(1, 0);
}

void CTableCell::SetHeight(int height)
{
    // A frame whose width is not the cell's yet has never been laid out at it.
    if (m_width != m_cellWidth - kCellPadding) return SetSize(m_cellWidth, height);
    // The width holds, so the lines stay valid; with middle alignment a row grown from 400 to 600
    // moves the text down by 100.
    m_cellHeight = height;
    CTextFrameObj::SetSize(m_width, height - RowPadding());
    SetPosition(m_x, m_y);
}

// Middle and bottom need a current m_textHeight. Padding 80, cell height 400, text 200, middle:
// frame 320, so the text stands at y + 40 + 60.
void CTableCell::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
    const int padding = RowPadding();
    const int frameHeight = m_cellHeight - padding;
    switch (m_verticalAlign) {
    case kAlignTop:
        m_textX = x + kHalfPadding;
        m_textY = y + padding / 2;
        break;
    case kAlignMiddle:
        m_textX = x + kHalfPadding;
        m_textY = y + padding / 2 + (frameHeight - m_textHeight) / 2;
        break;
    case kAlignBottom:
        m_textX = x + kHalfPadding;
        m_textY = y + padding / 2 + (frameHeight - m_textHeight);
        break;
    default:
        break; // an alignment the cell does not know leaves the text where it was
    }
}

void CTableCell::Relayout(int all, int retry)
{
    CTextFrameObj::Relayout(all, retry);
    // Width from the frame, height from the laid-out content, then the text is re-placed, so
    // callers need no SetPosition afterwards.
    m_textWidth = m_width;
    m_textHeight = m_contentHeight;
    SetPosition(m_x, m_y);
}

plat::Size CTableCell::GetContentExtent() const
{
    // Edges are in frame coordinates; items reaching right edges of 120 and 150 give a width of
    // 150, widened to 210.
    if (GetCount() == 0) return plat::Size(kMinCellContentWidth, 0);
    int right = 0, bottom = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const CTextItem* item = ItemAt(i);
        right = std::max(right, item->GetLeft() + item->GetWidth());
        bottom = std::max(bottom, item->GetTop() + item->GetHeight());
    }
    return plat::Size(std::max(right, kMinCellContentWidth), bottom);
}

void CTableCell::DrawAt(plat::Dc& dc, double zoom, int x, int y, CRenderContext& rc, int pass)
{
    // The table-local twips of the text's corner are converted at the zoom and added to the
    // table's pixel corner.
    Draw(dc, zoom, x + TwipsToPixels(dc, zoom, m_textX), y + TwipsToPixels(dc, zoom, m_textY), pass, rc, true);
}

void CTableCell::AppendItemsFrom(CTableCell& other)
{
    MoveItemsFrom(other, GetCount() - 1);
    // The moved items change the line breaks and the content height, so the text is re-flowed.
    Relayout(1, 0);
}

bool CTableCell::CanMoveLeft() const
{
    // The caret index counts items; at 0 it stands before the first.
    return m_caret.m_index > 0;
}

bool CTableCell::CanMoveRight() const
{
    // The last item is the final paragraph end, so at GetCount() - 1 the right arrow leaves the
    // cell.
    return m_caret.m_index < GetCount() - 1;
}

bool CTableCell::CanMoveUp() const
{
    const CTextItem* caret = CaretItem();
    // Compares line tops; a null caret item counts as unable to move, so the grid steps to another
    // cell.
    return caret && GetCount() > 0 && caret->GetLineTop() > ItemAt(0)->GetLineTop();
}

bool CTableCell::CanMoveDown() const
{
    const CTextItem* caret = CaretItem();
    return caret && GetCount() > 0 && caret->GetLineTop() < ItemAt(GetCount() - 1)->GetLineTop();
}

void CTableCell::ClearText()
{
    // Every item but the last is deleted; caret and anchor then meet at the start, leaving no
    // selection.
    DeleteRange(0, GetCount() - 1);
    SetCaret(GetStartPos());
    m_anchor = m_caret;
    Relayout(1, 0);
}

plat::Point CTableCell::GetPageOrigin() const
{
    // When the grid's parent is no CFloatObject the corner is (0, 0); a table at (1000, 2000) with
    // text at (40, 240) gives (1040, 2240).
    const CDocNode* grid = GetParent();
    const auto* table = grid ? dynamic_cast<const CFloatObject*>(grid->GetParent()) : nullptr;
    const plat::Point corner = table ? plat::Point(table->m_bounds.left, table->m_bounds.top) : plat::Point();
    return plat::Point(corner.x + m_textX, corner.y + m_textY);
}
