#include "editor/about_dlg.h"

#include <algorithm>
#include <array>

#include "editor/link_static.h"
#include "platform/gfx/pen_brush.h"
#include "resources/res_dialogs.h"
#include "resources/res_editor_dialogs.h"

CAboutDlg::CAboutDlg(plat::Window* parent) : plat::Dialog(DialogTemplateOf(kIddAbout), parent)
{
    // Registers the link control's window class while the dialog object is built, ahead of the
    // template's controls being made when it runs.
    CLinkStatic::RegisterClass();
}

plat::String CAboutDlg::NameAndVersion()
{
    // The version macro is a string literal joined to the name at compile time, then widened from
    // UTF-8.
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
    // The base result is kept and returned last, so the focus choice stays the base class's.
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

void CAboutDlg::OnDrawItem(plat::DrawItem& item)
{
    if (item.ctlId != kIdcAboutIcon) return;
    // Other owner-drawn items are left alone; without a set background, the face colour fills the
    // control.
    item.dc->FillRect(item.rect, plat::Brush::Solid(GetBackground().value_or(plat::look::kFace)));
    DrawIcon(*item.dc, item.rect);
}

void CAboutDlg::DrawIcon(plat::Dc& dc, const plat::Rect& rect)
{
    // The design is 64 units square.
    const double unit = std::min(rect.Width(), rect.Height()) / 64.0;
    auto at = [&](double x, double y) {
        // Rounds to the nearest pixel by adding 0.5 before truncating: at unit 1.5, (12, 4) lands
        // at (18, 6) from the corner.
        return plat::Point(rect.left + static_cast<int>(x * unit + 0.5), rect.top + static_cast<int>(y * unit + 0.5));
    };
    // Lines are two units wide, never under one pixel: unit 1.5 gives 3 + 0.5, truncated to 3.
    const int line = std::max(1, static_cast<int>(2 * unit + 0.5));
    const plat::Pen outline(plat::kPenSolid, line, plat::Rgb(0x30, 0x47, 0x6B));
    const plat::Pen textLines(plat::kPenSolid, line, plat::Rgb(0x7D, 0x8C, 0xA3));
    const plat::Pen quillEdge(plat::kPenSolid, 1, plat::Rgb(0x7B, 0x24, 0x1C));
    const plat::Brush paper = plat::Brush::Solid(plat::Rgb(0xFF, 0xFF, 0xFF));
    const plat::Brush fold = plat::Brush::Solid(plat::Rgb(0xD8, 0xE2, 0xF0));
    const plat::Brush quill = plat::Brush::Solid(plat::Rgb(0xC0, 0x39, 0x2B));
    const plat::Pen* oldPen = dc.Select(&outline);
    const plat::Brush* oldBrush = dc.Select(&paper);

    const std::array page{at(12, 4), at(40, 4), at(52, 16), at(52, 60), at(12, 60)};
    // The page is a pentagon with its top right corner cut from (40, 4) to (52, 16); the fold
    // triangle fills that cut.
    dc.Polygon(page);
    dc.Select(&fold);
    const std::array corner{at(40, 4), at(40, 16), at(52, 16)};
    dc.Polygon(corner);
    dc.Select(&textLines);
    // Each triple is a text line's start x, end x and y in design units.
    for (const auto& [x1, x2, y] : {std::array{18, 44, 24}, std::array{18, 44, 31}, std::array{18, 36, 38},
                                    std::array{18, 30, 45}}) {
        const plat::Point from = at(x1, y), to = at(x2, y);
        dc.MoveTo(from.x, from.y);
        dc.LineTo(to.x, to.y);
    }
    dc.Select(&quillEdge);
    dc.Select(&quill);
    // The quill is one path, two Bézier curves joined at the nib, so it can be stroked and filled
    // together.
    dc.BeginPath();
    const plat::Point start = at(58, 20);
    dc.MoveTo(start.x, start.y);
    const std::array outer{at(50, 22), at(42, 32), at(36, 48)};
    dc.PolyBezierTo(outer);
    const plat::Point tip = at(34, 54), back = at(38, 50);
    dc.LineTo(tip.x, tip.y);
    dc.LineTo(back.x, back.y);
    const std::array inner{at(46, 44), at(54, 34), at(58, 20)};
    dc.PolyBezierTo(inner);
    dc.CloseFigure();
    dc.EndPath();
    dc.StrokeAndFillPath();
    // The shaft is drawn after the path ends, with the quill's edge pen still selected.
    const plat::Point shaft = at(46, 34);
    dc.MoveTo(tip.x, tip.y);
    dc.LineTo(shaft.x, shaft.y);
    dc.Select(oldBrush);
    dc.Select(oldPen);
}
