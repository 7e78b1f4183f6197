/*
 * Chooses where and how to print, and runs a print job that renders pages into a temporary PDF.
 * DoPreparePrinting picks the default destination and, unless previewing, runs CPrintDlg, which
 * re-validates on every edit and writes the choices back into the PrintInfo on OK. RunPrintCycle
 * calls the hooks in order: prepare, begin, one OnPrint per page inside the PDF export, then end.
 * It then sends the PDF to the destination, deletes the file and reports any failure in a message
 * box.
 */
#include "editor/print_job.h"

#include <algorithm>

#include "io/pdf_export.h"
#include "platform/base/system.h"
#include "platform/file/file.h"
#include "platform/print/printer_dc.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_box.h"
#include "resources/res_dialogs.h"
#include "resources/res_editor_dialogs.h"

namespace {

constexpr int kHundredthsPerMm = 100;

// Accepts digits only, one to six of them, so the value fits an int: "007" gives 7, while "" and
// "1a" give nothing.
std::optional<int> ParseCount(const plat::String& text)
{
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

CPrintDlg::CPrintDlg(plat::PrintInfo& info, std::vector<plat::PrintDestination> destinations, plat::Window* parent)
    : plat::Dialog(DialogTemplateOf(kIddPrint), parent), m_info(info), m_destinations(std::move(destinations))
{
}

bool CPrintDlg::OnInitDialog()
{
    const bool focusFirst = plat::Dialog::OnInitDialog();
    if (auto* combo = GetItem<plat::ComboBox>(kIdcPrintDestination)) {
        int chosen = 0;
        for (size_t i = 0; i < m_destinations.size(); ++i) {
            combo->AddString(m_destinations[i].name);
            // Selects the entry whose name matches the current destination (the last one if names
            // repeat), or else the first entry.
            if (m_destinations[i].name == m_info.destination.name) chosen = static_cast<int>(i);
        }
        combo->SetCurSel(chosen);
    }
    CheckRadioButton(kIdcPrintAll, kIdcPrintRange, kIdcPrintAll);
    SetDlgItemInt(kIdcPrintFrom, m_info.minPage);
    SetDlgItemInt(kIdcPrintTo, m_info.maxPage);
    // A count below 1 is shown as 1.
    SetDlgItemInt(kIdcPrintCopies, std::max(1, m_info.copies));
    SetDlgItemText(kIdcPrintFileName, m_info.fileName);
    // Sets the enabled state of the file name, the range edits and OK to match the initial values.
    Refresh();
    return focusFirst;
}

const plat::PrintDestination* CPrintDlg::Chosen() const
{
    const auto* combo = GetItem<plat::ComboBox>(kIdcPrintDestination);
    const int index = combo ? combo->GetCurSel() : -1;
    // Returns null when nothing is selected or the index is out of range.
    return index >= 0 && index < static_cast<int>(m_destinations.size()) ? &m_destinations[static_cast<size_t>(index)]
                                                                         : nullptr;
}

bool CPrintDlg::Valid() const
{
    const plat::PrintDestination* dest = Chosen();
    if (!dest) return false;
    if (dest->isFile && GetDlgItemText(kIdcPrintFileName).empty()) return false;
    const std::optional<int> copies = ParseCount(GetDlgItemText(kIdcPrintCopies));
    if (!copies || *copies < 1 || *copies > kMaxCopies) return false;
    // With All checked, the range fields are not examined.
    if (IsDlgButtonChecked(kIdcPrintRange) != plat::kBstChecked) return true;
    const std::optional<int> from = ParseCount(GetDlgItemText(kIdcPrintFrom));
    const std::optional<int> to = ParseCount(GetDlgItemText(kIdcPrintTo));
    // For example, with pages 1 to 10, a range of 3 to 7 passes, while 7 to 3 and 0 to 5 fail.
    return from && to && *from >= m_info.minPage && *from <= *to && *to <= m_info.maxPage;
}

void CPrintDlg::Refresh()
{
    const plat::PrintDestination* dest = Chosen();
    if (plat::Control* file = GetDlgItem(kIdcPrintFileName)) file->EnableWindow(dest && dest->isFile);
    const bool range = IsDlgButtonChecked(kIdcPrintRange) == plat::kBstChecked;
    for (int id : {kIdcPrintFrom, kIdcPrintTo})
        if (plat::Control* edit = GetDlgItem(id)) edit->EnableWindow(range);
    if (plat::Control* ok = GetDlgItem(plat::kIdOk)) ok->EnableWindow(Valid());
}

bool CPrintDlg::OnCommand(unsigned id, unsigned code, plat::Window* control)
{
    const int ctl = static_cast<int>(id);
    // Any edit or choice that can change Valid refreshes the controls; other commands go to the
    // base dialog.
    const bool choice = (ctl == kIdcPrintDestination && code == plat::kCbnSelChange) ||
                        ((ctl == kIdcPrintAll || ctl == kIdcPrintRange) && code == plat::kBnClicked) ||
                        ((ctl == kIdcPrintFrom || ctl == kIdcPrintTo || ctl == kIdcPrintCopies ||
                          ctl == kIdcPrintFileName) &&
                         code == plat::kEnChange);
    if (choice) {
        Refresh();
        return true;
    }
    return plat::Dialog::OnCommand(id, code, control);
}

void CPrintDlg::OnOK()
{
    // OK is disabled while a choice is out of bounds; a press that reaches here anyway
    // changes nothing.
    if (!Valid()) return;
    // Valid has just passed, so Chosen is not null here.
    m_info.destination = *Chosen();
    m_info.fileName = m_info.destination.isFile ? GetDlgItemText(kIdcPrintFileName) : plat::String();
    m_info.copies = ParseCount(GetDlgItemText(kIdcPrintCopies)).value_or(1);
    if (IsDlgButtonChecked(kIdcPrintRange) == plat::kBstChecked) {
        m_info.fromPage = ParseCount(GetDlgItemText(kIdcPrintFrom)).value_or(m_info.minPage);
        m_info.toPage = ParseCount(GetDlgItemText(kIdcPrintTo)).value_or(m_info.maxPage);
    } else {
        m_info.fromPage = m_info.minPage;
        m_info.toPage = m_info.maxPage;
    }
    EndDialog(plat::kIdOk);
}

bool DoPreparePrinting(plat::PrintInfo& info, plat::Window* parent)
{
    std::vector<plat::PrintDestination> destinations = plat::GetPrintDestinations();
    // A print server that did not answer in time is said once, not at every command.
    if (plat::TakePrintServerSilence())
        plat::MessageBox(kPrintServerSilentText, {}, plat::kMbOk | plat::kMbIconExclamation);
    const auto def = std::find_if(destinations.begin(), destinations.end(),
                                  [](const plat::PrintDestination& d) { return d.isDefault; });
    // With no default destination printing stops, with a warning only when not previewing.
    if (def == destinations.end()) {
        if (!info.preview) plat::MessageBox(kNoPrinterText, {}, plat::kMbOk | plat::kMbIconExclamation);
        return false;
    }
    info.destination = *def;
    info.fromPage = info.minPage;
    info.toPage = info.maxPage;
    // A preview keeps the default destination and the full page range without asking.
    if (info.preview) return true;
    CPrintDlg dlg(info, std::move(destinations), parent);
    return dlg.DoModal() == plat::kIdOk;
}

PrintOutcome RunPrintCycle(CPrintHooks& hooks, const plat::String& title)
{
    plat::PrintInfo info;
    if (!hooks.OnPreparePrinting(info)) return PrintOutcome::kCancelled;
    plat::PrinterDc dc(info.destination);
    if (!dc.IsValid()) {
        plat::MessageBox(kPrintFailedText, {}, plat::kMbOk | plat::kMbIconExclamation);
        return PrintOutcome::kFailed;
    }
    // The printable area in device pixels, set before OnBeginPrinting so the hooks can use it.
    info.drawRect = plat::Rect(0, 0, dc.GetDeviceCaps(plat::kHorzRes), dc.GetDeviceCaps(plat::kVertRes));
    hooks.OnBeginPrinting(dc, info);
    // The hooks may learn the last page only now (a grid counts its pages when it begins).
    const int first = std::max(info.fromPage, info.minPage);
    const int last = std::min(info.toPage, info.maxPage);
    bool written = false;
    // The name of the temporary file includes the current time in milliseconds.
    const plat::String pdf = plat::TempDir() + plat::Format(u"print-%d.pdf", static_cast<long long>(plat::NowMs()));
    if (last >= first) {
        // The paper size is in hundredths of a millimetre, so 21000 becomes 210 mm for the export.
        const plat::Size paper = info.destination.paper;
        // Pages drawn apart are drawn by the export's forked workers, each on its own copy
        // of the DC and the record, at the printer's resolution; the file takes them in page
        // order as they come. Otherwise this thread draws them one after another.
        PdfExportOptions options;
        options.forkedRendering = hooks.PrintsPagesApart();
        // Each page bitmap the export passes back is handed to the DC through ReusePage.
        options.reuseBitmap = [&dc](std::unique_ptr<plat::Bitmap> page) { dc.ReusePage(std::move(page)); };
        written = ExportPagesToPdf(
            pdf, paper.cx / kHundredthsPerMm, paper.cy / kHundredthsPerMm, last - first + 1,
            [&](int i) -> std::unique_ptr<plat::Bitmap> {
                // Once continuePrinting is false, later pages give no bitmap.
                if (!info.continuePrinting) return nullptr;
                dc.StartPage();
                // Index i counts from 0, so page numbers start at first.
                info.currentPage = first + i;
                info.drawRect = plat::Rect(0, 0, dc.GetDeviceCaps(plat::kHorzRes), dc.GetDeviceCaps(plat::kVertRes));
                hooks.OnPrint(dc, info);
                return dc.TakePage();
            },
            options);
    }
    // OnEndPrinting runs once OnBeginPrinting has, whether or not anything was written.
    hooks.OnEndPrinting(dc, info);
    plat::PrintJobResult sent = plat::PrintJobResult::kFailed;
    if (written) sent = plat::SendPdfToDestination(info.destination, pdf, title, info.copies, info.fileName);
    // The temporary PDF is removed whatever the send result.
    plat::File::Remove(pdf);
    if (sent == plat::PrintJobResult::kDone) return PrintOutcome::kPrinted;
    // Refused and failed jobs get different messages and outcomes.
    const bool refused = sent == plat::PrintJobResult::kRefused;
    plat::MessageBox(refused ? kPrintRefusedText : kPrintFailedText, {}, plat::kMbOk | plat::kMbIconExclamation);
    return refused ? PrintOutcome::kRefused : PrintOutcome::kFailed;
}
