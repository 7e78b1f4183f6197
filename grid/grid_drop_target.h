// The drop target each grid owns: it registers the grid's window with the drag-and-drop
// service and hands the drags over that window to the grid's own drag operations.
#pragma once
#include "platform/ui/drag_drop.h"

class CGridCtrl;

class CGridDropTarget : public plat::DropTarget {
public:
    CGridDropTarget() = default;
    ~CGridDropTarget() override;

    // False when registered already, while another registration runs, or for no grid.
    bool Register(CGridCtrl* grid);
    void Revoke();
    bool IsRegistered() const { return m_registered; }

    // Drags over any window but the grid's are refused and not handed on.
    int OnDragEnter(plat::Window* window, const plat::DataObject& data, unsigned keyState, plat::Point point) override;
    int OnDragOver(plat::Window* window, const plat::DataObject& data, unsigned keyState, plat::Point point) override;
    void OnDragLeave(plat::Window* window) override;
    bool OnDrop(plat::Window* window, const plat::DataObject& data, int effect, plat::Point point) override;
    // Whether to scroll the window while dragging: never; over the grid the effect the key
    // state asks for.
    int OnDragScroll(plat::Window* window, unsigned keyState, plat::Point point);

private:
    bool Serves(const plat::Window* window) const;

    CGridCtrl* m_grid = nullptr; // not owned
    bool m_registered = false;
};
