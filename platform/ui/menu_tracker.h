// A popup menu tracked on a screen: the levels open (the menu, then each submenu opened from
// the item selected in the level before), the item under the mouse or moved to with the
// keys, and the command chosen. It draws the levels as the menu's picture (menu.h) and
// knows nothing of the screen it is shown on: input comes as screen points and keys.
#pragma once
#include <vector>

#include "platform/base/geometry.h"
#include "platform/ui/menu.h"

namespace plat {

class Bitmap;

class MenuTracker {
public:
    // The menu opens with its top left at `at` (moved left or up to stay inside `bounds`,
    // the screen rectangle it may cover); its owner measures and draws owner-drawn items.
    MenuTracker(Menu& menu, Window* owner, Point at, const Rect& bounds);

    // Pointing at an item selects it and opens its submenu; pressing outside every level
    // dismisses the menu; releasing over an enabled command chooses it.
    void MouseMove(Point at);
    void MouseDown(Point at);
    void MouseUp(Point at);
    // Up and Down move among the items that can be chosen, Right and Enter open a submenu,
    // Left and Esc close the last level (Esc on the menu itself dismisses it), Enter chooses.
    void Key(int virtualKey);

    bool IsEnded() const { return m_ended; }
    // The command chosen; 0 when the menu was dismissed.
    unsigned Chosen() const { return m_chosen; }
    // The item selected in the innermost level (-1: none), for tests and the keys.
    int HotItem() const { return m_levels.back().hot; }
    int LevelCount() const { return static_cast<int>(m_levels.size()); }

    // Paints the open levels over a picture whose top left lies at `origin` on the screen.
    void PaintOver(Bitmap& picture, Point origin) const;

private:
    struct Level {
        Menu* menu = nullptr;
        Point at; // top left on the screen
        MenuLayout layout;
        int hot = -1;
    };

    void Open(Menu& menu, Point at, int besideLeft);
    // The level and item under a screen point; false when it is over no level.
    bool Hit(Point at, int* level, int* item) const;
    static bool CanSelect(const Menu::Item& item);
    static bool IsCommand(const Menu::Item& item);
    void Select(int level, int item);
    void OpenHotSubmenu(bool selectFirst);
    void Step(int delta);
    void End(unsigned command);

    Window* m_owner;
    Rect m_bounds;
    std::vector<Level> m_levels;
    bool m_ended = false;
    unsigned m_chosen = 0;
};

} // namespace plat
