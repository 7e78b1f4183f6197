// The date dialog (225 "插入日期"): four formats of today's local date, one radio button
// each, captioned with the date as it would be inserted.
#pragma once
#include <cstdint>

#include "platform/ui/dialog.h"

class CQlDoc;

class CInsertDateDlg : public plat::Dialog {
public:
    static constexpr int kFormatCount = 4;

    explicit CInsertDateDlg(plat::Window* parent = nullptr);

    // The local date at the time (ms since the epoch, as plat::NowMs gives it) in format
    // 1 "2004年3月5日", 2 "2004年3月", 3 "2004-3-5" or 4 "2004/3/5"; empty for another.
    static plat::String FormatDate(int format, std::int64_t ms);

    int m_format = 1; // the format chosen, 1-4

protected:
    bool OnInitDialog() override;
    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override;
};

// Runs the dialog; on "插入" the date of that moment, in the format chosen, goes in at the
// caret. Returns the dialog's answer.
int RunInsertDateDialog(CQlDoc& doc, plat::Window* parent = nullptr);
