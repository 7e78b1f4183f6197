// The page body: the main text flow of a document, laid out on a column of up to 500
// pages around the floating objects it holds: its page frames (the text area of every
// page), the free regions the objects leave in them (the rectangles the line filler pours
// text into, in flow order), the page count, the object-list operations and the anchoring
// of objects to the paragraph they were placed beside (doc_body.cpp); the relayout that
// pours the text into the regions line by line (doc_body_layout.cpp); page painting with
// the caret and the selection (doc_body_paint.cpp); the body record, the paragraph
// commands and the find and replace walks (doc_body_record.cpp); the counts of the body
// and the word count (doc_body_count.cpp).
//
// Body coordinates are twips from the top left of the desk: with W and H the paper size,
// page i occupies (200, i(H+200)+200) to (W+200, i(H+200)+200+H).
#pragma once
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "document/text_flow.h"
#include "platform/base/geometry.h"

class CFloatObject;
class CPageObjectList;
class CRtfFontTable;
class CRtfColorTable;
class CStatistics;
class CTextItem;
class CFindState;
class CLineLayout;
struct CRunMeasure;
namespace plat {
class Dc;
class Menu;
class MemFile;
}

// What a replace-all asks of an object that holds text of its own beyond a plain frame (a
// table: every cell; a text shape: its inner frame). The object replaces every match and
// refits itself (a table takes its grid's size); the body then flows its text around the
// object's new bounds.
class CReplaceAllTarget {
public:
    virtual ~CReplaceAllTarget() = default;
    // True when anything was replaced.
    virtual bool ReplaceAllText(CFindState& state) = 0;
};

// What the RTF export's font and colour passes reach through an object whose cells hold
// text flows of their own (a table): each cell's flow adds its faces and colours to the
// export's tables, so that the header covers the text the object writes.
class CRtfCellSource {
public:
    virtual ~CRtfCellSource() = default;
    virtual void CollectRtfFonts(plat::Stream& out, CRtfFontTable& fonts) = 0;
    virtual void CollectRtfColors(plat::Stream& out, CRtfColorTable& colors) = 0;
    // The table's rows without the paragraph that ends a table: a piece of a table laid
    // out over pages, with the pieces after it still to come.
    virtual void WriteRtfRows(plat::Stream& out, const CRtfFontTable& fonts, const CRtfColorTable& colors) = 0;
};

// One rectangle of text area and the page it lies on (500: the overflow frame).
class CPageRegion {
public:
    CPageRegion() = default;
    CPageRegion(const plat::Rect& rect, std::int32_t page) : m_rect(rect), m_page(page) {}
    CPageRegion(const CPageRegion&) = default;
    CPageRegion& operator=(const CPageRegion&) = default;
    virtual ~CPageRegion() = default;

    plat::Rect m_rect;
    std::int32_t m_page = 0;
};

class CDocBody : public CTextFlow {
public:
    static constexpr int kMaxPages = 500;
    static constexpr int kOverflowFrame = kMaxPages;
    // Text inside a free region keeps this far from an object's side.
    static constexpr int kRegionGap = 105;
    // Fragments no wider or no taller than these cannot hold a line and are dropped.
    static constexpr int kMinRegionWidth = 420;
    static constexpr int kMinRegionHeight = 210;
    // The overflow frame reaches practically without end.
    static constexpr std::int32_t kOverflowBottom = 0x20000000;

    using RegionList = std::list<std::unique_ptr<CPageRegion>>;

    // A body with its one final paragraph end, the document's page geometry, its free
    // regions, laid out; it becomes the document's focus text.
    explicit CDocBody(CDocContext* doc);
    // The free regions, then every object, then the rest.
    ~CDocBody() override;

    // ---- page frames and free regions ----
    // Margins and paper size in millimetres.
    void SetPageGeometry(int marginLeft, int marginTop, int marginRight, int marginBottom, int paperWidth,
                         int paperHeight);
    // Frame i (0-499) is the text area of page i; frame 500 the overflow frame.
    const CPageRegion& GetPageFrame(int i) const { return m_frames.at(static_cast<size_t>(i)); }
    // Rebuilds the free regions: a copy of every frame, cut around each object in the order
    // of their places (top, then left), whatever their stacking order.
    void BuildPageRegions();
    // The regions as BuildPageRegions would leave them, mended where objects came, went or
    // moved since the last build (built afresh when that cannot be done); the layout then
    // counts as not whole, as after a build.
    void UpdatePageRegions();
    // Keeps a fragment that can hold a line, its sides inset where they face an object,
    // and links it after the given region (null: appended); drops any other.
    void InsertRegion(CPageRegion* after, std::unique_ptr<CPageRegion> region);
    void ClearRegions();
    // The region cursor: to the head, and on; null past the end.
    CPageRegion* GetFirstRegion();
    CPageRegion* GetNextRegion();
    int GetRegionCount() const { return static_cast<int>(m_regions.size()); }

    // ---- pages ----
    int GetPageCount() const { return m_pageCount; }
    // True when the page count changed since the last call.
    bool PageCountChanged();
    // Pages used by the text (the frame holding the last item's line) and by the objects,
    // at most 500.
    void RecalcPageCount();
    // Below the last item (by 105 twips) or the lowest object, whichever is lower: where
    // pasted and appended objects go.
    int GetContentBottom() const;

    // ---- anchoring ----
    // After every layout: unanchored objects attach to the paragraph end above them, the
    // others check whether their paragraph moved.
    void UpdateAnchors();
    // Anchors the object to the last laid-out paragraph end above its top (not one on the
    // line beside it at its top); with `stop`, to one before that paragraph end only.
    void AttachAnchor(CFloatObject& object, const CTextItem* stop = nullptr);
    void CheckAnchor(CFloatObject& object);
    bool HasObjectToMove() const;
    // Moves every object that must move to its target top; true when there was one.
    bool MoveAnchoredObjects();

    // Items from..to-1 came in as one run since the last layout: their paragraph ends go
    // into the anchoring's index of them, so that the next layout does not walk a long
    // document to gather it again (a paste or an import placing objects between runs).
    void IndexInsertedParaEnds(int from, int to) const;

    // ---- the page objects ----
    CPageObjectList& GetObjectList() { return *m_objects; }
    int GetObjectCount() const;
    CFloatObject* GetObject(int index) const;
    // Appends at the top of the stacking order; the body owns the object from then on. A
    // table puts the document's cell position and range back on its first cell.
    CFloatObject* AddObject(std::unique_ptr<CFloatObject> object);
    // Unlinks the object and hands it back; null when it is not in the list.
    std::unique_ptr<CFloatObject> RemoveObject(CFloatObject* object);
    void DeleteAllObjects();
    // Moves the object to the top of the stacking order: a table with all its pieces, in
    // their order, each taking the object's layer.
    void Reappend(CFloatObject& object);
    int GetSelectedCount() const;
    CFloatObject* GetSelectedObject(int n) const;
    void DeselectAll();

    // After the page settings changed: the next layout deals the rows of every table over
    // the pages again, as where their pages end changed.
    void DealTablesAgain() { m_dealAllTables = true; }
    // The pieces of the table laid out over pages that `table` is one of, in order, `table`
    // among them (alone for a table in one piece); empty when it is none of the body's
    // objects.
    std::vector<CFloatObject*> PiecesOf(const CFloatObject& table) const;
    // A table's grid came to another size (its cells typed or pasted in or formatted, its
    // rows or columns changed): `piece`, the table or a piece of it, takes it. When its
    // rows grew or shrank, those of its table (`pieces`: its pieces as PiecesOf gave them
    // before) are dealt over the pages again from its first piece, as a move of the table
    // deals them: a row no longer fitting its page goes on at the next page's text top
    // (one taller than that stands alone there, the rows after it below it), and rows that
    // came to fit come back. Then the text is laid out again around them. False when the
    // size stayed.
    bool TakeTableSize(CFloatObject& piece, plat::Size size, const std::vector<CFloatObject*>& pieces);
    // The objects an edit's layout left to follow their paragraphs go on moving, as the
    // layouts after it move them, until they rest (or a bound of whole layouts is reached).
    void SettleObjects();
    // An edit comes (its undo step was just taken) or an undo step is put back: the
    // layouts from here on are a new run, whose anchor passes cannot go round through
    // what the passes before it did.
    void NoteEdit();
    // Page i of the desk in the current geometry (what the document's GetPageRect gives).
    plat::Rect GetPageRect(int i) const;

    // ---- layout ----
    // Pours the items into the free regions line by line and re-anchors the objects. all
    // = 0 lays out the paragraphs around the selection and stops at the first paragraph
    // that lands where it already is; retry counts the anchor-driven layouts before this
    // one (at most three follow an edit; a layout that only settles goes on further).
    void Relayout(int all, int retry) override;
    // The anchor passes an edit's layout runs after its first: objects still to move then
    // go on moving at the layouts after it.
    static constexpr int kEditAnchorPasses = 3;
    // Those a layout that only settles what the run's edit left to move may run, until the
    // objects rest: more than the longest chain of moves down the pages of the long
    // documents in the tests took (47 passes over 46 pages), a bound on what never repeats
    // exactly (what does is stopped where it stands). Objects still moving after it go on
    // at the layouts after, as after an edit.
    static constexpr int kSettlingAnchorPasses = 64;
    // The last anchor pass the layout now running may take (retry counts them).
    int LastAnchorPass() const;
    // Fills one region from the item at `position` with `paraState` (0 inside a paragraph,
    // 1 a paragraph begins, 2 one begins after a page break); both move on. True when no
    // more layout is needed; false when the next region must go on.
    bool FillRegion(int all, int end, int& position, int& paraState, const CPageRegion& region,
                    const plat::Rect& frame);
    // Every object lays out its content, the regions are rebuilt and the text relaid.
    void RecalcAllObjects();
    // The objects of a pasted text block are placed with a whole layout before and after
    // each one (slow on long documents), instead of with the layout of what changed: what
    // the tests compare the placement with.
    void SetWholePlacementLayouts(bool whole) { m_wholePlacementLayouts = whole; }
    // The gap between lines of a paragraph with the spacing code.
    static int LineGap(int spacing);
    // The band of the desk an edit changed, so that the screen repaints only that: from
    // BeginChangedBand until EndChangedBand the relayouts note where the lines they placed
    // or moved were and where they went (twips, top to bottom); any whole relayout, or one
    // after objects moved, marks the whole desk changed. False when not noting, or when
    // more than a band changed; top > bottom when nothing did.
    void BeginChangedBand();
    void EndChangedBand() { m_band.reset(); }
    bool GetChangedBand(std::int64_t& top, std::int64_t& bottom) const;

    // ---- painting ----
    // Paints the items and objects that meet the rectangle (twips) with (x0, y0) the pixel
    // position of the body's origin. Mode 1 is the screen (the rectangle is the visible
    // area), 2 print preview and 3 printing and export (the rectangle is one page). The
    // screen checks the spelling of the paragraphs meeting spellBand (the rectangle when
    // none): a band of the screen painted alone keeps the marks of all that shows.
    void DrawPage(plat::Dc& dc, double zoom, int x0, int y0, int mode, const plat::Rect& rect,
                  const plat::Rect* spellBand = nullptr);
    // The creation tracker, or the selected objects' marks, or the focus text's caret or
    // selection.
    // The caret the body keeps (GetCaretRect) is the one the focus text showed: a 2-pixel
    // bar the canvas shows as its caret (here drawn by inverting it); empty when hidden.
    void DrawCaret(plat::Dc& dc, double zoom, int x0, int y0) override;

    // ---- spelling marks (doc_body_spell.cpp) ----
    // Empties the document's error list, then marks afresh the misspelt words (and, with
    // the frame's sentence checker, the sentence findings) of the paragraphs meeting the
    // band top..bottom (twips) and of the objects the band meets; nothing without an engine.
    void SpellCheckRange(std::int64_t top, std::int64_t bottom);
    // Empties the document's error list and unmarks every item of the body and of the
    // objects.
    void ClearSpellMarks();
    using CTextFlow::ClearSpellMarks;
    // The interactive checks of the body and then of each page object in list order, from
    // the start of the body (the focus text); 0 as soon as one of them is stopped, else 1.
    int SpellCheckWords(CSpellEngine& engine, CSpellCheckUi& ui, plat::Point& dialogPos);
    int SpellCheckSentences(CSentenceChecker& checker, CSpellCheckUi& ui, plat::Point& dialogPos);

    // ---- record ----
    using CTextFlow::Load;
    using CTextFlow::Save;
    // The text-flow record, then the page-object list record. Inserting another file
    // (mode 4) into a body that holds anything appends after a page break and shifts the
    // objects by (dx, dy); anything else replaces the content. A refused record leaves the
    // body as it was.
    void Load(plat::Archive& ar, int mode) override { Load(ar, mode, 0, 0); }
    void Load(plat::Archive& ar, int mode, int dx, int dy);
    void Save(plat::Archive& ar, int mode) override;
    void PrepareItems() override;

    // ---- formats and editing ----
    void SetCharFormat(int fieldId, const CCharFormat& values) override;
    // With a selection every paragraph it touches gets the value, else the caret's.
    void SetAlignment(std::uint8_t alignment) override;
    void SetLineSpacing(std::uint8_t spacing) override;
    void SetIndents(std::int32_t first, std::int32_t left, std::int32_t right) override;
    // The running formats from the caret (the character format only when asked), copied
    // into the format state.
    void UpdateCaretFormat(int take) override;
    // The format of the paragraph that holds the item. A paragraph end without an
    // alignment takes (and keeps) the format of the paragraph after it.
    CParaFormat GetParaFormatAt(int index);
    // The objects that go with the selection's text (stacking-order indices, ascending):
    // what a copy of it carries, and what its cut or delete removes with it.
    std::vector<int> GetSelectionObjects() const;
    // A selection goes with the objects a copy of it carries.
    void DeleteSelection() override;
    void OnDelete() override;
    void OnBackspace() override;

    // ---- traversals: the body text, then the objects in stacking order ----
    // The next match from the find state; the text or object found is selected.
    bool FindNext(CFindState& state);
    // Replaces every match with the state's replacement text; the search goes on after
    // each inserted text, so a replacement that contains the searched text never loops.
    // True when anything was replaced.
    bool ReplaceAll(CFindState& state);
    // A deleted note: its number leaves the body's text and every object's, as one undoable
    // step; the document is modified and repainted.
    void RemoveAnnotationMark(std::int16_t annotation);

    // ---- export writers (doc_body_html.cpp, doc_body_rtf.cpp) ----
    // The body of an HTML page: the text in a table of the first page's text width, the
    // objects met in the text written in wrapped tables of their own, the rest after it.
    // The 8-bit page's pictures go into folderPath (the page's stem + ".files"), the
    // UTF-16 page's into the page's own folder.
    void ExportHtml(plat::Stream& out, const plat::String& folderPath, const plat::String& baseName);
    void ExportHtmlW(plat::Stream& out, const plat::String& folderPath, const plat::String& baseName);
    // The object not yet written with the smallest top, then left; the earlier in the
    // list on a full tie. Null when all are written.
    CFloatObject* NextHtmlObject() const;
    // Whether the object goes before the item in the text: its top-left corner lies above
    // the item, or level with it and to its left.
    static bool StandsBefore(const CFloatObject& object, const CTextItem& item);
    // The default faces and colours, those of the text and of every object's cells; then
    // the table group.
    void CollectRtfFonts(plat::Stream& out, CRtfFontTable& fonts) override;
    void CollectRtfColors(plat::Stream& out, CRtfColorTable& colors) override;
    // "\ql".."\qj", indents and line spacing of the paragraph holding the item.
    void WriteRtfParagraphProps(plat::Stream& out, int index);
    // The whole body as RTF, and the selected items only with the objects their cut would
    // take: each object in the text (as a shape) before the first item it stands before,
    // those nothing follows after the text (as pictures).
    void ExportRtf(plat::Stream& out, const CRtfFontTable& fonts, const CRtfColorTable& colors);
    void ExportRtfSelection(plat::Stream& out, const CRtfFontTable& fonts, const CRtfColorTable& colors);

    // ---- counting (doc_body_count.cpp) ----
    using CTextFlow::CountStatistics;
    // Adds to the record the page count, what each object in list order adds (its own
    // CountStatistics) and the counts of the body's text.
    void CountStatistics(CStatistics& stats) const;
    // The word-count dialog (ShowWordCount): with a selection one row "当前选择" of the
    // selected items; without one the rows "当前位置" (the items before the caret) and
    // "当前段落" (the caret's paragraph, its closing paragraph end included).
    void OnWordCount() const;

    // ---- keys (doc_body_keys.cpp; shift: Shift is held) ----
    // With objects selected, each of them takes the key (Home/End and Ctrl+Home/Ctrl+End
    // restack it, the arrows nudge it by a pixel) and the caret is scrolled into view;
    // otherwise the focus text moves its caret, extending the selection with Shift. A
    // read-only document or the reference pane keeps its objects as they are.
    // Tab: true when selected objects took it; otherwise the document inserts a Tab.
    bool OnKeyTab(bool shift);
    void OnKeyCtrlHome(bool shift);
    void OnKeyCtrlEnd(bool shift);
    void OnKeyHome(bool shift);
    void OnKeyEnd(bool shift);
    void OnKeyLeft(bool shift);
    void OnKeyRight(bool shift);
    void OnKeyUp(bool shift);
    void OnKeyDown(bool shift);
    // PageUp and PageDown, from the caret of the body or of a cell being edited: the view
    // goes the distance, and the caret to the text or, without Shift, the table's cell at
    // the point gone with it, or the nearest in the view (doc_body_keys.cpp).
    void MoveUpBy(bool extend, int distance) override;
    void MoveDownBy(bool extend, int distance) override;

    // Reads the places an undo record kept of the objects (CPageObjectList::SavePlaces),
    // changing nothing; a record that does not fit the objects (other kinds, other rows in
    // a table's pieces) raises the archive's error. `readKept` reads the tail of the kept
    // entry, given the object of the list it stands for (the record names it by its index
    // then, and pieces before it may have come or gone since); when its table's rows stand
    // in other pieces by now, the pieces up to it hold the record's rows while it runs. The
    // function returned puts them back: the rows of each table in pieces back in the pieces
    // the record names, each object in its place.
    std::function<void()> ReadObjectPlaces(plat::Archive& ar, int kept,
                                           const std::function<void(plat::Archive&, CFloatObject&)>& readKept);

    // ---- the mouse (doc_body_mouse.cpp; points in body twips) ----
    // Objects are tried front layer first and, within a layer, in list order.
    // The hit code under the point while the button is up: the first object's that
    // answers, else 1 (text or an empty page).
    std::uint8_t HitTest(int x, int y);
    // The text item under the point: that of the first object whose box holds the point,
    // else the body's own.
    CTextItem* ItemAtPoint(int x, int y) const;
    // A press: 96 on an annotation mark; else the code of the first object that takes it
    // (selecting it), 0 when the press does nothing; else the text takes it and 1.
    using CTextFlow::OnLButtonDown;
    std::uint8_t OnLButtonDown(int x, int y, bool shift);
    // Moves with the button down, by the press hit code: the text's selection, the
    // selected objects, or the tracked object.
    void OnMouseDrag(int x, int y);
    // The release; an object drag ends with the regions rebuilt and the text relaid.
    void OnLButtonUp(int x, int y) override;
    // True when something took the double click (an object that plays, or is selected).
    bool OnLButtonDblClk(int x, int y);
    // The suggestions of the marked word under the point (from the engine) go to the sink
    // from the position on, and its record to *error when asked: the word of the object
    // under the point, else of the body's text. Returns the next position (0: none).
    int OnRButtonDown(int x, int y, int position, CSpellEngine& engine, const SpellSuggestionSink& sink,
                      CSpellError** error = nullptr);
    // Moves the selected objects by the mouse's move since the last point, keeping them
    // within the pages' width and below the top of the first page; a table laid out over
    // pages moves with all its pieces, those on the pages after its first sideways only.
    void DragSelected(int x, int y);
    // The release of a drag of the boundary before column `boundary` of a table at x: the
    // boundary moves there on the table and on every piece of it laid out over pages.
    void MoveColumnBoundary(CFloatObject& table, int x, int boundary);

protected:
    // Copied text carries the objects anchored to its paragraph ends (doc_body_record.cpp).
    std::int32_t CountBlockObjects(const CParaEndItem& end) const override;
    void SaveBlockObjects(plat::Archive& ar, const CParaEndItem& end) override;
    std::unique_ptr<CDocNode> LoadBlockObject(plat::Archive& ar, std::uint16_t type, int mode,
                                              std::int32_t& anchorOffset) override;
    // The object goes at the offset it was copied with below the paragraph end's top when
    // it fits on the page there, else 105 twips below the paragraph end; it is anchored to
    // the paragraph end with that offset, and the text flows around it.
    void PlaceBlockObject(std::unique_ptr<CDocNode> object, std::int32_t anchorOffset, int end,
                          int insertedFrom) override;
    bool StandsAsCopied(int first, int end, std::int32_t copiedTop) override;
    // The objects go where they were copied, with the offsets they were copied with, and
    // the text is laid out around them from the first region they cut, once: a block
    // pasted where it was copied from stands as it stood, and the anchor check moves only
    // what another place of its paragraph ends moves.
    void PlaceBlockObjectsAsCopied(std::vector<CTextBlock::Object>& objects, int first, int insertedFrom,
                                   int last, std::optional<std::int32_t> copiedNextTop) override;
    // Moves down by `dy` the objects anchored to the paragraph ends from `from` on that stand
    // on the page the item at `from` goes on from and still do once moved (a table with its
    // pieces, its rows dealt over the pages again from there), as the anchor pass moves
    // them, and builds the regions again around them: text about to come in before `from`
    // pushes that page's text down by as much.
    void CarryObjectsAfter(int from, std::int32_t dy);
    // Lays out the items from `insertedFrom` up to `end`, inserted since the last layout,
    // as a whole layout would place them.
    void LayOutInsertedItems(int insertedFrom, int end);
    // The objects that text carries whose paragraph ends' names `carries` accepts: those
    // anchored to such an end, and a table laid out over pages whole, by its first piece's
    // anchor (stacking-order indices, ascending).
    template <class Carries>
    std::vector<int> CarriedObjects(Carries carries) const;
    // Objects `carried` (whole piece runs, in the stacking order) in the order a record
    // writes them: a table of its own standing where the next piece of the table before it
    // would stand goes before that table, so that reading back by places alone keeps the
    // two apart.
    std::vector<int> WritingOrder(const std::vector<int>& carried) const;

private:
    struct ParaEndIndex;
    // The paragraph ends, gathered afresh only when one came or went since the last time.
    const ParaEndIndex& IndexParaEnds() const;
    // The item at i when the index holds it: a paragraph end by type and by class.
    const CParaEndItem* IndexedParaEnd(int i) const;
    // Puts the one paragraph end that came since the index was gathered into it, or takes
    // the one that went out of it; false when that cannot be done.
    using ParaEdit = CNodeList::ParaEndEdit;
    bool UpdateParaEnds(ParaEndIndex& index) const;
    void AttachAnchor(CFloatObject& object, const ParaEndIndex& index, const CTextItem* stop = nullptr);
    // The paragraph end the object anchors to afresh where it stands; null when none.
    const CParaEndItem* EndToAttach(const CFloatObject& object, const ParaEndIndex& index,
                                    const CTextItem* stop = nullptr) const;
    // k: the object's place in the list, when the caller knows it (else -1).
    void CheckAnchor(CFloatObject& object, const ParaEndIndex& index, int k = -1);
    // Attaches an object where it was put, or where it stands once the end it followed is
    // gone. One for which no end is found then follows none until it is put elsewhere: text
    // cut from above it would otherwise bring it an end, which the text pasted back would
    // carry down the page, taking the object from where it stood; and a later layout, the
    // other objects attached, would find it an end the layout that let it go did not.
    void AttachWhereItStands(CFloatObject& object, const ParaEndIndex& index);
    // After a pass that attached objects (to ends of their own, found where they stand, or
    // afresh to stop them going round): every attached object (a table with its pieces)
    // whose place cuts the text before its end, now that the others follow the ends they
    // took, is attached afresh where it stands.
    void ReattachWhereCut(const ParaEndIndex& index);
    static constexpr int kReattachRounds = 4;
    // A table laid out over pages stands as pieces, each a table of its next rows, one
    // after the other in the stacking order (CFloatObject::m_goesOn): a piece goes on
    // directly below the one before it (its top rule on that one's bottom rule), or at the
    // top of the next page's text. A native file keeps no such link: the pieces of a file
    // opened are read off their places once (PlaceLinkOf), and the file is written so that
    // they read back as they were (WritingOrder).
    enum class PieceLink { kNone, kBelow, kNextPage };
    PieceLink PlaceLinkOf(const CFloatObject& piece, const CFloatObject& before) const;
    // The objects from `from` on, read from a file, go on from each other where their
    // places say so.
    void LinkPiecesByPlaces(int from);
    // Whether object k+1 is a piece of table k that goes on at the top of a later page.
    bool GoesOnNextPage(int k) const;
    // The height of the table's rows (twips, without its margins); 0 for another object.
    static std::int64_t RowsHeight(const CFloatObject& table);
    // Whether the rows of a piece of the table's pieces [first, end) reach below the top of
    // the piece after it while they end on their page.
    bool RowsReachOverNextPiece(int first, int end) const;
    // Whether table `first` (its pieces up to `end`) stands still, attached, above its
    // paragraph end: where an opened file would not anchor it to that end.
    bool StandsAboveItsEnd(int first, int end) const;
    // Anchors object `first` afresh where it stands, as an opened file does, `always` or
    // only while it still has to move; a table with its pieces (up to `end`).
    void AnchorAfresh(int first, int end, const ParaEndIndex& index, bool always);
    // Whether object k is a piece that goes on from the table before it.
    bool GoesOnFrom(int k) const;
    // The end of the run of pieces that table `first` goes on in (the index after its last).
    int PiecesEnd(int first) const;
    // After the table's anchor was checked (its pieces up to `end`): its rows are dealt
    // over the pages again from where it goes when it moves (or every table's, when the
    // pages changed), else the pieces after it keep their places to it. Returns the end
    // of its pieces then. `wentTo`: the top the table was to stand at before the check.
    int UpdatePieces(int first, int end, bool dealAll, int wentTo);
    // A layout that begins outside the anchor passes (retry 0) starts a new run of layouts
    // when the one before left no object to move, or after an edit: NoteEdit, an object
    // added or removed, or a change of the items or their paragraph ends. Layouts that go
    // on settling objects an earlier one left to move, as the last anchor pass left them
    // (a whole layout after the anchor passes of an edit gave up), stay in the run; those
    // outside a document operation settle, and only they stop objects going round.
    void NoteLayoutRun();
    // The anchor pass found the objects where an earlier pass of the run found them and
    // moved some: the same moves would bring them back here again, without end (a
    // paragraph end follows where an object stands, and the object follows its end).
    // Every object the pass would move stays where it stands, around which the text was
    // just laid out, anchored afresh there (as an opened file anchors it), so that the
    // layouts after, a save and a reopen find it settled; a table with its pieces.
    void StopGoingRound(const ParaEndIndex& index);
    int DealPieces(int first, int end, int wentTo);
    // The rows of the table whose pieces are `pieces` dealt over the pages again from its
    // first piece, as a move of the table deals them; the pieces stand where the rows go,
    // made or dropped as the table needs. Nothing for an unanchored table, or pieces that no
    // longer stand together in the stacking order.
    void DealRowsAgain(const std::vector<CFloatObject*>& pieces);
    void FollowFirstPiece(int first, int end, int wentTo);
    // The piece takes the table's anchor, at the offset that puts it at `top`.
    static void CopyAnchor(CFloatObject& piece, const CFloatObject& table, std::int64_t top);
    // The first page whose rectangle reaches down to y (kMaxPages when none does).
    int PageReaching(std::int64_t y) const;
    // The page a table's piece that ends at y goes on from: the last whose text area begins
    // at or above y (-1 above the first page's).
    int PageGoneOnFrom(int y) const;
    // The top of the first page's text area below y, or y when there is none.
    int NextTextTop(int y) const;
    // Where an object (not a table) of the height stands when anchored `offset` below a
    // paragraph end at y: there when it fits on the page (above the page's text too), else
    // at the top of the next page's text.
    int AnchoredTop(int y, std::int32_t offset, int height) const;
    // The place of the end among the paragraph ends, in flow order (-1 when not there), and
    // that of the end an object follows (-1 when it follows none).
    int EndOrdinal(const CParaEndItem& end) const;
    int AnchorOrdinal(CFloatObject& object) const;
    // The paragraph end the object follows, by its name in the index (kept in the object);
    // null when the index has none by that name.
    const CParaEndItem* AnchorEnd(CFloatObject& object, const ParaEndIndex& index) const;
    // The regions of a frame the text runs through before it reaches the end: the frame cut
    // by every object but `skip` that follows an earlier end or none.
    std::vector<plat::Rect> RegionsBeforeEnd(int frame, int skip, const CParaEndItem& end,
                                             const plat::Rect* skipAt = nullptr) const;
    // Whether object `skip`, standing at `box`, cuts the frame before an object that follows
    // an end before `end` or none (by their places).
    bool CutsBeforeAnObjectOfAnEarlierEnd(int frame, int skip, const CParaEndItem& end, const plat::Rect& box) const;
    // The first top from `top` down at which object k, following the end, cuts none of the
    // regions the text runs through before that end, nor the end's own line.
    int TopClearOfTextBefore(int k, const CParaEndItem& end, int top) const;
    // The same for an object that keeps its finding while nothing it rests on changed.
    int CachedTopClear(CFloatObject& object, int k, const CParaEndItem& end, int top) const;
    int IndexOfObject(const CFloatObject& object) const;
    // The box the object k keeps the text out of: its bounds, and for a piece of a table
    // that goes on at the top of the next page, the rest of its page's text area too.
    plat::Rect RegionBox(int k) const;
    // Whether a fragment can hold a line; if so its sides that face an object are inset.
    bool FitRegion(plat::Rect& r) const;
    // Cuts the regions of a frame around an object's box, by its wrap mode.
    void CutRegions(std::vector<plat::Rect>& rects, const plat::Rect& box, int wrap) const;
    // Puts a frame's regions into the list before `at`.
    void PutFrameRegions(int frame, const std::vector<plat::Rect>& rects, RegionList::iterator at);
    // True when every frame holds a line's half gap and lies below the one before it (as
    // the page geometry last set them).
    bool FramesInOrder() const;
    bool ComputeFramesInOrder() const;
    // The first page (0-499) for which `exact` holds, kMaxPages when none: by halving on
    // `holds`, which holds from some page on, when the frames are in order.
    template <class Holds, class Exact>
    int FirstPageWhere(Holds holds, Exact exact) const;
    // Calls visit(i) for each frame i (overflow frame included) that the box meets.
    template <class Visit>
    void ForFramesMeeting(const plat::Rect& box, bool inOrder, Visit visit) const;
    // Builds the regions of every frame, or of the frames marked, in place in the list.
    void BuildRegionsOfFrames(const std::vector<bool>* only);
    // Builds again the regions of the frames that an object left or reached since the
    // last build: first and last are the first and last such frames (last < 0: none).
    // False, with nothing done, when the list cannot be mended that way.
    // The regions the first such frame had go to firstBefore when asked.
    bool RebuildChangedRegions(int& first, int& last, std::vector<plat::Rect>* firstBefore = nullptr);
    // Cuts the regions by the objects from this place in the stacking order on, which
    // came on top since the last build.
    void CutRegionsByAdded(int from);
    // Whether the objects from this place in the stacking order on, cut after all the
    // others where they stand, cut each frame they meet where a build would: after every
    // object of the frame whose source m_regionSources holds.
    bool CutLastWhereTheyStand(int from) const;
    // Takes the frame's regions out of the list; `at` is where they stood.
    RegionList TakeFrameRegions(int frame, RegionList::iterator& at);
    // The first region of the frame or of a frame after it.
    RegionList::iterator FirstRegionOf(int frame);
    // The first region of the first frame whose bottom reaches y or of a frame after it;
    // only for regions as built, over frames in order.
    RegionList::iterator FirstRegionFrom(std::int64_t y);
    // The frame's regions in list order.
    std::vector<plat::Rect> RegionsOfFrame(int frame) const;
    // The lines of the frame that a layout over its new regions leaves where the last
    // layout (over `before`, its regions then) put them: every line above `top`, and those
    // below it that end above `bottom`. Both are the frame's top when none can be told.
    struct KeptLines {
        int top;
        int bottom;
    };
    KeptLines FirstChangedLine(int frame, const std::vector<plat::Rect>& before) const;
    // Moves the anchored objects that must move and lays the text out again from the
    // first line whose regions that changes; a whole relayout when the layout or the
    // regions are not what a whole build and relayout leave.
    void RelayoutAfterMoves(int retry);
    // The same after objects moved, came or went by other means.
    void RelayoutChangedRegions(int retry);
    // The HTML and RTF body walks shared by both variants and by the selection.
    void ExportHtmlBody(plat::Stream& out, const plat::String& folderPath, const plat::String& baseName,
                        bool wide);
    // The RTF walk writes the objects not marked exported.
    void ExportRtfRange(plat::Stream& out, const CRtfFontTable& fonts, const CRtfColorTable& colors, int start,
                        int end);
    // One object, a table laid out over pages with all its pieces, marked exported.
    void WriteRtfObject(plat::Stream& out, const CFloatObject& object, bool inText, const CRtfFontTable& fonts,
                        const CRtfColorTable& colors);
    // The object a press took, with its record as the press left it; at the release,
    // whether the drag changed it (its record differs, or it is gone), and then the
    // press's undo snapshot goes onto the stack.
    void RecordPressed(CFloatObject* pressed);
    bool PressChangedObject();
    // The body's last line lies in the overflow frame (frames in order).
    bool LastLineInOverflow() const;

    // Layout helpers (doc_body_layout.cpp).
    struct LineBox;
    struct ProbeSave;
    class RegionFiller;
    LineBox ComputeLineBox(const plat::Rect& region, const plat::Rect& frame, const CParaFormat& para,
                           int paraState) const;
    bool Fill(CLineLayout& layout, int all, int& position, int& paraState, const CPageRegion& region,
              const plat::Rect& frame);
    // Measures and marks items from..to-1 as a measurement of the whole flow would.
    void MeasureRange(CLineLayout& layout, int from, int to);
    // A partial layout measures each paragraph past its range just before placing it, or
    // takes it to be re-stacked from the lines it was placed in before.
    void PrepareParagraph(int start);
    // Measures the paragraph from `start` as the partial layout does past its range.
    void MeasureParagraph(int start);
    // The paragraph being re-stacked meets a line it cannot take as it was placed: it is
    // measured after all, and the lines before `lineStart` keep what their placing left.
    void MeasureRestacked(int lineStart);
    // The end of the line the last layout placed from `from` when it may be stacked again
    // as it is, with how it ended, its items moved down by dy; -1, nothing moved,
    // otherwise.
    int RestackPlacedLine(int from, int dy, int& kind);
    // The first item of the last line that the last layout placed in `region` (a whole
    // frame) from the line at `from` on, when those lines may be moved by dy together and
    // there are more than one, and the end of that line in blockEnd; -1 otherwise.
    int FindPlacedBlockEnd(int from, int dy, const plat::Rect& region, int& blockEnd);
    // The items from..to-1 move by dy: noted for this layout's walk, and left pending on
    // the items when it ends.
    void NoteRestacked(int from, int to, int dy);
    void SaveMetrics(ProbeSave& save, int from, int to) const;
    void RestoreMetrics(const ProbeSave& save);
    int ExtendToBoundary(int index) const;
    int ParagraphEndAfter(int index) const;
    bool FindStartRegion(int start, CPageRegion& working);
    void ShowOverflow() const;
    // Page frames from the document's margins and paper size.
    void SetGeometryFromDocument();
    // Sets one paragraph field on the paragraphs of the selection (or the caret's).
    template <class Change>
    void ChangeParagraphs(Change change);

    std::array<CPageRegion, kMaxPages + 1> m_frames;
    bool m_framesInOrder = false;
    // The page settings changed since the last anchor pass: every table is dealt again.
    bool m_dealAllTables = false;
    // Whether the anchor pass deals tables' rows over the pages: not in the layout that
    // only places the text around pieces the last pass dealt.
    bool m_dealRows = true;
    std::int32_t m_paperWidth = 0; // twips
    std::int32_t m_paperHeight = 0;
    std::uint16_t m_pageCount = 1;
    std::uint16_t m_prevPageCount = 0;
    RegionList m_regions;
    RegionList::iterator m_regionCursor;
    // Changes at every change of the region list, unique over every body.
    std::uint64_t m_regionsStamp = NewRegionsStamp();
    static std::uint64_t NewRegionsStamp();
    std::unique_ptr<CPageObjectList> m_objects;
    // A press on an object: the undo snapshot of before it, pushed only once the drag
    // changes the object, and the object with its record as the press left it.
    std::unique_ptr<plat::MemFile> m_pressUndo;
    CFloatObject* m_pressed = nullptr;
    std::vector<std::uint8_t> m_pressRecord;
    mutable std::unique_ptr<ParaEndIndex> m_paraEnds;
    // The numbering the paragraph ends last took their ordinals in (EndOrdinal), for the
    // index of that stamp, those edits and that count.
    struct EndNumbering {
        std::uint64_t numbering = 0;
        std::uint64_t stamp = 0;
        std::uint64_t edits = 0;
        size_t count = 0;
    };
    mutable EndNumbering m_endNumbering;
    // The objects each frame's regions are cut by, in the order they cut it, for the
    // regions of that stamp and that many objects, and the frames some object meets.
    struct FrameObjects {
        std::uint64_t stamp = 0;
        int count = 0;
        std::vector<std::vector<int>> of;
        std::vector<int> met;
    };
    mutable FrameObjects m_frameObjects;
    const std::vector<int>& ObjectsCutting(int frame) const;
    // What the regions were last built from: each object's box and wrap mode, in stacking
    // order.
    struct RegionSource {
        plat::Rect bounds;
        std::uint8_t wrap;
        // The order in which objects cut a frame: by their places, so that the text flows
        // the same around objects however they stack (a cut pasted back comes on top).
        bool CutsBefore(const RegionSource& other) const;
    };
    std::vector<RegionSource> m_regionSources;
    // The regions of each frame the top object met before it cut them, as the last cut
    // by an object added on top left them (empty after any other build).
    std::vector<std::pair<int, std::vector<plat::Rect>>> m_underTop;
    bool m_regionsBuilt = false; // the region list is as the last build left it
    bool m_layoutWhole = false;  // the items lie where a whole relayout over the regions puts them
    // The range a relayout after object moves starts at and measures ahead; taken by the
    // next Relayout.
    struct MovedRange {
        int start = 0;
        int end = 0;
    };
    std::optional<MovedRange> m_movedRange;
    // The run of layouts since the last edit (NoteLayoutRun): what it began on, and how
    // the objects stood (in stacking order) at each anchor pass of it that moved some.
    struct LayoutRunInputs {
        int items = 0;
        std::uint64_t paraEndEdits = 0;
        bool operator==(const LayoutRunInputs&) const = default;
    };
    LayoutRunInputs m_runInputs;
    // Where an object stands, what it follows and where that stands: what the anchor pass
    // reads of it.
    struct StandingObject;
    std::vector<StandingObject> Standing(const ParaEndIndex& index) const;
    std::vector<std::vector<StandingObject>> m_runMoves;
    std::vector<StandingObject> m_passLeft; // how the last anchor pass left the objects
    std::uint64_t m_attachments = 0;        // how many times an object was attached to an end
    bool m_editedInRun = false;             // an edit since the run began
    bool m_runSettles = false;              // the layouts now only settle what the run's edit left to move
    bool m_settling = false;                // SettleObjects runs: its layouts settle inside an operation too
    int m_anchorRetry = 0;                  // the retry of the layout whose anchor pass runs

    // The band noted since BeginChangedBand.
    struct ChangedBand {
        bool whole = false;
        std::int64_t top = INT64_MAX;
        std::int64_t bottom = INT64_MIN;
        void Add(std::int64_t from, std::int64_t to)
        {
            top = std::min(top, from);
            bottom = std::max(bottom, to);
        }
    };
    std::optional<ChangedBand> m_band;
    // The places of a line's items before it is placed.
    struct ItemPlace {
        int left, top, lineTop, lineHeight, width, drawnWidth;
        bool operator==(const ItemPlace&) const = default;
    };
    std::vector<ItemPlace> m_keptPlaces;
    // Adds the line boxes of items from..to-1 as they stand to the band being noted.
    void NoteItemLines(int from, int to);
    // Keeps where the items from..to-1 stand; then, once they are placed as a line, notes
    // where they were and where they went, unless every one stayed as it was.
    void KeepPlaces(int from, int to);
    void NoteChangedLine(int from, int to);

    // State of the relayout in progress.
    CLineLayout* m_layout = nullptr;    // not owned
    bool m_layoutAll = false;
    int m_measuredEnd = 0;              // items before this are measured for this layout
    int m_probeAt = -1;                 // the paragraph start that may find itself in place
    ProbeSave* m_probe = nullptr;       // what measuring that paragraph replaced; not owned
    int m_restackFrom = -1;             // the paragraph from here is re-stacked, not measured
    bool m_restackFromLine = false;     // m_restackFrom is a line of that paragraph, not its start
    int m_defaultTailFrom = -1;         // paragraphs from here on resolve to the default format
    int m_paraEndFrom = -1;             // no paragraph end lies from here up to m_paraEndAt,
    int m_paraEndAt = -1;               // the index of the one that ends that stretch
    bool m_blockRestack = false;        // lines may be stacked again a frame's worth at a time
    int m_lastBlockItems = 0;           // how many items the last such frame's worth held
    std::vector<CPendingMoves::Run> m_restacked; // moves of the lines this layout stacked again
    bool m_pageBreakPlaced = false;     // the last FillRegion ended its page
    bool m_overflowPlaced = false;      // a line went into the overflow frame
    // Edits that run many steps (replace-all, a format over a selection) lay out once at
    // the end.
    int m_layoutDeferred = 0;
    // Objects of a pasted block are placed with a whole layout before and after each.
    bool m_wholePlacementLayouts = false;
    // Where the table a pasted block placed last stood when it was copied: its pieces after
    // it keep their places to it.
    std::int32_t m_firstPieceCopiedTop = 0;

    // Where the last page key aimed (twips) and the caret and the view's scroll it left:
    // the next one goes on from that point while they stay so.
    struct PageGoal {
        CTextPos caret;
        plat::Point scroll;
        int x = 0;
        std::int64_t y = 0;
    };
    std::optional<PageGoal> m_pageGoal;

    // The first and last place in the stacking order of the pieces of the table laid out
    // over pages that object k is one of; k and k for any other object.
    std::pair<int, int> PieceRun(int k) const;
};
