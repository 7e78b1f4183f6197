#include "platform/media/sound_sink.h"

#include "platform/media/clip_decoder.h"

#ifdef QUILN_MEDIA_HAVE_SDL
#include <SDL.h>
#endif

namespace plat::media_detail {

namespace {

class NullSink : public SoundSink {
public:
    bool IsDevice() const override { return false; }
    void Write(const std::int16_t*, std::size_t) override {}
    void Clear() override {}
    void Pause(bool) override {}
};

#ifdef QUILN_MEDIA_HAVE_SDL
class DeviceSink : public SoundSink {
public:
    // Takes a reference on SDL's audio subsystem; the device id is already open.
    explicit DeviceSink(SDL_AudioDeviceID device) : m_device(device) {}
    ~DeviceSink() override
    {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool IsDevice() const override { return true; }
    void Write(const std::int16_t* samples, std::size_t frames) override
    {
        if (frames == 0) return;
        // More than a few seconds queued means nothing is taking it: the sound is dropped
        // rather than piled up.
        if (SDL_GetQueuedAudioSize(m_device) > Uint32(kSoundRate) * kSoundChannels * 2 * 4) return;
        SDL_QueueAudio(m_device, samples, Uint32(frames * kSoundChannels * sizeof(std::int16_t)));
    }
    void Clear() override { SDL_ClearQueuedAudio(m_device); }
    void Pause(bool paused) override { SDL_PauseAudioDevice(m_device, paused ? 1 : 0); }

private:
    SDL_AudioDeviceID m_device;
};
#endif

} // namespace

std::unique_ptr<SoundSink> SoundSink::Open()
{
#ifdef QUILN_MEDIA_HAVE_SDL
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = kSoundRate;
        want.format = AUDIO_S16SYS;
        want.channels = kSoundChannels;
        want.samples = 2048;
        SDL_AudioSpec have{};
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device != 0) return std::make_unique<DeviceSink>(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
#endif
    return std::make_unique<NullSink>();
}

} // namespace plat::media_detail
