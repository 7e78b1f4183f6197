/*
 * Plays a sound file in a media window hosted inside this player window. Open tears down any
 * previous clip and creates the player window. It then refuses names and paths it does not take,
 * creates the media window, switches it to milliseconds, reads the length and seeks to the start.
 * Close reverses all of this, and the destructor calls it.
 */
#include "media/audio_player_wnd.h"

#include "platform/media/media_window.h"
#include "platform/ui/message_queue.h"

CAudioPlayerWnd::CAudioPlayerWnd() = default;

CAudioPlayerWnd::~CAudioPlayerWnd()
{
    Close();
}

bool CAudioPlayerWnd::AcceptsName(plat::StringView path)
{
    for (plat::StringView ending : {u".WAV", u".MID", u".RMI", u".MP3", u".MPA", u".WMA", u".AU"})
        if (plat::EndsWithIgnoringAsciiCase(path, ending)) return true;
    return false;
}

bool CAudioPlayerWnd::Open(const plat::String& path, plat::Window* parent, const plat::Rect& rect, int startMs,
                           int endMs)
{
    Close();
    if (!Create(parent, rect, parent ? plat::kWsChild | plat::kWsVisible : plat::kWsPopup | plat::kWsVisible, 0))
        return false;
    if (!AcceptsName(path) || !plat::IsLocalClipPath(path)) return false;
    m_mciWindow = plat::MediaWindow::Create(this, plat::Rect(0, 0, rect.Width(), rect.Height()), kMediaStyle, path);
    if (!m_mciWindow) return false;
    m_mciWindow->SetWindowPos(plat::Rect(0, 0, rect.Width(), rect.Height()), plat::kSwpNoMove | plat::kSwpNoZOrder);
    // The time format is set before the length is read and before the seek, so both are in
    // milliseconds.
    plat::SendMessage(m_mciWindow.get(), plat::kMediaSetTimeFormat, 0, reinterpret_cast<plat::LParam>(u"ms"));
    m_length = static_cast<int>(plat::SendMessage(m_mciWindow.get(), plat::kMediaGetLength));
    // A start outside 1..length-1 leaves the 0 that Close set: with a length of 8000, a start of
    // 9000 plays from 0.
    if (startMs > 0 && startMs < m_length) m_startMs = startMs;
    m_position = m_startMs;
    plat::SendMessage(m_mciWindow.get(), plat::kMediaSeek, 0, m_startMs);
    // An end that is not above the start or not below the length becomes length - 1: start 1000,
    // end 0 and length 8000 give 7999.
    m_endMs = endMs > m_startMs && endMs < m_length ? endMs : m_length - 1;
    m_filePath = path;
    return true;
}

void CAudioPlayerWnd::Close()
{
    if (m_mciWindow) plat::SendMessage(m_mciWindow.get(), plat::kWmClose);
    m_mciWindow.reset();
    m_position = 0;
    m_length = 0;
    m_startMs = 0;
    m_endMs = 0;
    m_filePath.clear();
    if (IsCreated()) Destroy();
}

int CAudioPlayerWnd::GetPosition()
{
    m_position = static_cast<int>(plat::SendMessage(m_mciWindow.get(), plat::kMediaGetPosition));
    return m_position;
}
