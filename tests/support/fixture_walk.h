// Walks the fixture folders tests/fixtures/<format>/pass, fail and hang: every file in
// pass must be read, every file in fail refused cleanly, and every file in hang finish,
// read or refused, within a time bound. A finding of a fuzz target or a user's bad file
// becomes a file in one of them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace testsupport {

// Processor time of this process and of its children that have ended.
inline std::chrono::milliseconds ProcessorTimeSpent()
{
    auto ms = [](const timeval& t) { return std::int64_t(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return std::chrono::milliseconds(ms(self.ru_utime) + ms(self.ru_stime) + ms(children.ru_utime) +
                                     ms(children.ru_stime));
}

// How long one piece of work took, judged against a bound: the processor time it used must
// stay within the bound (a runaway loop), and the time on the clock within six times it (a
// wait that never ends), so that a machine busy with other work does not fail it.
class TimeBound {
public:
    explicit TimeBound(std::chrono::milliseconds bound) : m_bound(bound) {}
    bool Kept() const { return ProcessorSpent() <= m_bound && ClockSpent() <= m_bound * kClockFactor; }
    std::chrono::milliseconds ProcessorSpent() const { return ProcessorTimeSpent() - m_processorStart; }
    std::chrono::milliseconds ClockSpent() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_clockStart);
    }

private:
    static constexpr int kClockFactor = 6;
    std::chrono::milliseconds m_bound;
    std::chrono::milliseconds m_processorStart = ProcessorTimeSpent();
    std::chrono::steady_clock::time_point m_clockStart = std::chrono::steady_clock::now();
};

enum class FixtureKind { kPass, kFail, kHang };

inline const char* FixtureFolder(FixtureKind kind)
{
    return kind == FixtureKind::kPass ? "pass" : kind == FixtureKind::kFail ? "fail" : "hang";
}

// The files of <root>/<format>/<kind>, sorted; none when the folder is missing.
inline std::vector<std::filesystem::path> FixtureFilesUnder(const std::filesystem::path& root, const std::string& format,
                                                            FixtureKind kind)
{
    std::vector<std::filesystem::path> files;
    const std::filesystem::path dir = root / format / FixtureFolder(kind);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().filename() != "README.md") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The files of tests/fixtures/<format>/<kind>, sorted; none when the folder is missing.
inline std::vector<std::filesystem::path> FixtureFiles(const std::string& format, FixtureKind kind)
{
    const char* root = std::getenv("QUILN_FIXTURES");
    if (!root) return {};
    return FixtureFilesUnder(root, format, kind);
}

using FixtureCheck = std::function<void(const std::filesystem::path&, FixtureKind)>;

// Runs `check` on every file of <root>/<format>/pass, fail and hang: it gets the file and
// its folder's kind and asserts what that kind asks; each call must finish within the
// bound. Files made at test time are walked this way from a folder of their own.
inline void WalkFixturesUnder(const std::filesystem::path& root, const std::string& format,
                              std::chrono::milliseconds bound, const FixtureCheck& check)
{
    int walked = 0;
    for (FixtureKind kind : {FixtureKind::kPass, FixtureKind::kFail, FixtureKind::kHang}) {
        for (const auto& file : FixtureFilesUnder(root, format, kind)) {
            SCOPED_TRACE(std::string(FixtureFolder(kind)) + "/" + file.filename().string());
            const TimeBound timing(bound);
            check(file, kind);
            EXPECT_TRUE(timing.Kept()) << "took too long: " << timing.ProcessorSpent().count()
                                       << " ms of processor time, " << timing.ClockSpent().count()
                                       << " ms on the clock, bound " << bound.count() << " ms";
            ++walked;
        }
    }
    EXPECT_GT(walked, 0) << "no fixtures found for " << format;
}

// The same over tests/fixtures.
inline void WalkFixtures(const std::string& format, std::chrono::milliseconds bound, const FixtureCheck& check)
{
    const char* root = std::getenv("QUILN_FIXTURES");
    ASSERT_NE(root, nullptr);
    WalkFixturesUnder(root, format, bound, check);
}

} // namespace testsupport
