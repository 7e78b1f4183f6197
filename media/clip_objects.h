// The clip objects: a video clip (node type 19), a sound clip (node type 17) and the three
// clips of the companion player's kinds, RealMedia (23), Windows Media (27) and Flash (28),
// placed on a page. The clip's file lives in the document's video or audio store and the
// object holds its key. A video shows a poster, one frame of the clip grabbed by the video
// player and kept as a JPEG picture in the image store; a sound clip shows a fixed 100 x 100
// picture of a loudspeaker; the companion's kinds show a poster of their first frame when
// our player or the companion can make one, else a 200 x 150 placeholder picture. All
// resize from the four corners of their box keeping the aspect of their natural size,
// export the clip file (a text file of the address for a link) and write an embedded
// player into an HTML page.
#pragma once
#include <cstdint>

#include "document/doc_commands.h"
#include "document/float_object.h"
#include "document/object_handles.h"
#include "media/image_cache.h"

namespace plat {
class Stream;
}

class CMediaStore;
class CMediaStoreEntry;

// What the two clip objects share: the store entry, the corner handles, the drag keeping
// the aspect, the selection marks, the export of the clip and its outside edit.
class CClipObject : public CFloatObject, public CInsertableObject {
public:
    // Handle codes of the corners (document/object_handles.h).
    static constexpr std::uint8_t kHitTopLeft = ::kHitTopLeft;
    static constexpr std::uint8_t kHitBottomLeft = ::kHitBottomLeft;
    static constexpr std::uint8_t kHitTopRight = ::kHitTopRight;
    static constexpr std::uint8_t kHitBottomRight = ::kHitBottomRight;
    // No side becomes shorter than this (twips) by a drag, and a drag stays this far inside
    // the desk's left and top edges.
    static constexpr int kMinSide = 200;
    static constexpr int kHandleHalf = 60;

    void OnPlaced() override;
    void DrawSelection(plat::Dc& dc, double zoom, int x0, int y0) override;
    int GetExportKind() const override;
    plat::String GetExportExt() const override;
    bool ExportFile(const plat::String& path) override;
    int EditExternally() override;
    // The embedded player of the page: the clip copied beside the page as NAME plus its
    // extension (a link is named by its address); the UTF-16 page remembers the copy or the
    // address as m_exportName. A clip without a store entry is written as a picture.
    int WriteHtml(plat::Stream& out, const plat::String& folderPath, const plat::String& folderRef,
                  const plat::String& name, bool rightAligned) override;
    int WriteHtmlW(plat::Stream& out, const plat::String& folderPath, const plat::String& folderRef,
                   const plat::String& name, bool rightAligned) override;
    std::uint8_t HitTest(int x, int y, CPointList& handles) override;
    std::uint8_t BeginTrack(int x, int y, bool shift, CPointList& handles) override;
    void TrackTo(int x, int y) override;
    void GetHandles(CPointList& handles) override;

    // Where the clip plays on the screen (pixels): the picture area of the box at the
    // view's zoom and scroll position, above the caption band, mapped from the canvas.
    plat::Rect PlayerRectOnScreen() const;
    // The page canvas takes the keyboard focus back after a dialog.
    void FocusCanvas() const;

    // The store the object's key names: the audio store's for a sound clip, else the
    // video store's.
    CMediaStore* Store() const;
    CMediaStoreEntry* Entry() const;
    // The clip's file: the working copy of a local entry, the address of a link; empty
    // without an entry.
    plat::String ClipPath() const;
    // What its player's window is titled with: the clip's own file name while it is known
    // ("holiday.avi", the file it was inserted from; a document keeps only its working
    // copy), else the clip's caption, else its kind and extension ("影片.avi").
    plat::String ClipTitle() const;

protected:
    CClipObject(CDocContext* doc, CDocNode* parent, std::uint16_t type) : CFloatObject(doc, parent, type) {}
    // The picture area in pixels: the object's width and height, centred across the box
    // (which the caption may make wider).
    plat::Rect PictureArea(const plat::Dc& dc, double zoom, int x0, int y0) const;
    // A press inside the box (not on a handle) answers this code.
    virtual std::uint8_t BodyCode() const = 0;
    // Whether a drag leaves the object unanchored.
    virtual bool DragDropsAnchor() const = 0;
    // The export kind of a local clip.
    virtual int LocalExportKind() const = 0;
    // The lines of the page's embedded player (wide: the UTF-16 page's form). `source` is
    // the address of a link or the copy as the page refers to it, escaped for an attribute.
    struct HtmlValues {
        int width, height;
        const char16_t* align;
        plat::String source;
        plat::String name; // the base name, escaped
    };
    virtual plat::String HtmlFragment(const HtmlValues& values, bool wide) const;
    // The copy's extension beside the page: the entry's own unless a kind fixes one.
    virtual plat::String HtmlCopyExt(const plat::String& entryExt) const { return entryExt; }
    // The fragment's values, the clip copied beside the page (a link is not) and what the
    // UTF-16 page's list names: the copy's path or the address. False without an entry.
    bool HtmlValuesFor(const plat::String& folderPath, const plat::String& folderRef, const plat::String& name,
                       bool rightAligned, HtmlValues& values, plat::String& exported) const;
    // The outside editor's verb and the name of the edit copy.
    virtual int RunEditor(const plat::String& copy) = 0;
    virtual const char16_t* EditCopyName() const = 0;
    // The source's clip joins the store (an address as a link of the kinds the store
    // keeps), a poster given with it the image store with de-duplication; false when a
    // local clip is not there.
    bool TakeClip(const CNewObjectSource& source, plat::String* posterKey);
    // A clipboard record's clip: when the key has no entry here, the path joins this
    // document's store and its key is the object's.
    plat::String RekeyFromClipboard(const plat::String& key, const plat::String& path) const;
};

class CVideoObject final : public CClipObject {
public:
    CVideoObject(CDocContext* doc, CDocNode* parent);
    ~CVideoObject() override;

    // The clip joins the video store (an "rtsp:" or "http:" address as a link), the poster
    // the image store with de-duplication; the range is the whole clip.
    bool TakeSource(const CNewObjectSource& source) override;

    void Load(plat::Archive& ar, int mode) override;
    void Save(plat::Archive& ar, int mode, int dx, int dy) override;
    void PrepareItems() override;
    void Draw(plat::Dc& dc, double zoom, int x0, int y0, int pass, CRenderContext& rc) override;
    // Grabs the poster at the start frame when there is none, then loads it.
    int OnLoaded() override;
    void ReleaseContent() override { m_poster.Release(); }
    plat::Size GetNaturalSize() const override { return plat::Size(m_naturalWidth, m_naturalHeight); }
    bool IsVideo() const override { return true; }
    // The properties dialog with the preview on: range, note, wrap mode. A new start frame
    // takes a new poster. 1 when confirmed.
    int ShowProperties() override;
    // The player over the object's picture, its control strip on the caption band.
    int Play() override;
    void CountStatistics(CStatistics& stats) const override;

    std::int32_t m_length = 0;
    std::int32_t m_startFrame = 0;
    std::int32_t m_endFrame = 0;
    std::int32_t m_insertFlag = 0;
    std::int32_t m_naturalWidth = 0;
    std::int32_t m_naturalHeight = 0;
    plat::String m_posterKey;
    const CImageCache& GetPoster() const { return m_poster; }

private:
    std::uint8_t BodyCode() const override { return 17; }
    bool DragDropsAnchor() const override { return true; }
    int LocalExportKind() const override { return 3; }
    int RunEditor(const plat::String& copy) override;
    const char16_t* EditCopyName() const override { return u"Video"; }
    // The frame at the start of the range as a JPEG picture in the image store; false when
    // none could be had.
    bool GrabPoster();

    CImageCache m_poster;
};

class CAudioObject final : public CClipObject {
public:
    // The loudspeaker picture's size, pixels: the natural size a resize keeps square.
    static constexpr int kPictureSide = 100;

    CAudioObject(CDocContext* doc, CDocNode* parent);

    // The clip joins the audio store (an "http:" address as a link); the range is the
    // whole clip.
    bool TakeSource(const CNewObjectSource& source) override;

    void Load(plat::Archive& ar, int mode) override;
    void Save(plat::Archive& ar, int mode, int dx, int dy) override;
    void PrepareItems() override;
    void Draw(plat::Dc& dc, double zoom, int x0, int y0, int pass, CRenderContext& rc) override;
    int OnLoaded() override { return 1; }
    plat::Size GetNaturalSize() const override { return plat::Size(kPictureSide, kPictureSide); }
    bool IsAudio() const override { return true; }
    // The properties dialog: note and wrap mode. 1 when confirmed.
    int ShowProperties() override;
    // The small player with its top-left corner at the bottom-left of the picture.
    int Play() override;
    void CountStatistics(CStatistics& stats) const override;

    // Milliseconds.
    std::int32_t m_length = 0;
    std::int32_t m_startMs = 0;
    std::int32_t m_endMs = 0;

private:
    std::uint8_t BodyCode() const override { return 19; }
    bool DragDropsAnchor() const override { return false; }
    int LocalExportKind() const override { return 4; }
    int RunEditor(const plat::String& copy) override;
    const char16_t* EditCopyName() const override { return u"Audio"; }
};

// What the clips of the companion player's kinds share: a poster in the image store (or the
// placeholder of their kind), the natural size of 200 x 150, the object properties dialog,
// and playing by the rule of those kinds.
class CStreamClipObject : public CClipObject {
public:
    static constexpr int kNaturalWidth = 200;
    static constexpr int kNaturalHeight = 150;

    ~CStreamClipObject() override;

    // The clip joins the video store (an "rtsp:" or "http:" address as a link), a poster
    // the image store with de-duplication.
    bool TakeSource(const CNewObjectSource& source) override;

    void Load(plat::Archive& ar, int mode) override;
    void Save(plat::Archive& ar, int mode, int dx, int dy) override;
    void PrepareItems() override;
    void Draw(plat::Dc& dc, double zoom, int x0, int y0, int pass, CRenderContext& rc) override;
    // Makes a poster when there is none (frame 0 by our player, else by the companion when
    // one is installed), then loads it.
    int OnLoaded() override;
    void ReleaseContent() override { m_poster.Release(); }
    plat::Size GetNaturalSize() const override { return plat::Size(kNaturalWidth, kNaturalHeight); }
    // They cannot be edited outside.
    int EditExternally() override { return 0; }
    // The object properties dialog: wrap mode and note. 1 when confirmed.
    int ShowProperties() override;
    // By the rule of the companion's kinds: our player over the picture, the companion, or
    // the message that nothing can play it. Does not wait for the companion.
    int Play() override;
    void CountStatistics(CStatistics& stats) const override;

    // The bitmap resource drawn while there is no poster.
    virtual const char16_t* PlaceholderName() const = 0;

    plat::String m_posterKey;
    const CImageCache& GetPoster() const { return m_poster; }

protected:
    CStreamClipObject(CDocContext* doc, CDocNode* parent, std::uint16_t type) : CClipObject(doc, parent, type) {}

private:
    std::uint8_t BodyCode() const override { return 18; }
    bool DragDropsAnchor() const override { return false; }
    int LocalExportKind() const override { return 5; }
    int RunEditor(const plat::String& /*copy*/) override { return 0; }
    const char16_t* EditCopyName() const override { return u"Video"; }
    // A poster of frame 0 from our player, else from the companion; false when none came.
    bool MakePoster();
    bool AskCompanionForPoster(const plat::String& media);

    CImageCache m_poster;
};

class CRealMediaObject final : public CStreamClipObject {
public:
    CRealMediaObject(CDocContext* doc, CDocNode* parent);
    bool IsRealMedia() const override { return true; }
    const char16_t* PlaceholderName() const override { return u"IDB_REALAUDIO"; }

private:
    plat::String HtmlFragment(const HtmlValues& values, bool wide) const override;
    plat::String HtmlCopyExt(const plat::String& /*entryExt*/) const override { return u".rm"; }
};

class CFlashObject final : public CStreamClipObject {
public:
    CFlashObject(CDocContext* doc, CDocNode* parent);
    bool IsFlash() const override { return true; }
    const char16_t* PlaceholderName() const override { return u"IDB_FLASH"; }

private:
    plat::String HtmlFragment(const HtmlValues& values, bool wide) const override;
};

class CWmvObject final : public CStreamClipObject {
public:
    CWmvObject(CDocContext* doc, CDocNode* parent);
    bool IsWmv() const override { return true; }
    const char16_t* PlaceholderName() const override { return u"IDB_WMVVIDEO"; }
};

// The loudspeaker picture of a sound clip, 100 x 100, made on first use and kept for the
// life of the process. UI thread only.
const plat::Bitmap& AudioClipPicture();
