// Trackbars (sliders): a position between a minimum and a maximum, moved by the user with
// the arrow keys (a line), Page Up/Down or a click on the channel (a page), Home/End, or by
// dragging the thumb. Each move the user makes tells the parent WM_HSCROLL with the code of
// the move and the control as lParam, then kTbEndTrack; setting the position from code
// tells nobody.
#pragma once
#include <initializer_list>

#include "platform/ui/control.h"

namespace plat {

inline constexpr char16_t kTrackBarClass[] = u"msctls_trackbar32";

// Trackbar messages, with their Windows values.
enum TrackBarMessage : unsigned {
    kTbmGetPos = kWmUser,
    kTbmGetRangeMin = kWmUser + 1,
    kTbmGetRangeMax = kWmUser + 2,
    kTbmSetPos = kWmUser + 5,       // wParam: redraw; lParam: the position
    kTbmSetRange = kWmUser + 6,     // wParam: redraw; lParam: min (low word), max (high word)
    kTbmSetRangeMin = kWmUser + 7,  // wParam: redraw; lParam: the minimum
    kTbmSetRangeMax = kWmUser + 8,  // wParam: redraw; lParam: the maximum
    kTbmSetPageSize = kWmUser + 21, // lParam: the page; returns the previous one
    kTbmSetLineSize = kWmUser + 23, // lParam: the line; returns the previous one
};

// The codes of WM_HSCROLL a trackbar sends (the low word of wParam; the high word holds
// the position for the two thumb codes).
enum TrackBarCode : unsigned {
    kTbLineUp = 0,
    kTbLineDown = 1,
    kTbPageUp = 2,
    kTbPageDown = 3,
    kTbThumbPosition = 4,
    kTbThumbTrack = 5,
    kTbTop = 6,
    kTbBottom = 7,
    kTbEndTrack = 8,
};

class TrackBar : public Control {
public:
    int GetPos() const { return m_pos; }
    // Clamped into the range.
    void SetPos(int pos);
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    // A maximum below the minimum is taken as the minimum; the position is clamped.
    void SetRange(int min, int max);
    void SetRangeMin(int min) { SetRange(min, m_max); }
    void SetRangeMax(int max) { SetRange(m_min, max); }
    int GetLineSize() const { return m_line; }
    int GetPageSize() const { return m_page; }

    // What the user's drag of the thumb does: the position follows it through the
    // positions (kTbThumbTrack at each), stops at the last (kTbThumbPosition), then
    // kTbEndTrack. Nothing when the control is disabled.
    void DragThumb(std::initializer_list<int> positions);
    // The thumb's rectangle in client coordinates, and the position a client x stands for.
    Rect ThumbRect() const;
    int PosFromX(int x) const;

protected:
    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;
    void Paint(Dc& dc) override;
    unsigned DlgCode(int) const override { return kDlgcWantArrows; }

private:
    // A move by the user: to the clamped position, then the parent hears code and end.
    void UserMove(int to, unsigned code);
    void NotifyScroll(unsigned code, int pos);
    // The channel's usable span: the x of the minimum and of the maximum.
    int ChannelLeft() const;
    int ChannelRight() const;

    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_line = 1;
    int m_page = 20;
    bool m_dragging = false;
};

} // namespace plat
