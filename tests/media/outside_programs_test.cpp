/*
 * Tests for the outside programs the media code hands work to. One is an editor library loaded
 * from the program folder, which binds only with all eight of its exports. Another is an advanced
 * editor found by a registry key and read once until ResetRegistryAnswers. A third is a paint
 * program found on PATH. Last is a player that writes its requests into the registry and polls
 * PlayState on the clock while a companion program answers. Each test gets its own folder, holding
 * the registry, a bin folder put first on PATH, and the program folder, and SetUp and TearDown
 * clear the cached registry answers.
 */
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "media/external_editor.h"
#include "media/external_player.h"
#include "media/media_store.h"
#include "platform/base/process.h"
#include "platform/com/registry.h"
#include "platform/ui/timer.h"
#include "document/render_context.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/bitmap.h"
#include "tests/media/image_object_support.h"

using namespace imagetest;

namespace {

// Writes a shell script and makes it runnable. owner_all replaces the file's permissions with
// read, write and run for the owner alone.
void WriteScript(const fs::path& path, const std::string& body)
{
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
}

// A fresh folder for the program folder, the registry and PATH of one test.
class OutsidePrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the running test, so tests do not share files, and it is
        // removed first so nothing is left from an earlier run.
        dir = Scratch() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "registry");
        fs::create_directories(dir / "bin");
        ::setenv("QUILN_REGISTRY_DIR", (dir / "registry").c_str(), 1);
        // PATH is saved so TearDown can put it back after the test's bin folder has been put in
        // front of it.
        m_path = std::getenv("PATH");
        ::setenv("PATH", ((dir / "bin").string() + ":" + m_path).c_str(), 1);
        // The editor looks for its library in this folder, which is why tests copy libMorvex.so
        // into it.
        SetMediaProgramFolder(plat::Utf8ToUtf16(dir.string()));
        // Registry answers are kept between editors, so they are cleared at both ends of every
        // test.
        CExternalEditor::ResetRegistryAnswers();
    }
    void TearDown() override
    {
        ::setenv("PATH", m_path.c_str(), 1);
        ::unsetenv("QUILN_REGISTRY_DIR");
        SetMediaProgramFolder(u"");
        CExternalEditor::ResetRegistryAnswers();
        plat::SetClockSource({});
        plat::ResetTimers();
    }
    fs::path dir;
    std::string m_path;
};

} // namespace

TEST_F(OutsidePrograms, WithoutTheLibraryFourPictureKindsAndNoSoundsOrVideos)
{
    CExternalEditor editor;
    EXPECT_FALSE(editor.IsBound());
    const struct {
        const char16_t* ext;
        bool image;
    } cases[] = {{u".jpg", true}, {u".BMP", true}, {u".dib", true}, {u".Gif", true},
                 {u".PNG", false}, {u".TGA", false}, {u".jpeg", false}, {u"", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(editor.CanEditImage(c.ext), c.image) << plat::Utf16ToUtf8(c.ext);
        EXPECT_FALSE(editor.CanEditImageAdv(c.ext)) << "no advanced editor registered";
        EXPECT_FALSE(editor.CanEditAudio(c.ext));
        EXPECT_FALSE(editor.CanEditVideo(c.ext));
    }
    // An edit with nothing bound returns 0.
    EXPECT_EQ(editor.EditAudio(u"/x.wav"), 0);
    EXPECT_EQ(editor.EditVideo(u"/x.avi"), 0);
}

TEST_F(OutsidePrograms, ALibraryWithAllEightExportsAnswersEverythingOneWithSevenIsIgnored)
{
    fs::copy_file(MORVEX_SEVEN, dir / "libMorvex.so");
    {
        CExternalEditor editor;
        // Seven of the eight exports is not enough to bind, so every question is answered false.
        EXPECT_FALSE(editor.IsBound());
        EXPECT_FALSE(editor.CanEditImage(u".PNG"));
        EXPECT_FALSE(editor.CanEditVideo(u".avi"));
    }
    fs::copy_file(MORVEX_EIGHT, dir / "libMorvex.so", fs::copy_options::overwrite_existing);
    CExternalEditor editor;
    ASSERT_TRUE(editor.IsBound());
    // A bound library is asked about every ending, so even a sound ending is reported as an
    // editable image.
    for (const char16_t* ext : {u".PNG", u".TGA", u".wav", u".avi"}) {
        EXPECT_TRUE(editor.CanEditImage(ext));
        EXPECT_TRUE(editor.CanEditImageAdv(ext));
        EXPECT_TRUE(editor.CanEditAudio(ext));
        EXPECT_TRUE(editor.CanEditVideo(ext));
    }
    const fs::path file = dir / "edited";
    const plat::String path = plat::Utf8ToUtf16(file.string());
    EXPECT_EQ(editor.EditImage(path), 1);
    EXPECT_EQ(editor.EditImageAdv(path), 1);
    EXPECT_EQ(editor.EditAudio(path), 1);
    EXPECT_EQ(editor.EditVideo(path), 1);
    // The file ends up holding the four verb names in call order, so each call reached the
    // library.
    EXPECT_EQ(Bytes(file.string()), "EditImageEditImageAdvEditAudioEditVideo");
}

TEST_F(OutsidePrograms, AnEditByThePaintProgramUpdatesThePictureAndWithoutOneNothingChanges)
{
    ShownDoc d;
    const std::string bigger = Picture("60x30.bmp", "-size 60x30 xc:blue -type TrueColor");
    CImageObject& image = d.Insert(TwoColours());
    image.SetSelected(true);
    // The flag is cleared so that a later IsModified reflects only the outside edit.
    d.doc.SetModified(false);

    // No paint program on PATH (only the test's empty folder and the system's).
    d.doc.EditObjectExternally();
    EXPECT_EQ(d.Image().GetNaturalSize(), plat::Size(40, 20));
    EXPECT_FALSE(d.doc.IsModified());

    // The test's own program under the first name: it rewrites the copy it is given, and
    // the argument arrives whole although the copy's folder name has a space.
    WriteScript(dir / "bin" / "kolourpaint", "[ $# -eq 1 ] || exit 3\ncp '" + bigger + "' \"$1\"");
    // The test's bin folder comes first on PATH, so its script is the one found.
    EXPECT_EQ(CExternalEditor::FindPaintProgram(), u"kolourpaint");
    d.doc.EditObjectExternally();
    EXPECT_EQ(d.Image().GetNaturalSize(), plat::Size(60, 30));
    EXPECT_TRUE(d.doc.IsModified());
    const plat::String working = d.doc.GetImageStore().GetFilePath(d.Image().m_key);
    // The store's working file now holds the bigger picture's bytes, and the size recorded in the
    // store matches the file.
    EXPECT_EQ(Bytes(plat::Utf16ToUtf8(working)), Bytes(bigger));
    EXPECT_EQ(d.doc.GetImageStore().GetInfo(d.Image().m_key).GetSize(), std::int32_t(fs::file_size(bigger)));
    // The edit copy went from the private folder.
    for (const auto& entry : fs::directory_iterator(plat::TempDirUtf8())) {
        if (entry.is_regular_file()) {
            EXPECT_NE(entry.path().filename().string().rfind("image", 0), 0u) << entry.path();
        }
    }
}

TEST_F(OutsidePrograms, AnAdvancedEditIsTakenBackAtEachPaintAfterTheEditorSaves)
{
    // The registry is read once: a key registered after the first question is not seen.
    EXPECT_FALSE(CExternalEditor().CanEditImageAdv(u".bmp"));
    // The empty last part gives the path a trailing separator, and that path is stored as the
    // editor's folder.
    const fs::path ps = dir / "advanced editor" / "";
    fs::create_directories(ps);
    ASSERT_EQ(plat::SetValue(plat::Hive::kLocalMachine, u"SoftWare\\Adobe\\Photoshop\\9.0\\ApplicationPath", u"",
                             plat::RegValue::Text(plat::Utf8ToUtf16(ps.string()))),
              plat::RegStatus::kOk);
    EXPECT_FALSE(CExternalEditor().CanEditImageAdv(u".bmp"));
    CExternalEditor::ResetRegistryAnswers();
    EXPECT_TRUE(CExternalEditor().CanEditImageAdv(u".bmp"));
    // The advanced editor is offered for .bmp but not for .png.
    EXPECT_FALSE(CExternalEditor().CanEditImageAdv(u".png"));

    const std::string first = Picture("60x30.bmp", "-size 60x30 xc:blue -type TrueColor");
    const std::string second = Picture("80x10.bmp", "-size 80x10 xc:red -type TrueColor");
    // Saves twice, each time when the test says so.
    auto waitForFile = [&](const char* name) {
        return "while [ ! -e '" + (dir / name).string() + "' ]; do sleep 0.02; done\n";
    };
    // The script waits for go0, saves the first picture, waits for go1, saves the second, then
    // writes "done".
    WriteScript(ps / "photoshop.exe", waitForFile("go0") + "cp '" + first + "' \"$1\"\n" + waitForFile("go1") +
                                          "cp '" + second + "' \"$1\"\ntouch '" + (dir / "done").string() + "'");
    ShownDoc d;
    CImageObject& image = d.Insert(TwoColours());
    image.SetSelected(true);
    // The edit starts the script and returns while the script is still waiting, so the test goes
    // on alongside it.
    d.doc.EditSelectedImage();
    // Draws the picture into a 100 x 100 memory bitmap; the test relies on drawing being where a
    // save by the editor is taken back.
    auto paint = [&] {
        auto bitmap = plat::Bitmap::Create(100, 100);
        plat::MemoryDc dc;
        dc.Select(bitmap.get());
        CRenderContext rc(&d.doc, dc);
        d.Image().Draw(dc, 1.0, 0, 0, 1, rc);
        rc.Restore(dc);
    };
    paint();
    EXPECT_EQ(d.Image().GetNaturalSize(), plat::Size(40, 20)) << "nothing saved yet";
    auto waitFor = [](auto done) {
        // Checks up to 1000 times, 10 ms apart, about 10 seconds in all, and returns quietly
        // either way; the EXPECT after each call does the judging.
        for (int i = 0; i < 1000 && !done(); ++i) ::usleep(10000);
    };
    const plat::Size sizes[] = {{60, 30}, {80, 10}};
    for (int save = 0; save < 2; ++save) {
        // Writing goN releases the script's next save, then each check repaints until the new size
        // shows.
        std::ofstream(dir / ("go" + std::to_string(save))).put('x');
        waitFor([&] {
            paint();
            return d.Image().GetNaturalSize() == sizes[save];
        });
        EXPECT_EQ(d.Image().GetNaturalSize(), sizes[save]);
    }
    // Waiting for "done" lets the script finish before the next test starts.
    waitFor([&] { return fs::exists(dir / "done"); });
    plat::ListChildProcesses();
}

TEST_F(OutsidePrograms, TheRequestValuesAndThePosterWaitOnTheHandDrivenClock)
{
    CExternalPlayer player;
    ASSERT_TRUE(player.WriteRequest(CExternalPlayer::kPlay, u"0123456789", u""));
    plat::RegValue value;
    ASSERT_EQ(plat::QueryValue(plat::Hive::kCurrentUser, CExternalPlayer::kRequestKey, u"JpgFile", &value),
              plat::RegStatus::kOk);
    EXPECT_EQ(value.type, plat::RegType::kString);
    // The length in characters times 2 gives the UTF-16 byte count: 20 for the ten digits and 0
    // for the empty picture path.
    EXPECT_EQ(value.text.size() * 2, 0u);
    ASSERT_EQ(plat::QueryValue(plat::Hive::kCurrentUser, CExternalPlayer::kRequestKey, u"RealFile", &value),
              plat::RegStatus::kOk);
    EXPECT_EQ(value.text.size() * 2, 20u);
    EXPECT_EQ(player.ReadPlayState(), 0u);

    struct Case {
        const char* name;
        std::vector<std::uint32_t> answers; // one before each poll; the last one stays
        bool ready;
        int polls;
    };
    // A 1 means ready. A 0 ends the wait after a 2 has been seen, while a 0 from the very start
    // runs the whole budget of six polls.
    const Case cases[] = {
        {"2, 2, 2, 1", {2, 2, 2, 1}, true, 4},
        {"2 then 0", {2, 0}, false, 2},
        {"never", {0}, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is reset for each case so the end time is 1000000 plus 200 ms for each poll.
        plat::SetManualClock(1000000);
        player.WriteRequest(CExternalPlayer::kPoster, u"/clip.rm", u"/poster.jpg");
        std::size_t next = 0;
        int owner = 0;
        // The timer fires every poll interval and sets PlayState before each poll; the index stops
        // at the last answer, which then repeats.
        plat::SetTimer(&owner, 1, CExternalPlayer::kPollMs, [&] {
            plat::SetValue(plat::Hive::kCurrentUser, CExternalPlayer::kRequestKey, u"PlayState",
                           plat::RegValue::Dword(c.answers[std::min(next++, c.answers.size() - 1)]));
        });
        CHeadlessWindows frame;
        int polls = 0;
        // The wait cursor is shown once and hidden again before the wait returns, whatever the
        // outcome.
        EXPECT_EQ(player.WaitForPoster([&frame](bool show) { frame.ShowWaitCursor(show); }, &polls), c.ready);
        EXPECT_EQ(polls, c.polls);
        EXPECT_EQ(plat::NowMs(), 1000000 + 200 * c.polls) << "polled on the clock, 200 ms apart";
        EXPECT_EQ(frame.m_waitCursorShows, 1);
        EXPECT_FALSE(frame.m_waitCursor);
        plat::KillTimers(&owner);
    }
}

TEST_F(OutsidePrograms, TheCompanionAnswersAPosterAndOnlyOurOwnCompanionIsEnded)
{
    // A process of the companion's name that this test starts itself, not through the
    // control: it is left running.
    fs::create_directories(dir / "other");
    // A copy of sleep under the companion's name, started by the test itself, stands for a process
    // the control does not own.
    fs::copy_file("/bin/sleep", dir / "other" / "QuilnReal");
    const pid_t stranger = ::fork();
    if (stranger == 0) {
        ::execl((dir / "other" / "QuilnReal").c_str(), "QuilnReal", "30", nullptr);
        ::_exit(127);
    }
    ASSERT_GT(stranger, 0);

    CExternalPlayer player;
    // None installed: the launch starts nothing and the wait uses up its budget.
    player.LaunchCompanion(u"/clip.rm");
    EXPECT_TRUE(plat::ListChildProcesses().empty());

    fs::copy_file(COMPANION_PROGRAM, dir / "QuilnReal");
    const std::string poster = Picture("poster.jpg", "-size 16x8 xc:blue");
    ::setenv("QUILN_TEST_POSTER", poster.c_str(), 1);
    // The poster path has a space in it, so it must reach the companion whole.
    const fs::path jpg = dir / "poster out.jpg";
    player.WriteRequest(CExternalPlayer::kPoster, u"/clip.rm", plat::Utf8ToUtf16(jpg.string()));
    EXPECT_EQ(player.LaunchCompanion(u"/clip.rm"), 1);
    // Waiting for the companion to exit first means the poster is already written, so the first
    // poll succeeds.
    player.WaitForCompanionExit();
    int polls = 0;
    EXPECT_TRUE(player.WaitForPoster(nullptr, &polls));
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(Bytes(jpg.string()), Bytes(poster));
    ::unsetenv("QUILN_TEST_POSTER");

    // Signal 0 only checks that the process still exists.
    EXPECT_EQ(::kill(stranger, 0), 0) << "a process the control did not start is never ended";
    ::kill(stranger, SIGKILL);
    ::waitpid(stranger, nullptr, 0);
}

// A clip's outside edit works on a copy in the private folder; what the editor wrote goes
// back into the store whatever it answered, and the copy goes.
TEST_F(OutsidePrograms, ClipsAreEditedOnACopyThatGoesBackIntoTheStore)
{
    // The eight-export library binds, so the clip edits below go through it, and each appends its
    // own verb to the file.
    fs::copy_file(MORVEX_EIGHT, dir / "libMorvex.so");
    ShownDoc d;
    const fs::path sound = dir / "tone.wav";
    const fs::path film = dir / "film.avi";
    std::ofstream(sound) << "RIFF";
    std::ofstream(film) << "AVI ";
    // Each insert returns 1 on success, and the audio clip becomes object 0 and the video object
    // 1, as the cases below use.
    ASSERT_EQ(d.doc.InsertAudio(plat::Utf8ToUtf16(sound.string()), 1000, u"", 1440, 2000, 1500, 1500), 1);
    ASSERT_EQ(d.doc.InsertVideo(plat::Utf8ToUtf16(film.string()), 320, 240, 50, u"", u"", 1440, 5000, 2400, 1800), 1);
    const struct {
        int index;
        const char* verb;
        const char* before;
    } cases[] = {{0, "EditAudio", "RIFF"}, {1, "EditVideo", "AVI "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verb);
        CFloatObject& clip = *d.Body().GetObject(c.index);
        CMediaStore& store = c.index == 0 ? static_cast<CMediaStore&>(d.doc.GetAudioStore())
                                          : static_cast<CMediaStore&>(d.doc.GetVideoStore());
        EXPECT_EQ(clip.EditExternally(), 1);
        const std::string working = plat::Utf16ToUtf8(store.GetFilePath(clip.m_key));
        // The working file holds the original bytes followed by the verb, so the edit ran on a
        // copy that came back into the store.
        EXPECT_EQ(Bytes(working), std::string(c.before) + c.verb);
        EXPECT_EQ(store.GetInfo(clip.m_key).GetSize(), std::int32_t(fs::file_size(working)));
    }
    // No copy beginning with Audio or Video is left in the temp folder.
    for (const auto& entry : fs::directory_iterator(plat::TempDirUtf8())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.rfind("Audio", 0) == 0 || name.rfind("Video", 0) == 0) << name;
    }
}
