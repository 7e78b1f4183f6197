/*
 * Tells a native document from a script by comparing its first bytes with the header magic, and
 * derives native file names from other paths. It also explains in the window's words why a path
 * cannot be opened, checked before anything is tried. OpenDocument builds a FileOpen script line
 * and runs it through MemberCaller, so the path gets the same argument checks a script's call
 * would.
 */
#include "host/native_document.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
    // A read may return fewer bytes than asked, so the loop keeps reading. It retries on EINTR and
    // stops at end of file or on error, leaving got short so the compare fails.
    while (got < sizeof first) {
        const ssize_t n = ::read(fd, first + got, sizeof first - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got == sizeof first && std::memcmp(first, CDocHeader::kMagic, sizeof first) == 0;
}

namespace {

// Where the file name starts and where its extension does (npos: none).
std::size_t NameStart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::size_t ExtensionStart(const std::string& path)
{
    // For "dir.v/notes" the last dot sits before the name starts, so the name has no extension.
    const std::size_t name = NameStart(path);
    const std::size_t dot = path.rfind('.');
    // A dot that only starts the name (".notes") or nothing after it ("a.") is no extension.
    return dot == std::string::npos || dot <= name || dot + 1 == path.size() ? std::string::npos : dot;
}

} // namespace

std::string NativePathBeside(const std::string& path)
{
    const std::size_t ext = ExtensionStart(path);
    std::string stem = ext == std::string::npos ? path : path.substr(0, ext);
    // "a." has no extension by ExtensionStart, so its trailing dot is dropped here, giving
    // "a.qln".
    if (!stem.empty() && stem.back() == '.') stem.pop_back();
    return stem + kNativeExtension;
}

std::string WithNativeExtension(const std::string& path)
{
    // An empty path or one ending in a slash names no file and is returned unchanged.
    if (path.empty() || path.back() == '/' || ExtensionStart(path) != std::string::npos) return path;
    std::string named = path;
    if (named.back() == '.') named.pop_back();
    return named + kNativeExtension;
}

std::u16string WhyNotOpenable(const std::string& path)
{
    const std::u16string name = plat::Utf8ToUtf16(path);
    struct stat status {};
    // A missing file, or a path through something that is not a folder, reads as not found; any
    // other stat failure gives the system's error text.
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return u"找不到文件“" + name + u"”。";
        return u"无法读取文件“" + name + u"”：" + plat::Utf8ToUtf16(std::strerror(errno)) + u"。";
    }
    if (S_ISDIR(status.st_mode)) return u"“" + name + u"”是一个文件夹，不是文档。";
    if (!S_ISREG(status.st_mode)) return u"“" + name + u"”不是一个普通文件，不能作为文档打开。";
    // Readability is checked last, so folders and special files get their own messages first.
    if (::access(path.c_str(), R_OK) != 0) return u"没有权限读取文件“" + name + u"”。";
    return {};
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
    // The second argument, 0, asks for the file not to be opened read-only.
    readOnly.number = 0;
    line.args = {file, readOnly};

    // A MemberCaller made here fetches the control's type information on each call.
    const MemberCaller caller(control);
    PreparedCall call;
    std::string reason;
    if (!caller.Prepare(line, &call, &reason)) return "FileOpen: " + reason;
    std::string result = caller.Call(call);
    // Only a successful Invoke returning a boolean true yields exactly this text.
    if (opened) *opened = result == "FileOpen => TRUE";
    return result;
}

} // namespace host
