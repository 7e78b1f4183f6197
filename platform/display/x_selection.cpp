/*
 * Holds and reads the X CLIPBOARD and PRIMARY selections through a private display connection and
 * a hidden 1x1 window. Offer takes ownership and keeps the data in m_held. Serve and WaitFor pass
 * events to Dispatch, which answers other programs' requests through Answer and notes, on
 * SelectionClear or an XFIXES notice, that another program took a selection. Take reads the
 * owner's TARGETS, then each wanted type, through Convert, which waits for SelectionNotify and
 * gathers piecewise (INCR) transfers from the one transfer property.
 */
#include "platform/display/x_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <map>

#include "platform/display/screen_capture.h"

namespace plat {

namespace {

// How long another program may take to answer one request of ours.
constexpr int kAnswerTimeoutMs = 2000;

// Steady-clock milliseconds, so a change of the wall clock cannot move a deadline.
std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A window property as read: bytes of 8-bit items, or the items of a 32-bit one (which Xlib
// hands over as longs).
struct Property {
    // None when the property did not exist.
    Atom type = None;
    // 8 or 32 as the owner wrote it; 16-bit data lands in neither vector.
    int format = 0;
    std::vector<std::uint8_t> bytes;
    std::vector<unsigned long> items;
};

class X11Selections final : public XSelections {
public:
    // Makes the hidden window that owns our selections and receives conversions, interns the atoms
    // in use, and asks XFIXES, when the server has it, for owner changes on the root.
    X11Selections(::Display* display) : m_display(display)
    {
        const ::Window root = DefaultRootWindow(m_display);
        m_window = XCreateSimpleWindow(m_display, root, 0, 0, 1, 1, 0, 0, 0);
        // PropertyNotify carries the pieces of a large transfer.
        XSelectInput(m_display, m_window, PropertyChangeMask);
        m_selection[0] = XInternAtom(m_display, "CLIPBOARD", False);
        m_selection[1] = XA_PRIMARY;
        m_targets = Intern("TARGETS");
        m_incr = Intern("INCR");
        m_utf8 = Intern("UTF8_STRING");
        m_text = Intern("TEXT");
        m_transfer = Intern("QUILN_SELECTION");
        int error = 0;
        m_fixes = XFixesQueryExtension(m_display, &m_fixesEvent, &error);
        if (m_fixes)
            for (const Atom selection : m_selection)
                XFixesSelectSelectionInput(m_display, root, selection, XFixesSetSelectionOwnerNotifyMask);
        // The largest request, in 4-byte units, is the big-requests limit when there is one. 1024
        // bytes are kept back for the request itself, so 65535 units allow 261116 bytes of data.
        const long units = XExtendedMaxRequestSize(m_display) ? XExtendedMaxRequestSize(m_display)
                                                              : XMaxRequestSize(m_display);
        m_maxBytes = static_cast<std::size_t>(units) * 4 - 1024;
        // Sends the window and the subscriptions now, before any event is waited for.
        XFlush(m_display);
    }
    ~X11Selections() override
    {
        // The window goes first, while the connection this object owns is still open.
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }

    void Offer(Which which, std::vector<DesktopData> data) override
    {
        const int i = Index(which);
        m_held[i] = std::move(data);
        XSetSelectionOwner(m_display, m_selection[i], m_window, CurrentTime);
        // Ownership is read back. When the server did not give it, nothing is held, so Held and
        // Answer offer nothing.
        if (XGetSelectionOwner(m_display, m_selection[i]) != m_window) m_held[i].reset();
        // Our own offer is no news for Take.
        m_changed[i] = false;
        XFlush(m_display);
    }

    void Serve() override
    {
        // Handles only what is already queued; XPending flushes and reads without blocking.
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            Dispatch(event);
        }
    }

    int ConnectionFd() const override { return ConnectionNumber(m_display); }

    std::optional<std::vector<DesktopData>> Take(Which which, const std::vector<std::string>& wanted,
                                                 bool always) override
    {
        // Queued clears and XFIXES notices update m_changed before it is tested.
        Serve();
        const int i = Index(which);
        const ::Window owner = XGetSelectionOwner(m_display, m_selection[i]);
        // While we hold it, the data is ours and nothing is read back.
        if (owner == m_window && m_held[i]) return std::nullopt;
        // Without XFIXES nothing says when another program took it: it is read each time.
        if (!always && m_fixes && !m_changed[i]) return std::nullopt;
        m_changed[i] = false;
        m_held[i].reset();
        std::vector<DesktopData> taken;
        // With no owner, an empty list, unlike nullopt, says the selection is now empty.
        if (owner == None) return taken;

        std::vector<std::string> offered;
        // TARGETS arrives as 32-bit atoms, and their names are what the owner offers.
        if (const std::optional<Property> targets = Convert(m_selection[i], m_targets); targets && targets->format == 32)
            for (const unsigned long atom : targets->items) offered.push_back(AtomName(atom));
        else
            offered = {"UTF8_STRING"}; // a program that lists nothing may still give text
        // For each wanted type, the first offered name that converts to 8-bit data is taken. The
        // result therefore keeps the wanted order and leaves out types the owner lacks. Text is
        // tried as UTF8_STRING first, then under its own name.
        for (const std::string& type : wanted) {
            std::vector<std::string> names{type};
            if (type == kDesktopTextType) names.insert(names.begin(), "UTF8_STRING");
            for (const std::string& name : names) {
                if (std::find(offered.begin(), offered.end(), name) == offered.end()) continue;
                std::optional<Property> data = Convert(m_selection[i], Intern(name));
                if (!data || data->format != 8) continue;
                taken.push_back({type, std::move(data->bytes)});
                break;
            }
        }
        return taken;
    }

    std::optional<std::vector<std::uint8_t>> Held(Which which, const std::string& type) const override
    {
        // Answered from our own data alone, with no request to the server.
        const std::optional<std::vector<DesktopData>>& held = m_held[Index(which)];
        if (!held) return std::nullopt;
        for (const DesktopData& d : *held)
            if (d.type == type) return d.bytes;
        return std::nullopt;
    }

private:
    // Anything but kClipboard is PRIMARY.
    static int Index(Which which) { return which == Which::kClipboard ? 0 : 1; }

    Atom Intern(const std::string& name)
    {
        // A missing name is inserted as None and interned once; later lookups make no round trip.
        Atom& atom = m_atoms[name];
        if (atom == None) atom = XInternAtom(m_display, name.c_str(), False);
        return atom;
    }
    std::string AtomName(Atom atom)
    {
        // Searches the cached names first. Otherwise the server names the atom and the name is
        // cached; None or an unnamed atom gives an empty name.
        for (const auto& [name, known] : m_atoms)
            if (known == atom) return name;
        char* name = atom ? XGetAtomName(m_display, atom) : nullptr;
        if (!name) return {};
        std::string text = name;
        XFree(name);
        m_atoms[text] = atom;
        return text;
    }

    void Dispatch(const XEvent& event)
    {
        if (event.type == SelectionRequest) {
            Answer(event.xselectionrequest);
        } else if (event.type == SelectionClear) {
            // Another program took one of ours: our data is dropped and the change noted for Take.
            for (int i = 0; i < 2; ++i)
                if (event.xselectionclear.selection == m_selection[i]) {
                    m_held[i].reset();
                    m_changed[i] = true;
                }
        } else if (m_fixes && event.type == m_fixesEvent + XFixesSelectionNotify) {
            // XFIXES events are numbered from the extension's base and have no member in the
            // XEvent union, hence the cast.
            const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
            for (int i = 0; i < 2; ++i)
                if (notify.selection == m_selection[i] && notify.owner != m_window) m_changed[i] = true;
        }
    }

    // The data we hold under the target asked for: text under any of the names X programs
    // ask for it by.
    const DesktopData* Find(int i, Atom target)
    {
        if (!m_held[i]) return nullptr;
        std::string type = AtomName(target);
        // All text targets map to the one held text type and are served the same bytes.
        if (type == "UTF8_STRING" || type == "STRING" || type == "TEXT" || type == "text/plain") type = kDesktopTextType;
        for (const DesktopData& d : *m_held[i])
            if (d.type == type) return &d;
        return nullptr;
    }

    void Answer(const XSelectionRequestEvent& request)
    {
        // The requestor may be gone before the answer reaches it (a program that asked and
        // quit): the server's BadWindow for it is passed over, with the handler that does so
        // in place whatever SDL set last, and the answer synced so the error comes here.
        PassOverVanishedX11Windows();
        // A property of None in the reply means refused; it is set only once data is written.
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = m_display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        // Old programs name no property: the target's name serves.
        const Atom property = request.property == None ? request.target : request.property;
        // -1 for a selection that is neither of ours.
        const int i = request.selection == m_selection[0] ? 0 : request.selection == m_selection[1] ? 1 : -1;
        // Answers only while we still own the selection at the time of the request.
        if (i >= 0 && m_held[i] && request.owner == m_window) {
            if (request.target == m_targets) {
                // TARGETS lists itself, each held type, and for text also UTF8_STRING, STRING and
                // TEXT.
                std::vector<Atom> atoms{m_targets};
                for (const DesktopData& d : *m_held[i]) {
                    atoms.push_back(Intern(d.type));
                    if (d.type == kDesktopTextType)
                        for (const Atom also : {m_utf8, Atom(XA_STRING), m_text}) atoms.push_back(also);
                }
                // 32-bit property data is handed to Xlib as an array of longs, which is what Atom
                // is.
                XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
                reply.property = property;
            } else if (const DesktopData* data = Find(i, request.target); data && data->bytes.size() <= m_maxBytes) {
                // (Larger data would need the piecewise transfer; it is refused instead.)
                const Atom type = request.target == m_text ? m_utf8 : request.target;
                XChangeProperty(m_display, request.requestor, property, type, 8, PropModeReplace, data->bytes.data(),
                                static_cast<int>(data->bytes.size()));
                reply.property = property;
            }
        }
        // The notice goes out even on refusal, with no property, so the requestor is not left
        // waiting.
        XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XSync(m_display, False);
    }

    // Waits for an event the test accepts, handling the others as they come; false when
    // none came in time.
    bool WaitFor(const std::function<bool(const XEvent&)>& wanted, XEvent* got)
    {
        // The deadline is fixed once, so handling other events does not extend the 2000 ms.
        const std::int64_t deadline = NowMs() + kAnswerTimeoutMs;
        for (;;) {
            while (XPending(m_display)) {
                XNextEvent(m_display, got);
                // The wanted event goes back to the caller undispatched. Others are dispatched, so
                // requests for our own selections are still answered during a Take.
                if (wanted(*got)) return true;
                Dispatch(*got);
            }
            const std::int64_t left = deadline - NowMs();
            if (left <= 0) return false;
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            // Sleeps until the connection is readable or the time left runs out; the loop then
            // reads and tests again.
            poll(&fd, 1, static_cast<int>(left));
        }
    }

    // Reads our transfer property and deletes it, which tells a piecewise sender to go on.
    std::optional<Property> ReadTransfer()
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Reads the whole property and deletes it in the same request; LONG_MAX / 4 is a length in
        // 32-bit units that no property reaches.
        if (XGetWindowProperty(m_display, m_window, m_transfer, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format,
                               &count, &after, &data) != Success)
            return std::nullopt;
        Property p;
        p.type = type;
        p.format = format;
        if (data && format == 8) p.bytes.assign(data, data + count);
        if (data && format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            p.items.assign(items, items + count);
        }
        if (data) XFree(data);
        return p;
    }

    std::optional<Property> Convert(Atom selection, Atom target)
    {
        // Clears any value left from an earlier transfer, so only this answer's value is read.
        XDeleteProperty(m_display, m_window, m_transfer);
        XConvertSelection(m_display, selection, target, m_transfer, m_window, CurrentTime);
        XFlush(m_display);
        XEvent event;
        const bool answered = WaitFor(
            [&](const XEvent& e) {
                return e.type == SelectionNotify && e.xselection.requestor == m_window &&
                       e.xselection.selection == selection && e.xselection.target == target;
            },
            &event);
        // No property means the owner refused the target.
        if (!answered || event.xselection.property == None) return std::nullopt;
        std::optional<Property> read = ReadTransfer();
        // A value that is not INCR is the data itself. Reading INCR has already deleted it, which
        // starts the sending of pieces.
        if (!read || read->type != m_incr) return read;
        // A piecewise transfer: each piece comes as a new value of the property, an empty
        // one ends it.
        Property whole;
        whole.format = 8;
        for (;;) {
            const bool more = WaitFor(
                [&](const XEvent& e) {
                    return e.type == PropertyNotify && e.xproperty.window == m_window &&
                           e.xproperty.atom == m_transfer && e.xproperty.state == PropertyNewValue;
                },
                &event);
            // A wait between pieces that runs out abandons the whole transfer.
            if (!more) return std::nullopt;
            std::optional<Property> piece = ReadTransfer();
            if (!piece) return std::nullopt;
            if (piece->bytes.empty()) break;
            // The data's type comes from the pieces; the first property's type was INCR.
            whole.type = piece->type;
            whole.bytes.insert(whole.bytes.end(), piece->bytes.begin(), piece->bytes.end());
        }
        return whole;
    }

    ::Display* m_display;
    ::Window m_window = 0;
    // Index 0 is CLIPBOARD and 1 is PRIMARY, as Index maps them.
    Atom m_selection[2] = {None, None};
    Atom m_targets = None, m_incr = None, m_utf8 = None, m_text = None, m_transfer = None;
    bool m_fixes = false;
    // The base event number of XFIXES, valid only when m_fixes is set.
    int m_fixesEvent = 0;
    // The most bytes answered in one property; larger data is refused.
    std::size_t m_maxBytes = 0;
    // Atom by name, filled by Intern and AtomName alike.
    std::map<std::string, Atom> m_atoms;
    // What we offer while we hold each selection.
    std::optional<std::vector<DesktopData>> m_held[2];
    // Another program took the selection since we last looked; at first, whatever the
    // desktop holds is news.
    bool m_changed[2] = {true, true};
};

} // namespace

// Opens a connection of its own, apart from SDL's; the object owns and closes it.
std::unique_ptr<XSelections> XSelections::Open(std::string* error)
{
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) {
        if (error) *error = "the display server cannot be reached for the clipboard";
        return nullptr;
    }
    return std::make_unique<X11Selections>(display);
}

} // namespace plat
