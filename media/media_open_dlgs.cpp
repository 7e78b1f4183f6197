/*
 * Builds the three media open dialogs: each passes the caller's arguments to the platform file
 * dialog, then swaps in its own filter list, a child panel template built in code and a title. As
 * a file is picked, OnFileNameChange fills the panel from it. OnFileNameOK checks the file again
 * and returns true to keep the dialog open or false to accept, leaving the facts in public fields.
 * The video dialog's file, button, timer and slider handlers share m_preview and m_mediaKind.
 */
#include "media/media_open_dlgs.h"

#include "media/clip_play_rule.h"
#include "media/external_player.h"
#include "media/image_cache.h"
#include "media/video_dlgs.h"
#include "platform/gfx/pen_brush.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/static_control.h"
#include "platform/ui/trackbar.h"

namespace {

using plat::TemplateItem;

// Style of the read-only fact fields: disabled so the user cannot type in them, auto-scrolling so
// a long number still fits.
constexpr unsigned kDisabledEdit = plat::kEsAutoHScroll | plat::kWsDisabled;

// A filter list literal with its zero characters: the pairs, then the closing zero.
template <std::size_t N>
plat::String FilterLiteral(const char16_t (&text)[N])
{
    // N counts the literal's closing zero, which is dropped; the zeros inside stay because the
    // length is given. For "A", a zero, "*.a" and a zero, N is 7 and 6 characters are kept.
    return plat::String(text, N - 1);
}

plat::DialogTemplate ChildTemplate(int id, int cy, std::vector<plat::DialogItemTemplate> items)
{
    // Every child panel is 255 dialog units wide with an empty caption and font size 10; only the
    // id, height and items differ.
    return plat::DialogTemplate{id, u"", plat::Size(255, cy), u"宋体", 10, std::move(items)};
}

} // namespace

CMediaOpenDlg::CMediaOpenDlg(bool open, plat::StringView defaultExt, plat::StringView fileName, unsigned flags,
                             plat::StringView filter, plat::Window* parent, const plat::String& ownFilter,
                             const plat::DialogTemplate& childTemplate, plat::StringView title)
    : plat::FileDialog(open, defaultExt, fileName, flags, filter, parent)
{
    // The caller's filter went to the base constructor and is replaced here; the caller's flags
    // are kept and kMediaOpenFlags added to them.
    SetFilterList(ownFilter);
    AddFlags(kMediaOpenFlags);
    SetChildTemplate(childTemplate);
    SetTitle(title);
}

// ---- the picture dialog ----

const plat::DialogTemplate& CResImageLoad::Template()
{
    // Built once, on the first call. The preview is an owner-drawn, disabled button: OnDrawItem
    // paints the picture into it and it takes no clicks.
    static const plat::DialogTemplate tpl = ChildTemplate(kTemplateId, 123, {
        TemplateItem(plat::kButtonClass, kIdcPreview, u"Preview", 1, 0, 160, 120, plat::kBsOwnerDraw | plat::kWsDisabled),
        plat::TemplateGroup(u"图片信息", 168, 0, 70, 55),
        plat::TemplateLabel(u"宽度:", 173, 16, 22),
        plat::TemplateLabel(u"高度:", 173, 34, 22),
        TemplateItem(plat::kEditClass, kIdcWidth, u"", 197, 14, 34, 12, kDisabledEdit),
        TemplateItem(plat::kEditClass, kIdcHeight, u"", 197, 32, 34, 12, kDisabledEdit),
    });
    return tpl;
}

const plat::String& CResImageLoad::FilterList()
{
    static const plat::String list = FilterLiteral(
        u"所有文件 (*.bmp,*.gif,*.emf,*.wmf,*.jpg)\0*.bmp;*.gif;*.emf;*.wmf;*.jpg\0"
        u"Bitmaps Files (*.bmp)\0*.bmp\0GIF Files (*.gif)\0*.gif\0JPEG Files (*.jpg)\0*.jpg\0"
        u"Enhanced MetaFile (*.emf)\0*.emf\0Window MetaFile (*.wmf)\0*.wmf\0");
    return list;
}

CResImageLoad::CResImageLoad(bool open, plat::StringView defaultExt, plat::StringView fileName, unsigned flags,
                             plat::StringView filter, plat::Window* parent)
    : CMediaOpenDlg(open, defaultExt, fileName, flags, filter, parent, FilterList(), Template(), u"打开图片")
{
}

bool CResImageLoad::OnInitDialog()
{
    CMediaOpenDlg::OnInitDialog();
    m_pictureWidth = 0;
    m_pictureHeight = 0;
    return true;
}

bool CResImageLoad::ReadPicture()
{
    // The path is kept even when loading fails, so the repaint sees the current choice; sizes are
    // zeroed first, so a failed load reports 0 by 0.
    m_selectedPath = GetPathName();
    m_pictureWidth = 0;
    m_pictureHeight = 0;
    CImageCache picture;
    if (picture.Load(m_selectedPath) != 1) return false;
    const plat::Size size = picture.GetSize();
    m_pictureWidth = size.cx;
    m_pictureHeight = size.cy;
    return true;
}

void CResImageLoad::ShowSize()
{
    if (plat::Dialog* panel = GetChildPanel()) {
        panel->SetDlgItemText(kIdcWidth, plat::Format(u"%d", m_pictureWidth));
        panel->SetDlgItemText(kIdcHeight, plat::Format(u"%d", m_pictureHeight));
    }
}

void CResImageLoad::OnFileNameChange()
{
    ReadPicture();
    ShowSize();
    if (plat::Dialog* panel = GetChildPanel())
        if (plat::Control* preview = panel->GetDlgItem(kIdcPreview)) preview->Invalidate();
}

bool CResImageLoad::OnFileNameOK()
{
    const bool loaded = ReadPicture();
    ShowSize();
    // True keeps the dialog open when the picture does not load; on acceptance the size fields and
    // m_selectedPath hold the accepted picture.
    return !loaded;
}

void CResImageLoad::OnDrawItem(plat::DrawItem& item)
{
    if (item.ctlId != kIdcPreview || !item.dc) return;
    // Only the preview button is painted, filled white first, so a path that does not load leaves
    // a blank box.
    item.dc->FillRect(item.rect, plat::Brush::Solid(0xFFFFFF));
    const plat::Rect box(item.rect.left + 1, item.rect.top + 1, item.rect.right - 1, item.rect.bottom - 1);
    CImageCache picture;
    if (m_selectedPath.empty() || picture.Load(m_selectedPath) != 1) return;
    const plat::Size natural = picture.GetSize();
    plat::Point at(box.left, box.top);
    // The picture is loaded again on every paint. FitRect gets the picture's size, the box's size
    // and the box's inner top-left corner; the picture is drawn at that point with the returned
    // size.
    const plat::Size fitted = plat::FitRect(natural.cx, natural.cy, box.Width(), box.Height(), at);
    picture.Draw(*item.dc, at.x, at.y, fitted.cx, fitted.cy);
}

// ---- the video dialog ----

VideoOpenKind VideoKindOfName(plat::StringView path)
{
    // Endings match ignoring ASCII case and only at the end of the whole path: "clip.Mpg" gives
    // kVideoKindMci, while "clip.rmvb" gives kVideoKindNone.
    for (plat::StringView ending : {u".AVI", u".MOV", u".MPG", u".DAT"})
        if (plat::EndsWithIgnoringAsciiCase(path, ending)) return kVideoKindMci;
    if (plat::EndsWithIgnoringAsciiCase(path, u".WMV")) return kVideoKindWmv;
    if (plat::EndsWithIgnoringAsciiCase(path, u".SWF")) return kVideoKindFlash;
    if (plat::EndsWithIgnoringAsciiCase(path, u".RM")) return kVideoKindRealMedia;
    return kVideoKindNone;
}

const plat::DialogTemplate& CResVideoLoad::Template()
{
    static const plat::DialogTemplate tpl = [] {
        plat::DialogTemplate t = ChildTemplate(kTemplateId, 123, {
            TemplateItem(plat::kButtonClass, kIdcPreview, u"Preview", 1, 0, 160, 120, plat::kBsOwnerDraw | plat::kWsDisabled),
            plat::TemplateGroup(u"影片信息", 168, 0, 70, 69),
            plat::TemplateLabel(u"宽度:", 173, 16, 22),
            plat::TemplateLabel(u"高度:", 173, 33, 22),
            plat::TemplateLabel(u"帧数:", 173, 50, 22),
            TemplateItem(plat::kEditClass, kIdcWidth, u"", 197, 14, 34, 12, kDisabledEdit),
            TemplateItem(plat::kEditClass, kIdcHeight, u"", 197, 31, 34, 12, kDisabledEdit),
            TemplateItem(plat::kEditClass, kIdcFrames, u"", 197, 48, 34, 12, kDisabledEdit),
            TemplateItem(plat::kTrackBarClass, kIdcSlider, u"", 167, 76, 73, 11, plat::kWsTabStop),
        });
        for (plat::DialogItemTemplate& b : VideoButtonItems(kIdcPlay, {170, 188, 206, 224}, 94)) t.items.push_back(b);
        // The companion button shares the player buttons' row; ShowPlayControls shows one set or
        // the other.
        t.items.push_back(TemplateItem(plat::kButtonClass, kIdcCompanionPlay, u"影片播放", 179, 94, 50, 14,
                                       plat::kBsPushButton));
        return t;
    }();
    return tpl;
}

const plat::String& CResVideoLoad::FilterList()
{
    static const plat::String list = FilterLiteral(
        u"所有文件 (*.avi,*.mov,*.mpg,*.dat,*.rm,*.wmv,*.swf)\0*.avi;*.mov;*.mpg;*.dat;*.rm;*.wmv;*.swf\0"
        u"AVI 视频 (*.avi)\0*.avi\0MOV 视频 (*.mov)\0*.mov\0MPEG 视频 (*.mpg)\0*.mpg\0DAT 视频 (*.dat)\0*.dat\0"
        u"RealMedia (*.rm)\0*.rm\0WMV 视频 (*.wmv)\0*.wmv\0Flash动画 (*.swf)\0*.swf\0");
    return list;
}

CResVideoLoad::CResVideoLoad(bool open, plat::StringView defaultExt, plat::StringView fileName, unsigned flags,
                             plat::StringView filter, plat::Window* parent)
    : CMediaOpenDlg(open, defaultExt, fileName, flags, filter, parent, FilterList(), Template(), u"打开影片")
{
}

bool CResVideoLoad::OnInitDialog()
{
    CMediaOpenDlg::OnInitDialog();
    if (plat::Dialog* panel = GetChildPanel()) {
        // The facts read 0 until a clip opens, and the companion button stays hidden until a
        // RealMedia, WMV or Flash file is picked.
        for (int id : {kIdcWidth, kIdcHeight, kIdcFrames}) panel->SetDlgItemText(id, u"0");
        if (plat::Control* button = panel->GetDlgItem(kIdcCompanionPlay)) button->ShowWindow(plat::kSwHide);
    }
    return true;
}

void CResVideoLoad::ShowPlayControls(bool playButtons)
{
    plat::Dialog* panel = GetChildPanel();
    if (!panel) return;
    // True shows the four player buttons and the slider and hides the companion button; false does
    // the reverse.
    for (int id : {kIdcPlay, kIdcStop, kIdcHome, kIdcEnd, kIdcSlider})
        if (plat::Control* c = panel->GetDlgItem(id)) c->ShowWindow(playButtons ? plat::kSwShow : plat::kSwHide);
    if (plat::Control* c = panel->GetDlgItem(kIdcCompanionPlay)) c->ShowWindow(playButtons ? plat::kSwHide : plat::kSwShow);
}

bool CResVideoLoad::OpenPreview(const plat::String& path)
{
    plat::Dialog* panel = GetChildPanel();
    plat::Control* host = panel ? panel->GetDlgItem(kIdcPreview) : nullptr;
    if (!host) return false;
    const plat::Rect client = host->GetClientRect();
    return m_preview.Open(path, host, 0, 0, client.Width(), client.Height(), 0, -1);
}

void CResVideoLoad::OnFileNameChange()
{
    const plat::String path = GetPathName();
    // Each change first stops the timer, clears the kind and closes the preview, so an unknown
    // name or a clip that fails to open leaves nothing playing and m_mediaKind at kVideoKindNone.
    KillTimer(kTimerId);
    m_mediaKind = kVideoKindNone;
    m_preview.Close();
    plat::Dialog* panel = GetChildPanel();
    if (!panel) return;
    const VideoOpenKind kind = VideoKindOfName(path);
    if (kind == kVideoKindMci) {
        ShowPlayControls(true);
        if (OpenPreview(path)) {
            m_preview.Show(true);
            if (auto* slider = panel->GetItem<plat::TrackBar>(kIdcSlider)) {
                // The slider spans the clip's length from 0, and the same length is shown as the
                // frame count.
                slider->SetRange(0, m_preview.GetLength());
                slider->SetPos(0);
            }
            panel->SetDlgItemText(kIdcWidth, plat::Format(u"%d", m_preview.GetVideoSize().cx));
            panel->SetDlgItemText(kIdcHeight, plat::Format(u"%d", m_preview.GetVideoSize().cy));
            panel->SetDlgItemText(kIdcFrames, plat::Format(u"%d", m_preview.GetLength()));
            m_mediaKind = kVideoKindMci;
        }
    } else if (kind != kVideoKindNone) {
        // Other known kinds get no preview: the facts are blanked and the companion button takes
        // the place of the player controls.
        m_mediaKind = kind;
        ShowPlayControls(false);
        for (int id : {kIdcWidth, kIdcHeight, kIdcFrames}) panel->SetDlgItemText(id, u"");
    }
}

bool CResVideoLoad::OnFileNameOK()
{
    m_mediaKind = kVideoKindNone;
    m_preview.Close();
    const plat::String path = GetPathName();
    const VideoOpenKind kind = VideoKindOfName(path);
    // True keeps the dialog open: a name with none of the known endings is refused.
    if (kind == kVideoKindNone) return true;
    if (kind == kVideoKindMci) {
        // The confirmed file itself is opened, so that its own size and length are read back
        // (a name typed without picking it would otherwise report the previous clip's facts);
        // one that does not open keeps the dialog open.
        if (!OpenPreview(path)) {
            m_preview.Close();
            return true;
        }
        m_preview.Close();
    }
    m_mediaKind = kind;
    return false;
}

void CResVideoLoad::SyncSlider()
{
    if (plat::Dialog* panel = GetChildPanel())
        if (auto* slider = panel->GetItem<plat::TrackBar>(kIdcSlider)) slider->SetPos(m_preview.GetPosition());
}

bool CResVideoLoad::OnCommand(unsigned id, unsigned code, plat::Window* control)
{
    switch (static_cast<int>(id)) {
    case kIdcPlay:
    case kIdcStop:
    case kIdcHome:
    case kIdcEnd:
        if (code != plat::kBnClicked) return true;
        // Stop, Home and End stop the timer even when no clip is open; notices other than a click
        // are swallowed.
        if (static_cast<int>(id) != kIdcPlay) KillTimer(kTimerId);
        if (m_mediaKind != kVideoKindMci) return true;
        if (static_cast<int>(id) == kIdcPlay) {
            if (m_preview.IsPlaying()) return true;
            // A clip sitting at its end is sought back to its start first, so Play starts it over.
            if (m_preview.GetPosition() == m_preview.GetEnd()) m_preview.Seek(m_preview.GetStart());
            m_preview.Play();
            // The timer reaches OnTimer every 100 ms through WindowProc, moving the slider with
            // playback.
            SetTimer(kTimerId, kTimerMs);
            return true;
        }
        m_preview.Stop();
        // Home seeks to position 0 and End to the clip's end; Stop only stops. The slider then
        // shows where playback halted.
        if (static_cast<int>(id) == kIdcHome) m_preview.Seek(0);
        if (static_cast<int>(id) == kIdcEnd) m_preview.Seek(m_preview.GetEnd());
        SyncSlider();
        return true;
    case kIdcCompanionPlay:
        if (code == plat::kBnClicked) PlayChosenClip();
        return true;
    default:
        return CMediaOpenDlg::OnCommand(id, code, control);
    }
}

void CResVideoLoad::PlayChosenClip()
{
    plat::Dialog* panel = GetChildPanel();
    plat::Control* host = panel ? panel->GetDlgItem(kIdcPreview) : nullptr;
    // The clip plays by PlayClipByRule over the preview control's screen rectangle, or an empty
    // one without the control.
    const plat::Rect screen = host ? host->ClientToScreen(host->GetClientRect()) : plat::Rect();
    PlayClipByRule(GetPathName(), screen, this);
}

void CResVideoLoad::OnSlider()
{
    KillTimer(kTimerId);
    if (m_mediaKind != kVideoKindMci) return;
    plat::Dialog* panel = GetChildPanel();
    auto* slider = panel ? panel->GetItem<plat::TrackBar>(kIdcSlider) : nullptr;
    if (!slider) return;
    m_preview.Stop();
    m_preview.Seek(slider->GetPos());
    // Moving the slider stops the timer and playback, then seeks; the slider is set back from the
    // player's own position so it shows where the seek landed.
    slider->SetPos(m_preview.GetPosition());
}

void CResVideoLoad::OnTimer()
{
    // With no clip the timer stops itself. Once playback ends the timer is stopped, but the slider
    // is synced one last time to the final position.
    if (m_mediaKind == kVideoKindNone) {
        KillTimer(kTimerId);
        return;
    }
    if (m_mediaKind != kVideoKindMci) return;
    if (!m_preview.IsPlaying()) KillTimer(kTimerId);
    SyncSlider();
}

plat::LResult CResVideoLoad::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    if (message == plat::kWmTimer && wParam == kTimerId) {
        OnTimer();
        return 0;
    }
    // Every scroll notice seeks except the end-of-track one, which goes on to the base class.
    if (message == plat::kWmHScroll && plat::LoWord(wParam) != plat::kTbEndTrack) {
        OnSlider();
        return 0;
    }
    return CMediaOpenDlg::WindowProc(message, wParam, lParam);
}

void CResVideoLoad::OnDrawItem(plat::DrawItem& item)
{
    DrawVideoButton(item, kIdcPlay);
}

// ---- the audio dialog ----

const plat::DialogTemplate& CResAudioLoad::Template()
{
    // The trackbar at kIdcPlayerPlace is hidden at init and serves only as the place where the
    // audio player is opened.
    static const plat::DialogTemplate tpl = ChildTemplate(kTemplateId, 44, {
        plat::TemplateGroup(u"音频信息", 153, 0, 85, 37),
        plat::TemplateLabel(u"长度(秒):", 158, 17, 36),
        TemplateItem(plat::kEditClass, kIdcLength, u"", 196, 15, 36, 12, kDisabledEdit),
        TemplateItem(plat::kTrackBarClass, kIdcPlayerPlace, u"", 2, 5, 144, 16, 0),
    });
    return tpl;
}

const plat::String& CResAudioLoad::FilterList()
{
    // The first display text has "*,mp3" with a comma, as the dialog always showed it.
    static const plat::String list = FilterLiteral(
        u"所有文件 (*.wav,*.mid,*.rmi,*,mp3,*.mpa,*.wma,*.au)\0*.wav;*.mid;*.rmi;*.mp3;*.mpa;*.wma;*.au\0"
        u"WAV 音频 (*.wav)\0*.wav\0MIDI 序列 (*.mid)\0*.mid\0RMI 序列 (*.rmi)\0*.rmi\0MP3 音频 (*.mp3)\0*.mp3\0"
        u"MPA 音频 (*.mpa)\0*.mpa\0WMA 音频 (*.wma)\0*.wma\0AU 音频 (*.au)\0*.au\0");
    return list;
}

CResAudioLoad::CResAudioLoad(bool open, plat::StringView defaultExt, plat::StringView fileName, unsigned flags,
                             plat::StringView filter, plat::Window* parent)
    : CMediaOpenDlg(open, defaultExt, fileName, flags, filter, parent, FilterList(), Template(), u"打开音频")
{
}

bool CResAudioLoad::OnInitDialog()
{
    CMediaOpenDlg::OnInitDialog();
    if (plat::Dialog* panel = GetChildPanel()) {
        panel->SetDlgItemText(kIdcLength, u"0.0");
        if (plat::Control* place = panel->GetDlgItem(kIdcPlayerPlace)) place->ShowWindow(plat::kSwHide);
    }
    return true;
}

bool CResAudioLoad::OpenPreview(const plat::String& path)
{
    plat::Dialog* panel = GetChildPanel();
    plat::Control* place = panel ? panel->GetDlgItem(kIdcPlayerPlace) : nullptr;
    if (!place) return false;
    return m_preview.Open(path, panel, place->GetRect(), 1, -1);
}

void CResAudioLoad::OnFileNameChange()
{
    const plat::String path = GetPathName();
    // A name the audio player does not accept leaves the previous preview and length in place.
    if (!CAudioPlayerWnd::AcceptsName(path)) return;
    if (OpenPreview(path))
        GetChildPanel()->SetDlgItemText(kIdcLength, plat::Format(u"%.2f", m_preview.GetLastPosition() * 0.001));
}

bool CResAudioLoad::OnFileNameOK()
{
    const plat::String path = GetPathName();
    // True keeps the dialog open when the name is refused or the file does not open.
    if (!CAudioPlayerWnd::AcceptsName(path) || !OpenPreview(path)) return true;
    // The accepted clip's last position is kept for the caller, then the dialog waits
    // kConfirmWaitMs before accepting.
    m_lastPosition = m_preview.GetLastPosition();
    SleepOnClock(kConfirmWaitMs);
    return false;
}
