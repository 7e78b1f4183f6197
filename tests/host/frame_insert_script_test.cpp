// The frame's insertion operations through quiln-host: pictures, clips and sound by name
// and through the open dialog, the date dialog on the host's clock (1 January 2000, UTC),
// a character by its code and the symbols palette answered by its superscript cell; the
// font dialog and the colour picker, find and replace answered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/host/host_run.h"
#include "tests/support/media_clips.h"

namespace {

class FrameInsertScript : public hosttest::ScriptTest {
protected:
    static std::string Fixture(const char* relative)
    {
        return std::string(QUILN_FIXTURE_DIR) + "/" + relative;
    }
    // The text of an exported page without its tags.
    std::string PageText(const char* name)
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        std::string text;
        bool inTag = false;
        for (char c; in.get(c);) {
            if (c == '<') inTag = true;
            else if (c == '>') inTag = false;
            else if (!inTag) text += c;
        }
        return text;
    }
};

TEST_F(FrameInsertScript, MediaDatesAndSymbolsGoInThroughTheFrame)
{
    const std::filesystem::path realMedia = testsupport::MakeClip(testsupport::ClipFormat::kRm);
    ASSERT_FALSE(realMedia.empty()) << "ffmpeg made no RealMedia clip";
    const std::string script =
        "FileNew\n"
        "InsertImage \"" + Fixture("images/pass/rgb_3x2.png") + "\" \"\" 0 0 0 0\n"
        "InsertImage \"" + Fixture("images/fail/png_bad_crc.png") + "\" \"\" 0 0 0 0\n"
        "!answer ok \"" + Fixture("images/pass/gradient_24bit.bmp") + "\"\n"
        "InsertImage \"\" \"\" 0 0 0 0\n"
        "InsertVideo \"" + Fixture("video/pass/testsrc_32x24_5_frames.avi") + "\" \"\" \"\" 0 0 0 0\n"
        "InsertVideo \"clip.mp4\" \"\" \"\" 0 0 0 0\n"
        "InsertVideo \"" + realMedia.string() + "\" \"\" \"\" 0 0 0 0\n"
        "InsertAudio \"" + Fixture("audio/pass/tone_8khz.wav") + "\" \"\" 0 0 0 0\n"
        "ExportTotal\n"
        "!png \"inserted.png\"\n"
        "FileNew\n"
        "InsertString \"x\"\n"
        "EditSelectAll\n"
        "!answer 35073\n"
        "InsertCharext 0\n"
        "GetCharPos\n"
        "!answer ok press 3502\n"
        "InsertDate \"\"\n"
        "InsertCharext 20013\n"
        "ExportHTML \"" + (m_dir / "page.htm").string() + "\"\n";
    ASSERT_EQ(Run(script), 0) << m_out;
    EXPECT_EQ(m_out,
              "FileNew => TRUE\n"
              "InsertImage => TRUE\n"
              "InsertImage => FALSE\n"
              "!answer => OK\n"
              "InsertImage => TRUE\n"
              "InsertVideo => TRUE\n"
              "InsertVideo => FALSE\n"
              "InsertVideo => TRUE\n"
              "InsertAudio => TRUE\n"
              // The two pictures, the clip with its poster, the RealMedia clip, the sound clip.
              "ExportTotal => 6\n"
              "!png => OK\n"
              "FileNew => TRUE\n"
              "InsertString => TRUE\n"
              "EditSelectAll => TRUE\n"
              "!answer => OK\n"
              "InsertCharext => TRUE\n"
              "GetCharPos => 1\n"
              "!answer => OK\n"
              "InsertDate => TRUE\n"
              "InsertCharext => TRUE\n"
              "ExportHTML => TRUE\n");
    // The date of the host's clock in format 2, then the character, in code page 936.
    EXPECT_NE(PageText("page.htm").find("2000\xc4\xea" "1\xd4\xc2\xd6\xd0"), std::string::npos);
}

// The font dialog's bold and italic boxes and the picker's red cell go to the selection;
// find selects its match, and the replace dialog opens with find's text and keeps its
// replacement for the next one.
TEST_F(FrameInsertScript, FontColourFindAndReplaceDialogsApplyTheirAnswers)
{
    const std::string script =
        "FileNew\n"
        "InsertString \"Hello world, world\"\n"
        "EditSelectAll\n"
        "!answer ok press 2354 press 2355\n"
        "CharAttr\n"
        "GetCharBold\n"
        "GetCharItalic\n"
        // Cell 48 of the picker: 0x0000C4, red.
        "!answer ok press 5049\n"
        "CharColorMore\n"
        "GetCharColor\n"
        // The caret stands at the end: find asks to go on from the start.
        "!answer cancel set 1065 \"world\" press 1066\n"
        "!answer yes\n"
        "EditFind\n"
        "InsertString \"X\"\n"
        // Each replace-all ends with its message.
        "!answer cancel set 1071 \"there\" press 1070\n"
        "!answer ok\n"
        "EditReplace\n"
        "!answer cancel set 1067 \"X\" press 1070\n"
        "!answer ok\n"
        "EditReplace\n"
        "ExportHTML \"" + (m_dir / "found.htm").string() + "\"\n";
    ASSERT_EQ(Run(script), 0) << m_out;
    EXPECT_EQ(m_out,
              "FileNew => TRUE\n"
              "InsertString => TRUE\n"
              "EditSelectAll => TRUE\n"
              "!answer => OK\n"
              "CharAttr => TRUE\n"
              "GetCharBold => 1\n"
              "GetCharItalic => 1\n"
              "!answer => OK\n"
              "CharColorMore => TRUE\n"
              "GetCharColor => 196\n"
              "!answer => OK\n"
              "!answer => OK\n"
              "EditFind => TRUE\n"
              "InsertString => TRUE\n"
              "!answer => OK\n"
              "!answer => OK\n"
              "EditReplace => TRUE\n"
              "!answer => OK\n"
              "!answer => OK\n"
              "EditReplace => TRUE\n"
              "ExportHTML => TRUE\n");
    // Find selected the first "world", which X took the place of; replace found the second
    // with find's text, and the next replace put the replacement it kept in place of X.
    EXPECT_NE(PageText("found.htm").find("Hello there, there"), std::string::npos) << PageText("found.htm");
}

} // namespace
