// Internal to platform/media: where a clip's sound goes. The media module's audio device
// (on SDL2) when one opens (SDL_AUDIODRIVER chooses the driver; "dummy" plays into nothing
// at the device's pace), else a null sink that takes the sound and drops it. The playing
// position never comes from the sink, so both give the same timing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat::media_detail {

class SoundSink {
public:
    // The device when it opens, else the null sink; never null.
    static std::unique_ptr<SoundSink> Open();
    virtual ~SoundSink() = default;
    virtual bool IsDevice() const = 0;
    // Queues interleaved stereo 16-bit frames at kSoundRate.
    virtual void Write(const std::int16_t* samples, std::size_t frames) = 0;
    // Drops what is queued and not yet heard (a stop or a seek).
    virtual void Clear() = 0;
    virtual void Pause(bool paused) = 0;
};

} // namespace plat::media_detail
