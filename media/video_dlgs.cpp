/*
 * Builds the two video dialog templates in code and gives both dialogs one shared control logic in
 * CVideoRangeDlg. The shared logic covers the four player buttons, the slider, the start and end
 * edits and a polling timer. Button clicks and edit kill-focus notifications arrive through
 * OnCommand, while timer, slider and destroy messages arrive through WindowProc. Each handler
 * first kills the timer and stops m_preview, then applies the change to the player and copies the
 * player's clamped range back into m_startFrame, m_endFrame and the edits. It then calls Refresh
 * to sync the slider and current-frame edit. Each derived dialog supplies its template, its
 * control ids and an OnInitDialog that opens the player and fills the edits. CVideoPropDlg also
 * routes the wrap buttons and the note.
 */
#include "media/video_dlgs.h"

#include "media/external_player.h"
#include "platform/ui/button.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/static_control.h"
#include "platform/ui/trackbar.h"
#include "resources/res_dib.h"

namespace {

using plat::TemplateItem;

// Style for edits that only show facts read from the player: disabled and without a tab stop, so
// the user can neither type in them nor tab to them.
constexpr unsigned kVideoDisabledEdit = plat::kEsAutoHScroll | plat::kWsDisabled;
// Style for the editable start and end edits; leaving one sends the kill-focus notification that
// OnCommand turns into OnStartChanged or OnEndChanged.
constexpr unsigned kRangeEdit = plat::kEsAutoHScroll | plat::kWsTabStop;

// Items are appended in sequence: the disabled preview button, the four player buttons, the slider
// and fact edits, the wrap buttons, the note, then OK and Cancel. The preview button is only a
// surface whose client rectangle sizes the player.
plat::DialogTemplate MakeVideoPropTemplate()
{
    using D = CVideoPropDlg;
    plat::DialogTemplate t{D::kTemplateId, u"影片属性", plat::Size(395, 222), u"宋体", 10,
        {
            TemplateItem(plat::kButtonClass, D::kIdcPreview, u"Preview", 7, 10, 200, 150,
                         plat::kBsPushButton | plat::kWsDisabled),
        }};
    // The four owner-drawn buttons from kIdcPlay on, at y 195; OnCommand and DrawVideoButton tell
    // them apart by their offset from the play id.
    for (plat::DialogItemTemplate& b : VideoButtonItems(D::kIdcPlay, {63, 88, 113, 138}, 195)) t.items.push_back(b);
    const std::vector<plat::DialogItemTemplate> rest = {
        TemplateItem(plat::kTrackBarClass, D::kIdcSlider, u"", 33, 174, 140, 11, plat::kWsTabStop),
        plat::TemplateGroup(u"影片信息", 216, 128, 120, 32),
        plat::TemplateLabel(u"宽度:", 222, 145, 20),
        plat::TemplateLabel(u"高度:", 278, 145, 20),
        TemplateItem(plat::kEditClass, D::kIdcWidth, u"", 242, 143, 30, 12, kVideoDisabledEdit),
        TemplateItem(plat::kEditClass, D::kIdcHeight, u"", 298, 143, 30, 12, kVideoDisabledEdit),
        plat::TemplateGroup(u"影片设置", 216, 165, 120, 45),
        plat::TemplateLabel(u"帧数:", 222, 178, 20),
        plat::TemplateLabel(u"当前:", 278, 178, 20),
        plat::TemplateLabel(u"开始:", 222, 194, 20),
        plat::TemplateLabel(u"结束:", 278, 194, 20),
        TemplateItem(plat::kEditClass, D::kIdcFrames, u"", 242, 176, 30, 12, kVideoDisabledEdit),
        TemplateItem(plat::kEditClass, D::kIdcCurrent, u"", 298, 176, 30, 12, kVideoDisabledEdit),
        TemplateItem(plat::kEditClass, D::kIdcStart, u"", 242, 192, 30, 12, kRangeEdit),
        TemplateItem(plat::kEditClass, D::kIdcEnd, u"", 298, 192, 30, 12, kRangeEdit),
        plat::TemplateGroup(u"排版方式：", 216, 6, 120, 41),
    };
    t.items.insert(t.items.end(), rest.begin(), rest.end());
    // The wrap-mode buttons from kIdcWrapNone on; m_wrapButtons answers their commands and draws
    // them.
    for (plat::DialogItemTemplate& wrap : WrapButtonItems(D::kIdcWrapNone, 223, 19, 28)) t.items.push_back(std::move(wrap));
    t.items.push_back(plat::TemplateGroup(u"注释：", 216, 52, 120, 71));
    // With kEsWantReturn, Enter starts a new line in the note instead of pressing OK;
    // DoDataExchange moves the text to and from m_note.
    t.items.push_back(TemplateItem(plat::kEditClass, D::kIdcNote, u"", 221, 65, 108, 50,
                                   plat::kEsMultiline | plat::kEsWantReturn | plat::kEsAutoVScroll | plat::kWsVScroll |
                                       plat::kWsTabStop));
    // OK is the default button, so Enter in a range edit reaches OnOK, which commits that edit
    // first.
    t.items.push_back(TemplateItem(plat::kButtonClass, plat::kIdOk, u"确定", 345, 10, 40, 13,
                                   plat::kBsDefPushButton | plat::kWsTabStop));
    t.items.push_back(TemplateItem(plat::kButtonClass, plat::kIdCancel, u"取消", 345, 46, 40, 13,
                                   plat::kBsPushButton | plat::kWsTabStop));
    return t;
}

// The strip's template has no caption text because OnInitDialog sets the window title itself.
plat::DialogTemplate MakeVideoPlayTemplate()
{
    using D = CVideoPlayDlg;
    plat::DialogTemplate t{D::kTemplateId, u"", plat::Size(195, 38), u"宋体", 10,
        {
            plat::TemplateLabel(u"开始", 1, 3, 16),
            plat::TemplateLabel(u"结束", 49, 3, 16),
            plat::TemplateLabel(u"当前", 97, 3, 16),
            plat::TemplateLabel(u"帧数", 145, 3, 16),
            TemplateItem(plat::kEditClass, D::kIdcStart, u"", 18, 1, 30, 13, kRangeEdit),
            TemplateItem(plat::kEditClass, D::kIdcEnd, u"", 66, 1, 30, 13, kRangeEdit),
            TemplateItem(plat::kEditClass, D::kIdcCurrent, u"", 113, 1, 30, 13, kVideoDisabledEdit),
            TemplateItem(plat::kEditClass, D::kIdcFrames, u"", 162, 1, 30, 13, kVideoDisabledEdit),
        }};
    // Same four player buttons as in the properties dialog, here in one row at y 19.
    for (plat::DialogItemTemplate& b : VideoButtonItems(D::kIdcPlay, {2, 23, 44, 65}, 19)) t.items.push_back(b);
    t.items.push_back(TemplateItem(plat::kTrackBarClass, D::kIdcSlider, u"", 83, 21, 74, 11, plat::kWsTabStop));
    t.items.push_back(TemplateItem(plat::kButtonClass, plat::kIdOk, u"返回", 163, 19, 28, 13,
                                   plat::kBsDefPushButton | plat::kWsTabStop));
    return t;
}

} // namespace

// The captions are only the items' texts: the buttons are owner-drawn, and DrawVideoButton paints
// a bitmap over each one.
std::vector<plat::DialogItemTemplate> VideoButtonItems(int firstId, const int (&x)[4], int y)
{
    static constexpr const char16_t* kTexts[] = {u"P", u"S", u"H", u"E"};
    std::vector<plat::DialogItemTemplate> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(plat::TemplateItem(plat::kButtonClass, firstId + i, kTexts[i], x[i], y, 14, 14, plat::kBsOwnerDraw));
    return items;
}

bool DrawVideoButton(const plat::DrawItem& item, int firstId)
{
    static constexpr const char16_t* kNames[] = {u"IDB_VIDEOPLAY", u"IDB_VIDEOSTOP", u"IDB_VIDEOHOME", u"IDB_VIDEOEND"};
    // For example, with firstId 5528 and a control id of 5530 the index is 2, which selects the
    // to-start bitmap.
    const int index = item.ctlId - firstId;
    // Reports false for controls outside the four ids and for draw requests that lack a device
    // context or window, leaving them to other drawing code.
    if (index < 0 || index > 3 || !item.dc || !item.item) return false;
    CResDib picture;
    // The bitmap is loaded anew for every paint; if it cannot be loaded, nothing is drawn.
    if (!picture.Load(kNames[index])) return false;
    const plat::Rect client = item.item->GetClientRect();
    // Stretched to the button's whole client rectangle, whatever the bitmap's own size.
    picture.Draw(*item.dc, client.left, client.top, client.Width(), client.Height());
    return true;
}

// ---- what both dialogs share ----

CVideoRangeDlg::CVideoRangeDlg(const plat::DialogTemplate& tpl, plat::Window* parent, const Ids& ids)
    : plat::Dialog(tpl, parent), m_ids(ids)
{
}

// Null when the template has no such item; every caller checks before using it.
plat::TrackBar* CVideoRangeDlg::Slider() const { return GetItem<plat::TrackBar>(m_ids.slider); }

// The player's position goes to the slider unchanged, and to the current-frame edit plus one;
// position 0 shows as 1.
void CVideoRangeDlg::Refresh()
{
    // An inactive properties dialog never opened its player, so there is nothing to ask for a
    // position.
    if (!Active()) return;
    const int p = m_preview.GetPosition();
    if (plat::TrackBar* slider = Slider()) slider->SetPos(p);
    SetDlgItemInt(m_ids.current, p + 1);
}

void CVideoRangeDlg::OnPlay()
{
    // A second Play click while playing does nothing, so the timer is not started twice.
    if (!Active() || m_preview.IsPlaying()) return;
    // At the end frame, Play would have nothing left to play, so the player rewinds to the start
    // first. Play resumes from the position Seek stores.
    if (m_preview.GetPosition() == m_endFrame) {
        m_preview.Seek(m_startFrame);
        Refresh();
    }
    m_preview.Play();
    // From here on the 100 ms timer drives Refresh until OnTimer sees the player stop.
    SetTimer(m_ids.timer, kTimerMs);
}

// The timer is killed even in an inactive dialog. Stop (play + 1) only stops, to-start (play + 2)
// seeks m_startFrame and to-end (play + 3) seeks m_endFrame.
void CVideoRangeDlg::OnStopSeek(int id)
{
    KillTimer(m_ids.timer);
    if (!Active()) return;
    m_preview.Stop();
    if (id == m_ids.play + 2) m_preview.Seek(m_startFrame);
    if (id == m_ids.play + 3) m_preview.Seek(m_endFrame);
    Refresh();
}

// Playback stops so the timer does not move the thumb back while the user drags it. Seek clamps
// the slider's value into the player's start and end.
void CVideoRangeDlg::OnSlider()
{
    KillTimer(m_ids.timer);
    if (!Active()) return;
    m_preview.Stop();
    if (plat::TrackBar* slider = Slider()) m_preview.Seek(slider->GetPos());
    Refresh();
}

// The edit is one-based and m_startFrame zero-based, so typing 10 means frame 9.
void CVideoRangeDlg::OnStartChanged()
{
    // What the edit holds; text that is no number counts as 0.
    const int v = GetDlgItemInt(m_ids.start).value_or(0);
    // An unchanged value returns before the timer is killed, so merely leaving the edit does not
    // stop playback.
    if (v - 1 == m_startFrame) return;
    KillTimer(m_ids.timer);
    if (!Active()) return;
    m_preview.Stop();
    // SetStart turns a value of 0 or less into frame 0 and keeps the old start for a value at or
    // past the end. Reading GetStart back and rewriting the edit shows the start actually kept.
    // For example, 500 typed with an end of 300 puts the old start back into the edit.
    m_preview.SetStart(v - 1);
    m_startFrame = m_preview.GetStart();
    SetDlgItemInt(m_ids.start, m_startFrame + 1);
    // The player shows the new start frame, and the slider's lower bound follows it.
    m_preview.Seek(m_startFrame);
    if (plat::TrackBar* slider = Slider()) slider->SetRangeMin(m_startFrame);
    Refresh();
}

// The end edit holds the stored value with no offset. Text that is no number gives 0, which SetEnd
// turns into the clip's length.
void CVideoRangeDlg::OnEndChanged()
{
    const int v = GetDlgItemInt(m_ids.end).value_or(0);
    if (v == m_endFrame) return;
    KillTimer(m_ids.timer);
    if (!Active()) return;
    m_preview.Stop();
    // SetEnd keeps the old end for a value not above the start or not below the length, so GetEnd
    // may differ from what was typed.
    m_preview.SetEnd(v);
    m_endFrame = m_preview.GetEnd();
    SetDlgItemInt(m_ids.end, m_endFrame);
    m_preview.Seek(m_endFrame);
    // One less than the maximum the dialog started with, as the slider always did.
    if (plat::TrackBar* slider = Slider()) slider->SetRangeMax(m_endFrame - 1);
    Refresh();
}

// The timer is stopped once the player no longer plays. Refresh still runs on this last tick, so
// the final position reaches the slider and edit.
void CVideoRangeDlg::OnTimer()
{
    if (!m_preview.IsPlaying()) KillTimer(m_ids.timer);
    Refresh();
}

// Player buttons swallow every notification from their ids but act only on clicks. Range edits act
// only on kill-focus; their other notifications go to the base dialog.
bool CVideoRangeDlg::OnCommand(unsigned id, unsigned code, plat::Window* control)
{
    const int which = static_cast<int>(id);
    if (which == m_ids.play) {
        if (code == plat::kBnClicked) OnPlay();
        return true;
    }
    // The ids play + 1 to play + 3 are stop, to start and to end.
    if (which > m_ids.play && which <= m_ids.play + 3) {
        if (code == plat::kBnClicked) OnStopSeek(which);
        return true;
    }
    if (which == m_ids.start && code == plat::kEnKillFocus) {
        OnStartChanged();
        return true;
    }
    if (which == m_ids.end && code == plat::kEnKillFocus) {
        OnEndChanged();
        return true;
    }
    return plat::Dialog::OnCommand(id, code, control);
}

void CVideoRangeDlg::OnDrawItem(plat::DrawItem& item)
{
    DrawVideoButton(item, m_ids.play);
}

void CVideoRangeDlg::OnOK()
{
    // Enter pressed in a range edit takes the value typed there, as leaving the edit would.
    if (plat::Window* focus = plat::GetFocus()) {
        if (focus == GetDlgItem(m_ids.start)) OnStartChanged();
        else if (focus == GetDlgItem(m_ids.end)) OnEndChanged();
    }
    // The range is committed before the dialog closes, so m_startFrame and m_endFrame hold the
    // typed values when the caller reads them back.
    plat::Dialog::OnOK();
}

// Timer messages with another id, and scroll messages from any control but the slider, go on to
// the base dialog.
plat::LResult CVideoRangeDlg::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    // The player's window goes with the dialog's: the clip is closed and its copy deleted.
    if (message == plat::kWmDestroy) m_preview.Close();
    if (message == plat::kWmTimer && wParam == m_ids.timer) {
        OnTimer();
        return 0;
    }
    if (message == plat::kWmHScroll && reinterpret_cast<plat::Window*>(lParam) == Slider()) {
        // Every slider notification except end-of-track stops playback and seeks to the thumb.
        if (plat::LoWord(wParam) != plat::kTbEndTrack) OnSlider();
        return 0;
    }
    return plat::Dialog::WindowProc(message, wParam, lParam);
}

// ---- the properties dialog ----

const plat::DialogTemplate& CVideoPropDlg::Template()
{
    // Built once, on the first call, and shared by every instance of the dialog.
    static const plat::DialogTemplate tpl = MakeVideoPropTemplate();
    return tpl;
}

// Passes this dialog's control and timer ids to the shared base. Only previewOn == 1 makes the
// dialog active and opens a player.
CVideoPropDlg::CVideoPropDlg(std::int16_t previewOn, plat::Window* parent)
    : CVideoRangeDlg(Template(), parent, Ids{kIdcPlay, kIdcSlider, kIdcCurrent, kIdcStart, kIdcEnd, kTimerId}),
      m_previewOn(previewOn)
{
}

// Without a preview, or when the player fails to open, the dialog still opens, with empty edits
// and inert player controls.
bool CVideoPropDlg::OnInitDialog()
{
    plat::Dialog::OnInitDialog();
    if (m_previewOn != 1) return true;
    plat::Control* host = GetDlgItem(kIdcPreview);
    const plat::Rect client = host ? host->GetClientRect() : plat::Rect();
    // Open fits the clip into the preview button's client area, keeping the clip's own
    // proportions.
    if (!host || !m_preview.Open(m_clipPath, host, 0, 0, client.Width(), client.Height(), m_startFrame, m_endFrame))
        return true;
    SleepOnClock(100);
    m_preview.Seek(m_startFrame);
    m_preview.Show(true);
    // The slider spans start to end, with the thumb at the start.
    if (plat::TrackBar* slider = Slider()) {
        slider->SetRange(m_startFrame, m_endFrame);
        slider->SetPos(m_startFrame);
    }
    SetDlgItemInt(kIdcWidth, m_preview.GetVideoSize().cx);
    SetDlgItemInt(kIdcHeight, m_preview.GetVideoSize().cy);
    SetDlgItemInt(kIdcFrames, m_preview.GetLength());
    SetDlgItemInt(kIdcCurrent, m_startFrame + 1);
    SetDlgItemInt(kIdcStart, m_startFrame + 1);
    SetDlgItemInt(kIdcEnd, m_endFrame);
    return true;
}

// Only the note goes through data exchange; the range and the wrap mode are written by their
// handlers directly.
void CVideoPropDlg::DoDataExchange(plat::DataExchange& dx)
{
    plat::DdxText(dx, kIdcNote, m_note);
}

bool CVideoPropDlg::OnCommand(unsigned id, unsigned code, plat::Window* control)
{
    // The wrap buttons get the first look at each command and update m_wrapMode when the id is
    // theirs.
    if (m_wrapButtons.OnCommand(*this, static_cast<int>(id), m_wrapMode)) return true;
    return CVideoRangeDlg::OnCommand(id, code, control);
}

void CVideoPropDlg::OnDrawItem(plat::DrawItem& item)
{
    if (m_wrapButtons.OnDrawItem(item, m_wrapMode)) return;
    CVideoRangeDlg::OnDrawItem(item);
}

// ---- the player strip ----

const plat::DialogTemplate& CVideoPlayDlg::Template()
{
    static const plat::DialogTemplate tpl = MakeVideoPlayTemplate();
    return tpl;
}

// Both rectangles are stored as given; OnInitDialog converts the player's rectangle into owner
// coordinates.
CVideoPlayDlg::CVideoPlayDlg(int left, int top, int right, int bottom, int x, int y, plat::Window* parent)
    : CVideoRangeDlg(Template(), parent, Ids{kIdcPlay, kIdcSlider, kIdcCurrent, kIdcStart, kIdcEnd, kTimerId}),
      m_playerRect(left, top, right, bottom), m_stripAt(x, y)
{
}

bool CVideoPlayDlg::OnInitDialog()
{
    plat::Dialog::OnInitDialog();
    // Without a title, the file name of m_clipPath is shown, for example "a.avi" for a path ending
    // in "\a.avi".
    SetWindowText(m_title.empty() ? ClipFileName(m_clipPath) : m_title);
    // The player lies over the screen rectangle: inside the window the strip belongs to (the
    // page canvas, where the clip's picture is), so that it plays where the picture stands
    // and shows wherever that window is shown; without one, on the screen.
    plat::Window* owner = GetOwner() && GetOwner()->IsCreated() ? GetOwner() : nullptr;
    // Shifting by the owner's client origin turns screen coordinates into owner coordinates. For
    // example, with the origin at screen (100, 50), a player left at x 300 and top at y 200 comes
    // out at (200, 150).
    plat::Rect at = m_playerRect;
    if (owner) {
        const plat::Point origin = owner->ClientToScreen(plat::Point(0, 0));
        at.Offset(-origin.x, -origin.y);
    }
    // OpenStretched fills the whole rectangle without keeping proportions. If it fails, the strip
    // still appears and moves, but its edits stay empty.
    if (m_preview.OpenStretched(m_clipPath, owner, at, m_startFrame, m_endFrame)) {
        m_preview.Seek(m_startFrame);
        m_preview.Show(true);
        if (plat::TrackBar* slider = Slider()) {
            slider->SetRange(m_startFrame, m_endFrame);
            slider->SetPos(m_startFrame);
        }
        SetDlgItemInt(kIdcFrames, m_preview.GetLength());
        SetDlgItemInt(kIdcCurrent, m_startFrame + 1);
        SetDlgItemInt(kIdcStart, m_startFrame + 1);
        SetDlgItemInt(kIdcEnd, m_endFrame);
    }
    const plat::Rect r = GetRect();
    // Only the strip's position changes: kSwpNoSize keeps the size the template gave it.
    SetWindowPos(plat::Rect(m_stripAt.x, m_stripAt.y, m_stripAt.x + r.Width(), m_stripAt.y + r.Height()), plat::kSwpNoSize);
    return true;
}
