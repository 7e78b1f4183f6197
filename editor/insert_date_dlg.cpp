/*
 * Shows four radio buttons, each captioned with the current local date in its format, and keeps
 * the checked one in m_format. On OK, RunInsertDateDialog formats the date again and inserts it
 * into the document.
 */
#include "editor/insert_date_dlg.h"

#include <ctime>

#include "document/ql_doc.h"
#include "platform/base/system.h"
#include "platform/ui/button.h"
#include "platform/ui/message_box.h"
#include "resources/res_dialogs.h"
#include "resources/res_editor_dialogs.h"

CInsertDateDlg::CInsertDateDlg(plat::Window* parent) : plat::Dialog(DialogTemplateOf(kIddInsertDate), parent) {}

plat::String CInsertDateDlg::FormatDate(int format, std::int64_t ms)
{
    // Milliseconds are cut to whole seconds for localtime_r.
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    // A time that localtime_r cannot convert gives an empty string, as an unknown format does.
    if (!localtime_r(&t, &local)) return plat::String();
    // tm_year counts from 1900 and tm_mon from 0, so tm_mon 0 becomes month 1.
    const int year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
    switch (format) {
    case 1: return plat::Format(u"%d年%d月%d日", year, month, day);
    case 2: return plat::Format(u"%d年%d月", year, month);
    case 3: return plat::Format(u"%d-%d-%d", year, month, day);
    case 4: return plat::Format(u"%d/%d/%d", year, month, day);
    default: return plat::String();
    }
}

bool CInsertDateDlg::OnInitDialog()
{
    const bool focusFirst = plat::Dialog::OnInitDialog();
    // The radio ids are consecutive, so format n is kIdcDateFormatFirst + n - 1 and the default
    // format 1 checks the first button.
    CheckRadioButton(kIdcDateFormatFirst, kIdcDateFormatLast, kIdcDateFormatFirst + m_format - 1);
    const std::int64_t now = plat::NowMs();
    for (int format = 1; format <= kFormatCount; ++format)
        SetDlgItemText(kIdcDateFormatFirst + format - 1, FormatDate(format, now));
    return focusFirst;
}

bool CInsertDateDlg::OnCommand(unsigned id, unsigned code, plat::Window* control)
{
    const int ctl = static_cast<int>(id);
    if (code == plat::kBnClicked && ctl >= kIdcDateFormatFirst && ctl <= kIdcDateFormatLast) {
        // This reverses that mapping: the third radio id gives format 3.
        m_format = ctl - kIdcDateFormatFirst + 1;
        return true;
    }
    return plat::Dialog::OnCommand(id, code, control);
}

int RunInsertDateDialog(CQlDoc& doc, plat::Window* parent)
{
    CInsertDateDlg dlg(parent);
    const int answer = dlg.DoModal();
    // The date of the moment "插入" was pressed, which may be a day after the dialog opened.
    if (answer == plat::kIdOk) doc.InsertString(CInsertDateDlg::FormatDate(dlg.m_format, plat::NowMs()));
    return answer;
}
