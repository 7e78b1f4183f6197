// Drag and drop within the process: windows register a drop target, and a drag loop run by
// the window the drag starts from follows the mouse, telling the target under it that the
// data entered, moved over, left or was dropped. The loop takes the mouse and key input
// queued after it started; it ends with the left button's release (a drop where a target
// accepts it), Esc, or, headless, when no more input is queued (no drop).
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/strings.h"
#include "platform/ui/data_object.h"

namespace plat {

class Window;

class DropTarget {
public:
    virtual ~DropTarget() = default;
    // The window under the mouse and the point in its client area; the effect the target
    // would give the drop (a DropEffect), kDropEffectNone to refuse it.
    virtual int OnDragEnter(Window* window, const DataObject& data, unsigned keyState, Point point) = 0;
    virtual int OnDragOver(Window* window, const DataObject& data, unsigned keyState, Point point) = 0;
    virtual void OnDragLeave(Window* window) = 0;
    virtual bool OnDrop(Window* window, const DataObject& data, int effect, Point point) = 0;
};

// False when the window has a target already (or either is null).
bool RegisterDragDrop(Window* window, DropTarget* target);
void RevokeDragDrop(Window* window);
DropTarget* GetDropTarget(const Window* window);

// Runs the drag loop offering the allowed effects (a mask of DropEffect); the effect of the
// drop that took place, else kDropEffectNone.
int DoDragDrop(const DataObject& data, int allowedEffects);

// Data another program dropped on the top-level window at a point of its client area: the
// window under the point is entered and dropped on at once, as the drag loop's last move
// would. The effect the drop took, kDropEffectNone when no target there took it.
int DropFromOutside(Window& top, const DataObject& data, int allowedEffects, unsigned keyState, Point client);
// Text another program dropped there, offered as the clipboard carries text (CF_TEXT in
// code page 936) and, as programs offer text, to be copied or moved: the target's own
// answer stands (the window system tells the other program only that it was taken).
int DropTextFromOutside(Window& top, StringView text, Point client);

} // namespace plat
