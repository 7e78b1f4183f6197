// quiln-host: plays the part of the page or application that embeds the control. It
// registers the control's library, or finds the registered control, makes it in a host
// window and runs a script of member calls and host actions on it.
//
//   quiln-host register|unregister PATH-TO-libQuiln.so
//   quiln-host run [--window] SCRIPT        (SCRIPT "-": standard input; --window: shown in a
//                                            real window, ending with the script)
//   quiln-host window [--size WxH] [SCRIPT|FILE]
//                                           (the script, or FILE, a native document, opened;
//                                            then the message loop until the window is
//                                            closed; the window starts at the given size,
//                                            else at one that shows a page)
//   quiln-host window --open FILE           (FILE opened as a document whatever it holds,
//                                            never run: the desktop's way in)
//   quiln-host version
// `run` and `window` take --properties PROPS before the rest: the control's properties are
// read from PROPS at the start (when it exists) and written back to it at the end.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gnu/libc-version.h>
#include <sys/stat.h>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "host/control_loader.h"
#include "host/headless_target.h"
#include "host/member_caller.h"
#include "host/native_document.h"
#include "host/property_file.h"
#include "host/script_runner.h"
#include "host/window_target.h"
#include "platform/base/regular_file.h"
#include "platform/base/strings.h"
#include "platform/base/system.h"
#include "platform/com/embedded_object.h"
#include "platform/com/registry.h"
#include "platform/display/display.h"

namespace {

// The usage, to standard output when asked for (--help), else to standard error as the
// reason a command line was refused.
int Usage(bool asked = false)
{
    std::fprintf(asked ? stdout : stderr,
                 "usage: quiln-host register|unregister PATH-TO-libQuiln.so\n"
                 "       quiln-host run [--properties PROPS] [--window] SCRIPT   (SCRIPT - reads standard input)\n"
                 "       quiln-host window [--properties PROPS] [--size WxH] [SCRIPT|FILE]   (FILE: a document to open)\n"
                 "       quiln-host window [--properties PROPS] --open FILE     (FILE opened as a document, never run)\n"
                 "       quiln-host version | --help\n"
                 "--properties PROPS: the control's properties are read from PROPS (name=value lines) when it\n"
                 "exists and written back to it at the end. A window starts at --size, else wide enough for a page.\n"
                 "A script has one member call a line (MemberName arg ...) or a host action (!help lists them).\n"
                 "In a window, Ctrl+S saves the document to FILE; closing it with unsaved changes asks first.\n"
                 "A run's clock starts at the time of day it starts; QUILN_FIXED_CLOCK=1 pins it at\n"
                 "2000-01-01 00:00 UTC, so that the files a script writes are the same every time.\n"
                 "See quiln-host(1).\n");
    return asked ? host::kExitAllRan : host::kExitFailed;
}

int Version()
{
    std::printf("Quiln %s\n", QUILN_VERSION);
    std::printf("built with: %s %s, glibc %s (iconv, dladdr), libuuid\n",
#if defined(__clang__)
                "clang", __clang_version__,
#else
                "g++", __VERSION__,
#endif
                gnu_get_libc_version());
    std::printf("module folder: %s\n", plat::Utf16ToUtf8(plat::ModuleDir()).c_str());
    return host::kExitAllRan;
}

int Fail(const std::string& why)
{
    std::fprintf(stderr, "quiln-host: %s\n", why.c_str());
    return host::kExitFailed;
}

int Register(const std::string& path, bool unregister)
{
    std::string reason;
    if (!host::RegisterLibrary(path, unregister, &reason)) return Fail(reason);
    std::printf("%s %s in %s\n", unregister ? "unregistered" : "registered", path.c_str(),
                plat::RegistryDir().c_str());
    return host::kExitAllRan;
}

// A window opened from the desktop when no control is registered, or the registered one
// cannot be loaded (`why`): the control installed with this program (<prefix>/lib/quiln
// beside <prefix>/bin) is registered for the user. False when there is none or it cannot
// be registered.
bool RegisterInstalledControl(const std::string& why)
{
    const std::string path = plat::Utf16ToUtf8(plat::ModuleDir()) + "/../lib/quiln/libQuiln.so.1";
    std::string reason;
    if (::access(path.c_str(), R_OK) != 0) return false;
    if (!host::RegisterLibrary(path, false, &reason)) {
        std::fprintf(stderr, "quiln-host: %s; the control installed with this program could not be registered: %s\n",
                     why.c_str(), reason.c_str());
        return false;
    }
    // Said once, as what happened: the first window of a new user registers the control.
    std::fprintf(stderr, "quiln-host: registered the control %s for this user (in %s)\n", path.c_str(),
                 plat::RegistryDir().c_str());
    return true;
}

// Where a run's standing clock starts: now, so that what it writes carries the date it was
// made, unless QUILN_FIXED_CLOCK pins it for runs that must write the same files every time.
std::int64_t ClockStartMs()
{
    if (const char* fixed = std::getenv("QUILN_FIXED_CLOCK"); fixed && *fixed && std::strcmp(fixed, "0") != 0)
        return host::HeadlessTarget::kClockStartMs;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Where the control is shown: nowhere (a headless run with a manual clock), or in a real
// window, after the script either ending the host or running the message loop until the
// window is closed.
enum class Screen { kNone, kWindow, kWindowThenLoop };
// What the file a window is given may be: a script or a native document, told apart by its
// header; or a document only. The desktop hands over any file it takes for ours (a name
// ending in .qln will do), and such a file must never run as a script.
enum class WindowFile { kScriptOrDocument, kDocumentOnly };

// The control's saved properties, when the host keeps them in a file: read into the
// control before its window is made, written back once the script has run.
class SavedProperties {
public:
    explicit SavedProperties(const char* path) : m_path(path ? path : "") {}

    bool Load(host::LoadedControl& control, std::string* reason)
    {
        if (m_path.empty()) return true;
        if (const plat::HRESULT hr = control.window->QueryInterface(plat::PersistPropertyBag::Iid(), m_persist.Slot());
            plat::Failed(hr)) {
            *reason = "the control keeps no properties: " + host::HexResult(hr);
            return false;
        }
        m_bag = plat::Ref<plat::PropertyMap>::Adopt(plat::PropertyMap::Create());
        // No file yet: the control starts new, and the file is written at the end.
        if (::access(m_path.c_str(), F_OK) != 0 && errno == ENOENT) return plat::Succeeded(m_persist->InitNew());
        if (!host::LoadPropertyFile(m_path, *m_bag.Get(), reason)) return false;
        if (const plat::HRESULT hr = m_persist->Load(m_bag.Get()); plat::Failed(hr)) {
            *reason = "the control refused the properties " + m_path + ": " + host::HexResult(hr);
            return false;
        }
        return true;
    }

    // Values the control does not know (a newer version's) are written back as they were.
    bool Save(std::string* reason)
    {
        if (m_path.empty()) return true;
        if (const plat::HRESULT hr = m_persist->Save(m_bag.Get()); plat::Failed(hr)) {
            *reason = "the control could not save its properties: " + host::HexResult(hr);
            return false;
        }
        return host::SavePropertyFile(m_path, *m_bag.Get(), reason);
    }

private:
    std::string m_path;
    plat::Ref<plat::PersistPropertyBag> m_persist;
    plat::Ref<plat::PropertyMap> m_bag;
};

// The size a window of its own starts at, with the control's window made in it already:
// wide enough to show a page at 100 % beside the frame's bars and the scroll bar, three
// quarters of the screen high, each held to the screen. (The control's extent is the size
// a page embedding it gives it, far too small for an editor of its own.)
plat::Size PageWindowSize(IControlWindow& control)
{
    const plat::Size screen = plat::Display::ScreenSize().value_or(plat::Size(host::kHostWidth, host::kHostHeight * 4 / 3));
    plat::Size size(std::min(host::kHostWidth, screen.cx), std::max(1, screen.cy * 3 / 4));
    // The bars take the same width at any size, but may wrap onto more rows in a narrow
    // window: measured again at the size found.
    for (int round = 0; round < 2; ++round) {
        std::int32_t width = 0, height = 0;
        if (plat::Failed(control.ResizeHost(size.cx, size.cy))) break;
        // The frame lays its bars and panes out as the messages of the new size run.
        for (std::int32_t ran = 1, rounds = 0; ran > 0 && rounds < 64; ++rounds) control.Pump(&ran);
        if (plat::Failed(control.GetPageViewSize(&width, &height)) || width <= 0) break;
        size.cx = std::min(width, screen.cx);
    }
    return size;
}

// What to say when the control cannot be found or loaded: the reason, and in a build tree
// (the control's library beside this program) the command that registers that control.
std::string UnregisteredReason(const std::string& reason)
{
    const std::string folder = plat::Utf16ToUtf8(plat::ModuleDir());
    const std::string library = folder + "/libQuiln.so";
    if (::access(library.c_str(), R_OK) != 0) return reason;
    return reason + "; to register this build's control, run: " + folder + "/quiln-host register " + library;
}

// A window size as "WIDTHxHEIGHT", each from 1 to 16384; false when it is not one.
bool ReadSize(const std::string& text, plat::Size* size)
{
    int width = 0, height = 0, used = 0;
    if (std::sscanf(text.c_str(), "%5dx%5d%n", &width, &height, &used) != 2 || used != static_cast<int>(text.size()) ||
        width < 1 || height < 1 || width > 16384 || height > 16384)
        return false;
    *size = plat::Size(width, height);
    return true;
}

int Run(const char* scriptPath, Screen screen, WindowFile given = WindowFile::kScriptOrDocument,
        const char* propertiesPath = nullptr, std::optional<plat::Size> windowSize = std::nullopt)
{
    // A window's file that is not there is neither a script nor a document: it is said so,
    // rather than refused as a script that cannot be read.
    if (screen == Screen::kWindowThenLoop && given == WindowFile::kScriptOrDocument && scriptPath &&
        std::strcmp(scriptPath, "-") != 0 && ::access(scriptPath, F_OK) != 0 && errno == ENOENT)
        return Fail(std::string("there is no file ") + scriptPath);
    const char* documentPath = nullptr;
    if (given == WindowFile::kDocumentOnly ||
        (screen == Screen::kWindowThenLoop && scriptPath && std::strcmp(scriptPath, "-") != 0 &&
         host::IsNativeDocument(scriptPath))) {
        documentPath = scriptPath;
        scriptPath = nullptr;
    }
    std::istringstream file;
    std::istream* script = nullptr;
    if (scriptPath && std::strcmp(scriptPath, "-") == 0) {
        script = &std::cin;
    } else if (scriptPath) {
        // A script file is a regular file: a FIFO or a device is refused, never waited on
        // (standard input, "-", is the way to pipe a script in).
        std::string text;
        if (!plat::ReadRegularFile(scriptPath, text)) {
            const int error = errno;
            // A pipe, device or socket is refused for what it is, not with the errno the
            // refusal carries.
            struct stat status{};
            const bool irregular = ::stat(scriptPath, &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
            return Fail(std::string("cannot read the script ") + scriptPath + ": " +
                        (irregular ? "it is not a regular file" : std::strerror(error)));
        }
        file.str(std::move(text));
        script = &file;
    }

    host::LoadedControl control;
    std::string reason;
    if (!host::LoadRegisteredControl(&control, &reason)) {
        if (screen != Screen::kWindowThenLoop || !RegisterInstalledControl(reason) ||
            !host::LoadRegisteredControl(&control, &reason))
            return Fail(UnregisteredReason(reason));
    }
    SavedProperties properties(propertiesPath);
    if (!properties.Load(control, &reason)) return Fail(reason);
    plat::Size size = windowSize ? *windowSize : plat::Size(host::kHostWidth, host::kHostHeight);
    // A window of its own without a size given is sized after the page the control shows,
    // so the control's window is made first, then the screen's at that size.
    const bool madeFirst = screen == Screen::kWindowThenLoop && !windowSize;
    if (madeFirst) {
        if (const plat::HRESULT hr = control.window->CreateInHost(size.cx, size.cy); plat::Failed(hr))
            return Fail("the control's window could not be made: " + host::HexResult(hr));
        size = PageWindowSize(*control.window.Get());
    }
    std::unique_ptr<plat::Display> display;
    std::unique_ptr<host::HostTarget> target;
    host::WindowTarget* window = nullptr;
    if (screen == Screen::kNone) {
        target = std::make_unique<host::HeadlessTarget>(*control.window.Get(), ClockStartMs());
    } else {
        display = plat::Display::Open("Quiln", size, &reason);
        if (!display) {
            if (madeFirst) control.window->DestroyInHost();
            return Fail("cannot show the control in a window: " + reason);
        }
        auto shown = std::make_unique<host::WindowTarget>(*control.window.Get(), *control.dispatch.Get(), *display);
        window = shown.get();
        target = std::move(shown);
    }
    if (madeFirst) {
        window->Attach();
    } else if (const plat::HRESULT hr = target->Open(size.cx, size.cy); plat::Failed(hr)) {
        return Fail("the control's window could not be made: " + host::HexResult(hr));
    }
    int exitCode = host::kExitAllRan;
    bool keepOpen = screen == Screen::kWindowThenLoop;
    if (documentPath) {
        // A file that cannot be a document is not tried; one the control cannot read is
        // refused by it (which may have said why in a box of its own). Either way the user
        // is told, and the window goes once the box is closed.
        std::u16string why = host::WhyNotOpenable(documentPath);
        bool opened = false;
        const int boxesBefore = window ? window->MessageBoxesShown() : 0;
        if (why.empty()) {
            std::cout << host::OpenDocument(*control.dispatch.Get(), documentPath, &opened) << std::endl;
            if (!opened)
                why = u"无法打开“" + plat::Utf8ToUtf16(documentPath) + u"”：它不是 Quiln 能读的文档。";
        }
        if (opened) {
            // Saving goes back to the file only when it was read, and only to a native file:
            // another program's file (Word, RTF, text) is never written over.
            if (window) window->SetDocumentPath(documentPath, host::IsNativeDocument(documentPath));
        } else {
            std::fprintf(stderr, "quiln-host: %s\n", plat::Utf16ToUtf8(why).c_str());
            if (window && window->MessageBoxesShown() == boxesBefore) window->TellFailure(why);
            exitCode = host::kExitFailed;
            keepOpen = false;
        }
    } else if (script) {
        exitCode = host::RunScript(*script, *control.dispatch.Get(), *target, std::cout, std::cerr);
    }
    if (keepOpen) window->RunUntilClosed();
    // Saved while the window still holds the control at its last size.
    if (!properties.Save(&reason)) {
        std::fprintf(stderr, "quiln-host: %s\n", reason.c_str());
        exitCode = host::kExitFailed;
    }
    target->Close();
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    if (mode == "--help" || mode == "-h" || mode == "help") return argc == 2 ? Usage(true) : Usage();
    if (mode == "version" || mode == "--version") return argc == 2 ? Version() : Usage();
    if (mode == "register" || mode == "unregister") return argc == 3 ? Register(argv[2], mode == "unregister") : Usage();
    if (mode != "window" && mode != "run") return Usage();
    // The options, then at most one file.
    const char* properties = nullptr;
    std::optional<plat::Size> size;
    bool inWindow = false, openOnly = false;
    int next = 2;
    for (; next < argc; ++next) {
        const std::string option = argv[next];
        if (option == "--properties" && next + 1 < argc && !properties) {
            properties = argv[++next];
        } else if (option == "--window" && mode == "run" && !inWindow) {
            inWindow = true;
        } else if (option == "--size" && mode == "window" && next + 1 < argc && !size) {
            plat::Size given;
            if (!ReadSize(argv[++next], &given)) return Usage();
            size = given;
        } else if (option == "--open" && mode == "window" && !openOnly) {
            openOnly = true;
        } else if (option.rfind("--", 0) == 0) {
            return Usage(); // an option this mode does not take, given twice, or without its value
        } else {
            break;
        }
    }
    const char* file = next < argc ? argv[next] : nullptr;
    if (next + (file ? 1 : 0) != argc) return Usage();
    if (mode == "window") {
        if (openOnly) return file ? Run(file, Screen::kWindowThenLoop, WindowFile::kDocumentOnly, properties, size) : Usage();
        return Run(file, Screen::kWindowThenLoop, WindowFile::kScriptOrDocument, properties, size);
    }
    if (!file) return Usage();
    return Run(file, inWindow ? Screen::kWindow : Screen::kNone, WindowFile::kScriptOrDocument, properties);
}
