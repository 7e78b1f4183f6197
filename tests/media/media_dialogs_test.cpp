// The video and audio dialogs and the media open dialogs, run through the modal-run
// service on clips made at test time: the range edits and their refusals, Play at the end,
// the timers on the hand-driven clock, the seconds shown, a picture of the properties
// dialog, the facts each open dialog reports, and the play button of the companion's kinds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "media/audio_dlgs.h"
#include "media/clip_play_rule.h"
#include "media/external_player.h"
#include "media/media_open_dlgs.h"
#include "media/video_dlgs.h"
#include "platform/base/process.h"
#include "platform/base/system.h"
#include "platform/com/registry.h"
#include "platform/media/media_window.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/modal.h"
#include "platform/ui/timer.h"
#include "platform/ui/trackbar.h"
#include "tests/media/made_media.h"
#include "tests/support/fixture_walk.h"
#include "tests/support/media_clips.h"
#include "tests/support/pixel_probe.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ClipFormat;
using testsupport::ClipFrameColor;
using testsupport::kClipFrames;
using testsupport::MakeClip;
using testsupport::NearColor;

// Converts a filesystem path to the platform's UTF-16 string by way of its UTF-8 form. Every clip
// path given to a dialog goes through it.
plat::String U(const fs::path& path) { return plat::Utf8ToUtf16(path.string()); }

std::string FixturePath(const std::string& name)
{
    // The QUILN_FIXTURES environment variable names the fixtures root. When it is unset, the
    // relative "tests/fixtures" is used, so the result then depends on the working directory.
    const char* root = std::getenv("QUILN_FIXTURES");
    // Example: with the variable unset, the name "video_prop_frame25.png" gives
    // "tests/fixtures/media/video_prop_frame25.png".
    return std::string(root ? root : "tests/fixtures") + "/media/" + name;
}

// Runs the dialog with the answerer as its user; the answer the answerer returns, if any,
// presses that button.
template <class Dialog>
int RunWith(Dialog& dialog, std::function<std::optional<int>(Dialog&)> user)
{
    // The answer is registered before DoModal because the modal run it answers begins inside that
    // call.
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        // dynamic_cast gives null when the running dialog is of another type. The EXPECT then
        // flags the wrong run, and nullopt leaves that run without an answer from the user
        // function.
        auto* d = dynamic_cast<Dialog*>(plat::DialogOf(run));
        EXPECT_EQ(d, &dialog);
        return d ? user(*d) : std::nullopt;
    });
    // The result is the button the answerer chose. When the answerer returned nullopt, it is
    // whatever the dialog ended with on its own, as when ConfirmName ends an open dialog.
    return dialog.DoModal();
}

// Types into the edit and leaves it, as the user does.
void TypeAndLeave(plat::Dialog& d, int id, plat::StringView text)
{
    // ASSERT_TRUE in a void helper returns only from this helper, so the caller's checks after it
    // still run.
    ASSERT_TRUE(d.TypeInto(id, text));
    // Moving focus off the edit is the point at which the steps expect the typed value to be taken
    // and checked. Typing alone leaves the shown range unchanged.
    d.NextDlgCtrl();
}

class MediaDialogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fixed manual clock makes every timer and playback position depend only on
        // AdvanceClock, so frame counts after a given number of milliseconds are exact.
        plat::SetManualClock(1'700'000'000'000);
        // SDL's dummy audio driver lets audio clips open and play on a machine without a sound
        // device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Answers and log entries left from an earlier test would otherwise answer or pollute this
        // test's modal runs.
        plat::ClearModalAnswers();
        plat::ClearModalLog();
        // An empty path means the clip could not be made. The ASSERT then stops the test before
        // any dialog runs.
        m_avi = U(MakeClip(ClipFormat::kAvi));
        ASSERT_FALSE(m_avi.empty());
    }
    void TearDown() override
    {
        // Each global a test touches is reset: answers, the modal handler, the log, timers and the
        // clock. This keeps one test's handler or pending timer from reaching the next.
        plat::ClearModalAnswers();
        plat::SetModalHandler({});
        plat::ClearModalLog();
        plat::ResetTimers();
        plat::SetClockSource({});
    }
    // The made AVI clip's path in UTF-16, shared by the video tests.
    plat::String m_avi;
};

TEST_F(MediaDialogsTest, VideoPropertiesRangeEditsKeepTheirRules)
{
    using D = CVideoPropDlg;
    // One typed value and the state the dialog must show after leaving the edit. The steps run in
    // order, each starting from the state the previous one left.
    struct Step {
        const char* what;
        int edit;
        const char16_t* typed;
        const char16_t* startShown;
        const char16_t* endShown;
        int start, end;   // the dialog's range after the step
        int sliderMin;    // the slider's range after the step
        int sliderMax;
    };
    // Start values are shown one-based: typing 5 stores frame 4. Ends are not shifted: typing 20
    // stores 20, and the slider then ends at 19. Before any end edit the slider still ends at 50.
    // Typing 50 as the end is refused, although -2 yields 50. A refused step leaves every value as
    // it was.
    const Step steps[] = {
        {"a start inside", D::kIdcStart, u"5", u"5", u"50", 4, 50, 4, 50},
        {"a start of 0 is frame 0, shown as 1", D::kIdcStart, u"0", u"1", u"50", 0, 50, 0, 50},
        {"a start past the end is refused", D::kIdcStart, u"60", u"1", u"50", 0, 50, 0, 50},
        {"an end inside", D::kIdcEnd, u"20", u"1", u"20", 0, 20, 0, 19},
        {"an end of 0 or less is the length", D::kIdcEnd, u"-2", u"1", u"50", 0, 50, 0, 49},
        {"an end inside again", D::kIdcEnd, u"30", u"1", u"30", 0, 30, 0, 29},
        {"a start inside again", D::kIdcStart, u"11", u"11", u"30", 10, 30, 10, 29},
        {"a start at the end is refused", D::kIdcStart, u"31", u"11", u"30", 10, 30, 10, 29},
        {"an end at the start is refused", D::kIdcEnd, u"10", u"11", u"30", 10, 30, 10, 29},
        {"an end below the start is refused", D::kIdcEnd, u"4", u"11", u"30", 10, 30, 10, 29},
        {"an end at the length is refused", D::kIdcEnd, u"50", u"11", u"30", 10, 30, 10, 29},
    };
    // The members set before DoModal are the values the dialog starts from. The note and its
    // replacement are non-ASCII, so OK must carry the text back unchanged.
    CVideoPropDlg dialog(1, nullptr);
    dialog.m_clipPath = m_avi;
    dialog.m_startFrame = 0;
    dialog.m_endFrame = kClipFrames;
    dialog.m_note = u"旧注释";
    dialog.m_wrapMode = 1;
    const int result = RunWith<D>(dialog, [&](D& d) -> std::optional<int> {
        // Before any edit: the clip is 320 by 240 with 50 frames, and the current frame 0 is shown
        // as 1.
        EXPECT_EQ(d.GetDlgItemText(D::kIdcWidth), u"320");
        EXPECT_EQ(d.GetDlgItemText(D::kIdcHeight), u"240");
        EXPECT_EQ(d.GetDlgItemText(D::kIdcFrames), u"50");
        EXPECT_EQ(d.GetDlgItemText(D::kIdcCurrent), u"1");
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            TypeAndLeave(d, s.edit, s.typed);
            EXPECT_EQ(d.GetDlgItemText(D::kIdcStart), s.startShown);
            EXPECT_EQ(d.GetDlgItemText(D::kIdcEnd), s.endShown);
            EXPECT_EQ(d.m_startFrame, s.start);
            EXPECT_EQ(d.m_endFrame, s.end);
            const auto* slider = d.template GetItem<plat::TrackBar>(D::kIdcSlider);
            EXPECT_EQ(slider->GetRangeMin(), s.sliderMin);
            EXPECT_EQ(slider->GetRangeMax(), s.sliderMax);
        }
        // To the end, then Play starts again from the start; the timer refreshes the fields.
        EXPECT_TRUE(d.PressButton(D::kIdcPlay + 3));
        EXPECT_EQ(d.GetDlgItemText(D::kIdcCurrent), u"31");
        EXPECT_TRUE(d.PressButton(D::kIdcPlay));
        // Play at the range end starts again from the range start, frame 10, shown as 11.
        EXPECT_EQ(d.GetDlgItemText(D::kIdcCurrent), u"11") << "restarted from the start";
        EXPECT_TRUE(d.IsTimerSet(D::kTimerId));
        // At 40 ms a frame, 400 ms is ten frames: frame 20, shown as 21. The slider's position is
        // the zero-based frame, 20.
        plat::AdvanceClock(400);
        EXPECT_EQ(d.GetDlgItemText(D::kIdcCurrent), u"21") << "ten frames on, refreshed by the timer";
        EXPECT_EQ(d.template GetItem<plat::TrackBar>(D::kIdcSlider)->GetPos(), 20);
        // 2000 ms would be fifty frames, but playback holds at the range end, frame 30, shown as
        // 31.
        plat::AdvanceClock(2000);
        EXPECT_EQ(d.GetDlgItemText(D::kIdcCurrent), u"31");
        EXPECT_TRUE(d.m_preview.IsPlaying()) << "played to the end of the range, still playing";
        EXPECT_TRUE(d.IsTimerSet(D::kTimerId));
        // The second playback button kills the refresh timer.
        EXPECT_TRUE(d.PressButton(D::kIdcPlay + 1));
        EXPECT_FALSE(d.IsTimerSet(D::kTimerId));
        // Wrap mode and note, then OK.
        EXPECT_TRUE(d.PressButton(D::kIdcWrapNone + 2));
        // The note is typed without leaving the edit, yet OK still stores it.
        EXPECT_TRUE(d.TypeInto(D::kIdcNote, u"新注释"));
        return plat::kIdOk;
    });
    EXPECT_EQ(result, plat::kIdOk);
    EXPECT_EQ(dialog.m_note, u"新注释");
    EXPECT_EQ(dialog.m_wrapMode, 2);
    // The range comes back zero-based: 10 to 30, matching the last accepted steps.
    EXPECT_EQ(dialog.m_startFrame, 10);
    EXPECT_EQ(dialog.m_endFrame, 30);
    EXPECT_TRUE(dialog.m_preview.GetCopyPath().empty()) << "the preview closed with the dialog";
}

TEST_F(MediaDialogsTest, VideoPropertiesStoppedAtFrame25ShowsThatFrameAndItsButtons)
{
    using D = CVideoPropDlg;
    CVideoPropDlg dialog(1, nullptr);
    dialog.m_clipPath = m_avi;
    dialog.m_startFrame = 0;
    dialog.m_endFrame = kClipFrames;
    std::unique_ptr<plat::Bitmap> shot;
    plat::Rect preview, buttons[4];
    RunWith<D>(dialog, [&](D& d) -> std::optional<int> {
        // Dragging to 25 stops on frame 25, which the dialog shows one-based as 26.
        d.template GetItem<plat::TrackBar>(D::kIdcSlider)->DragThumb({25});
        EXPECT_EQ(d.GetDlgItemText(D::kIdcCurrent), u"26");
        // Messages are pumped so the preview and buttons have painted before the window tree is
        // rendered.
        plat::PumpMessages();
        shot = plat::RenderWindowTree(d);
        preview = d.m_preview.GetWindowRect();
        for (int i = 0; i < 4; ++i) buttons[i] = d.GetDlgItem(D::kIdcPlay + i)->GetWindowRect();
        // Window rectangles are in screen coordinates. Subtracting the client origin turns them
        // into positions in the rendered picture.
        const plat::Point origin = d.ClientToScreen(plat::Point(0, 0));
        preview.Offset(-origin.x, -origin.y);
        for (plat::Rect& b : buttons) b.Offset(-origin.x, -origin.y);
        // Cancel is enough here, since only the picture and the rectangles are checked.
        return plat::kIdCancel;
    });
    ASSERT_TRUE(shot);
    // QUILN_WRITE_EXPECTED=1 writes the picture afresh, for a person to look at first.
    if (std::getenv("QUILN_WRITE_EXPECTED")) {
        // After the picture is written, the comparison below reads the same file back. A person
        // should look at it before it is kept.
        ASSERT_TRUE(shot->SavePng(plat::Utf8ToUtf16(FixturePath("video_prop_frame25.png"))));
    }
    // The middle of the preview must show frame 25's colour.
    EXPECT_TRUE(NearColor(shot->GetPixel((preview.left + preview.right) / 2, (preview.top + preview.bottom) / 2),
                          ClipFrameColor(25)));
    // One colour per button, in id order from Play. Each button must have more than ten pixels of
    // its colour.
    const plat::ColorRef marks[] = {plat::Rgb(0, 128, 0), plat::Rgb(128, 0, 0), plat::Rgb(0, 0, 128), plat::Rgb(0, 0, 128)};
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(testsupport::InkOf(*shot, buttons[i], marks[i]).count, 10) << "button " << i;
    const std::unique_ptr<plat::Bitmap> expected = plat::Bitmap::LoadPng(plat::Utf8ToUtf16(FixturePath("video_prop_frame25.png")));
    ASSERT_TRUE(expected);
    // At most 1% of the picture may differ from the stored one under DifferingShare with 32.
    EXPECT_LE(testsupport::DifferingShare(*shot, *expected, 32), 0.01);
}

TEST_F(MediaDialogsTest, ThePlayerStripLiesOverItsRectangleAndItsEditsChangeOnlyItsPlayback)
{
    using D = CVideoPlayDlg;
    // The first four numbers are the preview's rectangle and the last two the strip's top-left, as
    // the checks below show.
    CVideoPlayDlg strip(100, 50, 260, 170, 100, 170, nullptr);
    strip.m_clipPath = m_avi;
    strip.m_startFrame = 5;
    strip.m_endFrame = 40;
    RunWith<D>(strip, [&](D& d) -> std::optional<int> {
        EXPECT_EQ(d.m_preview.GetWindowRect(), plat::Rect(100, 50, 260, 170));
        EXPECT_EQ(d.GetWindowRect().left, 100);
        EXPECT_EQ(d.GetWindowRect().top, 170);
        EXPECT_EQ(d.GetDlgItemText(D::kIdcFrames), u"50");
        // Start frame 5 shows as 6. End 40 is shown as stored.
        EXPECT_EQ(d.GetDlgItemText(D::kIdcStart), u"6");
        EXPECT_EQ(d.GetDlgItemText(D::kIdcEnd), u"40");
        // A start of 0 is frame 0, shown as 1, as in the properties dialog.
        TypeAndLeave(d, D::kIdcStart, u"0");
        EXPECT_EQ(d.GetDlgItemText(D::kIdcStart), u"1");
        EXPECT_TRUE(d.PressButton(D::kIdcPlay));
        // From frame 0, 200 ms at 40 ms a frame reaches frame 5, shown as 6.
        plat::AdvanceClock(200);
        EXPECT_EQ(d.GetDlgItemText(D::kIdcCurrent), u"6");
        return plat::kIdOk;
    });
    // The edit stays in the strip's own member, which still reads 0 after OK.
    EXPECT_EQ(strip.m_startFrame, 0) << "the strip's own range; the caller reads nothing back";
}

// Over the page the clip stands on, the player is a window of the page's own: the page's
// picture (as a host shows it) shows the clip's frames as it plays, and the strip is titled
// with the clip's file name.
TEST_F(MediaDialogsTest, ThePlayerOverAWindowPlaysInThatWindowsPicture)
{
    using D = CVideoPlayDlg;
    plat::Window page;
    // The page's top-left is at 50,40 on the screen, so screen and page coordinates differ.
    ASSERT_TRUE(page.Create(nullptr, plat::Rect(50, 40, 650, 440), plat::kWsVisible));
    // With the page as parent, the preview becomes the page's child window.
    CVideoPlayDlg strip(100, 50, 260, 170, 100, 170, &page);
    strip.m_clipPath = m_avi;
    strip.m_startFrame = 0;
    strip.m_endFrame = 40;
    strip.m_title = u"holiday.avi";
    RunWith<D>(strip, [&](D& d) -> std::optional<int> {
        EXPECT_EQ(d.GetWindowText(), u"holiday.avi");
        EXPECT_EQ(d.m_preview.GetParent(), &page);
        EXPECT_EQ(d.m_preview.GetWindowRect(), plat::Rect(100, 50, 260, 170));
        // The player's middle, in the page's picture.
        const plat::Point middle = page.ScreenToClient(plat::Point(180, 110));
        // Each call renders the whole page afresh, so it sees the preview's latest frame.
        const auto shown = [&] { return plat::RenderWindowTree(page)->GetPixel(middle.x, middle.y); };
        EXPECT_TRUE(d.PressButton(D::kIdcPlay));
        // Two hundred ms from frame 0 is frame 5. The next 400 ms moves ten more frames, to a
        // frame of a different colour.
        plat::AdvanceClock(200);
        plat::PumpMessages();
        const plat::ColorRef first = shown();
        plat::AdvanceClock(400);
        plat::PumpMessages();
        const plat::ColorRef later = shown();
        EXPECT_TRUE(NearColor(first, ClipFrameColor(5))) << std::hex << first;
        EXPECT_FALSE(NearColor(later, first)) << "another frame, later in the clip";
        return plat::kIdOk;
    });
}

TEST_F(MediaDialogsTest, AudioDialogsShowSecondsAndRefuseNothingThemselves)
{
    struct Row {
        int ms;
        const char16_t* shown;
    };
    // Seconds are cut to hundredths, not rounded: 2499 ms gives 2.49, 1999 gives 1.99 and 9 gives
    // 0.00.
    for (const Row& r : {Row{12345, u"12.34"}, Row{0, u"0.00"}, Row{9, u"0.00"}, Row{2499, u"2.49"}, Row{1999, u"1.99"}})
        EXPECT_EQ(AudioSeconds(r.ms), r.shown) << r.ms;

    using P = CAudioPropDlg;
    CAudioPropDlg props(nullptr);
    props.m_clipPath = U(MakeClip(ClipFormat::kWav));
    // An odd range, start 1 and end -1, is given so the test can see the dialog return it
    // untouched.
    props.m_startMs = 1;
    props.m_endMs = -1;
    props.m_note = u"声音";
    RunWith<P>(props, [&](P& d) -> std::optional<int> {
        // The WAV lasts 2499 ms, so the cut gives 2.49. The audio open dialog rounds the same clip
        // to 2.50.
        EXPECT_EQ(d.GetDlgItemText(P::kIdcLength), u"2.49");
        EXPECT_EQ(d.GetDlgItemText(P::kIdcCurrent), u"0.00");
        EXPECT_FALSE(d.GetDlgItem(P::kIdcPlace)->IsWindowVisible());
        // The placeholder is hidden and the player is given its exact rectangle.
        EXPECT_EQ(d.m_preview.GetRect(), d.GetDlgItem(P::kIdcPlace)->GetRect()) << "the player takes its place";
        // Playback is started by a kMediaPlayTo message straight to the media window, bound at
        // 2000 ms, not through a button.
        plat::SendMessage(d.m_preview.GetMediaWindow(), plat::kMediaPlayTo, 0, 2000);
        plat::AdvanceClock(1234);
        // The field changes only on timer ticks, so the last 34 ms do not show.
        EXPECT_EQ(d.GetDlgItemText(P::kIdcCurrent), u"1.20") << "the last tick at 1200 ms";
        // The radio at offset 3 from WrapNone comes back as mode 3.
        EXPECT_TRUE(d.PressButton(P::kIdcWrapNone + 3));
        return plat::kIdOk;
    });
    EXPECT_EQ(props.m_wrapMode, 3);
    EXPECT_EQ(props.m_startMs, 1);
    EXPECT_EQ(props.m_endMs, -1) << "the range comes back as it went in";
    EXPECT_EQ(props.m_note, u"声音");

    // A clip the player refuses: both fields stay empty, no timer; the dialog still closes.
    const fs::path aiff = fs::path(plat::TempDirUtf8()) / "tone.aiff";
    fs::copy_file(MakeClip(ClipFormat::kWav), aiff, fs::copy_options::overwrite_existing);
    CAudioPropDlg refused(nullptr);
    refused.m_clipPath = U(aiff);
    EXPECT_EQ(RunWith<P>(refused, [&](P& d) -> std::optional<int> {
                  EXPECT_EQ(d.GetDlgItemText(P::kIdcLength), u"");
                  EXPECT_EQ(d.GetDlgItemText(P::kIdcCurrent), u"");
                  // The refresh timer id belongs to the shared audio base class, so property and
                  // player dialogs use the same id.
                  EXPECT_FALSE(d.IsTimerSet(CAudioClipDlg::kTimerId));
                  return plat::kIdOk;
              }),
              plat::kIdOk);

    using A = CAudioPlayDlg;
    // The two numbers are the player's top-left on the screen, as the checks show.
    CAudioPlayDlg player(300, 400, nullptr);
    player.m_clipPath = U(MakeClip(ClipFormat::kMp3));
    RunWith<A>(player, [&](A& d) -> std::optional<int> {
        EXPECT_EQ(d.GetWindowRect().left, 300);
        EXPECT_EQ(d.GetWindowRect().top, 400);
        EXPECT_FALSE(d.GetDlgItemText(A::kIdcLength).empty());
        // With an MP3 the player opens and starts its refresh timer at once.
        EXPECT_TRUE(d.IsTimerSet(CAudioClipDlg::kTimerId));
        return plat::kIdOk;
    });
}

// ---- bad input ----

TEST_F(MediaDialogsTest, PlayersRefuseBadVideoFilesAndEndOnHangingOnes)
{
    plat::Window parent;
    // Open needs a parent window for the player, so one is made for the whole walk.
    ASSERT_TRUE(parent.Create(nullptr, plat::Rect(0, 0, 320, 240), plat::kWsVisible));
    // Each fixture is walked under a 15-second limit. A pass file must give a frame. A fail file
    // must be refused by both calls. Any other kind only has to finish.
    testsupport::WalkFixtures("video", std::chrono::seconds(15), [&](const fs::path& file, testsupport::FixtureKind kind) {
        CVideoPlayerWnd player;
        // A small frame is asked for, which is enough to tell whether the file can be read at all.
        const std::unique_ptr<plat::Bitmap> frame = player.GrabFrame(U(file), 16, 12, 1);
        if (kind == testsupport::FixtureKind::kPass) {
            EXPECT_NE(frame, nullptr);
        }
        if (kind != testsupport::FixtureKind::kFail) return;
        EXPECT_EQ(frame, nullptr);
        EXPECT_FALSE(player.Open(U(file), &parent, 0, 0, 320, 240, 0, -1));
        EXPECT_EQ(player.GetState(), VideoPlayerState::kClosed);
        // Close is called even after a refused Open, and it must leave no copy path behind.
        player.Close();
        EXPECT_TRUE(player.GetCopyPath().empty()) << "the copy of a refused file is deleted too";
    });
}

// ---- the open dialogs ----

class OpenDialogsTest : public MediaDialogsTest {
protected:
    void SetUp() override
    {
        MediaDialogsTest::SetUp();
        // The clips sit in a folder of their own under the clip folder, so a folder listing sees
        // only these files.
        m_dir = testsupport::ClipFolder() / "open-dialogs";
        fs::create_directories(m_dir);
        const std::pair<ClipFormat, const char*> clips[] = {
            {ClipFormat::kAvi, "clip.avi"}, {ClipFormat::kMov, "clip.mov"}, {ClipFormat::kMpg, "clip.mpg"},
            {ClipFormat::kRm, "clip.rm"},   {ClipFormat::kWmv, "clip.wmv"}, {ClipFormat::kSwf, "clip.swf"},
            {ClipFormat::kWav, "tone.wav"},
        };
        // Each made clip is copied under a fixed name, overwriting the copy a previous test left.
        for (const auto& [format, name] : clips)
            fs::copy_file(MakeClip(format), m_dir / name, fs::copy_options::overwrite_existing);
        // Ten frames of one colour.
        ASSERT_TRUE(mediatest::MakeOnce(m_dir / "short.avi", {"-f", "lavfi", "-i", "color=c=0xFF00FF:s=160x120:r=25:d=0.4",
                                                              "-c:v", "mpeg4", "-q:v", "2"}));
        // A Flash file of one empty frame: no video stream.
        const unsigned char swf[] = {'F', 'W', 'S', 6, 21, 0, 0, 0, 0x00, 0x00, 0x0C, 1, 0, 0x40, 0x00, 0x00, 0x00};
        // The temporary stream closes at the end of this statement, so the file is complete before
        // any dialog reads it.
        std::ofstream(m_dir / "novideo.swf", std::ios::binary).write(reinterpret_cast<const char*>(swf), sizeof swf);
        // A 40 x 30 red bitmap and one that is not a picture.
        ASSERT_TRUE(mediatest::MakeOnce(m_dir / "pic.bmp",
                                        {"-f", "lavfi", "-i", "color=c=red:s=40x30", "-frames:v", "1", "-pix_fmt", "bgr24"}));
        // The file starts with the two letters a bitmap starts with but holds only text.
        std::ofstream(m_dir / "bad.bmp") << "BM but not a picture";
    }
    plat::String Dir() const { return U(m_dir); }
    fs::path m_dir;
};

TEST_F(OpenDialogsTest, ThePictureDialogShowsAPreviewAndTheSizeAndStaysOpenOnAnUnreadableOne)
{
    using D = CResImageLoad;
    CResImageLoad dialog(true, u"", u"", 6, u"", nullptr);
    // The picture dialog offers six filters, and its flags hold every bit of kMediaOpenFlags.
    EXPECT_EQ(dialog.GetFilters().size(), 6u);
    EXPECT_EQ(dialog.GetFlags() & kMediaOpenFlags, kMediaOpenFlags);
    plat::String title;
    const int result = RunWith<D>(dialog, [&](D& d) -> std::optional<int> {
        d.SetFolder(Dir());
        plat::Dialog* panel = d.GetChildPanel();
        // Picking the file fills the panel's size fields with 40 and 30 from the picture itself.
        EXPECT_TRUE(d.PickFile(u"pic.bmp"));
        EXPECT_EQ(panel->GetDlgItemText(D::kIdcWidth), u"40");
        EXPECT_EQ(panel->GetDlgItemText(D::kIdcHeight), u"30");
        plat::PumpMessages();
        const std::unique_ptr<plat::Bitmap> shot = plat::RenderWindowTree(d);
        const plat::Rect box = panel->GetDlgItem(D::kIdcPreview)->GetWindowRect();
        const plat::Point origin = d.ClientToScreen(plat::Point(0, 0));
        // The box's screen centre is turned into coordinates in the rendered dialog.
        const plat::Point centre((box.left + box.right) / 2 - origin.x, (box.top + box.bottom) / 2 - origin.y);
        EXPECT_TRUE(NearColor(shot->GetPixel(centre.x, centre.y), plat::Rgb(255, 0, 0))) << "the picture at its size, centred";
        // Three pixels in from the box's corner stays white, so the 40 by 30 picture is drawn at
        // its size, not stretched.
        EXPECT_EQ(shot->GetPixel(box.left - origin.x + 3, box.top - origin.y + 3), plat::Rgb(255, 255, 255));
        // Confirming the unreadable file does not end the dialog and resets the width to 0.
        d.ConfirmName(u"bad.bmp");
        EXPECT_FALSE(d.IsEnded()) << "an unreadable picture keeps the dialog open";
        EXPECT_EQ(panel->GetDlgItemText(D::kIdcWidth), u"0");
        d.ConfirmName(u"pic.bmp");
        // Confirming the good file ends the dialog with OK, so no button answer is given.
        return std::nullopt;
    });
    EXPECT_EQ(result, plat::kIdOk);
    // The chosen path is the folder joined to the name with a forward slash.
    EXPECT_EQ(dialog.GetPathName(), Dir() + u"/pic.bmp");
    // The first logged modal run is the open dialog, titled with its own caption.
    EXPECT_TRUE(plat::GetModalLog().size() >= 1 && plat::GetModalLog().front().caption == u"打开图片");
}

TEST_F(OpenDialogsTest, TheVideoDialogReportsEachKindWithItsControls)
{
    using D = CResVideoLoad;
    struct Row {
        const char16_t* file;
        std::int16_t kind;
        bool playButtons; // else button 221
        const char16_t* width;
        const char16_t* frames;
    };
    // The three MCI kinds show the play buttons, the slider, the size and 50 frames, and leave the
    // preview open. RealMedia, WMV and Flash show only the companion's button, empty fields and a
    // closed preview.
    const Row rows[] = {
        {u"clip.avi", kVideoKindMci, true, u"320", u"50"}, {u"clip.rm", kVideoKindRealMedia, false, u"", u""},
        {u"clip.mov", kVideoKindMci, true, u"320", u"50"}, {u"clip.wmv", kVideoKindWmv, false, u"", u""},
        {u"clip.mpg", kVideoKindMci, true, u"320", u"50"}, {u"clip.swf", kVideoKindFlash, false, u"", u""},
    };
    CResVideoLoad dialog(true, u"", u"", 6, u"", nullptr);
    const int result = RunWith<D>(dialog, [&](D& d) -> std::optional<int> {
        plat::Dialog* panel = d.GetChildPanel();
        // Before any pick the frame count reads 0 and the companion's button is hidden.
        EXPECT_EQ(panel->GetDlgItemText(D::kIdcFrames), u"0");
        EXPECT_FALSE(panel->GetDlgItem(D::kIdcCompanionPlay)->IsWindowVisible());
        d.SetFolder(Dir());
        for (const Row& r : rows) {
            SCOPED_TRACE(plat::Utf16ToUtf8(r.file));
            EXPECT_TRUE(d.PickFile(r.file));
            EXPECT_EQ(d.m_mediaKind, r.kind);
            EXPECT_EQ(panel->GetDlgItem(D::kIdcPlay)->IsWindowVisible(), r.playButtons);
            EXPECT_EQ(panel->GetDlgItem(D::kIdcSlider)->IsWindowVisible(), r.playButtons);
            EXPECT_EQ(panel->GetDlgItem(D::kIdcCompanionPlay)->IsWindowVisible(), !r.playButtons);
            EXPECT_EQ(panel->GetDlgItemText(D::kIdcWidth), r.width);
            EXPECT_EQ(panel->GetDlgItemText(D::kIdcFrames), r.frames);
            EXPECT_EQ(d.m_preview.GetState() != VideoPlayerState::kClosed, r.playButtons);
        }
        // The preview plays on the clock; Play at the end starts again.
        EXPECT_TRUE(d.PickFile(u"clip.avi"));
        auto* slider = panel->template GetItem<plat::TrackBar>(D::kIdcSlider);
        // In the open dialog the slider ends at 50. The properties dialog ends its slider at 49
        // for the same clip.
        EXPECT_EQ(slider->GetRangeMax(), 50);
        EXPECT_TRUE(panel->PressButton(D::kIdcPlay));
        plat::AdvanceClock(200);
        EXPECT_EQ(slider->GetPos(), 5);
        // The end button moves the slider to the last position, 50.
        EXPECT_TRUE(panel->PressButton(D::kIdcEnd));
        EXPECT_EQ(slider->GetPos(), 50);
        EXPECT_TRUE(panel->PressButton(D::kIdcPlay));
        plat::AdvanceClock(100);
        // Play at the end restarts from frame 0. After 100 ms, at 40 ms a frame, it is at frame 2.
        EXPECT_EQ(slider->GetPos(), 2) << "restarted from the start";
        // Dragging stops playback and puts the preview at the dragged frame.
        slider->DragThumb({30});
        EXPECT_FALSE(d.m_preview.IsPlaying());
        EXPECT_EQ(d.m_preview.GetPosition(), 30);
        // A name typed and confirmed without picking it reports its own facts.
        d.ConfirmName(u"short.avi");
        return std::nullopt;
    });
    EXPECT_EQ(result, plat::kIdOk);
    EXPECT_EQ(dialog.m_mediaKind, kVideoKindMci);
    EXPECT_EQ(dialog.m_preview.GetFileName(), Dir() + u"/short.avi");
    // The confirmed clip's facts come from the file made in SetUp: 160 by 120 and 0.4 s at 25
    // frames a second, ten frames.
    EXPECT_EQ(dialog.m_preview.GetVideoSize(), plat::Size(160, 120));
    EXPECT_EQ(dialog.m_preview.GetLength(), 10);
    // Confirming leaves the facts in the preview but closes its player.
    EXPECT_EQ(dialog.m_preview.GetState(), VideoPlayerState::kClosed);
}

TEST_F(OpenDialogsTest, AddressesAndUnknownEndingsAreRefused)
{
    using D = CResVideoLoad;
    CResVideoLoad dialog(true, u"", u"", 6, u"", nullptr);
    const int result = RunWith<D>(dialog, [&](D& d) -> std::optional<int> {
        d.SetFolder(Dir());
        // Two network addresses and a WAV are each refused: the dialog stays open and no kind is
        // set.
        for (const char16_t* name : {u"http://example.invalid/clip.avi", u"rtsp://example.invalid/clip.rm", u"tone.wav"}) {
            d.ConfirmName(name);
            EXPECT_FALSE(d.IsEnded()) << plat::Utf16ToUtf8(name);
            EXPECT_EQ(d.m_mediaKind, kVideoKindNone);
        }
        EXPECT_TRUE(d.m_preview.GetFileName().empty()) << "nothing was opened";
        return plat::kIdCancel;
    });
    EXPECT_EQ(result, plat::kIdCancel);
}

TEST_F(OpenDialogsTest, TheAudioDialogShowsTheLengthOnceAFileIsPicked)
{
    using D = CResAudioLoad;
    CResAudioLoad dialog(true, u"", u"", 6, u"", nullptr);
    EXPECT_EQ(dialog.GetFilters().front().display, u"所有文件 (*.wav,*.mid,*.rmi,*,mp3,*.mpa,*.wma,*.au)");
    // The clock reading is taken before the run, so the wait the confirmation takes can be
    // measured.
    const std::int64_t before = plat::NowMs();
    const int result = RunWith<D>(dialog, [&](D& d) -> std::optional<int> {
        plat::Dialog* panel = d.GetChildPanel();
        // Before any pick the length reads 0.0 and the player's placeholder is hidden.
        EXPECT_EQ(panel->GetDlgItemText(D::kIdcLength), u"0.0");
        EXPECT_FALSE(panel->GetDlgItem(D::kIdcPlayerPlace)->IsWindowVisible());
        d.SetFolder(Dir());
        EXPECT_TRUE(d.PickFile(u"tone.wav"));
        EXPECT_EQ(panel->GetDlgItemText(D::kIdcLength), u"2.50") << "2499 ms, rounded";
        // The player takes the placeholder's exact rectangle once a file is picked.
        EXPECT_EQ(d.m_preview.GetRect(), panel->GetDlgItem(D::kIdcPlayerPlace)->GetRect());
        d.ConfirmName(u"tone.wav");
        return std::nullopt;
    });
    EXPECT_EQ(result, plat::kIdOk);
    EXPECT_EQ(dialog.GetPathName(), Dir() + u"/tone.wav");
    // The last position recorded is one millisecond short of the sound's length.
    EXPECT_EQ(dialog.m_lastPosition, testsupport::kSoundMs - 1);
    // The test never advances the clock, so the whole difference is the wait the confirmation
    // makes on it.
    EXPECT_EQ(plat::NowMs() - before, CResAudioLoad::kConfirmWaitMs) << "the confirmation waits on the clock";
}

class CompanionButtonTest : public OpenDialogsTest {
protected:
    void SetUp() override
    {
        OpenDialogsTest::SetUp();
        // A fresh programs folder with a registry folder inside is made for each test, so a
        // companion copied by one test is gone in the next.
        m_programs = fs::path(plat::TempDirUtf8()) / "programs";
        fs::remove_all(m_programs);
        fs::create_directories(m_programs / "registry");
        // Registry reads and writes go to this folder through QUILN_REGISTRY_DIR.
        setenv("QUILN_REGISTRY_DIR", (m_programs / "registry").c_str(), 1);
        // The media program folder is pointed at the fresh folder, which starts without a
        // companion.
        SetMediaProgramFolder(U(m_programs));
    }
    void TearDown() override
    {
        // The program folder and the registry variable are restored before the base tear-down
        // resets the rest.
        SetMediaProgramFolder(u"");
        unsetenv("QUILN_REGISTRY_DIR");
        OpenDialogsTest::TearDown();
    }
    // Picks the file and presses 221; returns where the preview is on the screen.
    plat::Rect PressPlayOn(const char16_t* file)
    {
        // A fresh open dialog is made for each press, so nothing from an earlier pick carries
        // over.
        CResVideoLoad dialog(true, u"", u"", 6, u"", nullptr);
        plat::Rect preview;
        RunWith<CResVideoLoad>(dialog, [&](CResVideoLoad& d) -> std::optional<int> {
            d.SetFolder(Dir());
            EXPECT_TRUE(d.PickFile(file));
            const plat::Window* host = d.GetChildPanel()->GetDlgItem(CResVideoLoad::kIdcPreview);
            // The preview host's client rectangle is turned into screen coordinates, where the
            // strip's player rectangle is also measured.
            preview = host->ClientToScreen(host->GetClientRect());
            EXPECT_TRUE(d.GetChildPanel()->PressButton(CResVideoLoad::kIdcCompanionPlay));
            // Cancel closes the open dialog once the press has done its work.
            return plat::kIdCancel;
        });
        return preview;
    }
    static std::vector<plat::String> Boxes()
    {
        std::vector<plat::String> texts;
        // Only the texts of the logged message boxes are kept, in the order they were shown.
        for (const plat::MessageBoxRecord& box : plat::GetMessageBoxLog()) texts.push_back(box.text);
        return texts;
    }
    fs::path m_programs;
};

TEST_F(CompanionButtonTest, ARealMediaClipPlaysInThePlayerStripOverThePreview)
{
    plat::Rect stripPlayer;
    int frames = 0;
    // The handler answers only runs of the player strip. Every other modal run is left to its own
    // answer.
    plat::SetModalHandler([&](const plat::ModalRecord& run) -> std::optional<int> {
        auto* strip = dynamic_cast<CVideoPlayDlg*>(plat::DialogOf(run));
        if (!strip) return std::nullopt;
        stripPlayer = strip->m_preview.GetWindowRect();
        frames = strip->m_preview.GetLength();
        return plat::kIdOk;
    });
    const plat::Rect preview = PressPlayOn(u"clip.rm");
    // The strip's player has the clip's full length, so it opened the RealMedia file itself.
    EXPECT_EQ(frames, kClipFrames);
    EXPECT_FALSE(preview.IsEmpty());
    // The strip's player lies exactly over the open dialog's preview.
    EXPECT_EQ(stripPlayer, preview);
    // No message box was shown, so the clip played without the companion.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CompanionButtonTest, AFlashFileWithoutVideoGoesToTheCompanionOrIsRefused)
{
    PressPlayOn(u"novideo.swf");
    // With no companion in the folder, the press shows the one message box.
    EXPECT_EQ(Boxes(), (std::vector<plat::String>{kCannotPlayMessage})) << "no companion installed";

    // The log is cleared before the second press, whose check expects no box at all.
    plat::ClearModalLog();
    // The test companion is copied into the program folder under the name the press looks for.
    fs::copy_file(COMPANION_PROGRAM, m_programs / "QuilnReal");
    PressPlayOn(u"novideo.swf");
    EXPECT_TRUE(Boxes().empty());
    // The press leaves its request as three values under the current user's request key.
    plat::RegValue mode, file, state;
    ASSERT_EQ(plat::QueryValue(plat::Hive::kCurrentUser, CExternalPlayer::kRequestKey, u"PlayMode", &mode), plat::RegStatus::kOk);
    ASSERT_EQ(plat::QueryValue(plat::Hive::kCurrentUser, CExternalPlayer::kRequestKey, u"RealFile", &file), plat::RegStatus::kOk);
    ASSERT_EQ(plat::QueryValue(plat::Hive::kCurrentUser, CExternalPlayer::kRequestKey, u"PlayState", &state), plat::RegStatus::kOk);
    EXPECT_EQ(mode.dword, CExternalPlayer::kPlay);
    EXPECT_EQ(file.text, Dir() + u"/novideo.swf");
    // PlayState is 3 only after the companion has run and answered the play request.
    EXPECT_EQ(state.dword, 3u) << "the test companion ran and answered the play request";
}

} // namespace
