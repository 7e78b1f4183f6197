// The clip objects: a video clip (node type 19) and a sound clip (node type 17) placed on a
// page. The clip's file lives in the document's video or audio store and the object holds
// its key. A video shows a poster, one frame of the clip grabbed by the video player and
// kept as a JPEG picture in the image store; a sound clip shows a fixed 100 x 100 picture
// of a loudspeaker. Both resize from the four corners of their box keeping the aspect of
// their natural size, and export the clip file (a text file of the address for an "http:"
// link).
#pragma once
#include <cstdint>

#include "document/doc_commands.h"
#include "document/float_object.h"
#include "document/object_handles.h"
#include "media/image_cache.h"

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
    std::uint8_t HitTest(int x, int y, CPointList& handles) override;
    std::uint8_t BeginTrack(int x, int y, bool shift, CPointList& handles) override;
    void TrackTo(int x, int y) override;
    void GetHandles(CPointList& handles) override;

    // Where the clip plays on the screen (pixels): the picture area of the box at the
    // view's zoom and scroll position, above the caption band, mapped from the canvas.
    plat::Rect PlayerRectOnScreen() const;
    // The page canvas takes the keyboard focus back after a dialog.
    void FocusCanvas() const;

    // The store the object's key names.
    virtual CMediaStore* Store() const = 0;
    CMediaStoreEntry* Entry() const;
    // The clip's file: the working copy of a local entry, the address of a link; empty
    // without an entry.
    plat::String ClipPath() const;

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
    // The outside editor's verb and the name of the edit copy.
    virtual int RunEditor(const plat::String& copy) = 0;
    virtual const char16_t* EditCopyName() const = 0;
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
    CMediaStore* Store() const override;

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
    CMediaStore* Store() const override;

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

// The loudspeaker picture of a sound clip, 100 x 100, made on first use and kept for the
// life of the process. UI thread only.
const plat::Bitmap& AudioClipPicture();
