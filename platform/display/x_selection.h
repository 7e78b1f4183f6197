// The X selections the desktop's programs exchange data through: CLIPBOARD (copy and
// paste) and PRIMARY (the text selected last, which a middle click pastes). They are held
// and read on a connection and a hidden window of their own, so that the windows' events
// stay SDL's. Other programs' requests are answered whenever Serve runs (the display runs it
// while it waits for events), and the XFIXES extension tells when another program takes a
// selection, so that nothing is read from it before then.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/clipboard.h"

namespace plat {

class XSelections {
public:
    enum class Which { kClipboard, kPrimary };

    // The selections of the display server DISPLAY names; null, with the reason in *error,
    // when it cannot be reached.
    static std::unique_ptr<XSelections> Open(std::string* error);
    virtual ~XSelections() = default;

    // Takes the selection and offers the data under its types (text under kDesktopTextType
    // also as UTF8_STRING, STRING and TEXT, as X programs ask for it).
    virtual void Offer(Which which, std::vector<DesktopData> data) = 0;
    // Answers what other programs asked for meanwhile; never waits.
    virtual void Serve() = 0;
    // The descriptor of the connection, readable when a request may wait.
    virtual int ConnectionFd() const = 0;
    // When another program took the selection since the last Offer or Take: what it holds
    // under the wanted types, in the order wanted; nothing when it is still ours or as last
    // taken. With `always` it is read whatever happened before (nothing only when we hold it).
    virtual std::optional<std::vector<DesktopData>> Take(Which which, const std::vector<std::string>& wanted,
                                                         bool always) = 0;
    // The data we offer under the type, while we hold the selection.
    virtual std::optional<std::vector<std::uint8_t>> Held(Which which, const std::string& type) const = 0;
};

} // namespace plat
