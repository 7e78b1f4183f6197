// The document settings dialog through quiln-host as a user meets it: FileSetup answered
// by control id turns an A4 page, sets its margins and gives it a running head; the page
// count and a picture of the window show the turned page and its head, and a save and an
// open keep them. A cancelled FileSetup changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/doc_header.h"
#include "platform/base/system.h"
#include "platform/gfx/bitmap.h"
#include "tests/document/doc_object_support.h"
#include "tests/host/host_run.h"
#include "tests/support/pixel_probe.h"

namespace {

namespace fs = std::filesystem;

class SettingsScript : public hosttest::ScriptTest {
protected:
    CPageSettings SettingsOf(const char* name)
    {
        doctest::ShownDoc shown;
        EXPECT_TRUE(shown.doc.FileOpen(plat::Utf8ToUtf16((m_dir / name).string()), false)) << name;
        return shown.doc.GetPageSettings();
    }
    // The rows near the top of the window where black runs across at least `width` pixels
    // from x = 120 on: the running head's rule.
    static std::vector<int> RuleRows(const plat::Bitmap& picture, int width)
    {
        std::vector<int> rows;
        for (int y = 0; y < 200; ++y)
            if (testsupport::InkOf(picture, plat::Rect(120, y, 120 + width, y + 1), testsupport::kBlack).count == width)
                rows.push_back(y);
        return rows;
    }
};

// Forty short paragraphs: one page upright, two turned.
std::string FortyLines()
{
    std::string text;
    for (int k = 0; k < 40; ++k) text += "行" + std::to_string(k) + "\\n";
    return text;
}

} // namespace

TEST_F(SettingsScript, FileSetupTurnsThePageAndGivesItAHeadThatSavingKeeps)
{
    const std::string script =
        "InsertString \"" + FortyLines() + "\"\n"
        "StatisticsPage\n"
        "!answer ok press 3425 set 3404 \"20\" set 3405 \"20\" set 3406 \"20\" set 3407 \"20\" "
        "press 3413 set 3422 \"眉文测试\" press 3417\n"
        "FileSetup\n"
        "StatisticsPage\n"
        "!click 300 200\n!key Ctrl+Home\n"
        "!png \"turned.png\"\n"
        "FileSave \"turned.qln\"\n"
        "FileNew\n"
        "FileOpen \"turned.qln\" 0\n"
        "StatisticsPage\n"
        "!click 300 200\n!key Ctrl+Home\n"
        "!png \"reopened.png\"\n"
        "!answer cancel press 3424 set 3404 \"40\" press 3412\n"
        "FileSetup\n"
        "IsFileModified\n"
        "StatisticsPage\n"
        "FileSave \"cancelled.qln\"\n";
    ASSERT_EQ(Run(script), 0) << m_out;
    EXPECT_EQ(m_out,
              "InsertString => TRUE\n"
              "StatisticsPage => 1\n"
              "!answer => OK\n"
              "FileSetup => TRUE\n"
              "StatisticsPage => 2\n"
              "!click => OK\n!key => OK\n"
              "!png => OK\n"
              "FileSave => TRUE\n"
              "FileNew => TRUE\n"
              "FileOpen => TRUE\n"
              "StatisticsPage => 2\n"
              "!click => OK\n!key => OK\n"
              "!png => OK\n"
              "!answer => OK\n"
              "FileSetup => TRUE\n"
              "IsFileModified => FALSE\n"
              "StatisticsPage => 2\n"
              "FileSave => TRUE\n");

    // The file keeps the turned A4 page, its margins and the head; the cancelled dialog
    // left the document as it was opened.
    for (const char* name : {"turned.qln", "cancelled.qln"}) {
        SCOPED_TRACE(name);
        const CPageSettings s = SettingsOf(name);
        EXPECT_EQ(s.paper, plat::Size(287, 200));
        EXPECT_EQ(s.margins, plat::Rect(20, 20, 20, 20));
        EXPECT_EQ(s.headerRule, CDocHeader::kSingleRule);
        EXPECT_EQ(s.headerText, u"眉文测试");
        EXPECT_EQ(s.headerOnFirst, 1);
    }

    // In the window (800 pixels wide, the page 1085 pixels wide at 100 %) the head's rule
    // of two rows runs across the turned page's text area, past x = 693 where an upright
    // page's ends, and the head's text sits above it, centred near x = 556 where an upright
    // page's would be near x = 391; the same after the open.
    for (const char* name : {"turned.png", "reopened.png"}) {
        SCOPED_TRACE(name);
        const auto picture = Picture(name);
        ASSERT_NE(picture, nullptr);
        const std::vector<int> rows = RuleRows(*picture, 640);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1], rows[0] + 1);
        const int rule = rows[0];
        const testsupport::Ink head = testsupport::InkOn(*picture, plat::Rect(120, rule - 18, 760, rule - 1));
        EXPECT_GT(head.count, 30);
        EXPECT_NEAR((head.box.left + head.box.right) / 2.0, 556, 6);
    }
}
