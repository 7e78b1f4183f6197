/*
 * Connects a grid's window to the platform drag-and-drop service and passes each drag callback to
 * the grid, but only when the callback names that grid's window. Register and Revoke keep the
 * registered flag, and the destructor revokes, so a target never outlives its registration.
 * OnDragScroll answers on its own from the key state and does not involve the grid. MakeDragImage,
 * a CGridCtrl method, paints the focused cell into a bitmap and returns it in a new single-image
 * list.
 */
#include "grid/grid_drop_target.h"

#include "grid/grid_ctrl.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/ui/image_list.h"

namespace {

// A registration that reaches the grid's sizing again must not register twice.
bool g_registering = false;

} // namespace

CGridDropTarget::~CGridDropTarget()
{
    Revoke();
}

bool CGridDropTarget::Register(CGridCtrl* grid)
{
    // A second Register on the same target fails, and so does any Register made while another one
    // is still running.
    if (m_registered || g_registering) return false;
    g_registering = true;
    if (!grid) {
        g_registering = false;
        return false;
    }
    // The grid is kept even when registration fails, so Serves still matches its window.
    m_grid = grid;
    m_registered = plat::RegisterDragDrop(grid, this);
    g_registering = false;
    return m_registered;
}

void CGridDropTarget::Revoke()
{
    // m_registered is cleared either way, so a later call, such as the one from the destructor,
    // revokes nothing twice.
    if (m_registered && m_grid) plat::RevokeDragDrop(m_grid);
    m_registered = false;
}

bool CGridDropTarget::Serves(const plat::Window* window) const
{
    // With no grid, no window matches, not even a null one.
    return m_grid && window == m_grid;
}

int CGridDropTarget::OnDragEnter(plat::Window* window, const plat::DataObject& data, unsigned keyState, plat::Point point)
{
    return Serves(window) ? m_grid->OnDragEnter(data, keyState, point) : plat::kDropEffectNone;
}

int CGridDropTarget::OnDragOver(plat::Window* window, const plat::DataObject& data, unsigned keyState, plat::Point point)
{
    return Serves(window) ? m_grid->OnDragOver(data, keyState, point) : plat::kDropEffectNone;
}

void CGridDropTarget::OnDragLeave(plat::Window* window)
{
    if (Serves(window)) m_grid->OnDragLeave();
}

bool CGridDropTarget::OnDrop(plat::Window* window, const plat::DataObject& data, int effect, plat::Point point)
{
    // The && short-circuits, so the grid's OnDrop never runs for another window.
    return Serves(window) && m_grid->OnDrop(data, effect, point);
}

int CGridDropTarget::OnDragScroll(plat::Window* window, unsigned keyState, plat::Point /*point*/)
{
    if (!Serves(window)) return plat::kDropEffectNone;
    // Holding Control asks for a copy; otherwise the answer is a move.
    return (keyState & plat::kMkControl) ? plat::kDropEffectCopy : plat::kDropEffectMove;
}

std::unique_ptr<plat::ImageList> CGridCtrl::MakeDragImage(plat::Size& size)
{
    std::unique_ptr<plat::Dc> windowDc = GetDc();
    plat::Rect rect;
    if (!windowDc || !GetCellRect(m_focusCell.row, m_focusCell.col, rect)) return nullptr;
    // This moves the cell to the bitmap's origin: a cell at (120,40)-(200,60) becomes
    // (0,0)-(80,20), giving an 80 by 20 image.
    rect.Offset(-rect.left, -rect.top);
    size = plat::Size(rect.Width(), rect.Height());
    std::unique_ptr<plat::Bitmap> bitmap = plat::Bitmap::Create(size.cx, size.cy);
    if (!bitmap) return nullptr;
    auto images = std::make_unique<plat::ImageList>(size.cx, size.cy);
    {
        plat::MemoryDc memory(windowDc.get());
        memory.Select(bitmap.get());
        if (CGridCellBase* cell = GetCell(m_focusCell.row, m_focusCell.col))
            cell->Draw(&memory, m_focusCell.row, m_focusCell.col, rect, false);
        // The bitmap is deselected from the memory context before the image list takes it.
        memory.Select(static_cast<plat::Bitmap*>(nullptr));
    }
    // A negative index from Add means failure, and the image list is then dropped.
    if (images->Add(*bitmap, GetDefaultCell(false, false)->GetBackClr()) < 0) return nullptr;
    return images;
}
