// `quiln-host window` tells a document from a script by the file's first bytes alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/native_document.h"
#include "platform/base/strings.h"
#include "platform/base/system.h"

namespace {

namespace fs = std::filesystem;

TEST(NativeDocument, ToldByTheHeadersMagicOnly)
{
    const fs::path dir = plat::MakePrivateTempDir(plat::TempDirUtf8());
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        bool document;
    } cases[] = {
        {"a saved document's start", "letter.txt", std::string("Quiln\0\0\0\0\1\1\x34\x12", 13), true},
        {"the magic alone", "short", std::string("Quiln\0", 6), true},
        {"the magic cut short", "cut.qln", "Quiln", false},
        {"a script that starts alike", "script.qln", "QuilnX\nFileNew\n", false},
        {"another case", "case.qln", std::string("quiln\0\0\0\0", 9), false},
        {"a script", "script.txt", "FileNew\nInsertString \"x\"\n", false},
        {"an empty file", "empty.qln", "", false},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        EXPECT_EQ(host::IsNativeDocument(dir / c.name), c.document) << c.what;
    }
    EXPECT_FALSE(host::IsNativeDocument(dir / "absent.qln"));
    EXPECT_FALSE(host::IsNativeDocument(dir)); // a folder
    fs::remove_all(dir);
}

// A window never saves the native format over another program's file: the first save
// proposes the native file beside it, and a name typed without an extension gets the
// native one.
TEST(NativeDocument, SavePathsBesideTheOpenedFileAndWithTheNativeExtension)
{
    const struct {
        const char* given;
        const char* beside;   // NativePathBeside
        const char* extended; // WithNativeExtension
    } cases[] = {
        {"report.doc", "report.qln", "report.doc"},
        {"/home/u/letters/report.rtf", "/home/u/letters/report.qln", "/home/u/letters/report.rtf"},
        {"notes", "notes.qln", "notes.qln"},
        {"notes.", "notes.qln", "notes.qln"},
        {".profile", ".profile.qln", ".profile.qln"},
        {"old.d/notes", "old.d/notes.qln", "old.d/notes.qln"},
        {"archive.tar.gz", "archive.tar.qln", "archive.tar.gz"},
        {"letter.qln", "letter.qln", "letter.qln"},
        {"文档/报告.txt", "文档/报告.qln", "文档/报告.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::NativePathBeside(c.given), c.beside) << c.given;
        EXPECT_EQ(host::WithNativeExtension(c.given), c.extended) << c.given;
    }
}

// What the window says of a file it cannot open as a document, before trying it.
TEST(NativeDocument, SaysWhyAPathCannotBeOpened)
{
    const fs::path dir = plat::MakePrivateTempDir(plat::TempDirUtf8());
    std::ofstream(dir / "letter.qln", std::ios::binary) << "Quiln";
    fs::create_directory(dir / "folder");
    const struct {
        std::string path;
        std::u16string why;
    } cases[] = {
        {(dir / "letter.qln").string(), u""},
        // Formatted rather than u"“" + String(...): GCC 12 at -O3 takes that for a copy
        // larger than any object (-Wstringop-overflow).
        {(dir / "absent.qln").string(), plat::Format(u"找不到文件“%s”。", plat::Utf8ToUtf16((dir / "absent.qln").string()))},
        {(dir / "letter.qln" / "x").string(),
         plat::Format(u"找不到文件“%s”。", plat::Utf8ToUtf16((dir / "letter.qln" / "x").string()))},
        {(dir / "folder").string(),
         plat::Format(u"“%s”是一个文件夹，不是文档。", plat::Utf8ToUtf16((dir / "folder").string()))},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::Utf16ToUtf8(host::WhyNotOpenable(c.path)), plat::Utf16ToUtf8(c.why)) << c.path;
    fs::remove_all(dir);
}

} // namespace
