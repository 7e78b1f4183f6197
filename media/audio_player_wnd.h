// The audio player: a window that plays a sound file straight from where it is, counted in
// milliseconds, inside a media window that shows the platform's own play bar. It takes the
// endings .wav, .mid, .rmi, .mp3, .mpa, .wma and .au (in any case) and local files only.
#pragma once
#include <memory>

#include "platform/base/geometry.h"
#include "platform/base/strings.h"
#include "platform/ui/window.h"

namespace plat {
class MediaWindow;
}

class CAudioPlayerWnd : public plat::Window {
public:
    // The media window's style: child, visible, no menu, the mode and size told to the
    // parent; the play bar stays.
    static constexpr unsigned kMediaStyle = 0x50000508;

    CAudioPlayerWnd();
    ~CAudioPlayerWnd() override;

    // Whether the player takes a file of this name (by its ending).
    static bool AcceptsName(plat::StringView path);

    // Closes first; opens the file in a media window over the rectangle of parent. start
    // <= 0 (the previews pass 1) or end < 0 ask for the whole clip, which runs from start to
    // length - 1.
    bool Open(const plat::String& path, plat::Window* parent, const plat::Rect& rect, int startMs, int endMs);
    // Closes the media window, forgets everything and destroys the player window.
    void Close();

    // Reads the position (ms) and records it.
    int GetPosition();
    int GetLastPosition() const { return m_length - 1; }
    int GetLength() const { return m_length; }
    int GetStart() const { return m_startMs; }
    int GetEnd() const { return m_endMs; }
    const plat::String& GetFileName() const { return m_filePath; }
    plat::MediaWindow* GetMediaWindow() const { return m_mciWindow.get(); }

private:
    std::unique_ptr<plat::MediaWindow> m_mciWindow;
    int m_position = 0;
    int m_length = 0;
    plat::String m_filePath;
    int m_startMs = 0;
    int m_endMs = 0;
};
