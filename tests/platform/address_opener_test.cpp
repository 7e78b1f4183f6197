// The desktop's opener of addresses: a stand-in xdg-open on PATH shows the address
// arriving as one argument and each of its exit codes mapped onto the link codes; an
// opener that is not there, and addresses that are never handed on.
#include "platform/base/address_opener.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "platform/base/system.h"

namespace fs = std::filesystem;

namespace {

// PATH is the folder alone while the test runs.
class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        m_dir = fs::path(plat::TempDirUtf8()) / "opener";
        fs::create_directories(m_dir);
        setenv("PATH", m_dir.c_str(), 1);
        plat::SetAddressOpener({});
    }
    void TearDown() override
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        unsetenv("QUILN_OPENER_EXIT");
        fs::remove_all(m_dir);
    }
    // An xdg-open that writes its arguments, one a line, and exits with
    // $QUILN_OPENER_EXIT.
    void InstallOpener()
    {
        const fs::path script = m_dir / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << Log().string()
                              << "\"\nexit \"$QUILN_OPENER_EXIT\"\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    fs::path Log() const { return m_dir / "arguments.txt"; }
    std::string Logged() const
    {
        std::ifstream in(Log());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string m_oldPath;
    fs::path m_dir;
};

} // namespace

TEST_F(OpenerTest, ExitCodesOfTheOpenerMapOntoLinkCodes)
{
    InstallOpener();
    struct Case {
        const char* exit;
        int code;
    };
    const Case cases[] = {
        {"0", plat::kOpenDone},
        {"1", plat::kOpenAssociationFailed},
        {"2", plat::kOpenFileNotFound},
        {"3", plat::kOpenNoOpener},
        {"4", plat::kOpenAssociationFailed},
    };
    const std::string address = "https://quiln.example.org/a page?q='x y'&z=\"1\"";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit);
        fs::remove(Log());
        setenv("QUILN_OPENER_EXIT", c.exit, 1);
        EXPECT_EQ(plat::OpenAddress(address), c.code);
        // No shell between: the address arrives whole, as the one argument.
        EXPECT_EQ(Logged(), address + "\n");
    }
}

TEST_F(OpenerTest, NoOpenerOnPathAndRefusedAddresses)
{
    EXPECT_EQ(plat::OpenAddress("mailto:contact@quiln.example.org"), plat::kOpenNoOpener);
    InstallOpener();
    setenv("QUILN_OPENER_EXIT", "0", 1);
    for (const char* refused : {"file:///etc/passwd", "-h", "mailto:", "http://a\tb"}) {
        SCOPED_TRACE(refused);
        fs::remove(Log());
        EXPECT_EQ(plat::OpenAddress(refused), plat::kOpenAccessDenied);
        EXPECT_FALSE(fs::exists(Log()));
    }
}
