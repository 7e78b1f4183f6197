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
#include <utility>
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

// quiln-host running a script read from its standard input in dir, fed and read as it
// goes: a test can wait for a line, look at the host between lines, and time each line.
class PipedHost {
public:
    explicit PipedHost(const std::filesystem::path& dir)
    {
        int in[2], out[2];
        if (::pipe(in) != 0) return;
        if (::pipe(out) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            if (::chdir(dir.c_str()) != 0) ::_exit(127);
            ::execl(QUILN_HOST_PATH, QUILN_HOST_PATH, "run", "-", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
        m_last = std::chrono::steady_clock::now();
    }
    ~PipedHost() { Finish(); }
    PipedHost(const PipedHost&) = delete;
    PipedHost& operator=(const PipedHost&) = delete;

    pid_t Pid() const { return m_pid; }
    bool Say(const std::string& lines)
    {
        return m_in >= 0 && ::write(m_in, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    }
    // Reads the host's lines until one starts with `start` (true) or the host ends (false).
    bool Await(const std::string& start)
    {
        for (;;) {
            for (const auto& [line, seconds] : m_lines)
                if (line.rfind(start, 0) == 0) return true;
            if (!ReadMore()) return false;
        }
    }
    // Ends the script and waits for the host; every line it printed, each with the seconds
    // since the line before (the first since the host started).
    const std::vector<std::pair<std::string, double>>& Finish()
    {
        if (m_in >= 0) {
            ::close(m_in);
            m_in = -1;
        }
        while (ReadMore()) {
        }
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        return m_lines;
    }
    // The lines so far, one a line.
    std::string Text() const
    {
        std::string text;
        for (const auto& [line, seconds] : m_lines) text += line + "\n";
        return text;
    }

private:
    bool ReadMore()
    {
        if (m_out < 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        if (n <= 0) {
            ::close(m_out);
            m_out = -1;
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        m_pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = m_pending.find('\n')) != std::string::npos; m_pending.erase(0, end + 1)) {
            m_lines.emplace_back(m_pending.substr(0, end), std::chrono::duration<double>(now - m_last).count());
            m_last = now;
        }
        return true;
    }

    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    std::string m_pending;
    std::vector<std::pair<std::string, double>> m_lines;
    std::chrono::steady_clock::time_point m_last;
};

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
