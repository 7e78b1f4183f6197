// The appends of another native file and of objects: what the target keeps, where the
// appended content lands, and files that are refused leaving the document as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "control/object_kinds.h"
#include "document/annotation.h"
#include "document/author_list.h"
#include "document/doc_body.h"
#include "document/line_layout.h"
#include "document/text_item.h"
#include "document/float_object.h"
#include "document/ql_doc.h"
#include "platform/base/system.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/message_box.h"

namespace {

namespace fs = std::filesystem;

// Each test starts from a target document holding the laid-out line "target text", a private
// temporary directory for the files it writes, and an empty message box log.
class Append : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterObjectKinds();
        m_dir = plat::MakePrivateTempDir(plat::TempDirUtf8());
        // The reset, insertion, page regions and whole relayout give the target real page
        // positions and a content bottom before anything is appended.
        m_doc.Reset();
        m_doc.GetBody()->InsertItemsAtCaret(u"target text");
        m_doc.GetBody()->BuildPageRegions();
        m_doc.GetBody()->RelayoutWhole();
        plat::ClearMessageBoxLog();
    }
    // Removes the directory and every file a test wrote into it.
    void TearDown() override { fs::remove_all(m_dir); }
    plat::String Path(const char* name) const { return plat::Utf8ToUtf16((m_dir / name).string()); }
    std::string Text()
    {
        CDocBody& body = *m_doc.GetBody();
        // Reads the whole body, from index 0 through the last item.
        return plat::Utf16ToUtf8(body.GetText(0, body.GetCount() - 1));
    }
    CFloatObject* LastObject()
    {
        CDocBody& body = *m_doc.GetBody();
        // The most recently added object, or null when the body holds none.
        return body.GetObjectCount() ? body.GetObject(body.GetObjectCount() - 1) : nullptr;
    }

    fs::path m_dir;
    CQlDoc m_doc;
};

TEST_F(Append, NativeFileKeepsTargetsRecordsAndPutsItsObjectsAfterTheLastPage)
{
    {
        CQlDoc source;
        source.Reset();
        source.GetBody()->InsertItemsAtCaret(u"appended text");
        source.GetBody()->SetAlignment(kAlignCentre);
        source.GetAuthors().Append(7, u"someone else");
        source.GetAnnotations().Add(7, 0, u"a note");
        // An empty image path inserts nothing and returns 0.
        ASSERT_TRUE(source.InsertImage(u"", u"", 0, 0, 0, 0) == 0); // no picture: nothing
        auto bitmap = plat::Bitmap::Create(40, 30);
        ASSERT_TRUE(bitmap->SavePng(Path("small.png")));
        ASSERT_EQ(source.InsertImage(Path("small.png"), u"", 0, 0, 0, 0), 1);
        ASSERT_TRUE(source.FileSave(Path("source.qln")));
    }
    // Counts taken before the append show that the source's author and annotation records are not
    // merged into the target.
    const int authors = m_doc.GetAuthors().GetCount();
    const int annotations = m_doc.GetAnnotations().GetCount();
    const int targetBottom = m_doc.GetBody()->GetContentBottom();
    ASSERT_EQ(m_doc.AppendQuiln(Path("source.qln")), 1);
    const std::string text = Text();
    // rfind with a start of 0 can only match at 0, so this checks that the target text still comes
    // first.
    EXPECT_EQ(text.rfind("target text", 0), 0u) << text;
    EXPECT_NE(text.find("appended text"), std::string::npos) << text;
    EXPECT_EQ(m_doc.GetAuthors().GetCount(), authors);
    EXPECT_EQ(m_doc.GetAnnotations().GetCount(), annotations);
    // The target's last paragraph end became a page break: the appended text and its
    // picture stand on the page after the old last one, and the appended paragraph keeps
    // its own format.
    CDocBody& body = *m_doc.GetBody();
    // The UTF-16 offset of "appended" is then used as an item index, so the test relies on one
    // item per character.
    const int appended = static_cast<int>(plat::Utf8ToUtf16(text).find(u"appended"));
    ASSERT_GT(appended, 0);
    EXPECT_EQ(body.GetItem(appended - 1)->GetNodeType(), kItemParaPageBreak);
    const int secondPageTop = m_doc.GetPageRect(1).top;
    EXPECT_GE(body.GetItemPagePos(CTextPos(appended, body.GetName())).y, secondPageTop);
    const auto* lastEnd = dynamic_cast<const CParaEndItem*>(body.GetItem(body.GetCount() - 1));
    ASSERT_NE(lastEnd, nullptr);
    EXPECT_EQ(lastEnd->GetParaFormat().m_align, kAlignCentre);
    ASSERT_NE(LastObject(), nullptr);
    EXPECT_EQ(LastObject()->GetNodeType(), kNodeImage);
    // The picture lies below both the old content bottom and the top of the second page, whichever
    // is lower.
    EXPECT_GT(LastObject()->m_bounds.top, std::max(targetBottom, secondPageTop));
    EXPECT_TRUE(m_doc.IsModified());

    // Into an empty body the file comes whole, its first character kept.
    CQlDoc empty;
    empty.Reset();
    // An empty target gets no page break in front, so its text is exactly the source's text.
    ASSERT_EQ(empty.AppendQuiln(Path("source.qln")), 1);
    EXPECT_EQ(plat::Utf16ToUtf8(empty.GetBody()->GetText(0, empty.GetBody()->GetCount() - 1)), "appended text");

    // A file cut short and a file of another kind change nothing.
    std::ifstream in(m_dir / "source.qln", std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Dropping the last 40 bytes gives a file that starts like a document but is truncated.
    std::ofstream(m_dir / "cut.qln", std::ios::binary) << whole.substr(0, whole.size() - 40);
    std::ofstream(m_dir / "other.qln", std::ios::binary) << "not a document";
    const std::string before = Text();
    const int objects = m_doc.GetBody()->GetObjectCount();
    // A truncated file, a file of other content and a file that does not exist must each return 0
    // and leave the text and the object count unchanged.
    for (const char* name : {"cut.qln", "other.qln", "missing.qln"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_doc.AppendQuiln(Path(name)), 0);
        EXPECT_EQ(Text(), before);
        EXPECT_EQ(m_doc.GetBody()->GetObjectCount(), objects);
    }
}

TEST_F(Append, AWidePictureIsFittedIntoHalfThePaperAtTheLeftMarginBelowAll)
{
    auto bitmap = plat::Bitmap::Create(2000, 100);
    ASSERT_TRUE(bitmap->SavePng(Path("wide.png")));
    const int bottom = m_doc.GetBody()->GetContentBottom();
    ASSERT_EQ(m_doc.AppendImage(Path("wide.png")), 1);
    const CFloatObject* picture = LastObject();
    ASSERT_NE(picture, nullptr);
    // Width is half the paper width and height keeps the 2000:100 ratio: a paper 12000 twips wide
    // gives 6000 by 6000*100/2000 = 300, with integer division.
    const int halfPaper = m_doc.GetPaperSizeTwips().cx / 2;
    EXPECT_EQ(picture->m_bounds.right - picture->m_bounds.left, halfPaper);
    EXPECT_EQ(picture->m_bounds.bottom - picture->m_bounds.top, halfPaper * 100 / 2000);
    // The left edge is the left edge of the first page's text area.
    EXPECT_EQ(picture->m_bounds.left, m_doc.GetPageTextRect(0).left);
    // Placed at or below all existing content.
    EXPECT_GE(picture->m_bounds.top, bottom);
    EXPECT_EQ(picture->m_wrapMode, 0);
    // A small one keeps its own size.
    auto small = plat::Bitmap::Create(40, 30);
    ASSERT_TRUE(small->SavePng(Path("small.png")));
    ASSERT_EQ(m_doc.AppendImage(Path("small.png")), 1);
    // 40 pixels at 15 twips a pixel is 600 twips.
    EXPECT_EQ(LastObject()->m_bounds.right - LastObject()->m_bounds.left, 40 * 15);
    // A later append stacks below the previous picture.
    EXPECT_GE(LastObject()->m_bounds.top, picture->m_bounds.bottom);
    EXPECT_EQ(m_doc.AppendImage(Path("missing.png")), 0);
}

TEST_F(Append, ClipsAreMeasuredOrRefused)
{
    // Fixture clips come from the directory named by QUILN_FIXTURES, and the test fails when it is
    // unset.
    const char* root = std::getenv("QUILN_FIXTURES");
    ASSERT_NE(root, nullptr);
    const fs::path video = fs::path(root) / "video" / "pass" / "testsrc_32x24_5_frames.avi";
    const fs::path sound = fs::path(root) / "audio" / "pass" / "tone_8khz.wav";
    ASSERT_EQ(m_doc.AppendVideo(plat::Utf8ToUtf16(video.string())), 1);
    EXPECT_EQ(LastObject()->GetNodeType(), kNodeVideo);
    // The 32-pixel-wide clip gives 32 * 15 = 480 twips.
    EXPECT_EQ(LastObject()->m_bounds.right - LastObject()->m_bounds.left, 32 * 15);
    ASSERT_EQ(m_doc.AppendAudio(plat::Utf8ToUtf16(sound.string())), 1);
    EXPECT_EQ(LastObject()->GetNodeType(), kNodeAudio);
    const int objects = m_doc.GetBody()->GetObjectCount();
    std::ofstream(m_dir / "text.avi") << "not a clip";
    for (const plat::String& refused : {Path("text.avi"), Path("clip.xyz"), plat::String(u"http://host/clip.avi"),
                                        plat::String(u"http://host/sound.wav"), Path("missing.wav")}) {
        // Each path is offered as both video and audio, so a sum of 0 means both refused it:
        // non-clip content, an unknown extension, addresses that are not Flash movies, and a
        // missing file.
        EXPECT_EQ(m_doc.AppendVideo(refused) + m_doc.AppendAudio(refused), 0) << plat::Utf16ToUtf8(refused);
    }
    EXPECT_EQ(m_doc.GetBody()->GetObjectCount(), objects);
    // A Flash movie at an address is made without a file test, whatever the scheme's case.
    ASSERT_EQ(m_doc.AppendVideo(u"HTTP://host/movie.swf"), 1);
    EXPECT_EQ(LastObject()->GetNodeType(), kNodeFlash);
}

} // namespace
