#include "document/undo_stack.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "document/doc_body.h"
#include "document/doc_context.h"
#include "document/float_object.h"
#include "document/format_state.h"
#include "document/page_object_list.h"
#include "document/text_item.h"

using plat::ArchiveException;

// ---- the steps ----

void CUndoStack::Clear()
{
    for (Step& step : m_steps) step = Step();
    m_top = -1;
    m_count = 0;
}

plat::MemFile* CUndoStack::At(int step) const
{
    return step >= 0 && step < m_count ? m_steps[static_cast<size_t>(step)].before.get() : nullptr;
}

plat::MemFile* CUndoStack::RedoAt(int step) const
{
    return step >= 0 && step < m_count ? m_steps[static_cast<size_t>(step)].after.get() : nullptr;
}

void CUndoStack::Push(std::unique_ptr<plat::MemFile> snapshot)
{
    // Everything that could have been redone goes.
    DropFrom(m_top + 1);
    // The oldest step goes on a full stack.
    if (m_count >= kMaxUndo) DropThrough(0);
    m_steps[static_cast<size_t>(m_count)] = Step{std::move(snapshot), nullptr};
    m_count += 1;
    m_top = m_count - 1;
}

void CUndoStack::PutRedo(std::unique_ptr<plat::MemFile> snapshot)
{
    if (m_top < 0 || m_top >= m_count) return;
    m_steps[static_cast<size_t>(m_top)].after = std::move(snapshot);
}

void CUndoStack::Redone()
{
    if (m_top + 1 >= m_count) return;
    m_top += 1;
    m_steps[static_cast<size_t>(m_top)].after.reset();
}

void CUndoStack::DropFrom(int step)
{
    step = std::clamp(step, 0, m_count);
    for (int i = step; i < m_count; ++i) m_steps[static_cast<size_t>(i)] = Step();
    m_count = step;
    m_top = std::min(m_top, m_count - 1);
}

void CUndoStack::DropThrough(int step)
{
    const int gone = std::clamp(step + 1, 0, m_count);
    std::move(m_steps.begin() + gone, m_steps.begin() + m_count, m_steps.begin());
    for (int i = m_count - gone; i < m_count; ++i) m_steps[static_cast<size_t>(i)] = Step();
    m_count -= gone;
    m_top = std::max(m_top - gone, -1);
}

// ---- the body range ----

namespace undo_range {

namespace {

bool IsRangeBreak(std::uint16_t type)
{
    return type == kItemParaEnd || type == kItemParaPageBreak;
}

// A record with every item of the range read, not yet put into the body.
struct ParsedRange {
    std::int32_t start = 0;
    plat::String endName;
    ObjectScope scope;
    // The objects read whole, in list order; with an object scope the body's objects stay
    // and only their places and the part wait to be put back.
    std::unique_ptr<CPageObjectList> reader;
    CPageObjectList::LoadedObjects objects;
    std::function<void()> putPlaces;
    std::function<void()> putPart;
    // The object of the list whose part the record keeps.
    CFloatObject* keptObject = nullptr;
    CCharFormat charFormat;
    CParaFormat paraFormat;
    CTextPos caret;
    CTextPos anchor;
    std::int32_t focus = 0;
    std::vector<std::unique_ptr<CTextItem>> items;
    std::int32_t revisionsShown = 0;
};

// Index of the paragraph end that closes a range starting at `start`: the one named, or
// the last item when none from the start on has the name.
int FindRangeEnd(const CDocBody& body, int start, const plat::String& endName)
{
    const int count = body.GetCount();
    for (int i = std::max(start, 0); i < count; ++i) {
        const CTextItem* item = body.GetStoredItem(i);
        if (IsParaEndType(item->GetNodeType()) && static_cast<const CParaEndItem*>(item)->GetName() == endName)
            return i;
    }
    return count - 1;
}

void ReadRange(CDocBody& body, plat::Archive& ar, ParsedRange& r)
{
    CDocContext* doc = body.GetDoc();
    ReadUndoRangeHeader(ar, r.start, r.endName, r.scope);
    if (r.scope.IsWhole()) {
        r.reader = std::make_unique<CPageObjectList>(doc, &body);
        r.objects = r.reader->ReadObjects(ar, kArchiveUndo);
    } else {
        r.putPlaces = body.ReadObjectPlaces(ar, r.scope.object, [&](plat::Archive& in, CFloatObject& object) {
            auto* source = dynamic_cast<CUndoPartSource*>(&object);
            if (!source) throw ArchiveException(ArchiveException::kBadIndex, "undo object");
            r.putPart = source->ReadUndoPart(in, r.scope.part);
            r.keptObject = &object;
        });
        if (r.scope.KeepsPart() && !r.putPart) throw ArchiveException(ArchiveException::kBadIndex, "undo object");
    }
    r.charFormat = CCharFormat(doc);
    r.charFormat.Load(ar, kArchiveUndo);
    r.paraFormat.Load(ar, kArchiveUndo);
    r.caret.Load(ar, kArchiveUndo);
    r.anchor.Load(ar, kArchiveUndo);
    r.focus = ar.ReadI32();
    const std::int32_t count = ar.ReadI32();
    // Every item record takes at least its type and its format flag.
    if (count < 1) throw ArchiveException(ArchiveException::kBadIndex, "undo item count");
    ar.Require(static_cast<std::uint64_t>(count) * 3);
    CTextItem::RecordWalk walk(r.charFormat, doc, kArchiveUndo);
    r.items.reserve(static_cast<size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<CTextItem> item = NewTextItemOfType(ar.ReadU16(), &body);
        if (!item) throw ArchiveException(ArchiveException::kBadClass, "text item type");
        item->LoadRecord(ar, walk);
        r.items.push_back(std::move(item));
    }
    r.revisionsShown = ar.ReadI32();
}

// Whether the record's items can take the place of body items start..end.
void CheckFits(const CDocBody& body, const ParsedRange& r, int end)
{
    const int count = body.GetCount();
    if (r.start < 0 || r.start >= count) throw ArchiveException(ArchiveException::kBadIndex, "undo range start");
    const CTextItem* last = r.items.back().get();
    if (!IsParaEndType(last->GetNodeType()) || static_cast<const CParaEndItem*>(last)->GetName() != r.endName)
        throw ArchiveException(ArchiveException::kBadSchema, "undo range end");
    // The flow keeps exactly one final paragraph end, as its last item.
    const bool closesFlow = end == count - 1;
    for (size_t i = 0; i < r.items.size(); ++i) {
        const bool final = r.items[i]->GetNodeType() == kItemFinalParaEnd;
        const bool wanted = closesFlow && i + 1 == r.items.size();
        if (final != wanted) throw ArchiveException(ArchiveException::kBadSchema, "undo range final paragraph end");
    }
    const std::int64_t newCount = std::int64_t(count) - (end - r.start + 1) + std::int64_t(r.items.size());
    auto inFlow = [newCount](const CTextPos& p) { return p.m_index >= 0 && p.m_index < newCount; };
    if (!inFlow(r.caret) || !inFlow(r.anchor)) throw ArchiveException(ArchiveException::kBadIndex, "caret position");
}

void ApplyRange(CDocBody& body, ParsedRange& r, int end)
{
    CDocContext* doc = body.GetDoc();
    CFormatState* state = doc ? doc->GetFormatState() : nullptr;
    if (r.scope.IsWhole()) {
        // The tracked object is one of those about to go.
        if (state) state->m_trackedObject = nullptr;
        body.DeleteAllObjects();
        for (std::unique_ptr<CFloatObject>& object : r.objects) body.AddObject(std::move(object));
        r.objects.clear();
    } else {
        // The objects stay themselves: their places come back, and the part into the
        // object that holds it, as loading their whole records would have put them.
        r.putPlaces();
        if (r.putPart) {
            r.putPart();
            r.keptObject->RecalcLayout();
        }
    }
    body.RemoveRange(r.start, end + 1);
    body.InsertItems(r.start, std::move(r.items));
    r.items.clear();
    body.SetRunningCharFormat(r.charFormat);
    body.SetRunningParaFormat(r.paraFormat);
    body.SetSelection(CTextPos(r.caret.m_index, body.GetName()), CTextPos(r.anchor.m_index, body.GetName()));
    if (state) {
        if (r.focus == 1)
            state->SetFocusObject(&body);
        else
            state->SyncToolbar();
    }
    // Page frames from the header's settings, then the regions and the whole text.
    if (doc) {
        const plat::Rect m = doc->GetMargins();
        const plat::Size paper = doc->GetPaperSize();
        body.SetPageGeometry(m.left, m.top, m.right, m.bottom, paper.cx, paper.cy);
    }
    body.BuildPageRegions();
    body.RelayoutWhole();
    // Objects lay their text out again when the revisions shown differ from the snapshot's.
    if (doc && (r.revisionsShown != 0) != doc->IsRevisionsShown()) body.RecalcAllObjects();
}

} // namespace

void ReadUndoRangeHeader(plat::Archive& ar, std::int32_t& start, plat::String& endName, ObjectScope& scope)
{
    std::int32_t s = ar.ReadI32();
    plat::String name = ar.ReadString();
    ObjectScope sc;
    sc.object = ar.ReadI32();
    sc.part = ar.ReadI32();
    if (sc.object < ObjectScope::kPlacesOnly) throw ArchiveException(ArchiveException::kBadIndex, "undo object scope");
    start = s;
    endName = std::move(name);
    scope = sc;
}

ObjectScope FindKeptObject(CDocBody& body, plat::Archive& ar)
{
    std::int32_t start = 0;
    plat::String endName;
    ObjectScope scope;
    ReadUndoRangeHeader(ar, start, endName, scope);
    if (!scope.KeepsPart()) return scope;
    // Only the places before the kept entry are read: the part itself is not, since reading
    // a cell makes one (and names its paragraphs) as a restore would. The part is found as
    // the record has it, the text itself then named as it stands now (a cell's key is its
    // place in its piece, which the rows passed between pieces change).
    struct Found {
        CFloatObject* object;
        const CTextFlow* part;
    };
    try {
        body.ReadObjectPlaces(ar, scope.object, [&](plat::Archive&, CFloatObject& object) {
            const auto* source = dynamic_cast<const CUndoPartSource*>(&object);
            throw Found{&object, source ? source->GetUndoPart(scope.part) : nullptr};
        });
    } catch (const Found& found) {
        if (found.part) {
            const ObjectScope now = GetTextEditScope(body, *found.part);
            if (now.KeepsPart()) return now;
        }
        for (int k = 0; k < body.GetObjectCount(); ++k)
            if (body.GetObject(k) == found.object) return ObjectScope{k, scope.part};
    }
    return scope;
}

void WriteUndoRange(CDocBody& body, plat::Archive& ar, int start, const plat::String& endName, ObjectScope scope)
{
    const int end = FindRangeEnd(body, start, endName);
    start = std::clamp(start, 0, end);
    auto* source = scope.KeepsPart() ? dynamic_cast<CUndoPartSource*>(body.GetObject(scope.object)) : nullptr;
    if (scope.KeepsPart() && (!source || !source->HasUndoPart(scope.part))) scope = ObjectScope();
    ar.WriteI32(start);
    // The item that really closes the range, so that the record always names its last item.
    ar.WriteString(static_cast<const CParaEndItem*>(body.GetItem(end))->GetName());
    ar.WriteI32(scope.object);
    ar.WriteI32(scope.part);
    if (scope.IsWhole())
        body.GetObjectList().Save(ar, kArchiveUndo);
    else
        body.GetObjectList().SavePlaces(ar, scope.object, [&](plat::Archive& out) { source->SaveUndoPart(out, scope.part); });
    body.GetRunningCharFormat().Save(ar, kArchiveUndo);
    body.GetRunningParaFormat().Save(ar, kArchiveUndo);
    CTextPos caret, anchor;
    body.GetSelectionPositions(caret, anchor);
    caret.Save(ar, kArchiveUndo);
    anchor.Save(ar, kArchiveUndo);
    CDocContext* doc = body.GetDoc();
    const CFormatState* state = doc ? doc->GetFormatState() : nullptr;
    ar.WriteI32(state && state->GetFocusObject() == &body ? 1 : 0);
    // The items, walked from the running format the record carries.
    ar.WriteI32(end - start + 1);
    CTextItem::RecordWalk walk(body.GetRunningCharFormat(), body.GetDoc(), kArchiveUndo);
    for (int i = start; i <= end; ++i) {
        const CTextItem* item = body.GetItem(i);
        ar.WriteU16(item->GetNodeType());
        item->SaveRecord(ar, walk);
    }
    ar.WriteI32(doc && doc->IsRevisionsShown() ? 1 : 0);
}

void SaveUndoRange(CDocBody& body, plat::Archive& ar, int p, int q, ObjectScope scope)
{
    CTextPos caret, anchor;
    body.GetSelectionPositions(caret, anchor);
    if (p < 0) p = caret.m_index;
    if (q < 0) q = anchor.m_index;
    const int last = body.GetCount() - 1;
    const int lo = std::clamp(std::min(p, q), 0, last);
    const int hi = std::clamp(std::max(p, q), 0, last);
    WriteUndoRange(body, ar, GetUndoRangeStart(body, lo), GetUndoRangeEndName(body, hi), scope);
}

ObjectScope GetTextEditScope(CDocBody& body, const CTextFlow& text)
{
    // The objects that go with the body's selection come back whole.
    if (&text == &body)
        return body.GetSelectionObjects().empty() ? ObjectScope{ObjectScope::kPlacesOnly, -1} : ObjectScope();
    // The body's object the text stands under, if any.
    const CDocNode* list = &body.GetObjectList();
    const CDocNode* node = &text;
    while (node && node->GetParent() != list) node = node->GetParent();
    if (!node) return ObjectScope();
    for (int k = 0; k < body.GetObjectCount(); ++k) {
        CFloatObject* object = body.GetObject(k);
        if (object != node) continue;
        const auto* source = dynamic_cast<const CUndoPartSource*>(object);
        const int key = source ? source->GetUndoPartKey(text) : -1;
        return key < 0 ? ObjectScope() : ObjectScope{k, key};
    }
    return ObjectScope();
}

void RestoreUndoRange(CDocBody& body, plat::Archive& ar, const std::function<void(plat::Archive&)>& readTail)
{
    ParsedRange r;
    ReadRange(body, ar, r);
    const int end = FindRangeEnd(body, r.start, r.endName);
    CheckFits(body, r, end);
    if (readTail) readTail(ar);
    ApplyRange(body, r, end);
}

int GetUndoRangeStart(const CTextFlow& flow, int i)
{
    int found = 0;
    for (int k = std::min(i, flow.GetCount()) - 1; k >= 0; --k) {
        if (IsRangeBreak(flow.GetStoredItem(k)->GetNodeType()) && ++found == 3) return k + 1;
    }
    return 0;
}

plat::String GetUndoRangeEndName(const CTextFlow& flow, int i)
{
    const int count = flow.GetCount();
    int found = 0;
    for (int k = std::max(i, -1) + 1; k < count; ++k) {
        const CTextItem* item = flow.GetStoredItem(k);
        if (IsRangeBreak(item->GetNodeType()) && ++found == 3)
            return static_cast<const CParaEndItem*>(item)->GetName();
    }
    const CTextItem* last = flow.GetItem(count - 1);
    if (last && IsParaEndType(last->GetNodeType())) return static_cast<const CParaEndItem*>(last)->GetName();
    return plat::String();
}

} // namespace undo_range
