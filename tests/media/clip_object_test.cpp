/*
 * Tests video and sound clip objects end to end: inserting them from the made clip files, how they
 * render, how they export, their saved records in each archive mode, how damaged saved values are
 * read, pasting into another document, dragging their handles, undo, their property and player
 * dialogs, and a native file round trip. Each test works on the fixture's shown document, whose
 * body's last object is the clip just inserted. Records go through the SaveRecord and LoadRecord
 * helpers, so a record written in one mode is loaded back in the mode under test. Dialogs are
 * answered by a callback registered with AnswerNextModal before the call that opens them, and the
 * callback returns the button the user would have pressed.
 */
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "document/doc_body.h"
#include "document/doc_header.h"
#include "document/page_object_list.h"
#include "document/format_state.h"
#include "document/statistics.h"
#include "media/clip_objects.h"
#include "media/audio_dlgs.h"
#include "media/media_store.h"
#include "media/video_dlgs.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"
#include "tests/media/clip_record_support.h"
#include "tests/media/image_object_support.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/media_clips.h"

using namespace imagetest;
using testsupport::ClipFormat;

namespace {

using namespace cliptest;

// Fixture whose helpers insert a clip into the shown document and hand back the new object, and
// replay a handle drag. A fresh document is made for each test, so store counts start from zero.
class ClipObjects : public ::testing::Test {
protected:
    // A video of the made clips (320 x 240, 50 frames) at 4800 x 3600 twips.
    CVideoObject& InsertVideo(const plat::String& path, int w = 4800, int h = 3600)
    {
        // The clip's natural size and frame count come from the shared clip constants, so later
        // checks can compare against the same values; an insert that fails makes this expectation
        // fail, but the cast below still runs.
        EXPECT_EQ(d.doc.InsertVideo(path, testsupport::kClipWidth, testsupport::kClipHeight, testsupport::kClipFrames,
                                    u"", u"", 1440, 2000, w, h),
                  1);
        // The inserted clip is taken as the last body object; the reference dynamic_cast throws
        // std::bad_cast if that object is not a video.
        return dynamic_cast<CVideoObject&>(*d.Body().GetObject(d.Body().GetObjectCount() - 1));
    }
    CAudioObject& InsertAudio(const plat::String& path)
    {
        // The length passed is one less than the sound's length in milliseconds, and the tests
        // below expect m_length and m_endMs to take exactly this value.
        EXPECT_EQ(d.doc.InsertAudio(path, testsupport::kSoundMs - 1, u"", 1440, 2000, 1500, 1500), 1);
        return dynamic_cast<CAudioObject&>(*d.Body().GetObject(d.Body().GetObjectCount() - 1));
    }
    // TrackTo reads which handle is being dragged from the format state's m_tableZone, so the
    // handle must be stored there before the call.
    void Drag(CClipObject& clip, std::uint8_t handle, int x, int y)
    {
        d.doc.GetFormatState()->m_tableZone = handle;
        clip.TrackTo(x, y);
    }
    ShownDoc d;
};

} // namespace

// Covers a successful insert of each kind, a failed insert of each, and the statistics count of
// both kinds.
TEST_F(ClipObjects, AnInsertedVideoShowsItsStartFrameAndASoundClipItsPicture)
{
    CVideoObject& video = InsertVideo(ClipPath(ClipFormat::kAvi));
    EXPECT_TRUE(video.IsVideo());
    EXPECT_EQ(video.m_length, testsupport::kClipFrames);
    EXPECT_EQ(video.m_startFrame, 0);
    EXPECT_EQ(video.m_endFrame, testsupport::kClipFrames);
    EXPECT_EQ(video.m_insertFlag, 1);
    EXPECT_EQ(video.GetNaturalSize(), plat::Size(testsupport::kClipWidth, testsupport::kClipHeight));
    // Inserting a video grabs its start frame as a poster into the image store, which is why the
    // image store counts one entry next to the single video store entry.
    ASSERT_FALSE(video.m_posterKey.empty()) << "the start frame became the poster";
    EXPECT_EQ(d.doc.GetImageStore().GetCount(), 1);
    EXPECT_EQ(d.doc.GetVideoStore().GetCount(), 1);
    {
        const plat::Rect b = video.m_bounds;
        // Twips become pixels at 15 twips a pixel (1440 twips an inch at 96 dpi): a 4800 x 3600
        // box gives 321 x 241 pixels with the +1, and m_width / 30 = 160 is the middle column.
        std::unique_ptr<plat::Bitmap> shot = video.RenderBitmap(b.Width() / 15 + 1, b.Height() / 15 + 1, 0);
        ASSERT_TRUE(shot);
        const plat::ColorRef centre = shot->GetPixel(video.m_width / 30, video.m_height / 30);
        EXPECT_TRUE(testsupport::NearColor(centre, testsupport::ClipFrameColor(0))) << std::hex << centre;
    }

    CAudioObject& audio = InsertAudio(ClipPath(ClipFormat::kWav));
    EXPECT_TRUE(audio.IsAudio());
    EXPECT_EQ(audio.m_length, testsupport::kSoundMs - 1);
    EXPECT_EQ(audio.m_startMs, 0);
    EXPECT_EQ(audio.m_endMs, testsupport::kSoundMs - 1);
    {
        // A sound clip has no frame and draws a fixed picture; the pixels are checked against that
        // picture and against literal colours, so a change to either shows here.
        std::unique_ptr<plat::Bitmap> shot = audio.RenderBitmap(100, 100, 0);
        ASSERT_TRUE(shot);
        // The panel's colour beside the loudspeaker, and the loudspeaker's body.
        const plat::Bitmap& picture = AudioClipPicture();
        EXPECT_EQ(shot->GetPixel(10, 10), picture.GetPixel(10, 10));
        EXPECT_EQ(shot->GetPixel(10, 10), plat::Rgb(224, 232, 240));
        EXPECT_EQ(shot->GetPixel(45, 50), plat::Rgb(48, 80, 160));
    }

    // A clip that is not there inserts nothing.
    const int count = d.Body().GetObjectCount();
    // Missing files make both inserts return 0 and leave the object count unchanged.
    EXPECT_EQ(d.doc.InsertVideo(u"/no/such/clip.avi", 320, 240, 50, u"", u"", 0, 0, 0, 0), 0);
    EXPECT_EQ(d.doc.InsertAudio(u"/no/such/tone.wav", 2499, u"", 0, 0, 0, 0), 0);
    EXPECT_EQ(d.Body().GetObjectCount(), count);

    CStatistics stats;
    // Each object adds its own counts into the shared statistics, so one video and one sound clip
    // give one of each.
    for (int i = 0; i < d.Body().GetObjectCount(); ++i) d.Body().GetObject(i)->CountStatistics(stats);
    EXPECT_EQ(stats[CStatistics::kVideo], 1);
    EXPECT_EQ(stats[CStatistics::kAudio], 1);
}

// A clip inserted from a local file exports that file's bytes under its own extension; a clip
// inserted from an address exports the address as text with a .txt extension.
TEST_F(ClipObjects, ExportsGiveTheClipOrTheAddress)
{
    const plat::String wav = ClipPath(ClipFormat::kWav);
    const plat::String avi = ClipPath(ClipFormat::kAvi);
    struct Case {
        bool video;
        plat::String source;
        int kind;
        plat::String ext;
        // An empty contents string means the expected bytes are read from the source file itself.
        std::string contents; // empty: the bytes of the source file
    } cases[] = {
        {true, avi, 3, u".avi", ""},
        {true, u"http://clips.example/a%20b.avi", 7, u".txt", "http://clips.example/a%20b.avi"},
        {false, wav, 4, u".wav", ""},
        {false, u"http://clips.example/tone.wav", 7, u".txt", "http://clips.example/tone.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.source));
        CClipObject& clip = c.video ? static_cast<CClipObject&>(InsertVideo(c.source))
                                    : static_cast<CClipObject&>(InsertAudio(c.source));
        EXPECT_EQ(clip.GetExportKind(), c.kind);
        EXPECT_EQ(clip.GetExportExt(), c.ext);
        // Every case writes to a name inside the test's scratch folder, with the extension the
        // clip reports.
        const std::string out = (Scratch() / ("export" + plat::Utf16ToUtf8(c.ext))).string();
        ASSERT_TRUE(clip.ExportFile(plat::Utf8ToUtf16(out)));
        EXPECT_EQ(imagetest::Bytes(out), c.contents.empty() ? imagetest::Bytes(plat::Utf16ToUtf8(c.source)) : c.contents);
    }
    // A linked video has no poster: our player never fetches an address.
    EXPECT_TRUE(InsertVideo(u"http://clips.example/b.avi").m_posterKey.empty());
    // Without a store entry the object exports as a picture of itself.
    CVideoObject lone(&d.doc, nullptr);
    EXPECT_EQ(lone.GetExportKind(), 2);
    EXPECT_EQ(lone.GetExportExt(), u".jpg");
}

// The clip range is moved away from the insert defaults first, so a load that fell back to
// defaults would fail the range checks.
TEST_F(ClipObjects, RecordsKeepTheClipInEveryMode)
{
    CVideoObject& video = InsertVideo(ClipPath(ClipFormat::kAvi));
    video.m_startFrame = 3;
    video.m_endFrame = 40;
    CAudioObject& audio = InsertAudio(ClipPath(ClipFormat::kWav));
    audio.m_startMs = 100;
    audio.m_endMs = 2000;
    for (int mode : {kArchiveFile, kArchiveUndo, kArchiveInsert}) {
        SCOPED_TRACE(mode);
        // Insert mode is loaded from a record saved in file mode; file and undo records are loaded
        // in the mode they were saved in.
        const int saveMode = mode == kArchiveInsert ? kArchiveFile : mode;
        auto v = LoadRecord<CVideoObject>(d.doc, SaveRecord(video, saveMode), mode);
        EXPECT_EQ(v->m_key, video.m_key);
        // The loaded video keeps the poster key it was saved with; the image store check after the
        // loop confirms no new poster was added in any mode.
        EXPECT_EQ(v->m_posterKey, video.m_posterKey) << "the poster is kept, not grabbed again";
        EXPECT_EQ(v->GetNaturalSize(), video.GetNaturalSize());
        EXPECT_EQ(v->m_length, video.m_length);
        EXPECT_EQ(v->m_startFrame, 3);
        EXPECT_EQ(v->m_endFrame, 40);
        EXPECT_EQ(v->m_insertFlag, 1);
        EXPECT_EQ(v->m_bounds, video.m_bounds);
        auto a = LoadRecord<CAudioObject>(d.doc, SaveRecord(audio, saveMode), mode);
        EXPECT_EQ(a->m_key, audio.m_key);
        EXPECT_EQ(a->m_length, audio.m_length);
        EXPECT_EQ(a->m_startMs, 100);
        EXPECT_EQ(a->m_endMs, 2000);
    }
    EXPECT_EQ(d.doc.GetImageStore().GetCount(), 1) << "no poster was grabbed again";

    // A native sound record ends with 16 zero bytes after the range; an undo record ends
    // with the range.
    const Record end2000 = {0xD0, 0x07, 0, 0};
    const Record file = SaveRecord(audio, kArchiveFile);
    const Record undo = SaveRecord(audio, kArchiveUndo);
    // At least 20 bytes are needed for the 4-byte end and the 16 zero bytes checked next.
    ASSERT_GE(file.size(), 20u);
    EXPECT_EQ(Record(file.end() - 16, file.end()), Record(16, 0));
    EXPECT_EQ(Record(file.end() - 20, file.end() - 16), end2000);
    EXPECT_EQ(Record(undo.end() - 4, undo.end()), end2000);
}

// Builds a record as a version 1.0 file lays it out, with 16 arbitrary bytes where the poster key
// would be, and checks the reader skips them and stays aligned for the next record.
TEST_F(ClipObjects, AVersionOneZeroFileSkipsSixteenBytesAndGrabsAFreshPoster)
{
    CVideoObject& video = InsertVideo(ClipPath(ClipFormat::kAvi));
    video.m_startFrame = 7;
    CAudioObject& audio = InsertAudio(ClipPath(ClipFormat::kWav));
    // The video's native record with 16 bytes in place of its poster key, the sound clip's
    // record after it.
    Record bytes = SaveRecord(video, kArchiveFile);
    // Only the key's string bytes are cut off the end of the video record, so what is left ends
    // just before the key and the 16 bytes go in its place.
    const std::size_t keyBytes = StringBytes(video.m_posterKey).size();
    bytes.resize(bytes.size() - keyBytes);
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const Record audioRecord = SaveRecord(audio, kArchiveFile);
    bytes.insert(bytes.end(), audioRecord.begin(), audioRecord.end());

    // Marks the document as reading a version 1.0 file; if that helper fails fatally, the test
    // stops instead of reading with the wrong version.
    ReadAsVersionOneZero(d.doc);
    if (HasFatalFailure()) return;
    for (int mode : {kArchiveFile, kArchiveInsert}) {
        SCOPED_TRACE(mode);
        plat::MemFile in(bytes);
        plat::Archive ar(in, plat::Archive::kLoad);
        CVideoObject v(&d.doc, nullptr);
        v.Load(ar, mode);
        EXPECT_TRUE(v.m_posterKey.empty()) << "no poster key is read from a file of version 1.0";
        // OnLoaded is where the missing poster is grabbed, from the loaded start frame 7; the key
        // differs from the inserted clip's frame-0 poster.
        v.OnLoaded();
        EXPECT_EQ(v.m_key, video.m_key);
        EXPECT_EQ(v.m_startFrame, 7);
        ASSERT_FALSE(v.m_posterKey.empty()) << "a fresh poster was grabbed";
        EXPECT_NE(v.m_posterKey, video.m_posterKey) << "of frame 7, not frame 0";
        CAudioObject a(&d.doc, nullptr);
        // The sound record read from the same archive must come out whole, which shows exactly 16
        // bytes were skipped for the video.
        a.Load(ar, mode);
        EXPECT_EQ(a.m_key, audio.m_key);
        EXPECT_EQ(a.m_endMs, audio.m_endMs);
        // Both records used up every byte, so one more read throws.
        EXPECT_THROW(ar.ReadU8(), plat::ArchiveException);
    }
}

// Each case writes out-of-range values into a record and checks the loaded values: negative sizes
// and lengths become 0, and start and end are each held within 0..length with no reordering, so
// 60..-4 with length 50 reads as 50..0 and 2..9 with a negative length reads as 0..0.
TEST_F(ClipObjects, DamagedValuesReadAsSafeOnes)
{
    struct Case {
        std::int32_t width, height, length, start, end;
        std::int32_t wantWidth, wantHeight, wantLength, wantStart, wantEnd;
    } cases[] = {
        {-5, 240, -3, 2, 9, 0, 240, 0, 0, 0},
        {320, -1, 50, -10, 99, 320, 0, 50, 0, 50},
        {320, 240, 50, 60, -4, 320, 240, 50, 50, 0},
        {0, 0, 10, 3, 8, 0, 0, 10, 3, 8},
    };
    CVideoObject source(&d.doc, nullptr);
    CAudioObject sound(&d.doc, nullptr);
    // A key with no store entry keeps the loaded objects from finding a clip, so only the record's
    // own numbers are tested and no poster is found.
    source.m_key = sound.m_key = u"NO-SUCH-KEY";
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " " << c.length << " " << c.start << ".."
                                          << c.end);
        source.m_naturalWidth = c.width;
        source.m_naturalHeight = c.height;
        source.m_length = sound.m_length = c.length;
        // Video and sound share the same numbers so one case row checks both kinds' clamping of
        // start and end.
        source.m_startFrame = sound.m_startMs = c.start;
        source.m_endFrame = sound.m_endMs = c.end;
        auto v = LoadRecord<CVideoObject>(d.doc, SaveRecord(source, kArchiveFile), kArchiveFile);
        EXPECT_EQ(v->GetNaturalSize(), plat::Size(c.wantWidth, c.wantHeight));
        EXPECT_EQ(v->m_length, c.wantLength);
        EXPECT_EQ(v->m_startFrame, c.wantStart);
        EXPECT_EQ(v->m_endFrame, c.wantEnd);
        EXPECT_TRUE(v->m_posterKey.empty()) << "a key without an entry has no poster";
        EXPECT_FALSE(v->GetPoster().HasPicture());
        auto a = LoadRecord<CAudioObject>(d.doc, SaveRecord(sound, kArchiveFile), kArchiveFile);
        EXPECT_EQ(a->m_length, c.wantLength);
        EXPECT_EQ(a->m_startMs, c.wantStart);
        EXPECT_EQ(a->m_endMs, c.wantEnd);
    }
}

// A clip pasted into another document adds an entry to that document's store and grabs a poster
// there, since the other image store is empty.
TEST_F(ClipObjects, APastedClipJoinsTheOtherDocumentsStoreWithANewPoster)
{
    CVideoObject& video = InsertVideo(ClipPath(ClipFormat::kAvi));
    CAudioObject& audio = InsertAudio(ClipPath(ClipFormat::kWav));
    ShownDoc other;
    auto v = LoadRecord<CVideoObject>(other.doc, SaveRecord(video, kArchiveClipboard), kArchiveClipboard);
    ASSERT_EQ(other.doc.GetVideoStore().GetCount(), 1);
    EXPECT_FALSE(other.doc.GetVideoStore().GetInfo(v->m_key).IsEmpty());
    ASSERT_FALSE(v->m_posterKey.empty());
    EXPECT_EQ(other.doc.GetImageStore().GetCount(), 1);
    EXPECT_TRUE(v->GetPoster().HasPicture());
    auto a = LoadRecord<CAudioObject>(other.doc, SaveRecord(audio, kArchiveClipboard), kArchiveClipboard);
    EXPECT_EQ(other.doc.GetAudioStore().GetCount(), 1);
    EXPECT_FALSE(other.doc.GetAudioStore().GetInfo(a->m_key).IsEmpty());

    // Pasted into its own document the clip keeps its entry.
    auto same = LoadRecord<CVideoObject>(d.doc, SaveRecord(video, kArchiveClipboard), kArchiveClipboard);
    EXPECT_EQ(same->m_key, video.m_key);
    EXPECT_EQ(d.doc.GetVideoStore().GetCount(), 1);
}

// Worked example of the first case: the 2000 x 1500 box dragged by 3000, 500 would be 5000 x 2000;
// the aspect limits it to the smaller scale, height 2000 and width 2000 * 4 / 3 = 2666.
TEST_F(ClipObjects, DragsKeepTheAspectOfTheNaturalSize)
{
    struct Case {
        const char* what;
        bool audio;
        plat::Size natural;
        // Given as left, top, width, height because PlaceBox is called with these four values in
        // that order.
        plat::Rect box; // left, top, width, height
        std::uint8_t handle;
        int dx, dy;     // from the handle
        plat::Rect want; // left, top, right, bottom of the picture
    } cases[] = {
        {"bottom-right of a 4:3 clip, wide drag", false, {2000, 1500}, {1000, 1000, 2000, 1500}, 40, 3000, 500,
         {1000, 1000, 1000 + 2666, 3000}},
        {"bottom-left widening moves the right edge back", false, {320, 240}, {3000, 1000, 1600, 1200}, 35, -1600, 0,
         {1400, 1000, 1400 + 1600, 2200}},
        {"top-left, too tall: the top follows", false, {320, 240}, {3000, 3000, 1600, 1200}, 33, 0, -1200,
         {3000, 3000 + 1200 - 1200, 4600, 4200}},
        {"a sound clip stays square", true, {100, 100}, {1000, 1000, 1500, 1500}, 40, 900, 100,
         {1000, 1000, 2600, 2600}},
        {"no natural size: free stretching", false, {0, 0}, {1000, 1000, 1500, 1500}, 40, 900, 100,
         {1000, 1000, 3400, 2600}},
        {"no side below 200 twips", false, {0, 0}, {1000, 1000, 1500, 1500}, 33, 5000, 5000,
         {2300, 2300, 2500, 2500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVideoObject video(&d.doc, nullptr);
        video.m_naturalWidth = c.natural.cx;
        video.m_naturalHeight = c.natural.cy;
        CAudioObject audio(&d.doc, nullptr);
        CClipObject* clip = c.audio ? static_cast<CClipObject*>(&audio) : &video;
        // PlaceBox sets the box from these values; GetHandles then gives the four handle points
        // the drag starts from.
        clip->PlaceBox(c.box.left, c.box.top, c.box.right, c.box.bottom);
        CPointList handles;
        clip->GetHandles(handles);
        // Maps the hit-test code to its place in the handle list: 33 to 0, 35 to 1, 38 to 2 and
        // any other code to 3.
        const int index = c.handle == 33 ? 0 : c.handle == 35 ? 1 : c.handle == 38 ? 2 : 3;
        const CPointNode h = handles.GetNodeAt(index);
        // Each handle point lies inside the box, so this shows a handle's code is returned before
        // the box's own.
        ASSERT_EQ(clip->HitTest(h.m_x, h.m_y, handles), c.handle) << "a handle wins over the box";
        // The sound case is square: a drag to 2400 x 1600 keeps 1600 x 1600; with no natural size
        // the same drag keeps 2400 x 1600; dragging the first handle by 5000, 5000 leaves 200 x
        // 200 at the far corner 2500, 2500.
        Drag(*clip, c.handle, h.m_x + c.dx, h.m_y + c.dy);
        // The compared rectangle is built from the top-left corner plus m_width and m_height, so a
        // caption band below the picture is not part of it.
        EXPECT_EQ(plat::Rect(clip->m_bounds.left, clip->m_bounds.top, clip->m_bounds.left + clip->m_width,
                             clip->m_bounds.top + clip->m_height),
                  c.want);
    }
}

TEST_F(ClipObjects, UndoRestoresKeyLengthAndRange)
{
    CVideoObject& video = InsertVideo(ClipPath(ClipFormat::kAvi));
    const plat::String key = video.m_key;
    // The undo state is taken before the key, start and end change, so undo must bring all three
    // back.
    d.doc.PushUndoState();
    video.m_startFrame = 5;
    video.m_endFrame = 9;
    video.m_key = u"ELSEWHERE";
    d.doc.EditUndo();
    // The restored clip is read again from the body instead of through the reference taken before
    // undo.
    const CVideoObject& back = dynamic_cast<CVideoObject&>(*d.Body().GetObject(0));
    EXPECT_EQ(back.m_key, key);
    EXPECT_EQ(back.m_length, testsupport::kClipFrames);
    EXPECT_EQ(back.m_startFrame, 0);
    EXPECT_EQ(back.m_endFrame, testsupport::kClipFrames);
}

// The cases run in order on one video, so each starts from the range the one before left: cancel
// keeps 0..50, then the end becomes 30, then a start of 13 gives frame 12 and keeps the end 30.
TEST_F(ClipObjects, PropertiesChangeTheRangeAndANewStartTakesANewPoster)
{
    CVideoObject& video = InsertVideo(ClipPath(ClipFormat::kAvi));
    struct Case {
        const char* what;
        const char16_t* start; // typed into the dialog; null: left
        const char16_t* end;
        int answer;
        int wantStart, wantEnd;
        bool newPoster;
    } cases[] = {
        {"cancel changes nothing", u"9", u"20", plat::kIdCancel, 0, 50, false},
        {"a new end keeps the poster", nullptr, u"30", plat::kIdOk, 0, 30, false},
        // The dialog counts the start from 1.
        {"a new start replaces it", u"13", nullptr, plat::kIdOk, 12, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const plat::String poster = video.m_posterKey;
        plat::String shownPath;
        // Returning nullopt leaves any run that is not a dialog to the default answer; the
        // callback records the path the dialog was shown and types the fields the case gives.
        plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
            plat::Dialog* dialog = plat::DialogOf(run);
            if (!dialog) return std::nullopt;
            shownPath = static_cast<CVideoPropDlg*>(dialog)->m_clipPath;
            if (c.start) dialog->TypeInto(CVideoPropDlg::kIdcStart, c.start);
            if (c.end) dialog->TypeInto(CVideoPropDlg::kIdcEnd, c.end);
            dialog->TypeInto(CVideoPropDlg::kIdcNote, u"片段");
            return c.answer;
        });
        // ShowProperties returns 1 only when the dialog is closed with OK; on cancel the note
        // typed into the dialog is not kept either.
        EXPECT_EQ(video.ShowProperties(), c.answer == plat::kIdOk ? 1 : 0);
        EXPECT_EQ(shownPath, video.ClipPath());
        EXPECT_EQ(video.m_startFrame, c.wantStart);
        EXPECT_EQ(video.m_endFrame, c.wantEnd);
        EXPECT_EQ(video.GetCaption(), c.answer == plat::kIdOk ? u"片段" : u"");
        if (c.newPoster) EXPECT_NE(video.m_posterKey, poster);
        else EXPECT_EQ(video.m_posterKey, poster);
        // Every case keeps a poster: a new start replaces it and the other cases leave it as it
        // was.
        EXPECT_FALSE(video.m_posterKey.empty());
    }

    // A sound clip's dialog gives its note and wrap mode; undo takes them back.
    CAudioObject& audio = InsertAudio(ClipPath(ClipFormat::kWav));
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        plat::Dialog* dialog = plat::DialogOf(run);
        if (!dialog) return std::nullopt;
        // The button one past kIdcWrapNone is pressed, and the test expects it to give kWrapLeft
        // in place of the inserted clip's kWrapBoth.
        dialog->PressButton(CAudioPropDlg::kIdcWrapNone + 1);
        dialog->TypeInto(CAudioPropDlg::kIdcNote, u"声音");
        return plat::kIdOk;
    });
    EXPECT_EQ(audio.ShowProperties(), 1);
    EXPECT_EQ(audio.m_wrapMode, kWrapLeft);
    EXPECT_EQ(audio.GetCaption(), u"声音");
    // The sound dialog has no range fields here, so OK must return the end it had.
    EXPECT_EQ(audio.m_endMs, testsupport::kSoundMs - 1) << "the range comes back as it was";
    d.doc.EditUndo();
    // Undo rebuilds the body, so the sound clip is fetched again as its last object to see the
    // wrap mode and caption come back.
    const auto& back = dynamic_cast<const CAudioObject&>(*d.Body().GetObject(d.Body().GetObjectCount() - 1));
    EXPECT_EQ(back.m_wrapMode, kWrapBoth);
    EXPECT_EQ(back.GetCaption(), u"");
}

// Captions are set and layout redone first, so each box is taller than its picture and the player
// must leave out the caption band.
TEST_F(ClipObjects, PlayersOpenOverTheObjectsPicture)
{
    CVideoObject& video = InsertVideo(ClipPath(ClipFormat::kAvi));
    video.SetCaption(u"片段");
    video.RecalcLayout();
    CAudioObject& audio = InsertAudio(ClipPath(ClipFormat::kWav));
    audio.SetCaption(u"声音");
    audio.RecalcLayout();
    // A scroll of 30, 40 pixels moves every expected rectangle by -30, -40.
    d.window.m_scroll = plat::Point(30, 40);

    // The picture area on the screen: the box at the zoom, less the scroll position and
    // the caption band.
    plat::Rect want = d.doc.TwipsToPixelsRect(video.m_bounds);
    want.Offset(-30, -40);
    // The caption band is the box height less the picture height, in twips, turned to pixels and
    // taken off the bottom.
    want.bottom -= d.doc.TwipsToPixels(video.m_bounds.Height() - video.m_height);
    ASSERT_GT(video.m_bounds.Height(), video.m_height) << "the caption makes a band";
    plat::Rect playerRect;
    plat::Point stripAt;
    plat::String path, title;
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        auto* dialog = dynamic_cast<CVideoPlayDlg*>(plat::DialogOf(run));
        if (!dialog) return std::nullopt;
        playerRect = dialog->m_playerRect;
        stripAt = dialog->m_stripAt;
        path = dialog->m_clipPath;
        title = dialog->GetWindowText();
        return plat::kIdCancel;
    });
    EXPECT_EQ(video.Play(), 1);
    EXPECT_EQ(playerRect, want);
    // The video player's control strip starts at the picture's bottom-left corner.
    EXPECT_EQ(stripAt, plat::Point(want.left, want.bottom));
    EXPECT_EQ(path, video.ClipPath());
    // Titled with the file the clip was inserted from, not its working copy's made-up name.
    const auto nameOf = [](const plat::String& file) { return file.substr(file.rfind(u'/') + 1); };
    EXPECT_EQ(title, nameOf(ClipPath(ClipFormat::kAvi)));

    want = d.doc.TwipsToPixelsRect(audio.m_bounds);
    want.Offset(-30, -40);
    want.bottom -= d.doc.TwipsToPixels(audio.m_bounds.Height() - audio.m_height);
    plat::Point at;
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        auto* dialog = dynamic_cast<CAudioPlayDlg*>(plat::DialogOf(run));
        if (!dialog) return std::nullopt;
        at = dialog->m_at;
        path = dialog->m_clipPath;
        title = dialog->GetWindowText();
        return plat::kIdCancel;
    });
    EXPECT_EQ(audio.Play(), 1);
    // The sound player is placed at the bottom-left of the sound picture, worked out the same way
    // as the video's.
    EXPECT_EQ(at, plat::Point(want.left, want.bottom));
    EXPECT_EQ(path, audio.ClipPath());
    EXPECT_EQ(title, nameOf(ClipPath(ClipFormat::kWav)));
}

using testsupport::WriteSeed;

// Saves a document with both clips to a native file and opens it in a second document; the clip
// bytes come back equal and the saved poster is used again.
TEST_F(ClipObjects, ANativeFileKeepsTheClipsAndTheirPosters)
{
    CVideoObject& video = InsertVideo(ClipPath(ClipFormat::kAvi));
    video.m_startFrame = 4;
    video.m_endFrame = 44;
    CAudioObject& audio = InsertAudio(ClipPath(ClipFormat::kWav));
    audio.m_startMs = 250;
    const plat::String posterKey = video.m_posterKey;
    const std::filesystem::path path = Scratch() / "clips.qln";
    ASSERT_EQ(d.doc.FileSave(plat::Utf8ToUtf16(path.string())), 1);

    ShownDoc other;
    ASSERT_EQ(other.doc.FileOpen(plat::Utf8ToUtf16(path.string()), false), 1);
    ASSERT_EQ(other.Body().GetObjectCount(), 2);
    auto& v = dynamic_cast<CVideoObject&>(*other.Body().GetObject(0));
    auto& a = dynamic_cast<CAudioObject&>(*other.Body().GetObject(1));
    EXPECT_EQ(v.m_posterKey, posterKey) << "the saved poster, not a new grab";
    EXPECT_TRUE(v.GetPoster().HasPicture());
    EXPECT_EQ(v.m_startFrame, 4);
    EXPECT_EQ(v.m_endFrame, 44);
    EXPECT_EQ(a.m_startMs, 250);
    // One image entry in the opened document means the saved poster was loaded and no second one
    // was grabbed.
    EXPECT_EQ(other.doc.GetImageStore().GetCount(), 1);
    EXPECT_EQ(imagetest::Bytes(plat::Utf16ToUtf8(v.ClipPath())), imagetest::Bytes(plat::Utf16ToUtf8(video.ClipPath())));
    EXPECT_EQ(imagetest::Bytes(plat::Utf16ToUtf8(a.ClipPath())), imagetest::Bytes(plat::Utf16ToUtf8(audio.ClipPath())));
    std::filesystem::remove(path);

    // The fuzz targets' seeds: linked clips, which embed no clip bytes.
    ShownDoc links;
    ASSERT_EQ(links.doc.InsertVideo(u"http://clips.example/v.avi", 320, 240, 50, u"", u"片段", 1440, 2000, 2400, 1800), 1);
    ASSERT_EQ(links.doc.InsertAudio(u"http://clips.example/a.wav", 2499, u"声音", 1440, 5000, 1500, 1500), 1);
    // The links document holds clips inserted from addresses, so the seed files written for the
    // fuzz targets hold no clip bytes.
    WriteClipSeeds(links.doc, Scratch() / "clip-links.qln", "clips");
}
