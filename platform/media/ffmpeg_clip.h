// Internal to the media module (media_module.h): the clip decoders on FFmpeg. Every file
// is opened as a regular local file by our own code and handed to the demuxer through a
// read callback, so the library never opens a path or an address itself, and each read
// and each blocking step is bounded by a deadline (the interrupt callback).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace plat::media_module {

class ClipSource;

// The first video stream of a clip, decoded frame by frame.
class ClipVideo {
public:
    ClipVideo();
    ~ClipVideo();
    // Opens the file and decodes its first frame; false when it has no usable video.
    // Without decodeFirst the first frame is left to the first FrameInto, and the size is
    // the container's (for a file the probe has already accepted).
    bool Open(const std::string& path, bool decodeFirst);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::int32_t RateNum() const { return m_rateNum; }
    std::int32_t RateDen() const { return m_rateDen; }
    bool HasSound() const { return m_hasSound; }
    // Frame `index` scaled into width × height pixels (rows of width, no gaps); an index
    // past the last frame gives the last one.
    bool FrameInto(std::int32_t index, std::uint32_t* pixels, int width, int height);
    // Reads the stream from its start to count its frames (packets) and the length in ms.
    // A file too long to read through in countMs takes the count its container states,
    // or its length at the frame rate.
    bool Count(std::int32_t& frames, std::int32_t& durationMs, std::int64_t countMs);

private:
    struct State;
    bool Rewind();
    bool Seek(std::int32_t index);
    bool DecodeNext(); // one more frame into the state's current frame; false at the end
    bool Reach(std::int32_t index); // decodes up to frame index (or the last frame)
    bool ScaleInto(std::uint32_t* pixels, int width, int height);

    std::string m_path;
    std::unique_ptr<State> m_s;
    int m_width = 0;
    int m_height = 0;
    std::int32_t m_rateNum = 0;
    std::int32_t m_rateDen = 1;
    bool m_hasSound = false;
};

// The first sound stream of a clip, as interleaved stereo at kSoundRate.
class ClipSound {
public:
    ClipSound();
    ~ClipSound();
    // Opens the file and decodes its first block of sound; false when it has none.
    bool Open(const std::string& path);
    // Up to `frames` stereo frames into out; fewer at the end, 0 when done or failed.
    std::size_t Read(std::int16_t* out, std::size_t frames);
    // The next Read starts at ms from the beginning.
    bool SeekMs(std::int32_t ms);
    // The length in ms: the container's when it gives one, else by decoding to the end.
    bool MeasureMs(std::int32_t& durationMs);

private:
    struct State;
    bool Fill(); // decodes more sound into the state's pending samples; false at the end
    std::string m_path;
    std::unique_ptr<State> m_s;
};

} // namespace plat::media_module
