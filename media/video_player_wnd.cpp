/*
 * Plays a clip in a platform media window placed inside this window, and can also draw a single
 * frame into a bitmap. The media window plays a temporary copy of the clip rather than the file
 * itself. Open, OpenStretched and GrabFrame each close any clip already open, create this window,
 * copy the source, open the media window on the copy and switch it to frame units. Play, Stop and
 * Seek send media messages and keep m_position, so playback resumes where it stopped. State moves
 * from closed to open to playing. Play and Show need the open state, Stop needs playing, and Seek
 * needs any state but closed. Close tears everything down and deletes the copy.
 */
#include "media/video_player_wnd.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/system.h"
#include "platform/file/file_ops.h"
#include "platform/gfx/dc_handle.h"
#include "platform/media/media_window.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_queue.h"

// Takes the text after the last slash or backslash; a path without either is returned whole.
plat::String ClipFileName(plat::StringView path)
{
    const std::size_t slash = path.find_last_of(u"/\\");
    return plat::String(slash == plat::StringView::npos ? path : path.substr(slash + 1));
}

CVideoPlayerWnd::CVideoPlayerWnd() = default;

CVideoPlayerWnd::~CVideoPlayerWnd()
{
    Close();
}

plat::String CVideoPlayerWnd::MakeTempCopy(const plat::String& source)
{
    // Every copy gets a name of its own: the seconds and the source's last four characters
    // alone would repeat for two clips of one ending opened within the same second, and the
    // second player would then play the first one's copy.
    static unsigned serial = 0;
    // The last four characters of the source end the copy's name; a source shorter than that is
    // used whole.
    const plat::String ending = source.size() >= 4 ? source.substr(source.size() - 4) : source;
    plat::String copy;
    plat::FileStatus taken;
    // The counter is shared by every player. Each retry moves to the next counter value until no
    // file of that name exists.
    do {
        copy = plat::TempDir() + plat::Format(u"~%ld-%u%s", static_cast<long>(plat::Now()), ++serial, ending);
    } while (plat::GetFileStatus(copy, taken));
    plat::CopyFile(source, copy, true, plat::FileDurability::kScratch);
    return copy;
}

// Once the time format is "frames", length, position and seek values are frame numbers; the length
// is read in those units.
bool CVideoPlayerWnd::OpenMedia(int width, int height)
{
    m_copyPath = MakeTempCopy(m_sourcePath);
    m_mciWindow = plat::MediaWindow::Create(this, plat::Rect(0, 0, width, height), kMediaStyle, m_copyPath);
    if (!m_mciWindow) return false;
    plat::SendMessage(m_mciWindow.get(), plat::kMediaSetTimeFormat, 0, reinterpret_cast<plat::LParam>(u"frames"));
    m_length = static_cast<int>(plat::SendMessage(m_mciWindow.get(), plat::kMediaGetLength));
    return true;
}

// Scales the video to width by height, then resizes the media window to match while keeping its
// top-left corner.
void CVideoPlayerWnd::SetDestination(int width, int height)
{
    const plat::Rect dest(0, 0, width, height);
    plat::SendMessage(m_mciWindow.get(), plat::kMediaPutDest, 0, reinterpret_cast<plat::LParam>(&dest));
    const plat::Rect at = m_mciWindow->GetRect();
    m_mciWindow->MoveWindow(plat::Rect(at.left, at.top, at.left + width, at.top + height));
}

// The path must pass IsLocalClipPath. A start is taken only between 0 and the length exclusive;
// otherwise the previous start stays. The end falls back to the length: for a length of 300 and an
// end of 0, the range ends at 300.
bool CVideoPlayerWnd::Open(const plat::String& path, plat::Window* parent, int x, int y, int cx, int cy, int start,
                           int end)
{
    Close();
    if (!plat::IsLocalClipPath(path)) return false;
    if (!Create(parent, plat::Rect(x, y, x + cx, y + cy), plat::kWsChild | plat::kWsVisible, 0)) return false;
    m_sourcePath = path;
    if (!OpenMedia(cx, cy)) return false;
    if (start > 0 && start < m_length) m_startFrame = start;
    m_position = m_startFrame;
    m_endFrame = end > m_startFrame && end < m_length ? end : m_length;
    plat::Rect source;
    plat::SendMessage(m_mciWindow.get(), plat::kMediaGetSource, 0, reinterpret_cast<plat::LParam>(&source));
    m_naturalWidth = source.Width();
    m_naturalHeight = source.Height();
    m_state = VideoPlayerState::kOpen;

    plat::Point at(x, y);
    // The window takes the fitted size, at the corner FitRect leaves in at, and the video is
    // scaled to that same size.
    const plat::Size fitted = plat::FitRect(m_naturalWidth, m_naturalHeight, cx, cy, at);
    SetWindowPos(plat::Rect(at.x, at.y, at.x + fitted.cx, at.y + fitted.cy), 0);
    SetDestination(fitted.cx, fitted.cy);
    return true;
}

// Without a parent the window is a popup at screen coordinates. Unlike Open, the default end here
// is one less than the length, so a length of 300 gives 299.
bool CVideoPlayerWnd::OpenStretched(const plat::String& path, plat::Window* parent, const plat::Rect& rect, int start,
                                    int end)
{
    Close();
    if (!plat::IsLocalClipPath(path)) return false;
    const unsigned style = parent ? plat::kWsChild | plat::kWsVisible : plat::kWsPopup | plat::kWsVisible;
    if (!Create(parent, rect, style, 0)) return false;
    SetWindowPos(rect, plat::kSwpNoMove | plat::kSwpNoSize);
    m_sourcePath = path;
    if (!OpenMedia(rect.Width(), rect.Height())) return false;
    // The wait cursor shows until the function returns.
    plat::WaitCursorScope wait;
    if (start > 0 && start < m_length) m_startFrame = start;
    m_position = m_startFrame;
    m_endFrame = end > m_startFrame && end < m_length ? end : m_length - 1;
    plat::Rect source;
    plat::SendMessage(m_mciWindow.get(), plat::kMediaGetSource, 0, reinterpret_cast<plat::LParam>(&source));
    m_naturalWidth = source.Width();
    m_naturalHeight = source.Height();
    m_state = VideoPlayerState::kOpen;
    SetDestination(rect.Width(), rect.Height());
    return true;
}

// Leaves the player open with its hidden window and copy, so a later Close or reopen removes them.
std::unique_ptr<plat::Bitmap> CVideoPlayerWnd::GrabFrame(const plat::String& path, int cx, int cy, int frame)
{
    const int width = GrabWidth(cx);
    // A width below 8 rounds to 0, and no bitmap can be made of it.
    if (width <= 0 || cy <= 0) return nullptr;
    Close();
    if (!plat::IsLocalClipPath(path)) return nullptr;
    // Hidden, on the screen rather than in any window.
    if (!Create(nullptr, plat::Rect(0, 0, width, cy), 0, 0)) return nullptr;
    m_sourcePath = path;
    m_copyPath = MakeTempCopy(path);
    m_mciWindow = plat::MediaWindow::Create(this, plat::Rect(0, 0, width, cy), kMediaStyle, m_copyPath);
    if (!m_mciWindow) return nullptr;
    plat::WaitCursorScope wait;
    plat::SendMessage(m_mciWindow.get(), plat::kMediaSetTimeFormat, 0, reinterpret_cast<plat::LParam>(u"frames"));
    // The frame is sought before the destination is set and the frame is drawn.
    plat::SendMessage(m_mciWindow.get(), plat::kMediaSeek, 0, frame);
    SetDestination(width, cy);

    std::unique_ptr<plat::Bitmap> bitmap = plat::Bitmap::Create(width, cy);
    if (!bitmap) return nullptr;
    const std::unique_ptr<plat::Dc> windowDc = GetDc();
    plat::MemoryDc memory(windowDc.get());
    plat::Bitmap* previous = memory.Select(bitmap.get());
    plat::LResult drawn = plat::kMediaErrNoDevice;
    {
        const plat::DcHandle handle(memory);
        // The media window is told to paint into the memory DC, whose handle is passed as a
        // decimal number inside the command string.
        const plat::String command = plat::Format(u"update hdc %ld", handle.Value());
        drawn = plat::SendMessage(m_mciWindow.get(), plat::kMediaSendString, 0,
                                  reinterpret_cast<plat::LParam>(command.c_str()));
    }
    // The previous bitmap goes back into the memory DC before that DC ends, so the grabbed bitmap
    // can be returned on its own.
    memory.Select(previous);
    m_state = VideoPlayerState::kOpen;
    // A frame the media window could not draw is no picture of the clip.
    if (drawn != plat::kMediaOk) return nullptr;
    return bitmap;
}

// The media window is sent close messages only when something is open. A second call finds the
// window, the copy and the state already cleared, and does nothing more.
void CVideoPlayerWnd::Close()
{
    if (m_state != VideoPlayerState::kClosed && m_mciWindow) {
        plat::SendMessage(m_mciWindow.get(), plat::kMediaClose);
        plat::SendMessage(m_mciWindow.get(), plat::kWmClose);
    }
    m_mciWindow.reset();
    m_state = VideoPlayerState::kClosed;
    if (IsCreated()) Destroy();
    if (!m_copyPath.empty()) {
        std::remove(plat::Utf16ToUtf8(m_copyPath).c_str());
        m_copyPath.clear();
    }
}

// Seeks to m_position before playing to m_endFrame, so playback resumes from the last stop or
// seek.
bool CVideoPlayerWnd::Play()
{
    if (m_state != VideoPlayerState::kOpen) return false;
    plat::SendMessage(m_mciWindow.get(), plat::kMediaSeek, 0, m_position);
    plat::SendMessage(m_mciWindow.get(), plat::kMediaPlayTo, 0, m_endFrame);
    m_state = VideoPlayerState::kPlaying;
    return true;
}

bool CVideoPlayerWnd::Stop()
{
    if (m_state != VideoPlayerState::kPlaying) return false;
    plat::SendMessage(m_mciWindow.get(), plat::kMediaStop);
    // The position reached is read back, so the next Play resumes there.
    m_position = static_cast<int>(plat::SendMessage(m_mciWindow.get(), plat::kMediaGetPosition));
    m_state = VideoPlayerState::kOpen;
    return true;
}

bool CVideoPlayerWnd::Seek(int frame)
{
    // Clamps into the range: with start 10 and end 200, Seek(5) goes to 10 and Seek(250) to 200.
    const int target = frame >= m_endFrame ? m_endFrame : frame <= m_startFrame ? m_startFrame : frame;
    if (m_state == VideoPlayerState::kClosed) return false;
    m_position = target;
    plat::SendMessage(m_mciWindow.get(), plat::kMediaSeek, 0, target);
    return true;
}

// Works only in the open state, not while playing.
bool CVideoPlayerWnd::Show(bool show)
{
    if (m_state != VideoPlayerState::kOpen) return false;
    ShowWindow(show ? plat::kSwShow : plat::kSwHide);
    return true;
}

// Only m_startFrame and m_position change; callers must Seek for the picture to follow. A start at
// or past the end is refused, and the position resets to the old start.
void CVideoPlayerWnd::SetStart(int frame)
{
    if (frame <= 0) {
        m_startFrame = 0;
        m_position = 0;
    } else if (frame < m_endFrame) {
        m_startFrame = frame;
        m_position = frame;
    } else {
        m_position = m_startFrame;
    }
}

// With a length of 300 and start 10: SetEnd(0) gives 300, and SetEnd(5) or SetEnd(300) leave the
// end unchanged.
void CVideoPlayerWnd::SetEnd(int frame)
{
    if (frame <= 0) m_endFrame = m_length;
    else if (frame > m_startFrame && frame < m_length) m_endFrame = frame;
}

int CVideoPlayerWnd::GetPosition()
{
    // The media window's answer is capped at the length before it is stored as m_position.
    const int p = static_cast<int>(plat::SendMessage(m_mciWindow.get(), plat::kMediaGetPosition));
    m_position = std::min(p, m_length);
    return m_position;
}
