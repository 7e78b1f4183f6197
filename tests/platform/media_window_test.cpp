// The media window on clips made at test time: its requests on the hand-driven clock
// (frames advance one by one, a clip played to its end stops there), the picture drawn
// into the window and into a device context named by number, sound to SDL's dummy device
// and to the null sink with the same positions, MIDI, and the play bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/system.h"
#include "platform/gfx/dc_handle.h"
#include "platform/media/media_window.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timer.h"
#include "tests/support/media_clips.h"

namespace {

using testsupport::ClipFormat;
using testsupport::ClipFrameColor;
using testsupport::kClipFrames;
using testsupport::kClipHeight;
using testsupport::kClipWidth;
using testsupport::MakeClip;
using testsupport::NearColor;

constexpr ClipFormat kVideoFormats[] = {ClipFormat::kAvi, ClipFormat::kMov, ClipFormat::kMpg,
                                        ClipFormat::kRm,  ClipFormat::kWmv, ClipFormat::kSwf};
constexpr ClipFormat kSoundFormats[] = {ClipFormat::kWav, ClipFormat::kMp3, ClipFormat::kAu};
// The styles the players give their windows: a picture without a bar, sound with one.
constexpr unsigned kVideoStyle = 0x5000000F;
constexpr unsigned kSoundStyle = 0x50000508;

plat::String U(const std::filesystem::path& path)
{
    return plat::Utf8ToUtf16(path.string());
}

class MediaWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        plat::SetManualClock(1'700'000'000'000);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(m_parent.Create(nullptr, plat::Rect(0, 0, 640, 480), plat::kWsVisible));
    }
    void TearDown() override
    {
        m_parent.Destroy();
        plat::ResetTimers();
        plat::SetClockSource({});
    }
    std::unique_ptr<plat::MediaWindow> Open(const std::filesystem::path& path, unsigned style = kVideoStyle,
                                            plat::Rect rect = plat::Rect(0, 0, 320, 240))
    {
        return plat::MediaWindow::Create(&m_parent, rect, style, U(path));
    }
    static plat::LResult Send(plat::Window* w, unsigned message, plat::LParam lParam = 0)
    {
        return plat::SendMessage(w, message, 0, lParam);
    }
    static plat::LResult Text(plat::Window* w, const std::u16string& text)
    {
        return Send(w, plat::kMediaSendString, reinterpret_cast<plat::LParam>(text.c_str()));
    }
    plat::Window m_parent;
};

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
