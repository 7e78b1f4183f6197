// A private print server for the printing tests: Debian's cupsd started with its
// configuration, spool, logs and socket in a private temporary folder, FileDevice on and
// queues that write each job into a file of that folder (a one-line filter of ours passes
// the PDF through). CUPS_SERVER points libcups (and every program the test starts) at it;
// no printer of the machine is asked or touched. The server is stopped when the object
// goes, and with the test program if that dies first.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <string>
#include <thread>

namespace testsupport {

class PrivatePrintServer {
public:
    PrivatePrintServer();
    ~PrivatePrintServer();
    PrivatePrintServer(const PrivatePrintServer&) = delete;
    PrivatePrintServer& operator=(const PrivatePrintServer&) = delete;

    // Whether the server runs and answers; why not otherwise.
    bool Running() const { return m_pid > 0 && m_error.empty(); }
    const std::string& Error() const { return m_error; }

    // Adds a queue on A4 at `dpi` (an upright page with a 6.35 mm printable margin at the
    // sides and 12.7 mm at the top and bottom) that writes its jobs into QueueFile(name).
    // The tests' queues are of 150 dpi, which keeps the pages they render small.
    bool AddQueue(const std::string& name, bool colour, bool makeDefault, int dpi = 150);
    bool RejectJobs(const std::string& name);
    std::string QueueFile(const std::string& name) const { return m_dir + "out/" + name + ".pdf"; }
    // The queue's file once a job wrote a whole PDF into it (it ends with its trailer);
    // empty when none came within a few seconds. Remove the file before the job.
    std::string AwaitJob(const std::string& name) const;
    const std::string& Dir() const { return m_dir; }

private:
    bool Write(const std::string& name, const std::string& text, int mode = 0644);
    bool Admin(const std::string& program, const std::initializer_list<std::string>& args);

    std::string m_dir;   // with a trailing '/'
    std::string m_error;
    pid_t m_pid = -1;
};

// A print server that accepts every connection and never answers, as one behind a stalled
// link does: a socket of its own in the folder, whose connections are taken and held
// until the object goes. Point CUPS_SERVER at Path() to ask it.
class SilentPrintServer {
public:
    explicit SilentPrintServer(const std::string& folder);
    ~SilentPrintServer();
    SilentPrintServer(const SilentPrintServer&) = delete;
    SilentPrintServer& operator=(const SilentPrintServer&) = delete;

    bool Listening() const { return m_socket >= 0; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    int m_socket = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_taker;
};

} // namespace testsupport
