// The clips of the companion player's kinds (RealMedia, Windows Media, Flash) and the HTML
// fragments of every clip object, on clips made at test time.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_body.h"
#include "document/doc_header.h"
#include "document/format_state.h"
#include "document/page_object_list.h"
#include "document/statistics.h"
#include "document/units.h"
#include "media/clip_objects.h"
#include "media/clip_play_rule.h"
#include "media/external_player.h"
#include "media/media_store.h"
#include "media/video_dlgs.h"
#include "objects/object_prop_dlg.h"
#include "platform/com/registry.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"
#include "resources/res_dialogs.h"
#include "resources/res_dib.h"
#include "tests/media/clip_record_support.h"
#include "tests/media/image_object_support.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/media_clips.h"

using namespace imagetest;
using testsupport::ClipFormat;

namespace {

using namespace cliptest;

// Copies the bytes one for one into a string, so a UTF-16 page comes back as its raw little-endian
// bytes for comparison with Wide.
std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// UTF-16LE bytes of ASCII text, as the UTF-16 page holds it.
std::string Wide(const std::string& ascii)
{
    // Appending a zero byte after each char gives its UTF-16LE code unit; this holds only for
    // characters below 0x80.
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// A colour of the placeholder picture at its own pixel (x, y).
plat::ColorRef PlaceholderPixel(const char16_t* name, int x, int y)
{
    // Draws the resource picture into a bitmap of its own size, so its colour can be compared with
    // what Centre reads off a rendered clip.
    CResDib dib;
    EXPECT_TRUE(dib.Load(name));
    std::unique_ptr<plat::Bitmap> bitmap = plat::Bitmap::Create(dib.Width(), dib.Height());
    plat::MemoryDc dc;
    // The previous bitmap is selected back before GetPixel, so the memory DC no longer holds this
    // one when it is read.
    plat::Bitmap* previous = dc.Select(bitmap.get());
    dib.DrawAtOrigin(dc);
    dc.Select(previous);
    return bitmap->GetPixel(x, y);
}

// Fixture that gives each test its own scratch folder, with a private registry folder and program
// folder, plus a shown document d that Insert adds clips to.
class StreamClips : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the test and emptied first, so files left by an earlier run
        // cannot sway the is_empty and copy checks.
        dir = Scratch() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "registry");
        std::filesystem::create_directories(dir / "programs");
        ::setenv("QUILN_REGISTRY_DIR", (dir / "registry").c_str(), 1);
        // The registry folder set through QUILN_REGISTRY_DIR receives the companion's request
        // values, and the companion is looked for in the empty programs folder, so a test has no
        // companion until InstallCompanion.
        SetMediaProgramFolder(plat::Utf8ToUtf16((dir / "programs").string()));
        // Clears the modal log so Boxes sees only this test's message boxes.
        plat::ClearModalLog();
    }
    void TearDown() override
    {
        // Resets the program folder, the environment, the modal handler and queued answers, so the
        // next test starts without a companion, a test poster or leftover answers.
        SetMediaProgramFolder(u"");
        ::unsetenv("QUILN_REGISTRY_DIR");
        ::unsetenv("QUILN_TEST_POSTER");
        plat::SetModalHandler({});
        plat::ClearModalAnswers();
    }
    void InstallCompanion()
    {
        // copy_file with default options fails when the target exists, so this is called at most
        // once per test.
        std::filesystem::copy_file(COMPANION_PROGRAM, dir / "programs" / "QuilnReal");
    }
    CStreamClipObject& Last() const
    {
        // Takes the last object in the body; dynamic_cast to a reference throws std::bad_cast if
        // that object is not a stream clip.
        return dynamic_cast<CStreamClipObject&>(*d.Body().GetObject(d.Body().GetObjectCount() - 1));
    }
    // Inserted at 3000 x 2250 twips (200 x 150 pixels).
    CStreamClipObject& Insert(std::uint16_t type, const plat::String& source)
    {
        // Each insert call returns 1 on success; an unknown type leaves made at 0, fails the
        // expectation, and Last then returns whatever object is last.
        int made = 0;
        if (type == kNodeRealMedia) made = d.doc.InsertRealMedia(source, u"", u"", 1440, 2000, 3000, 2250);
        if (type == kNodeWmv) made = d.doc.InsertWmv(source, u"", u"", 1440, 2000, 3000, 2250);
        if (type == kNodeFlash) made = d.doc.InsertFlash(source, u"", u"", 1440, 2000, 3000, 2250);
        EXPECT_EQ(made, 1);
        return Last();
    }
    // The centre of the picture as drawn.
    static plat::ColorRef Centre(CFloatObject& clip)
    {
        const plat::Rect b = clip.m_bounds;
        // The bitmap is one pixel larger than the box at 15 twips a pixel: a 3000 x 2250 box gives
        // 201 x 151.
        std::unique_ptr<plat::Bitmap> shot = clip.RenderBitmap(b.Width() / 15 + 1, b.Height() / 15 + 1, 0);
        EXPECT_TRUE(shot);
        // m_width / 30 is half the width in pixels: 3000 / 30 = 100 and 2250 / 30 = 75, the centre
        // of a 200 x 150 picture. A missing bitmap yields colour 0 after the failed expectation.
        return shot ? shot->GetPixel(clip.m_width / 30, clip.m_height / 30) : 0;
    }
    std::filesystem::path dir;
    ShownDoc d;
};

std::vector<plat::String> Boxes()
{
    // Collects only the texts of the logged message boxes, in the order they were shown.
    std::vector<plat::String> texts;
    for (const plat::MessageBoxRecord& box : plat::GetMessageBoxLog()) texts.push_back(box.text);
    return texts;
}

} // namespace

TEST_F(StreamClips, LocalClipsShowTheirFirstFrameAndAnAddressItsPlaceholderOrTheCompanionsPoster)
{
    struct Case {
        std::uint16_t type;
        ClipFormat format;
        // Pointer to the member query that must answer true for the clip's kind.
        bool (CFloatObject::*query)() const;
    } cases[] = {
        {kNodeRealMedia, ClipFormat::kRm, &CFloatObject::IsRealMedia},
        {kNodeWmv, ClipFormat::kWmv, &CFloatObject::IsWmv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CStreamClipObject& clip = Insert(c.type, ClipPath(c.format));
        EXPECT_TRUE((clip.*c.query)());
        // These kinds answer their own query while IsVideo stays false.
        EXPECT_FALSE(clip.IsVideo());
        EXPECT_EQ(clip.GetNaturalSize(), plat::Size(200, 150));
        ASSERT_FALSE(clip.m_posterKey.empty()) << "frame 0 became the poster";
        // Frame 0 of the test clips has a known colour; NearColor allows for codec loss, and the
        // hex output shows the actual colour on failure.
        EXPECT_TRUE(testsupport::NearColor(Centre(clip), testsupport::ClipFrameColor(0))) << std::hex << Centre(clip);
    }

    // An address without a companion: the placeholder at once, no wait.
    const auto before = std::chrono::steady_clock::now();
    CStreamClipObject& live = Insert(kNodeRealMedia, u"rtsp://media.example/live.rm");
    // The 800 ms bound shows that inserting an address without a companion does not wait on
    // anything.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(800));
    EXPECT_TRUE(live.m_posterKey.empty());
    // (100, 75) is the centre of the 200 x 150 placeholder, the same point Centre reads.
    EXPECT_EQ(Centre(live), PlaceholderPixel(u"IDB_REALAUDIO", 100, 75));
    // The three placeholders are 200 x 150 and differ.
    for (const char16_t* name : {u"IDB_REALAUDIO", u"IDB_FLASH", u"IDB_WMVVIDEO"}) {
        CResDib dib;
        ASSERT_TRUE(dib.Load(name));
        EXPECT_EQ(plat::Size(dib.Width(), dib.Height()), plat::Size(200, 150));
    }
    // Different centre colours show each kind has its own placeholder, so a mix-up between kinds
    // would be caught.
    EXPECT_NE(PlaceholderPixel(u"IDB_FLASH", 100, 75), PlaceholderPixel(u"IDB_WMVVIDEO", 100, 75));
    EXPECT_EQ(Centre(Insert(kNodeFlash, u"http://media.example/a.swf")), PlaceholderPixel(u"IDB_FLASH", 100, 75));

    // With the test's companion installed the address's poster comes from it.
    InstallCompanion();
    // A 40 x 30 blue picture, named to the installed test companion through QUILN_TEST_POSTER as
    // the poster to hand back.
    const std::string poster = Picture("companion-poster.jpg", "-size 40x30 xc:blue");
    ::setenv("QUILN_TEST_POSTER", poster.c_str(), 1);
    CStreamClipObject& answered = Insert(kNodeRealMedia, u"rtsp://media.example/other.rm");
    ASSERT_FALSE(answered.m_posterKey.empty());
    // The companion's blue picture, not the placeholder, now shows at the centre.
    EXPECT_TRUE(testsupport::NearColor(Centre(answered), plat::Rgb(0, 0, 255))) << std::hex << Centre(answered);

    CStatistics stats;
    // Five clips were inserted, two local files and three addresses; each counts once as video and
    // none as audio.
    for (int i = 0; i < d.Body().GetObjectCount(); ++i) d.Body().GetObject(i)->CountStatistics(stats);
    EXPECT_EQ(stats[CStatistics::kVideo], 5);
    EXPECT_EQ(stats[CStatistics::kAudio], 0);
}

TEST_F(StreamClips, ExportsGiveTheClipOrTheAddress)
{
    const plat::String swf = ClipPath(ClipFormat::kSwf);
    struct Case {
        std::uint16_t type;
        plat::String source;
        int kind;
        plat::String ext;
        std::string contents; // empty: the bytes of the source file
    } cases[] = {
        {kNodeRealMedia, u"rtsp://media.example/live%20now.rm", 6, u".txt", "rtsp://media.example/live%20now.rm"},
        {kNodeFlash, u"http://media.example/a.swf", 7, u".txt", "http://media.example/a.swf"},
        {kNodeWmv, u"http://media.example/a.wmv", 7, u".txt", "http://media.example/a.wmv"},
        {kNodeFlash, swf, 5, u".swf", ""},
        // Links of the other scheme export their address too, not a copy from it.
        {kNodeRealMedia, u"http://media.example/b.rm", 7, u".txt", "http://media.example/b.rm"},
        {kNodeWmv, u"rtsp://media.example/b.wmv", 6, u".txt", "rtsp://media.example/b.wmv"},
    };
    // Checks each clip's export kind and extension, then the written file: the address text for a
    // link, or a byte copy of the source for a local file.
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.source));
        CStreamClipObject& clip = Insert(c.type, c.source);
        EXPECT_EQ(clip.GetExportKind(), c.kind);
        EXPECT_EQ(clip.GetExportExt(), c.ext);
        const std::string out = (dir / ("export" + plat::Utf16ToUtf8(c.ext))).string();
        ASSERT_TRUE(clip.ExportFile(plat::Utf8ToUtf16(out)));
        // An empty contents field selects the source file's own bytes as the expected contents.
        EXPECT_EQ(Bytes(out), c.contents.empty() ? Bytes(plat::Utf16ToUtf8(c.source)) : c.contents);
    }
    // A video linked by "rtsp:" exports its address as well.
    ASSERT_EQ(d.doc.InsertVideo(u"rtsp://media.example/v.avi", 320, 240, 50, u"", u"", 1440, 2000, 3000, 2250), 1);
    // The inserted video is the last object; it is taken as a float object because it is not a
    // stream clip, which Last would require.
    CFloatObject& video = *d.Body().GetObject(d.Body().GetObjectCount() - 1);
    EXPECT_EQ(video.GetExportKind(), 6);
    EXPECT_EQ(video.GetExportExt(), u".txt");
    // Without a store entry: a picture of itself.
    CFlashObject lone(&d.doc, nullptr);
    // A clip built with no key has no store entry, so it exports a picture of itself as JPEG.
    EXPECT_EQ(lone.GetExportKind(), 2);
    EXPECT_EQ(lone.GetExportExt(), u".jpg");
}

TEST_F(StreamClips, RecordsKeepTheKeysInEveryMode)
{
    CStreamClipObject& wmv = Insert(kNodeWmv, ClipPath(ClipFormat::kWmv));
    CStreamClipObject& live = Insert(kNodeRealMedia, u"rtsp://media.example/live.rm");
    for (int mode : {kArchiveFile, kArchiveUndo, kArchiveClipboard, kArchiveInsert}) {
        SCOPED_TRACE(mode);
        // Insert mode reads a record saved in file mode, so that mode is used for saving in its
        // place.
        const int saveMode = mode == kArchiveInsert ? kArchiveFile : mode;
        for (CStreamClipObject* source : {&wmv, &live}) {
            // Round trip through SaveRecord and a load archive over the same bytes; the object
            // type is chosen from the source's own query.
            plat::MemFile in(SaveRecord(*source, saveMode));
            plat::Archive ar(in, plat::Archive::kLoad);
            std::unique_ptr<CStreamClipObject> back;
            if (source->IsWmv()) back = std::make_unique<CWmvObject>(&d.doc, nullptr);
            else back = std::make_unique<CRealMediaObject>(&d.doc, nullptr);
            back->Load(ar, mode);
            // Reading one more byte must throw, proving Load consumed the record exactly.
            EXPECT_THROW(ar.ReadU8(), plat::ArchiveException) << "the record was read to its end";
            // OnLoaded runs after Load, and only then is the poster checked.
            back->OnLoaded();
            EXPECT_EQ(back->m_key, source->m_key);
            EXPECT_EQ(back->m_posterKey, source->m_posterKey);
            EXPECT_EQ(back->m_bounds, source->m_bounds);
            EXPECT_EQ(back->GetPoster().HasPicture(), !source->m_posterKey.empty());
        }
    }
    // Only the local WMV had a poster (the live address has none), and no reload added another
    // entry.
    EXPECT_EQ(d.doc.GetImageStore().GetCount(), 1) << "no poster was made again";

    // The clipboard record ends with the key, the clip's path and the poster key.
    const Record clipboard = SaveRecord(wmv, kArchiveClipboard);
    // Builds the expected tail by writing the three strings with the same archive, so the
    // comparison does not depend on how strings are encoded.
    plat::MemFile tail;
    {
        plat::Archive ar(tail, plat::Archive::kStore);
        ar.WriteString(wmv.m_key);
        ar.WriteString(wmv.ClipPath());
        ar.WriteString(wmv.m_posterKey);
    }
    // Keeps the iterator arithmetic below inside the record.
    ASSERT_GE(clipboard.size(), tail.Data().size());
    EXPECT_EQ(Record(clipboard.end() - static_cast<std::ptrdiff_t>(tail.Data().size()), clipboard.end()), tail.Data());
}

TEST_F(StreamClips, AVersionOneZeroFileSkipsSixteenBytesAndMakesAFreshPoster)
{
    CStreamClipObject& rm = Insert(kNodeRealMedia, ClipPath(ClipFormat::kRm));
    CStreamClipObject& flash = Insert(kNodeFlash, u"http://media.example/a.swf");
    // Both native records with 16 bytes in place of their poster keys.
    Record bytes;
    for (CStreamClipObject* clip : {&rm, &flash}) {
        Record one = SaveRecord(*clip, kArchiveFile);
        // Drops the encoded poster-key string that closes each record and puts 16 arbitrary bytes
        // in its place; the records are then joined, RM first and Flash second.
        one.resize(one.size() - StringBytes(clip->m_posterKey).size());
        one.insert(one.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    // Marks the document as read from version 1.0, whose records hold 16 bytes where the poster
    // key now goes; the return stops the test if the helper's assertion failed.
    ReadAsVersionOneZero(d.doc);
    if (HasFatalFailure()) return;
    // Without the old poster in the store the fresh one is a new entry.
    d.doc.GetImageStore().RemoveAll();
    // Each mode reads both records in turn from a fresh archive over the same bytes.
    for (int mode : {kArchiveFile, kArchiveInsert}) {
        SCOPED_TRACE(mode);
        plat::MemFile in(bytes);
        plat::Archive ar(in, plat::Archive::kLoad);
        CRealMediaObject r(&d.doc, nullptr);
        r.Load(ar, mode);
        // After Load the key is empty; the fresh poster comes only from OnLoaded.
        EXPECT_TRUE(r.m_posterKey.empty());
        r.OnLoaded();
        EXPECT_EQ(r.m_key, rm.m_key);
        ASSERT_FALSE(r.m_posterKey.empty()) << "a fresh poster of frame 0";
        EXPECT_TRUE(r.GetPoster().HasPicture());
        CFlashObject f(&d.doc, nullptr);
        // The Flash address gets no poster, so its key stays empty; the throw below shows both
        // 16-byte fields were skipped.
        f.Load(ar, mode);
        EXPECT_EQ(f.m_key, flash.m_key);
        EXPECT_TRUE(f.m_posterKey.empty());
        EXPECT_THROW(ar.ReadU8(), plat::ArchiveException);
    }
}

TEST_F(StreamClips, APastedClipJoinsTheOtherDocumentsStoreWithANewPoster)
{
    CStreamClipObject& rm = Insert(kNodeRealMedia, ClipPath(ClipFormat::kRm));
    ShownDoc other;
    // The clipboard record is loaded into an object of the other document, and OnLoaded then
    // registers the clip in that document's video store.
    plat::MemFile in(SaveRecord(rm, kArchiveClipboard));
    plat::Archive ar(in, plat::Archive::kLoad);
    CRealMediaObject pasted(&other.doc, nullptr);
    pasted.Load(ar, kArchiveClipboard);
    pasted.OnLoaded();
    ASSERT_EQ(other.doc.GetVideoStore().GetCount(), 1);
    EXPECT_FALSE(other.doc.GetVideoStore().GetInfo(pasted.m_key).IsEmpty());
    // Compared by file contents rather than by path.
    EXPECT_TRUE(Bytes(plat::Utf16ToUtf8(pasted.ClipPath())) == Bytes(plat::Utf16ToUtf8(rm.ClipPath())));
    // The poster key names nothing in the other store: the placeholder shows.
    EXPECT_FALSE(pasted.GetPoster().HasPicture());
    // PlaceBox gives the pasted clip the 3000 x 2250 box, so Centre reads (100, 75) of the
    // placeholder.
    pasted.PlaceBox(0, 0, 3000, 2250);
    EXPECT_EQ(Centre(pasted), PlaceholderPixel(u"IDB_REALAUDIO", 100, 75));
}

TEST_F(StreamClips, DragsKeepFourToThreeAndAHandleWinsOverTheBox)
{
    struct Case {
        const char* what;
        plat::Rect box; // left, top, width, height
        std::uint8_t handle;
        plat::Point to; // from the box's top-left corner
        plat::Rect want; // left, top, right, bottom of the picture
    } cases[] = {
        {"bottom-right of 2000 x 1500, far right and a little down: the height governs", {1000, 1000, 2000, 1500},
         40, {3000, 500}, {1000, 1000, 1666, 1500}},
        {"top-left never moves the opposite corner", {1000, 1000, 2000, 1500}, 33, {-500, 300},
         {3000 - 1600, 2500 - 1200, 3000, 2500}},
        {"bottom-left widening moves the right edge back to keep the aspect", {3000, 1000, 2000, 1500}, 35,
         {-1000, 1500}, {2000, 1000, 4000, 2500}},
    };
    // Trace of the cases. In the first, the 2000 x 1500 box dragged to (4000, 1500) asks for 3000
    // x 500; the height wins, 500 * 4 / 3 = 666, so the right edge ends at 1666. In the second,
    // the fixed corner is (3000, 2500) and the drag asks for 2500 x 1200, giving 1600 x 1200. In
    // the third, height 1500 keeps width 2000, so the right edge moves from 5000 back to 4000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRealMediaObject clip(&d.doc, nullptr);
        // PlaceBox takes left, top, width and height, which is why the case's rectangle holds a
        // width and height in its right and bottom.
        clip.PlaceBox(c.box.left, c.box.top, c.box.right, c.box.bottom);
        CPointList handles;
        clip.GetHandles(handles);
        // Handles come in the order of zone codes 33, 35, 38, then 40; this maps a code to its
        // index in the list.
        const int index = c.handle == 33 ? 0 : c.handle == 35 ? 1 : c.handle == 38 ? 2 : 3;
        const CPointNode h = handles.GetNodeAt(index);
        EXPECT_EQ(clip.HitTest(h.m_x, h.m_y, handles), c.handle) << "a handle wins over the box";
        // A point 300 twips inside the box, away from every handle, hits the box zone 18.
        EXPECT_EQ(clip.HitTest(c.box.left + 300, c.box.top + 300, handles), 18);
        // The drag's zone is taken from m_tableZone, so the test sets it to the handle before
        // TrackTo.
        d.doc.GetFormatState()->m_tableZone = c.handle;
        clip.TrackTo(c.box.left + c.to.x, c.box.top + c.to.y);
        // Compares the picture rectangle, built from the bounds' origin plus m_width and m_height,
        // rather than the bounds' own right and bottom.
        EXPECT_EQ(plat::Rect(clip.m_bounds.left, clip.m_bounds.top, clip.m_bounds.left + clip.m_width,
                             clip.m_bounds.top + clip.m_height),
                  c.want);
    }
}

TEST_F(StreamClips, PropertiesTakeTheNoteAndWrapModeAndCancelChangesNothing)
{
    CStreamClipObject& clip = Insert(kNodeFlash, u"http://media.example/a.swf");
    // Cancel runs first, so the OK pass starts from an unchanged clip.
    for (int answer : {plat::kIdCancel, plat::kIdOk}) {
        SCOPED_TRACE(answer);
        bool noteEnabled = false;
        // Ignores other modals by returning nullopt; on the properties dialog it records whether
        // the note field is enabled, presses the wrap button two past the none button, types a
        // note, and closes with this pass's answer.
        plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
            auto* dialog = dynamic_cast<CObjectPropDlg*>(plat::DialogOf(run));
            if (!dialog) return std::nullopt;
            noteEnabled = dialog->GetDlgItem(kIdcObjectNote)->IsWindowEnabled();
            dialog->PressButton(kIdcObjectWrapNone + 2);
            dialog->TypeInto(kIdcObjectNote, u"动画");
            return answer;
        });
        // ShowProperties returns 1 for OK and 0 for Cancel; after Cancel the caption and wrap mode
        // keep their defaults.
        EXPECT_EQ(clip.ShowProperties(), answer == plat::kIdOk ? 1 : 0);
        EXPECT_TRUE(noteEnabled);
        EXPECT_EQ(clip.GetCaption(), answer == plat::kIdOk ? u"动画" : u"");
        EXPECT_EQ(clip.m_wrapMode, answer == plat::kIdOk ? kWrapRight : kWrapBoth);
    }
    EXPECT_GT(clip.m_bounds.Height(), clip.m_height) << "the note is the caption under the picture";
    // Undo reverses the properties change; Last reads the object from the body again instead of
    // using the earlier reference.
    d.doc.EditUndo();
    EXPECT_EQ(Last().GetCaption(), u"");
}

TEST_F(StreamClips, PlayFollowsTheRuleOfTheCompanionsKinds)
{
    CStreamClipObject& wmv = Insert(kNodeWmv, ClipPath(ClipFormat::kWmv));
    // The view is scrolled by (30, 40) pixels, so the expected player rectangle is the clip's box
    // in pixels shifted back by that amount.
    d.window.m_scroll = plat::Point(30, 40);
    plat::Rect want = d.doc.TwipsToPixelsRect(wmv.m_bounds);
    want.Offset(-30, -40);
    plat::Rect playerRect;
    plat::String path;
    // Captures the play dialog's rectangle and path, then cancels it, so Play returns without a
    // running player.
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        auto* dialog = dynamic_cast<CVideoPlayDlg*>(plat::DialogOf(run));
        if (!dialog) return std::nullopt;
        playerRect = dialog->m_playerRect;
        path = dialog->m_clipPath;
        return plat::kIdCancel;
    });
    EXPECT_EQ(wmv.Play(), 1);
    EXPECT_EQ(playerRect, want) << "our player over the picture";
    EXPECT_EQ(path, wmv.ClipPath());
    // A local WMV opens the program's own dialog and raises no message box.
    EXPECT_TRUE(Boxes().empty());

    CStreamClipObject& live = Insert(kNodeRealMedia, u"rtsp://media.example/live.rm");
    // Answers the message box that appears when no companion is installed.
    plat::AnswerNextModal(plat::kIdOk);
    EXPECT_EQ(live.Play(), 1);
    EXPECT_EQ(Boxes(), (std::vector<plat::String>{kCannotPlayMessage})) << "no companion installed";

    // Installed, the companion is handed the address and the call does not wait.
    plat::ClearModalLog();
    InstallCompanion();
    EXPECT_EQ(live.Play(), 1);
    EXPECT_TRUE(Boxes().empty());
    // Play returns before the companion exits; waiting here lets it finish with the request before
    // the key is read.
    CExternalPlayer().WaitForCompanionExit();
    plat::RegValue mode, file;
    ASSERT_EQ(plat::QueryValue(plat::Hive::kCurrentUser, CExternalPlayer::kRequestKey, u"PlayMode", &mode),
              plat::RegStatus::kOk);
    ASSERT_EQ(plat::QueryValue(plat::Hive::kCurrentUser, CExternalPlayer::kRequestKey, u"RealFile", &file),
              plat::RegStatus::kOk);
    // The request key holds the play mode and the address handed to the companion.
    EXPECT_EQ(mode.dword, CExternalPlayer::kPlay);
    EXPECT_EQ(file.text, u"rtsp://media.example/live.rm");
}

// ---- the HTML fragments ----

namespace {

// A fragment's text and the folder it was written to; for the UTF-16 page, the text is the page's
// raw bytes.
struct Page {
    std::string text; // the fragment, the UTF-16 page's as its bytes
    std::filesystem::path folder;
};

Page WriteFragment(CFloatObject& object, const std::filesystem::path& folder, bool wide, bool right,
                   const std::string& ref = "pg.files", const std::string& name = "a-0001")
{
    std::filesystem::create_directories(folder);
    plat::MemFile out;
    const plat::String path = plat::Utf8ToUtf16(folder.string());
    // wide selects WriteHtmlW, the UTF-16 page writer, and right selects right alignment; ref is
    // the folder reference written before a copied file and name its base name.
    const int answer = wide ? object.WriteHtmlW(out, path, plat::Utf8ToUtf16(ref), plat::Utf8ToUtf16(name), right)
                            : object.WriteHtml(out, path, plat::Utf8ToUtf16(ref), plat::Utf8ToUtf16(name), right);
    EXPECT_EQ(answer, 1);
    return {Text(out.Data()), folder};
}

// W and H of the fragments: the box in pixels at zoom 1.0 on the desktop.
plat::Size BoxPixels(const CFloatObject& object)
{
    const plat::Dc desktop;
    const plat::Rect b = object.m_bounds;
    // Both corners are converted and then subtracted, so the size is the distance between the
    // converted edges.
    const plat::Rect px = TwipsToPixelsRect(desktop, 1.0, b.left, b.top, b.right, b.bottom);
    return plat::Size(px.right - px.left, px.bottom - px.top);
}

std::string MediaPlayer(plat::Size s, const std::string& align, const std::string& file, bool audio, bool wide)
{
    // On the UTF-16 page, width, height and align values are quoted and each param closes with
    // "/>"; audio sets ShowControls and ShowStatusBar to "1", otherwise "0".
    const std::string q = wide ? "\"" : "";
    const std::string end = wide ? "/>\n" : ">\n";
    const std::string shown = audio ? "\"1\"" : "\"0\"";
    return "<object id=\"MSMediaPlayer\"  classid=\"CLSID:22d6f312-b0f6-11d0-94ab-0080c74c7e95\"  standby=\"Loading "
           "Microsoft Media Player components...\" type=\"application/x-oleobject\" width=" +
           q + std::to_string(s.cx) + q + " height=" + q + std::to_string(s.cy) + q + " align=" + q + align + q +
           ">\n" + "<param name=\"FileName\" value=\"" + file + "\"" + end + "<param name=\"AutoStart\" VALUE=\"False\"" +
           end + "<param name=\"AutoSize\" value=\"0\"" + end + "<param name=\"ShowPositionControls\" value=\"0\"" + end +
           "<param name=\"ShowControls\" value=" + shown + end + "<param name=\"ShowDisplay\" value=\"0\"" + end +
           "<param name=\"ShowStatusBar\" value=" + shown + end + "<param Name=\"AnimationAtStart\" Value=\"false\"" +
           end + "<param Name=\"TransparentAtStart\" Value=\"false\"" + end + "</object>\n";
}

} // namespace

TEST_F(StreamClips, RealMediaFragmentsAsTheTablesGiveThem)
{
    CStreamClipObject& rm = Insert(kNodeRealMedia, ClipPath(ClipFormat::kRm));
    const plat::Size s = BoxPixels(rm);
    // H20 is the table height: the picture plus the 20-pixel row of the control panel.
    const std::string W = std::to_string(s.cx), H = std::to_string(s.cy), H20 = std::to_string(s.cy + 20);

    // The 8-bit page, a local clip: copied as NAME.rm, SRC names the copy, both consoles
    // carry the name, the table 20 pixels taller.
    const Page narrow = WriteFragment(rm, dir / "narrow", false, true);
    // Values stay unquoted on the 8-bit page; SRC joins the reference, the name and the clip's
    // extension as pg.files/a-0001.rm.
    EXPECT_EQ(narrow.text,
              "<table width=" + W + " height=" + H20 + " align=right>\n<tr>\n"
              "<OBJECT classid=clsid:CFCDAA03-8BE4-11cf-B84B-0020AFBBCCFA name=player width=" + W + " height=" + H +
              ">\n<PARAM NAME=\"AUTOSTART\" VALUE=0>\n<PARAM NAME=\"SHUFFLE\" VALUE=0>\n"
              "<PARAM NAME=\"PREFETCH\" VALUE=0>\n<PARAM NAME=\"NOLABELS\" VALUE=0>\n"
              "<PARAM NAME=\"SRC\" VALUE=pg.files/a-0001.rm>\n<PARAM NAME=\"CONTROLS\" VALUE=ImageWindow>\n"
              "<PARAM NAME=\"CONSOLE\" VALUE=a-0001>\n<PARAM NAME=\"LOOP\" VALUE=0>\n<PARAM NAME=\"NUMLOOP\" VALUE=1>\n"
              "<PARAM NAME=\"CENTER\" VALUE=0>\n<PARAM NAME=\"MAINTAINASPECT\" VALUE=1>\n"
              "<PARAM NAME=\"BACKGROUNDCOLOR\" VALUE=#ffffff>\n</OBJECT><BR>\n"
              "<OBJECT classid=clsid:CFCDAA03-8BE4-11cf-B84B-0020AFBBCCFA name=control width=" + W +
              " height=20>\n<PARAM NAME=\"CONTROLS\" VALUE=ControlPanel>\n<PARAM NAME=\"CONSOLE\" VALUE=a-0001>\n"
              "</OBJECT>\n</tr>\n</table>\n");
    // The copy's bytes equal the source file's.
    EXPECT_EQ(Bytes((dir / "narrow" / "a-0001.rm").string()), Bytes(plat::Utf16ToUtf8(rm.ClipPath())));
    EXPECT_TRUE(rm.m_exportName.empty()) << "the 8-bit page leaves the export name alone";

    // The UTF-16 page, an "rtsp:" link: no copy, SRC holds the address, which becomes the
    // export name.
    CStreamClipObject& live = Insert(kNodeRealMedia, u"rtsp://media.example/live.rm");
    // Left alignment this time, as right is false.
    const Page wide = WriteFragment(live, dir / "wide", true, false);
    const plat::Size l = BoxPixels(live);
    const std::string LW = std::to_string(l.cx);
    EXPECT_EQ(wide.text,
              Wide("<table width=\"" + LW + "\" height=\"" + std::to_string(l.cy + 20) +
                   "\" align=\"left\">\n<tr>\n"
                   "<object classid=\"clsid:CFCDAA03-8BE4-11cf-B84B-0020AFBBCCFA\" name=\"player\" width=\"" + LW +
                   "\" height=\"" + std::to_string(l.cy) +
                   "\">\n<PARAM NAME=\"AUTOSTART\" VALUE=\"0\"/>\n<PARAM NAME=\"SHUFFLE\" VALUE=\"0\"/>\n"
                   "<PARAM NAME=\"PREFETCH\" VALUE=\"0\"/>\n<PARAM NAME=\"NOLABELS\" VALUE=\"0\"/>\n"
                   "<PARAM NAME=\"SRC\" VALUE=\"rtsp://media.example/live.rm\"/>\n"
                   "<PARAM NAME=\"CONTROLS\" VALUE=\"ImageWindow\"/>\n<PARAM NAME=\"CONSOLE\" VALUE=\"a-0001\"/>\n"
                   "<PARAM NAME=\"LOOP\" VALUE=\"0\"/>\n<PARAM NAME=\"NUMLOOP\" VALUE=\"1\"/>\n"
                   "<PARAM NAME=\"CENTER\" VALUE=\"0\"/>\n<PARAM NAME=\"MAINTAINASPECT\" VALUE=\"1\"/>\n"
                   "<PARAM NAME=\"BACKGROUNDCOLOR\" VALUE=\"#ffffff\"/>\n</OBJECT><BR>\n"
                   "<OBJECT classid=\"clsid:CFCDAA03-8BE4-11cf-B84B-0020AFBBCCFA\" name=\"control\" width=\"" + LW +
                   "\" height=\"20\">\n<PARAM NAME=\"CONTROLS\" VALUE=\"ControlPanel\"/>\n"
                   "<PARAM NAME=\"CONSOLE\" VALUE=\"a-0001\"/>\n</OBJECT>\n</tr>\n</table>\n"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "wide")) << "a link is not copied";
    EXPECT_EQ(live.m_exportName, u"rtsp://media.example/live.rm");
}

TEST_F(StreamClips, FlashFragmentsAsTheTablesGiveThem)
{
    // The address holds "%20", quotes and an ampersand, to check escaping in both the movie param
    // and the embed source.
    CStreamClipObject& link = Insert(kNodeFlash, u"http://media.example/a%20b.swf?x=1&y=\"2\"");
    const plat::Size s = BoxPixels(link);
    const std::string W = std::to_string(s.cx), H = std::to_string(s.cy);
    // The 8-bit page of a link: the address in both places, "%" unchanged, the quote and
    // the ampersand escaped; line 9 without a line end.
    const std::string url = "http://media.example/a%20b.swf?x=1&amp;y=&quot;2&quot;";
    EXPECT_EQ(WriteFragment(link, dir / "link", false, false).text,
              "<object classid=clsid:D27CDB6E-AE6D-11cf-96B8-444553540000 \n"
              "codeBase=http://download.flashplayer.example/pub/shockwave/cabs/flash/swflash.cab#version=6,0,29,0 \n"
              "width=" + W + " height=" + H + " align=left>\n<param name=\"movie\" value=\"" + url +
              "\">\n<param name=\"quality\" VALUE=\"high\">\n<embed src=\"" + url +
              "\" quality=\"high\" \npluginspage=\"http://www.flashplayer.example/go/getflashplayer\" \n"
              "type=\"application/x-shockwave-flash\" \nwidth=" + W + " height=" + H + "></embed></object>\n");
    // A link is only named in the page, never copied, so the folder stays empty.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "link"));

    // The UTF-16 page of a local movie, its folder named with a "%": the copy keeps the
    // clip's own extension.
    CStreamClipObject& movie = Insert(kNodeFlash, ClipPath(ClipFormat::kSwf));
    // The reference "p%41ge" appears verbatim before the copy's name, so the writer leaves "%" in
    // the folder reference as it is.
    const Page wide = WriteFragment(movie, dir / "wide", true, true, "p%41ge");
    const std::string ref = "p%41ge/a-0001.swf";
    EXPECT_EQ(wide.text,
              Wide("<object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" \n"
                   "codeBase=\"http://download.flashplayer.example/pub/shockwave/cabs/flash/swflash.cab"
                   "#version=6,0,29,0 \" \nwidth=\"" + W + "\" height=\"" + H +
                   "\" align=\"right\">\n<param name=\"movie\" value=\"" + ref +
                   "\"/>\n<param name=\"quality\" VALUE=\"high\"/>\n<embed src=\"" + ref +
                   "\" quality=\"high\" \npluginspage=\"http://www.flashplayer.example/go/getflashplayer\" \n"
                   "type=\"application/x-shockwave-flash\" \nwidth=" + W + " height=" + H + "></embed></object>\n"));
    // The copy has the source's bytes, and the export name becomes the copy's full path.
    EXPECT_EQ(Bytes((dir / "wide" / "a-0001.swf").string()), Bytes(plat::Utf16ToUtf8(movie.ClipPath())));
    EXPECT_EQ(movie.m_exportName, plat::Utf8ToUtf16((dir / "wide" / "a-0001.swf").string()));
}

TEST_F(StreamClips, MediaPlayerFragmentsOfWindowsMediaVideoAndSoundClips)
{
    const plat::String avi = ClipPath(ClipFormat::kAvi);
    // A Windows Media video and a video clip of the same file, size and alignment write the
    // same fragment.
    CStreamClipObject& wmv = Insert(kNodeWmv, avi);
    // The same file with the same 3000 x 2250 box at the same place, so both objects get the same
    // pixel size.
    ASSERT_EQ(d.doc.InsertVideo(avi, 320, 240, 50, u"", u"", 1440, 2000, 3000, 2250), 1);
    CFloatObject& video = *d.Body().GetObject(d.Body().GetObjectCount() - 1);
    ASSERT_EQ(BoxPixels(video), BoxPixels(wmv));
    const plat::Size s = BoxPixels(wmv);
    // Both passes write into the same folders, so the second pass overwrites the copies of the
    // first.
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        const Page a = WriteFragment(wmv, dir / "wmv", wide, true);
        const Page b = WriteFragment(video, dir / "video", wide, true);
        // Both kinds keep the source's ".avi" extension on the copy.
        const std::string want = MediaPlayer(s, "right", "pg.files/a-0001.avi", false, wide);
        EXPECT_EQ(a.text, wide ? Wide(want) : want);
        EXPECT_EQ(b.text, a.text);
        EXPECT_EQ(Bytes((dir / "video" / "a-0001.avi").string()), Bytes(plat::Utf16ToUtf8(avi)));
    }

    // A sound clip shows the controls and the status bar; a linked one names its address.
    ASSERT_EQ(d.doc.InsertAudio(ClipPath(ClipFormat::kWav), 2499, u"", 1440, 6000, 1500, 1500), 1);
    // A local sound clip written on the UTF-16 page, left aligned, with the controls and status
    // bar shown.
    CFloatObject& sound = *d.Body().GetObject(d.Body().GetObjectCount() - 1);
    EXPECT_EQ(WriteFragment(sound, dir / "sound", true, false).text,
              Wide(MediaPlayer(BoxPixels(sound), "left", "pg.files/a-0001.wav", true, true)));
    EXPECT_EQ(sound.m_exportName, plat::Utf8ToUtf16((dir / "sound" / "a-0001.wav").string()));
    // The address's "<" and ">" must appear as &lt; and &gt; in the FileName value.
    ASSERT_EQ(d.doc.InsertAudio(u"http://media.example/t<1>.wav", 2499, u"", 1440, 9000, 1500, 1500), 1);
    CFloatObject& linked = *d.Body().GetObject(d.Body().GetObjectCount() - 1);
    EXPECT_EQ(WriteFragment(linked, dir / "linked", false, false).text,
              MediaPlayer(BoxPixels(linked), "left", "http://media.example/t&lt;1&gt;.wav", true, false));

    // A clip whose key has no store entry is written as a picture of itself.
    CWmvObject lone(&d.doc, nullptr);
    // The lone clip has no key in the store, so placing it is all it needs before writing.
    lone.PlaceBox(1440, 2000, 3000, 2250);
    const Page picture = WriteFragment(lone, dir / "lone", false, false);
    // rfind from position 0 checks that the text starts with "<img width=".
    EXPECT_EQ(picture.text.rfind("<img width=", 0), 0u) << picture.text;
    // The picture goes to a JPEG file named after the fragment.
    EXPECT_TRUE(std::filesystem::exists(dir / "lone" / "a-0001.jpg"));
}

TEST_F(StreamClips, ANativeFileKeepsTheClipsAndTheirPosters)
{
    CStreamClipObject& rm = Insert(kNodeRealMedia, ClipPath(ClipFormat::kRm));
    Insert(kNodeFlash, u"http://media.example/a.swf");
    // The key is kept to compare after reopening the saved file.
    const plat::String posterKey = rm.m_posterKey;
    const std::filesystem::path path = dir / "clips.qln";
    ASSERT_EQ(d.doc.FileSave(plat::Utf8ToUtf16(path.string())), 1);
    ShownDoc other;
    ASSERT_EQ(other.doc.FileOpen(plat::Utf8ToUtf16(path.string()), false), 1);
    ASSERT_EQ(other.Body().GetObjectCount(), 2);
    auto& r = dynamic_cast<CRealMediaObject&>(*other.Body().GetObject(0));
    auto& f = dynamic_cast<CFlashObject&>(*other.Body().GetObject(1));
    EXPECT_EQ(r.m_posterKey, posterKey) << "the saved poster";
    EXPECT_TRUE(r.GetPoster().HasPicture());
    EXPECT_EQ(Bytes(plat::Utf16ToUtf8(r.ClipPath())), Bytes(plat::Utf16ToUtf8(rm.ClipPath())));
    EXPECT_EQ(f.ClipPath(), u"http://media.example/a.swf");
    // The store holds one poster, the RM clip's; the Flash address has none.
    EXPECT_EQ(other.doc.GetImageStore().GetCount(), 1);

    // The fuzz targets' seeds: linked clips of the three kinds.
    ShownDoc links;
    // The non-ASCII third argument puts text beyond ASCII into a seed.
    ASSERT_EQ(links.doc.InsertRealMedia(u"rtsp://media.example/a.rm", u"", u"片段", 1440, 2000, 3000, 2250), 1);
    ASSERT_EQ(links.doc.InsertWmv(u"http://media.example/a.wmv", u"", u"", 1440, 5000, 3000, 2250), 1);
    ASSERT_EQ(links.doc.InsertFlash(u"http://media.example/a.swf", u"", u"", 1440, 8000, 3000, 2250), 1);
    // Writes this document as fuzz seeds for the stream-clips target.
    WriteClipSeeds(links.doc, dir / "stream-links.qln", "stream-clips");
}
