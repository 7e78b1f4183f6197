/*
 * Checks an address's scheme and characters, then hands it to the opener in place: one set through
 * SetAddressOpener, or xdg-open started as a child and waited for. The replacement opener lives in
 * one function-local static guarded by one mutex.
 */
#include "platform/base/address_opener.h"

#include <algorithm>
#include <mutex>

#include "platform/base/process.h"

namespace plat {

namespace {

std::mutex g_openerLock;
AddressOpener& Opener()
{
    static AddressOpener opener;
    return opener;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char c) {
               // Only the address's character is lowered, so the prefixes must be written in lower
               // case; "HTTPS:x" matches "https:".
               return p == (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
           });
}

} // namespace

bool IsOpenableAddress(std::string_view address)
{
    static constexpr std::string_view kSchemes[] = {"http:", "https:", "mailto:"};
    const auto scheme = std::find_if(std::begin(kSchemes), std::end(kSchemes),
                                     [&](std::string_view s) { return StartsWithIgnoringCase(address, s); });
    // A bare scheme such as "mailto:" is refused because nothing follows the colon.
    if (scheme == std::end(kSchemes) || address.size() == scheme->size()) return false;
    return std::none_of(address.begin(), address.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

int OpenAddress(const std::string& address)
{
    if (!IsOpenableAddress(address)) return kOpenAccessDenied;
    AddressOpener opener;
    {
        std::lock_guard<std::mutex> lock(g_openerLock);
        // A copy is taken under the lock and called after it is released, so a slow opener never
        // holds the lock.
        opener = Opener();
    }
    return opener ? opener(address) : OpenWithDesktop(address);
}

void SetAddressOpener(AddressOpener opener)
{
    std::lock_guard<std::mutex> lock(g_openerLock);
    Opener() = std::move(opener);
}

int OpenWithDesktop(const std::string& address)
{
    const pid_t pid = StartProgram({"xdg-open", address});
    // A child that could not be started gives the same code as an opener that has nothing for the
    // address.
    if (pid < 0) return kOpenNoOpener;
    const ChildResult r = WaitProgram(pid, kOpenerWait);
    switch (r.state) {
    case ChildState::kRunning:
    case ChildState::kUnknown: // reaped by the host: it started, which is all we can tell
        return kOpenDone;
    case ChildState::kCrashed:
        return kOpenAssociationFailed;
    case ChildState::kExited:
        break;
    }
    switch (r.exitCode) {
    case 0: return kOpenDone;
    case 2: return kOpenFileNotFound;
    case 3: return kOpenNoOpener;
    default: return kOpenAssociationFailed;
    }
}

} // namespace plat
