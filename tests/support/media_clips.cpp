#include "tests/support/media_clips.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "platform/base/process.h"

namespace testsupport {

namespace {

// The frames are made tiny (16 × 12) and scaled up without smoothing, so each is one
// solid colour and making a clip takes well under a second.
constexpr int kRawWidth = 16;
constexpr int kRawHeight = 12;

// The ffmpeg options that encode the clip in its container.
std::vector<std::string> Recipe(ClipFormat format)
{
    switch (format) {
    case ClipFormat::kAvi: return {"-c:v", "mpeg4", "-q:v", "2"};
    case ClipFormat::kMov: return {"-c:v", "mjpeg", "-q:v", "2"};
    // The encoder's threads decide how frames fall into the program stream's packets; with
    // six, one packet's time is read for the frame before its own (frame 37), a fault of
    // real files that the reader must count through. Fixed, so every machine makes this clip.
    case ClipFormat::kMpg: return {"-c:v", "mpeg1video", "-q:v", "2", "-threads", "6", "-f", "mpeg"};
    case ClipFormat::kRm: return {"-c:v", "rv10", "-q:v", "2", "-f", "rm"};
    case ClipFormat::kWmv: return {"-c:v", "wmv2", "-q:v", "2", "-f", "asf"};
    case ClipFormat::kSwf: return {"-c:v", "flv1", "-q:v", "2", "-f", "swf"};
    case ClipFormat::kMp4:
        return {"-c:v", "libx264", "-preset", "veryfast", "-bf", "3", "-g", "250", "-pix_fmt", "yuv420p", "-f", "mp4"};
    case ClipFormat::kWav: return {"-c:a", "pcm_s16le", "-f", "wav"};
    case ClipFormat::kMp3: return {"-c:a", "libmp3lame", "-b:a", "64k", "-f", "mp3"};
    case ClipFormat::kAu: return {"-c:a", "pcm_s16be", "-f", "au"};
    }
    return {};
}

bool IsVideo(ClipFormat format)
{
    return format != ClipFormat::kWav && format != ClipFormat::kMp3 && format != ClipFormat::kAu;
}

void Put16(std::string& out, unsigned v)
{
    out.push_back(char((v >> 8) & 0xFF));
    out.push_back(char(v & 0xFF));
}

void Put32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

void PutLe32(std::string& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(char((v >> shift) & 0xFF));
}

// Frame i filled with ClipFrameColor(i); or, with `still`, a still pattern with a block of
// that colour in its middle quarter (an encoder then makes frames that refer to others).
bool MakeRawFrames(const std::filesystem::path& path, bool still)
{
    std::string bytes;
    for (int i = 0; i < kClipFrames; ++i) {
        const plat::ColorRef c = ClipFrameColor(i);
        for (int y = 0; y < kRawHeight; ++y) {
            for (int x = 0; x < kRawWidth; ++x) {
                const bool block = !still || (x >= kRawWidth * 3 / 8 && x < kRawWidth * 5 / 8 &&
                                              y >= kRawHeight / 3 && y < kRawHeight * 2 / 3);
                bytes.push_back(char(block ? plat::RValue(c) : (x * 16) % 256));
                bytes.push_back(char(block ? plat::GValue(c) : (y * 20) % 256));
                bytes.push_back(char(block ? plat::BValue(c) : 128));
            }
        }
    }
    return WriteFile(path, bytes);
}

} // namespace

plat::ColorRef ClipFrameColor(int frame)
{
    return plat::Rgb((frame % 5) * 60 + 15, ((frame / 5) % 5) * 60 + 15, ((frame / 25) % 2) * 200 + 25);
}

bool NearColor(plat::ColorRef a, plat::ColorRef b, int tolerance)
{
    return std::abs(int(plat::RValue(a)) - int(plat::RValue(b))) <= tolerance &&
           std::abs(int(plat::GValue(a)) - int(plat::GValue(b))) <= tolerance &&
           std::abs(int(plat::BValue(a)) - int(plat::BValue(b))) <= tolerance;
}

std::filesystem::path ClipFolder()
{
    return std::filesystem::path(QUILN_TEST_CLIP_DIR);
}

const char* ClipExtension(ClipFormat format)
{
    switch (format) {
    case ClipFormat::kAvi: return ".avi";
    case ClipFormat::kMov: return ".mov";
    case ClipFormat::kMpg: return ".mpg";
    case ClipFormat::kRm: return ".rm";
    case ClipFormat::kWmv: return ".wmv";
    case ClipFormat::kSwf: return ".swf";
    case ClipFormat::kMp4: return ".mp4";
    case ClipFormat::kWav: return ".wav";
    case ClipFormat::kMp3: return ".mp3";
    case ClipFormat::kAu: return ".au";
    }
    return "";
}

bool RunFfmpeg(const std::initializer_list<std::string>& args)
{
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    return plat::RunProgramAndWait(argv) == 0;
}

std::filesystem::path MakeClip(ClipFormat format)
{
    const std::filesystem::path folder = ClipFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path target = folder / (std::string("clip") + ClipExtension(format));
    if (std::filesystem::exists(target)) return target;
    // Made under a name of this process and renamed, so that test programs running at the
    // same time never see half a clip.
    std::string tag = ".";
    tag.append(std::to_string(::getpid()));
    const std::filesystem::path partial = folder / ("partial" + tag + ClipExtension(format));
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    if (IsVideo(format)) {
        const std::filesystem::path raw = folder / ("frames" + tag + ".rgb");
        if (!MakeRawFrames(raw, format == ClipFormat::kMp4)) return {};
        argv.insert(argv.end(), {"-f", "rawvideo", "-pixel_format", "rgb24", "-video_size",
                                 std::to_string(kRawWidth) + "x" + std::to_string(kRawHeight), "-framerate",
                                 std::to_string(kClipRate), "-i", raw.string(), "-vf",
                                 "scale=" + std::to_string(kClipWidth) + ":" + std::to_string(kClipHeight) +
                                     ":flags=neighbor"});
        const auto codec = Recipe(format);
        argv.insert(argv.end(), codec.begin(), codec.end());
        argv.push_back(partial.string());
        const bool made = plat::RunProgramAndWait(argv) == 0;
        std::filesystem::remove(raw, ec);
        if (!made) return {};
    } else {
        argv.insert(argv.end(), {"-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=22050:duration=" + std::to_string(kSoundMs / 1000.0),
                                 "-ac", "1"});
        const auto codec = Recipe(format);
        argv.insert(argv.end(), codec.begin(), codec.end());
        argv.push_back(partial.string());
        if (plat::RunProgramAndWait(argv) != 0) return {};
    }
    std::filesystem::rename(partial, target, ec);
    return ec ? std::filesystem::path() : target;
}

std::string MidiFileBytes(int notes)
{
    // Piano on channel 0, then each note held for a quarter (480 ticks, two bytes as a
    // variable-length delta).
    std::string track;
    const auto put = [&track](std::initializer_list<unsigned> bytes) {
        for (unsigned b : bytes) track.push_back(char(b));
    };
    put({0x00, 0xC0, 0x00});
    for (int i = 0; i < notes; ++i) {
        const unsigned key = 60 + unsigned(i % 12);
        put({0x00, 0x90, key, 100});
        put({0x83, 0x60, 0x80, key, 64});
    }
    put({0x00, 0xFF, 0x2F, 0x00});
    std::string file = "MThd";
    Put32(file, 6);
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, 480);
    file.append("MTrk");
    Put32(file, std::uint32_t(track.size()));
    file.append(track);
    return file;
}

std::string RmiFileBytes(int notes)
{
    const std::string midi = MidiFileBytes(notes);
    std::string body = "RMID";
    body += "data";
    PutLe32(body, std::uint32_t(midi.size()));
    body += midi;
    if (midi.size() & 1) body.push_back('\0');
    std::string file = "RIFF";
    PutLe32(file, std::uint32_t(body.size()));
    return file + body;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace testsupport
