// Internal to platform/print: the table of the print module, libQuilnPrint.so, which holds
// every call into libcups (the print server's destinations and jobs). printers.cpp calls
// through it when the destinations are first asked for or a job is sent, so a process that
// never prints never loads libcups and what it brings. Without the module the server is
// taken as unreachable: only "PDF 文件" is listed, and a job for a server's destination
// fails. Plain C types only.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::print_detail {

inline constexpr char kPrintModuleFile[] = "libQuilnPrint.so";
inline constexpr std::uint32_t kPrintTableVersion = 1;

} // namespace plat::print_detail

extern "C" {

// What the server says of one destination. Sizes are in hundredths of a millimetre, the
// margins as libcups gives them (from each edge of the paper); all 0 when it said nothing.
struct QuilnPrinterFacts {
    const char* name;
    int isDefault;
    int paperWidth;
    int paperLength;
    int marginLeft;
    int marginTop;
    int marginRight;
    int marginBottom;
    int dpi;
    int color;
};

// One conversation with the print server, on a connection of its own whose every wait ends
// waitMs after it began. The module writes the server it asked (cut to fit) and whether the
// deadline passed while it waited.
struct QuilnPrintConversation {
    int waitMs;
    char server[1024];
    int silent;
};

// The results of a job, as PrintJobResult numbers them.
enum QuilnPrintJobResult { kQuilnJobDone = 0, kQuilnJobNoSuchDestination = 1, kQuilnJobRefused = 2, kQuilnJobFailed = 3 };

struct QuilnPrintTable {
    // The server the environment names now (CUPS_SERVER, the client configuration), into
    // out, cut to fit.
    void (*currentServer)(char* out, std::size_t size);
    // Calls each for every destination (instances left out); 1 when the server answered.
    int (*listDestinations)(QuilnPrintConversation* conversation,
                            void (*each)(void* context, const QuilnPrinterFacts* facts), void* context);
    // Sends the PDF file as one job of `copies` copies (application/pdf) to the named
    // destination; a QuilnPrintJobResult.
    int (*sendJob)(QuilnPrintConversation* conversation, const char* destination, const char* pdfPath,
                   const char* title, int copies);
};

} // extern "C"
