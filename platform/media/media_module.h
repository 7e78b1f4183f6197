// Internal to platform/media: the table of the media module, libQuilnMedia.so, which holds
// every call into FFmpeg (decoding clips), fluidsynth (MIDI) and SDL2's audio (the sound
// device). The media window's decoders, synthesiser and sound sink (clip_decoder.h,
// sound_sink.h) call through it; it is bound when a clip is first probed or played, so a
// process that plays nothing never loads those libraries. Plain C types only: the module
// is built on its own and its table is all the two sides share.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::media_detail {

// The sound every decoder hands out: interleaved 16-bit stereo at this rate.
constexpr int kSoundRate = 44100;
constexpr int kSoundChannels = 2;

inline constexpr char kMediaModuleFile[] = "libQuilnMedia.so";
inline constexpr std::uint32_t kMediaTableVersion = 1;

} // namespace plat::media_detail

extern "C" {

// What each handle stands for lives in the module.
struct QuilnClipVideo;
struct QuilnClipSound;
struct QuilnMidiSynth;
struct QuilnSoundDevice;

struct QuilnVideoFacts {
    int width;
    int height;
    std::int32_t rateNum;
    std::int32_t rateDen;
    int hasSound; // the file also has a sound stream the module can decode
};

// Functions that answer int give 1 for success. Opening a file reads it as a local regular
// file (never a path the libraries open themselves), each step under a deadline.
struct QuilnMediaTable {
    // The first video stream of a clip; null when it has none that decodes. Without
    // decodeFirst the first frame is left to the first frame asked for, and the size is the
    // container's.
    QuilnClipVideo* (*videoOpen)(const char* path, int decodeFirst, QuilnVideoFacts* facts);
    // Frame `index` (clamped to the clip) scaled to width × height 0x00RRGGBB pixels.
    int (*videoFrameInto)(QuilnClipVideo* video, std::int32_t index, std::uint32_t* pixels, int width, int height);
    // The frames and length, read through for at most countMs, else as the container says.
    int (*videoCount)(QuilnClipVideo* video, std::int32_t* frames, std::int32_t* durationMs, std::int64_t countMs);
    void (*videoClose)(QuilnClipVideo* video);

    // The first sound stream of a clip, as interleaved kSoundRate stereo; null when it has
    // none or its first block does not decode.
    QuilnClipSound* (*soundOpen)(const char* path);
    std::size_t (*soundRead)(QuilnClipSound* sound, std::int16_t* out, std::size_t frames);
    int (*soundSeekMs)(QuilnClipSound* sound, std::int32_t ms);
    int (*soundMeasureMs)(QuilnClipSound* sound, std::int32_t* durationMs);
    void (*soundClose)(QuilnClipSound* sound);

    // A standard MIDI file's bytes played through a sound font, from its start. These are
    // null in a module built without fluidsynth.
    QuilnMidiSynth* (*midiOpen)(const char* midi, std::size_t bytes, const char* soundFont);
    std::size_t (*midiRead)(QuilnMidiSynth* synth, std::int16_t* out, std::size_t frames);
    // Plays again from that tick; notes struck before it stay silent.
    int (*midiSeekTick)(QuilnMidiSynth* synth, std::uint64_t tick);
    void (*midiClose)(QuilnMidiSynth* synth);

    // The audio device (SDL_AUDIODRIVER chooses the driver); null when none opens, and
    // these are null in a module built without SDL2.
    QuilnSoundDevice* (*deviceOpen)(void);
    void (*deviceWrite)(QuilnSoundDevice* device, const std::int16_t* samples, std::size_t frames);
    void (*deviceClear)(QuilnSoundDevice* device);
    void (*devicePause)(QuilnSoundDevice* device, int paused);
    void (*deviceClose)(QuilnSoundDevice* device);
};

} // extern "C"
