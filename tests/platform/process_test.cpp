#include "platform/base/process.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/base/system.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool Listed(pid_t pid)
{
    const auto children = plat::ListChildProcesses();
    return std::any_of(children.begin(), children.end(), [pid](const plat::ChildProcess& c) { return c.pid == pid; });
}

} // namespace

TEST(ProcessService, ArgumentsArriveWholeAndExitCodesComeBack)
{
    const fs::path dir = fs::path(plat::TempDirUtf8()) / "process args";
    fs::create_directories(dir);
    // No shell: the spaces and the quote stay inside the one argument.
    const fs::path file = dir / "a b 'c'.txt";
    EXPECT_EQ(plat::RunProgramAndWait({"touch", file.string()}), 0);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    struct Case {
        std::vector<std::string> argv;
        int code;
    };
    const Case cases[] = {
        {{"true"}, 0},
        {{"false"}, 1},
        {{"no-such-program-of-quiln"}, -1},
        {{""}, -1},
        {{"sh", "-c", "kill -SEGV $$"}, -1}, // crashed: no exit code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv[0]);
        EXPECT_EQ(plat::RunProgramAndWait(c.argv), c.code);
    }
    EXPECT_TRUE(plat::ListChildProcesses().empty());
}

TEST(ProcessService, OnlyOwnChildrenAreListedWaitedForAndEnded)
{
    const pid_t a = plat::StartProgram({"sleep", "30"});
    const pid_t b = plat::StartProgram({"/bin/sleep", "30"});
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_TRUE(Listed(a));
    EXPECT_TRUE(Listed(b));
    EXPECT_EQ(plat::WaitProgram(a, 20ms).state, plat::ChildState::kRunning);

    // Not ours: our own parent, and this process.
    EXPECT_FALSE(plat::EndProgram(::getppid()));
    EXPECT_FALSE(plat::EndProgram(::getpid()));
    EXPECT_EQ(plat::WaitProgram(::getppid(), 1ms).state, plat::ChildState::kUnknown);

    // By name: both, whatever folder started them, and ASCII case is ignored.
    EXPECT_EQ(plat::EndProgramsNamed("other"), 0);
    EXPECT_EQ(plat::EndProgramsNamed("SLEEP"), 2);
    EXPECT_FALSE(Listed(a));
    EXPECT_FALSE(Listed(b));
    // Reaped: no such process remains.
    EXPECT_NE(::kill(a, 0), 0);
    EXPECT_NE(::kill(b, 0), 0);

    const pid_t c = plat::StartProgram({"sleep", "30"});
    EXPECT_TRUE(plat::EndProgram(c));
    EXPECT_FALSE(plat::EndProgram(c)) << "already ended";
    EXPECT_TRUE(plat::ListChildProcesses().empty());
}

TEST(ProcessService, AForkedRunHandsItsResultBackOrIsReportedAndReaped)
{
    // A second of processor time with a backstop of a second on the clock; or of a minute,
    // for work that must end by its processor time, or that waits past it without using any
    // (as work on a machine busy with other work does) and must not be ended for that.
    const plat::ChildLimits tight{.cpuTime = 1s, .wait = 1s};
    const plat::ChildLimits patient{.cpuTime = 1s, .wait = 60s};
    struct Case {
        const char* name;
        std::function<bool(void*)> work;
        plat::ChildLimits limits;
        plat::ForkedRun::State state;
    };
    const Case cases[] = {
        {"fills the block", [](void* shared) { std::memcpy(shared, "result", 7); return true; }, tight,
         plat::ForkedRun::State::kDone},
        {"reports failure", [](void*) { return false; }, tight, plat::ForkedRun::State::kFailed},
        {"crashes", [](void*) { ::raise(SIGSEGV); return true; }, tight, plat::ForkedRun::State::kFailed},
        {"waits past its backstop", [](void*) { for (;;) ::pause(); return true; }, tight,
         plat::ForkedRun::State::kFailed},
        {"spins past its processor time", [](void*) {
             volatile unsigned spins = 0;
             for (;;) spins = spins + 1;
             return true;
         },
         patient,
         plat::ForkedRun::State::kFailed},
        {"waits longer than its processor time",
         [](void* shared) {
             ::sleep(2);
             std::memcpy(shared, "result", 7);
             return true;
         },
         patient, plat::ForkedRun::State::kDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        auto run = plat::ForkedRun::Start(c.work, 16, c.limits);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->Wait(c.limits.wait + 2s), c.state);
        if (c.state == plat::ForkedRun::State::kDone) {
            EXPECT_STREQ(static_cast<const char*>(run->Shared()), "result");
        }
        if (c.limits.wait == patient.wait) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, patient.wait / 2) << "ended by the backstop";
        }
    }

    // One given up while still running is killed and reaped when it goes.
    pid_t child = 0;
    {
        auto run = plat::ForkedRun::Start([](void* shared) {
            *static_cast<pid_t*>(shared) = ::getpid();
            for (;;) ::pause();
            return true;
        }, sizeof(pid_t), plat::ChildLimits{.wait = 30s});
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->Wait(50ms), plat::ForkedRun::State::kRunning);
        for (int i = 0; i < 200 && child == 0; ++i) {
            child = *static_cast<volatile pid_t*>(run->Shared());
            if (child == 0) ::usleep(5000);
        }
        ASSERT_GT(child, 0);
    }
    EXPECT_NE(::kill(child, 0), 0);
}

namespace {

// Work that maps `bytes` of fresh address space in blocks of 16 MiB, never touched, so
// that the test takes no real memory; fails when a block cannot be mapped.
std::function<bool(void*)> Mapping(std::uint64_t bytes)
{
    return [bytes](void*) {
        constexpr std::size_t kBlock = std::size_t(16) << 20;
        for (std::uint64_t got = 0; got < bytes; got += kBlock)
            if (::mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == MAP_FAILED)
                return false;
        return true;
    };
}

} // namespace

TEST(ProcessService, AForkedRunUnderAnAddressSpaceLimitFailsPastIt)
{
    constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
    const struct {
        const char* name;
        std::uint64_t maps, limit;
        plat::ForkedRun::State state;
    } cases[] = {
        {"within the limit", 64 * kMiB, 256 * kMiB, plat::ForkedRun::State::kDone},
        {"past the limit", 512 * kMiB, 256 * kMiB, plat::ForkedRun::State::kFailed},
        {"no limit", 512 * kMiB, plat::ForkedRun::kNoAddressSpaceLimit, plat::ForkedRun::State::kDone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = plat::ForkedRun::Start(Mapping(c.maps), 16, plat::ChildLimits{.wait = 5s, .addressSpace = c.limit});
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->Wait(5s), c.state);
    }
    // The parent is not limited by its child's limit.
    void* own = ::mmap(nullptr, 512 * kMiB, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(own, MAP_FAILED);
    if (own != MAP_FAILED) ::munmap(own, 512 * kMiB);
}

TEST(ProcessService, ACapturedRunTakesItsOutputOrIsEndedByItsLimits)
{
    struct Case {
        const char* name;
        std::string script;
        plat::ProgramLimits limits;
        plat::CapturedRun::End end;
        int exitCode;
        std::string output;
    };
    plat::ProgramLimits roomy;
    roomy.wait = 10s;
    plat::ProgramLimits small = roomy;
    small.maxOutput = 1000;
    plat::ProgramLimits shortWait = roomy;
    shortWait.wait = 300ms;
    plat::ProgramLimits cpu = roomy;
    cpu.cpuTime = 1s;
    plat::ProgramLimits memory = roomy;
    memory.addressSpace = 64u << 20;
    const Case cases[] = {
        {"output and exit code", "printf 'a\\0b'; exit 3", roomy, plat::CapturedRun::End::kExited, 3, std::string("a\0b", 3)},
        {"more output than the bound", "head -c 5000 /dev/zero", small, plat::CapturedRun::End::kOutputTooLong, 0, ""},
        {"the bound exactly", "head -c 1000 /dev/zero", small, plat::CapturedRun::End::kExited, 0, std::string(1000, '\0')},
        {"a crash", "kill -SEGV $$", roomy, plat::CapturedRun::End::kCrashed, 0, ""},
        // The output closed while the program goes on: the wait still ends it.
        {"a hang after closing its output", "exec >&-; sleep 30", shortWait, plat::CapturedRun::End::kTimedOut, 0, ""},
        {"a spin past its CPU time", "while :; do :; done", cpu, plat::CapturedRun::End::kCrashed, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        const plat::CapturedRun run = plat::RunProgramCaptured({"/bin/sh", "-c", c.script}, c.limits);
        EXPECT_EQ(run.end, c.end);
        if (c.end == plat::CapturedRun::End::kExited) {
            EXPECT_EQ(run.exitCode, c.exitCode);
        }
        EXPECT_EQ(std::string(run.output.begin(), run.output.end()), c.output);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
    }
    // An allocation past the memory limit fails in the program, which cannot finish its work.
    const plat::CapturedRun big =
        plat::RunProgramCaptured({"/usr/bin/awk", "BEGIN { s = sprintf(\"%300000000s\", \"\"); print \"whole\" }"}, memory);
    EXPECT_FALSE(big.Succeeded());
    EXPECT_EQ(std::string(big.output.begin(), big.output.end()).find("whole"), std::string::npos);
    EXPECT_EQ(plat::RunProgramCaptured({"no-folder-in-name"}, roomy).end, plat::CapturedRun::End::kNotStarted);
    EXPECT_TRUE(plat::ListChildProcesses().empty());
}

namespace {

// Whether the process is gone, or dead and waiting to be reaped by whoever took it over.
bool Ended(pid_t pid)
{
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!stat) return true;
    char state = 0;
    const int read = std::fscanf(stat, "%*d (%*[^)]) %c", &state);
    std::fclose(stat);
    return read == 1 && (state == 'Z' || state == 'X');
}

// The number written into the file once it is there; 0 when none comes within a while.
pid_t AwaitPid(const std::string& path)
{
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
        if (std::FILE* file = std::fopen(path.c_str(), "r")) {
            long pid = 0;
            const int read = std::fscanf(file, "%ld\n", &pid);
            std::fclose(file);
            if (read == 1 && pid > 0) return static_cast<pid_t>(pid);
        }
        std::this_thread::sleep_for(10ms);
    }
    return 0;
}

} // namespace

// A host killed while a reader or a forked child of it works (a Word import, a media
// probe) leaves neither behind: each gets the parent-death signal and ends with it.
TEST(ProcessService, ChildrenEndWithTheHostThatStartedThem)
{
    const fs::path dir = fs::path(plat::Utf16ToUtf8(plat::TempDir())) / "pdeathsig";
    fs::create_directories(dir);
    struct Case {
        const char* name;
        std::function<void(const std::string& pidFile)> hostWork;
    } cases[] = {
        {"a program run with its output captured",
         [](const std::string& pidFile) {
             plat::ProgramLimits limits;
             limits.wait = 60s;
             plat::RunProgramCaptured({"/bin/sh", "-c", "echo $$ > '" + pidFile + "'; exec sleep 30"}, limits);
         }},
        {"a forked run",
         [](const std::string& pidFile) {
             auto run = plat::ForkedRun::Start(
                 [&](void*) {
                     if (std::FILE* file = std::fopen(pidFile.c_str(), "w")) {
                         std::fprintf(file, "%ld\n", static_cast<long>(::getpid()));
                         std::fclose(file);
                     }
                     ::sleep(30);
                     return true;
                 },
                 0, plat::ChildLimits{.wait = 60s});
             if (run) run->Wait(60s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pidFile = (dir / "child.pid").string();
        fs::remove(pidFile);
        const pid_t host = ::fork();
        ASSERT_GE(host, 0);
        if (host == 0) {
            c.hostWork(pidFile);
            ::_exit(0);
        }
        const pid_t child = AwaitPid(pidFile);
        ::kill(host, SIGKILL);
        int status = 0;
        ::waitpid(host, &status, 0);
        ASSERT_GT(child, 0) << "the host's child never started";
        const auto killed = std::chrono::steady_clock::now();
        while (!Ended(child) && std::chrono::steady_clock::now() - killed < 1s) std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(Ended(child)) << "the child outlived its host by a second";
        if (!Ended(child)) ::kill(child, SIGKILL);
    }
    fs::remove_all(dir);
}
