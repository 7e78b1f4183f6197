#include "platform/media/clip_probe.h"

#include <algorithm>
#include <cstring>

#include "platform/base/process.h"
#include "platform/media/clip_decoder.h"

namespace plat {

namespace {

using media_detail::SoundDecoder;
using media_detail::VideoDecoder;

// What a probe's child writes back; every field is checked by the parent before use.
struct ProbeAnswer {
    std::int32_t kind;
    std::int32_t hasVideo;
    std::int32_t hasSound;
    std::int32_t width;
    std::int32_t height;
    std::int32_t frames;
    std::int32_t durationMs;
    std::int32_t rateNum;
    std::int32_t rateDen;
};

// A MIDI file longer than this is not played.
constexpr std::int32_t kMaxMidiMs = 30 * 60 * 1000;
// The child's memory beyond what it starts with: enough for decoding a large picture
// (and the sound font's instruments), not for a file that asks for the machine's memory.
constexpr std::uint64_t kChildAddressSpace = std::uint64_t(3) << 30;

// Runs in the child.
bool ProbeInChild(const std::string& path, ProbeAnswer& answer)
{
    std::string midi;
    if (media_detail::MidiBytes(path, midi)) {
        // Read by our own walk over the events; the synthesiser gets the file only when it
        // plays, and only when the walk found it whole.
        if (!media_detail::HaveMidiSynth() || !media_detail::MidiLengthMs(midi, kMaxMidiMs, answer.durationMs))
            return false;
        answer.kind = static_cast<std::int32_t>(ClipKind::kMidi);
        answer.hasSound = 1;
        return true;
    }
    VideoDecoder video;
    if (video.Open(path)) {
        answer.width = video.Width();
        answer.height = video.Height();
        answer.rateNum = video.RateNum();
        answer.rateDen = video.RateDen();
        if (!video.Count(answer.frames, answer.durationMs)) return false;
        answer.kind = static_cast<std::int32_t>(ClipKind::kVideo);
        answer.hasVideo = 1;
        answer.hasSound = video.HasSound() ? 1 : 0;
        return true;
    }
    SoundDecoder sound;
    if (!sound.Open(path) || !sound.MeasureMs(answer.durationMs)) return false;
    answer.kind = static_cast<std::int32_t>(ClipKind::kSound);
    answer.hasSound = 1;
    return true;
}

// The child's answer as a ClipInfo, or kind kNone when any of it is out of bounds.
ClipInfo CheckedAnswer(const ProbeAnswer& a)
{
    ClipInfo info;
    const bool lengthOk = a.durationMs > 0 && a.durationMs <= ClipLimits::kMaxDurationMs;
    switch (static_cast<ClipKind>(a.kind)) {
    case ClipKind::kVideo: {
        const bool sizeOk = a.width > 0 && a.width <= ClipLimits::kMaxSide && a.height > 0 &&
                            a.height <= ClipLimits::kMaxSide;
        const bool rateOk = a.rateNum > 0 && a.rateDen > 0 && double(a.rateNum) / a.rateDen <= 1000.0;
        const bool framesOk = a.frames > 0 && a.frames <= ClipLimits::kMaxFrames;
        if (!sizeOk || !rateOk || !framesOk) return info;
        // The length is worked out here from the checked figures rather than trusted.
        const __int128 ms = __int128(a.frames) * 1000 * a.rateDen / a.rateNum;
        if (ms <= 0 || ms > ClipLimits::kMaxDurationMs) return info;
        info.kind = ClipKind::kVideo;
        info.hasVideo = true;
        info.hasSound = a.hasSound == 1;
        info.width = a.width;
        info.height = a.height;
        info.frameCount = a.frames;
        info.rateNum = a.rateNum;
        info.rateDen = a.rateDen;
        info.durationMs = static_cast<std::int32_t>(ms);
        return info;
    }
    case ClipKind::kSound:
    case ClipKind::kMidi:
        if (!lengthOk || a.hasSound != 1) return info;
        info.kind = static_cast<ClipKind>(a.kind);
        info.hasSound = true;
        info.durationMs = a.durationMs;
        return info;
    case ClipKind::kNone:
        break;
    }
    return info;
}

constexpr ChildLimits kChildLimits = ChildLimits::OfCpuTime(ClipLimits::kChildCpuTime, kChildAddressSpace);

// Waits for a child until its backstop has ended it, and a little more.
bool Finished(ForkedRun& run)
{
    return run.Wait(kChildLimits.wait + std::chrono::milliseconds(500)) == ForkedRun::State::kDone;
}

} // namespace

bool IsLocalClipPath(StringView path)
{
    if (path.empty()) return false;
    // A scheme is letters, digits, '+', '-' or '.' before the first ':'; a local path has
    // none (this system's paths are POSIX paths).
    const std::size_t colon = path.find(u':');
    if (colon == StringView::npos) return true;
    const StringView head = path.substr(0, colon);
    if (head.empty() || head.find(u'/') != StringView::npos) return true;
    return !std::all_of(head.begin(), head.end(), [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
               c == u'-' || c == u'.';
    });
}

ClipInfo ProbeClip(StringView path)
{
    // The decoders are bound here, before the fork: without them nothing opens.
    if (!IsLocalClipPath(path) || !media_detail::MediaModule()) return {};
    const std::string file = Utf16ToUtf8(path);
    auto run = ForkedRun::Start(
        [&](void* shared) {
            ProbeAnswer answer{};
            if (!ProbeInChild(file, answer)) return false;
            std::memcpy(shared, &answer, sizeof answer);
            return true;
        },
        sizeof(ProbeAnswer), kChildLimits);
    if (!run || !Finished(*run)) return {};
    ProbeAnswer answer;
    std::memcpy(&answer, run->Shared(), sizeof answer);
    return CheckedAnswer(answer);
}

std::unique_ptr<Bitmap> GrabClipFrame(StringView path, std::int32_t frame, int width, int height)
{
    if (!IsLocalClipPath(path) || width <= 0 || height <= 0 || width > Bitmap::kMaxSide ||
        height > Bitmap::kMaxSide || std::int64_t(width) * height > Bitmap::kMaxPixels || !media_detail::MediaModule())
        return nullptr;
    const std::string file = Utf16ToUtf8(path);
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    auto run = ForkedRun::Start(
        [&](void* shared) {
            // The frame wanted is decoded first; the first one only when it is that one.
            VideoDecoder video;
            return video.Open(file, false) && video.FrameInto(frame, static_cast<std::uint32_t*>(shared), width, height);
        },
        pixels * 4, kChildLimits);
    if (!run || !Finished(*run)) return nullptr;
    auto bitmap = Bitmap::Create(width, height);
    if (!bitmap) return nullptr;
    const auto* in = static_cast<const std::uint32_t*>(run->Shared());
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = bitmap->MutableRow(y);
        for (int x = 0; x < width; ++x) row[x] = in[std::size_t(y) * std::size_t(width) + std::size_t(x)] & 0xFFFFFF;
    }
    return bitmap;
}

} // namespace plat
