#include "host/native_document.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "document/doc_header.h"
#include "host/member_caller.h"
#include "host/script_reader.h"
#include "platform/base/regular_file.h"

namespace host {

bool IsNativeDocument(const std::string& path)
{
    // A FIFO or a device is no document, and is refused without waiting on it.
    const int fd = plat::OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return false;
    char first[CDocHeader::kMagicBytes] = {};
    std::size_t got = 0;
    while (got < sizeof first) {
        const ssize_t n = ::read(fd, first + got, sizeof first - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got == sizeof first && std::memcmp(first, CDocHeader::kMagic, sizeof first) == 0;
}

std::string OpenDocument(plat::Dispatch& control, const std::string& path, bool* opened)
{
    if (opened) *opened = false;
    ScriptLine line;
    line.kind = ScriptLine::Kind::kCall;
    line.name = "FileOpen";
    ScriptArg file;
    file.kind = ScriptArg::Kind::kString;
    file.text = plat::Utf8ToUtf16(path);
    ScriptArg readOnly;
    readOnly.kind = ScriptArg::Kind::kNumber;
    readOnly.number = 0;
    line.args = {file, readOnly};

    const MemberCaller caller(control);
    PreparedCall call;
    std::string reason;
    if (!caller.Prepare(line, &call, &reason)) return "FileOpen: " + reason;
    std::string result = caller.Call(call);
    if (opened) *opened = result == "FileOpen => TRUE";
    return result;
}

} // namespace host
