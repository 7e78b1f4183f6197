// Saving and reopening a native file that embeds one large clip (200 MB unless a size in
// MB is given): the clip goes through the sound store, whose entries are copied in chunks
// between the working copy and the file. Reports each step's MB/s beside a plain file
// copy of the same bytes (also made durable, as the save is), and the peak resident memory during each step above what the
// process held before it (the clip must stream, never be held whole).
//   bench_clip_file [MB] [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/doc_body.h"
#include "document/doc_frame.h"
#include "document/doc_view.h"
#include "document/ql_doc.h"
#include "media/media_kinds.h"
#include "platform/base/system.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A kB figure of the process's status: "VmRSS:" resident now, "VmHWM:" the resident
// peak since the last reset.
long StatusKb(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    return -1;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Step {
    double seconds;
    long peakAboveKb;
};

Step Measure(const std::function<void()>& run)
{
    ResetPeak();
    const long before = StatusKb("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, StatusKb("VmHWM:") - before};
}

struct Document {
    CHeadlessDocView view;
    CHeadlessDocFrame frame;
    CQlDoc doc{&view, &frame};
    Document() { doc.FileNew(); }
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const long mb = argc > 1 ? std::atol(argv[1]) : 200;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    RegisterMediaKinds();
    const fs::path dir = fs::path(plat::TempDirUtf8()) / "clip-file-bench";
    fs::create_directories(dir);
    const fs::path clip = dir / "large.wav";
    {
        // Bytes that do not compress, written once.
        std::vector<char> block(1 << 20);
        unsigned state = 12345;
        std::ofstream out(clip, std::ios::binary);
        for (long i = 0; i < mb; ++i) {
            for (char& c : block) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    const double bytes = double(mb) * (1 << 20);
    const plat::String file = plat::Utf8ToUtf16((dir / "large.qln").string());

    std::vector<double> copy, synced, save, open;
    long copyPeak = 0, savePeak = 0, openPeak = 0;
    Document source;
    if (source.doc.InsertAudio(plat::Utf8ToUtf16(clip.string()), 1000, u"", 1440, 2000, 1500, 1500) != 1) {
        std::fprintf(stderr, "the clip was not inserted\n");
        return 1;
    }
    for (int r = 0; r < runs; ++r) {
        const Step c = Measure([&] { fs::copy_file(clip, dir / "copy.wav", fs::copy_options::overwrite_existing); });
        // The save makes its file durable before it replaces the old one: the fair copy
        // does the same.
        const Step cs = Measure([&] {
            fs::copy_file(clip, dir / "synced.wav", fs::copy_options::overwrite_existing);
            const int fd = ::open((dir / "synced.wav").c_str(), O_RDONLY);
            if (fd < 0 || ::fsync(fd) != 0) std::abort();
            ::close(fd);
        });
        const Step s = Measure([&] {
            if (source.doc.FileSave(file) != 1) std::abort();
        });
        const Step o = Measure([&] {
            Document reader;
            if (reader.doc.FileOpen(file, false) != 1 || reader.doc.GetBody()->GetObjectCount() != 1) std::abort();
        });
        copy.push_back(bytes / c.seconds / 1e6);
        synced.push_back(bytes / cs.seconds / 1e6);
        save.push_back(bytes / s.seconds / 1e6);
        open.push_back(bytes / o.seconds / 1e6);
        copyPeak = std::max(copyPeak, c.peakAboveKb);
        savePeak = std::max(savePeak, s.peakAboveKb);
        openPeak = std::max(openPeak, o.peakAboveKb);
    }
    std::printf("clip %ld MB, %d runs (medians)\n", mb, runs);
    std::printf("file copy  %8.1f MB/s   peak +%ld kB\n", Median(copy), copyPeak);
    std::printf("copy+fsync %8.1f MB/s\n", Median(synced));
    std::printf("FileSave   %8.1f MB/s   peak +%ld kB\n", Median(save), savePeak);
    std::printf("FileOpen   %8.1f MB/s   peak +%ld kB\n", Median(open), openPeak);
    fs::remove_all(dir);
    return 0;
}
