/*
 * Keeps the thread's message state in function-local statics: a deque of posted messages, a deque
 * of input, a pending quit code and the window tracking the pointer's leave. The post functions
 * fill the deques. NextMessage drains posted messages before input, then reports the quit, then
 * makes up a WM_PAINT. PumpOneMessage, PumpMessages and RunMessageLoop run due timers before each
 * message and hand it through DispatchPainting to DispatchFromLoop. DispatchFromLoop feeds the
 * key, leave and tool-tip hooks, then pre-translation, then the window procedure.
 */
#include "platform/ui/message_queue.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

#include "platform/base/system.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/timer.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/window.h"

namespace plat {

namespace {

std::deque<Message>& Queue()
{
    static std::deque<Message> queue;
    return queue;
}

std::deque<Message>& InputQueue()
{
    static std::deque<Message> queue;
    return queue;
}

bool QueuesEmpty()
{
    return Queue().empty() && InputQueue().empty();
}

std::optional<int>& PendingQuit()
{
    static std::optional<int> quit;
    return quit;
}

// The first visible window needing paint, parents before children.
Window* FindWindowToPaint(const std::vector<Window*>& windows)
{
    for (Window* w : windows) {
        // A hidden window's children are skipped too, even if they need paint; a visible window
        // that needs paint is returned before any of its children.
        if (!w->IsWindowVisible()) continue;
        if (w->NeedsPaint()) return w;
        if (Window* inner = FindWindowToPaint(w->GetChildren())) return inner;
    }
    return nullptr;
}

// The next message the loop handles: posted, else input, else a quit, else a paint.
std::optional<Message> NextMessage()
{
    for (std::deque<Message>* queue : {&Queue(), &InputQueue()}) {
        if (queue->empty()) continue;
        Message m = queue->front();
        queue->pop_front();
        return m;
    }
    // Reached only when both deques are empty, so everything posted before the quit is handled
    // first; the quit is reported but stays pending until RunMessageLoop resets it.
    if (PendingQuit()) return Message{nullptr, kWmQuit, static_cast<WParam>(*PendingQuit()), 0};
    if (Window* w = FindWindowToPaint(GetTopLevelWindows())) return Message{w, kWmPaint, 0, 0};
    return std::nullopt;
}

// Dispatches; a window that handled its WM_PAINT without painting (the region left as it
// was) is validated, so that the loop does not ask it again and again.
void DispatchPainting(const Message& m)
{
    const bool paint = m.message == kWmPaint && m.window;
    // The region is copied before dispatch. If the handler leaves it unchanged and the window
    // still exists, the whole window is validated; otherwise NeedsPaint would make NextMessage
    // return the same paint again.
    const std::vector<Rect> before = paint ? m.window->GetUpdateRegion() : std::vector<Rect>();
    DispatchFromLoop(m);
    if (paint && m.window->IsCreated() && m.window->GetUpdateRegion() == before) m.window->ValidateRect(nullptr);
}

} // namespace

LResult SendMessage(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    if (!window || !window->m_created) return 0;
    return window->WindowProc(message, wParam, lParam);
}

bool PostMessage(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    if (!window || !window->IsCreated()) return false;
    Queue().push_back(Message{window, message, wParam, lParam});
    return true;
}

bool PostInputMessage(Window* window, unsigned message, WParam wParam, LParam lParam)
{
    if (!window || !window->IsCreated()) return false;
    InputQueue().push_back(Message{window, message, wParam, lParam});
    return true;
}

bool MessageFilter::Matches(const Message& m) const
{
    if (window && m.window != window) return false;
    // Both bounds zero means every message; otherwise the range is inclusive, so first above last
    // matches nothing.
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

std::optional<Message> PeekMessage(const MessageFilter& filter, bool remove)
{
    for (std::deque<Message>* queue : {&Queue(), &InputQueue()}) {
        auto it = std::find_if(queue->begin(), queue->end(), [&](const Message& m) { return filter.Matches(m); });
        if (it == queue->end()) continue;
        Message m = *it;
        if (remove) queue->erase(it);
        return m;
    }
    return std::nullopt;
}

std::size_t CountQueuedMessages(const MessageFilter& filter)
{
    std::size_t count = 0;
    for (const std::deque<Message>* queue : {&Queue(), &InputQueue()})
        count += static_cast<std::size_t>(
            std::count_if(queue->begin(), queue->end(), [&](const Message& m) { return filter.Matches(m); }));
    return count;
}

void PostQuitMessage(int exitCode)
{
    PendingQuit() = exitCode;
}

bool PreTranslateAlongTree(Message& message)
{
    for (Window* w = message.window; w; w = w->m_parent)
        if (w->PreTranslateMessage(message)) return true;
    return false;
}

namespace {

Window*& LeaveTracker()
{
    static Window* tracker = nullptr;
    return tracker;
}

// A move elsewhere than over the tracking window's client area: it hears the leave first.
void NoteMouseMove(const Message& message)
{
    Window* tracker = LeaveTracker();
    if (!tracker || message.message != kWmMouseMove) return;
    if (message.window == tracker && tracker->GetClientRect().Contains(PointFromLParam(message.lParam))) return;
    // Cleared before sending, so the leave is heard once, and a TrackMouseLeave called from the
    // WM_MOUSELEAVE handler stays in effect.
    LeaveTracker() = nullptr;
    SendMessage(tracker, kWmMouseLeave);
}

} // namespace

void TrackMouseLeave(Window* window)
{
    LeaveTracker() = window && window->IsCreated() ? window : nullptr;
}

bool PostMouseLeft(Window& top)
{
    HideToolTipsOnInput(Message{nullptr, kWmMouseMove, 0, 0});
    Window* tracker = LeaveTracker();
    // Only a tracker inside this top window's tree hears the leave; a tracker in another tree
    // keeps tracking.
    if (!tracker || tracker->GetTopLevel() != &top) return false;
    LeaveTracker() = nullptr;
    return PostInputMessage(tracker, kWmMouseLeave, 0, 0);
}

void DispatchFromLoop(Message message)
{
    // These hooks see every message, including the windowless quit and messages for destroyed
    // windows, before the window check below.
    NoteKeyMessage(message);
    NoteMouseMove(message);
    HideToolTipsOnInput(message);
    if (!message.window || !message.window->IsCreated()) return;
    if (PreTranslateAlongTree(message)) return;
    TranslateMessage(message);
    SendMessage(message.window, message.message, message.wParam, message.lParam);
}

bool PumpOneMessage()
{
    RunDueTimers();
    // With a quit pending and nothing queued, the pump stops without dispatching the quit or any
    // paint, leaving the quit for RunMessageLoop.
    if (PendingQuit() && QueuesEmpty()) return false;
    std::optional<Message> m = NextMessage();
    if (!m) return false;
    DispatchPainting(*m);
    return true;
}

std::size_t PumpMessages()
{
    std::size_t dispatched = 0;
    while (PumpOneMessage()) ++dispatched;
    return dispatched;
}

std::optional<int> RunMessageLoop()
{
    for (;;) {
        RunDueTimers();
        std::optional<Message> m = NextMessage();
        // Only the windowless quit made by NextMessage ends the loop; a kWmQuit posted to a window
        // is dispatched like any other message.
        if (m && m->message == kWmQuit && !m->window) {
            PendingQuit().reset();
            return static_cast<int>(m->wParam);
        }
        if (m) {
            DispatchPainting(*m);
            continue;
        }
        // Nothing to do now: wait for the next timer, when the clock will bring it.
        const std::optional<std::int64_t> due = NextTimerDue();
        // With no timer pending, or when AdvanceManualClock(0) returns true, the loop returns
        // nothing instead of sleeping. A wait of zero or less goes straight round so RunDueTimers
        // runs the timer.
        if (!due || AdvanceManualClock(0)) return std::nullopt;
        const std::int64_t wait = *due - NowMs();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
}

void DropQueuedMessages(const Window* window)
{
    // The tracker is forgotten too, so NoteMouseMove never sends WM_MOUSELEAVE to the destroyed
    // window.
    if (LeaveTracker() == window) LeaveTracker() = nullptr;
    for (std::deque<Message>* queue : {&Queue(), &InputQueue()})
        std::erase_if(*queue, [window](const Message& m) { return m.window == window; });
}

void ResetMessageQueue()
{
    LeaveTracker() = nullptr;
    Queue().clear();
    InputQueue().clear();
    PendingQuit().reset();
}

} // namespace plat
