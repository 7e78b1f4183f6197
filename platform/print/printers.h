// The printers: the print server's destinations (libcups, called through the print module
// libQuilnPrint.so beside the control, loaded when the printers are first asked for; without
// it the server counts as unreachable) and one of our own, "PDF 文件", which writes a job's
// PDF to a file the print dialog names (the closest real thing to a print-to-file driver).
// Each destination answers its paper, printable area, resolution and colour; a finished PDF
// goes to it as one job.
//
// What the server answers is outside data: a paper or printable area outside 10-1200 mm a
// side (or not inside the paper), or a resolution outside 72-2400 dpi, is taken as A4 at
// 300 dpi.
#pragma once
#include <chrono>
#include <optional>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/strings.h"

namespace plat {

inline constexpr char16_t kPdfFileDestination[] = u"PDF 文件";

struct PrintDestination {
    String name;            // the server's queue name, or kPdfFileDestination
    bool isDefault = false;
    bool isFile = false;    // "PDF 文件": the job's PDF is written to a file
    // Paper and the printable area within it, in hundredths of a millimetre.
    Size paper{21000, 29700};
    Rect printable{0, 0, 21000, 29700};
    int dpi = 300;
    bool color = true;
};

// The limits a printer's answers are checked against.
constexpr int kMinPaperMm = 10;
constexpr int kMaxPaperMm = 1200;
constexpr int kMinPrinterDpi = 72;
constexpr int kMaxPrinterDpi = 2400;
constexpr int kFallbackDpi = 300;

// The destination as given, or A4 at 300 dpi (the whole sheet printable) when its answers
// break the limits above.
PrintDestination CheckedDestination(PrintDestination dest);

// How long a conversation with the print server may take (listing the destinations, or
// sending a job): each runs on a connection of its own whose waits all end at this
// deadline, so a server that accepts and never answers costs this much and no more.
inline constexpr std::chrono::seconds kPrintServerWait{3};
// A server that did not answer in time is not asked again for this long: the commands that
// ask several times wait once.
inline constexpr std::chrono::seconds kSilentServerPause{60};

// The server's destinations (an unreachable or silent server has none), then "PDF 文件";
// exactly one is the default: the server's, else "PDF 文件". Each call asks the server
// again, but for one that fell silent lately.
std::vector<PrintDestination> GetPrintDestinations();
// The default destination; none only when the list is empty.
std::optional<PrintDestination> GetDefaultPrintDestination();

// Tests: the list GetPrintDestinations answers instead of asking (each entry checked as the
// server's are); an empty list stands for a platform with no printer at all. Nothing: ask
// the server again. Either way a server's silence is forgotten.
void SetPrintDestinationsForTest(std::optional<std::vector<PrintDestination>> list);

// True once after the print server did not answer in time (and again only after it
// answered and fell silent anew), so that the user is told once.
bool TakePrintServerSilence();

// Why a job did not go.
enum class PrintJobResult { kDone, kNoSuchDestination, kRefused, kFailed };

// Sends the PDF file as one job of `copies` copies (application/pdf) to the destination;
// for "PDF 文件" it replaces `fileName` with the PDF in one step instead. A job the server
// does not take within kPrintServerWait (or sent while it is known silent) is refused.
PrintJobResult SendPdfToDestination(const PrintDestination& dest, const String& pdfPath, const String& title,
                                    int copies, const String& fileName = {});

} // namespace plat
