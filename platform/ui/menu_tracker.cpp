/*
 * Tracks the open levels of a popup menu as a stack: the menu itself first, then each submenu
 * opened from the hot item of the level before. Mouse and key input set a level's hot item,
 * truncate the stack back to that level, or push a submenu. Once End has recorded a command, or 0,
 * every input handler returns at once. Each level is laid out when it opens and placed in screen
 * coordinates inside the bounds. PaintOver renders the levels in stack order, so inner levels
 * cover outer ones.
 */
#include "platform/ui/menu_tracker.h"

#include <algorithm>
#include <memory>

#include "platform/gfx/bitmap.h"
#include "platform/ui/keyboard.h"

namespace plat {

MenuTracker::MenuTracker(Menu& menu, Window* owner, Point at, const Rect& bounds) : m_owner(owner), m_bounds(bounds)
{
    // The menu itself has no parent, so its own x is the fallback: a menu too wide to fit right of
    // the point opens to its left instead.
    Open(menu, at, at.x);
}

void MenuTracker::Open(Menu& menu, Point at, int besideLeft)
{
    Level level;
    level.menu = &menu;
    level.layout = LayoutPopupMenu(menu, m_owner);
    const Size size = level.layout.size;
    // Past the right edge a submenu opens on the left of its parent, a menu moves left.
    if (at.x + size.cx > m_bounds.right) at.x = besideLeft - size.cx;
    // The menu is then clamped into the bounds, with the left edge winning when it is wider than
    // the bounds. E.g. bounds 0..800, width 200, a submenu at x 700 beside a parent at 550: 900 >
    // 800, so x = 550 - 200 = 350.
    at.x = std::max(m_bounds.left, std::min(at.x, m_bounds.right - size.cx));
    // Vertically the menu only shifts up; the top edge wins when the menu is taller than the
    // bounds.
    if (at.y + size.cy > m_bounds.bottom) at.y = m_bounds.bottom - size.cy;
    at.y = std::max(m_bounds.top, at.y);
    level.at = at;
    m_levels.push_back(std::move(level));
}

bool MenuTracker::Hit(Point at, int* level, int* item) const
{
    // The innermost level lies on top.
    for (int l = static_cast<int>(m_levels.size()) - 1; l >= 0; --l) {
        const Level& lv = m_levels[static_cast<std::size_t>(l)];
        const Point local(at.x - lv.at.x, at.y - lv.at.y);
        // A point outside this level's picture falls through to the level beneath.
        if (local.x < 0 || local.y < 0 || local.x >= lv.layout.size.cx || local.y >= lv.layout.size.cy) continue;
        *level = l;
        *item = -1;
        // A point on the frame or between items keeps item -1; if rectangles overlap, the last one
        // containing the point wins.
        for (std::size_t i = 0; i < lv.layout.items.size(); ++i)
            if (lv.layout.items[i].Contains(local)) *item = static_cast<int>(i);
        return true;
    }
    return false;
}

bool MenuTracker::CanSelect(const Menu::Item& item)
{
    // Separators and grayed or disabled items can never be hot.
    return !(item.flags & (kMfSeparator | kMfGrayed | kMfDisabled));
}

bool MenuTracker::IsCommand(const Menu::Item& item)
{
    // Id 0 is no command, so releasing on such an item chooses nothing.
    return CanSelect(item) && !(item.flags & kMfPopup) && item.id != 0;
}

void MenuTracker::Select(int level, int item)
{
    // Selecting in a level closes every deeper level. An item that cannot be selected leaves the
    // level with no hot item.
    m_levels.resize(static_cast<std::size_t>(level) + 1);
    Level& lv = m_levels.back();
    const Menu::Item* entry = item >= 0 ? lv.menu->GetItem(item) : nullptr;
    lv.hot = entry && CanSelect(*entry) ? item : -1;
}

void MenuTracker::OpenHotSubmenu(bool selectFirst)
{
    const Level& lv = m_levels.back();
    if (lv.hot < 0) return;
    const Menu::Item* entry = lv.menu->GetItem(lv.hot);
    Menu* submenu = entry && (entry->flags & kMfPopup) ? entry->GetSubmenu() : nullptr;
    if (!submenu) return;
    // The submenu opens at the hot item's right edge and top. If it would cross the right bound,
    // Open places it left of this level.
    const Rect rect = lv.layout.items[static_cast<std::size_t>(lv.hot)];
    Open(*submenu, Point(lv.at.x + rect.right, lv.at.y + rect.top), lv.at.x);
    // Stepping from hot -1 lands on the first selectable item.
    if (selectFirst) Step(1);
}

void MenuTracker::Step(int delta)
{
    Level& lv = m_levels.back();
    const int count = lv.menu->GetItemCount();
    int at = lv.hot;
    // At most count tries, so a level with no selectable item keeps its hot item unchanged.
    for (int tries = 0; tries < count; ++tries) {
        // With no hot item, down starts at the first item and up at the last; otherwise the index
        // wraps. E.g. 5 items, hot 0, delta -1: (0 - 1 + 5) % 5 = 4.
        at = at < 0 ? (delta > 0 ? 0 : count - 1) : (at + delta + count) % count;
        if (CanSelect(*lv.menu->GetItem(at))) {
            lv.hot = at;
            return;
        }
    }
}

void MenuTracker::End(unsigned command)
{
    m_ended = true;
    m_chosen = command;
}

void MenuTracker::MouseMove(Point at)
{
    if (m_ended) return;
    int level = 0, item = -1;
    if (!Hit(at, &level, &item)) return;
    // Pointing at the item whose submenu is open keeps the submenu.
    if (item >= 0 && m_levels[static_cast<std::size_t>(level)].hot == item &&
        m_levels.size() > static_cast<std::size_t>(level) + 1)
        return;
    Select(level, item);
    OpenHotSubmenu(false);
}

void MenuTracker::MouseDown(Point at)
{
    if (m_ended) return;
    int level = 0, item = -1;
    // A press inside any level changes nothing; choosing happens on release.
    if (!Hit(at, &level, &item)) End(0);
}

void MenuTracker::MouseUp(Point at)
{
    if (m_ended) return;
    int level = 0, item = -1;
    // The release of the button that opened the menu, outside it, chooses nothing.
    if (!Hit(at, &level, &item) || item < 0) return;
    const Menu::Item& entry = *m_levels[static_cast<std::size_t>(level)].menu->GetItem(item);
    // Releasing over a popup entry or an unselectable item leaves the menu open.
    if (IsCommand(entry)) End(entry.id);
}

void MenuTracker::Key(int virtualKey)
{
    if (m_ended) return;
    Level& lv = m_levels.back();
    switch (virtualKey) {
    case kVkDown: Step(1); break;
    case kVkUp: Step(-1); break;
    case kVkRight: OpenHotSubmenu(true); break;
    case kVkLeft:
        // Left never closes the menu itself.
        if (m_levels.size() > 1) m_levels.pop_back();
        break;
    case kVkEscape:
        if (m_levels.size() > 1) m_levels.pop_back();
        else End(0);
        break;
    case kVkReturn: {
        if (lv.hot < 0) break;
        const Menu::Item& entry = *lv.menu->GetItem(lv.hot);
        // Enter on a popup entry acts like Right: it opens the submenu and selects its first item.
        if (entry.flags & kMfPopup) OpenHotSubmenu(true);
        else if (IsCommand(entry)) End(entry.id);
        break;
    }
    default: break;
    }
}

void MenuTracker::PaintOver(Bitmap& picture, Point origin) const
{
    for (const Level& lv : m_levels) {
        // A level that renders nothing is skipped.
        const std::unique_ptr<Bitmap> shown = RenderPopupMenu(*lv.menu, m_owner, lv.hot);
        if (!shown) continue;
        const int left = lv.at.x - origin.x, top = lv.at.y - origin.y;
        // Only the overlap of the level and the picture is copied. E.g. a level whose top lies 3
        // rows above the picture starts copying from its row 3.
        for (int y = std::max(0, -top); y < shown->Height() && top + y < picture.Height(); ++y) {
            const std::uint32_t* from = shown->Row(y);
            std::uint32_t* to = picture.MutableRow(top + y);
            for (int x = std::max(0, -left); x < shown->Width() && left + x < picture.Width(); ++x)
                to[left + x] = from[x];
        }
    }
}

} // namespace plat
