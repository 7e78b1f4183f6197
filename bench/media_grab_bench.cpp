// One frame of a clip grabbed as the poster of a video object is: the decoder runs in a
// child process started for the grab, so the child's start is part of every timing. The
// clip is a 1920 × 1080 H.264 clip of 1700 frames at 25 frames a second (x264's default
// key frame interval of 250), made with the ffmpeg program on the first run into the
// build folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>

#include "platform/base/process.h"
#include "platform/media/clip_probe.h"

namespace {

const std::string& Clip()
{
    static const std::string path = [] {
        const std::filesystem::path folder = std::filesystem::path(QUILN_BENCH_CLIP_DIR);
        std::filesystem::create_directories(folder);
        const std::filesystem::path clip = folder / "h264_1080p_1700_frames.mp4";
        if (!std::filesystem::exists(clip)) {
            const std::filesystem::path part = folder / "part.mp4";
            const int made = plat::RunProgramAndWait(
                {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25",
                 "-frames:v", "1700", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", part.string()});
            if (made != 0) return std::string();
            std::filesystem::rename(part, clip);
        }
        return clip.string();
    }();
    return path;
}

// CPU time of the reaped children so far, in ms: the grab's own work, whatever else the
// machine is doing meanwhile.
double ChildCpuMs()
{
    struct rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

void Grab(benchmark::State& state, std::int32_t frame, int width, int height)
{
    const std::string& clip = Clip();
    if (clip.empty()) {
        state.SkipWithError("the clip could not be made (is the ffmpeg program installed?)");
        return;
    }
    const plat::String path = plat::Utf8ToUtf16(clip);
    const double childBefore = ChildCpuMs();
    for (auto _ : state) {
        auto bitmap = plat::GrabClipFrame(path, frame, width, height);
        if (!bitmap) {
            state.SkipWithError("no frame came back");
            return;
        }
        benchmark::DoNotOptimize(bitmap->Row(0));
    }
    state.counters["child_cpu_ms"] =
        benchmark::Counter((ChildCpuMs() - childBefore) / double(state.iterations()));
}

// Frame 1500 falls on a key frame; 1620 is 120 frames past the one before it.
void BM_GrabFrame1500(benchmark::State& state) { Grab(state, 1500, 1920, 1080); }
void BM_GrabFrame1620(benchmark::State& state) { Grab(state, 1620, 1920, 1080); }
// The size a poster on a page is usually grabbed at.
void BM_GrabFrame1500AtPosterSize(benchmark::State& state) { Grab(state, 1500, 320, 180); }

void BM_ProbeClip(benchmark::State& state)
{
    const plat::String path = plat::Utf8ToUtf16(Clip());
    for (auto _ : state) {
        const plat::ClipInfo info = plat::ProbeClip(path);
        if (info.frameCount != 1700) {
            state.SkipWithError("the probe did not count 1700 frames");
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_GrabFrame1500)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GrabFrame1620)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GrabFrame1500AtPosterSize)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProbeClip)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
