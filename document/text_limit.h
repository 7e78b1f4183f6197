// The most text a document holds. Every item costs memory in the item arena, the layout and
// the undo records (about 70 bytes a character), so a document refuses text past this limit
// rather than let a paste or an import take gigabytes: typing, pasting, the RTF and text
// imports and appends, and the native reader all check it before they change anything.
#pragma once
#include <cstdint>
#include <string>

#include "platform/base/strings.h"
#include "platform/file/archive.h"

// Text items (characters, paragraph ends, marks) of the body and of every object together:
// about 4,000 full pages of Chinese text, several times any ordinary document.
inline constexpr std::int64_t kDefaultTextLimit = 8'000'000;

// The limit in force. A test sets a small one to reach it quickly; ResetProcessState puts
// the default back.
std::int64_t GetTextLimit();
void SetTextLimit(std::int64_t limit);

// Whether a document of `held` items can take `added` more.
inline bool FitsTextLimit(std::int64_t held, std::int64_t added)
{
    return added <= GetTextLimit() - held;
}

// The message a refusal shows.
plat::String TextLimitMessage();
void ShowTextLimitMessage();

// Raised by the readers of records (the native file, the control's clipboard blocks) for
// a count of items past the limit; it is an archive error, so it refuses the record like
// any other, and those who show messages can tell it apart.
class CTextLimitException : public plat::ArchiveException {
public:
    CTextLimitException() : plat::ArchiveException(kBadIndex, "text past the document's limit") {}
};
