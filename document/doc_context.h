// What the model (nodes, formats, items, layout, painting), the text flows, the page body
// and the page objects know of the document that owns them. CQlDoc implements it; the
// object kinds get the same context.
//
// State read in layout and painting loops (revisions shown, the current author, the width
// cache, the author list, the format state) lives here as plain members behind inline
// getters. What the document does on request (repainting, scrolling, page geometry, undo,
// the zoom, the spelling records, the media stores) is virtual.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "document/annotation.h"
#include "document/author_list.h"
#include "document/doc_header.h"
#include "platform/base/geometry.h"

class CCharWidthCache;
class CDocFrame;
class CFormatState;
class CSpellEngine;
class CSpellErrorList;
class CImageStore;
class CVideoStore;
class CAudioStore;
namespace plat {
class Window;
class MemFile;
}

class CDocContext {
public:
    CDocContext(const CDocContext&) = delete;
    CDocContext& operator=(const CDocContext&) = delete;

    // ---- state ----
    // Deleted items and revision colours are shown.
    bool IsRevisionsShown() const { return m_revisionsShown != 0; }
    void SetRevisionsShown(bool on) { m_revisionsShown = on ? 1 : 0; }
    // The record of the author table stamped on inserted items (its last record).
    std::int16_t GetCurAuthorIndex() const { return m_curAuthor; }
    void SetCurAuthorIndex(std::int16_t index) { m_curAuthor = index; }
    CAuthorList& GetAuthors() { return m_authors; }
    const CAuthorList& GetAuthors() const { return m_authors; }
    CAnnotationList& GetAnnotations() { return m_annotations; }
    const CAnnotationList& GetAnnotations() const { return m_annotations; }
    // The frame's character width cache, shared by both panes; null until a frame gives
    // one, and layout then measures with the process's own (CCharWidthCache::For).
    CCharWidthCache* GetWidthCache() const { return m_widthCache; }
    void SetWidthCache(CCharWidthCache* cache) { m_widthCache = cache; }
    // The insertion-format state; null until the document is first reset.
    CFormatState* GetFormatState() const { return m_formatState; }
    // The engine is the frame's; the document only links to it (nullptr: no marks).
    void SetSpellEngine(CSpellEngine* engine) { m_spellEngine = engine; }
    CSpellEngine* GetSpellEngine() const { return m_spellEngine; }
    // Whether the screen shows spelling marks.
    bool GetSpellMarks() const { return m_spellMarks; }

    // Annotation boxes are shown (not only the one under the mouse).
    bool IsAnnotationsShown() const { return m_annotationsShown != 0; }
    void SetAnnotationsShown(bool on) { m_annotationsShown = on ? 1 : 0; }
    // The reference pane's document, which is never editable.
    bool IsReferencePane() const { return m_referencePane != 0; }
    bool IsReference() const { return IsReferencePane(); }
    void SetReference(bool on) { m_referencePane = on ? 1 : 0; }
    // Opened read-only: every editing command refuses.
    bool IsReadOnly() const { return m_readOnly != 0; }
    void SetReadOnly(bool on) { m_readOnly = on ? 1 : 0; }
    // Set by every edit, cleared by saving.
    bool IsModified() const { return m_modified != 0; }
    void SetModified(bool on = true) { m_modified = on ? 1 : 0; }
    // Blocks pasted here that were copied in the reference pane; each pasted block adds
    // its reference flag (0 or 1).
    std::int32_t GetReferencePasteCount() const { return m_referencePastes; }
    void AddReferencePaste(std::int32_t flag) { m_referencePastes += flag != 0 ? 1 : 0; }
    void SetReferencePasteCount(std::int32_t count) { m_referencePastes = count; }

    // ---- operations ----
    // One thing asked of the document (an open, an import, a paste, a keystroke, an
    // append) for the life of the scope; the document's entry points open one, and one
    // opened inside another is part of it. A warning that the layout gives (the content
    // overflows) is given once in an operation, however many layouts it takes.
    class COperationScope {
    public:
        explicit COperationScope(CDocContext& doc) : m_doc(doc)
        {
            if (m_doc.m_operationDepth++ == 0) m_doc.m_overflowWarned = false;
        }
        ~COperationScope() { --m_doc.m_operationDepth; }
        COperationScope(const COperationScope&) = delete;
        COperationScope& operator=(const COperationScope&) = delete;

    private:
        CDocContext& m_doc;
    };
    // Whether one of those is under way: its layouts are part of it.
    bool InOperation() const { return m_operationDepth > 0; }
    // Whether the overflow warning is to be given now: once in an operation, and every
    // time outside one. Taking it counts it as given.
    bool TakeOverflowWarning()
    {
        if (m_operationDepth == 0) return true;
        return !std::exchange(m_overflowWarned, true);
    }

    // ---- services ----
    // The words marked as misspelt in the current pass, and which of them each marked item
    // belongs to. The records know the items they mark, so the list stays with the
    // document rather than below the items, and one document's marks never reach another.
    virtual CSpellErrorList& GetSpellErrors() = 0;
    // The canvas brings the focus text's caret into view / paints again; a document
    // without a window ignores both.
    virtual void ScrollToCaret() const = 0;
    virtual void RequestRepaint() const = 0;
    // The window the objects' own dialogs open over (the page canvas); null without one.
    virtual plat::Window* GetDialogParent() const { return nullptr; }
    // The frame window around the document's view, whose format bar and ruler follow the
    // caret; null for a document without one.
    virtual CDocFrame* GetFrame() const { return nullptr; }
    // Before an edit: an undo snapshot of the body paragraphs around two item indices
    // (-1: the caret and the selection anchor), every page object and the format state.
    virtual void PushUndoState(int p = -1, int q = -1) = 0;
    // The same snapshot taken now and pushed later, or dropped: for an edit that a dialog
    // makes before it can still be cancelled. Null when there is nothing to snapshot.
    virtual std::unique_ptr<plat::MemFile> TakeUndoState(int p = -1, int q = -1) = 0;
    virtual void PushTakenUndoState(std::unique_ptr<plat::MemFile> snapshot) = 0;
    // Margins (left, top, right, bottom) and paper size of the page settings, in
    // millimetres.
    virtual plat::Rect GetMargins() const = 0;
    virtual plat::Size GetPaperSize() const = 0;
    // What the automatic text and fill colours resolve to.
    virtual plat::ColorRef GetDefaultTextColor() const = 0;
    virtual plat::ColorRef GetDefaultFillColor() const = 0;
    // The stores that pictures and clips keep their files in.
    virtual CImageStore& GetImageStore() = 0;
    virtual CVideoStore& GetVideoStore() = 0;
    virtual CAudioStore& GetAudioStore() = 0;
    // The version of the native file being read (major * 256 + minor; the current one
    // for a document not read from a file): older records carry other fields.
    virtual int GetFileVersion() const { return CDocHeader::kMajorVersion * 256 + CDocHeader::kMinorVersion; }
    // The view's scroll position, pixels; (0, 0) without a view.
    virtual plat::Point GetScrollPosition() const { return plat::Point(); }
    // A page key's move of the view: the view goes `distance` twips down the desk (up when
    // negative) as far as the desk lets it. Its top before, its top and bottom after, and
    // the band of the desk where a caret then stands in it without the view following
    // (twips); `whole` when it went the whole way. Nothing without a view.
    struct PageView {
        std::int64_t was = 0;
        std::int64_t top = 0;
        std::int64_t bottom = 0;
        std::int64_t caretTop = 0;
        std::int64_t caretBottom = 0;
        bool whole = true;
    };
    virtual std::optional<PageView> MoveViewBy(int /*distance*/) { return std::nullopt; }

    // ---- units: screen pixels and twips at the view's zoom, with the desktop's
    // horizontal resolution, read once for the process ----
    virtual double GetZoom() const = 0;
    int PixelsToTwips(int pixels) const;
    int TwipsToPixels(int twips) const;
    plat::Point PixelsToTwipsPoint(int x, int y) const { return plat::Point(PixelsToTwips(x), PixelsToTwips(y)); }
    plat::Point TwipsToPixelsPoint(int x, int y) const { return plat::Point(TwipsToPixels(x), TwipsToPixels(y)); }
    plat::Rect PixelsToTwipsRect(const plat::Rect& r) const;
    plat::Rect TwipsToPixelsRect(const plat::Rect& r) const;
    static int DesktopDpiX();

    // ---- page geometry in twips ----
    // The strip of desk above each page and left of every page.
    static constexpr int kDeskMargin = 200;

protected:
    CDocContext() : m_annotations(this) {}
    virtual ~CDocContext() = default;

    std::int32_t m_revisionsShown = 0;
    std::int16_t m_curAuthor = 0;
    std::int32_t m_referencePane = 0;
    std::int32_t m_annotationsShown = 1;
    std::int32_t m_readOnly = 0;
    std::int32_t m_modified = 0;
    std::int32_t m_referencePastes = 0;
    CAuthorList m_authors;
    CAnnotationList m_annotations;
    CCharWidthCache* m_widthCache = nullptr; // not owned
    // Owned by the implementing document, which sets this whenever it makes a new one.
    CFormatState* m_formatState = nullptr;
    CSpellEngine* m_spellEngine = nullptr;   // not owned
    bool m_spellMarks = false;
    int m_operationDepth = 0;
    bool m_overflowWarned = false;
};
