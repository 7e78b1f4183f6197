// Child processes: the one way the system runs anything outside itself. Programs are
// started from an argument vector (never through a shell, so a path with spaces arrives
// as one argument), waited for with a time limit and ended; only processes this process
// started are ever listed or ended. A function of ours that calls a library we do not
// trust runs in a forked child under the children's limits (ChildLimits) and hands its
// result back through shared memory, so that a crash or a hang costs that result, never the host.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace plat {

// A program started by this process.
struct ChildProcess {
    pid_t pid = -1;
    std::string program; // the file name of the program (no folder), as started
};

// Starts argv[0] (looked up on PATH when it holds no '/') with the arguments; -1 when it
// cannot be started (no such program, not executable). The child is listed until it is
// reaped by WaitProgram, EndProgram or ListChildProcesses.
pid_t StartProgram(const std::vector<std::string>& argv);

enum class ChildState { kRunning, kExited, kCrashed, kUnknown };
struct ChildResult {
    ChildState state = ChildState::kUnknown;
    int exitCode = 0; // for kExited
};
// Waits at most `limit` for a listed child to end, and reaps it when it did; kUnknown for a
// process that is not one of ours.
ChildResult WaitProgram(pid_t pid, std::chrono::milliseconds limit);
// Starts the program and waits for it without a limit; the exit code, or -1 when it could
// not be started or did not exit normally.
int RunProgramAndWait(const std::vector<std::string>& argv);
// Ends a listed child (SIGKILL) and reaps it; false for a process that is not ours.
bool EndProgram(pid_t pid);
// The children still running, oldest first; ended ones are reaped and dropped.
std::vector<ChildProcess> ListChildProcesses();
// Ends every listed child whose program file name equals `program` (no folder; ASCII case
// ignored); the number ended.
int EndProgramsNamed(const std::string& program);

// The limits every child of this process runs under, a program or a forked function
// alike. The child is ended by the processor time it uses (RLIMIT_CPU), which other work
// on a busy machine does not use up, and by a wall-clock backstop several times longer
// (kBackstopFactor) for one that waits without using the processor (on a pipe, a lock, a
// device) or outlives the thread that forked it; its address space is limited too.
struct ChildLimits {
    static constexpr int kBackstopFactor = 6;
    std::chrono::seconds cpuTime{0};       // RLIMIT_CPU; 0 for none
    std::chrono::milliseconds wait{10000}; // the backstop: how long the child may run on the clock
    // RLIMIT_AS in bytes (for a forked function, beyond what it starts with); 0 for none.
    std::uint64_t addressSpace = 0;

    // `cpu` of processor time and the backstop that goes with it.
    static constexpr ChildLimits OfCpuTime(std::chrono::seconds cpu, std::uint64_t addressSpace = 0)
    {
        return {cpu, cpu * kBackstopFactor, addressSpace};
    }
};

// A program run with its standard output captured: the output is read into memory up to
// a bound, under the child's limits. One that writes past the bound, outlives the wait or
// is ended by a limit is killed and reported so; its output is never taken as whole.
struct ProgramLimits : ChildLimits {
    std::size_t maxOutput = 1 << 20; // bytes of standard output taken
};
struct CapturedRun {
    enum class End { kExited, kCrashed, kTimedOut, kOutputTooLong, kNotStarted };
    End end = End::kNotStarted;
    int exitCode = 0; // for kExited
    std::vector<std::uint8_t> output;
    bool Succeeded() const { return end == End::kExited && exitCode == 0; }
};
// Runs argv[0] (a path; PATH is not searched) with the arguments; standard input is
// /dev/null and standard error is kept. Forked on the main thread, the child ends with
// this process (a parent-death signal), as ForkedRun's children do.
CapturedRun RunProgramCaptured(const std::vector<std::string>& argv, const ProgramLimits& limits);

// Memory shared with the children forked after it was made: what one of them writes, the
// others and this process see. Zero-filled; unmapped with the object.
class SharedMemory {
public:
    // nullptr when it cannot be mapped.
    static std::unique_ptr<SharedMemory> Create(std::size_t bytes);
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    void* Data() const { return m_data; }
    std::size_t Size() const { return m_bytes; }

private:
    SharedMemory(void* data, std::size_t bytes) : m_data(data), m_bytes(bytes) {}
    void* m_data;
    std::size_t m_bytes;
};

// A function of ours run in a forked child, its result handed back through a shared block
// of memory. The child runs under its limits (ChildLimits): one that outlives them is
// killed. A child forked on the main thread is killed too when this process dies; one
// forked on another thread ends by its limits (the signal would come when that thread ends).
class ForkedRun {
public:
    enum class State { kRunning, kDone, kFailed };
    static constexpr std::uint64_t kNoAddressSpaceLimit = 0;
    // The function fills the shared block and returns true on success (the exit status
    // of the child). nullptr when no child could be started. With an address-space limit
    // the child may map at most that many bytes beyond the address space it starts with
    // (the parent's, which may already be large); work that needs more fails, as its
    // allocations do. The limit is relative so that a large parent, or a sanitizer's
    // reserved shadow, does not leave the child unable to allocate at all.
    static std::unique_ptr<ForkedRun> Start(const std::function<bool(void* shared)>& work, std::size_t sharedBytes,
                                            const ChildLimits& limits);
    ~ForkedRun(); // kills a child still running and reaps it
    ForkedRun(const ForkedRun&) = delete;
    ForkedRun& operator=(const ForkedRun&) = delete;

    // Waits at most `budget` for the child; never blocks past it.
    State Wait(std::chrono::milliseconds budget);
    State GetState() const { return m_state; }
    // The shared block: what the child wrote, once kDone.
    void* Shared() const { return m_block->Data(); }

private:
    explicit ForkedRun(std::unique_ptr<SharedMemory> block) : m_block(std::move(block)) {}
    State Settle(const ChildResult& result);

    std::unique_ptr<SharedMemory> m_block;
    pid_t m_child = -1;
    State m_state = State::kRunning;
};

} // namespace plat
