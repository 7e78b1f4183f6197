#include "platform/print/printers.h"

#include <cups/cups.h>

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

// What the server says of one destination.
PrintDestination FromServer(cups_dest_t& cd)
{
    PrintDestination dest;
    dest.name = Utf8ToUtf16(cd.name ? cd.name : "");
    dest.isDefault = cd.is_default != 0;
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, &cd);
    if (!info) {
        dest.paper = Size(0, 0); // unknown: checked as bad answers
        return dest;
    }
    cups_size_t size{};
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, &cd, info, 0, &size)) {
        dest.paper = Size(size.width, size.length);
        dest.printable = Rect(size.left, size.top, size.width - size.right, size.length - size.bottom);
    } else {
        dest.paper = Size(0, 0);
    }
    dest.dpi = 0;
    if (ipp_attribute_t* res = cupsFindDestDefault(CUPS_HTTP_DEFAULT, &cd, info, "printer-resolution")) {
        int yres = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int xres = ippGetResolution(res, 0, &yres, &units);
        dest.dpi = units == IPP_RES_PER_CM ? xres * 254 / 100 : xres;
    }
    dest.color = cupsCheckDestSupported(CUPS_HTTP_DEFAULT, &cd, info, CUPS_PRINT_COLOR_MODE,
                                        CUPS_PRINT_COLOR_MODE_COLOR) != 0;
    cupsFreeDestInfo(info);
    return dest;
}

// libcups keeps the server it first found and its connection: each question starts anew
// from the environment (CUPS_SERVER, the client configuration).
void FindServerAgain() { cupsSetServer(nullptr); }

std::vector<PrintDestination> AskServer()
{
    FindServerAgain();
    std::vector<PrintDestination> list;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        // Instances (lpoptions' "name/instance") are the same queue with other options.
        if (dests[i].instance) continue;
        list.push_back(FromServer(dests[i]));
    }
    cupsFreeDests(count, dests);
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
}

PrintJobResult SendPdfToDestination(const PrintDestination& dest, const String& pdfPath, const String& title,
                                    int copies, const String& fileName)
{
    if (dest.isFile) {
        if (fileName.empty()) return PrintJobResult::kFailed;
        return CopyFile(pdfPath, fileName, false) ? PrintJobResult::kDone : PrintJobResult::kFailed;
    }
    const std::string name = Utf16ToUtf8(dest.name);
    FindServerAgain();
    cups_dest_t* cd = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    if (!cd) return PrintJobResult::kNoSuchDestination;
    // The server's own connection (CUPS_SERVER, a local socket or the configured host): a
    // queue's advertised address may name a port nothing listens on.
    http_t* http = CUPS_HTTP_DEFAULT;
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
                cupsCancelDestJob(http, cd, jobId);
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
    cupsFreeDests(1, cd);
    return result;
}

} // namespace plat
