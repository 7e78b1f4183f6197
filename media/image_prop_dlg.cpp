/*
 * Builds the image properties dialog from a template made in code and fills it from the members:
 * the picture's natural width and height shown read-only, the wrap-mode buttons, and the note
 * edit. At init the size fields are filled, and data exchange moves only the note. Commands and
 * owner-draw requests go first to the wrap-button helper, which keeps `m_wrapMode`. The preview
 * control is owner-drawn: each paint loads the picture from `m_picturePath` and fits it into the
 * control.
 */
#include "media/image_prop_dlg.h"

#include "document/plane_geometry.h"
#include "media/image_cache.h"
#include "platform/gfx/dc.h"
#include "platform/ui/button.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_box.h"
#include "platform/ui/static_control.h"

namespace {

using plat::DialogItemTemplate;

plat::DialogTemplate MakeTemplate()
{
    constexpr unsigned kTab = plat::kWsTabStop;
    constexpr unsigned kGroup = plat::kBsGroupBox;
    // The preview button is owner-drawn and disabled, so it takes no input and shows only what
    // `OnDrawItem` paints.
    plat::DialogTemplate t{CImagePropDlg::kTemplateId, u"图象属性", plat::Size(414, 151), u"宋体", 10,
        {
            plat::TemplateItem(plat::kButtonClass, CImagePropDlg::kIdcPreview, u"Preview", 10, 12, 176, 132,
                 plat::kBsOwnerDraw | plat::kWsDisabled),
            plat::TemplateItem(plat::kButtonClass, plat::kIdStatic, u"图片信息", 334, 9, 69, 54, kGroup),
            plat::TemplateItem(plat::kStaticClass, plat::kIdStatic, u"宽度:", 338, 25, 20, 10, plat::kSsLeft),
            plat::TemplateItem(plat::kStaticClass, plat::kIdStatic, u"高度:", 338, 42, 20, 10, plat::kSsLeft),
            plat::TemplateItem(plat::kEditClass, CImagePropDlg::kIdcWidth, u"", 358, 23, 35, 12,
                 plat::kEsAutoHScroll | plat::kWsDisabled),
            plat::TemplateItem(plat::kEditClass, CImagePropDlg::kIdcHeight, u"", 358, 40, 35, 12,
                 plat::kEsAutoHScroll | plat::kWsDisabled),
            plat::TemplateItem(plat::kButtonClass, plat::kIdOk, u"确定", 343, 96, 50, 13, plat::kBsDefPushButton | kTab),
            plat::TemplateItem(plat::kButtonClass, plat::kIdCancel, u"取消", 343, 126, 50, 13, plat::kBsPushButton | kTab),
            plat::TemplateItem(plat::kButtonClass, plat::kIdStatic, u"排版方式：", 195, 9, 130, 54, kGroup),
        }};
    // The generated wrap buttons are appended after the layout group box that frames them, and
    // before the note group.
    for (DialogItemTemplate& wrap : WrapButtonItems(CImagePropDlg::kIdcWrapNone, 202, 28, 31))
        t.items.push_back(std::move(wrap));
    t.items.push_back(plat::TemplateItem(plat::kButtonClass, plat::kIdStatic, u"注释：", 195, 68, 130, 75, kGroup));
    t.items.push_back(plat::TemplateItem(plat::kEditClass, CImagePropDlg::kIdcNote, u"", 201, 80, 116, 57,
                           plat::kEsMultiline | plat::kEsWantReturn | plat::kEsAutoVScroll | plat::kWsVScroll |
                               kTab));
    return t;
}

} // namespace

const plat::DialogTemplate& CImagePropDlg::Template()
{
    // A function-local static builds the template once, on first use, and every dialog shares it.
    static const plat::DialogTemplate tpl = MakeTemplate();
    return tpl;
}

CImagePropDlg::CImagePropDlg(plat::Window* parent) : plat::Dialog(Template(), parent) {}

bool CImagePropDlg::OnInitDialog()
{
    // The base runs first so the controls exist before their texts are set.
    plat::Dialog::OnInitDialog();
    SetDlgItemText(kIdcWidth, plat::Format(u"%d", m_naturalWidth));
    SetDlgItemText(kIdcHeight, plat::Format(u"%d", m_naturalHeight));
    return true;
}

void CImagePropDlg::DoDataExchange(plat::DataExchange& dx)
{
    plat::DdxText(dx, kIdcNote, m_note);
}

bool CImagePropDlg::OnCommand(unsigned id, unsigned code, plat::Window* control)
{
    // The helper handles only its own button ids and updates `m_wrapMode`; every other command
    // goes to the base dialog.
    if (m_wrapButtons.OnCommand(*this, static_cast<int>(id), m_wrapMode)) return true;
    return plat::Dialog::OnCommand(id, code, control);
}

void CImagePropDlg::OnDrawItem(plat::DrawItem& item)
{
    if (!item.dc) return;
    if (item.ctlId == kIdcPreview) {
        DrawPreview(*item.dc, item.rect);
        return;
    }
    m_wrapButtons.OnDrawItem(item, m_wrapMode);
}

plat::Rect CImagePropDlg::PreviewRect(const plat::Rect& box, int width, int height)
{
    plat::Point at(box.left, box.top);
    const plat::Size size = FitRect(width, height, box.Width(), box.Height(), at);
    return plat::Rect(at.x, at.y, at.x + size.cx, at.y + size.cy);
}

void CImagePropDlg::DrawPreview(plat::Dc& dc, const plat::Rect& rect) const
{
    // White first, so a picture that fails to load leaves a blank preview; the one-unit inset
    // keeps the picture off the control's edge.
    dc.FillRect(rect, plat::Brush::Solid(0xFFFFFF));
    const plat::Rect box(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    CImageCache picture;
    // The file is read again on every paint; any result other than 1 draws nothing more.
    if (picture.Load(m_picturePath) != 1) return;
    const plat::Size natural = picture.GetSize();
    // The natural size is scaled to fit the inset box, starting from its top-left corner as
    // `FitRect` leaves it.
    const plat::Rect at = PreviewRect(box, natural.cx, natural.cy);
    picture.Draw(dc, at.left, at.top, at.Width(), at.Height());
}
