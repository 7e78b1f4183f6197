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
#include "media/media_kinds.h"
#include "platform/gfx/bitmap.h"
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
        // A picture with a caption, whose export copies its file and writes the caption.
        RegisterMediaKinds();
        const std::unique_ptr<plat::Bitmap> picture = plat::Bitmap::Create(8, 8);
        ASSERT_TRUE(picture && picture->SavePng(PathOf("picture.png")));
        ASSERT_TRUE(CallBool(u"InsertImage", {Variant::Str(PathOf("picture.png")), Variant::Str(u"a caption"),
                                              Variant::Long(0), Variant::Long(0), Variant::Long(0), Variant::Long(0)}));
    }
    // The export part of the picture.
    std::int32_t PicturePart()
    {
        for (std::int32_t part = 1; part < CallLong(u"ExportTotal"); ++part)
            if (Call(u"ExportExt", {Variant::Long(part)}).AsString() == u".png") return part;
        ADD_FAILURE() << "no picture among the parts";
        return 0;
    }

    objtest::ScopedTestKind m_kind;
};

// The entries of the folder, but for an HTML page's picture folder, which the page export
// makes before it writes the page, and a file the writer writes beside the target.
std::vector<std::string> EntriesBeside(const std::filesystem::path& folder, const char* besideTarget)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() != ".files" && (!besideTarget || e.path().filename() != besideTarget))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Writer {
    const char* what;
    const char* file; // the target's name
    // Writes to the target in a folder of its own; what the member returned.
    std::function<bool(const std::filesystem::path& folder, const plat::String& target)> write;
    // A file written beside the target, as the writer does whatever the target is.
    const char* besideTarget = nullptr;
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
         }},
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
        {"ExportFile picture", "picture.png",
         [&](const std::filesystem::path&, const plat::String& p) {
             return CallBool(u"ExportFile", {Variant::Long(PicturePart()), str(p)});
         }},
        {"ExportFile picture caption", "picture.txt",
         [&](const std::filesystem::path& folder, const plat::String&) {
             return CallBool(u"ExportFile", {Variant::Long(PicturePart()), str(in(folder, "picture.png"))});
         },
         "picture.png"},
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
            const auto entries = EntriesBeside(folder, w.besideTarget);
            // Every writer refuses, the list file's export too: no page is left
            // without its list.
            EXPECT_FALSE(w.write(folder, plat::Utf8ToUtf16(target)));
            EXPECT_EQ(testsupport::OddTargetState(kind.kind, target), before) << "the node was replaced";
            EXPECT_EQ(EntriesBeside(folder, w.besideTarget), entries) << "something was left beside the target";
        }
    }
}
