#include "platform/base/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat {

namespace {

std::mutex g_childrenLock;
std::vector<ChildProcess>& Children()
{
    static std::vector<ChildProcess> children;
    return children;
}

bool IsListed(pid_t pid)
{
    std::lock_guard<std::mutex> lock(g_childrenLock);
    const auto& c = Children();
    return std::any_of(c.begin(), c.end(), [pid](const ChildProcess& p) { return p.pid == pid; });
}

void Unlist(pid_t pid)
{
    std::lock_guard<std::mutex> lock(g_childrenLock);
    auto& c = Children();
    c.erase(std::remove_if(c.begin(), c.end(), [pid](const ChildProcess& p) { return p.pid == pid; }), c.end());
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// One look at a child without blocking. A host that ignores SIGCHLD (or reaps its
// children itself) leaves no status, only the end of the child: kUnknown then.
ChildResult PollChild(pid_t pid)
{
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r == 0) return {ChildState::kRunning, 0};
    if (r != pid) return {ChildState::kUnknown, 0};
    if (WIFEXITED(status)) return {ChildState::kExited, WEXITSTATUS(status)};
    return {ChildState::kCrashed, 0};
}

// Waits until the child ended or the time is up, sleeping a little longer each time.
ChildResult WaitChild(pid_t pid, std::chrono::steady_clock::time_point until)
{
    useconds_t pause = 100;
    for (;;) {
        const ChildResult r = PollChild(pid);
        if (r.state != ChildState::kRunning || std::chrono::steady_clock::now() >= until) return r;
        ::usleep(pause);
        pause = std::min<useconds_t>(pause * 2, 5000);
    }
}

// Whether a child forked now should get a parent-death signal: the signal comes when the
// thread that forked ends, not the process, so only children of the main thread (the
// UI's, where the readers, probes and poster grabs run) are tied to it. A child forked on
// a passing thread (a page painted for an export) ends by its limits instead.
bool TieToParent()
{
    return ::gettid() == ::getpid();
}

// What a child is to run under, worked out before the fork: after it, the child makes
// only system calls.
struct ChildSetUp {
    pid_t parent = ::getpid();
    bool tied = TieToParent();
    bool cpuLimited = false, memoryLimited = false;
    struct rlimit cpu{}, memory{};
    unsigned backstopSeconds = 1;
};

// `memory`: the RLIMIT_AS to set, when there is one.
ChildSetUp SetUpFor(const ChildLimits& limits, const struct rlimit* memory)
{
    ChildSetUp setUp;
    setUp.cpuLimited = limits.cpuTime.count() > 0;
    setUp.cpu.rlim_cur = static_cast<rlim_t>(limits.cpuTime.count());
    setUp.cpu.rlim_max = setUp.cpu.rlim_cur + 1; // the soft limit sends SIGXCPU, the hard one SIGKILL
    if (memory) {
        setUp.memoryLimited = true;
        setUp.memory = *memory;
    }
    // In whole seconds, rounded up; a program's parent ends it at the wait itself.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(limits.wait).count();
    setUp.backstopSeconds = static_cast<unsigned>(std::clamp<std::chrono::seconds::rep>(seconds, 1, 1 << 30));
    return setUp;
}

// In a child just forked: it ends with the process that forked it (a parent that died
// before the signal was set is seen as a new parent: the child ends at once), and runs
// under its limits, whose signals end it whatever the host did with them. An alarm is
// kept across an exec: a program started ends by the backstop too. A limit that cannot be
// set ends the child.
void LimitChild(const ChildSetUp& setUp)
{
    if (setUp.tied && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != setUp.parent)) ::_exit(127);
    if (setUp.cpuLimited && ::setrlimit(RLIMIT_CPU, &setUp.cpu) != 0) ::_exit(127);
    if (setUp.memoryLimited && ::setrlimit(RLIMIT_AS, &setUp.memory) != 0) ::_exit(127);
    ::signal(SIGXCPU, SIG_DFL);
    ::signal(SIGALRM, SIG_DFL);
    sigset_t limitSignals;
    sigemptyset(&limitSignals);
    sigaddset(&limitSignals, SIGXCPU);
    sigaddset(&limitSignals, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &limitSignals, nullptr);
    ::alarm(setUp.backstopSeconds);
}

void KillAndReap(pid_t pid)
{
    ::kill(pid, SIGKILL);
    // Never a blocking wait: a host that ignores SIGCHLD would have it wait for every
    // child it has.
    while (PollChild(pid).state == ChildState::kRunning) ::usleep(200);
}

} // namespace

pid_t StartProgram(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv[0].empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    std::lock_guard<std::mutex> lock(g_childrenLock);
    Children().push_back({pid, FileNameOf(argv[0])});
    return pid;
}

ChildResult WaitProgram(pid_t pid, std::chrono::milliseconds limit)
{
    if (!IsListed(pid)) return {};
    const ChildResult r = WaitChild(pid, std::chrono::steady_clock::now() + limit);
    if (r.state != ChildState::kRunning) Unlist(pid);
    return r;
}

int RunProgramAndWait(const std::vector<std::string>& argv)
{
    const pid_t pid = StartProgram(argv);
    if (pid < 0) return -1;
    const ChildResult r = WaitProgram(pid, std::chrono::hours(24 * 365));
    return r.state == ChildState::kExited ? r.exitCode : -1;
}

bool EndProgram(pid_t pid)
{
    if (!IsListed(pid)) return false;
    KillAndReap(pid);
    Unlist(pid);
    return true;
}

std::vector<ChildProcess> ListChildProcesses()
{
    std::vector<ChildProcess> listed;
    {
        std::lock_guard<std::mutex> lock(g_childrenLock);
        listed = Children();
    }
    std::vector<ChildProcess> running;
    for (const ChildProcess& c : listed) {
        if (PollChild(c.pid).state == ChildState::kRunning) running.push_back(c);
        else Unlist(c.pid);
    }
    return running;
}

int EndProgramsNamed(const std::string& program)
{
    int ended = 0;
    for (const ChildProcess& c : ListChildProcesses()) {
        if (!SameNameIgnoringCase(c.program, program)) continue;
        if (EndProgram(c.pid)) ++ended;
    }
    return ended;
}

// ---- programs with captured output ----

CapturedRun RunProgramCaptured(const std::vector<std::string>& argv, const ProgramLimits& limits)
{
    CapturedRun run;
    if (argv.empty() || argv[0].find('/') == std::string::npos) return run;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return run;
    // Everything the child needs is made before the fork: after it, only system calls.
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    struct rlimit memory{};
    memory.rlim_cur = memory.rlim_max = static_cast<rlim_t>(limits.addressSpace);
    const ChildSetUp setUp = SetUpFor(limits, limits.addressSpace > 0 ? &memory : nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        LimitChild(setUp);
        if (devNull >= 0) ::dup2(devNull, 0);
        ::dup2(pipeFds[1], 1);
        // The program starts with no signal blocked, whatever the thread that forked had.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (devNull >= 0) ::close(devNull);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return run;
    }
    {
        std::lock_guard<std::mutex> lock(g_childrenLock);
        Children().push_back({pid, FileNameOf(argv[0])});
    }
    const auto until = std::chrono::steady_clock::now() + limits.wait;
    bool timedOut = false, tooLong = false;
    std::uint8_t buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        struct pollfd p{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break; // the end of the child's output
        if (run.output.size() + static_cast<std::size_t>(got) > limits.maxOutput) {
            tooLong = true;
            break;
        }
        run.output.insert(run.output.end(), buffer, buffer + got);
    }
    ::close(pipeFds[0]);
    ChildResult result{ChildState::kRunning, 0};
    // The output ended: the child is ending too, given what is left of the wait.
    if (!timedOut && !tooLong) result = WaitChild(pid, until);
    if (result.state == ChildState::kRunning) {
        KillAndReap(pid);
        if (!tooLong) timedOut = true;
    }
    Unlist(pid);
    if (tooLong) run.end = CapturedRun::End::kOutputTooLong;
    else if (timedOut) run.end = CapturedRun::End::kTimedOut;
    else if (result.state == ChildState::kExited) {
        run.end = CapturedRun::End::kExited;
        run.exitCode = result.exitCode;
    } else run.end = CapturedRun::End::kCrashed;
    if (run.end != CapturedRun::End::kExited) run.output.clear();
    return run;
}

// ---- memory shared with children ----

std::unique_ptr<SharedMemory> SharedMemory::Create(std::size_t bytes)
{
    void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) return nullptr;
    return std::unique_ptr<SharedMemory>(new SharedMemory(data, bytes));
}

SharedMemory::~SharedMemory()
{
    ::munmap(m_data, m_bytes);
}

// ---- forked runs ----

namespace {
// Set by the child after the shared block, once the work succeeded.
constexpr std::uint32_t kDoneMark = 0x444F4E45;
std::size_t MarkOffset(std::size_t bytes)
{
    return (bytes + 3) / 4 * 4;
}

// The bytes of address space this process has mapped (the first field of statm, in
// pages); 0 when it cannot be read.
std::uint64_t MappedBytes()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return 0;
    const std::uint64_t pages = std::strtoull(text, nullptr, 10);
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// The RLIMIT_AS a child gets for `extra` bytes beyond what it starts with, never above
// a limit the process already has; false when it cannot be worked out. Read before the
// fork: the child only makes the one system call.
bool AddressSpaceCap(std::uint64_t extra, struct rlimit& cap)
{
    const std::uint64_t mapped = MappedBytes();
    if (mapped == 0 || mapped > RLIM_INFINITY - 1 - extra || ::getrlimit(RLIMIT_AS, &cap) != 0) return false;
    cap.rlim_cur = std::min<rlim_t>(cap.rlim_cur, static_cast<rlim_t>(mapped + extra));
    return true;
}
} // namespace

std::unique_ptr<ForkedRun> ForkedRun::Start(const std::function<bool(void* shared)>& work, std::size_t sharedBytes,
                                            const ChildLimits& limits)
{
    std::unique_ptr<SharedMemory> block = SharedMemory::Create(MarkOffset(sharedBytes) + 4);
    if (!block) return nullptr;
    void* shared = block->Data();
    std::unique_ptr<ForkedRun> run(new ForkedRun(std::move(block)));
    auto* mark = reinterpret_cast<volatile std::uint32_t*>(static_cast<char*>(shared) + MarkOffset(sharedBytes));
    const bool capped = limits.addressSpace != kNoAddressSpaceLimit;
    struct rlimit cap{};
    // A limit asked for that cannot be worked out is not dropped silently: no child.
    if (capped && !AddressSpaceCap(limits.addressSpace, cap)) return nullptr;
    const ChildSetUp setUp = SetUpFor(limits, capped ? &cap : nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        LimitChild(setUp);
        const bool ok = work(shared);
        if (ok) *mark = kDoneMark;
        ::_exit(ok ? 0 : 1);
    }
    if (child < 0) {
        run->m_state = State::kFailed;
        return nullptr;
    }
    run->m_child = child;
    return run;
}

ForkedRun::~ForkedRun()
{
    if (m_state == State::kRunning && m_child > 0 && PollChild(m_child).state == ChildState::kRunning)
        KillAndReap(m_child);
}

ForkedRun::State ForkedRun::Wait(std::chrono::milliseconds budget)
{
    if (m_state != State::kRunning) return m_state;
    return Settle(WaitChild(m_child, std::chrono::steady_clock::now() + budget));
}

ForkedRun::State ForkedRun::Settle(const ChildResult& r)
{
    if (r.state == ChildState::kRunning) return m_state;
    // Without a status (kUnknown: the host reaps its own children) the mark alone tells.
    const bool exitedWell = r.state == ChildState::kExited ? r.exitCode == 0 : r.state == ChildState::kUnknown;
    const auto* mark =
        reinterpret_cast<volatile std::uint32_t*>(static_cast<char*>(m_block->Data()) + m_block->Size() - 4);
    m_state = exitedWell && *mark == kDoneMark ? State::kDone : State::kFailed;
    return m_state;
}

} // namespace plat
