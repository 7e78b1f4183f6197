/*
 * Keeps a map from windows to their drop targets and runs drags against it. DragLoop tracks the
 * window under the mouse that has a target and the effect last offered. It calls enter, over and
 * leave as the mouse moves, and drop on release. DoDragDrop feeds it queued mouse messages until
 * release, Esc or an empty queue. DropFromOutside runs a single move-then-drop for data from
 * another program.
 */
#include "platform/ui/drag_drop.h"

#include <map>
#include <optional>

#include "platform/ui/clipboard.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace plat {

namespace {

std::map<const Window*, DropTarget*>& Targets()
{
    // Heap-allocated and never destroyed, so the map stays usable during static destruction.
    static auto* targets = new std::map<const Window*, DropTarget*>;
    return *targets;
}

// The drag as it follows the mouse: the window it is over and the effect last given.
class DragLoop {
public:
    DragLoop(const DataObject& data, int allowed) : m_data(data), m_allowed(allowed) {}

    void Move(Window* window, unsigned keyState, Point point)
    {
        DropTarget* target = GetDropTarget(window);
        if (window != m_over) {
            Leave();
            // m_over only ever holds a window that has a target; over a window without one, the
            // effect stays kDropEffectNone.
            m_over = target ? window : nullptr;
            m_effect = target ? Allowed(target->OnDragEnter(window, m_data, keyState, point)) : kDropEffectNone;
        } else if (target) {
            m_effect = Allowed(target->OnDragOver(window, m_data, keyState, point));
        }
    }
    int Drop(Window* window, unsigned keyState, Point point)
    {
        // The last move comes first, so a target entered only now gets OnDragEnter before OnDrop.
        Move(window, keyState, point);
        DropTarget* target = m_over ? GetDropTarget(m_over) : nullptr;
        if (!target || m_effect == kDropEffectNone) {
            Leave();
            return kDropEffectNone;
        }
        // Cleared before OnDrop, so an accepted drop gets no OnDragLeave. A refused one (no
        // target, or effect none) does get it, through Leave.
        m_over = nullptr;
        return target->OnDrop(window, m_data, m_effect, point) ? m_effect : kDropEffectNone;
    }
    void Leave()
    {
        if (DropTarget* target = m_over ? GetDropTarget(m_over) : nullptr) target->OnDragLeave(m_over);
        m_over = nullptr;
        m_effect = kDropEffectNone;
    }

private:
    int Allowed(int effect) const
    {
        // Move is preferred over copy when the target leaves both to the source.
        if (effect & m_allowed & kDropEffectMove) return kDropEffectMove;
        // Example: with copy allowed, a target answering copy | move gets copy; with only move
        // allowed, a target answering copy gives 0.
        return effect & m_allowed & kDropEffectCopy;
    }
    const DataObject& m_data;
    int m_allowed;
    Window* m_over = nullptr;
    int m_effect = kDropEffectNone;
};

} // namespace

bool RegisterDragDrop(Window* window, DropTarget* target)
{
    if (!window || !target) return false;
    return Targets().emplace(window, target).second;
}

void RevokeDragDrop(Window* window)
{
    Targets().erase(window);
}

DropTarget* GetDropTarget(const Window* window)
{
    const auto it = Targets().find(window);
    return it == Targets().end() ? nullptr : it->second;
}

int DoDragDrop(const DataObject& data, int allowedEffects)
{
    DragLoop loop(data, allowedEffects);
    for (;;) {
        // Keys are removed from the queue and not dispatched, so only Esc has any effect during
        // the drag.
        if (std::optional<Message> key = PeekMessage({nullptr, kWmKeyDown, kWmKeyDown}, true)) {
            if (key->wParam == kVkEscape) {
                loop.Leave();
                return kDropEffectNone;
            }
            continue;
        }
        std::optional<Message> mouse = PeekMessage({nullptr, kWmMouseFirst, kWmMouseLast}, true);
        if (!mouse) {
            // Nothing more will come: the drag is given up.
            if (!PumpOneMessage()) {
                loop.Leave();
                return kDropEffectNone;
            }
            continue;
        }
        Window* window = mouse->window;
        // Mouse messages for no window, or for a window not yet created, are dropped.
        if (!window || !window->IsCreated()) continue;
        const Point point = PointFromLParam(mouse->lParam);
        const auto keyState = static_cast<unsigned>(mouse->wParam);
        // Mouse messages other than a move or a left-button release are removed and ignored.
        if (mouse->message == kWmMouseMove) loop.Move(window, keyState, point);
        else if (mouse->message == kWmLButtonUp) return loop.Drop(window, keyState, point);
    }
}

int DropFromOutside(Window& top, const DataObject& data, int allowedEffects, unsigned keyState, Point client)
{
    const Point screen = top.ClientToScreen(client);
    Window* window = WindowFromPoint(top, screen);
    if (!window) return kDropEffectNone;
    DragLoop loop(data, allowedEffects);
    // The screen point is mapped back into the found window's client coordinates, which is the
    // point the target receives.
    return loop.Drop(window, keyState, window->ScreenToClient(screen));
}

int DropTextFromOutside(Window& top, StringView text, Point client)
{
    std::string bytes = Utf16ToCp936(text);
    // The block ends in a zero byte; readers such as Edit's paste stop at the first one.
    bytes += '\0';
    DataObject data;
    data.SetData(kCfText, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return DropFromOutside(top, data, kDropEffectCopy | kDropEffectMove, 0, client);
}

} // namespace plat
