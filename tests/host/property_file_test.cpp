// The file the host keeps the control's properties in: what its lines read as, which
// files are refused whole, and that what it writes reads back the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/property_file.h"
#include "platform/base/system.h"

namespace {

namespace fs = std::filesystem;
using plat::Variant;

// Each test gets a fresh private temporary folder, which is removed with everything in it
// afterwards, so files from one test never reach another.
class PropertyFile : public ::testing::Test {
protected:
    void SetUp() override { m_dir = plat::MakePrivateTempDir(plat::TempDirUtf8()); }
    void TearDown() override { fs::remove_all(m_dir); }
    // Every call writes to the same control.props and replaces the previous case's file. Binary
    // mode keeps the "\r\n" of a case byte for byte, so the loader, not the stream, has to drop
    // the '\r'.
    std::string Write(const std::string& text)
    {
        const fs::path path = m_dir / "control.props";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    fs::path m_dir;
};

TEST_F(PropertyFile, ReadsNumbersTextsAndCommentsAndRefusesBrokenFilesWhole)
{
    struct Case {
        const char* text;
        bool read;
        plat::PropertyMap::Values values;
    };
    // Cases that are refused expect no values at all, even where an earlier line is valid, as in
    // "_Version=65536" before "no equals sign". So the loader must not leave a partial read in the
    // map. Text that is not a plain number in range stays a string: "150 %", 4294967296 and an
    // empty value.
    const Case cases[] = {
        {"_Version=65536\n_ExtentX = -12 \n", true,
         {{u"_ExtentX", Variant::Long(-12)}, {u"_Version", Variant::Long(65536)}}},
        {"# a comment\n\n  Caption=\"a \\\"b\\\"\\nc\"\r\n", true, {{u"Caption", Variant::Str(u"a \"b\"\nc")}}},
        {"Zoom=150 %\nBig=4294967296\nEmpty=\n", true,
         {{u"Big", Variant::Str(u"4294967296")}, {u"Empty", Variant::Str(u"")}, {u"Zoom", Variant::Str(u"150 %")}}},
        {"Name=\"\\u6587\"\n", true, {{u"Name", Variant::Str(u"文")}}},
        {"_Version=65536\nno equals sign\n", false, {}},
        {"=5\n", false, {}},
        {"Caption=\"open\n", false, {}},
        {"Caption=\"one\" \"two\"\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new map for each case means an empty result really comes from this file, not from
        // values left by the case before.
        plat::Ref<plat::PropertyMap> bag = plat::Ref<plat::PropertyMap>::Adopt(plat::PropertyMap::Create());
        std::string reason;
        EXPECT_EQ(host::LoadPropertyFile(Write(c.text), *bag.Get(), &reason), c.read) << reason;
        EXPECT_EQ(bag->GetValues(), c.values) << "a refused file gives nothing";
        if (!c.read) {
            // A refusal must say where the problem is: its reason has to name a line.
            EXPECT_NE(reason.find("line"), std::string::npos) << reason;
        }
    }
    plat::Ref<plat::PropertyMap> bag = plat::Ref<plat::PropertyMap>::Adopt(plat::PropertyMap::Create());
    std::string reason;
    // A missing path and a folder are both refused. Only the result is checked here, not the
    // reason.
    EXPECT_FALSE(host::LoadPropertyFile((m_dir / "missing.props").string(), *bag.Get(), &reason));
    EXPECT_FALSE(host::LoadPropertyFile(m_dir.string(), *bag.Get(), &reason)) << "a folder";
}

TEST_F(PropertyFile, WhatItWritesReadsBackTheSame)
{
    plat::Ref<plat::PropertyMap> bag = plat::Ref<plat::PropertyMap>::Adopt(plat::PropertyMap::Create());
    // Short(-3) comes back as Long(-3), so the file does not keep a short number apart from a long
    // one. Str(u"12") comes back as a string, so the writer must quote text that looks like a
    // number.
    bag->Write(u"_Version", Variant::Long(0x10000));
    bag->Write(u"Short", Variant::Short(-3));
    bag->Write(u"Caption", Variant::Str(u"引号 \" 和 \\ 与\n换行"));
    bag->Write(u"Number text", Variant::Str(u"12"));
    const std::string path = (m_dir / "out.props").string();
    std::string reason;
    ASSERT_TRUE(host::SavePropertyFile(path, *bag.Get(), &reason)) << reason;
    plat::Ref<plat::PropertyMap> back = plat::Ref<plat::PropertyMap>::Adopt(plat::PropertyMap::Create());
    ASSERT_TRUE(host::LoadPropertyFile(path, *back.Get(), &reason)) << reason;
    EXPECT_EQ(back->GetValues(), (plat::PropertyMap::Values{{u"_Version", Variant::Long(0x10000)},
                                                             {u"Caption", Variant::Str(u"引号 \" 和 \\ 与\n换行")},
                                                             {u"Number text", Variant::Str(u"12")},
                                                             {u"Short", Variant::Long(-3)}}));
    // Saving into a folder that does not exist fails, and its reason contains "cannot write".
    EXPECT_FALSE(host::SavePropertyFile((m_dir / "no-such-folder" / "x.props").string(), *bag.Get(), &reason));
    EXPECT_NE(reason.find("cannot write"), std::string::npos);
}

} // namespace
