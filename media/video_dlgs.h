// The two modal dialogs of a video clip.
// - CVideoPropDlg (template 7132, "影片属性"): a fitted preview with play controls and the
//   clip's facts; the clip range (start and end frame), the wrap mode and the note, which
//   the caller reads back after OK.
// - CVideoPlayDlg (template 7164, no caption): the strip that plays the clip in a player
//   laid over a screen rectangle; its range edits change only that playback.
// Both poll their player with a 100 ms timer while it plays. The start and the current
// frame show one-based (frame f as f + 1), the end as stored.
#pragma once
#include <cstdint>
#include <vector>

#include "media/video_player_wnd.h"
#include "platform/ui/dialog.h"
#include "resources/res_wrap_buttons.h"

namespace plat {
class TrackBar;
}

// The owner-drawn buttons "P", "S", "H", "E" (play, stop, to start, to end) of 14 x 14
// dialog units, ids firstId to firstId + 3, at the four x and at y.
std::vector<plat::DialogItemTemplate> VideoButtonItems(int firstId, const int (&x)[4], int y);

// Draws "IDB_VIDEOPLAY", "IDB_VIDEOSTOP", "IDB_VIDEOHOME" or "IDB_VIDEOEND" stretched into
// the button of id firstId, firstId + 1, + 2 or + 3; false for any other control.
bool DrawVideoButton(const plat::DrawItem& item, int firstId);

// What the two dialogs share: the player, its buttons, slider, range edits and timer.
class CVideoRangeDlg : public plat::Dialog {
public:
    struct Ids {
        int play;    // then stop, to start, to end
        int slider;
        int current; // the current frame's edit
        int start;
        int end;
        unsigned timer;
    };
    static constexpr int kTimerMs = 100;

    plat::String m_clipPath;
    std::int32_t m_startFrame = 0;
    std::int32_t m_endFrame = 0;
    CVideoPlayerWnd m_preview;

protected:
    CVideoRangeDlg(const plat::DialogTemplate& tpl, plat::Window* parent, const Ids& ids);

    // False while the controls are to do nothing (a properties dialog without preview).
    virtual bool Active() const { return true; }
    // The position into the slider and the current-frame edit.
    void Refresh();
    plat::TrackBar* Slider() const;

    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override;
    void OnDrawItem(plat::DrawItem& item) override;
    void OnOK() override;
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override;

private:
    void OnPlay();
    void OnStopSeek(int id);
    void OnSlider();
    void OnStartChanged();
    void OnEndChanged();
    void OnTimer();

    Ids m_ids;
};

class CVideoPropDlg : public CVideoRangeDlg {
public:
    static constexpr int kTemplateId = 7132;
    enum ControlId : int {
        kIdcPreview = 5520,
        kIdcWidth = 5521,
        kIdcHeight = 5522,
        kIdcFrames = 5523,
        kIdcCurrent = 5524,
        kIdcStart = 5525,
        kIdcEnd = 5526,
        kIdcSlider = 5527,
        kIdcPlay = 5528, // then Stop, Home, End
        kIdcWrapNone = 5533, // then Left, Right, Both
        kIdcNote = 5537,
    };
    static constexpr unsigned kTimerId = 1;
    static const plat::DialogTemplate& Template();

    CVideoPropDlg(std::int16_t previewOn, plat::Window* parent);

    plat::String m_note;
    std::int16_t m_previewOn;
    std::int32_t m_wrapMode = 0;

protected:
    bool Active() const override { return m_previewOn == 1; }
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override;
    void OnDrawItem(plat::DrawItem& item) override;

private:
    CWrapButtons m_wrapButtons{kIdcWrapNone};
};

class CVideoPlayDlg : public CVideoRangeDlg {
public:
    static constexpr int kTemplateId = 7164;
    enum ControlId : int {
        kIdcPlay = 5702, // then Stop, Home, End
        kIdcSlider = 5706,
        kIdcStart = 5708,
        kIdcEnd = 5709,
        kIdcCurrent = 5710,
        kIdcFrames = 5711,
    };
    static constexpr unsigned kTimerId = 5712;
    static const plat::DialogTemplate& Template();

    // The player's rectangle and the strip's top-left corner, both on the screen.
    CVideoPlayDlg(int left, int top, int right, int bottom, int x, int y, plat::Window* parent);

    plat::Rect m_playerRect;
    plat::Point m_stripAt;
    // What the strip's window is titled: the clip's file name (empty: the name of the file
    // played).
    plat::String m_title;

protected:
    bool OnInitDialog() override;
};
