// The bad-input walk over tests/fixtures/video and audio and over damaged copies of the
// clips made at test time: a file that fails opens no window and gives no frame, any
// other file that opens plays, seeks and draws, and nothing takes longer than the child's
// limits allow; the test process runs on under the sanitizers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/base/regular_file.h"
#include "platform/media/media_window.h"
#include "tests/platform/media_window_fixture.h"
#include "tests/support/fixture_walk.h"
#include "tests/support/media_clips.h"

namespace {

using namespace mediatest;
namespace fs = std::filesystem;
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
    std::string m_family; // "video" or "audio"
    // The child's processor time, and a second for what runs here (a window over a probed
    // file, its frames drawn); a fail file's grab is refused as quickly as its probe.
    static constexpr std::chrono::milliseconds kBound{1000 * plat::ClipLimits::kChildCpuTime.count() + 1000};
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
