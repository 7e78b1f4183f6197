// The control's modules, which carry the calls into the large outside libraries of a few
// features and are loaded when the feature is first used: without its module a feature
// refuses as it does when its library fails, and works once the module can be found;
// a module of the wrong version or a damaged one is refused with a reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "media/metafile_module.h"
#include "media/picture_file.h"
#include "platform/base/system.h"
#include "platform/com/library.h"
#include "platform/media/clip_probe.h"
#include "platform/media/media_module.h"
#include "platform/print/print_module.h"
#include "platform/print/printers.h"
#include "tests/support/print_server.h"

namespace {

namespace fs = std::filesystem;

fs::path Fixture(const char* relative)
{
    const char* fixtures = std::getenv("QUILN_FIXTURES");
    return fs::path(fixtures ? fixtures : "tests/fixtures") / relative;
}

// A folder of its own under the private temporary folder, holding what the test puts in.
fs::path EmptyFolder(const char* name)
{
    const fs::path folder = fs::path(plat::Utf16ToUtf8(plat::TempDir())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

struct Feature {
    const char* module;
    const char* what;
    std::function<bool()> works;
};

// Runs first in the program: nothing has bound a module yet.
TEST(ModuleBinding, FeaturesRefuseWithoutTheirModuleAndWorkWithIt)
{
    const fs::path clip = Fixture("video/pass/with_sound.mpg");
    testsupport::PrivatePrintServer server;
    ASSERT_TRUE(server.Running()) << server.Error();
    ASSERT_TRUE(server.AddQueue("queue", true, true));
    const std::string pdf = server.Dir() + "job.pdf";
    std::ofstream(pdf) << "%PDF-1.4\n%%EOF\n";
    // Made with its name rather than given it after: GCC 12 at -O3 takes a short literal
    // assigned to the name for a read past its end (-Wstringop-overread).
    const plat::PrintDestination queue{.name = u"queue"};
    using plat::print_detail::kPrintModuleFile;
    const Feature features[] = {
        {plat::media_detail::kMediaModuleFile, "a clip is probed",
         [&] { return plat::ProbeClip(plat::Utf8ToUtf16(clip.string())).kind == plat::ClipKind::kVideo; }},
        // Without the module the server counts as unreachable: "PDF 文件" alone.
        {kPrintModuleFile, "the server's queue is listed",
         [&] {
             const auto list = plat::GetPrintDestinations();
             return list.size() == 2 && list[0].name == u"queue" && list[0].isDefault;
         }},
        {kPrintModuleFile, "a job is sent",
         [&] { return plat::SendPdfToDestination(queue, plat::Utf8ToUtf16(pdf), u"job", 1) == plat::PrintJobResult::kDone; }},
        // Without the module a metafile is refused as one its player cannot play.
        {kMetafileModuleFile, "a WMF picture is read",
         [&] { return CPictureFile::Load(plat::Utf8ToUtf16(Fixture("wmf/pass/placeable.wmf").string())) != nullptr; }},
        {kMetafileModuleFile, "an EMF picture is read",
         [&] {
             return CPictureFile::Load(plat::Utf8ToUtf16(Fixture("emf/pass/rectangle_ellipse_polyline.emf").string())) !=
                    nullptr;
         }},
    };
    plat::SetModuleFolderForTest(plat::Utf8ToUtf16(EmptyFolder("no-modules").string()));
    for (const Feature& f : features) {
        SCOPED_TRACE(f.what);
        EXPECT_FALSE(f.works());
        EXPECT_NE(plat::ModuleError(f.module).find(f.module), std::string::npos) << plat::ModuleError(f.module);
    }
    plat::SetModuleFolderForTest(u"");
    for (const Feature& f : features) {
        SCOPED_TRACE(f.what);
        EXPECT_TRUE(f.works()) << plat::ModuleError(f.module);
        EXPECT_EQ(plat::ModuleError(f.module), "");
    }
}

TEST(ModuleBinding, ATableOfAnotherVersionOrADamagedModuleIsRefused)
{
    using plat::media_detail::kMediaModuleFile;
    using plat::media_detail::kMediaTableVersion;
    EXPECT_EQ(plat::BindModule(kMediaModuleFile, kMediaTableVersion + 1), nullptr);
    EXPECT_NE(plat::ModuleError(kMediaModuleFile).find("version"), std::string::npos);
    // The module itself stays usable at its own version.
    EXPECT_NE(plat::BindModule(kMediaModuleFile, kMediaTableVersion), nullptr);

    const fs::path folder = EmptyFolder("damaged-module");
    std::ofstream(folder / "libQuilnDamaged.so") << "not a shared object";
    plat::SetModuleFolderForTest(plat::Utf8ToUtf16(folder.string()));
    EXPECT_EQ(plat::BindModule("libQuilnDamaged.so", 1), nullptr);
    EXPECT_NE(plat::ModuleError("libQuilnDamaged.so"), "");
    // A shared object without the entry: the spelling library, under a module's name.
    fs::create_symlink(fs::path(plat::Utf16ToUtf8(plat::ModuleDir())) / "libOrthon.so", folder / "libQuilnNoEntry.so");
    EXPECT_EQ(plat::BindModule("libQuilnNoEntry.so", 1), nullptr);
    EXPECT_NE(plat::ModuleError("libQuilnNoEntry.so").find(plat::kModuleEntry), std::string::npos);
    plat::SetModuleFolderForTest(u"");
}

} // namespace
