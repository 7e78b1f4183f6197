// Clips for the media tests, made at test time with the ffmpeg program into the build
// folder (each once; later runs reuse them): video of kClipWidth × kClipHeight with
// kClipFrames frames, frame i filled with ClipFrameColor(i), in several containers; a
// sine tone of kSoundMs in several sound formats; MIDI files written byte by byte here.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/base/geometry.h"

namespace testsupport {

constexpr int kClipWidth = 320;
constexpr int kClipHeight = 240;
constexpr int kClipFrames = 50;
constexpr int kClipRate = 25;     // frames a second: frame i starts at 40 i ms
constexpr int kSoundMs = 2500;

enum class ClipFormat { kAvi, kMov, kMpg, kRm, kWmv, kSwf, kWav, kMp3, kAu };

// The colour of frame i of the made videos; neighbouring frames differ by at least 60 in
// a channel.
plat::ColorRef ClipFrameColor(int frame);
// True when the colours are within tolerance in each channel (lossy codecs shift them).
bool NearColor(plat::ColorRef a, plat::ColorRef b, int tolerance = 24);

// The folder the clips are made in (under the build folder).
std::filesystem::path ClipFolder();
// The clip, made when it is not there yet; empty when ffmpeg failed.
std::filesystem::path MakeClip(ClipFormat format);
const char* ClipExtension(ClipFormat format);

// Runs the ffmpeg program with the arguments (after "-v error -y"); true when it exits 0.
bool RunFfmpeg(const std::initializer_list<std::string>& args);

// A standard MIDI file of `notes` quarter notes at 120 beats a minute (500 ms each).
std::string MidiFileBytes(int notes);
// The same MIDI file wrapped as a RIFF "RMID" file in its "data" chunk.
std::string RmiFileBytes(int notes);
bool WriteFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace testsupport
