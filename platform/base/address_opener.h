// Following a link: a web or mail address handed to the desktop's opener (xdg-open),
// started without a shell with the address as its one argument. Only http:, https: and
// mailto: addresses are ever handed on. The result is a code in the numbering link
// controls report: above 32 opened, else why not (kOpenNoOpener when no opener could be
// started). Tests replace the opener.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace plat {

enum OpenAddressCode : int {
    kOpenFileNotFound = 2,      // the opener found nothing at the address
    kOpenAccessDenied = 5,      // an address of a kind that is never opened
    kOpenAssociationFailed = 27, // the opener or the program it chose failed
    kOpenNoOpener = 31,         // no opener to start, or none for the address
    kOpenDone = 33,             // handed on (any code above 32 means that)
};

// How long the opener is waited for: one still running then is taken to be opening it.
constexpr std::chrono::milliseconds kOpenerWait{5000};

// An http:, https: or mailto: address (scheme in any case) with something after the
// colon and no control characters.
bool IsOpenableAddress(std::string_view address);

// Opens the UTF-8 address with the opener in place; one that is not openable gives
// kOpenAccessDenied without reaching the opener.
int OpenAddress(const std::string& address);

// The opener takes an openable address and returns its code.
using AddressOpener = std::function<int(const std::string& address)>;
// Puts another opener in place; an empty function puts the desktop's back.
void SetAddressOpener(AddressOpener opener);
// The desktop's opener: xdg-open from PATH. Its exit codes 0, 2 and 3 give kOpenDone,
// kOpenFileNotFound and kOpenNoOpener; other failures kOpenAssociationFailed.
int OpenWithDesktop(const std::string& address);

} // namespace plat
