// Runs quiln-host as a user runs it, from a working folder, for the host tests.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/system.h"
#include "platform/gfx/bitmap.h"

namespace hosttest {

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;
};

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// quiln-host with the arguments, run in dir: its outputs and exit status (-1 when it did
// not exit normally). With a time limit, a host still running then is killed and its
// status is kTimedOut.
constexpr int kTimedOut = -2;
inline Outcome RunHost(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(0))
{
    const std::filesystem::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0 || ::chdir(dir.c_str()) != 0)
            ::_exit(127);
        std::vector<char*> argv{const_cast<char*>(QUILN_HOST_PATH)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(QUILN_HOST_PATH, argv.data());
        ::_exit(127);
    }
    Outcome outcome;
    int status = 0;
    bool timedOut = false;
    if (child > 0 && limit.count() > 0) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= end) {
                ::kill(child, SIGKILL);
                timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (timedOut) {
        ::waitpid(child, &status, 0);
        outcome.status = kTimedOut;
    } else if (child > 0 && (limit.count() > 0 || ::waitpid(child, &status, 0) == child) && WIFEXITED(status)) {
        outcome.status = WEXITSTATUS(status);
    }
    outcome.out = ReadText(out);
    outcome.err = ReadText(err);
    return outcome;
}

// A test that runs scripts through quiln-host in a private folder, the control registered
// in a registry of its own there.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = plat::MakePrivateTempDir(plat::TempDirUtf8());
        ::setenv("QUILN_REGISTRY_DIR", (m_dir / "registry").c_str(), 1);
        // Scripts that insert dates or time clips read the host's clock pinned at
        // 1 January 2000, as every run must give the same result.
        ::setenv("QUILN_FIXED_CLOCK", "1", 1);
        ASSERT_EQ(Host({"register", QUILN_LIBRARY_PATH}), 0) << m_out;
    }
    void TearDown() override
    {
        ::unsetenv("QUILN_REGISTRY_DIR");
        ::unsetenv("QUILN_FIXED_CLOCK");
        std::filesystem::remove_all(m_dir);
    }
    // Runs quiln-host in the folder; its status, with its output and errors in m_out.
    int Host(const std::vector<std::string>& args)
    {
        const Outcome outcome = RunHost(m_dir, args);
        m_out = outcome.out + outcome.err;
        return outcome.status;
    }
    int Run(const std::string& script)
    {
        std::ofstream(m_dir / "script.txt", std::ios::binary) << script;
        return Host({"run", "script.txt"});
    }
    // A picture the script wrote into the folder.
    std::unique_ptr<plat::Bitmap> Picture(const char* name)
    {
        return plat::Bitmap::LoadPng(plat::Utf8ToUtf16((m_dir / name).string()));
    }
    std::filesystem::path m_dir;
    std::string m_out;
};

} // namespace hosttest
