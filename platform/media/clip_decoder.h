// Internal to platform/media: the clip decoders and the MIDI synthesiser. The probe and
// the frame grab run them in a child process; the media window runs them in this process
// only on files the probe accepted. The decoding itself is the media module's
// (media_module.h), bound at the first clip: without the module nothing opens.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/media/clip_probe.h"
#include "platform/media/media_module.h"

namespace plat::media_detail {

// The media module's table, bound at the first call that finds it; null when the module
// cannot be loaded. Bind it before forking a child that decodes.
const QuilnMediaTable* MediaModule();

// The first video stream of a clip, decoded frame by frame.
class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    // Opens the file and decodes its first frame; false when it has no usable video.
    // Without decodeFirst the first frame is left to the first Frame, and the size is the
    // container's (for a file the probe has already accepted).
    bool Open(const std::string& path, bool decodeFirst = true);
    int Width() const { return m_facts.width; }
    int Height() const { return m_facts.height; }
    std::int32_t RateNum() const { return m_facts.rateNum; }
    std::int32_t RateDen() const { return m_facts.rateDen; }
    // Whether the file also has a sound stream the module can decode.
    bool HasSound() const { return m_facts.hasSound != 0; }
    // Frame `index` scaled to width × height (0x00RRGGBB pixels); null when it cannot be
    // decoded. An index past the last frame gives the last one.
    std::unique_ptr<Bitmap> Frame(std::int32_t index, int width, int height);
    // The same into width × height pixels (rows of width, no gaps).
    bool FrameInto(std::int32_t index, std::uint32_t* pixels, int width, int height);
    // Reads the stream from its start to count its frames (packets) and the length in ms.
    // A file too long to read through in countMs takes the count its container states,
    // or its length at the frame rate.
    static constexpr std::int64_t kCountMs = 2000;
    bool Count(std::int32_t& frames, std::int32_t& durationMs, std::int64_t countMs = kCountMs);

private:
    void Close();

    const QuilnMediaTable* m_module = nullptr;
    QuilnClipVideo* m_video = nullptr;
    QuilnVideoFacts m_facts{0, 0, 0, 1, 0};
};

// Sound handed out as interleaved kSoundRate stereo samples.
class SoundSource {
public:
    virtual ~SoundSource() = default;
    // Up to `frames` stereo frames into out; fewer at the end, 0 when done or failed.
    virtual std::size_t Read(std::int16_t* out, std::size_t frames) = 0;
    // The next Read starts at ms from the beginning.
    virtual bool SeekMs(std::int32_t ms) = 0;
};

// The first sound stream of a clip.
class SoundDecoder : public SoundSource {
public:
    SoundDecoder();
    ~SoundDecoder() override;
    // Opens the file and decodes its first block of sound; false when it has none.
    bool Open(const std::string& path);
    std::size_t Read(std::int16_t* out, std::size_t frames) override;
    bool SeekMs(std::int32_t ms) override;
    // The length in ms: the container's when it gives one, else by decoding to the end.
    bool MeasureMs(std::int32_t& durationMs);

private:
    void Close();

    const QuilnMediaTable* m_module = nullptr;
    QuilnClipSound* m_sound = nullptr;
};

// The MIDI bytes of a file: the file itself when it starts "MThd", the "data" chunk of a
// RIFF "RMID" file (its size checked against the file). False otherwise.
bool MidiBytes(const std::string& file, std::string& midi);
// The same for the bytes of a file already read.
bool MidiBytesOf(std::string bytes, std::string& midi);
// When the events of a standard MIDI file fall: its division, its tempo changes (tick, us
// a beat) in order, and the tick of its last event.
struct MidiTiming {
    unsigned division = 0;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> tempos;
    std::uint64_t lastTick = 0;
    double UsAt(std::uint64_t tick) const;
    std::uint64_t TickAt(double us) const;
};
// Walks every event of every track; false when an event runs past its track or the file
// has no track.
bool ReadMidiTiming(const std::string& midi, MidiTiming& timing);
// The length of a standard MIDI file up to its last event, through its tempo changes;
// false when an event runs past its track, the file has no track, or the length is under
// a millisecond or over maxMs. Every event of every track is read, so a file this accepts
// is whole.
bool MidiLengthMs(const std::string& midi, std::int32_t maxMs, std::int32_t& lengthMs);
// A MIDI file (.mid, or .rmi with its data chunk) played through the General MIDI sound
// font. Open is false when the file is not MIDI, the sound font is missing or the module
// has no synthesiser.
class MidiSynth : public SoundSource {
public:
    MidiSynth();
    ~MidiSynth() override;
    bool Open(const std::string& path);
    std::size_t Read(std::int16_t* out, std::size_t frames) override;
    bool SeekMs(std::int32_t ms) override;

private:
    void Close();

    const QuilnMediaTable* m_module = nullptr;
    QuilnMidiSynth* m_synth = nullptr;
    MidiTiming m_timing;
};

// Whether MIDI files can be played: the sound font is there and the module has a
// synthesiser (which binds the module).
bool HaveMidiSynth();
// The sound font MIDI files play with: QUILN_SOUND_FONT when it is set, else the General
// MIDI font of the fluid-soundfont-gm package; "" when that file is not there.
std::string SoundFontPath();

} // namespace plat::media_detail
