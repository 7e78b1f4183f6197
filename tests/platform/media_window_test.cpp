// The media window on clips made at test time: its requests on the hand-driven clock
// (frames advance one by one, a clip played to its end stops there), the picture drawn
// into the window and into a device context named by number, sound to SDL's dummy device
// and to the null sink with the same positions, MIDI, and the play bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/system.h"
#include "platform/gfx/dc_handle.h"
#include "platform/media/clip_decoder.h"
#include "platform/media/media_window.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timer.h"
#include "tests/platform/media_window_fixture.h"
#include "tests/support/media_clips.h"

namespace {

using namespace mediatest;

TEST_F(MediaWindowTest, AnswersItsRequests)
{
    auto window = Open(MakeClip(ClipFormat::kAvi));
    ASSERT_NE(window, nullptr);
    plat::Window* w = window.get();
    EXPECT_EQ(Send(w, plat::kMediaSetTimeFormat, reinterpret_cast<plat::LParam>(u"frames")), plat::kMediaOk);
    EXPECT_EQ(Send(w, plat::kMediaGetLength), kClipFrames);
    plat::Rect source(1, 2, 3, 4);
    EXPECT_EQ(Send(w, plat::kMediaGetSource, reinterpret_cast<plat::LParam>(&source)), plat::kMediaOk);
    EXPECT_EQ(source, plat::Rect(0, 0, kClipWidth, kClipHeight));

    struct Row {
        unsigned message;
        plat::LParam value;
        plat::LResult result;
        plat::LResult positionAfter;
    };
    const Row rows[] = {
        {plat::kMediaSeek, 25, plat::kMediaOk, 25},
        {plat::kMediaSeek, 50, plat::kMediaOk, 50}, // the end itself
        {plat::kMediaSeek, 51, plat::kMediaErrOutOfRange, 50},
        {plat::kMediaSeek, -1, plat::kMediaErrOutOfRange, 50},
        {plat::kMediaSeek, 0, plat::kMediaOk, 0},
        {plat::kMediaPlayTo, 51, plat::kMediaErrOutOfRange, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.message) + " " + std::to_string(r.value));
        EXPECT_EQ(Send(w, r.message, r.value), r.result);
        EXPECT_EQ(Send(w, plat::kMediaGetPosition), r.positionAfter);
    }

    // Milliseconds on the same clip: frame 25 starts at 1000 ms.
    EXPECT_EQ(Send(w, plat::kMediaSetTimeFormat, reinterpret_cast<plat::LParam>(u"ms")), plat::kMediaOk);
    EXPECT_EQ(Send(w, plat::kMediaGetLength), 2000);
    EXPECT_EQ(Send(w, plat::kMediaSeek, 1000), plat::kMediaOk);
    EXPECT_EQ(Send(w, plat::kMediaSetTimeFormat, reinterpret_cast<plat::LParam>(u"frames")), plat::kMediaOk);
    EXPECT_EQ(Send(w, plat::kMediaGetPosition), 25);
    EXPECT_EQ(Send(w, plat::kMediaSetTimeFormat, reinterpret_cast<plat::LParam>(u"hours")), plat::kMediaErrBadFormat);

    const std::u16string bad[] = {u"", u"dance", u"update hdc", u"update hdc x12", u"seek to", u"update hdc 99999999999999999999999"};
    for (const auto& text : bad) EXPECT_EQ(Text(w, text), plat::kMediaErrBadCommand) << plat::Utf16ToUtf8(text);

    EXPECT_EQ(Send(w, plat::kMediaClose), plat::kMediaOk);
    EXPECT_EQ(window->GetMode(), plat::MediaMode::kNotReady);
    EXPECT_EQ(Send(w, plat::kMediaSeek, 3), plat::kMediaErrNotOpen);
    EXPECT_EQ(Send(w, plat::kMediaGetLength), 0);
    // What the probe found stays readable after the clip is closed.
    EXPECT_EQ(window->GetClip().frameCount, kClipFrames);
    Send(w, plat::kWmClose);
    EXPECT_FALSE(window->IsCreated());
}

TEST_F(MediaWindowTest, PlaysFrameByFrameOnTheClockAndStopsAtTheEnd)
{
    auto window = Open(MakeClip(ClipFormat::kMpg));
    ASSERT_NE(window, nullptr);
    plat::Window* w = window.get();
    Send(w, plat::kMediaSetTimeFormat, reinterpret_cast<plat::LParam>(u"frames"));
    Send(w, plat::kMediaSeek, 10);
    EXPECT_EQ(Send(w, plat::kMediaPlayTo, 20), plat::kMediaOk);
    EXPECT_EQ(window->GetMode(), plat::MediaMode::kPlaying);
    for (int frame = 11; frame <= 20; ++frame) {
        plat::AdvanceClock(40);
        EXPECT_EQ(Send(w, plat::kMediaGetPosition), frame);
    }
    EXPECT_EQ(window->GetMode(), plat::MediaMode::kStopped);
    plat::AdvanceClock(400);
    EXPECT_EQ(Send(w, plat::kMediaGetPosition), 20);

    // Stop keeps the position reached; playing on from there goes to the end.
    Send(w, plat::kMediaPlayTo, kClipFrames);
    plat::AdvanceClock(200);
    EXPECT_EQ(Send(w, plat::kMediaStop), plat::kMediaOk);
    EXPECT_EQ(Send(w, plat::kMediaGetPosition), 25);
    plat::AdvanceClock(1000);
    EXPECT_EQ(Send(w, plat::kMediaGetPosition), 25);
    EXPECT_EQ(Text(w, u"play"), plat::kMediaOk);
    plat::AdvanceClock(5000);
    EXPECT_EQ(Send(w, plat::kMediaGetPosition), kClipFrames);
    EXPECT_EQ(window->GetMode(), plat::MediaMode::kStopped);
}

TEST_F(MediaWindowTest, DrawsTheFrameAtThePositionIntoTheWindowAndIntoAContext)
{
    for (ClipFormat format : kVideoFormats) {
        SCOPED_TRACE(testsupport::ClipExtension(format));
        auto window = Open(MakeClip(format), kVideoStyle, plat::Rect(10, 10, 170, 130));
        ASSERT_NE(window, nullptr);
        plat::Window* w = window.get();
        const plat::Rect dest(0, 0, 160, 120);
        Send(w, plat::kMediaPutDest, reinterpret_cast<plat::LParam>(&dest));
        Send(w, plat::kMediaSeek, 25);
        auto screen = plat::RenderWindowTree(m_parent);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(NearColor(screen->GetPixel(90, 70), ClipFrameColor(25))) << std::hex << screen->GetPixel(90, 70);
        // Playing 10 frames on.
        Send(w, plat::kMediaPlayTo, 40);
        plat::AdvanceClock(400);
        screen = plat::RenderWindowTree(m_parent);
        EXPECT_TRUE(NearColor(screen->GetPixel(90, 70), ClipFrameColor(35))) << std::hex << screen->GetPixel(90, 70);
        Send(w, plat::kMediaStop);
        // Back again, which reads the clip from a key frame before.
        Send(w, plat::kMediaSeek, 2);
        screen = plat::RenderWindowTree(m_parent);
        EXPECT_TRUE(NearColor(screen->GetPixel(90, 70), ClipFrameColor(2))) << std::hex << screen->GetPixel(90, 70);
    }

    // Into a memory context named by its number, at a destination of 8 × 24.
    auto window = Open(MakeClip(ClipFormat::kAvi));
    ASSERT_NE(window, nullptr);
    plat::Window* w = window.get();
    auto bitmap = plat::Bitmap::Create(8, 24);
    plat::MemoryDc dc;
    dc.Select(bitmap.get());
    const plat::Rect small(0, 0, 8, 24);
    Send(w, plat::kMediaPutDest, reinterpret_cast<plat::LParam>(&small));
    Send(w, plat::kMediaSeek, 7);
    long number = 0;
    {
        plat::DcHandle handle(dc);
        number = handle.Value();
        EXPECT_EQ(plat::DcFromHandle(number), &dc);
        EXPECT_EQ(Text(w, u"update hdc " + plat::Utf8ToUtf16(std::to_string(number))), plat::kMediaOk);
    }
    EXPECT_TRUE(NearColor(bitmap->GetPixel(4, 12), ClipFrameColor(7))) << std::hex << bitmap->GetPixel(4, 12);
    // Once the handle is gone the number names nothing.
    EXPECT_EQ(plat::DcFromHandle(number), nullptr);
    EXPECT_EQ(Text(w, u"UPDATE HDC " + plat::Utf8ToUtf16(std::to_string(number))), plat::kMediaErrNoDevice);
}

TEST_F(MediaWindowTest, SoundPlaysToItsEndOnADeviceAndWithoutOneAlike)
{
    const auto midi = testsupport::ClipFolder() / "tune.mid";
    const auto rmi = testsupport::ClipFolder() / "tune.rmi";
    ASSERT_TRUE(testsupport::WriteFile(midi, testsupport::MidiFileBytes(2)));
    ASSERT_TRUE(testsupport::WriteFile(rmi, testsupport::RmiFileBytes(2)));
    // The other sound formats decode the same way (their lengths are probed above).
    std::vector<std::filesystem::path> files = {MakeClip(ClipFormat::kWav)};
    if (plat::CanPlayMidi()) {
        files.push_back(midi);
        const plat::ClipInfo info = plat::ProbeClip(U(rmi));
        EXPECT_EQ(info.kind, plat::ClipKind::kMidi);
        EXPECT_NEAR(info.durationMs, 1000, 150);
    }
    struct Driver {
        const char* name;
        bool device;
    };
    // "none-such" names no driver, so no device opens and the null sink takes the sound.
    const Driver drivers[] = {{"dummy", true}, {"none-such", false}};
    for (const auto& file : files) {
        std::int32_t lengths[2] = {0, 0};
        for (int d = 0; d < 2; ++d) {
            SCOPED_TRACE(file.filename().string() + " on " + drivers[d].name);
            setenv("SDL_AUDIODRIVER", drivers[d].name, 1);
            auto window = Open(file, kSoundStyle, plat::Rect(0, 0, 300, 24));
            ASSERT_NE(window, nullptr);
            plat::Window* w = window.get();
            EXPECT_EQ(Send(w, plat::kMediaSetTimeFormat, reinterpret_cast<plat::LParam>(u"frames")),
                      plat::kMediaErrBadFormat);
            EXPECT_EQ(Send(w, plat::kMediaSetTimeFormat, reinterpret_cast<plat::LParam>(u"ms")), plat::kMediaOk);
            const plat::LResult length = Send(w, plat::kMediaGetLength);
            lengths[d] = static_cast<std::int32_t>(length);
            ASSERT_GT(length, 500);
            EXPECT_EQ(Send(w, plat::kMediaPlayTo, length), plat::kMediaOk);
#ifdef QUILN_TEST_HAVE_SOUND_DEVICE
            EXPECT_EQ(window->HasSoundDevice(), drivers[d].device);
#endif
            plat::AdvanceClock(500);
            EXPECT_EQ(Send(w, plat::kMediaGetPosition), 500);
            plat::AdvanceClock(length);
            EXPECT_EQ(Send(w, plat::kMediaGetPosition), length);
            EXPECT_EQ(window->GetMode(), plat::MediaMode::kStopped);
        }
        EXPECT_EQ(lengths[0], lengths[1]);
        if (file == midi) {
            EXPECT_NEAR(lengths[0], 1000, 150);
        }
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A parent that keeps the modes its media window reports.
class ModeRecorder : public plat::Window {
public:
    std::vector<plat::MediaMode> modes;
    int sizes = 0;

protected:
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override
    {
        if (message == plat::kMediaNotifyModeMessage) modes.push_back(static_cast<plat::MediaMode>(lParam));
        if (message == plat::kMediaNotifySizeMessage) ++sizes;
        return plat::Window::WindowProc(message, wParam, lParam);
    }
};

TEST_F(MediaWindowTest, TellsItsParentOfModesAndSizesWhenAsked)
{
    struct Row {
        unsigned style;
        bool told;
    };
    const Row rows[] = {{kSoundStyle, true}, {kSoundStyle & ~unsigned(plat::kMediaNotifyMode | plat::kMediaNotifySize), false}};
    for (const Row& r : rows) {
        ModeRecorder parent;
        ASSERT_TRUE(parent.Create(&m_parent, plat::Rect(0, 0, 300, 100), plat::kWsChild | plat::kWsVisible));
        auto window = plat::MediaWindow::Create(&parent, plat::Rect(0, 0, 300, 24), r.style, U(MakeClip(ClipFormat::kAu)));
        ASSERT_NE(window, nullptr);
        const int sizesAtOpen = parent.sizes;
        window->MoveWindow(plat::Rect(0, 0, 200, 24));
        Send(window.get(), plat::kMediaPlayTo, 1000);
        plat::AdvanceClock(1000);
        Send(window.get(), plat::kMediaPlayTo, 2000);
        Send(window.get(), plat::kMediaStop);
        using M = plat::MediaMode;
        EXPECT_EQ(parent.modes, r.told ? std::vector<M>({M::kPlaying, M::kStopped, M::kPlaying, M::kStopped}) : std::vector<M>());
        EXPECT_EQ(parent.sizes - sizesAtOpen, r.told ? 1 : 0);
        window.reset();
        parent.Destroy();
    }
}

TEST_F(MediaWindowTest, FramesOfALongClipAreTakenFromItsContainer)
{
    // With no time to count (the count stops at its first packet), the frames come from
    // the container: the count it states (AVI), or its length
    // at the frame rate (an MPEG stream states no count).
    struct Row {
        ClipFormat format;
        std::int64_t countMs;
        int slack; // frames: a length at the frame rate may miss the last frame's time
    };
    const Row rows[] = {{ClipFormat::kAvi, 0, 0},
                        {ClipFormat::kMpg, 0, 1},
                        {ClipFormat::kAvi, plat::media_detail::VideoDecoder::kCountMs, 0},
                        {ClipFormat::kMpg, plat::media_detail::VideoDecoder::kCountMs, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(testsupport::ClipExtension(r.format)) + " " + std::to_string(r.countMs));
        plat::media_detail::VideoDecoder video;
        ASSERT_TRUE(video.Open(MakeClip(r.format).string()));
        std::int32_t frames = 0, ms = 0;
        ASSERT_TRUE(video.Count(frames, ms, r.countMs));
        EXPECT_NEAR(frames, kClipFrames, r.slack);
        EXPECT_EQ(ms, frames * 40);
    }
}

TEST_F(MediaWindowTest, SoundSeeksLandWhereReadingOnWould)
{
    namespace md = plat::media_detail;
    struct Row {
        ClipFormat format;
        bool exact; // PCM lands on the very sample however it is reached
    };
    const Row rows[] = {{ClipFormat::kWav, true}, {ClipFormat::kAu, true}, {ClipFormat::kMp3, false}};
    for (const Row& r : rows) {
        const std::string path = MakeClip(r.format).string();
        SCOPED_TRACE(path);
        for (std::int32_t ms : {0, 1200, 2400}) {
            md::SoundDecoder read;
            ASSERT_TRUE(read.Open(path));
            std::vector<std::int16_t> skipped(std::size_t(ms) * md::kSoundRate / 1000 * md::kSoundChannels + 2);
            ASSERT_EQ(read.Read(skipped.data(), std::size_t(ms) * md::kSoundRate / 1000), std::size_t(ms) * md::kSoundRate / 1000);
            md::SoundDecoder sought;
            ASSERT_TRUE(sought.Open(path));
            std::vector<std::int16_t> scratch(4096 * md::kSoundChannels);
            sought.Read(scratch.data(), 1000); // somewhere else first
            ASSERT_TRUE(sought.SeekMs(ms));
            // What is left after the seek, read to the end.
            std::vector<std::int16_t> a, b;
            for (md::SoundDecoder* d : {&read, &sought}) {
                auto& out = d == &read ? a : b;
                for (std::size_t got; (got = d->Read(scratch.data(), 4096)) > 0;)
                    out.insert(out.end(), scratch.begin(), scratch.begin() + std::ptrdiff_t(got * md::kSoundChannels));
            }
            if (r.exact) {
                // The same samples, but for the resampler's first few after a seek (it
                // starts there without the sound before): a sample too early or too late
                // would differ by some 250 on this tone.
                ASSERT_EQ(a.size(), b.size()) << ms;
                int most = 0;
                for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
                EXPECT_LT(most, 100) << ms;
            } else {
                // A compressed stream lands within a block (1152 samples at 22 050 a second).
                EXPECT_NEAR(double(a.size()), double(b.size()), 2.0 * 2400) << ms;
                EXPECT_GT(b.size(), std::size_t((testsupport::kSoundMs - ms - 100) * md::kSoundRate / 1000 * md::kSoundChannels));
            }
        }
    }
}

TEST_F(MediaWindowTest, MidiSeeksSkipWhatLiesBefore)
{
    if (!plat::CanPlayMidi()) GTEST_SKIP() << "no General MIDI sound font installed";
    namespace md = plat::media_detail;
    const auto file = testsupport::ClipFolder() / "three_notes.mid";
    ASSERT_TRUE(testsupport::WriteFile(file, testsupport::MidiFileBytes(3)));
    const auto render = [&](std::int32_t fromMs) {
        md::MidiSynth synth;
        EXPECT_TRUE(synth.Open(file.string()));
        if (fromMs > 0) {
            EXPECT_TRUE(synth.SeekMs(fromMs));
        }
        std::vector<std::int16_t> all, block(4096 * md::kSoundChannels);
        for (std::size_t got; (got = synth.Read(block.data(), 4096)) > 0 && all.size() < 10'000'000;)
            all.insert(all.end(), block.begin(), block.begin() + std::ptrdiff_t(got * md::kSoundChannels));
        return all;
    };
    const auto whole = render(0);
    ASSERT_GT(whole.size(), std::size_t(md::kSoundRate * 3 / 2 * md::kSoundChannels));
    EXPECT_NE(std::count(whole.begin(), whole.end(), 0), std::ptrdiff_t(whole.size())) << "silence";
    // From the third note on: one second less of sound (within a block of 4096 frames).
    const auto later = render(1000);
    EXPECT_NEAR(double(whole.size() - later.size()) / md::kSoundChannels, double(md::kSoundRate), 4096.0);
}

TEST_F(MediaWindowTest, ThePlayBarPlaysPausesAndSeeks)
{
    auto window = Open(MakeClip(ClipFormat::kWav), kSoundStyle, plat::Rect(0, 0, 300, 24));
    ASSERT_NE(window, nullptr);
    plat::Window* w = window.get();
    const plat::Rect button = window->GetPlayButtonRect();
    const plat::Rect bar = window->GetPlayBarRect();
    ASSERT_FALSE(button.IsEmpty());
    const auto click = [&](int x, int y) { plat::SendMessage(w, plat::kWmLButtonDown, plat::kMkLButton, plat::MakeLParam(x, y)); };
    click(button.left + 4, button.top + 4);
    EXPECT_EQ(window->GetMode(), plat::MediaMode::kPlaying);
    plat::AdvanceClock(300);
    click(button.left + 4, button.top + 4);
    EXPECT_EQ(window->GetMode(), plat::MediaMode::kPaused);
    EXPECT_EQ(Send(w, plat::kMediaGetPosition), 300);
    plat::AdvanceClock(300);
    EXPECT_EQ(Send(w, plat::kMediaGetPosition), 300);
    // The middle of the track is the middle of the sound.
    const int left = button.right + 6;
    const int right = bar.right - 6;
    click((left + right) / 2, bar.top + bar.Height() / 2);
    EXPECT_NEAR(Send(w, plat::kMediaGetPosition), testsupport::kSoundMs / 2, 30);
    // The bar is drawn: the thumb (black) sits at the position, the track around it grey.
    auto screen = plat::RenderWindowTree(m_parent);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetPixel((left + right) / 2, bar.top + bar.Height() / 2), plat::Rgb(0, 0, 0));
    EXPECT_EQ(screen->GetPixel(left + 2, bar.top + bar.Height() / 2), plat::Rgb(0x80, 0x80, 0x80));

    // A picture window has no bar.
    auto video = Open(MakeClip(ClipFormat::kAvi));
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->GetPlayBarRect().IsEmpty());
}

} // namespace
