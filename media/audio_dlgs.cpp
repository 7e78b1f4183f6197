/*
 * Builds the two sound-clip dialogs from templates made in code, and runs both over a shared base.
 * CAudioClipDlg::OpenPlayer hides the trackbar placeholder, opens the embedded player over its
 * rectangle, fills the length and current edits and starts a timer. WindowProc then refreshes the
 * current position on each tick and closes the player when the dialog is destroyed. Each subclass
 * calls OpenPlayer from OnInitDialog, after the base initialisation. The properties dialog also
 * routes commands and owner drawing to its wrap buttons and exchanges the note through
 * DoDataExchange.
 */
#include "media/audio_dlgs.h"

#include "media/video_player_wnd.h"

#include "platform/ui/button.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"
#include "platform/ui/static_control.h"
#include "platform/ui/trackbar.h"

namespace {

using plat::TemplateItem;

// The length and position edits only display values: they are disabled, and scroll horizontally
// for long text.
constexpr unsigned kAudioDisabledEdit = plat::kEsAutoHScroll | plat::kWsDisabled;


plat::DialogTemplate MakeAudioPropTemplate()
{
    using D = CAudioPropDlg;
    plat::DialogTemplate t{D::kTemplateId, u"音频属性", plat::Size(215, 193), u"宋体", 10,
        {plat::TemplateGroup(u"排版方式：", 7, 6, 150, 41)}};
    // The wrap buttons' items follow their group box, ahead of the note and the other controls
    // appended below.
    for (plat::DialogItemTemplate& wrap : WrapButtonItems(D::kIdcWrapNone, 16, 19, 36)) t.items.push_back(std::move(wrap));
    const std::vector<plat::DialogItemTemplate> rest = {
        plat::TemplateGroup(u"注释：", 7, 55, 150, 69),
        TemplateItem(plat::kEditClass, D::kIdcNote, u"", 12, 67, 138, 48,
                     plat::kEsMultiline | plat::kEsWantReturn | plat::kEsAutoVScroll | plat::kWsVScroll |
                         plat::kWsTabStop),
        plat::TemplateGroup(u"音频信息", 7, 131, 150, 33),
        plat::TemplateLabel(u"长度(秒):", 12, 147, 33),
        plat::TemplateLabel(u"当前(秒):", 84, 147, 33),
        TemplateItem(plat::kEditClass, D::kIdcLength, u"", 45, 145, 35, 12, kAudioDisabledEdit),
        TemplateItem(plat::kEditClass, D::kIdcCurrent, u"", 117, 145, 35, 12, kAudioDisabledEdit),
        TemplateItem(plat::kTrackBarClass, D::kIdcPlace, u"", 6, 172, 150, 16, 0),
        TemplateItem(plat::kButtonClass, plat::kIdOk, u"确定", 167, 10, 40, 13, plat::kBsDefPushButton | plat::kWsTabStop),
        TemplateItem(plat::kButtonClass, plat::kIdCancel, u"取消", 167, 34, 40, 13, plat::kBsPushButton | plat::kWsTabStop),
    };
    t.items.insert(t.items.end(), rest.begin(), rest.end());
    return t;
}

plat::DialogTemplate MakeAudioPlayTemplate()
{
    using D = CAudioPlayDlg;
    return plat::DialogTemplate{D::kTemplateId, u"", plat::Size(131, 54), u"宋体", 10,
        {
            plat::TemplateGroup(u"音频信息", 5, 3, 120, 29),
            plat::TemplateLabel(u"当前", 10, 16, 18),
            plat::TemplateLabel(u"长度", 67, 16, 18),
            TemplateItem(plat::kEditClass, D::kIdcCurrent, u"", 30, 14, 32, 13, kAudioDisabledEdit),
            TemplateItem(plat::kEditClass, D::kIdcLength, u"", 87, 14, 32, 13, kAudioDisabledEdit),
            TemplateItem(plat::kTrackBarClass, D::kIdcPlace, u"", 1, 34, 94, 16, 0),
            TemplateItem(plat::kButtonClass, plat::kIdOk, u"返回", 100, 37, 25, 13,
                         plat::kBsDefPushButton | plat::kWsTabStop),
        }};
}

} // namespace

plat::String AudioSeconds(int ms)
{
    // Integer division drops the last millisecond digit before scaling: 12 349 ms gives 1234,
    // shown as "12.34", and -5 ms gives 0, shown as "0.00".
    return plat::Format(u"%.2f", (ms / 10) * 0.01);
}

CAudioClipDlg::CAudioClipDlg(const plat::DialogTemplate& tpl, plat::Window* parent, const Ids& ids)
    : plat::Dialog(tpl, parent), m_ids(ids)
{
}

void CAudioClipDlg::OpenPlayer()
{
    plat::WaitCursorScope wait;
    plat::Control* place = GetDlgItem(m_ids.place);
    // Without the placeholder there is no rectangle to open the player in, so nothing opens and no
    // timer starts.
    if (!place) return;
    place->ShowWindow(plat::kSwHide);
    // On failure the edits stay empty and the timer is never set, so WindowProc gets no ticks to
    // handle.
    if (!m_preview.Open(m_clipPath, this, place->GetRect(), m_startMs, m_endMs)) return;
    // GetLastPosition is the length minus one, so a 5000 ms clip shows "49.99".
    SetDlgItemText(m_ids.length, AudioSeconds(m_preview.GetLastPosition()));
    SetDlgItemText(m_ids.current, AudioSeconds(m_startMs));
    SetTimer(kTimerId, kTimerMs);
}

plat::LResult CAudioClipDlg::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    // The player's window goes with the dialog's.
    if (message == plat::kWmDestroy) m_preview.Close();
    // Only this dialog's timer is consumed here; any other timer goes on to the base handler.
    if (message == plat::kWmTimer && wParam == kTimerId) {
        SetDlgItemText(m_ids.current, AudioSeconds(m_preview.GetPosition()));
        return 0;
    }
    return plat::Dialog::WindowProc(message, wParam, lParam);
}

// ---- the properties dialog ----

const plat::DialogTemplate& CAudioPropDlg::Template()
{
    // Built on the first call and shared by every later dialog of this kind.
    static const plat::DialogTemplate tpl = MakeAudioPropTemplate();
    return tpl;
}

CAudioPropDlg::CAudioPropDlg(plat::Window* parent)
    : CAudioClipDlg(Template(), parent, Ids{kIdcPlace, kIdcLength, kIdcCurrent})
{
}

bool CAudioPropDlg::OnInitDialog()
{
    plat::Dialog::OnInitDialog();
    OpenPlayer();
    return true;
}

void CAudioPropDlg::DoDataExchange(plat::DataExchange& dx)
{
    plat::DdxText(dx, kIdcNote, m_note);
}

bool CAudioPropDlg::OnCommand(unsigned id, unsigned code, plat::Window* control)
{
    // The wrap buttons see each command first and update m_wrapMode; only a command they do not
    // claim reaches the base class.
    if (m_wrapButtons.OnCommand(*this, static_cast<int>(id), m_wrapMode)) return true;
    return CAudioClipDlg::OnCommand(id, code, control);
}

void CAudioPropDlg::OnDrawItem(plat::DrawItem& item)
{
    // Every owner-drawn item is handed to the wrap buttons, which draw it for the current
    // m_wrapMode.
    m_wrapButtons.OnDrawItem(item, m_wrapMode);
}

// ---- the player ----

const plat::DialogTemplate& CAudioPlayDlg::Template()
{
    static const plat::DialogTemplate tpl = MakeAudioPlayTemplate();
    return tpl;
}

CAudioPlayDlg::CAudioPlayDlg(int x, int y, plat::Window* parent)
    : CAudioClipDlg(Template(), parent, Ids{kIdcPlace, kIdcLength, kIdcCurrent}), m_at(x, y)
{
}

bool CAudioPlayDlg::OnInitDialog()
{
    plat::Dialog::OnInitDialog();
    // An empty m_title falls back to the file name of the clip's path.
    SetWindowText(m_title.empty() ? ClipFileName(m_clipPath) : m_title);
    OpenPlayer();
    const plat::Rect r = GetRect();
    // Runs after the player opens. Only the position changes, since kSwpNoSize keeps the current
    // size.
    SetWindowPos(plat::Rect(m_at.x, m_at.y, m_at.x + r.Width(), m_at.y + r.Height()), plat::kSwpNoSize);
    return true;
}
