// Internal to platform/media: the clip decoders on FFmpeg and the MIDI renderer on
// fluidsynth. The probe and the frame grab run them in a child process; the media window
// runs them in this process only on files the probe accepted. Every file is opened as a
// regular local file by our own code and handed to the demuxer through a read callback,
// so the libraries never open a path or an address themselves, and each read and each
// blocking step is bounded by a deadline (the interrupt callback).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/media/clip_probe.h"

namespace plat::media_detail {

// The sound every decoder hands out: interleaved 16-bit stereo at this rate.
constexpr int kSoundRate = 44100;
constexpr int kSoundChannels = 2;

class ClipSource;

// The first video stream of a clip, decoded frame by frame.
class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    // Opens the file and decodes its first frame; false when it has no usable video.
    // Without decodeFirst the first frame is left to the first Frame, and the size is the
    // container's (for a file the probe has already accepted).
    bool Open(const std::string& path, bool decodeFirst = true);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::int32_t RateNum() const { return m_rateNum; }
    std::int32_t RateDen() const { return m_rateDen; }
    // Whether the file also has a sound stream this build can decode.
    bool HasSound() const { return m_hasSound; }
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
    struct State;
    bool Rewind();
    bool Seek(std::int32_t index);
    bool DecodeNext(); // one more frame into the state's current frame; false at the end
    bool Reach(std::int32_t index); // decodes up to frame index (or the last frame)
    std::unique_ptr<Bitmap> Scale(int width, int height);
    bool ScaleInto(std::uint32_t* pixels, int width, int height);

    std::string m_path;
    std::unique_ptr<State> m_s;
    int m_width = 0;
    int m_height = 0;
    std::int32_t m_rateNum = 0;
    std::int32_t m_rateDen = 1;
    bool m_hasSound = false;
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
    struct State;
    bool Fill(); // decodes more sound into the state's pending samples; false at the end
    std::string m_path;
    std::unique_ptr<State> m_s;
};

// A MIDI file (.mid, or .rmi with its data chunk) played through the General MIDI sound
// font. Open is false when the file is not MIDI, the sound font is missing or this build
// has no synthesiser.
class MidiSynth : public SoundSource {
public:
    MidiSynth();
    ~MidiSynth() override;
    bool Open(const std::string& path);
    std::size_t Read(std::int16_t* out, std::size_t frames) override;
    bool SeekMs(std::int32_t ms) override;

private:
    struct State;
    bool Restart();
    std::string m_midi;
    std::unique_ptr<State> m_s;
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
bool HaveMidiSynth();
// The sound font MIDI files play with: QUILN_SOUND_FONT when it is set, else the General
// MIDI font of the fluid-soundfont-gm package; "" when that file is not there.
std::string SoundFontPath();

} // namespace plat::media_detail
