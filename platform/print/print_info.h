// The print-information record the print cycle hands the printing hooks of a view (or any
// printable window): the pages the user may choose from and chose, the page being printed,
// where it may be drawn, and whether the job goes on.
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/strings.h"
#include "platform/print/printers.h"

namespace plat {

struct PrintInfo {
    static constexpr int kNoLimit = 0xFFFF;

    bool preview = false;      // pages drawn into the print preview
    int minPage = 1;           // what the print dialog offers
    int maxPage = kNoLimit;
    int fromPage = 1;          // what the user chose
    int toPage = kNoLimit;
    int copies = 1;
    int currentPage = 1;       // the page being printed, from 1
    Rect drawRect;             // the printable area, in the DC's logical units
    bool continuePrinting = true;
    PrintDestination destination;
    String fileName;           // for "PDF 文件": the file the PDF goes to

    // Sets the last page a hook knows of (the dialog's maximum; the range follows it).
    void SetMaxPage(int page)
    {
        maxPage = page;
        if (toPage > page) toPage = page;
    }
};

} // namespace plat
