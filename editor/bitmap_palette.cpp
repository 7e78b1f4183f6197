/*
 * Runs a modal grid of picture cells that holds the mouse capture while open. The constructor
 * makes one empty cell for each grid slot, stored at column + row × columns, and SetCellAt fills
 * them before ShowAt runs the dialog. Moving or pressing the button marks the cell under the
 * pointer hot for painting. Releasing the button sends the command of the cell under it through
 * Click. Both the release and any key end the dialog through End, which gives the capture up
 * first. Painting goes through an off-screen bitmap.
 */
#include "editor/bitmap_palette.h"

#include "editor/ql_canvas.h"
#include "editor/ql_main.h"
#include "editor/ql_view.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/pen_brush.h"
#include "platform/gfx/sys_colors.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/message_box.h"
#include "resources/res_dib.h"
#include "resources/res_dialogs.h"
#include "resources/res_palette_dialogs.h"

void CBitmapCell::Click() const
{
    if (IsEmpty()) return;
    // SendMessage delivers the command before Click returns, so the owner acts while the palette
    // is still up.
    plat::SendMessage(m_owner, plat::kWmCommand, plat::MakeWParam(m_id, 0), 0);
}

CBitmapPalette::CBitmapPalette(plat::Window* owner, int columns, int rows, int cellWidth, int cellHeight,
                               plat::Window* parent)
    : plat::Dialog(DialogTemplateOf(kIddBitmapPalette), parent), m_owner(owner), m_columns(std::max(columns, 0)),
      m_rows(std::max(rows, 0)), m_cellWidth(cellWidth), m_cellHeight(cellHeight)
{
    m_cells.reserve(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows));
    // Negative counts were clamped to zero, so such a grid makes no cells at all.
    for (int i = 0; i < m_columns * m_rows; ++i) m_cells.push_back(std::make_unique<CBitmapCell>());
}

CBitmapPalette::~CBitmapPalette()
{
    Destroy();
}

bool CBitmapPalette::SetCellAt(plat::Window* owner, unsigned id, plat::StringView bitmapName, int column, int row,
                               bool selected, bool raised)
{
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rows) return false;
    // Index example: on a 4-column grid, column 1 of row 2 is cell 1 + 2 × 4 = 9.
    CBitmapCell& cell = *m_cells[static_cast<size_t>(column + row * m_columns)];
    cell.m_owner = owner;
    cell.m_id = id;
    cell.m_bitmapName = plat::String(bitmapName);
    cell.m_selected = selected;
    cell.m_raised = raised;
    return true;
}

const CBitmapCell* CBitmapPalette::GetCell(int column, int row) const
{
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rows) return nullptr;
    const size_t at = static_cast<size_t>(column + row * m_columns);
    // Once the destroy handler has emptied the cells, the size check yields null instead of
    // reading past the vector.
    return at < m_cells.size() ? m_cells[at].get() : nullptr;
}

plat::Rect CBitmapPalette::CellRect(int column, int row) const
{
    // Each cell takes its size plus the gap: with 32-pixel cells, column 2 starts at 2 × (32 + 12)
    // + 6 = 94.
    const int left = column * (m_cellWidth + kCellGap) + kGridMargin;
    const int top = row * (m_cellHeight + kCellGap) + kGridMargin;
    return plat::Rect(left, top, left + m_cellWidth, top + m_cellHeight);
}

plat::Size CBitmapPalette::GridSize() const
{
    // Includes one gap after the last column and row; OnInitDialog adds kWindowExtra on top of
    // this for the window.
    return plat::Size(m_columns * (m_cellWidth + kCellGap), m_rows * (m_cellHeight + kCellGap));
}

int CBitmapPalette::ShowAt(int x, int y)
{
    m_x = x;
    m_y = y;
    // The dialog's own result is not read.
    DoModal();
    if (auto* frame = dynamic_cast<CQlMain*>(m_owner)) {
        // Focus returns to the main view's canvas, which the modal palette had taken.
        if (CQlView* view = frame->GetMainView(); view && view->GetCanvas()) plat::SetFocus(view->GetCanvas());
    }
    return plat::kIdOk;
}

bool CBitmapPalette::OnInitDialog()
{
    plat::Dialog::OnInitDialog();
    const plat::Size grid = GridSize();
    const int width = grid.cx + kWindowExtra, height = grid.cy + kWindowExtra;
    plat::Point origin(m_x, m_y);
    // The point (0, 0) means no place was given.
    if (m_x == 0 && m_y == 0) {
        // Keeps its centre (on the parent, where the dialog was placed).
        const plat::Rect now = GetWindowRect();
        origin = plat::Point(now.left + (now.Width() - width) / 2, now.top + (now.Height() - height) / 2);
    }
    SetWindowPos(plat::Rect(origin.x, origin.y, origin.x + width, origin.y + height), plat::kSwpNoZOrder);
    plat::SetFocus(this);
    // With the capture held, a release outside the window still reaches Choose, which closes the
    // palette without a command.
    plat::SetCapture(this);
    // False because the focus was already set here.
    return false;
}

void CBitmapPalette::OnPaint()
{
    plat::PaintDc dc(*this);
    const plat::Rect client = GetClientRect();
    // At least 1 by 1, so a collapsed client area still gets a bitmap.
    std::unique_ptr<plat::Bitmap> buffer = plat::Bitmap::Create(std::max(client.Width(), 1), std::max(client.Height(), 1));
    if (!buffer) return;
    plat::MemoryDc mem(&dc);
    mem.Select(buffer.get());
    mem.FillRect(client, plat::Brush::Solid(plat::GetSysColor(plat::kColorActiveBorder)));
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const CBitmapCell* found = GetCell(column, row);
            if (!found || found->IsEmpty()) continue;
            const CBitmapCell& cell = *found;
            const plat::Rect rect = CellRect(column, row);
            const bool hot = column == m_hotColumn && row == m_hotRow;
            // Only hot, raised or selected cells get a face, reaching kFaceOutset past the
            // picture. Hot or raised cells look raised; a cell that is only selected looks
            // pressed.
            if (hot || cell.m_raised || cell.m_selected) {
                plat::Rect face = rect;
                face.Inflate(kFaceOutset, kFaceOutset);
                if (hot || cell.m_raised) DrawRaisedButton(mem, face);
                else DrawPressedButton(mem, face);
            }
            CResDib picture;
            // A missing picture leaves the cell blank on its face.
            if (picture.Load(cell.m_bitmapName)) picture.Draw(mem, rect.left, rect.top, rect.Width(), rect.Height());
        }
    }
    // The bitmap is taken back out of the memory context before it is copied to the window.
    mem.Select(static_cast<plat::Bitmap*>(nullptr));
    dc.StretchBitmap(0, 0, buffer->Width(), buffer->Height(), *buffer);
}

void CBitmapPalette::TrackHot(plat::Point client)
{
    // Reset first, so a point over no filled cell leaves nothing hot.
    m_hotColumn = m_hotRow = -1;
    if (GetClientRect().Contains(client)) {
        for (int row = 0; row < m_rows; ++row)
            for (int column = 0; column < m_columns; ++column) {
                const plat::Rect rect = CellRect(column, row);
                const CBitmapCell* cell = GetCell(column, row);
                if (!cell || cell->IsEmpty() || !rect.Contains(client)) continue;
                m_hotColumn = column;
                m_hotRow = row;
                m_hotOffset = plat::Point(client.x - rect.left, client.y - rect.top);
            }
    }
    // Repaints on every move, whether the hot cell changed or not, without erasing.
    Invalidate(false);
}

void CBitmapPalette::Choose(plat::Point client)
{
    if (GetClientRect().Contains(client)) {
        for (int row = 0; row < m_rows; ++row)
            for (int column = 0; column < m_columns; ++column)
                if (const CBitmapCell* cell = GetCell(column, row); cell && CellRect(column, row).Contains(client))
                    cell->Click();
    }
    // Every release ends the palette, over a cell or not.
    End();
}

bool CBitmapPalette::OnCommand(unsigned id, unsigned code, plat::Window* control)
{
    // A cell's command pressed as a button (a run answered with it) chooses that cell, as a
    // click on it does.
    for (const std::unique_ptr<CBitmapCell>& cell : m_cells)
        if (!cell->IsEmpty() && cell->m_id == id) {
            cell->Click();
            End();
            return true;
        }
    return plat::Dialog::OnCommand(id, code, control);
}

void CBitmapPalette::End()
{
    // The capture is released only when this window holds it.
    if (plat::GetCapture() == this) plat::ReleaseCapture();
    EndDialog(plat::kIdOk);
}

bool CBitmapPalette::PreTranslateMessage(plat::Message& message)
{
    // Any key closes the palette, before the dialog keys could take it.
    if (message.message == plat::kWmKeyDown && (message.window == this || message.window->IsDescendantOf(this))) {
        End();
        return true;
    }
    return plat::Dialog::PreTranslateMessage(message);
}

plat::LResult CBitmapPalette::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    switch (message) {
    case plat::kWmPaint: OnPaint(); return 0;
    // Returning 1 skips erasing; OnPaint covers the whole client area from its buffer.
    case plat::kWmEraseBkgnd: return 1;
    case plat::kWmMouseMove:
    case plat::kWmLButtonDown: TrackHot(plat::PointFromLParam(lParam)); return 0;
    case plat::kWmLButtonUp: Choose(plat::PointFromLParam(lParam)); return 0;
    // A key that reaches the window itself closes it too.
    case plat::kWmKeyDown: End(); return 0;
    case plat::kWmDestroy:
        // The cells go with the window, last to first.
        while (!m_cells.empty()) m_cells.pop_back();
        return plat::Dialog::WindowProc(message, wParam, lParam);
    default: return plat::Dialog::WindowProc(message, wParam, lParam);
    }
}
