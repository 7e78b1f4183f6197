// Every writer of the control keeps one rule on what it replaces: an existing target must
// be a regular file. Each member that writes a file is called on a target of each other
// kind (FIFO, devices, socket, folder, link to a FIFO): it is refused with FALSE and the
// node stays as it was, with nothing left beside it. The same writers on a regular file
// succeed, so a refusal is the rule's and not a broken writer's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/doc_body.h"
#include "tests/control/automation_support.h"
#include "tests/document/test_object.h"
#include "tests/support/odd_targets.h"

namespace {

using autotest::AutomationTest;
using plat::Variant;
using testsupport::OddKind;

class WriterTargets : public AutomationTest {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        ASSERT_TRUE(CallBool(u"InsertString", {Variant::Str(u"the text of every export")}));
        // A page object, so that an object export writes a picture.
        body().AddObject(objtest::NewObject(&doc(), 1500, 3000, 1000, 800, kWrapBoth, 2, 1));
        body().BuildPageRegions();
        body().RelayoutWhole();
    }

    objtest::ScopedTestKind m_kind;
};

// The entries of the folder, but for an HTML page's picture folder, which the page export
// makes before it writes the page.
std::vector<std::string> EntriesBeside(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() != ".files") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Writer {
    const char* what;
    const char* file; // the target's name
    // Writes to the target in a folder of its own; what the member returned.
    std::function<bool(const std::filesystem::path& folder, const plat::String& target)> write;
    // What the member returns when only this target is refused: a list file that cannot
    // be written leaves the page it lists written, and the export says so.
    bool refusedResult = false;
};

} // namespace

TEST_F(WriterTargets, EveryWriterRefusesTargetsThatAreNotRegularFiles)
{
    auto str = [](const plat::String& s) { return Variant::Str(s); };
    auto in = [](const std::filesystem::path& folder, const char* name) {
        return plat::Utf8ToUtf16((folder / name).string());
    };
    const Writer writers[] = {
        {"FileSave", "doc.qln",
         [&](const std::filesystem::path&, const plat::String& p) { return CallBool(u"FileSave", {str(p)}); }},
        {"SetAutoSave", "auto.qln",
         [&](const std::filesystem::path&, const plat::String& p) {
             return CallBool(u"SetAutoSave", {str(p), Variant::Long(1)});
         }},
        {"ExportPDF", "out.pdf",
         [&](const std::filesystem::path&, const plat::String& p) { return CallBool(u"ExportPDF", {str(p)}); }},
        {"ExportRTF", "out.rtf",
         [&](const std::filesystem::path&, const plat::String& p) { return CallBool(u"ExportRTF", {str(p)}); }},
        {"ExportHTML", "page.htm",
         [&](const std::filesystem::path&, const plat::String& p) { return CallBool(u"ExportHTML", {str(p)}); }},
        {"ExportEHTML page", "page.htm",
         [&](const std::filesystem::path& folder, const plat::String& p) {
             return CallBool(u"ExportEHTML", {str(p), str(in(folder, "list.txt"))});
         }},
        {"ExportEHTML list", "list.txt",
         [&](const std::filesystem::path& folder, const plat::String& p) {
             return CallBool(u"ExportEHTML", {str(in(folder, "page.htm")), str(p)});
         },
         true},
        {"ExportFile text", "out.txt",
         [&](const std::filesystem::path&, const plat::String& p) {
             return CallBool(u"ExportFile", {Variant::Long(0), str(p)});
         }},
        {"ExportFileTitle", "title.txt",
         [&](const std::filesystem::path&, const plat::String& p) { return CallBool(u"ExportFileTitle", {str(p)}); }},
        {"ExportFile object picture", "object.jpg",
         [&](const std::filesystem::path&, const plat::String& p) {
             return CallBool(u"ExportFile", {Variant::Long(1), str(p)});
         }},
    };
    int made = 0;
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        {
            SCOPED_TRACE("regular file");
            const auto folder = Folder() / (std::string("regular-") + std::to_string(made++));
            std::filesystem::create_directories(folder);
            { std::ofstream(folder / w.file) << "old"; }
            EXPECT_TRUE(w.write(folder, in(folder, w.file)));
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / w.file));
            if (std::string(w.what) != "SetAutoSave") {
                EXPECT_NE(std::filesystem::file_size(folder / w.file), 3u) << "the old file was not replaced";
            }
        }
        for (const testsupport::OddTarget& kind : testsupport::OddTargets()) {
            SCOPED_TRACE(kind.what);
            const auto folder = Folder() / (std::string("odd-") + std::to_string(made++));
            std::filesystem::create_directories(folder);
            const std::string target = (folder / w.file).string();
            ASSERT_TRUE(testsupport::MakeOddTarget(kind.kind, target)) << target;
            const auto before = testsupport::OddTargetState(kind.kind, target);
            const auto entries = EntriesBeside(folder);
            EXPECT_EQ(w.write(folder, plat::Utf8ToUtf16(target)), w.refusedResult);
            EXPECT_EQ(testsupport::OddTargetState(kind.kind, target), before) << "the node was replaced";
            if (!w.refusedResult) {
                EXPECT_EQ(EntriesBeside(folder), entries)
                    << "something was left beside the target";
            }
        }
    }
}
