// Clips as outside data: what a probe reports for each container, frames grabbed in a
// child with their colours, the files and addresses refused, and the bad-input walk over
// tests/fixtures/video and audio and over damaged copies of the made clips: a file that
// fails opens no window and gives no frame, any other file that opens plays and draws,
// and nothing takes longer than the child's time limit allows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "platform/base/regular_file.h"
#include "platform/base/system.h"
#include "platform/gfx/dc_handle.h"
#include "platform/media/media_window.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timer.h"
#include "tests/support/fixture_walk.h"
#include "tests/platform/media_window_fixture.h"
#include "tests/support/media_clips.h"

namespace {

using namespace mediatest;
namespace fs = std::filesystem;

TEST_F(MediaWindowTest, ProbeReportsEachClipsStreamsSizeAndLength)
{
    for (ClipFormat format : kVideoFormats) {
        const auto path = MakeClip(format);
        SCOPED_TRACE(path.string());
        ASSERT_FALSE(path.empty());
        const plat::ClipInfo info = plat::ProbeClip(U(path));
        EXPECT_EQ(info.kind, plat::ClipKind::kVideo);
        EXPECT_EQ(info.width, kClipWidth);
        EXPECT_EQ(info.height, kClipHeight);
        EXPECT_EQ(info.frameCount, kClipFrames);
        EXPECT_EQ(double(info.rateNum) / info.rateDen, double(testsupport::kClipRate));
        EXPECT_EQ(info.durationMs, 2000);
        EXPECT_FALSE(info.hasSound);
    }
    // A picture with sound.
    const char* fixtures = std::getenv("QUILN_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    const plat::ClipInfo both = plat::ProbeClip(U(fs::path(fixtures) / "video/pass/with_sound.mpg"));
    EXPECT_EQ(both.kind, plat::ClipKind::kVideo);
    EXPECT_TRUE(both.hasVideo);
    EXPECT_TRUE(both.hasSound);
    for (ClipFormat format : kSoundFormats) {
        const auto path = MakeClip(format);
        SCOPED_TRACE(path.string());
        ASSERT_FALSE(path.empty());
        const plat::ClipInfo info = plat::ProbeClip(U(path));
        EXPECT_EQ(info.kind, plat::ClipKind::kSound);
        EXPECT_FALSE(info.hasVideo);
        // MP3 adds its encoder's padding, a frame or two.
        EXPECT_NEAR(info.durationMs, testsupport::kSoundMs, 80);
    }
}

TEST_F(MediaWindowTest, MidiDoesNotOpenWithoutASoundFont)
{
    const auto file = testsupport::ClipFolder() / "tune_without_font.mid";
    ASSERT_TRUE(testsupport::WriteFile(file, testsupport::MidiFileBytes(2)));
    struct Row {
        const char* font; // QUILN_SOUND_FONT, or none set
        bool plays;
    };
    const Row rows[] = {{"/nonexistent/GM.sf2", false}, {nullptr, plat::CanPlayMidi()}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.font ? r.font : "the installed font");
        if (r.font) setenv("QUILN_SOUND_FONT", r.font, 1);
        else unsetenv("QUILN_SOUND_FONT");
        EXPECT_EQ(plat::CanPlayMidi(), r.plays);
        EXPECT_EQ(plat::ProbeClip(U(file)).kind, r.plays ? plat::ClipKind::kMidi : plat::ClipKind::kNone);
        EXPECT_EQ(Open(file, kSoundStyle) != nullptr, r.plays);
    }
    unsetenv("QUILN_SOUND_FONT");
}

TEST_F(MediaWindowTest, GrabbedFramesHaveTheirColoursAndTheAskedSize)
{
    struct Row {
        std::int32_t frame;
        int width, height;
        int colourOf; // the frame whose colour shows
    };
    // Every container: the last frame, reached by a seek, at a narrow size (frames reached
    // by decoding on from the start are drawn in every container below).
    const Row everyContainer[] = {{49, 8, 240, 49}};
    // One container for the rest: sizes, frames past either end.
    const Row oneContainer[] = {{0, 320, 240, 0}, {24, 160, 120, 24}, {3, 13, 7, 3}, {60, 64, 48, 49}, {-5, 64, 48, 0}};
    const auto check = [](const std::filesystem::path& path, const Row& r) {
        SCOPED_TRACE(path.filename().string() + " frame " + std::to_string(r.frame));
        auto bitmap = plat::GrabClipFrame(U(path), r.frame, r.width, r.height);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->Width(), r.width);
        EXPECT_EQ(bitmap->Height(), r.height);
        EXPECT_TRUE(NearColor(bitmap->GetPixel(r.width / 2, r.height / 2), ClipFrameColor(r.colourOf)))
            << std::hex << bitmap->GetPixel(r.width / 2, r.height / 2) << " for " << ClipFrameColor(r.colourOf);
    };
    for (ClipFormat format : kVideoFormats)
        for (const Row& r : everyContainer) check(MakeClip(format), r);
    for (const Row& r : oneContainer) check(MakeClip(ClipFormat::kAvi), r);
    const auto avi = MakeClip(ClipFormat::kAvi);
    EXPECT_EQ(plat::GrabClipFrame(U(avi), 1, 0, 10), nullptr);
    EXPECT_EQ(plat::GrabClipFrame(U(avi), 1, 10, -1), nullptr);
    EXPECT_EQ(plat::GrabClipFrame(U(MakeClip(ClipFormat::kWav)), 0, 10, 10), nullptr);
}

TEST_F(MediaWindowTest, RefusesWhatIsNotALocalClip)
{
    const auto folder = testsupport::ClipFolder();
    const auto text = folder / "words.avi";
    ASSERT_TRUE(testsupport::WriteFile(text, "this is not a clip at all, only words\n"));
    const auto fifo = folder / "pipe.avi";
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto aiff = folder / "tone.aiff";
    ASSERT_TRUE(testsupport::RunFfmpeg({"-f", "lavfi", "-i", "sine=duration=0.2", aiff.string()}));
    const auto badRmi = folder / "bad.rmi";
    std::string rmi = testsupport::RmiFileBytes(2);
    rmi[16] = '\x7F'; // the data chunk now claims more than the file holds
    ASSERT_TRUE(testsupport::WriteFile(badRmi, rmi));
    const auto noData = folder / "nodata.rmi";
    ASSERT_TRUE(testsupport::WriteFile(noData, std::string("RIFF\x04\x00\x00\x00RMID", 12)));

    struct Row {
        std::string path;
        const char* why;
    };
    const Row rows[] = {
        {"http://127.0.0.1:9/clip.avi", "an address"},
        {"rtsp://127.0.0.1:9/clip", "an address"},
        {"file://" + MakeClip(ClipFormat::kAvi).string(), "an address, even of a local file"},
        {(folder / "missing.avi").string(), "no such file"},
        {folder.string(), "a folder"},
        {fifo.string(), "a pipe"},
        {text.string(), "words"},
        {aiff.string(), "a kind of sound not played"},
        {badRmi.string(), "a data chunk past the end"},
        {noData.string(), "no data chunk"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.why) + ": " + r.path);
        EXPECT_EQ(plat::ProbeClip(plat::Utf8ToUtf16(r.path)).kind, plat::ClipKind::kNone);
    }
    for (const char* address : {"http://127.0.0.1:9/clip.avi", "rtsp://127.0.0.1:9/clip"})
        EXPECT_EQ(plat::MediaWindow::Create(&m_parent, plat::Rect(0, 0, 10, 10), kVideoStyle, plat::Utf8ToUtf16(address)),
                  nullptr);
    EXPECT_EQ(plat::MediaWindow::Create(&m_parent, plat::Rect(0, 0, 10, 10), kVideoStyle, U(text)), nullptr);
    std::filesystem::remove(fifo);

    struct PathRow {
        const char16_t* path;
        bool local;
    };
    const PathRow paths[] = {{u"/tmp/a.avi", true},      {u"/tmp/a:b.avi", true}, {u"clip.avi", true},
                             {u"http://x/a.avi", false}, {u"HTTP:a.avi", false},  {u"rtsp:a", false},
                             {u"file:/tmp/a.avi", false}, {u"", false}};
    for (const PathRow& p : paths) EXPECT_EQ(plat::IsLocalClipPath(p.path), p.local) << plat::Utf16ToUtf8(p.path);
}

using testsupport::FixtureKind;

// Damaged copies of the made clips, under <clip folder>/damaged/<video|audio>: cut to 12
// bytes (fail: nothing can be read from them), and cut in half or with a bit flipped every
// 61 bytes past the first 256 (hang: either outcome, within the bound). Each clip gets
// one of the two damages, in turn, to keep the walk short.
fs::path MakeDamagedCopies()
{
    const fs::path root = testsupport::ClipFolder() / "damaged";
    int made = 0;
    const auto put = [&](const char* family, FixtureKind kind, const std::string& name, const std::string& bytes) {
        const fs::path folder = root / family / testsupport::FixtureFolder(kind);
        fs::create_directories(folder);
        ASSERT_TRUE(testsupport::WriteFile(folder / name, bytes));
    };
    for (ClipFormat format : {ClipFormat::kAvi, ClipFormat::kMov, ClipFormat::kMpg, ClipFormat::kRm, ClipFormat::kWmv,
                              ClipFormat::kSwf, ClipFormat::kWav, ClipFormat::kMp3, ClipFormat::kAu}) {
        const fs::path clip = MakeClip(format);
        std::string bytes;
        EXPECT_TRUE(plat::ReadRegularFile(clip.string(), bytes));
        if (bytes.size() < 512) continue;
        const bool video = format != ClipFormat::kWav && format != ClipFormat::kMp3 && format != ClipFormat::kAu;
        const char* family = video ? "video" : "audio";
        const std::string ext = testsupport::ClipExtension(format);
        if (format == ClipFormat::kAvi || format == ClipFormat::kMpg || format == ClipFormat::kWav) {
            put(family, FixtureKind::kFail, "cut_to_12_bytes" + ext, bytes.substr(0, 12));
        }
        if (++made % 2 == 1) {
            put(family, FixtureKind::kHang, "cut_in_half" + ext, bytes.substr(0, bytes.size() / 2));
        } else {
            std::string flipped = bytes;
            for (std::size_t i = 256; i < flipped.size(); i += 61) flipped[i] = char(flipped[i] ^ 0x10);
            put(family, FixtureKind::kHang, "bits_flipped" + ext, flipped);
        }
    }
    return root;
}

class ClipWalk : public MediaWindowTest {
protected:
    // What the folder asks of the file: a window opens (pass), none opens and no frame
    // comes (fail), or either (hang); a window that opens plays, seeks and draws.
    void Check(const fs::path& file, FixtureKind kind)
    {
        auto window = Open(file, kVideoStyle, plat::Rect(0, 0, 64, 48));
        if (kind == FixtureKind::kFail) {
            EXPECT_EQ(window, nullptr);
            if (m_family == "video") {
                EXPECT_EQ(plat::GrabClipFrame(U(file), 0, 32, 24), nullptr);
            }
            return;
        }
        if (kind == FixtureKind::kPass) {
            ASSERT_NE(window, nullptr);
        }
        if (!window) return;
        plat::Window* w = window.get();
        EXPECT_EQ(Send(w, plat::kMediaSetTimeFormat, reinterpret_cast<plat::LParam>(u"ms")), plat::kMediaOk);
        const plat::LResult length = Send(w, plat::kMediaGetLength);
        EXPECT_GT(length, 0);
        const plat::Rect dest(0, 0, 64, 48);
        Send(w, plat::kMediaPutDest, reinterpret_cast<plat::LParam>(&dest));
        EXPECT_EQ(Send(w, plat::kMediaSeek, length / 2), plat::kMediaOk);
        EXPECT_NE(plat::RenderWindowTree(m_parent), nullptr);
        EXPECT_EQ(Send(w, plat::kMediaPlayTo, length), plat::kMediaOk);
        plat::AdvanceClock(120);
        EXPECT_NE(plat::RenderWindowTree(m_parent), nullptr);
        const plat::LResult position = Send(w, plat::kMediaGetPosition);
        EXPECT_GE(position, length / 2);
        EXPECT_LE(position, length);
        EXPECT_EQ(Send(w, plat::kMediaSeek, 0), plat::kMediaOk);
        EXPECT_NE(plat::RenderWindowTree(m_parent), nullptr);
        EXPECT_EQ(Send(w, plat::kMediaClose), plat::kMediaOk);
    }
    // A probe and a grab each get the child's time limit; drawing the frames here is quick.
    std::string m_family;
    static constexpr std::chrono::milliseconds kBound{3 * 1000 * plat::ClipLimits::kChildTime.count()};
};

TEST_F(ClipWalk, FixtureFilesPassFailOrEndInTime)
{
    for (const char* family : {"video", "audio"}) {
        SCOPED_TRACE(family);
        m_family = family;
        testsupport::WalkFixtures(family, kBound, [&](const fs::path& file, FixtureKind kind) { Check(file, kind); });
    }
}

TEST_F(ClipWalk, DamagedClipsFailOrEndInTime)
{
    const fs::path root = MakeDamagedCopies();
    for (const char* family : {"video", "audio"}) {
        SCOPED_TRACE(family);
        m_family = family;
        testsupport::WalkFixturesUnder(root, family, kBound,
                                       [&](const fs::path& file, FixtureKind kind) { Check(file, kind); });
    }
}

} // namespace
