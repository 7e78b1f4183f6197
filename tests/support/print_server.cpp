#include "tests/support/print_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/base/system.h"

namespace testsupport {

namespace {

constexpr char kCupsd[] = "/usr/sbin/cupsd";
constexpr char kCupsExec[] = "/usr/lib/cups/daemon/cups-exec";
// The constructor polls every 10 ms, so this allows about 2000 connection attempts before it gives
// up.
constexpr auto kStartLimit = std::chrono::seconds(20);

// A4 with the margins the queues declare, at 300 dpi; colour or grey.
std::string Ppd(bool colour, int dpi)
{
    // The cupsFilter2 line routes application/pdf through the passthrough filter at cost 0, so the
    // file device receives the PDF as sent; ColorDevice picks the RGB or Gray colour space, and
    // `dpi` fills the only Resolution choice.
    return std::string("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                       "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"QLTEST.PPD\"\n"
                       "*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*ModelName: \"Test\"\n"
                       "*ShortNickName: \"Test\"\n*NickName: \"Test\"\n*PSVersion: \"(3010.000) 0\"\n"
                       "*LanguageLevel: \"3\"\n*ColorDevice: ") +
           (colour ? "True\n*DefaultColorSpace: RGB\n" : "False\n*DefaultColorSpace: Gray\n") +
           "*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
           "*cupsFilter2: \"application/pdf application/vnd.cups-pdf 0 passthrough\"\n"
           "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
           "*DefaultPageSize: A4\n*PageSize A4/A4: \"<</PageSize[595.28 841.89]>>setpagedevice\"\n*CloseUI: *PageSize\n"
           "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: A4\n"
           "*PageRegion A4/A4: \"<</PageSize[595.28 841.89]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
           "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"18 36 577 806\"\n"
           "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595.28 841.89\"\n"
           "*OpenUI *Resolution/Resolution: PickOne\n*OrderDependency: 10 AnySetup *Resolution\n"
           "*DefaultResolution: " + std::to_string(dpi) + "dpi\n*Resolution " + std::to_string(dpi) + "dpi/" +
           std::to_string(dpi) + " DPI: \"\"\n*CloseUI: *Resolution\n";
}

// Runs the program to its end with its output dropped; its exit status, -1 when it failed.
int RunQuietly(const std::vector<std::string>& argv)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // If /dev/null cannot be opened, the program's output goes wherever the test's output
        // goes.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        // execv does not search PATH, so argv[0] must be a full path; the c_str pointers stay
        // valid because argv lives until exec.
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    // -1 covers a failed fork, a failed wait and a child ended by a signal; a failed exec shows up
    // as exit status 127.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// True only when a connect to the Unix socket succeeds; nothing is sent and the connection is
// closed at once.
bool Answers(const std::string& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copying at most size-1 bytes keeps the last byte of the zeroed struct as the terminator.
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

} // namespace

PrivatePrintServer::PrivatePrintServer()
{
    if (::access(kCupsd, X_OK) != 0 || ::access(kCupsExec, X_OK) != 0) {
        m_error = "cupsd is not installed (cups-daemon)";
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    m_dir = plat::MakePrivateTempDir(tmp && *tmp ? tmp : "/tmp");
    // Run as root, cupsd runs the filters as lp, which must reach them and the spool.
    if (::geteuid() == 0) ::chmod(m_dir.c_str(), 0711);
    for (const char* sub : {"bin", "bin/filter", "bin/daemon", "bin/backend", "spool", "spool/temp", "log", "cache", "out"})
        std::filesystem::create_directories(m_dir + sub);
    // ServerBin is moved into the private folder, so cups-exec has to be reachable from bin/daemon
    // there.
    std::filesystem::create_symlink(kCupsExec, m_dir + "bin/daemon/cups-exec");
    const bool written =
        Write("bin/filter/passthrough", "#!/bin/sh\nexec cat \"${6:-/dev/stdin}\"\n", 0755) &&
        Write("cupsd.conf", "Listen " + m_dir + "sock\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\n"
                            "WebInterface No\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                            "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n") &&
        Write("cups-files.conf", "FileDevice Yes\nUser lp\nServerRoot " + m_dir + "\nStateDir " + m_dir +
                                     "\nServerBin " + m_dir + "bin\nCacheDir " + m_dir + "cache\n"
                                     "DataDir /usr/share/cups\nRequestRoot " + m_dir + "spool\nTempDir " + m_dir +
                                     "spool/temp\nPrintcap " + m_dir + "printcap\nAccessLog " + m_dir +
                                     "log/access_log\nErrorLog " + m_dir + "log/error_log\nPageLog " + m_dir +
                                     "log/page_log\n");
    if (!written) {
        m_error = "cannot write the server's files in " + m_dir;
        return;
    }
    // If the parent ends between fork and prctl, no death signal would ever come; comparing
    // getppid with this value catches that case.
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        // The server goes with the test program, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(1);
        // Opened read-write because it also becomes stdin.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        // -f keeps cupsd in the foreground, so m_pid is the server itself and waitpid can watch
        // it.
        const std::string conf = m_dir + "cupsd.conf", files = m_dir + "cups-files.conf";
        ::execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (m_pid < 0) {
        m_error = "cannot start cupsd";
        return;
    }
    ::setenv("CUPS_SERVER", (m_dir + "sock").c_str(), 1);
    const auto end = std::chrono::steady_clock::now() + kStartLimit;
    while (!Answers(m_dir + "sock")) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The process is already reaped, so the destructor must not signal this pid.
            m_pid = -1;
            m_error = "cupsd ended at once; see " + m_dir + "log/error_log";
            return;
        }
        // On timeout m_pid is kept, so the destructor still kills the server while m_error makes
        // Running() false.
        if (std::chrono::steady_clock::now() >= end) {
            m_error = "cupsd did not answer on its socket";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

PrivatePrintServer::~PrivatePrintServer()
{
    // SIGTERM first, then up to 5 s of 5 ms checks, then SIGKILL and a blocking wait; this is
    // skipped when the fork failed or cupsd was already reaped.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= end) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ::unsetenv("CUPS_SERVER");
    // m_dir is empty when cupsd was missing; the error_code overload keeps remove_all from
    // throwing in a destructor.
    if (!m_dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
}

bool PrivatePrintServer::Write(const std::string& name, const std::string& text, int mode)
{
    const std::string path = m_dir + name;
    {
        // A failed open sets failbit, so the single check after << covers both opening and
        // writing; the block closes the file before chmod.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) return false;
    }
    return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool PrivatePrintServer::Admin(const std::string& program, const std::initializer_list<std::string>& args)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    // The program is not run at all while the server is down; only exit status 0 counts as
    // success.
    return Running() && RunQuietly(argv) == 0;
}

bool PrivatePrintServer::AddQueue(const std::string& name, bool colour, bool makeDefault, int dpi)
{
    const std::string ppd = name + ".ppd";
    // -E enables the queue and lets it accept jobs, and -P installs the PPD written just before.
    if (!Write(ppd, Ppd(colour, dpi)) ||
        !Admin("/usr/sbin/lpadmin", {"-p", name, "-E", "-v", "file://" + QueueFile(name), "-P", m_dir + ppd}))
        return false;
    return !makeDefault || Admin("/usr/sbin/lpadmin", {"-d", name});
}

std::string PrivatePrintServer::AwaitJob(const std::string& name) const
{
    constexpr std::string_view kTrailer = "%%EOF\n";
    const std::string path = QueueFile(name);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The whole file is reread every 20 ms for up to 15 s; a missing or half-written file just
    // fails the trailer test.
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The size test keeps a file holding only the trailer from counting.
        if (bytes.size() > kTrailer.size() && bytes.ends_with(kTrailer)) return path;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

// Makes the queue refuse new jobs; false when the server is not running.
bool PrivatePrintServer::RejectJobs(const std::string& name) { return Admin("/usr/sbin/cupsreject", {name}); }

SilentPrintServer::SilentPrintServer(const std::string& folder) : m_path(folder + "/silent-print-server")
{
    ::unlink(m_path.c_str());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path must fit together with its terminator; otherwise m_socket stays -1 and Listening()
    // is false.
    if (m_path.size() >= sizeof addr.sun_path) return;
    std::memcpy(addr.sun_path, m_path.c_str(), m_path.size() + 1);
    m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) return;
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_socket, 64) != 0) {
        ::close(m_socket);
        m_socket = -1;
        return;
    }
    // Every connection is taken and held open, never read nor answered, until the object
    // goes.
    m_taker = std::thread([this] {
        std::vector<int> held;
        while (!m_stop) {
            pollfd ready{m_socket, POLLIN, 0};
            // The 50 ms timeout bounds how long the destructor waits for m_stop to be seen;
            // timeouts and poll errors just loop.
            if (::poll(&ready, 1, 50) <= 0) continue;
            const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) held.push_back(client);
        }
        // Clients see their connections close only when the object is destroyed.
        for (int client : held) ::close(client);
    });
}

SilentPrintServer::~SilentPrintServer()
{
    // The thread starts only after a successful listen, so an object that never listened has
    // nothing to stop.
    if (m_socket < 0) return;
    // Setting m_stop before join lets the thread leave its loop within one poll timeout.
    m_stop = true;
    if (m_taker.joinable()) m_taker.join();
    ::close(m_socket);
    ::unlink(m_path.c_str());
}

} // namespace testsupport
