// The video player: a window that puts a clip on the screen through the platform's media
// window and counts it in frames. It never plays the user's file itself: each open copies
// the file into the private temporary folder under a name of its own and plays the copy,
// which Close deletes. It also renders one frame into a bitmap (a video object's poster).
//
// A player is a child of whatever window the caller names (null: the screen). Only local
// files are opened; an address is refused before anything is copied or probed.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/base/geometry.h"
#include "platform/base/strings.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/window.h"

namespace plat {
class MediaWindow;
}

// The file name of a clip's path (after its last separator), which players' windows are
// titled with.
plat::String ClipFileName(plat::StringView path);

enum class VideoPlayerState { kClosed = 0, kOpen = 1, kPlaying = 2 };

class CVideoPlayerWnd : public plat::Window {
public:
    // The media window's style: child, visible, no auto-sizing of window or picture, no
    // play bar, no menu.
    static constexpr unsigned kMediaStyle = 0x5000000F;

    CVideoPlayerWnd();
    ~CVideoPlayerWnd() override;

    // Closes first; opens the clip in a child window of parent and fits the picture into the
    // box (x, y, cx, cy) keeping its aspect ratio. start <= 0 or end < 0 ask for the whole
    // clip: the range is 0 to the length.
    bool Open(const plat::String& path, plat::Window* parent, int x, int y, int cx, int cy, int start, int end);
    // Closes first; opens the clip over the rectangle (parent's client coordinates, the
    // screen's without a parent), the picture filling it; the whole clip is 0 to length - 1.
    bool OpenStretched(const plat::String& path, plat::Window* parent, const plat::Rect& rect, int start, int end);
    // Frame `frame` in a new bitmap of (cx rounded down to a multiple of 8) x cy; none when
    // that width is 0 (cx below 8), cy is not positive or the frame cannot be had. The player
    // stays open on the clip until Close.
    std::unique_ptr<plat::Bitmap> GrabFrame(const plat::String& path, int cx, int cy, int frame);
    // Closes the clip, destroys the window and deletes the copy. Name, size, length and
    // range stay for the caller to read.
    void Close();

    bool Play();
    bool Stop();
    bool Seek(int frame);
    bool Show(bool show);
    void SetStart(int frame);
    void SetEnd(int frame);

    VideoPlayerState GetState() const { return m_state; }
    bool IsPlaying() const { return m_state == VideoPlayerState::kPlaying; }
    int GetLength() const { return m_length; }
    int GetStart() const { return m_startFrame; }
    int GetEnd() const { return m_endFrame; }
    // Reads the media window's position, no further than the length.
    int GetPosition();
    const plat::String& GetFileName() const { return m_sourcePath; }
    plat::Size GetVideoSize() const { return plat::Size(m_naturalWidth, m_naturalHeight); }
    // The copy being played (empty when there is none).
    const plat::String& GetCopyPath() const { return m_copyPath; }
    plat::MediaWindow* GetMediaWindow() const { return m_mciWindow.get(); }

    // The width GrabFrame makes: cx rounded toward zero to a multiple of 8.
    static int GrabWidth(int cx) { return cx > 0 ? cx / 8 * 8 : 0; }

private:
    // Copies the source into the private temporary folder under a new name; a failed copy is
    // not reported (the media window then fails to open).
    plat::String MakeTempCopy(const plat::String& source);
    // Creates the media window over the copy, sets the time format and reads the length and
    // natural size; false when it does not open.
    bool OpenMedia(int width, int height);
    void SetDestination(int width, int height);

    VideoPlayerState m_state = VideoPlayerState::kClosed;
    int m_position = 0;
    int m_length = 0;
    plat::String m_sourcePath;
    int m_naturalWidth = 0;
    int m_naturalHeight = 0;
    int m_startFrame = 0;
    int m_endFrame = 0;
    std::unique_ptr<plat::MediaWindow> m_mciWindow;
    plat::String m_copyPath;
};
