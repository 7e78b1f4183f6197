// The video and audio players on clips made at test time: where the picture goes in its
// box, the ranges each open gives, seeks, the states and what each allows, frames grabbed
// into bitmaps, the endings the audio player takes, what a closed player remembers, the
// copies it plays, and playing on the hand-driven clock with and without a sound device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "media/audio_player_wnd.h"
#include "media/video_player_wnd.h"
#include "platform/base/system.h"
#include "platform/media/media_window.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timer.h"
#include "platform/ui/window.h"
#include "tests/media/made_media.h"
#include "tests/support/media_clips.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ClipFormat;
using testsupport::ClipFrameColor;
using testsupport::kClipFrames;
using testsupport::kSoundMs;
using testsupport::MakeClip;
using testsupport::NearColor;

plat::String U(const fs::path& path) { return plat::Utf8ToUtf16(path.string()); }

// Fixture for the player tests: each test gets a visible 800 x 600 parent window, a manual clock
// and a freshly made AVI path, and TearDown clears the timers and clock source it used.
class PlayersTest : public testing::Test {
protected:
    void SetUp() override
    {
        // With a manual clock, playback and timers move only when a test calls plat::AdvanceClock,
        // so frame positions can be checked exactly.
        plat::SetManualClock(1'700'000'000'000);
        // The dummy driver lets sound open with no real device; the last test switches drivers and
        // puts this one back.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Every player is opened as a child of this window, so failing to create it stops the test
        // before any Open.
        ASSERT_TRUE(m_parent.Create(nullptr, plat::Rect(0, 0, 800, 600), plat::kWsVisible));
        m_avi = U(MakeClip(ClipFormat::kAvi));
        // An empty path means MakeClip could not produce the clip, and no case below can run
        // without it.
        ASSERT_FALSE(m_avi.empty());
    }
    void TearDown() override
    {
        m_parent.Destroy();
        // Timers are reset and the clock source is set back to its default, so nothing a test
        // scheduled on the manual clock reaches the next test.
        plat::ResetTimers();
        plat::SetClockSource({});
    }
    // The colour the player's picture shows at its centre.
    plat::ColorRef CentreColour(CVideoPlayerWnd& player)
    {
        // Pending messages are pumped first so the frame for the current position is painted
        // before the window tree is rendered.
        plat::PumpMessages();
        const std::unique_ptr<plat::Bitmap> shot = plat::RenderWindowTree(m_parent);
        const plat::Rect r = player.GetRect();
        // The shot is of the parent's tree and the player's rect is in the same coordinates, so a
        // player at 0,0,320,240 is sampled at 160,120.
        return shot->GetPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    plat::Window m_parent;
    plat::String m_avi;
};

TEST_F(PlayersTest, OpenFitsThePictureIntoItsBox)
{
    // The clip is 320 x 240.
    struct Case {
        const char* what;
        plat::Rect box;    // x, y, x + cx, y + cy
        plat::Rect placed; // the player window
    };
    // Worked cases for a 320 x 240 picture: a 400 x 300 box at 10,20 leaves it at its size, with
    // left 10 + 80/2 = 50 and top 20 + 60/2 = 50; a 100 x 200 box scales it to 100 x 75 with top
    // (200 - 75) / 2 = 62; a 200 x 100 box scales it to 133 x 100 with left (200 - 133) / 2 = 33;
    // a 320 x 100 box also gives 133 wide, with left 93.
    const Case cases[] = {
        {"smaller: centred at its size", {10, 20, 410, 320}, {50, 50, 370, 290}},
        {"exact ratio: fills the box", {5, 5, 165, 125}, {5, 5, 165, 125}},
        {"too wide for its box: full width, centred down", {0, 0, 100, 200}, {0, 62, 100, 137}},
        {"too tall for its box: full height, centred across", {0, 0, 200, 100}, {33, 0, 166, 100}},
        {"as wide but too tall", {0, 0, 320, 100}, {93, 0, 226, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVideoPlayerWnd player;
        // Open takes the box as x, y, width and height, then a start and end frame; an end of -1
        // means the whole clip.
        ASSERT_TRUE(player.Open(m_avi, &m_parent, c.box.left, c.box.top, c.box.Width(), c.box.Height(), 0, -1));
        EXPECT_EQ(player.GetRect(), c.placed);
        ASSERT_NE(player.GetMediaWindow(), nullptr);
        // The media window inside the player takes the placed size, not the box's size.
        EXPECT_EQ(player.GetMediaWindow()->GetRect().Width(), c.placed.Width());
        EXPECT_EQ(player.GetMediaWindow()->GetRect().Height(), c.placed.Height());
        EXPECT_EQ(player.GetVideoSize(), plat::Size(320, 240));
    }
}

TEST_F(PlayersTest, EachOpenGivesItsRange)
{
    const plat::String wav = U(MakeClip(ClipFormat::kWav));
    enum class How { kOpen, kStretched, kAudio };
    struct Case {
        const char* what;
        How how;
        int start, end;
        int gotStart, gotEnd;
    };
    // Video ranges are in frames and audio ranges in milliseconds. A start past the length falls
    // back to the whole clip, a stretched open caps its end at the last frame, and the audio
    // player's end of -1 becomes the last millisecond.
    const Case cases[] = {
        {"whole clip", How::kOpen, 0, -1, 0, kClipFrames},
        {"a range inside", How::kOpen, 10, 30, 10, 30},
        {"a start past the length is the whole clip", How::kOpen, 60, 70, 0, kClipFrames},
        {"an end before the start runs to the length", How::kOpen, 30, 20, 30, kClipFrames},
        {"stretched, whole clip", How::kStretched, 0, -1, 0, kClipFrames - 1},
        {"stretched, a range inside", How::kStretched, 5, 45, 5, 45},
        {"stretched, an end at the length", How::kStretched, 5, kClipFrames, 5, kClipFrames - 1},
        {"audio preview", How::kAudio, 1, -1, 1, kSoundMs - 1},
        {"audio range", How::kAudio, 500, 1000, 500, 1000},
        {"audio start past the length", How::kAudio, 3000, -1, 0, kSoundMs - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.how == How::kAudio) {
            CAudioPlayerWnd player;
            ASSERT_TRUE(player.Open(wav, &m_parent, plat::Rect(0, 0, 300, 40), c.start, c.end));
            EXPECT_EQ(player.GetLength(), kSoundMs);
            EXPECT_EQ(player.GetStart(), c.gotStart);
            EXPECT_EQ(player.GetEnd(), c.gotEnd);
            // On open, the audio player seeks to its start, and its last position is one less than
            // its length.
            EXPECT_EQ(player.GetPosition(), c.gotStart) << "the player seeks to its start";
            EXPECT_EQ(player.GetLastPosition(), kSoundMs - 1);
            continue;
        }
        CVideoPlayerWnd player;
        // OpenStretched takes its box as a Rect rather than as x, y, width and height.
        const bool opened = c.how == How::kOpen
                                ? player.Open(m_avi, &m_parent, 0, 0, 320, 240, c.start, c.end)
                                : player.OpenStretched(m_avi, &m_parent, plat::Rect(0, 0, 160, 90), c.start, c.end);
        ASSERT_TRUE(opened);
        EXPECT_EQ(player.GetLength(), kClipFrames);
        EXPECT_EQ(player.GetStart(), c.gotStart);
        EXPECT_EQ(player.GetEnd(), c.gotEnd);
        EXPECT_EQ(player.GetState(), VideoPlayerState::kOpen);
    }
}

TEST_F(PlayersTest, SeeksStayInTheRangeAndStatesAllowTheirRequests)
{
    CVideoPlayerWnd player;
    // A player that was never opened refuses a seek, playing and showing alike.
    EXPECT_FALSE(player.Seek(5)) << "closed";
    EXPECT_FALSE(player.Play());
    EXPECT_FALSE(player.Show(true));
    ASSERT_TRUE(player.Open(m_avi, &m_parent, 0, 0, 320, 240, 10, 30));
    struct Case {
        int to, landed;
    };
    // The seeks are clamped into the range 10 to 30: a seek to 40 lands on 30, a seek to 5 lands
    // on 10, and seeks already inside land where asked.
    for (const Case& c : {Case{40, 30}, Case{30, 30}, Case{5, 10}, Case{10, 10}, Case{20, 20}}) {
        EXPECT_TRUE(player.Seek(c.to));
        EXPECT_EQ(player.GetPosition(), c.landed) << "seek to " << c.to;
    }
    // Stop reports false when the player is open but not playing.
    EXPECT_FALSE(player.Stop()) << "not playing";
    EXPECT_TRUE(player.Show(false));
    EXPECT_FALSE(player.IsWindowVisible());
    EXPECT_TRUE(player.Show(true));
    EXPECT_TRUE(player.Play());
    EXPECT_FALSE(player.Play()) << "already playing";
    // While playing, Show is refused and the window stays visible, but a seek goes through and the
    // player keeps playing.
    EXPECT_FALSE(player.Show(false)) << "showing or hiding while playing does nothing";
    EXPECT_TRUE(player.IsWindowVisible());
    EXPECT_TRUE(player.Seek(25)) << "a seek while playing is allowed and keeps the state";
    EXPECT_TRUE(player.IsPlaying());
    // Stopping goes back to the open state rather than to closed.
    EXPECT_TRUE(player.Stop());
    EXPECT_EQ(player.GetState(), VideoPlayerState::kOpen);
}

TEST_F(PlayersTest, RangeEditsFollowTheirRules)
{
    CVideoPlayerWnd player;
    ASSERT_TRUE(player.Open(m_avi, &m_parent, 0, 0, 320, 240, 10, 30));
    struct Case {
        const char* what;
        bool start; // SetStart, else SetEnd
        int frame;
        int gotStart, gotEnd;
    };
    // The edits run in order on one player, so each case starts from the one before. After the
    // start moves to 12, an end of 0 resets the end to the length, and a later SetEnd(12) is
    // refused because it equals the start.
    const Case cases[] = {
        {"start 0 or less is frame 0", true, -4, 0, 30},
        {"start inside", true, 12, 12, 30},
        {"start at the end is refused", true, 30, 12, 30},
        {"end 0 or less is the length", false, 0, 12, kClipFrames},
        {"end inside", false, 20, 12, 20},
        {"end at the start is refused", false, 12, 12, 20},
        {"end at the length is refused", false, kClipFrames, 12, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.start) player.SetStart(c.frame);
        else player.SetEnd(c.frame);
        EXPECT_EQ(player.GetStart(), c.gotStart);
        EXPECT_EQ(player.GetEnd(), c.gotEnd);
    }
}

TEST_F(PlayersTest, GrabFrameRoundsTheWidthAndShowsTheFramesColour)
{
    struct Case {
        const char* what;
        plat::String path;
        int cx, cy, frame;
        int width; // 0: no bitmap
    };
    // The width is rounded down to a multiple of 8: 13 becomes 8 and 64 stays 64, while anything
    // under 8, a zero height, an address or a missing file gives no bitmap.
    const Case cases[] = {
        {"13 wide gives 8", m_avi, 13, 10, 25, 8},
        {"a multiple of 8 stays", m_avi, 64, 48, 25, 64},
        {"below 8 gives none", m_avi, 7, 10, 25, 0},
        {"no height gives none", m_avi, 64, 0, 25, 0},
        {"the MOV's frame", U(MakeClip(ClipFormat::kMov)), 32, 24, 25, 32},
        {"an address gives none", u"http://example.invalid/clip.avi", 64, 48, 1, 0},
        {"a missing file gives none", U(testsupport::ClipFolder() / "none.avi"), 64, 48, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVideoPlayerWnd player;
        // GrabFrame opens the path on the player itself, and afterwards the player is still open
        // and holds a copy of the clip.
        const std::unique_ptr<plat::Bitmap> frame = player.GrabFrame(c.path, c.cx, c.cy, c.frame);
        if (c.width == 0) {
            EXPECT_EQ(frame, nullptr);
            continue;
        }
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetSize(), plat::Size(c.width, c.cy));
        // The bitmap's centre is compared with the colour made for that frame by nearness, not
        // exact equality.
        EXPECT_TRUE(NearColor(frame->GetPixel(c.width / 2, c.cy / 2), ClipFrameColor(c.frame)));
        EXPECT_EQ(player.GetState(), VideoPlayerState::kOpen) << "the player stays open after a grab";
        EXPECT_TRUE(fs::exists(plat::Utf16ToUtf8(player.GetCopyPath())));
    }
}

TEST_F(PlayersTest, TheAudioPlayerTakesItsEndingsOnly)
{
    const fs::path folder = testsupport::ClipFolder() / "endings";
    fs::create_directories(folder);
    const fs::path au = MakeClip(ClipFormat::kAu);
    const fs::path aiff = folder / "tone.aiff";
    // A genuine AIFF tone is made, so the refusal of ".aiff" below rests on the name's ending and
    // not on what the file holds.
    ASSERT_TRUE(mediatest::MakeOnce(aiff, {"-f", "lavfi", "-i", "sine=d=0.5", "-f", "aiff"}));
    struct Case {
        const char* name;
        fs::path source;
        bool opens;
    };
    // ".au" opens whatever its letter case. An AU file named ".au.aiff" is refused, which shows
    // that only the last ending counts. ".mp3" opens, while a genuine AIFF is refused.
    const Case cases[] = {
        {"tone.au", au, true}, {"tone.AU", au, true}, {"tone.Au", au, true},
        {"tone.aiff", aiff, false}, {"tone.au.aiff", au, false}, {"tone.mp3", MakeClip(ClipFormat::kMp3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path named = folder / c.name;
        // tone.aiff is already made under its own name, so it is not copied onto itself.
        if (c.source != named) fs::copy_file(c.source, named, fs::copy_options::overwrite_existing);
        CAudioPlayerWnd player;
        EXPECT_EQ(player.Open(U(named), &m_parent, plat::Rect(0, 0, 200, 40), 1, -1), c.opens);
        // The player has a media window exactly when its open succeeded.
        EXPECT_EQ(player.GetMediaWindow() != nullptr, c.opens);
    }
    CAudioPlayerWnd player;
    // An address is refused by the audio player as well.
    EXPECT_FALSE(player.Open(u"http://example.invalid/tone.wav", &m_parent, plat::Rect(0, 0, 200, 40), 1, -1));
}

TEST_F(PlayersTest, AClosedPlayerRemembersItsClipAndDeletesItsCopy)
{
    CVideoPlayerWnd player;
    ASSERT_TRUE(player.Open(m_avi, &m_parent, 0, 0, 200, 200, 0, -1));
    // Open plays a copy placed in the temp folder, not the clip itself.
    const plat::String copy = player.GetCopyPath();
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(copy.starts_with(plat::TempDir()));
    EXPECT_TRUE(fs::exists(plat::Utf16ToUtf8(copy)));
    // Close deletes the copy but keeps the video player's file name, picture size and length.
    player.Close();
    EXPECT_FALSE(fs::exists(plat::Utf16ToUtf8(copy)));
    EXPECT_EQ(player.GetState(), VideoPlayerState::kClosed);
    EXPECT_FALSE(player.IsCreated());
    EXPECT_EQ(player.GetFileName(), m_avi);
    EXPECT_EQ(player.GetVideoSize(), plat::Size(320, 240));
    EXPECT_EQ(player.GetLength(), kClipFrames);

    // The audio player forgets all.
    CAudioPlayerWnd sound;
    ASSERT_TRUE(sound.Open(U(MakeClip(ClipFormat::kWav)), &m_parent, plat::Rect(0, 0, 200, 40), 1, -1));
    sound.Close();
    // Unlike the video player, the closed audio player resets its length to 0 and clears its file
    // name.
    EXPECT_EQ(sound.GetLength(), 0);
    EXPECT_TRUE(sound.GetFileName().empty());
    EXPECT_FALSE(sound.IsCreated());
}

// The clock is manual, so both opens happen at the same instant; the copies still need different
// paths, or one player would play the other's clip.
TEST_F(PlayersTest, TwoClipsOfOneEndingOpenedInTheSameSecondEachPlayTheirOwn)
{
    // A second AVI, all of one colour that is none of the first clip's.
    const fs::path other = testsupport::ClipFolder() / "other-colour.avi";
    // A 0.4 second clip at 25 frames a second gives the 10 frames checked below.
    ASSERT_TRUE(mediatest::MakeOnce(
        other, {"-f", "lavfi", "-i", "color=c=0xFF00FF:s=320x240:r=25:d=0.4", "-c:v", "mpeg4", "-q:v", "2"}));
    CVideoPlayerWnd first, second;
    ASSERT_TRUE(first.Open(m_avi, &m_parent, 0, 0, 320, 240, 0, -1));
    ASSERT_TRUE(second.Open(U(other), &m_parent, 400, 0, 320, 240, 0, -1));
    EXPECT_NE(first.GetCopyPath(), second.GetCopyPath());
    EXPECT_EQ(second.GetLength(), 10);
    // Only the first player is seeked, so the second still showing magenta proves each plays its
    // own copy.
    first.Seek(25);
    EXPECT_TRUE(NearColor(CentreColour(first), ClipFrameColor(25)));
    EXPECT_TRUE(NearColor(CentreColour(second), plat::Rgb(255, 0, 255)));
}

TEST_F(PlayersTest, PlayingFollowsTheClockAndStaysPlayingAtTheEnd)
{
    CVideoPlayerWnd player;
    ASSERT_TRUE(player.Open(m_avi, &m_parent, 0, 0, 320, 240, 0, -1));
    // Each 40 ms advance below moves the position by exactly one frame.
    ASSERT_TRUE(player.Play());
    // 25 frames a second: one frame every 40 ms.
    for (int frame = 1; frame <= 5; ++frame) {
        plat::AdvanceClock(40);
        EXPECT_EQ(player.GetPosition(), frame);
    }
    EXPECT_TRUE(NearColor(CentreColour(player), ClipFrameColor(5)));
    // Far past the end, the position stops at the length.
    plat::AdvanceClock(5000);
    EXPECT_EQ(player.GetPosition(), kClipFrames);
    EXPECT_TRUE(player.IsPlaying()) << "the end does not stop the player by itself";
    EXPECT_EQ(player.GetState(), VideoPlayerState::kPlaying);
    EXPECT_TRUE(player.Stop());
    EXPECT_EQ(player.GetState(), VideoPlayerState::kOpen);
    // Stop keeps the position at the end instead of rewinding.
    EXPECT_EQ(player.GetPosition(), kClipFrames);
}

TEST_F(PlayersTest, SoundPlaysToItsEndWithTheDummyDeviceAndWithoutAnyAlike)
{
    std::vector<fs::path> clips = {MakeClip(ClipFormat::kWav)};
    const fs::path midi = testsupport::ClipFolder() / "five-notes.mid";
    ASSERT_TRUE(testsupport::WriteFile(midi, testsupport::MidiFileBytes(5)));
    // Without a sound font the MIDI clip is left out and the test is marked failed, but the WAV
    // still runs.
    if (plat::CanPlayMidi()) clips.push_back(midi);
    else ADD_FAILURE() << "no General MIDI sound font: MIDI files cannot play here";
    // The positions are kept per driver so the two runs can be compared at the end.
    std::vector<int> positions[2];
    const char* drivers[] = {"dummy", "none-such"};
    for (int d = 0; d < 2; ++d) {
        setenv("SDL_AUDIODRIVER", drivers[d], 1);
        for (const fs::path& clip : clips) {
            SCOPED_TRACE(clip.filename().string() + " on " + drivers[d]);
            CAudioPlayerWnd player;
            ASSERT_TRUE(player.Open(U(clip), &m_parent, plat::Rect(0, 0, 300, 40), 1, -1));
            const int length = player.GetLength();
            EXPECT_GT(length, 2000);
            plat::MediaWindow* window = player.GetMediaWindow();
            // The play request goes straight to the media window, asking it to play from 0 up to
            // the length in milliseconds.
            plat::SendMessage(window, plat::kMediaPlayTo, 0, length);
            for (int step = 0; step < 3; ++step) {
                plat::AdvanceClock(700);
                positions[d].push_back(player.GetPosition());
            }
            // Three 700 ms steps, then a whole length more, is sure to pass the end.
            plat::AdvanceClock(length);
            EXPECT_EQ(player.GetPosition(), length) << "played to its end";
            positions[d].push_back(player.GetPosition());
            // Only the dummy driver gives a device, so the matching positions checked below show
            // that playing follows the clock, not the device.
            EXPECT_EQ(window->HasSoundDevice(), d == 0);
        }
    }
    // The driver is set back to dummy, as the fixture uses.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(positions[0], positions[1]) << "the same positions with and without a device";
}

} // namespace
