// Word files through quiln-host as a page meets them: the Word open and its RTF sniffing,
// FileOpen recognising a Word file, the reference pane's open, the append, a read-only
// open's bars, and a damaged file refused with the document left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/host/host_run.h"
#include "tests/io/word_documents.h"

namespace {

namespace fs = std::filesystem;

class WordScript : public hosttest::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        std::string error;
        const fs::path made = worddocs::SharedWordFixtures(QUILN_BINARY_DIR, QUILN_CONVERT, error);
        ASSERT_TRUE(error.empty()) << error;
        for (const char* name : {"pass/features.doc", "pass/listed.doc", "fail/features_cut.doc"})
            fs::copy_file(made / "doc" / name, m_dir / fs::path(name).filename());
        std::ofstream(m_dir / "rtf.doc") << "{\\rtf1 abc}";
    }
};

TEST_F(WordScript, OpensAppendsAndRefusals)
{
    ASSERT_EQ(Run("FileOpenMsWord \"rtf.doc\" 0\n"
                  "StatisticsAscii\n"
                  "FileOpen \"features.doc\" 0\n"
                  "StatisticsTable\n"
                  "AppendMsWord \"listed.doc\"\n"
                  "StatisticsTable\n"
                  "!answer ok\n"
                  "FileOpenMsWord \"features_cut.doc\" 0\n"
                  "StatisticsTable\n"
                  "!answer ok\n"
                  "AppendMsWord \"features_cut.doc\"\n"
                  "OpenReferenceMsWord \"listed.doc\"\n"
                  "!answer ok\n"
                  "OpenReferenceMsWord \"features_cut.doc\"\n"
                  "FileOpenMsWord \"listed.doc\" 1\n"
                  "IsRulerbarVisible\n"
                  "IsBasebarVisible\n"
                  "FileOpenMsWord \"missing.doc\" 0\n"),
              0)
        << m_out;
    EXPECT_EQ(m_out, "FileOpenMsWord => TRUE\n"
                     "StatisticsAscii => 3\n"
                     "FileOpen => TRUE\n"
                     "StatisticsTable => 1\n"
                     "AppendMsWord => TRUE\n"
                     "StatisticsTable => 2\n"
                     "!answer => OK\n"
                     "FileOpenMsWord => FALSE\n"
                     "StatisticsTable => 2\n"
                     "!answer => OK\n"
                     "AppendMsWord => FALSE\n"
                     "OpenReferenceMsWord => TRUE\n"
                     "!answer => OK\n"
                     "OpenReferenceMsWord => FALSE\n"
                     "FileOpenMsWord => TRUE\n"
                     "IsRulerbarVisible => FALSE\n"
                     "IsBasebarVisible => FALSE\n"
                     "FileOpenMsWord => FALSE\n");
}

// After an open, a file naming two authors shows its revisions; a read-only open hides the
// bars and the ruler and shows none. The Word reader reads no revision marks, so a real
// Word file opens with one author; the two authors come through the Word open's RTF path.
TEST_F(WordScript, RevisionsAndTheReadOnlyOpen)
{
    std::ofstream(m_dir / "revised.doc") << "{\\rtf1{\\*\\revtbl{Unknown;}{Alice;}{Bob;}}a{\\deleted\\revauthdel1 x}"
                                            "{\\revised\\revauth2 y}b\\par}";
    ASSERT_EQ(Run("FileOpenMsWord \"revised.doc\" 0\n"
                  "CanDispEditStatus\n"
                  "IsDispEditStatus\n"
                  "IsRulerbarVisible\n"
                  "FileOpenMsWord \"revised.doc\" 1\n"
                  "IsDispEditStatus\n"
                  "IsRulerbarVisible\n"
                  "IsBasebarVisible\n"
                  "IsExtbarVisible\n"
                  "FileOpenMsWord \"features.doc\" 0\n"
                  "CanDispEditStatus\n"
                  "IsRulerbarVisible\n"
                  "IsBasebarVisible\n"
                  "IsExtbarVisible\n"),
              0)
        << m_out;
    EXPECT_EQ(m_out, "FileOpenMsWord => TRUE\n"
                     "CanDispEditStatus => TRUE\n"
                     "IsDispEditStatus => TRUE\n"
                     "IsRulerbarVisible => TRUE\n"
                     "FileOpenMsWord => TRUE\n"
                     "IsDispEditStatus => FALSE\n"
                     "IsRulerbarVisible => FALSE\n"
                     "IsBasebarVisible => FALSE\n"
                     "IsExtbarVisible => FALSE\n"
                     "FileOpenMsWord => TRUE\n"
                     "CanDispEditStatus => FALSE\n"
                     "IsRulerbarVisible => TRUE\n"
                     "IsBasebarVisible => TRUE\n"
                     "IsExtbarVisible => TRUE\n");
}

} // namespace
