#include "editor/about_dlg.h"

#include "editor/link_static.h"
#include "resources/res_dialogs.h"
#include "resources/res_editor_dialogs.h"

CAboutDlg::CAboutDlg(plat::Window* parent) : plat::Dialog(DialogTemplateOf(kIddAbout), parent)
{
    CLinkStatic::RegisterClass();
}

plat::String CAboutDlg::NameAndVersion()
{
    return plat::Utf8ToUtf16("Quiln " QUILN_VERSION);
}

CLinkStatic* CAboutDlg::GetWebLink() const
{
    return GetItem<CLinkStatic>(kIdcAboutWebLink);
}

CLinkStatic* CAboutDlg::GetMailLink() const
{
    return GetItem<CLinkStatic>(kIdcAboutMailLink);
}

bool CAboutDlg::OnInitDialog()
{
    const bool focusFirst = plat::Dialog::OnInitDialog();
    SetDlgItemText(kIdcAboutName, NameAndVersion());
    SetDlgItemText(kIdcAboutMaker, kMaker);
    SetDlgItemText(kIdcAboutCopyright, kCopyright);
    if (CLinkStatic* web = GetWebLink()) web->SetURL(kWebAddress);
    // The mail link shows the address itself, without the scheme it opens with.
    if (CLinkStatic* mail = GetMailLink()) {
        mail->SetText(kMailAddress);
        mail->SetURL(plat::String(u"mailto:") + kMailAddress);
    }
    return focusFirst;
}
