/*
 * Keeps the process-wide text limit in a function-local static, puts the default back for
 * non-positive settings, and builds and shows the refusal message from whatever limit is current.
 */
#include "document/text_limit.h"

#include "platform/ui/message_box.h"

namespace {

std::int64_t& Limit()
{
    static std::int64_t limit = kDefaultTextLimit;
    return limit;
}

} // namespace

std::int64_t GetTextLimit()
{
    return Limit();
}

void SetTextLimit(std::int64_t limit)
{
    // A zero or negative request, such as SetTextLimit(0), restores kDefaultTextLimit.
    Limit() = limit > 0 ? limit : kDefaultTextLimit;
}

plat::String TextLimitMessage()
{
    // The limit is cast to long to match the %ld conversion in the format string.
    return plat::Format(u"文档的文字不能超过%ld字。", static_cast<long>(GetTextLimit()));
}

void ShowTextLimitMessage()
{
    plat::MessageBox(TextLimitMessage());
}
