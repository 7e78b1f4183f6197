// Members whose results must tell the truth at the edges. Media files of 2 GiB or more
// (sparse files, so no disk space is needed) are refused by every insert and append with
// the message that names the limit, and the document does not change; a save that finds
// a media file longer than its record fails with that message and keeps the old file
// whole. InsertString refused by the text limit returns FALSE.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/doc_body.h"
#include "document/text_limit.h"
#include "media/media_file_info.h"
#include "media/media_kinds.h"
#include "media/media_store.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/message_box.h"
#include "tests/control/automation_support.h"
#include "tests/support/media_clips.h"

namespace {

namespace fs = std::filesystem;
using autotest::AutomationTest;
using plat::Variant;

constexpr std::uint64_t kTwoGiB = std::uint64_t(1) << 31;
constexpr std::uint64_t kFourGiB = std::uint64_t(1) << 32;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// How many of the message boxes shown since the log was cleared name the media limit.
int LimitMessages()
{
    int n = 0;
    for (const plat::MessageBoxRecord& box : plat::GetMessageBoxLog())
        if (box.text == MediaSizeLimitMessage()) ++n;
    return n;
}

class MemberResults : public AutomationTest {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        RegisterMediaKinds();
    }
    void TearDown() override
    {
        SetTextLimit(0);
        AutomationTest::TearDown();
    }
    // A copy of the file under the name, made `size` bytes long: a valid file followed by
    // a hole the readers never look at (a picture or clip ends where its data ends).
    fs::path Padded(const fs::path& file, const char* name, std::uint64_t size)
    {
        const fs::path copy = Folder() / name;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        if (size) fs::resize_file(copy, size);
        return copy;
    }
    fs::path Picture()
    {
        const fs::path png = Folder() / "small.png";
        const std::unique_ptr<plat::Bitmap> picture = plat::Bitmap::Create(16, 16);
        EXPECT_TRUE(picture && picture->SavePng(plat::Utf8ToUtf16(png.string())));
        return png;
    }
    bool Insert(const char* member, const fs::path& path)
    {
        const Variant file = Variant::Str(plat::Utf8ToUtf16(path.string()));
        const std::u16string name = plat::Utf8ToUtf16(member);
        const Variant z = Variant::Long(0);
        if (name == u"InsertImage" || name == u"InsertAudio")
            return CallBool(name.c_str(), {file, Variant::Str(u""), z, z, z, z});
        if (name == u"InsertVideo") return CallBool(name.c_str(), {file, Variant::Str(u""), Variant::Str(u""), z, z, z, z});
        return CallBool(name.c_str(), {file});
    }
};

TEST_F(MemberResults, MediaFilesOfTwoGibibytesOrMoreAreRefusedWithTheLimitNamed)
{
    const fs::path png = Picture();
    const fs::path avi = testsupport::MakeClip(testsupport::ClipFormat::kAvi);
    const fs::path wav = testsupport::MakeClip(testsupport::ClipFormat::kWav);
    ASSERT_FALSE(avi.empty());
    ASSERT_FALSE(wav.empty());
    const struct {
        const char* member;
        fs::path file;
        const char* ext;
    } rows[] = {
        {"InsertImage", png, ".png"}, {"AppendImage", png, ".png"}, {"InsertVideo", avi, ".avi"},
        {"AppendVideo", avi, ".avi"}, {"InsertAudio", wav, ".wav"}, {"AppendAudio", wav, ".wav"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.member);
        for (const std::uint64_t size : {kTwoGiB, kFourGiB + 100}) {
            SCOPED_TRACE(size);
            const fs::path big = Padded(row.file, (std::string("big") + row.ext).c_str(), size);
            const int objects = body().GetObjectCount();
            const std::int64_t images = doc().GetImageStore().GetCount();
            const std::int64_t clips = doc().GetVideoStore().GetCount() + doc().GetAudioStore().GetCount();
            doc().SetModified(false);
            plat::ClearMessageBoxLog();
            EXPECT_FALSE(Insert(row.member, big));
            EXPECT_EQ(LimitMessages(), 1);
            EXPECT_EQ(body().GetObjectCount(), objects);
            EXPECT_EQ(doc().GetImageStore().GetCount(), images);
            EXPECT_EQ(doc().GetVideoStore().GetCount() + doc().GetAudioStore().GetCount(), clips);
            EXPECT_FALSE(doc().IsModified());
            fs::remove(big);
        }
        // The same file at its own size goes in: the refusal was the size's.
        plat::ClearMessageBoxLog();
        EXPECT_TRUE(Insert(row.member, Padded(row.file, (std::string("own") + row.ext).c_str(), 0)));
        EXPECT_EQ(LimitMessages(), 0);
    }
    EXPECT_NE(MediaSizeLimitMessage().find(u"2147483647"), plat::String::npos);
}

TEST_F(MemberResults, ASaveNeverWritesAMediaEntryShorterThanItsFile)
{
    ASSERT_TRUE(Insert("InsertImage", Picture()));
    const fs::path saved = Folder() / "saved.qln";
    const Variant target = Variant::Str(plat::Utf8ToUtf16(saved.string()));
    ASSERT_TRUE(CallBool(u"FileSave", {target}));
    const std::string before = ReadBytes(saved);
    const fs::path copy = plat::Utf16ToUtf8(doc().GetImageStore().GetAt(0)->GetFilePath());
    const std::uint64_t own = fs::file_size(copy);
    // The working copy grown since it was taken in: by a little, past 2 GiB, and past
    // 4 GiB (where the low 32 bits of its size are small).
    for (const std::uint64_t size : {own + 1000, kTwoGiB + 5, kFourGiB + own}) {
        SCOPED_TRACE(size);
        fs::resize_file(copy, size);
        plat::ClearMessageBoxLog();
        EXPECT_FALSE(CallBool(u"FileSave", {target}));
        EXPECT_EQ(LimitMessages(), 1);
        EXPECT_TRUE(ReadBytes(saved) == before) << "the old file was not kept whole";
    }
    fs::resize_file(copy, own);
    EXPECT_TRUE(CallBool(u"FileSave", {target}));
}

TEST_F(MemberResults, InsertStringIsFalseWhenTheTextLimitRefusesIt)
{
    SetTextLimit(20);
    EXPECT_TRUE(CallBool(u"InsertString", {Variant::Str(u"0123456789")}));
    plat::ClearMessageBoxLog();
    EXPECT_FALSE(CallBool(u"InsertString", {Variant::Str(u"past the limit of twenty")}));
    ASSERT_EQ(plat::GetMessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::GetMessageBoxLog()[0].text, TextLimitMessage());
    EXPECT_EQ(Text(), "0123456789");
    // Nothing to type is no refusal.
    EXPECT_TRUE(CallBool(u"InsertString", {Variant::Str(u"")}));
    EXPECT_TRUE(CallBool(u"InsertString", {Variant::Str(u"abc")}));
    EXPECT_EQ(Text(), "0123456789abc");
}

} // namespace
