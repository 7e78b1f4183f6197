// A clock of the processor time the calling thread has used: a test that compares how long
// two pieces of work take, or holds one to a budget, measures the work itself, not the
// time other programs on a busy machine took from it.
#pragma once
#include <chrono>
#include <ctime>

namespace testsupport {

struct ThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept
    {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
    }
};

} // namespace testsupport
