// The fixture of the tests of the document's limits: a shown document with every object
// kind and the RTF reader registered, and a scratch folder of the test's own files.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "control/object_kinds.h"
#include "document/process_state.h"
#include "document/ql_doc.h"
#include "io/rtf/rtf_importer.h"
#include "platform/base/system.h"
#include "platform/ui/message_box.h"
#include "tests/support/headless_windows.h"

namespace limitstest {

namespace fs = std::filesystem;

inline plat::String U16(const fs::path& p)
{
    return plat::Utf8ToUtf16(p.string());
}

inline void WriteAll(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

// Public, so that the rows of a test's table reach it through a reference.
class LimitsFixture : public testing::Test {
public:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        m_dir = fs::path(plat::TempDirUtf8()) / ("limits_" + std::to_string(counter++));
        fs::create_directories(m_dir);
        RegisterObjectKinds();
        RegisterRtfImporter();
        doc.FileNew();
        plat::ClearMessageBoxLog();
    }
    void TearDown() override
    {
        ResetProcessState();
        plat::ClearMessageBoxLog();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path Path(const char* name) const { return m_dir / name; }

    fs::path m_dir;
    CHeadlessWindows window;
    CQlDoc doc{&window, &window};
};

} // namespace limitstest
