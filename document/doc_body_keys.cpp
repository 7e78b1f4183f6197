// The page body's navigation keys: they belong to the selected floating objects when
// there are any (nudged and restacked through their own key slots), else to the text that
// holds the caret. The page keys move the view and the caret with it, through the cells of
// the tables too.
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

// Where a page key lands, for a point in the view it moved: the height in the place found
// and, when it is one, the table there. Of the places in the band where the view leaves a
// caret, the one that holds the point (of several, the one nearest its column: text beside
// a table) or else the nearest to it; else the same in the rest of the view; else the first
// past the view that way. Nothing when there is none.
struct Band {
    std::int64_t top = 0;
    std::int64_t bottom = 0; // excluded
};

struct PageTarget {
    std::int64_t y = 0;
    CFloatObject* table = nullptr;
};

template <class PageOf>
std::optional<PageTarget> FindPageTarget(const CDocBody& body, int x, std::int64_t y, Band caretBand, Band view,
                                         int way, bool tables, PageOf pageOf)
{
    std::optional<Place> best;
    std::int64_t bestGap = 0;
    auto consider = [&](const Place& place, std::int64_t gap) {
        if (!best || gap < bestGap || (gap == bestGap && place.Beside(x) < best->Beside(x))) {
            best = place;
            bestGap = gap;
        }
    };
    // A piece of a table may begin on the page above the band's.
    auto firstPage = [&](const Band& band) { return std::max(pageOf(band.top) - 1, 0); };
    for (const Band& band : {caretBand, view}) {
        for (int p = firstPage(band); p <= pageOf(band.bottom - 1) && p < body.GetPageCount(); ++p) {
            ForPlacesOnPage(body, p, tables, pageOf, [&](const Place& place) {
                if (place.bottom <= band.top || place.top >= band.bottom) return;
                consider(place, place.Holds(y) ? 0 : y < place.top ? place.top - y : y - place.bottom + 1);
            });
        }
        if (best)
            return PageTarget{std::clamp(y, std::max(best->top, band.top), std::min(best->bottom, band.bottom) - 1),
                              best->table};
    }
    for (int p = way > 0 ? pageOf(view.bottom - 1) : firstPage(view); !best && p >= 0 && p < body.GetPageCount();
         p += way) {
        ForPlacesOnPage(body, p, tables, pageOf, [&](const Place& place) {
            const std::int64_t past = way > 0 ? place.top - view.bottom + 1 : view.top - place.bottom + 1;
            if (past > 0) consider(place, past);
        });
    }
    if (!best) return std::nullopt;
    return PageTarget{std::clamp(y, best->top, best->bottom - 1), best->table};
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
    const CTextFlow& from = inCell ? *focus : *this;
    const int way = distance < 0 ? -1 : 1;
    // The point the last page key aimed at while the caret and the view stay where it left
    // them (so that as many presses back return to the same place), else the caret's.
    const bool goal = m_pageGoal && doc && m_pageGoal->caret == from.GetCaretPos() &&
                      m_pageGoal->scroll == doc->GetScrollPosition();
    const CaretPoint caret = CaretPointOf(from);
    const int x = goal ? m_pageGoal->x : caret.x;
    std::int64_t y = goal ? m_pageGoal->y : caret.lineTop;
    m_pageGoal.reset();
    // The view goes the distance and the point with it (from where it shows the point, when
    // it did not); the caret lands in the view. At the desk's end the view stops and the
    // caret goes to the first or last place. Without a view the caret goes the distance.
    std::int64_t outOfView = 0;
    if (const auto now = doc ? doc->MoveViewBy(0) : std::nullopt)
        outOfView = y - std::clamp(y, now->top, std::max(now->bottom, now->top + 1) - 1);
    const std::optional<CDocContext::PageView> view =
        doc ? doc->MoveViewBy(plat::SaturateI32(distance + outOfView)) : std::nullopt;
    Band caretBand, shown;
    if (view) {
        caretBand = Band{view->caretTop, std::max(view->caretBottom, view->caretTop + 1)};
        shown = Band{view->top, std::max(view->bottom, view->top + 1)};
        y = std::clamp(y + view->top - view->was, caretBand.top, caretBand.bottom - 1);
    } else {
        y += distance;
        caretBand = shown = Band{y, y + 1};
    }
    // A selection grows over the text alone: the tables it passes go with it.
    const std::optional<PageTarget> target =
        view && !view->whole ? std::nullopt
                             : FindPageTarget(*this, x, y, caretBand, shown, way, !select,
                                              [this](std::int64_t at) { return PageReaching(at); });
    auto* table = target ? dynamic_cast<CTableBuildTarget*>(target->table) : nullptr;
    if (!table && focus != this) {
        DeselectAll();
        if (state) state->SetFocusObject(this);
    }
    if (!target) {
        way > 0 ? MoveToEnd(select) : MoveToStart(select);
        return;
    }
    if (table) {
        table->EnterCellNear(x, plat::SaturateI32(target->y));
    } else {
        m_caret.m_index = PosFromPoint(x, plat::SaturateI32(target->y)).m_index;
        if (!select) m_anchor = m_caret;
        UpdateCaretFormat(1);
    }
    const CTextFlow* landed = state ? state->GetFocusObject() : this;
    if (!doc || !landed) return;
    // The view stays where the key took it while it shows the caret (every view overlaps
    // the one before), and follows one that landed out of it.
    const std::int64_t at = landed->GetItemPagePos(landed->GetCaretPos()).y;
    if (!view || at < shown.top || at >= shown.bottom) doc->ScrollToCaret();
    else doc->RequestRepaint();
    m_pageGoal = PageGoal{landed->GetCaretPos(), doc->GetScrollPosition(), x, y};
}
