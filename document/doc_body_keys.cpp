// The page body's navigation keys: they belong to the selected floating objects when
// there are any (nudged and restacked through their own key slots), else to the text that
// holds the caret. The page keys move the caret, through the cells of the tables too.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "document/doc_body.h"
#include "document/doc_context.h"
#include "document/float_object.h"
#include "document/format_state.h"
#include "document/table_build_target.h"
#include "document/text_item.h"
#include "platform/base/saturate.h"

namespace {

using ObjectKey = void (CFloatObject::*)(bool);
using TextKey = void (CTextFlow::*)(bool);

// True when the selected objects took the key.
bool RouteKey(CDocBody& body, bool shift, ObjectKey objectKey, TextKey textKey)
{
    CDocContext* doc = body.GetDoc();
    const int selected = body.GetSelectedCount();
    if (selected > 0) {
        // Nudging and restacking are edits; a document that may not change keeps its
        // objects where they are (its keys only move carets).
        if (doc && (doc->IsReadOnly() || doc->IsReferencePane())) return true;
        // Restacking appends an object to the end of the list, which reorders the
        // selection as it is walked: act on the objects selected when the key came, once
        // each.
        std::vector<CFloatObject*> objects;
        objects.reserve(static_cast<size_t>(selected));
        for (int n = 0; n < selected; ++n) objects.push_back(body.GetSelectedObject(n));
        for (CFloatObject* object : objects) (object->*objectKey)(shift);
        if (doc) doc->ScrollToCaret();
        return true;
    }
    if (!textKey) return false;
    const CFormatState* state = doc ? doc->GetFormatState() : nullptr;
    CTextFlow* focus = state ? state->GetFocusObject() : &body;
    if (focus) (focus->*textKey)(shift);
    return false;
}

// Where the page keys find a caret: a quarter into its item, at its line's top (body twips).
struct CaretPoint {
    int x = 0;
    std::int64_t lineTop = 0;
};

CaretPoint CaretPointOf(const CTextFlow& flow)
{
    const CTextPos caret = flow.GetCaretPos();
    const CTextItem& item = *flow.GetItem(caret.m_index);
    const plat::Point at = flow.GetItemPagePos(caret);
    return {at.x + item.GetWidth() / 4, std::int64_t(at.y) - item.GetTop() + item.GetLineTop()};
}

// What a page key can land on: a line of the body's text (by one of its items) or a table
// (a piece of one laid out over pages), with the band it takes down the page (its bottom
// excluded) and its extent across it.
struct Place {
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    std::int64_t left = 0;
    std::int64_t right = 0;
    CFloatObject* table = nullptr;

    bool Holds(std::int64_t y) const { return y >= top && y < bottom; }
    // How far a column lies beside it.
    std::int64_t Beside(int x) const { return x < left ? left - x : x > right ? x - right : 0; }
};

// Calls visit(place) for each item of the body whose line stands on the page and, with
// `tables`, each table whose top does.
template <class PageOf, class Visit>
void ForPlacesOnPage(const CDocBody& body, int page, bool tables, PageOf pageOf, Visit visit)
{
    // The text fills the pages in flow order: a page's items are one run, found by halving.
    int i = 0;
    for (int hi = body.GetCount(); i < hi;) {
        const int mid = i + (hi - i) / 2;
        if (pageOf(body.GetItem(mid)->GetLineTop()) < page) i = mid + 1;
        else hi = mid;
    }
    for (; i < body.GetCount(); ++i) {
        const CTextItem& item = *body.GetItem(i);
        const std::int64_t top = item.GetLineTop(), left = item.GetLeft();
        if (pageOf(top) != page) break;
        visit(Place{top, top + std::max(item.GetLineHeight(), 1), left, left + item.GetWidth()});
    }
    if (!tables) return;
    for (int k = 0; k < body.GetObjectCount(); ++k) {
        CFloatObject* object = body.GetObject(k);
        const plat::Rect& box = object->m_bounds;
        if (!object->IsTable() || pageOf(box.top) != page) continue;
        visit(Place{box.top, std::int64_t(box.top) + object->m_height, box.left, std::int64_t(box.left) + object->m_width,
                    object});
    }
}

// Where a page key goes from the caret's point by `distance` (down when positive): the
// height in the place found and, when it is one, the table there. The place that holds the
// point (of several, the one nearest its column: text beside a table); where none does,
// the nearest on the point's page when that page is not the caret's, else the first past
// the point that way. The height stays where there is no place at all.
struct PageTarget {
    std::int64_t y = 0;
    CFloatObject* table = nullptr;
};

template <class PageOf>
PageTarget FindPageTarget(const CDocBody& body, const CaretPoint& caret, std::int64_t distance, bool tables,
                          PageOf pageOf)
{
    const std::int64_t y = caret.lineTop + distance;
    const int way = distance < 0 ? -1 : 1;
    const int page = pageOf(y);
    std::optional<Place> best;
    std::int64_t bestGap = 0;
    auto consider = [&](const Place& place, std::int64_t gap) {
        if (!best || gap < bestGap || (gap == bestGap && place.Beside(caret.x) < best->Beside(caret.x))) {
            best = place;
            bestGap = gap;
        }
    };
    ForPlacesOnPage(body, page, tables, pageOf, [&](const Place& place) {
        consider(place, place.Holds(y) ? 0 : y < place.top ? place.top - y : y - place.bottom + 1);
    });
    if (best && bestGap > 0 && page == pageOf(caret.lineTop)) best.reset();
    for (int p = page; !best && p >= 0 && p < body.GetPageCount(); p += way) {
        ForPlacesOnPage(body, p, tables, pageOf, [&](const Place& place) {
            const std::int64_t past = way > 0 ? place.top - y : y - (place.bottom - 1);
            if (past > 0) consider(place, past);
        });
    }
    if (!best) return {y, nullptr};
    return {std::clamp(y, best->top, best->bottom - 1), best->table};
}

} // namespace

bool CDocBody::OnKeyTab(bool shift)
{
    return RouteKey(*this, shift, &CFloatObject::OnKeyTab, nullptr);
}

void CDocBody::OnKeyCtrlHome(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyCtrlHome, &CTextFlow::MoveToStart);
}

void CDocBody::OnKeyCtrlEnd(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyCtrlEnd, &CTextFlow::MoveToEnd);
}

void CDocBody::OnKeyHome(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyHome, &CTextFlow::MoveToLineStart);
}

void CDocBody::OnKeyEnd(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyEnd, &CTextFlow::MoveToLineEnd);
}

void CDocBody::OnKeyLeft(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyLeft, &CTextFlow::MoveLeft);
}

void CDocBody::OnKeyRight(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyRight, &CTextFlow::MoveRight);
}

void CDocBody::OnKeyUp(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyUp, &CTextFlow::MoveUp);
}

void CDocBody::OnKeyDown(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyDown, &CTextFlow::MoveDown);
}

void CDocBody::MoveUpBy(bool extend, int distance)
{
    MoveDownBy(extend, plat::SaturateI32(-std::int64_t(distance)));
}

void CDocBody::MoveDownBy(bool extend, int distance)
{
    CDocContext* doc = GetDoc();
    CFormatState* state = doc ? doc->GetFormatState() : nullptr;
    CTextFlow* focus = state ? state->GetFocusObject() : this;
    // The caret of a cell being edited moves on from the cell; Shift there selects nothing.
    const bool inCell = focus && focus != this && GetSelectedCount() == 1 && GetSelectedObject(0)->IsTable();
    const bool select = extend && !inCell;
    const CaretPoint caret = CaretPointOf(inCell ? *focus : *this);
    // A selection grows over the text alone: the tables it passes go with it.
    const PageTarget target = FindPageTarget(*this, caret, distance, !select,
                                             [this](std::int64_t y) { return PageReaching(y); });
    if (auto* table = dynamic_cast<CTableBuildTarget*>(target.table)) {
        table->EnterCellNear(caret.x, plat::SaturateI32(target.y));
        if (doc) doc->ScrollToCaret();
        return;
    }
    if (focus != this) {
        DeselectAll();
        if (state) state->SetFocusObject(this);
    }
    m_caret.m_index = PosFromPoint(caret.x, plat::SaturateI32(target.y)).m_index;
    FinishMove(select);
}
