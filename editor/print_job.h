// The print cycle around a view's printing hooks, as the framework runs it: prepare (the
// print dialog), begin, each page of the range on a printer DC, end. The pages become a PDF
// on the destination's paper through ExportPagesToPdf in the private temporary folder (drawn
// by its forked workers when the hooks draw pages apart, else one after another); the
// PDF goes to the destination as one job and is removed afterwards. A job the printing
// system refuses is reported in a message box and does not count as printed.
#pragma once
#include <vector>

#include "platform/base/strings.h"
#include "platform/gfx/dc.h"
#include "platform/print/print_info.h"
#include "platform/ui/dialog.h"

namespace plat {
class Window;
}

// What a printable window does at each step of the cycle.
class CPrintHooks {
public:
    virtual ~CPrintHooks() = default;
    // Sets the page limits and runs the print dialog (DoPreparePrinting); false cancels.
    virtual bool OnPreparePrinting(plat::PrintInfo& info) = 0;
    virtual void OnBeginPrinting(plat::Dc& dc, plat::PrintInfo& info) = 0;
    // Draws page info.currentPage.
    virtual void OnPrint(plat::Dc& dc, plat::PrintInfo& info) = 0;
    virtual void OnEndPrinting(plat::Dc& dc, plat::PrintInfo& info) = 0;
    // Whether OnPrint draws a page from nothing but what OnBeginPrinting left and the page's
    // number, changing nothing a later page reads: the cycle may then draw the pages in
    // forked copies of the process, several at once and in any order.
    virtual bool PrintsPagesApart() const { return false; }
};

// Messages of the cycle.
inline constexpr char16_t kPrintRefusedText[] = u"打印机拒绝了打印作业，文档没有打印。";
inline constexpr char16_t kPrintFailedText[] = u"打印失败，文档没有打印。";
inline constexpr char16_t kNoPrinterText[] = u"没有可用的打印机。";
inline constexpr char16_t kPrintServerSilentText[] = u"打印服务器没有应答，只能打印到“PDF 文件”。";

// The print dialog (7180): the destination ("PDF 文件" with the file it writes), all pages or
// a range within the limits, copies. OK is disabled while a choice is out of bounds.
class CPrintDlg : public plat::Dialog {
public:
    static constexpr int kMaxCopies = 999;

    CPrintDlg(plat::PrintInfo& info, std::vector<plat::PrintDestination> destinations, plat::Window* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override;
    void OnOK() override;

private:
    // The destination chosen; null when none is.
    const plat::PrintDestination* Chosen() const;
    // Whether every choice is within its bounds; OK follows it.
    bool Valid() const;
    void Refresh();

    plat::PrintInfo& m_info;
    std::vector<plat::PrintDestination> m_destinations;
};

// The framework's DoPreparePrinting: the default destination, then (unless in preview) the
// print dialog. False when there is no destination or the dialog was cancelled.
bool DoPreparePrinting(plat::PrintInfo& info, plat::Window* parent);

enum class PrintOutcome { kPrinted, kCancelled, kFailed, kRefused };

// Runs the whole cycle; message boxes say why a job did not go.
PrintOutcome RunPrintCycle(CPrintHooks& hooks, const plat::String& title);
