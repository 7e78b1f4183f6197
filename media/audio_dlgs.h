// The two modal dialogs of a sound clip. Both hold an audio player whose media window shows
// the platform's play bar, so they need no play buttons of their own.
// - CAudioPropDlg (template 7130, "音频属性"): plays the clip, shows its length and the
//   current position in seconds, and takes the wrap mode and the note, which the caller
//   reads back after OK (the range comes back unchanged).
// - CAudioPlayDlg (template 7167, no caption): a small player placed at a screen point.
#pragma once
#include <cstdint>

#include "media/audio_player_wnd.h"
#include "platform/ui/dialog.h"
#include "resources/res_wrap_buttons.h"

// Seconds as both dialogs show them: whole hundredths, cut toward zero ("%.2f" of ms / 10
// hundredths); 12 345 ms shows as "12.34".
plat::String AudioSeconds(int ms);

class CAudioClipDlg : public plat::Dialog {
public:
    struct Ids {
        int place;   // the hidden trackbar the player takes the place of
        int length;  // the length's edit
        int current; // the current position's edit
    };
    static constexpr unsigned kTimerId = 1;
    static constexpr int kTimerMs = 100;

    plat::String m_clipPath;
    std::int32_t m_startMs = 0;
    std::int32_t m_endMs = 0;
    CAudioPlayerWnd m_preview;

protected:
    CAudioClipDlg(const plat::DialogTemplate& tpl, plat::Window* parent, const Ids& ids);
    // Hides the place holder and opens the player over it; on success shows the length and
    // the start and starts the timer.
    void OpenPlayer();
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override;

private:
    Ids m_ids;
};

class CAudioPropDlg : public CAudioClipDlg {
public:
    static constexpr int kTemplateId = 7130;
    enum ControlId : int {
        kIdcCurrent = 5560,
        kIdcLength = 5561,
        kIdcPlace = 5562,
        kIdcWrapNone = 5564, // then Left, Right, Both
        kIdcNote = 5568,
    };
    static const plat::DialogTemplate& Template();

    explicit CAudioPropDlg(plat::Window* parent);

    plat::String m_note;
    std::int32_t m_wrapMode = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override;
    void OnDrawItem(plat::DrawItem& item) override;

private:
    CWrapButtons m_wrapButtons{kIdcWrapNone};
};

class CAudioPlayDlg : public CAudioClipDlg {
public:
    static constexpr int kTemplateId = 7167;
    enum ControlId : int { kIdcPlace = 5660, kIdcCurrent = 5661, kIdcLength = 5662 };
    static const plat::DialogTemplate& Template();

    // The dialog's top-left corner on the screen.
    CAudioPlayDlg(int x, int y, plat::Window* parent);

    plat::Point m_at;
    // What the dialog's window is titled: the clip's file name (empty: the name of the file
    // played).
    plat::String m_title;

protected:
    bool OnInitDialog() override;
};
