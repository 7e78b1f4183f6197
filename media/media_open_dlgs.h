// The three media open dialogs: the platform's open-file dialog with a child template
// below its standard controls that shows what the picked file is.
// - CResImageLoad ("打开图片", template 7103): a preview of the picture and its size.
// - CResVideoLoad ("打开影片", template 7104): a playing preview of clips our video player
//   opens, with play, stop, to-start and to-end buttons, a position slider, size and frame
//   count; for RealMedia, Windows Media and Flash files the button "影片播放" (221). It
//   tells the caller which kind was chosen.
// - CResAudioLoad ("打开音频", template 7105): an audio preview with the player's play bar
//   and the length in seconds.
// Each replaces the caller's filter list with its own. The caller runs it modally and,
// after OK, reads the chosen path and the facts below.
#pragma once
#include <cstdint>

#include "media/audio_player_wnd.h"
#include "media/video_player_wnd.h"
#include "platform/ui/file_dialog.h"

// The flags every media open dialog adds: explorer style, a child template, no read-only
// box.
constexpr unsigned kMediaOpenFlags = 0x80044;

// What the three share: the caller's arguments, then the class's own filter list, child
// template and title in place of the caller's.
class CMediaOpenDlg : public plat::FileDialog {
protected:
    CMediaOpenDlg(bool open, plat::StringView defaultExt, plat::StringView fileName, unsigned flags,
                  plat::StringView filter, plat::Window* parent, const plat::String& ownFilter,
                  const plat::DialogTemplate& childTemplate, plat::StringView title);
};

class CResImageLoad : public CMediaOpenDlg {
public:
    static constexpr int kTemplateId = 7103;
    enum ControlId : int { kIdcPreview = 5620, kIdcWidth = 5621, kIdcHeight = 5622 };
    static const plat::DialogTemplate& Template();
    static const plat::String& FilterList();

    CResImageLoad(bool open, plat::StringView defaultExt, plat::StringView fileName, unsigned flags,
                  plat::StringView filter, plat::Window* parent);

    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    plat::String m_selectedPath;

protected:
    bool OnInitDialog() override;
    void OnFileNameChange() override;
    bool OnFileNameOK() override;
    void OnDrawItem(plat::DrawItem& item) override;

private:
    // Reads the picked picture's size into the fields; false when it does not load.
    bool ReadPicture();
    void ShowSize();
};

// What CResVideoLoad reports: the kind of the chosen file.
enum VideoOpenKind : std::int16_t {
    kVideoKindNone = 0,
    kVideoKindMci = 1,       // AVI, MOV, MPG, DAT: our video player
    kVideoKindRealMedia = 2, // RM
    kVideoKindWmv = 3,       // WMV
    kVideoKindFlash = 4,     // SWF
};
// The kind a file's name stands for.
VideoOpenKind VideoKindOfName(plat::StringView path);

class CResVideoLoad : public CMediaOpenDlg {
public:
    static constexpr int kTemplateId = 7104;
    enum ControlId : int {
        kIdcPreview = 5640,
        kIdcWidth = 5641,
        kIdcHeight = 5642,
        kIdcSlider = 5643,
        kIdcFrames = 5644,
        kIdcPlay = 5645, // then Stop, Home, End
        kIdcStop = 5646,
        kIdcHome = 5647,
        kIdcEnd = 5648,
        kIdcCompanionPlay = 221,
    };
    static constexpr unsigned kTimerId = 1;
    static constexpr int kTimerMs = 100;
    static const plat::DialogTemplate& Template();
    static const plat::String& FilterList();

    CResVideoLoad(bool open, plat::StringView defaultExt, plat::StringView fileName, unsigned flags,
                  plat::StringView filter, plat::Window* parent);

    CVideoPlayerWnd m_preview;
    std::int16_t m_mediaKind = kVideoKindNone;

protected:
    bool OnInitDialog() override;
    void OnFileNameChange() override;
    bool OnFileNameOK() override;
    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override;
    void OnDrawItem(plat::DrawItem& item) override;
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override;

private:
    // The preview inside control 5640, the whole clip; true when it opened.
    bool OpenPreview(const plat::String& path);
    void ShowPlayControls(bool playButtons);
    void SyncSlider();
    void OnTimer();
    void OnSlider();
    void PlayChosenClip();
};

class CResAudioLoad : public CMediaOpenDlg {
public:
    static constexpr int kTemplateId = 7105;
    enum ControlId : int { kIdcLength = 5580, kIdcPlayerPlace = 5581 };
    // What OnFileNameOK waits once the preview opened.
    static constexpr int kConfirmWaitMs = 500;
    static const plat::DialogTemplate& Template();
    static const plat::String& FilterList();

    CResAudioLoad(bool open, plat::StringView defaultExt, plat::StringView fileName, unsigned flags,
                  plat::StringView filter, plat::Window* parent);

    CAudioPlayerWnd m_preview;
    // The preview's last position when the dialog accepted (length - 1 ms).
    int m_lastPosition = 0;

protected:
    bool OnInitDialog() override;
    void OnFileNameChange() override;
    bool OnFileNameOK() override;

private:
    bool OpenPreview(const plat::String& path);
};
