#include "platform/print/printers.h"

#include <chrono>
#include <mutex>

#include "platform/com/library.h"
#include "platform/file/file_ops.h"
#include "platform/print/print_module.h"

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

void NoteConversation(const QuilnPrintConversation& conversation)
{
    const std::string server = conversation.server;
    if (conversation.silent) {
        if (!KnownSilent(server)) g_silence = Silence{server, std::chrono::steady_clock::now()};
    } else if (g_silence && g_silence->server == server) {
        g_silence.reset();
    }
}

// The print module's table, bound when the printers are first asked for; without it the
// server counts as unreachable.
const QuilnPrintTable* PrintModule()
{
    static ModuleBinding<QuilnPrintTable> binding(print_detail::kPrintModuleFile, print_detail::kPrintTableVersion);
    return binding.Get();
}

// The server named by the environment now (CUPS_SERVER, the client configuration).
std::string CurrentServer(const QuilnPrintTable& module)
{
    char server[sizeof QuilnPrintConversation::server] = "";
    module.currentServer(server, sizeof server);
    return server;
}

QuilnPrintConversation NewConversation()
{
    QuilnPrintConversation conversation{};
    conversation.waitMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(kPrintServerWait).count());
    return conversation;
}

// What the server says of one destination.
PrintDestination FromServer(const QuilnPrinterFacts& facts)
{
    PrintDestination dest;
    dest.name = Utf8ToUtf16(facts.name ? facts.name : "");
    dest.isDefault = facts.isDefault != 0;
    // An unknown paper is checked as a bad answer.
    dest.paper = Size(facts.paperWidth, facts.paperLength);
    dest.printable = Rect(facts.marginLeft, facts.marginTop, facts.paperWidth - facts.marginRight,
                          facts.paperLength - facts.marginBottom);
    dest.dpi = facts.dpi;
    dest.color = facts.color != 0;
    return dest;
}

std::vector<PrintDestination> AskServer()
{
    std::vector<PrintDestination> list;
    const QuilnPrintTable* module = PrintModule();
    if (!module || KnownSilent(CurrentServer(*module))) return list;
    QuilnPrintConversation conversation = NewConversation();
    module->listDestinations(
        &conversation,
        [](void* context, const QuilnPrinterFacts* facts) {
            static_cast<std::vector<PrintDestination>*>(context)->push_back(FromServer(*facts));
        },
        &list);
    NoteConversation(conversation);
    // What a server said before it fell silent is not half taken.
    if (conversation.silent) list.clear();
    return list;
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
    const QuilnPrintTable* module = PrintModule();
    if (!module) return PrintJobResult::kFailed;
    const std::string name = Utf16ToUtf8(dest.name);
    std::lock_guard<std::mutex> lock(g_mutex);
    // A server that did not answer a moment ago refuses the job at once.
    if (KnownSilent(CurrentServer(*module))) return PrintJobResult::kRefused;
    QuilnPrintConversation conversation = NewConversation();
    const int result = module->sendJob(&conversation, name.c_str(), Utf16ToUtf8(pdfPath).c_str(),
                                       Utf16ToUtf8(title).c_str(), copies);
    NoteConversation(conversation);
    // A job the server did not take in time is refused, whatever step it was at.
    if (conversation.silent) return PrintJobResult::kRefused;
    switch (result) {
    case kQuilnJobDone:
        return PrintJobResult::kDone;
    case kQuilnJobNoSuchDestination:
        return PrintJobResult::kNoSuchDestination;
    case kQuilnJobRefused:
        return PrintJobResult::kRefused;
    default:
        return PrintJobResult::kFailed;
    }
}

} // namespace plat
