// Probing a clip and grabbing one of its frames. Both run the decoding libraries (the
// media module's, bound at the first clip; without it every clip is refused) in a child
// process (ForkedRun, platform/base/process.h) under the children's limits, so that a
// file that crashes or hangs them costs the answer, never the host; what comes back (sizes,
// frame counts, durations, pixels) is checked before use.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/base/strings.h"
#include "platform/gfx/bitmap.h"

namespace plat {

enum class ClipKind { kNone, kVideo, kSound, kMidi };

struct ClipInfo {
    ClipKind kind = ClipKind::kNone; // kNone: refused
    bool hasVideo = false;
    bool hasSound = false;
    int width = 0;  // the picture's size in pixels (video only)
    int height = 0;
    std::int32_t frameCount = 0;     // frames of the video stream
    std::int32_t durationMs = 0;     // length of the clip in milliseconds
    // The frame rate as a fraction (video only): frame n starts at n * rateDen / rateNum s.
    std::int32_t rateNum = 0;
    std::int32_t rateDen = 1;
};

// The limits a probe and a grab run under.
struct ClipLimits {
    // The child's processor time; the wall clock's backstop is several times it
    // (ChildLimits::OfCpuTime), so that a busy machine does not cost a poster.
    static constexpr std::chrono::seconds kChildCpuTime{5};
    static constexpr int kMaxSide = 8192;                // of a picture
    static constexpr std::int32_t kMaxFrames = 10'000'000;
    static constexpr std::int32_t kMaxDurationMs = 24 * 3600 * 1000;
};

// True for a path that names a local file: no scheme ("http:", "rtsp:", "file:", "x://").
bool IsLocalClipPath(StringView path);

// Probes the local file at path in a child; kind kNone when it is not a clip we can open.
ClipInfo ProbeClip(StringView path);

// Decodes frame `frame` (0-based, clamped to the clip) of the local video at path in a
// child and returns it scaled to width × height; null when the file has no such picture,
// the child fails or runs out of time, or the size is not positive.
std::unique_ptr<Bitmap> GrabClipFrame(StringView path, std::int32_t frame, int width, int height);

} // namespace plat
