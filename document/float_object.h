// Floating objects: everything that sits on a page beside the text instead of flowing with
// it (shapes, text shapes, tables, charts, pictures, media clips). The base holds what they
// all have - wrap mode, stacking layer, box, size, caption, the anchoring to a paragraph
// end, the selection flag - writes the common head of every object record, and defines the
// virtual operations through which the document, the body, the canvas and the exporters
// talk to an object without knowing its class. Each has a neutral default here; the object
// kinds override what applies to them.
//
// Objects are made by node type through CreateDocObject. The kinds live in libraries built
// after this one, so they register their makers with the factory rather than the factory
// naming them.
#pragma once
#include <climits>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "document/doc_node.h"
#include "document/spell_error.h"
#include "platform/base/geometry.h"
#include "platform/base/strings.h"

class CCaptionText;
class CRenderContext;
class CPointList;
class CStatistics;
class CFindState;
class CSentenceChecker;
class CSpellCheckUi;
class CSpellEngine;
class CTextItem;
class CParaEndItem;
class CTableBuildTarget;
class CDocBody;
class CRtfFontTable;
class CRtfColorTable;
namespace plat {
class Dc;
class Stream;
class Bitmap;
class Menu;
} // namespace plat

// Wrap modes: where text may run beside the object.
enum WrapMode : std::uint8_t {
    kWrapNone = 0,  // text above and below only
    kWrapLeft = 1,  // text on the left
    kWrapRight = 2, // text on the right
    kWrapBoth = 3,  // text on both sides
};

// Anchor states (maintained by the body after each layout).
enum AnchorState : std::uint8_t {
    kAnchorNone = 0,
    kAnchorAttached = 1,
    kAnchorMustMove = 2, // the paragraph moved; the object goes to its target top
};

// The name of the paragraph end an object follows, with a count of its changes: the body
// checks its last look-up of the name against the count, not against a copy of the name
// (two strings compared for every object at every keystroke). A copy of the whole object
// takes the count with the name; any other assignment counts a change. The name itself is
// shared, never changed in place: the pieces of a table take their table's at every layout,
// and compare with it, without copying or reading its characters.
class AnchorName {
public:
    AnchorName() = default;
    AnchorName(const AnchorName&) = default;
    AnchorName& operator=(const AnchorName& other)
    {
        if (this == &other) return *this;
        if (m_name != other.m_name) {
            m_name = other.m_name;
            Renamings().fetch_add(1, std::memory_order_relaxed);
        }
        ++m_changes;
        return *this;
    }
    AnchorName& operator=(plat::String name)
    {
        // The same name again is no change.
        if (name.empty() ? !m_name : m_name && *m_name == name) return *this;
        Share(name.empty() ? nullptr : std::make_shared<const plat::String>(std::move(name)));
        return *this;
    }
    operator const plat::String&() const { return Get(); }
    const plat::String& Get() const { return m_name ? *m_name : Empty(); }
    bool empty() const { return !m_name; }
    void clear()
    {
        if (m_name) Share(nullptr);
    }
    std::uint64_t Changes() const { return m_changes; }
    // How many times any object has come to follow another end (or none), in the process:
    // what the body found of where objects stand against their ends' text holds while it
    // stays (a table's pieces taking its name again at every layout change nothing).
    static std::uint64_t AllRenamings() { return Renamings().load(std::memory_order_relaxed); }
    friend bool operator==(const AnchorName& a, const AnchorName& b)
    {
        return a.m_name == b.m_name || a.Get() == b.Get();
    }
    friend bool operator==(const AnchorName& a, plat::StringView b) { return plat::StringView(a.Get()) == b; }

private:
    static const plat::String& Empty()
    {
        static const plat::String empty;
        return empty;
    }
    void Share(std::shared_ptr<const plat::String> name)
    {
        m_name = std::move(name);
        ++m_changes;
        Renamings().fetch_add(1, std::memory_order_relaxed);
    }
    static std::atomic<std::uint64_t>& Renamings()
    {
        static std::atomic<std::uint64_t> count{0};
        return count;
    }
    std::shared_ptr<const plat::String> m_name; // null when empty
    std::uint64_t m_changes = 0;
};

class CFloatObject : public CDocNode {
public:
    static constexpr std::uint8_t kTopLayer = 4;
    // The left and top edges and the size a record may carry: far beyond 500 pages of any
    // paper, and small enough that sums of two never overflow.
    static constexpr std::int32_t kMaxCoord = 0x20000000;
    // What a record's coordinates (which may run either way from the origin) and extents
    // (never negative) may be: the readers refuse anything else, the entry points that set
    // them keep within it, and a save checks it before writing.
    static constexpr bool IsRecordCoord(std::int64_t v) { return v >= -kMaxCoord && v <= kMaxCoord; }
    static constexpr bool IsRecordExtent(std::int64_t v) { return v >= 0 && v <= kMaxCoord; }

    CFloatObject(CDocContext* doc, CDocNode* parent, std::uint16_t type);
    // Slot 0: the caption frame and the strings go with the object.
    ~CFloatObject() override;

    CDocContext* GetDoc() const override { return m_doc; }

    // ---- the virtual slots, in order ----
    // 1, 2: the base record (the head of every object record), then RecalcLayout on loading;
    // saving shifts the box by (dx, dy). A refused record leaves the object as it was.
    virtual void Load(plat::Archive& ar, int mode);
    virtual void Save(plat::Archive& ar, int mode, int dx, int dy);
    // 3: marks what the object uses in the media stores before a save.
    virtual void PrepareItems() {}
    // 4: lays out content that depends on the document (table cells, text).
    virtual void RelayoutContent() {}
    // 5: paints the object with (x0, y0) the pixel position of the body's origin; the
    // base paints the caption under the object.
    virtual void Draw(plat::Dc& dc, double zoom, int x0, int y0, int pass, CRenderContext& rc);
    // 6: the rubber band while the object is created or resized: a rectangle tracker
    // around the bounding box of the points (document pixels).
    virtual void DrawTracker(plat::Dc& dc, double zoom, const CPointList& points);
    // 7: selection marks.
    virtual void DrawSelection(plat::Dc&, double /*zoom*/, int /*x0*/, int /*y0*/) {}
    // 8: how many points the creation gesture collects (-1: not created by a gesture).
    virtual int GetCreateMode() const { return -1; }
    // 9: told once the object is loaded or made.
    virtual int OnLoaded() { return 0; }
    // 10: lets go of content before the object is discarded.
    virtual void ReleaseContent() {}
    // 11: the natural size of the content in screen pixels.
    virtual plat::Size GetNaturalSize() const { return plat::Size(1, 1); }
    // 12: what an export of the object writes: 2 a picture.
    virtual int GetExportKind() const { return 2; }
    // 13, 14: the export file's extension, and the export: the object rendered into a
    // JPEG file. False when nothing could be written.
    virtual plat::String GetExportExt() const { return u".jpg"; }
    virtual bool ExportFile(const plat::String& path);
    // 15-24: what kind of object this is; each kind answers true in its own slot.
    virtual bool IsTextShape() const { return false; }
    virtual bool IsImage() const { return false; }
    virtual bool IsAudio() const { return false; }
    virtual bool IsVideo() const { return false; }
    virtual bool IsRealMedia() const { return false; }
    virtual bool IsWmv() const { return false; }
    virtual bool IsFlash() const { return false; }
    virtual bool IsChart() const { return false; }
    virtual bool IsShape() const { return false; }
    virtual bool IsTable() const { return false; }
    // The table's rows, for the page body that deals them over pages (null for any other
    // object): a virtual call rather than a cast, as every layout asks it of every piece and
    // every edit's undo record of every object.
    virtual const CTableBuildTarget* GetTableRows() const { return nullptr; }
    // 25-27: property dialog, outside editor, playing; non-zero when something changed
    // (Play: when the object played itself).
    virtual int ShowProperties() { return 0; }
    virtual int EditExternally() { return 0; }
    virtual int Play() { return 0; }
    // 28-36: navigation keys reaching a selected object. Ctrl+Home/Ctrl+End and Home/End
    // change the stacking; the arrows move the object by one screen pixel.
    virtual void OnKeyTab(bool /*shift*/) {}
    virtual void OnKeyCtrlHome(bool shift);
    virtual void OnKeyCtrlEnd(bool shift);
    virtual void OnKeyHome(bool shift);
    virtual void OnKeyEnd(bool shift);
    virtual void OnKeyLeft(bool shift) { MoveBy(shift, -1, 0); }
    virtual void OnKeyRight(bool shift) { MoveBy(shift, 1, 0); }
    virtual void OnKeyUp(bool shift) { MoveBy(shift, 0, -1); }
    virtual void OnKeyDown(bool shift) { MoveBy(shift, 0, 1); }
    // 37: moves the object by screen pixels at the document's zoom, then the body flows
    // its text around it again.
    virtual void MoveBy(bool shift, int dx, int dy);
    // 38-41: the stacking order. The layer changes (0 back to 4 front), then the object
    // goes to the end of the page-object list, the top of its layer.
    virtual void BringForward();
    virtual void SendBackward();
    virtual void BringToFront();
    virtual void SendToBack();
    // 42: the hit code of a point (twips) with the object's handles; 0 misses.
    virtual std::uint8_t HitTest(int /*x*/, int /*y*/, CPointList& /*handles*/) { return 0; }
    // 43: the text item under a point, for objects that hold text.
    virtual CTextItem* TextItemAtPoint(int /*x*/, int /*y*/) { return nullptr; }
    // 44-46: a drag on the object: the press (a hit code, 0 when not taken), the moves and
    // the release, which ends with RecalcLayout.
    virtual std::uint8_t BeginTrack(int /*x*/, int /*y*/, bool /*shift*/, CPointList& /*handles*/) { return 0; }
    virtual void TrackTo(int /*x*/, int /*y*/) {}
    virtual void EndTrack(int x, int y);
    // 47: fills the list with the object's handles (twips, each with its hit code).
    virtual void GetHandles(CPointList& /*handles*/) {}
    // 48: the suggestions for the marked word at the point (twips) in the object's text,
    // given to the sink and kept in the word's record as a text flow gives them, the
    // record to *error when asked; returns the next position (0: none).
    virtual int AddSpellingSuggestions(int /*x*/, int /*y*/, CSpellEngine& /*engine*/,
                                       const SpellSuggestionSink& /*sink*/, int /*position*/,
                                       CSpellError** /*error*/ = nullptr)
    {
        return 0;
    }
    // 49, 50: the caret is in the object's text / typing and formatting go to it.
    virtual bool IsEditingText() const { return false; }
    virtual bool HasTextFocus() const { return false; }
    // 51-56: clipboard and deletion inside the object. Kind 2 means the whole object.
    virtual int CanCopyText() const { return 2; }
    virtual std::vector<std::uint8_t> CopyCells() { return {}; }
    virtual void PasteCells(const std::vector<std::uint8_t>& /*block*/) {}
    // Whether a cell block can be pasted whole; checked before anything changes.
    virtual bool CanPasteCells(const std::vector<std::uint8_t>& /*block*/) const { return true; }
    virtual int CanDeleteText() const { return 2; }
    virtual void DeleteCells() {}
    virtual bool CanDeleteBackward() const { return false; }
    // 57: the object holds text of its own.
    virtual bool HasText() const { return false; }
    // 58-62: spelling. The interactive checks run the text flow's own checks over the
    // object's text with the dialogs; the dialog's position goes on from object to object.
    // They return 0 when the user stopped the check, else 1.
    virtual int SpellCheck(CSpellEngine& /*engine*/, CSpellCheckUi& /*ui*/, plat::Point& /*dialogPos*/) { return 1; }
    virtual int SpellCheckWith(CSentenceChecker& /*checker*/, CSpellCheckUi& /*ui*/, plat::Point& /*dialogPos*/)
    {
        return 1;
    }
    virtual void ClearSpellMarks() {}
    virtual void MarkSpelling() {}
    virtual void MarkSentenceErrors(CSentenceChecker& /*checker*/) {}
    // The page's spelling pass: the object's text that may show between these page rows
    // (twips) marked afresh, words and, with a checker, sentences. By default all of it.
    virtual void RemarkSpelling(CSentenceChecker* checker, std::int64_t /*top*/, std::int64_t /*bottom*/)
    {
        ClearSpellMarks();
        MarkSpelling();
        if (checker) MarkSentenceErrors(*checker);
    }
    // 63, 64: annotation marks and Cyrillic case in the object's text.
    virtual void RemoveAnnotationMark(std::int16_t /*annotation*/) {}
    virtual void ConvertCyrillic(int /*mode*/) {}
    // 65-67: text-bearing objects, statistics and search.
    virtual bool IsTextBearing() const { return false; }
    virtual void CountStatistics(CStatistics& /*stats*/) const {}
    virtual bool FindNext(CFindState& /*state*/) { return false; }
    // 68-73: the HTML and RTF writers (float_object_export.cpp). The base bodies write the
    // object as a picture of itself at zoom 1.0 (the box's pixels, both edges included):
    // 68, 70 an img element after the text, its JPEG file named NAME.jpg in folderPath and
    // referred to through folderRef (70 remembers the file as m_exportName); 69, 71 a
    // three-cell table of the object and the text in the area beside it, the index moved
    // past that text; 72 a "\pict" group, 73 a "\shp" group placed from the origin (the
    // font and colour tables are the export's, for kinds that write text of their own). A
    // picture that cannot be written raises plat::FileException, so that the export fails.
    virtual int WriteHtml(plat::Stream& out, const plat::String& folderPath, const plat::String& folderRef,
                          const plat::String& name, bool rightAligned);
    virtual int WriteHtmlWrapped(plat::Stream& out, const plat::String& folderPath, const plat::String& folderRef,
                                 const plat::String& name, CDocBody& body, plat::Dc& refDc,
                                 const plat::Rect& areaTwips, const plat::Rect& areaPixels, int& itemIndex);
    virtual int WriteHtmlW(plat::Stream& out, const plat::String& folderPath, const plat::String& folderRef,
                           const plat::String& name, bool rightAligned);
    virtual int WriteHtmlWrappedW(plat::Stream& out, const plat::String& folderPath, const plat::String& folderRef,
                                  const plat::String& name, CDocBody& body, plat::Dc& refDc,
                                  const plat::Rect& areaTwips, const plat::Rect& areaPixels, int& itemIndex);
    virtual void WriteRtfPicture(plat::Stream& out, const CRtfFontTable& fonts, const CRtfColorTable& colors);
    virtual void WriteRtfShape(plat::Stream& out, int originX, int originY, const CRtfFontTable& fonts,
                               const CRtfColorTable& colors);

    // Pictures keep outline points of their own beside the box; moving the object moves
    // them too (called for objects that answer IsImage).
    virtual void OffsetOutline(int /*dx*/, int /*dy*/) {}

    // What an object draws may still be being made in the background (a picture's
    // metafile still playing), a stand-in drawn meanwhile. Exports draw the content
    // itself: kStart starts making it for drawing at zoom 1.0 without waiting, kFinish
    // waits for it within its own time limit; content that cannot be made keeps its
    // stand-in. Objects whose content is always there need nothing.
    enum class ContentWait { kStart, kFinish };
    virtual void AwaitContent(ContentWait /*wait*/) {}

    // Whether the record Save writes is one Load accepts. A save asks every object first
    // and refuses rather than write a file that would not open again; kinds whose record
    // holds more than the base check that too.
    virtual bool FitsRecord() const;
    // The text items the object holds (a table's cells, a text shape's frame), counted
    // against the document's text limit.
    virtual std::int64_t CountTextItems() const { return 0; }

    // ---- the common operations ----
    // Rebuilds the caption frame and the box's right and bottom edges from the size and
    // the caption; returns the new bottom.
    int RecalcLayout();
    // The caption frame laid out at the object's width less 200 twips: (the object's
    // width, the frame's height); (0, 0) and no frame without a caption.
    plat::Size BuildCaption();
    // The object's own box, without the caption.
    plat::Rect GetBounds();
    static plat::Rect GetPointBounds(const CPointList& points);
    // Writes the caption as a UTF-16 file (byte-order mark first); nothing without a
    // caption. False when the file could not be written.
    bool SaveCaptionText(const plat::String& path) const;
    // Moves the box (and a picture's outline); coordinates stay within +-kMaxCoord.
    void Offset(int dx, int dy);
    // Places the box at (left, top) with the given size, each brought within what a
    // record carries (a size of at least 1), and lays out the caption under it.
    void PlaceBox(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height);
    // Forgets the paragraph the object followed, without moving it: the next layout
    // anchors it afresh to the paragraph end above where it stands.
    void DropAnchor();
    // The object rendered at zoom 1.0 into a white bitmap of the given pixel size, its box
    // at the bitmap's origin, with the pass given to Draw; null when the size is refused.
    // Its content is waited for first (AwaitContent): what is rendered is exported.
    std::unique_ptr<plat::Bitmap> RenderBitmap(int width, int height, int pass);
    // The same drawn into a DC at zoom 1.0, the box's top-left corner at the pixel given.
    void DrawAt(plat::Dc& dc, plat::Point origin, int pass);

    const plat::String& GetCaption() const { return m_caption; }
    // The caption frame follows at the next RecalcLayout.
    void SetCaption(plat::String caption) { m_caption = std::move(caption); }
    CCaptionText* GetCaptionFrame() const { return m_captionFrame.get(); }
    // Where the caption frame's top-left corner stands on the desk (twips): under the
    // object's box, inset by half the caption margin.
    plat::Point GetCaptionOrigin() const;
    bool IsSelected() const { return m_selected != 0; }
    void SetSelected(bool on) { m_selected = on ? 1 : 0; }
    // The body whose page-object list holds the object, if any.
    CDocBody* GetBody() const;

    plat::String m_key;                       // entry in a media store
    std::uint8_t m_wrapMode = kWrapBoth;
    std::uint8_t m_layer = 2;
    plat::Rect m_bounds{0, 0, 1, 1};          // twips; right and bottom include the caption
    std::int32_t m_width = 1;                 // the object itself, twips
    std::int32_t m_height = 1;
    std::uint8_t m_anchorState = kAnchorNone;
    AnchorName m_anchorName;                  // GUID name of the paragraph end
    std::int32_t m_anchorOffset = 0;          // object top minus that paragraph end's top
    std::int32_t m_targetTop = 0;
    // The body's last look-up of an anchor name: the paragraph end it found for that name,
    // good while the body's paragraph-end index keeps this stamp and m_anchorName has not
    // changed since (its count of changes then, so that the check reads no item and no
    // name).
    const CParaEndItem* m_anchorEnd = nullptr;
    std::uint64_t m_anchorEndStamp = 0;
    std::uint64_t m_anchorEndNameChanges = 0;
    // The body's last finding of where the object stands clear of the text before its end
    // (from `from` down: `top`): good while the regions, the paragraph ends, the anchors,
    // the box and the end stand as they did.
    struct ClearFinding {
        std::uint64_t regions = 0;
        std::uint64_t ends = 0;
        std::uint64_t renamings = ~std::uint64_t(0);
        plat::Rect box;
        const CParaEndItem* end = nullptr;
        std::int32_t endTop = 0;
        std::int32_t endLeft = 0;
        std::int32_t endLineTop = 0;
        std::int32_t from = 0;
        std::int32_t top = 0;
    } m_clear;
    // Where the object stood when the layout found no paragraph end for it to follow: it
    // follows none while it stands there, whatever text comes and goes around it.
    std::optional<plat::Rect> m_followsNoneAt;
    // A table laid out over pages stands as pieces, one after the other in the stacking
    // order: this one goes on from the table just before it in the list (its rows come after
    // that one's). Set where rows are dealt over pages and kept by the list, undo records and
    // copies; never read from where the pieces stand, which a layout on the way may change.
    bool m_goesOn = false;
    // A table's pieces as the body last dealt them: from this top (where its paragraph put
    // it) to a first piece at m_dealtTop. The same top again deals them the same way. Set on
    // first pieces only.
    std::int32_t m_dealtFrom = INT32_MIN;
    std::int32_t m_dealtTop = INT32_MIN;
    // A table that moved where its rows were not dealt (a layout's late passes deal none),
    // or whose rows grew in a cell over the piece below them on their page: the next pass
    // that may deal rows deals them from where it stands.
    bool m_rowsDue = false;
    std::uint8_t m_selected = 0;
    plat::String m_exportName;                // remembered by the HTML writers
    plat::String m_exportPath;
    // Set by the body's HTML and RTF writers once the object is written in this export.
    bool m_exported = false;

    // The base record read whole and checked, before it is put into an object; an undo
    // step that keeps the object itself puts its base back this way.
    struct BaseRecord {
        std::uint8_t wrapMode = kWrapBoth;
        std::uint8_t layer = 2;
        plat::Rect bounds;
        std::int32_t width = 1;
        std::int32_t height = 1;
        plat::String caption;
        std::uint8_t selected = 0;
        std::uint8_t anchorState = kAnchorNone;
        plat::String anchorName;
        std::int32_t anchorOffset = 0;
        std::int32_t targetTop = 0;
        std::int32_t dealtFrom = INT32_MIN;
        std::int32_t dealtTop = INT32_MIN;
        bool goesOn = false;
        bool rowsDue = false;
    };
    static BaseRecord ReadBaseRecord(plat::Archive& ar, int mode);
    void TakeBaseRecord(BaseRecord record, int mode);
    void SaveBase(plat::Archive& ar, int mode, int dx, int dy) const;

protected:
    // The base record alone, for kinds whose record follows it.
    void LoadBase(plat::Archive& ar, int mode);
    // After the box or the wrap mode changed: the page regions and the body's text flow
    // again, the document is modified and repainted.
    void AfterBoxChange();
    // After a stacking key: the document is modified and repainted.
    void AfterStackingKey();
    // Moves the object to the end of the list that holds it.
    void Reappend();
    // Slots 69 and 71 in one: the variant's strings and writers.
    int WriteWrapped(plat::Stream& out, bool wide, const plat::String& folderPath, const plat::String& folderRef,
                     const plat::String& name, CDocBody& body, plat::Dc& refDc, const plat::Rect& areaTwips,
                     const plat::Rect& areaPixels, int& itemIndex);

    CDocContext* m_doc; // not owned
    plat::String m_caption;
    std::unique_ptr<CCaptionText> m_captionFrame;
};

// The object factory: a new object of the node type with the parent, or null for a type
// that has no object class (yet).
std::unique_ptr<CFloatObject> CreateDocObject(CDocContext* doc, std::uint16_t type, CDocNode* parent);

// The object kinds register their makers; a type outside the factory's table (17, 18, 19,
// 21, 22, 23, 26, 27, 28, 29) is a caller's error (std::invalid_argument). Returns the
// maker it replaces, so that a test can put it back; null unregisters.
using DocObjectMaker = std::unique_ptr<CFloatObject> (*)(CDocContext* doc, CDocNode* parent);
DocObjectMaker RegisterDocObject(std::uint16_t type, DocObjectMaker maker);
// Every kind unregistered (a test's clean-up).
void UnregisterDocObjects();
