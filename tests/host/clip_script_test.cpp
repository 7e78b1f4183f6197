// Clip objects through quiln-host as a user meets them: a native file holding a video, a
// sound clip and a Flash movie (written here) is opened and looked at, the video played by
// a double click, the clips counted and exported through the automation members, the page
// exported as UTF-16 HTML with the clips beside it, and the file saved and opened again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "document/doc_body.h"
#include "document/statistics.h"
#include "media/clip_objects.h"
#include "media/media_kinds.h"
#include "media/image_cache.h"
#include "media/media_store.h"
#include "tests/document/doc_object_support.h"
#include "tests/host/host_run.h"
#include "tests/support/media_clips.h"
#include "tests/support/pixel_probe.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ClipFormat;

class ClipScript : public hosttest::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        RegisterMediaKinds();
    }
    void TearDown() override
    {
        UnregisterDocObjects();
        ScriptTest::TearDown();
    }
    static std::string Clip(ClipFormat format)
    {
        const fs::path clip = testsupport::MakeClip(format);
        EXPECT_FALSE(clip.empty());
        return clip.string();
    }
    // The file: the video near the top left, the sound clip beside it, the movie below.
    void WriteClips(const char* name)
    {
        doctest::ShownDoc shown;
        RegisterMediaKinds();
        ASSERT_EQ(shown.doc.InsertVideo(plat::Utf8ToUtf16(Clip(ClipFormat::kAvi)), testsupport::kClipWidth,
                                        testsupport::kClipHeight, testsupport::kClipFrames, u"", u"", 2000, 2000, 3000,
                                        2250),
                  1);
        ASSERT_EQ(shown.doc.InsertAudio(plat::Utf8ToUtf16(Clip(ClipFormat::kWav)), testsupport::kSoundMs - 1, u"", 6000,
                                        2000, 1500, 1500),
                  1);
        ASSERT_EQ(shown.doc.InsertFlash(plat::Utf8ToUtf16(Clip(ClipFormat::kSwf)), u"", u"", 2000, 5000, 3000, 2250), 1);
        ASSERT_TRUE(shown.doc.FileSave(plat::Utf8ToUtf16((m_dir / name).string())));
    }
    struct Kept {
        int type;
        plat::String key;
        plat::Rect bounds;
        bool operator==(const Kept&) const = default;
    };
    // The kinds, clip keys and boxes of a file's objects, read in this process.
    std::vector<Kept> RecordsOf(const char* name)
    {
        doctest::ShownDoc shown;
        EXPECT_TRUE(shown.doc.FileOpen(plat::Utf8ToUtf16((m_dir / name).string()), false)) << name;
        std::vector<Kept> records;
        for (int i = 0; i < shown.Body().GetObjectCount(); ++i) {
            const CFloatObject* object = shown.Body().GetObject(i);
            records.push_back({object->GetNodeType(), object->m_key, object->m_bounds});
        }
        return records;
    }
};

std::string Utf16File(const fs::path& path)
{
    const std::string bytes = hosttest::ReadText(path);
    plat::String text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    return plat::Utf16ToUtf8(text);
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(ClipScript, OpenedLookedAtPlayedCountedExportedAndKept)
{
    WriteClips("clips.qln");
    const std::string avi = Clip(ClipFormat::kAvi), wav = Clip(ClipFormat::kWav), swf = Clip(ClipFormat::kSwf);

    // First a look, to find the poster.
    ASSERT_EQ(Run("FileOpen \"clips.qln\" 0\n!png \"opened.png\"\n"), 0) << m_out;
    const auto opened = Picture("opened.png");
    ASSERT_TRUE(opened);
    const plat::Rect window(0, 0, opened->Width(), opened->Height());
    const auto isPoster = [](plat::ColorRef c) { return testsupport::NearColor(c, testsupport::ClipFrameColor(0)); };
    // 200 x 150 pixels at the window's zoom, less the edges JPEG blurs (the movie below it
    // may show the same frame).
    EXPECT_GT(testsupport::InkWhere(*opened, window, isPoster).count, 5000) << "the video's poster of its start frame";
    // The loudspeaker's body and its panel.
    EXPECT_GT(testsupport::InkOf(*opened, window, plat::Rgb(48, 80, 160)).count, 300);
    EXPECT_GT(testsupport::InkOf(*opened, window, plat::Rgb(224, 232, 240)).count, 3000);
    // The video is the topmost: its first row of poster pixels (a run of 50 at least, which
    // no icon of the toolbars holds), and well inside from there.
    plat::Point first(-1, -1);
    for (int y = 0; y < opened->Height() && first.y < 0; ++y)
        for (int x = 0, run = 0; x < opened->Width(); ++x) {
            run = isPoster(opened->GetPixel(x, y)) ? run + 1 : 0;
            if (run == 50) {
                first = plat::Point(x - 49, y);
                break;
            }
        }
    ASSERT_GE(first.y, 0);
    const plat::Point centre(first.x + 60, first.y + 50);
    ASSERT_TRUE(isPoster(opened->GetPixel(centre.x, centre.y))) << first.x << "," << first.y;

    std::ostringstream script;
    script << "FileOpen \"clips.qln\" 0\n"
           << "!answer cancel\n"
           << "!click double " << centre.x << " " << centre.y << "\n"
           // Without an answer the player's run fails at once, and the host says so.
           << "!click double " << centre.x << " " << centre.y << "\n"
           << "StatisticsVideo\n"
           << "StatisticsAudio\n"
           << "ExportTotal\n"
           << "ExportType 1\nExportExt 1\nExportFile 1 \"out1.avi\"\n"
           << "ExportType 2\nExportExt 2\nExportFile 2 \"out2.wav\"\n"
           << "ExportType 3\nExportExt 3\nExportFile 3 \"out3.swf\"\n"
           << "ExportEHTML \"" << (m_dir / "page.htm").string() << "\" \"" << (m_dir / "list.txt").string() << "\"\n"
           << "FileSave \"saved.qln\"\n";
    ASSERT_EQ(Run(script.str()), 0) << m_out;
    EXPECT_NE(m_out.find("!answer => OK\n!click => OK\n"), std::string::npos) << m_out;
    EXPECT_EQ(m_out.find("line 3: a dialog or message box ran with no answer queued"), std::string::npos)
        << "the player was answered\n"
        << m_out;
    EXPECT_NE(m_out.find("line 4: a dialog or message box ran with no answer queued"), std::string::npos)
        << "a double click on the video runs the player\n"
        << m_out;
    EXPECT_NE(m_out.find("StatisticsVideo => 2\nStatisticsAudio => 1\nExportTotal => 4\n"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("ExportType => 3\nExportExt => \".avi\"\nExportFile => TRUE\n"
                         "ExportType => 4\nExportExt => \".wav\"\nExportFile => TRUE\n"
                         "ExportType => 5\nExportExt => \".swf\"\nExportFile => TRUE\n"),
              std::string::npos)
        << m_out;
    EXPECT_EQ(hosttest::ReadText(m_dir / "out1.avi"), hosttest::ReadText(avi));
    EXPECT_EQ(hosttest::ReadText(m_dir / "out2.wav"), hosttest::ReadText(wav));
    EXPECT_EQ(hosttest::ReadText(m_dir / "out3.swf"), hosttest::ReadText(swf));

    // The page holds the three players, the clips stand beside it, and the list names them.
    const std::string page = Utf16File(m_dir / "page.htm");
    EXPECT_EQ(Count(page, "<object id=\"MSMediaPlayer\""), 2u) << page;
    EXPECT_EQ(Count(page, "<param name=\"ShowControls\" value=\"1\"/>"), 1u) << "the sound clip's";
    EXPECT_EQ(Count(page, "type=\"application/x-shockwave-flash\""), 1u);
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        const std::string ext = entry.path().extension().string();
        const std::string& source = ext == ".avi" ? avi : ext == ".wav" ? wav : ext == ".swf" ? swf : std::string();
        if (source.empty() || entry.path().filename().string().rfind("out", 0) == 0) continue;
        EXPECT_EQ(hosttest::ReadText(entry.path()), hosttest::ReadText(source)) << entry.path();
        EXPECT_NE(page.find("/" + entry.path().filename().string() + "\""), std::string::npos) << entry.path();
        ++copies;
    }
    EXPECT_EQ(copies, 3);
    const std::string list = hosttest::ReadText(m_dir / "list.txt");
    EXPECT_EQ(Count(list, "$$$"), 3u) << list;

    // Saved after the click and opened again: the same records, nothing moved.
    const std::vector<Kept> saved = RecordsOf("saved.qln");
    EXPECT_EQ(saved, RecordsOf("clips.qln"));
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].type, kNodeVideo);
    EXPECT_EQ(saved[2].type, kNodeFlash);
}

// The host's own peak resident memory so far (VmHWM), in MB; its children are not in it.
double PeakMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// A video of 8192 x 8192 pixels (two frames, made here) goes in with the host's peak
// memory under 300 MB: its poster is grabbed in the child at the poster's own size, is
// shown scaled on the page and in the PDF, and the saved file holds it once.
TEST_F(ClipScript, AHugeVideosPosterStaysWithinBudgetAndIsStoredOnce)
{
    const fs::path avi = m_dir / "huge.avi";
    ASSERT_TRUE(testsupport::RunFfmpeg({"-f", "lavfi", "-i", "color=c=0x3060C0:s=8192x8192:r=2", "-frames:v", "2",
                                        "-c:v", "mjpeg", "-q:v", "31", avi.string()}));
    const auto isPoster = [](plat::ColorRef c) { return testsupport::NearColor(c, plat::Rgb(0x30, 0x60, 0xC0)); };

    // The host reads its script from a pipe, so that its peak can be read once the video
    // is in, before it goes on.
    hosttest::PipedHost host(m_dir);
    ASSERT_TRUE(host.Say("InsertVideo \"huge.avi\" \"\" \"\" 0 0 0 0\nStatisticsVideo\n"));
    ASSERT_TRUE(host.Await("StatisticsVideo => ")) << host.Text();
    const double peak = PeakMb(host.Pid());
    ASSERT_TRUE(host.Say("!png \"page.png\"\nExportPDF \"page.pdf\"\nFileSave \"huge.qln\"\n"));
    host.Finish();
    EXPECT_EQ(host.Text(), "InsertVideo => TRUE\nStatisticsVideo => 1\n!png => OK\nExportPDF => TRUE\nFileSave => TRUE\n");
    std::printf("[ huge video ] the host's peak with the video in: %.0f MB\n", peak);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 300);

    // The poster on the page, scaled into the object's box (a box less than the window).
    const auto page = Picture("page.png");
    ASSERT_TRUE(page);
    const plat::Rect window(0, 0, page->Width(), page->Height());
    const testsupport::Ink shown = testsupport::InkWhere(*page, window, isPoster);
    EXPECT_GT(shown.count, 20000) << "the poster is not drawn";
    // In the PDF, drawn the same.
    ASSERT_EQ(std::system(("/usr/bin/pdftoppm -r 48 -png -f 1 -l 1 '" + (m_dir / "page.pdf").string() + "' '" +
                           (m_dir / "pdf").string() + "'")
                              .c_str()),
              0);
    const auto pdf = Picture("pdf-1.png");
    ASSERT_TRUE(pdf);
    EXPECT_GT(testsupport::InkWhere(*pdf, plat::Rect(0, 0, pdf->Width(), pdf->Height()), isPoster).count, 5000)
        << "the poster is not in the PDF";

    // The file holds the clip and one picture, the poster.
    doctest::ShownDoc saved;
    ASSERT_TRUE(saved.doc.FileOpen(plat::Utf8ToUtf16((m_dir / "huge.qln").string()), false));
    EXPECT_EQ(saved.doc.GetVideoStore().GetCount(), 1);
    ASSERT_EQ(saved.doc.GetImageStore().GetCount(), 1);
    CImageCache poster;
    ASSERT_NE(poster.Load(saved.doc.GetImageStore().GetAt(0)->GetFilePath()), 0);
    EXPECT_GT(poster.GetSize().cx, 0);
    EXPECT_LE(std::max(poster.GetSize().cx, poster.GetSize().cy), 2048);
}

} // namespace
