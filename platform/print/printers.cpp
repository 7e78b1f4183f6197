#include "platform/print/printers.h"

#include <cups/cups.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/file/file_ops.h"

namespace plat {

namespace {

constexpr int kA4Width = 21000; // hundredths of a millimetre
constexpr int kA4Height = 29700;

std::mutex g_mutex;
std::optional<std::vector<PrintDestination>> g_testList;

bool SideOk(long long hundredths)
{
    return hundredths >= kMinPaperMm * 100LL && hundredths <= kMaxPaperMm * 100LL;
}

PrintDestination PdfFileDestination()
{
    PrintDestination dest;
    dest.name = kPdfFileDestination;
    dest.isFile = true;
    return dest;
}

// One conversation with the print server, on a connection of its own whose every wait
// ends at one deadline: a server that accepts and never answers (a stalled link) costs
// kPrintServerWait, never libcups' own minute a request. Once the deadline passed, the
// rest of the conversation fails at once.
class ServerConnection {
public:
    ServerConnection() : m_deadline(std::chrono::steady_clock::now() + kPrintServerWait)
    {
        // libcups keeps the server it first found: each conversation starts anew from the
        // environment (CUPS_SERVER, the client configuration).
        cupsSetServer(nullptr);
        m_server = cupsServer();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(kPrintServerWait).count();
        m_http = httpConnect2(m_server.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              static_cast<int>(left), nullptr);
        if (m_http) httpSetTimeout(m_http, kWaitSlice, &ServerConnection::KeepWaiting, this);
    }
    ~ServerConnection()
    {
        if (m_http) httpClose(m_http);
    }
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    http_t* Get() const { return m_http; }
    const std::string& Server() const { return m_server; }
    // The deadline passed while the server was asked: it did not answer in time.
    bool Silent() const { return m_silent; }

    // Asks the server for its default destination, the cheapest question: false when it
    // did not answer (unreachable, or silent past the deadline).
    bool Answers()
    {
        if (!m_http) return false;
        ippDelete(cupsDoRequest(m_http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
        return !m_silent;
    }

private:
    // libcups waits in slices of this many seconds and asks KeepWaiting after each.
    static constexpr double kWaitSlice = 0.25;

    static int KeepWaiting(http_t*, void* self)
    {
        auto* connection = static_cast<ServerConnection*>(self);
        if (std::chrono::steady_clock::now() < connection->m_deadline) return 1;
        connection->m_silent = true;
        return 0;
    }

    std::chrono::steady_clock::time_point m_deadline;
    std::string m_server;
    http_t* m_http = nullptr;
    bool m_silent = false;
};

// What the last conversations found of a server that did not answer in time: which
// server, since when, and whether the user was told.
struct Silence {
    std::string server;
    std::chrono::steady_clock::time_point since;
    bool told = false;
};
std::optional<Silence> g_silence;

// Whether the server fell silent lately: it is not asked again for a while, so that each
// command costs one wait at most, not one for each of its questions.
bool KnownSilent(const std::string& server)
{
    return g_silence && g_silence->server == server &&
           std::chrono::steady_clock::now() - g_silence->since < kSilentServerPause;
}

void NoteConversation(const ServerConnection& connection)
{
    if (connection.Silent()) {
        if (!KnownSilent(connection.Server())) g_silence = Silence{connection.Server(), std::chrono::steady_clock::now()};
    } else if (g_silence && g_silence->server == connection.Server()) {
        g_silence.reset();
    }
}

// The server named by the environment now (CUPS_SERVER, the client configuration).
std::string CurrentServer()
{
    cupsSetServer(nullptr);
    return cupsServer();
}

// What the server says of one destination.
PrintDestination FromServer(http_t* http, cups_dest_t& cd)
{
    PrintDestination dest;
    dest.name = Utf8ToUtf16(cd.name ? cd.name : "");
    dest.isDefault = cd.is_default != 0;
    cups_dinfo_t* info = cupsCopyDestInfo(http, &cd);
    if (!info) {
        dest.paper = Size(0, 0); // unknown: checked as bad answers
        return dest;
    }
    cups_size_t size{};
    if (cupsGetDestMediaDefault(http, &cd, info, 0, &size)) {
        dest.paper = Size(size.width, size.length);
        dest.printable = Rect(size.left, size.top, size.width - size.right, size.length - size.bottom);
    } else {
        dest.paper = Size(0, 0);
    }
    dest.dpi = 0;
    if (ipp_attribute_t* res = cupsFindDestDefault(http, &cd, info, "printer-resolution")) {
        int yres = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int xres = ippGetResolution(res, 0, &yres, &units);
        dest.dpi = units == IPP_RES_PER_CM ? xres * 254 / 100 : xres;
    }
    dest.color = cupsCheckDestSupported(http, &cd, info, CUPS_PRINT_COLOR_MODE, CUPS_PRINT_COLOR_MODE_COLOR) != 0;
    cupsFreeDestInfo(info);
    return dest;
}

std::vector<PrintDestination> AskServer()
{
    std::vector<PrintDestination> list;
    if (KnownSilent(CurrentServer())) return list;
    ServerConnection connection;
    if (connection.Answers()) {
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(connection.Get(), &dests);
        for (int i = 0; i < count && !connection.Silent(); ++i) {
            // Instances (lpoptions' "name/instance") are the same queue with other options.
            if (dests[i].instance) continue;
            list.push_back(FromServer(connection.Get(), dests[i]));
        }
        cupsFreeDests(count, dests);
    }
    NoteConversation(connection);
    // What a server said before it fell silent is not half taken.
    if (connection.Silent()) list.clear();
    return list;
}

// Reads the file through the open request; false when a chunk is not taken.
bool WriteFileToRequest(http_t* http, const std::string& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!in) return false;
    char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, in.get());
        if (n == 0) return std::ferror(in.get()) == 0;
        if (cupsWriteRequestData(http, buffer, n) != HTTP_STATUS_CONTINUE) return false;
    }
}

// One job over the connection: the destination looked up by name, the job made, the PDF
// sent and the document finished.
PrintJobResult SendJob(ServerConnection& connection, const std::string& name, const String& pdfPath,
                       const String& title, int copies)
{
    if (!connection.Answers()) return PrintJobResult::kFailed;
    // The server's own connection (CUPS_SERVER, a local socket or the configured host): a
    // queue's advertised address may name a port nothing listens on.
    http_t* http = connection.Get();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    cups_dest_t* cd = cupsGetDest(name.c_str(), nullptr, count, dests);
    if (!cd) {
        cupsFreeDests(count, dests);
        return PrintJobResult::kNoSuchDestination;
    }
    cups_dinfo_t* info = cupsCopyDestInfo(http, cd);
    PrintJobResult result = PrintJobResult::kFailed;
    if (info) {
        cups_option_t* options = nullptr;
        int optionCount = 0;
        const std::string copiesText = std::to_string(copies < 1 ? 1 : copies);
        optionCount = cupsAddOption(CUPS_COPIES, copiesText.c_str(), optionCount, &options);
        const std::string jobTitle = Utf16ToUtf8(title);
        int jobId = 0;
        const ipp_status_t created = cupsCreateDestJob(http, cd, info, &jobId, jobTitle.c_str(), optionCount, options);
        if (created == IPP_STATUS_OK && jobId > 0) {
            const bool sent =
                cupsStartDestDocument(http, cd, info, jobId, jobTitle.c_str(), CUPS_FORMAT_PDF, 0, nullptr, 1) ==
                    HTTP_STATUS_CONTINUE &&
                WriteFileToRequest(http, Utf16ToUtf8(pdfPath));
            // The document is finished either way, so the server is not left waiting.
            const ipp_status_t finished = cupsFinishDestDocument(http, cd, info);
            if (sent && finished == IPP_STATUS_OK) {
                result = PrintJobResult::kDone;
            } else {
                if (!connection.Silent()) cupsCancelDestJob(http, cd, jobId);
                result = finished == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS ? PrintJobResult::kRefused
                                                                          : PrintJobResult::kFailed;
            }
        } else if (created == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS || created == IPP_STATUS_ERROR_NOT_AUTHORIZED ||
                   created == IPP_STATUS_ERROR_FORBIDDEN) {
            result = PrintJobResult::kRefused;
        }
        cupsFreeOptions(optionCount, options);
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(count, dests);
    return result;
}

} // namespace

PrintDestination CheckedDestination(PrintDestination dest)
{
    const Rect& p = dest.printable;
    const bool ok = SideOk(dest.paper.cx) && SideOk(dest.paper.cy) && SideOk(p.right - static_cast<long long>(p.left)) &&
                    SideOk(p.bottom - static_cast<long long>(p.top)) && p.left >= 0 && p.top >= 0 &&
                    p.right <= dest.paper.cx && p.bottom <= dest.paper.cy && dest.dpi >= kMinPrinterDpi &&
                    dest.dpi <= kMaxPrinterDpi;
    if (!ok) {
        dest.paper = Size(kA4Width, kA4Height);
        dest.printable = Rect(0, 0, kA4Width, kA4Height);
        dest.dpi = kFallbackDpi;
    }
    return dest;
}

std::vector<PrintDestination> GetPrintDestinations()
{
    std::vector<PrintDestination> list;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_testList) {
            list = *g_testList;
        } else {
            list = AskServer();
            list.push_back(PdfFileDestination());
        }
    }
    bool haveDefault = false;
    for (PrintDestination& dest : list) {
        dest = CheckedDestination(std::move(dest));
        if (dest.isDefault && haveDefault) dest.isDefault = false;
        haveDefault = haveDefault || dest.isDefault;
    }
    if (!haveDefault) {
        for (PrintDestination& dest : list)
            if (dest.isFile) {
                dest.isDefault = true;
                break;
            }
    }
    return list;
}

std::optional<PrintDestination> GetDefaultPrintDestination()
{
    for (PrintDestination& dest : GetPrintDestinations())
        if (dest.isDefault) return dest;
    return std::nullopt;
}

void SetPrintDestinationsForTest(std::optional<std::vector<PrintDestination>> list)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_testList = std::move(list);
    g_silence.reset();
}

bool TakePrintServerSilence()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_silence || g_silence->told) return false;
    g_silence->told = true;
    return true;
}

PrintJobResult SendPdfToDestination(const PrintDestination& dest, const String& pdfPath, const String& title,
                                    int copies, const String& fileName)
{
    if (dest.isFile) {
        if (fileName.empty()) return PrintJobResult::kFailed;
        return CopyFile(pdfPath, fileName, false) ? PrintJobResult::kDone : PrintJobResult::kFailed;
    }
    const std::string name = Utf16ToUtf8(dest.name);
    std::lock_guard<std::mutex> lock(g_mutex);
    // A server that did not answer a moment ago refuses the job at once.
    if (KnownSilent(CurrentServer())) return PrintJobResult::kRefused;
    ServerConnection connection;
    const PrintJobResult result = SendJob(connection, name, pdfPath, title, copies);
    NoteConversation(connection);
    // A job the server did not take in time is refused, whatever step it was at.
    return connection.Silent() ? PrintJobResult::kRefused : result;
}

} // namespace plat
