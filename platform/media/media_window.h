// The media window: a child window that opens one local clip (video or audio, MIDI
// included) and answers requests sent to it as window messages, with their Windows
// values: the time format, the length, the source and destination rectangles, seek,
// play to, stop, the position, text commands and close.
//
// Clips are files anyone can make and are read by libraries that are not ours (FFmpeg,
// fluidsynth; SDL2 for the sound device), called through the media module libQuilnMedia.so
// beside the control, which is loaded when the first clip is probed: a process that plays
// nothing never loads them, and without the module no clip opens. Before a
// window opens a file, the file is probed in a child process under its limits (streams,
// picture size, length; platform/media/clip_probe.h) and what comes back is checked; only
// a file the probe accepted is then decoded in this process, and every read it makes is
// bounded in time. Only local files are opened: an address ("http:", "rtsp:", anything
// with "://") is refused without any network request.
//
// Playback runs on the event loop's clock (platform/ui/timer.h): the position follows the
// clock from the moment play started, so a test that advances the clock by hand sees the
// position move frame by frame. The picture is drawn through platform/gfx into the
// window's client area, scaled to the destination rectangle. Sound goes to the SDL2 audio
// device when one opens, else to a null sink that keeps the same timing (a module built
// without SDL2 has only the null sink). Without the kMediaNoPlayBar style the window draws a play
// bar of its own along its client area: a play/pause button and the position, which the
// mouse moves.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/base/geometry.h"
#include "platform/base/strings.h"
#include "platform/media/clip_probe.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

namespace plat {

// Styles of a media window (beside the window styles of window.h), with their Windows
// values.
enum MediaWindowStyle : unsigned {
    kMediaNoAutoSizeWindow = 0x0001, // the window keeps its size when a clip opens
    kMediaNoPlayBar = 0x0002,        // no play bar of its own
    kMediaNoAutoSizeMovie = 0x0004,  // the picture keeps its destination when the window is sized
    kMediaNoMenu = 0x0008,           // no menu on the play bar
    kMediaNotifyMode = 0x0100,       // the parent gets kMediaNotifyModeMessage on each change of mode
    kMediaNotifySize = 0x0400,       // the parent gets kMediaNotifySizeMessage when the window is sized
};

// The requests a media window answers, with their Windows values. A request made while
// no clip is open answers kMediaErrNotOpen (or 0 for the readings).
enum MediaMessage : unsigned {
    kMediaClose = 0x0804,            // closes the clip; the window stays until WM_CLOSE. → 0
    kMediaSeek = 0x0807,             // lParam: the position in the time format; stops playing. → 0 or an error
    kMediaStop = 0x0808,             // stops playing, keeps the position. → 0
    kMediaGetLength = kWmUser + 104, // → the length in the time format (frames or ms)
    kMediaPlayTo = kWmUser + 123,    // lParam: the end position; plays from the position to it. → 0 or an error
    kMediaGetSource = kWmUser + 140, // lParam: Rect* filled with (0, 0, picture width, picture height). → 0
    kMediaPutDest = kWmUser + 143,   // lParam: const Rect* where the picture is drawn in the client area. → 0
    kMediaNotifyModeMessage = kWmUser + 200, // sent to the parent: wParam the window (Window*), lParam the MediaMode
    kMediaSendString = kWmUser + 201, // lParam: const char16_t* command text (below). → 0 or an error
    kMediaGetPosition = kWmUser + 202, // → the position in the time format
    kMediaNotifySizeMessage = kWmUser + 203, // sent to the parent: wParam the window (Window*)
    kMediaSetTimeFormat = kWmUser + 219, // lParam: const char16_t* "frames" or "ms". → 0 or an error
};

// Results of the requests: 0 is success.
enum MediaError : LResult {
    kMediaOk = 0,
    kMediaErrNotOpen = 257,        // no clip is open
    kMediaErrBadFormat = 258,      // a time format the clip does not have ("frames" of a sound)
    kMediaErrBadCommand = 259,     // a command text that is not understood
    kMediaErrOutOfRange = 260,     // a position beyond the clip
    kMediaErrNoDevice = 261,       // a device context handle that names nothing
};

enum class MediaMode { kNotReady, kStopped, kPlaying, kPaused };
enum class MediaTimeFormat { kFrames, kMilliseconds };

// Command texts (kMediaSendString), ASCII case ignored:
//   "update hdc N"  draws the picture at the position into the device context whose
//                   handle (platform/gfx/dc_handle.h) is the decimal N, at the
//                   destination rectangle; the frame is decoded in a child process.
//   "play", "stop", "pause", "resume", "seek to N", "close"  as their requests do.

class MediaWindow : public Window {
public:
    ~MediaWindow() override;

    // Creates the window as a child of parent at rect with style (window and media bits)
    // and opens the clip at path. Null when the window cannot be made or the clip cannot
    // be opened: not a local regular file, refused by the probe, a kind this build cannot
    // play (MIDI without a sound font). The caller owns the window; WM_CLOSE destroys it
    // (the object stays until the caller deletes it).
    static std::unique_ptr<MediaWindow> Create(Window* parent, const Rect& rect, unsigned style, StringView path);

    // What the probe found out about the clip (also kept after kMediaClose).
    const ClipInfo& GetClip() const { return m_clip; }
    MediaMode GetMode() const { return m_mode; }
    MediaTimeFormat GetTimeFormat() const { return m_format; }
    // True while the sound goes to an audio device rather than the null sink.
    bool HasSoundDevice() const;
    // The play bar's place in the client area (empty with kMediaNoPlayBar), and inside it
    // the play/pause button's; a click on the button plays or pauses, one on the rest of
    // the bar seeks there.
    Rect GetPlayBarRect() const;
    Rect GetPlayButtonRect() const;

protected:
    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;

private:
    MediaWindow();
    struct Playback;

    // Positions are kept in microseconds of the clip; requests speak the time format.
    std::int64_t ToUs(std::int64_t value) const;
    std::int64_t FromUs(std::int64_t us) const;
    std::int32_t FrameAt(std::int64_t us) const;
    void SetMode(MediaMode mode);
    void Advance();
    bool Follow();
    void FeedSound(std::int64_t untilUs);
    LResult PlayTo(std::int64_t endUs);
    void Halt(MediaMode mode);
    LResult SeekTo(std::int64_t us);
    const Bitmap* Picture();
    int BarThumb() const;
    void PaintPlayBar(Dc& dc);
    void Paint();
    LResult UpdateDc(long handle);
    LResult Command(const char16_t* text);
    LResult Request(unsigned message, WParam wParam, LParam lParam);
    void Click(Point at);

    ClipInfo m_clip;
    MediaMode m_mode = MediaMode::kNotReady;
    MediaTimeFormat m_format = MediaTimeFormat::kMilliseconds;
    std::unique_ptr<Playback> m_playback;
};

// Whether MIDI files can be played: the General MIDI sound font is installed (or the one
// QUILN_SOUND_FONT names is there) and this build has a MIDI synthesiser. Without it .mid
// and .rmi files do not open.
bool CanPlayMidi();

} // namespace plat
