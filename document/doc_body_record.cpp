// The page body's record, its format and editing slots, and the walks over its text and
// then its objects (find and replace-all).
#include <algorithm>
#include <memory>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "document/doc_body.h"
#include "document/doc_context.h"
#include "document/find_state.h"
#include "document/float_object.h"
#include "document/format_state.h"
#include "document/page_object_list.h"
#include "document/table_pages.h"
#include "document/text_item.h"
#include "platform/base/saturate.h"
#include "platform/file/archive.h"

// ---- record ----

template <class Carries>
std::vector<int> CDocBody::CarriedObjects(Carries carries) const
{
    std::vector<int> carried;
    for (int k = 0; k < m_objects->GetCount();) {
        const auto [first, last] = PieceRun(k);
        if (carries(m_objects->GetObject(first)->m_anchorName))
            for (int i = first; i <= last; ++i) carried.push_back(i);
        k = last + 1;
    }
    return carried;
}

std::vector<int> CDocBody::WritingOrder(const std::vector<int>& carried) const
{
    std::vector<std::pair<int, int>> runs;
    for (size_t i = 0; i < carried.size();) {
        const int last = PieceRun(carried[i]).second;
        // The place a run goes before: past every run it would be read as going on from. A
        // run read as going on from none keeps its place; one moved up stands below those
        // it passed, which therefore are never read as going on from it.
        size_t at = runs.size();
        while (at > 0 && PlaceLinkOf(*m_objects->GetObject(carried[i]), *m_objects->GetObject(runs[at - 1].second)) !=
                             PieceLink::kNone)
            --at;
        runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(at), {carried[i], last});
        i += static_cast<size_t>(last - carried[i] + 1);
    }
    std::vector<int> order;
    order.reserve(carried.size());
    for (const auto& [first, last] : runs)
        for (int k = first; k <= last; ++k) order.push_back(k);
    return order;
}

std::int32_t CDocBody::CountBlockObjects(const CParaEndItem& end) const
{
    const plat::String& name = end.GetName();
    return static_cast<std::int32_t>(CarriedObjects([&](const plat::String& n) { return n == name; }).size());
}

void CDocBody::SaveBlockObjects(plat::Archive& ar, const CParaEndItem& end)
{
    const plat::String& name = end.GetName();
    // Whole runs of pieces, in their order: each piece says it goes on from the one before.
    for (const int k : CarriedObjects([&](const plat::String& n) { return n == name; })) {
        CFloatObject* object = m_objects->GetObject(k);
        if (GoesOnFrom(k)) ar.WriteU16(kPieceEntry);
        ar.WriteU16(object->GetNodeType());
        object->Save(ar, kArchiveClipboard, 0, 0);
        ar.WriteI32(object->m_anchorOffset);
    }
}

std::vector<int> CDocBody::GetSelectionObjects() const
{
    if (!HasSelection() || m_objects->GetCount() == 0) return {};
    int from = 0, to = 0;
    GetSelectionRange(from, to);
    // The paragraph ends a copy of the selection writes: those not marked deleted.
    std::set<plat::String> names;
    for (int i = from; i < to; ++i) {
        const CTextItem* item = ItemAt(i);
        if (IsParaEndType(item->GetNodeType()) && !item->IsDeleted())
            names.insert(static_cast<const CParaEndItem*>(item)->GetName());
    }
    if (names.empty()) return {};
    return CarriedObjects([&](const plat::String& n) { return names.count(n) != 0; });
}

std::unique_ptr<CDocNode> CDocBody::LoadBlockObject(plat::Archive& ar, std::uint16_t type, int mode,
                                                    std::int32_t& anchorOffset)
{
    const bool piece = type == kPieceEntry;
    if (piece) type = ar.ReadU16();
    std::unique_ptr<CFloatObject> object = CreateDocObject(GetDoc(), type, m_objects.get());
    if (!object) throw plat::ArchiveException(plat::ArchiveException::kBadClass, "object type in a text block");
    object->Load(ar, mode);
    object->OnLoaded();
    if (piece && !object->IsTable()) throw plat::ArchiveException(plat::ArchiveException::kBadClass, "table piece");
    object->m_goesOn = piece;
    anchorOffset = ar.ReadI32();
    return object;
}

void CDocBody::PlaceBlockObject(std::unique_ptr<CDocNode> node, std::int32_t anchorOffset, int endIndex,
                                int insertedFrom)
{
    std::unique_ptr<CFloatObject> object(static_cast<CFloatObject*>(node.release()));
    LayOutInsertedItems(insertedFrom, endIndex);
    const CTextItem& end = *ItemAt(endIndex);
    const plat::String& endName = static_cast<const CParaEndItem&>(end).GetName();
    const plat::Rect copied = object->m_bounds;
    const int last = m_objects->GetCount() - 1;
    // A piece goes on from the object the block placed just before it, the last in the list.
    if (object->m_goesOn && !(last >= 0 && m_objects->GetObject(last)->IsTable())) object->m_goesOn = false;
    if (object->m_goesOn) {
        // It keeps its place to its table's first piece, moved with it: where the first piece
        // stands as copied, so do its pieces; where it moved, the check deals the table's rows
        // over the pages from its new place, and the pieces go where the rows do.
        CFloatObject& table = *m_objects->GetObject(PieceRun(last).first);
        const std::int64_t top = std::int64_t(copied.top) + table.m_bounds.top - m_firstPieceCopiedTop;
        object->Offset(0, plat::SaturateI32(top - copied.top));
        CopyAnchor(*object, table, object->m_bounds.top);
        object->m_anchorState = kAnchorAttached;
        object->m_targetTop = object->m_bounds.top;
        AddObject(std::move(object));
        if (table.m_bounds.top != m_firstPieceCopiedTop) {
            // Its rows are others now than those it was last dealt with, if it was.
            if (table.m_anchorState != kAnchorMustMove) {
                table.m_anchorState = kAnchorMustMove;
                table.m_targetTop = table.m_bounds.top;
            }
            table.m_dealtFrom = INT32_MIN;
        }
    } else {
        m_firstPieceCopiedTop = copied.top;
        // Where the check below would move it: where its anchor puts it when it fits on the
        // page there, else at the top of the next page's text. A table that does not fit
        // there starts just below the paragraph end, and the check deals its rows over the
        // pages from its anchor; one pasted where its copy stood has not moved, and stands as
        // it did (a row grown past the page's bottom stays until the table next moves).
        const std::int64_t at = std::int64_t(end.GetTop()) + anchorOffset;
        std::int64_t top = AnchoredTop(end.GetTop(), anchorOffset, object->m_bounds.Height());
        if (object->IsTable() && top != at) top = at == copied.top ? at : std::int64_t(end.GetTop()) + end.GetHeight() + kRegionGap;
        object->Offset(0, plat::SaturateI32(top - object->m_bounds.top));
        // A table's rows are dealt over the pages from where it stands, as when a table moves
        // (its place on the page may leave rows below the page's text), unless it stands
        // where its copy stood.
        object->m_anchorState = object->IsTable() && top != copied.top ? kAnchorMustMove : kAnchorAttached;
        object->m_anchorName = endName;
        object->m_anchorOffset = anchorOffset;
        object->m_targetTop = object->m_bounds.top;
        CFloatObject* placed = AddObject(std::move(object));
        CheckAnchor(*placed);
    }
    if (m_wholePlacementLayouts) {
        BuildPageRegions();
        RelayoutWhole();
        return;
    }
    // The object cuts the regions of the pages it meets, and the text is laid out again
    // from the first of them, as after an object moved.
    RelayoutChangedRegions(0);
}

void CDocBody::LayOutInsertedItems(int insertedFrom, int end)
{
    // The paragraph end must stand where a whole layout puts it. A layout that is what a
    // whole one gives stays so when only the items inserted since the last placement are
    // laid out, as after typing them; a block of many objects thus costs about one layout.
    if (m_wholePlacementLayouts || !m_layoutWhole) {
        RelayoutWhole();
    } else if (insertedFrom <= end) {
        IndexInsertedParaEnds(insertedFrom, end + 1);
        const CTextPos caret = m_caret, anchor = m_anchor;
        SetSelection(CTextPos(end, m_name), CTextPos(insertedFrom, m_name));
        RelayoutAroundEdit();
        m_caret = caret;
        m_anchor = anchor;
    }
}

bool CDocBody::StandsAsCopied(int first, int end, std::int32_t copiedTop)
{
    LayOutInsertedItems(first, end);
    return ItemAt(first)->GetLineTop() == copiedTop;
}

void CDocBody::PlaceBlockObjectsAsCopied(std::vector<CTextBlock::Object>& objects, int first, int insertedFrom,
                                         int last, std::optional<std::int32_t> copiedNextTop)
{
    // The text after the block goes down by what of the block is not laid out yet: the
    // objects anchored to it go first, by as much, so that it meets them where they stood
    // when the block was copied rather than where its taking away left them.
    if (copiedNextTop && last + 1 < GetCount()) {
        const std::int64_t dy = std::int64_t(*copiedNextTop) - ItemAt(last + 1)->GetLineTop();
        if (dy > 0) CarryObjectsAfter(last + 1, plat::SaturateI32(dy));
    }
    // The rest of the block's text first: the objects come in all at once, so that no
    // paragraph end of the block is placed against some of them only.
    LayOutInsertedItems(insertedFrom, last);
    for (CTextBlock::Object& entry : objects) {
        std::unique_ptr<CFloatObject> object(static_cast<CFloatObject*>(entry.object.release()));
        const auto& end = static_cast<const CParaEndItem&>(*ItemAt(first + static_cast<int>(entry.afterItem)));
        object->m_anchorName = end.GetName();
        object->m_anchorOffset = entry.anchorOffset;
        object->m_anchorState = kAnchorAttached;
        object->m_targetTop = object->m_bounds.top;
        AddObject(std::move(object));
    }
    if (m_wholePlacementLayouts) {
        BuildPageRegions();
        RelayoutWhole();
        return;
    }
    // They cut the regions of the pages they meet, and the text is laid out again from the
    // first of them, as after objects moved.
    RelayoutChangedRegions(0);
}

void CDocBody::CarryObjectsAfter(int from, std::int32_t dy)
{
    if (from >= GetCount()) return;
    // The page the text after the block goes on from: an object there that still stands on
    // it once moved goes down with that text. One past its foot, or on a later page, is
    // left to the anchor pass, which places it by where its paragraph end comes to stand.
    const int page = PageGoneOnFrom(ItemAt(from)->GetLineTop());
    if (page < 0 || page >= kMaxPages) return;
    const std::int64_t foot = m_frames[static_cast<size_t>(page)].m_rect.bottom;
    std::set<plat::String> names;
    for (int i = from; i < GetCount(); ++i) {
        const CTextItem* item = ItemAt(i);
        if (IsParaEndType(item->GetNodeType())) names.insert(static_cast<const CParaEndItem*>(item)->GetName());
    }
    bool carried = false;
    for (int k = 0; k < m_objects->GetCount(); ++k) {
        CFloatObject& object = *m_objects->GetObject(k);
        const int end = object.IsTable() ? PiecesEnd(k) : k + 1;
        if (object.m_anchorState == kAnchorNone || object.m_anchorName.empty() || names.count(object.m_anchorName) == 0) {
            k = end - 1;
            continue;
        }
        // Where it goes, when the anchor pass still has to move it.
        const int top = object.m_anchorState == kAnchorMustMove ? object.m_targetTop : object.m_bounds.top;
        if (PageGoneOnFrom(top) != page || std::int64_t(top) + object.m_bounds.Height() + dy > foot) {
            k = end - 1;
            continue;
        }
        object.m_anchorState = kAnchorMustMove;
        object.m_targetTop = plat::SaturateI32(std::int64_t(top) + dy);
        carried = true;
        // A table's rows are dealt over the pages again from where it goes, as when it moves.
        k = object.IsTable() ? DealPieces(k, end, object.m_targetTop) - 1 : end - 1;
    }
    if (!carried) return;
    MoveAnchoredObjects();
    BuildPageRegions();
}

void CDocBody::Save(plat::Archive& ar, int mode)
{
    CTextFlow::Save(ar, mode);
    if (mode == kArchiveUndo) {
        // The record keeps the objects' anchors and the links between a table's pieces.
        m_objects->Save(ar, mode);
        return;
    }
    std::vector<int> all(static_cast<size_t>(m_objects->GetCount()));
    std::iota(all.begin(), all.end(), 0);
    m_objects->Save(ar, mode, CPageObjectList::kKeepPlace, WritingOrder(all));
}

void CDocBody::Load(plat::Archive& ar, int mode, int dx, int dy)
{
    CDocContext* doc = GetDoc();
    // The items may be swapped out and back whole: their places are made whole first.
    ApplyPendingMoves();
    // What a refused record must leave as it was.
    const CCharFormat charFormat(m_charFormat);
    const CParaFormat paraFormat(m_paraFormat);
    const CTextPos caret = m_caret, anchor = m_anchor, press = m_press;
    const String name = m_name;
    auto restoreFields = [&] {
        m_charFormat = charFormat;
        m_paraFormat = paraFormat;
        m_caret = caret;
        m_anchor = anchor;
        m_press = press;
        m_name = name;
        CFormatState* state = doc ? doc->GetFormatState() : nullptr;
        if (state && state->GetFocusObject() == this) state->SetFocusObject(this);
    };

    // Where the objects read begin in the list: a file keeps no links between the pieces of
    // a table, which are read off their places once the pages stand.
    const bool replaces = mode != kArchiveInsert || (IsEmpty() && GetObjectCount() == 0);
    const int firstRead = replaces ? 0 : GetObjectCount();
    if (replaces) {
        // The record replaces the content; an inserted file into an empty body keeps its
        // own places (no offset).
        auto objects = std::make_unique<CPageObjectList>(doc, this);
        CNodeSequence old;
        old.Swap(m_children);
        NoteRefilled();
        try {
            CTextFlow::Load(ar, mode);
            objects->Load(ar, mode, 0, 0);
        } catch (...) {
            m_children.Swap(old); // the loaded items go with `old`
            NoteRefilled();
            restoreFields();
            throw;
        }
        m_objects = std::move(objects); // the old objects go with the old list
    } else {
        // Another file appended after a page break; its objects are shifted by (dx, dy).
        const int oldCount = GetCount();
        try {
            CTextFlow::Load(ar, mode);
            m_objects->Load(ar, mode, dx, dy);
        } catch (...) {
            m_children.Resize(static_cast<size_t>(std::min(oldCount, GetCount())));
            NoteRefilled();
            if (CTextItem* last = GetItem(GetCount() - 1)) last->SetNodeType(kItemFinalParaEnd);
            restoreFields();
            throw;
        }
    }

    SetGeometryFromDocument();
    if (mode == kArchiveFile || mode == kArchiveInsert) LinkPiecesByPlaces(firstRead);
    BuildPageRegions();
    RelayoutWhole();
}

void CDocBody::PrepareItems()
{
    CTextFlow::PrepareItems();
    for (int k = 0; k < m_objects->GetCount(); ++k) m_objects->GetObject(k)->PrepareItems();
}

// ---- formats ----

void CDocBody::SetCharFormat(int fieldId, const CCharFormat& values)
{
    // The flow's own change would lay out the selection; one full layout follows anyway.
    ++m_layoutDeferred;
    CTextFlow::SetCharFormat(fieldId, values);
    --m_layoutDeferred;
    UpdateCaretFormat(0);
    RelayoutWhole();
}

template <class Change>
void CDocBody::ChangeParagraphs(Change change)
{
    const int count = GetCount();
    int from = m_caret.m_index;
    int to = m_caret.m_index; // up to and including the first paragraph end at or after this
    if (HasSelection()) {
        from = std::min(m_caret.m_index, m_anchor.m_index);
        to = std::max(m_caret.m_index, m_anchor.m_index);
    }
    for (int i = std::max(from, 0); i < count; ++i) {
        if (!IsParaEndType(ItemAt(i)->GetNodeType())) continue;
        if (auto* end = dynamic_cast<CParaEndItem*>(ItemAt(i))) {
            CParaFormat f = end->GetParaFormat();
            change(f);
            end->SetParaFormat(f);
        }
        if (i >= to) break;
    }
    change(m_paraFormat);
    RelayoutWhole();
}

void CDocBody::SetAlignment(std::uint8_t alignment)
{
    ChangeParagraphs([alignment](CParaFormat& f) { f.m_align = alignment; });
}

void CDocBody::SetLineSpacing(std::uint8_t spacing)
{
    ChangeParagraphs([spacing](CParaFormat& f) { f.m_spacing = spacing; });
}

void CDocBody::SetIndents(std::int32_t first, std::int32_t left, std::int32_t right)
{
    ChangeParagraphs([=](CParaFormat& f) {
        f.m_firstIndent = first;
        f.m_leftIndent = left;
        f.m_rightIndent = right;
    });
}

void CDocBody::UpdateCaretFormat(int take)
{
    if (take) {
        if (const CTextItem* item = CaretItem()) {
            m_charFormat = item->GetFormat();
            // What is typed next is new text, even beside text marked as deleted.
            m_charFormat.m_deletedBy = 0;
        }
    }
    m_paraFormat = GetParaFormatAt(m_caret.m_index);
    CFormatState* state = GetDoc() ? GetDoc()->GetFormatState() : nullptr;
    if (!state) return;
    state->m_charFormat = m_charFormat;
    state->m_paraFormat = m_paraFormat;
    state->SyncToolbar();
}

// ---- deletion ----

void CDocBody::DeleteSelection()
{
    const std::vector<int> objects = GetSelectionObjects();
    CTextFlow::DeleteSelection();
    // From the last to the first, so that the places still to come stay.
    for (auto k = objects.rbegin(); k != objects.rend(); ++k) RemoveObject(m_objects->GetObject(*k));
    UpdateCaretFormat(1);
    if (objects.empty()) {
        RelayoutAroundEdit();
        return;
    }
    BuildPageRegions();
    RelayoutWhole();
}

void CDocBody::OnDelete()
{
    CTextFlow::OnDelete();
    UpdateCaretFormat(1);
    RelayoutAroundEdit();
}

void CDocBody::OnBackspace()
{
    CTextFlow::OnBackspace();
    UpdateCaretFormat(1);
    RelayoutAroundEdit();
}

// ---- traversals ----

bool CDocBody::FindNext(CFindState& state)
{
    if (CTextFlow::FindNext(state)) {
        DeselectAll();
        if (CFormatState* fs = GetDoc() ? GetDoc()->GetFormatState() : nullptr) fs->SetFocusObject(this);
        UpdateCaretFormat(1);
        return true;
    }
    for (int k = 0; k < m_objects->GetCount(); ++k) {
        CFloatObject* object = m_objects->GetObject(k);
        if (!object->FindNext(state)) continue;
        DeselectAll();
        object->SetSelected(true);
        return true;
    }
    return false;
}

void CDocBody::RemoveAnnotationMark(std::int16_t annotation)
{
    CDocContext* doc = GetDoc();
    // The snapshot spans every item that loses the mark, wherever the caret is: undo puts
    // back only the paragraphs it holds.
    int first = -1;
    int last = -1;
    for (int i = 0; i < GetCount(); ++i) {
        if (ItemAt(i)->GetFormat().m_annotation != annotation) continue;
        if (first < 0) first = i;
        last = i;
    }
    if (doc) doc->PushUndoState(first, last);
    CTextFlow::RemoveAnnotationMark(annotation);
    for (int k = 0; k < m_objects->GetCount(); ++k) m_objects->GetObject(k)->RemoveAnnotationMark(annotation);
    if (doc) {
        doc->SetModified();
        doc->RequestRepaint();
    }
}

bool CDocBody::ReplaceAll(CFindState& state)
{
    bool replaced = false;
    {
        // Every replacement would lay out the paragraphs around it; one layout at the end
        // gives the same result.
        ++m_layoutDeferred;
        replaced = ReplaceAllInFlow(state);
        --m_layoutDeferred;
    }

    bool moved = false;
    for (int k = 0; k < m_objects->GetCount(); ++k) {
        CFloatObject* object = m_objects->GetObject(k);
        auto* target = dynamic_cast<CReplaceAllTarget*>(object);
        if (!target) continue;
        const plat::Rect before = object->m_bounds;
        state.m_pos = 0;
        if (target->ReplaceAllText(state)) replaced = true;
        // A table that grew or shrank takes its place among the regions again.
        if (object->m_bounds != before) moved = true;
    }
    if (moved) BuildPageRegions();
    if (replaced || moved) RelayoutWhole();
    return replaced;
}
