// The media module, libQuilnMedia.so: its table (media_module.h) over the FFmpeg decoders,
// the fluidsynth synthesiser and the SDL2 audio device. Nothing may throw across the
// table: a failure inside becomes the entry's failure.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/com/library.h"
#include "platform/media/ffmpeg_clip.h"
#include "platform/media/media_module.h"

#ifdef QUILN_MEDIA_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif
#ifdef QUILN_MEDIA_HAVE_SDL
#include <SDL.h>
#endif

namespace plat::media_module {

using media_detail::kSoundChannels;
using media_detail::kSoundRate;

#ifdef QUILN_MEDIA_HAVE_FLUIDSYNTH

// A standard MIDI file played through a sound font; the player's time is the samples
// rendered, not the wall clock.
class MidiPlayer {
public:
    // The player is created on the synth and the synth from the settings, so they are freed in
    // reverse order: player first, settings last. Each pointer may still be null if Open stopped
    // partway.
    ~MidiPlayer()
    {
        StopPlayer();
        if (m_synth) delete_fluid_synth(m_synth);
        if (m_settings) delete_fluid_settings(m_settings);
    }

    bool Open(std::string midi, const char* soundFont)
    {
        // This function-local static runs its lambda once per process, on the first Open. It sets
        // a null log function for every fluidsynth log level, which silences the library's logging
        // before any synth exists.
        static const bool quiet = [] {
            for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
            return true;
        }();
        (void)quiet;
        // Restart rebuilds the player from these bytes on every seek, so they are kept for the
        // player's whole life.
        m_midi = std::move(midi);
        m_settings = new_fluid_settings();
        if (!m_settings) return false;
        // The synth renders at the device's rate. With the "sample" timing source, the song
        // advances only as Read renders frames, so a paused caller pauses the song.
        fluid_settings_setnum(m_settings, "synth.sample-rate", double(kSoundRate));
        fluid_settings_setstr(m_settings, "player.timing-source", "sample");
        // Only the instruments the file uses are read from the (large) sound font.
        fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 1);
        fluid_settings_setint(m_settings, "synth.lock-memory", 0);
        m_synth = new_fluid_synth(m_settings);
        // The final 1 asks fluidsynth to reset presets after loading. On any failure here the
        // destructor frees whatever was created.
        if (!m_synth || fluid_synth_sfload(m_synth, soundFont, 1) == FLUID_FAILED) return false;
        return Restart();
    }

    // Renders up to 4096 frames per call into interleaved stereo: left starts at offset 0 and
    // right at offset 1, each stepping by 2. For example, 10000 frames are rendered as blocks of
    // 4096, 4096 and 1808. The status is checked only before each block, so a block is always
    // rendered whole.
    std::size_t Read(std::int16_t* out, std::size_t frames)
    {
        // No player exists when Restart failed to create one, and then nothing is rendered.
        if (!m_player) return 0;
        std::size_t done = 0;
        while (done < frames && fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING) {
            const int block = int(std::min<std::size_t>(frames - done, 4096));
            std::int16_t* at = out + done * kSoundChannels;
            // A write error stops the loop, and the frames already rendered are still returned.
            if (fluid_synth_write_s16(m_synth, block, at, 0, 2, at, 1, 2) != FLUID_OK) break;
            done += std::size_t(block);
        }
        return done;
    }

    // The song is restarted from its beginning and then moved forward. A tick past the int range
    // is clamped to 0x7FFFFFFF, the largest value fluid_player_seek accepts.
    bool SeekTick(std::uint64_t tick)
    {
        if (!Restart()) return false;
        if (tick == 0) return true;
        // The player reads the file when it first plays, and knows no tick to jump to
        // before: one block of the synthesiser's (64 frames) is played first and dropped.
        std::int16_t block[64 * kSoundChannels];
        fluid_synth_write_s16(m_synth, 64, block, 0, 2, block, 1, 2);
        return fluid_player_seek(m_player, int(std::min<std::uint64_t>(tick, 0x7FFFFFFF))) == FLUID_OK;
    }

private:
    // The pointer is nulled so a second call, from Restart or the destructor, does nothing.
    void StopPlayer()
    {
        if (!m_player) return;
        fluid_player_stop(m_player);
        delete_fluid_player(m_player);
        m_player = nullptr;
    }

    // The system reset silences sounding notes and resets controllers, so nothing from the old
    // position carries over. A new player is then built on the same synth from the kept bytes and
    // started.
    bool Restart()
    {
        StopPlayer();
        fluid_synth_system_reset(m_synth);
        m_player = new_fluid_player(m_synth);
        if (!m_player) return false;
        if (fluid_player_add_mem(m_player, m_midi.data(), m_midi.size()) != FLUID_OK) return false;
        return fluid_player_play(m_player) == FLUID_OK;
    }

    std::string m_midi;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_player_t* m_player = nullptr;
};

#endif

#ifdef QUILN_MEDIA_HAVE_SDL

// An open SDL audio device; it holds a reference on SDL's audio subsystem.
class SoundDevice {
public:
    // Each successful Open keeps one reference on SDL's audio subsystem until the destructor runs.
    // With no allowed changes (the 0 flag), SDL converts to the requested 16-bit native-endian
    // format at kSoundRate, so `have` is only a required argument. SDL opens devices paused, so
    // nothing plays until Pause(false).
    static std::unique_ptr<SoundDevice> Open()
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
        SDL_AudioSpec want{};
        want.freq = kSoundRate;
        want.format = AUDIO_S16SYS;
        want.channels = kSoundChannels;
        want.samples = 2048;
        SDL_AudioSpec have{};
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        return std::unique_ptr<SoundDevice>(new SoundDevice(device));
    }
    // Releases the subsystem reference that Open took.
    ~SoundDevice()
    {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // The limit is four seconds of sound in bytes: rate × channels × 2 bytes × 4. Frames are
    // converted to bytes the same way before queuing.
    void Write(const std::int16_t* samples, std::size_t frames)
    {
        // More than a few seconds queued means nothing is taking it: the sound is dropped
        // rather than piled up.
        if (SDL_GetQueuedAudioSize(m_device) > Uint32(kSoundRate) * kSoundChannels * 2 * 4) return;
        SDL_QueueAudio(m_device, samples, Uint32(frames * kSoundChannels * sizeof(std::int16_t)));
    }
    // Drops queued sound that has not played yet, for example after a seek.
    void Clear() { SDL_ClearQueuedAudio(m_device); }
    void Pause(bool paused) { SDL_PauseAudioDevice(m_device, paused ? 1 : 0); }

private:
    // Private, so a device exists only after Open has initialised the subsystem and opened it.
    explicit SoundDevice(SDL_AudioDeviceID device) : m_device(device) {}
    SDL_AudioDeviceID m_device;
};

#endif

} // namespace plat::media_module

namespace {

namespace mm = plat::media_module;

// Runs the entry's work; a throw (memory running out in a decoder's buffers) answers
// `failed`.
template <class Fn, class Result>
Result Guarded(Fn&& work, Result failed) noexcept
{
    // The function is noexcept, so any exception is caught here and turned into `failed`.
    try {
        return work();
    } catch (...) {
        return failed;
    }
}

// The handles the table hands out are the module's objects.
mm::ClipVideo* Video(QuilnClipVideo* video) { return reinterpret_cast<mm::ClipVideo*>(video); }
// Each handle is a pointer released from a unique_ptr in its Open entry and owned by the caller
// until the matching Close deletes it.
mm::ClipSound* Sound(QuilnClipSound* sound) { return reinterpret_cast<mm::ClipSound*>(sound); }

// `facts` is written only on success. On failure the unique_ptr deletes the half-opened clip and
// null is returned.
QuilnClipVideo* VideoOpen(const char* path, int decodeFirst, QuilnVideoFacts* facts)
{
    return Guarded(
        [&]() -> QuilnClipVideo* {
            auto video = std::make_unique<mm::ClipVideo>();
            if (!video->Open(path, decodeFirst != 0)) return nullptr;
            *facts = QuilnVideoFacts{video->Width(), video->Height(), video->RateNum(), video->RateDen(),
                                     video->HasSound() ? 1 : 0};
            return reinterpret_cast<QuilnClipVideo*>(video.release());
        },
        static_cast<QuilnClipVideo*>(nullptr));
}

int VideoFrameInto(QuilnClipVideo* video, std::int32_t index, std::uint32_t* pixels, int width, int height)
{
    // The bool result becomes 1 or 0, and an exception also gives 0.
    return Guarded([&] { return Video(video)->FrameInto(index, pixels, width, height) ? 1 : 0; }, 0);
}

int VideoCount(QuilnClipVideo* video, std::int32_t* frames, std::int32_t* durationMs, std::int64_t countMs)
{
    // The counts reach the caller through its pointers, which must be valid.
    return Guarded([&] { return Video(video)->Count(*frames, *durationMs, countMs) ? 1 : 0; }, 0);
}

void VideoClose(QuilnClipVideo* video)
{
    // Deleting a null handle does nothing.
    delete Video(video);
}

QuilnClipSound* SoundOpen(const char* path)
{
    return Guarded(
        [&]() -> QuilnClipSound* {
            auto sound = std::make_unique<mm::ClipSound>();
            if (!sound->Open(path)) return nullptr;
            return reinterpret_cast<QuilnClipSound*>(sound.release());
        },
        static_cast<QuilnClipSound*>(nullptr));
}

std::size_t SoundRead(QuilnClipSound* sound, std::int16_t* out, std::size_t frames)
{
    return Guarded([&] { return Sound(sound)->Read(out, frames); }, std::size_t(0));
}

int SoundSeekMs(QuilnClipSound* sound, std::int32_t ms)
{
    return Guarded([&] { return Sound(sound)->SeekMs(ms) ? 1 : 0; }, 0);
}

int SoundMeasureMs(QuilnClipSound* sound, std::int32_t* durationMs)
{
    return Guarded([&] { return Sound(sound)->MeasureMs(*durationMs) ? 1 : 0; }, 0);
}

void SoundClose(QuilnClipSound* sound)
{
    delete Sound(sound);
}

#ifdef QUILN_MEDIA_HAVE_FLUIDSYNTH
mm::MidiPlayer* Midi(QuilnMidiSynth* synth) { return reinterpret_cast<mm::MidiPlayer*>(synth); }

// The string constructor copies the `bytes` bytes, so the caller's buffer need not outlive this
// call.
QuilnMidiSynth* MidiOpen(const char* midi, std::size_t bytes, const char* soundFont)
{
    return Guarded(
        [&]() -> QuilnMidiSynth* {
            auto player = std::make_unique<mm::MidiPlayer>();
            if (!player->Open(std::string(midi, bytes), soundFont)) return nullptr;
            return reinterpret_cast<QuilnMidiSynth*>(player.release());
        },
        static_cast<QuilnMidiSynth*>(nullptr));
}

std::size_t MidiRead(QuilnMidiSynth* synth, std::int16_t* out, std::size_t frames)
{
    return Guarded([&] { return Midi(synth)->Read(out, frames); }, std::size_t(0));
}

int MidiSeekTick(QuilnMidiSynth* synth, std::uint64_t tick)
{
    return Guarded([&] { return Midi(synth)->SeekTick(tick) ? 1 : 0; }, 0);
}

void MidiClose(QuilnMidiSynth* synth)
{
    delete Midi(synth);
}
#endif

#ifdef QUILN_MEDIA_HAVE_SDL
mm::SoundDevice* Device(QuilnSoundDevice* device) { return reinterpret_cast<mm::SoundDevice*>(device); }

QuilnSoundDevice* DeviceOpen()
{
    // Not guarded. Open reports failure as null, and that null passes straight through.
    return reinterpret_cast<QuilnSoundDevice*>(mm::SoundDevice::Open().release());
}

void DeviceWrite(QuilnSoundDevice* device, const std::int16_t* samples, std::size_t frames)
{
    // The device entries call straight through without Guarded.
    Device(device)->Write(samples, frames);
}

void DeviceClear(QuilnSoundDevice* device)
{
    Device(device)->Clear();
}

void DevicePause(QuilnSoundDevice* device, int paused)
{
    Device(device)->Pause(paused != 0);
}

void DeviceClose(QuilnSoundDevice* device)
{
    delete Device(device);
}
#endif

// The entries are positional and must follow QuilnMediaTable's field order. A feature that is not
// built leaves its slots null, so the caller must check each entry before calling it.
constexpr QuilnMediaTable kTable = {
    VideoOpen,
    VideoFrameInto,
    VideoCount,
    VideoClose,
    SoundOpen,
    SoundRead,
    SoundSeekMs,
    SoundMeasureMs,
    SoundClose,
#ifdef QUILN_MEDIA_HAVE_FLUIDSYNTH
    MidiOpen,
    MidiRead,
    MidiSeekTick,
    MidiClose,
#else
    nullptr,
    nullptr,
    nullptr,
    nullptr,
#endif
#ifdef QUILN_MEDIA_HAVE_SDL
    DeviceOpen,
    DeviceWrite,
    DeviceClear,
    DevicePause,
    DeviceClose,
#else
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
#endif
};

} // namespace

// The table is given only to a caller asking for exactly the version this module was built with;
// any other version gets null.
const void* QuilnModuleTable(std::uint32_t version)
{
    return version == plat::media_detail::kMediaTableVersion ? &kTable : nullptr;
}
