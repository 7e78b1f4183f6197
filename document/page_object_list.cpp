/*
 * Holds a page body's floating objects as CNodeList children and handles their selection, drawing
 * and archiving. Load first reads the whole record into LoadedObjects and only then passes it to
 * AddLoaded, so a throw on a bad record changes nothing. SavePlaces and ReadPlaces write and read
 * a lighter record of type, base place and table rows, with a caller's callback placed after one
 * chosen entry. The paste offset is one function-local static shared by every list.
 */
#include "document/page_object_list.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "document/float_object.h"
#include "document/table_build_target.h"
#include "platform/file/archive.h"

namespace {

using plat::ArchiveException;

// The smallest entry: node type, wrap mode, layer, box, size and an empty caption.
constexpr std::uint64_t kMinEntryBytes = 2 + 1 + 1 + 16 + 8 + 1;

// Created at (200, 200) on the first call and shared by every list; returning a reference lets
// SetPasteOffset write through it.
plat::Point& PasteOffset()
{
    static plat::Point offset(200, 200);
    return offset;
}

// The test is inclusive: the rect's top or bottom lies in the band, or the rect reaches past both
// ends. With the band 100..200, a rect from 50 to 250 meets it by the third clause, and one from
// 50 to 90 does not.
bool MeetsBand(const plat::Rect& r, int top, int bottom)
{
    return (r.top >= top && r.top <= bottom) || (r.bottom >= top && r.bottom <= bottom) ||
           (r.top < top && r.bottom > bottom);
}

} // namespace

CPageObjectList::CPageObjectList(CDocContext* doc, CDocNode* body) : CNodeList(doc, body, kNodePlain)
{
}

CPageObjectList::~CPageObjectList() = default;

CFloatObject* CPageObjectList::GetObject(int index) const
{
    // The cast holds because Add and InsertAt are private here, so children enter only through
    // AddObject and InsertObject.
    return static_cast<CFloatObject*>(GetAt(index));
}

CFloatObject* CPageObjectList::AddObject(std::unique_ptr<CFloatObject> object)
{
    CFloatObject* raw = object.get();
    // A null object is refused before the list is touched. raw stays valid after the move because
    // the list then owns that same object.
    if (!raw) return nullptr;
    raw->SetParent(this);
    Add(std::move(object));
    return raw;
}

CFloatObject* CPageObjectList::InsertObject(int index, std::unique_ptr<CFloatObject> object)
{
    CFloatObject* raw = object.get();
    if (!raw) return nullptr;
    raw->SetParent(this);
    InsertAt(index, std::move(object));
    return raw;
}

int CPageObjectList::CountSelected() const
{
    int n = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (GetObject(i)->IsSelected()) ++n;
    return n;
}

CFloatObject* CPageObjectList::GetSelected(int n) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CFloatObject* object = GetObject(i);
        // n counts down only on selected objects. With n = 1, the first selected object takes n to
        // 0 and the second one is returned.
        if (object->IsSelected() && n-- == 0) return object;
    }
    return nullptr;
}

void CPageObjectList::ClearSelection()
{
    for (int i = 0; i < GetCount(); ++i) GetObject(i)->SetSelected(false);
}

void CPageObjectList::Save(plat::Archive& ar, int mode, CGroupPlacement placement)
{
    std::vector<int> order(static_cast<size_t>(GetCount()));
    std::iota(order.begin(), order.end(), 0);
    Save(ar, mode, placement, order);
}

void CPageObjectList::Save(plat::Archive& ar, int mode, CGroupPlacement placement, const std::vector<int>& order)
{
    // Only a clipboard save with some selection filters. With nothing selected, the clipboard gets
    // every object.
    const bool selectedOnly = mode == kArchiveClipboard && CountSelected() > 0;
    std::vector<CFloatObject*> objects;
    for (const int i : order) {
        CFloatObject* object = GetObject(i);
        if (!selectedOnly || object->IsSelected()) objects.push_back(object);
    }
    plat::Point shift;
    // The shift is the least left and the least top over the written objects. Objects at (300,
    // 500) and (150, 700) give (150, 500), and they are written moved by (-150, -500).
    if (placement == kGroupAtOrigin && !objects.empty()) {
        shift = plat::Point(objects.front()->m_bounds.left, objects.front()->m_bounds.top);
        for (const CFloatObject* object : objects) {
            shift.x = std::min(shift.x, object->m_bounds.left);
            shift.y = std::min(shift.y, object->m_bounds.top);
        }
    }
    // This counts the objects written, which after filtering can be fewer than GetCount.
    ar.WriteI32(static_cast<std::int32_t>(objects.size()));
    for (CFloatObject* object : objects) {
        ar.WriteU16(object->GetNodeType());
        object->Save(ar, mode, -shift.x, -shift.y);
    }
}

void CPageObjectList::SavePlaces(plat::Archive& ar, int kept, const std::function<void(plat::Archive&)>& writeKept)
{
    ar.WriteI32(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        const CFloatObject* object = GetObject(i);
        ar.WriteU16(object->GetNodeType());
        object->SaveBase(ar, kArchiveUndo, 0, 0);
        const CTableBuildTarget* table = object->GetTableRows();
        ar.WriteI32(table ? table->CountRows() : 0);
        // The callback runs right after the kept entry. A kept index outside 0..count-1 means it
        // never runs.
        if (i == kept) writeKept(ar);
    }
}

std::vector<CPageObjectList::PlaceRecord> CPageObjectList::ReadPlaces(
    plat::Archive& ar, int kept, const std::function<void(plat::Archive&, const std::vector<PlaceRecord>&)>& readKept)
{
    const std::int32_t count = ar.ReadI32();
    if (count < 0) throw ArchiveException(ArchiveException::kBadIndex, "undo object count");
    // Gives the archive the least byte count that count entries can take, before space for them is
    // reserved.
    ar.Require(static_cast<std::uint64_t>(count) * kMinEntryBytes);
    std::vector<PlaceRecord> places;
    places.reserve(static_cast<size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        PlaceRecord place;
        place.type = ar.ReadU16();
        place.base = CFloatObject::ReadBaseRecord(ar, kArchiveUndo);
        place.rows = ar.ReadI32();
        if (place.rows < 0) throw ArchiveException(ArchiveException::kBadIndex, "undo table rows");
        places.push_back(std::move(place));
        // At this point places.back() is the kept entry, so readKept reads its tail at the stream
        // position where SavePlaces wrote it.
        if (i == kept) readKept(ar, places);
    }
    // This is checked only after the whole record is read: with count 3 and kept 3, the record is
    // consumed and then refused.
    if (kept >= count) throw ArchiveException(ArchiveException::kBadIndex, "undo object");
    return places;
}

void CPageObjectList::Load(plat::Archive& ar, int mode, int dx, int dy)
{
    AddLoaded(ReadObjects(ar, mode), mode, dx, dy);
}

CPageObjectList::LoadedObjects CPageObjectList::ReadObjects(plat::Archive& ar, int mode)
{
    const std::int32_t count = ar.ReadI32();
    if (count < 0) throw ArchiveException(ArchiveException::kBadIndex, "object count");
    ar.Require(static_cast<std::uint64_t>(count) * kMinEntryBytes);

    // Everything is read before anything changes, so a refused record leaves the list
    // whole.
    LoadedObjects loaded;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint16_t type = ar.ReadU16();
        // An object of an unknown type cannot be skipped: its record's length is not
        // stored, and reading on would take the rest of the stream out of step.
        std::unique_ptr<CFloatObject> object = CreateDocObject(m_doc, type, this);
        if (!object) throw ArchiveException(ArchiveException::kBadClass, "object type");
        object->Load(ar, mode);
        object->OnLoaded();
        loaded.push_back(std::move(object));
    }
    return loaded;
}

void CPageObjectList::AddLoaded(LoadedObjects loaded, int mode, int dx, int dy)
{
    if (mode == kArchiveClipboard) ClearSelection(); // the pasted objects become the selection
    // Insert mode stores (dx, dy) as the process-wide offset before reading it back, so later
    // pastes use it too.
    if (mode == kArchiveInsert) SetPasteOffset(plat::Point(dx, dy));
    const plat::Point offset = GetPasteOffset();
    for (std::unique_ptr<CFloatObject>& object : loaded) {
        // Only clipboard and insert loads move objects. With the default offset, a clipboard group
        // written at the origin lands at (200, 200).
        if (mode == kArchiveClipboard || mode == kArchiveInsert) object->Offset(offset.x, offset.y);
        if (mode == kArchiveClipboard) object->SetSelected(true);
        AddObject(std::move(object));
    }
}

void CPageObjectList::Draw(plat::Dc& dc, double zoom, int x0, int y0, int pass, int visibleTop, int visibleBottom,
                           CRenderContext& rc)
{
    // Layer is the outer loop, so each lower layer is finished before a higher one starts. An
    // object whose m_layer lies outside 0..kLayerCount-1 is never drawn.
    for (int layer = 0; layer < kLayerCount; ++layer) {
        for (int i = 0; i < GetCount(); ++i) {
            CFloatObject* object = GetObject(i);
            if (object->m_layer != layer || !MeetsBand(object->m_bounds, visibleTop, visibleBottom)) continue;
            object->Draw(dc, zoom, x0, y0, pass, rc);
        }
    }
}

plat::Point CPageObjectList::GetPasteOffset()
{
    return PasteOffset();
}

void CPageObjectList::SetPasteOffset(plat::Point offset)
{
    PasteOffset() = offset;
}
