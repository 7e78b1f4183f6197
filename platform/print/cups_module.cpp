// The print module, libQuilnPrint.so: its table (print_module.h) over libcups. Nothing may
// throw across the table: a failure inside becomes the entry's failure.
#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/com/library.h"
#include "platform/print/print_module.h"

namespace {

// One conversation with the print server, on a connection of its own whose every wait
// ends at one deadline: a server that accepts and never answers (a stalled link) costs
// the wait given, never libcups' own minute a request. Once the deadline passed, the
// rest of the conversation fails at once.
class ServerConnection {
public:
    explicit ServerConnection(int waitMs)
        : m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs))
    {
        // libcups keeps the server it first found: each conversation starts anew from the
        // environment (CUPS_SERVER, the client configuration).
        cupsSetServer(nullptr);
        m_server = cupsServer();
        m_http = httpConnect2(m_server.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, waitMs, nullptr);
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

void CopyServer(const std::string& server, char* out, std::size_t size)
{
    if (size == 0) return;
    const std::size_t n = std::min(server.size(), size - 1);
    std::memcpy(out, server.data(), n);
    out[n] = '\0';
}

// What the server says of one destination, handed to `each`.
void Describe(http_t* http, cups_dest_t& cd, void (*each)(void*, const QuilnPrinterFacts*), void* context)
{
    QuilnPrinterFacts facts{};
    facts.name = cd.name ? cd.name : "";
    facts.isDefault = cd.is_default != 0;
    facts.color = 1; // unless the server says otherwise
    if (cups_dinfo_t* info = cupsCopyDestInfo(http, &cd)) {
        cups_size_t size{};
        if (cupsGetDestMediaDefault(http, &cd, info, 0, &size)) {
            facts.paperWidth = size.width;
            facts.paperLength = size.length;
            facts.marginLeft = size.left;
            facts.marginTop = size.top;
            facts.marginRight = size.right;
            facts.marginBottom = size.bottom;
        }
        if (ipp_attribute_t* res = cupsFindDestDefault(http, &cd, info, "printer-resolution")) {
            int yres = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            const int xres = ippGetResolution(res, 0, &yres, &units);
            facts.dpi = units == IPP_RES_PER_CM ? xres * 254 / 100 : xres;
        }
        facts.color = cupsCheckDestSupported(http, &cd, info, CUPS_PRINT_COLOR_MODE, CUPS_PRINT_COLOR_MODE_COLOR) != 0;
        cupsFreeDestInfo(info);
    }
    each(context, &facts);
}

// Reads the file through the open request; false when a chunk is not taken.
bool WriteFileToRequest(http_t* http, const char* path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(path, "rb"), &std::fclose);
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
int SendJob(ServerConnection& connection, const char* name, const char* pdfPath, const char* title, int copies)
{
    if (!connection.Answers()) return kQuilnJobFailed;
    // The server's own connection (CUPS_SERVER, a local socket or the configured host): a
    // queue's advertised address may name a port nothing listens on.
    http_t* http = connection.Get();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    cups_dest_t* cd = cupsGetDest(name, nullptr, count, dests);
    if (!cd) {
        cupsFreeDests(count, dests);
        return kQuilnJobNoSuchDestination;
    }
    cups_dinfo_t* info = cupsCopyDestInfo(http, cd);
    int result = kQuilnJobFailed;
    if (info) {
        cups_option_t* options = nullptr;
        int optionCount = 0;
        const std::string copiesText = std::to_string(copies < 1 ? 1 : copies);
        optionCount = cupsAddOption(CUPS_COPIES, copiesText.c_str(), optionCount, &options);
        const std::string jobTitle = title;
        int jobId = 0;
        const ipp_status_t created = cupsCreateDestJob(http, cd, info, &jobId, jobTitle.c_str(), optionCount, options);
        if (created == IPP_STATUS_OK && jobId > 0) {
            const bool sent =
                cupsStartDestDocument(http, cd, info, jobId, jobTitle.c_str(), CUPS_FORMAT_PDF, 0, nullptr, 1) ==
                    HTTP_STATUS_CONTINUE &&
                WriteFileToRequest(http, pdfPath);
            // The document is finished either way, so the server is not left waiting.
            const ipp_status_t finished = cupsFinishDestDocument(http, cd, info);
            if (sent && finished == IPP_STATUS_OK) {
                result = kQuilnJobDone;
            } else {
                if (!connection.Silent()) cupsCancelDestJob(http, cd, jobId);
                result = finished == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS ? kQuilnJobRefused
                                                                          : kQuilnJobFailed;
            }
        } else if (created == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS || created == IPP_STATUS_ERROR_NOT_AUTHORIZED ||
                   created == IPP_STATUS_ERROR_FORBIDDEN) {
            result = kQuilnJobRefused;
        }
        cupsFreeOptions(optionCount, options);
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(count, dests);
    return result;
}

void CurrentServer(char* out, std::size_t size)
{
    try {
        cupsSetServer(nullptr);
        CopyServer(cupsServer(), out, size);
    } catch (...) {
        CopyServer("", out, size);
    }
}

int ListDestinations(QuilnPrintConversation* conversation, void (*each)(void*, const QuilnPrinterFacts*),
                     void* context)
{
    try {
        ServerConnection connection(conversation->waitMs);
        CopyServer(connection.Server(), conversation->server, sizeof conversation->server);
        bool answered = connection.Answers();
        if (answered) {
            cups_dest_t* dests = nullptr;
            const int count = cupsGetDests2(connection.Get(), &dests);
            for (int i = 0; i < count && !connection.Silent(); ++i) {
                // Instances (lpoptions' "name/instance") are the same queue with other options.
                if (dests[i].instance) continue;
                Describe(connection.Get(), dests[i], each, context);
            }
            cupsFreeDests(count, dests);
        }
        conversation->silent = connection.Silent() ? 1 : 0;
        return answered && !connection.Silent() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int SendPdf(QuilnPrintConversation* conversation, const char* destination, const char* pdfPath, const char* title,
            int copies)
{
    try {
        ServerConnection connection(conversation->waitMs);
        CopyServer(connection.Server(), conversation->server, sizeof conversation->server);
        const int result = SendJob(connection, destination, pdfPath, title, copies);
        conversation->silent = connection.Silent() ? 1 : 0;
        return result;
    } catch (...) {
        return kQuilnJobFailed;
    }
}

constexpr QuilnPrintTable kTable = {CurrentServer, ListDestinations, SendPdf};

} // namespace

const void* QuilnModuleTable(std::uint32_t version)
{
    return version == plat::print_detail::kPrintTableVersion ? &kTable : nullptr;
}
