/*
 * Keeps a menu as a vector of items, each a command, a separator or a popup entry that owns or
 * links a submenu, and answers lookups by position or by command id. The id-based setters and
 * queries all go through FindDeep. FindDeep searches depth first through submenus and matches only
 * command items, so popup entries and separators never answer an id. TrackPopupMenu first sends
 * WM_INITMENUPOPUP for every level so the owner can update items. It then offers the enabled
 * commands as the modal run's allowed answers, and turns the answer into a return value or a
 * posted WM_COMMAND.
 */
#include "platform/ui/menu.h"

#include "platform/ui/message_queue.h"
#include "platform/ui/modal.h"
#include "platform/ui/window.h"

namespace plat {

namespace {

// An item with either flag counts as inactive to every enabled-state check in this file.
constexpr unsigned kInactive = kMfGrayed | kMfDisabled;

bool IsCommandItem(const Menu::Item& item)
{
    // Owner-drawn items, bitmap items and items with id 0 all count as commands here.
    return !(item.flags & (kMfSeparator | kMfPopup));
}

// The owner hears of the menu and of each submenu before they open.
void InitPopups(Menu& menu, Window* owner)
{
    // Sent rather than posted, so the owner's updates land before EnabledCommands reads the flags;
    // a parent hears before its submenus, depth first, linked submenus included.
    SendMessage(owner, kWmInitMenuPopup, reinterpret_cast<WParam>(&menu));
    for (int i = 0; i < menu.GetItemCount(); ++i)
        if (Menu* sub = menu.GetItem(i)->GetSubmenu()) InitPopups(*sub, owner);
}

} // namespace

void Menu::AppendItem(unsigned flags, unsigned id, StringView text)
{
    // Appending is inserting at the current count, so popup flags are stripped and separators lose
    // their id and text the same way.
    InsertItem(GetItemCount(), flags, id, text);
}

void Menu::AppendBitmapItem(unsigned flags, unsigned id, const Bitmap* bitmap)
{
    // The separator flag is dropped so the id survives; the text stays empty and the bitmap is
    // shown instead.
    AppendItem(flags & ~kMfSeparator, id, {});
    // Inserting at the count puts the new item last, so back() is the one just added.
    m_items.back().bitmap = bitmap;
}

Menu& Menu::AppendSubmenu(StringView text, unsigned id)
{
    Item item;
    item.flags = kMfPopup;
    item.id = id;
    item.text = String(text);
    // The submenu is owned through a unique_ptr, so the returned reference stays valid when
    // m_items reallocates, until the item is removed.
    item.submenu = std::make_unique<Menu>();
    m_items.push_back(std::move(item));
    return *m_items.back().submenu;
}

void Menu::AppendOwnerDrawn(unsigned flags, unsigned id, std::uintptr_t data)
{
    Item item;
    // kMfPopup is stripped so this item is never taken for a popup entry without a submenu.
    item.flags = (flags & ~kMfPopup) | kMfOwnerDraw;
    item.id = (flags & kMfSeparator) ? 0 : id;
    item.data = data;
    m_items.push_back(std::move(item));
}

void Menu::AppendOwnerDrawnPopup(unsigned flags, Menu& submenu, unsigned id, std::uintptr_t data)
{
    Item item;
    item.flags = flags | kMfPopup | kMfOwnerDraw;
    item.id = id;
    item.data = data;
    // Not owned: submenu stays null, so GetSubmenu falls back to this pointer.
    item.linkedSubmenu = &submenu;
    m_items.push_back(std::move(item));
}

void Menu::InsertItem(int position, unsigned flags, unsigned id, StringView text)
{
    Item item;
    item.flags = flags & ~kMfPopup;
    item.id = (flags & kMfSeparator) ? 0 : id;
    if (!(flags & kMfSeparator)) item.text = String(text);
    // Negative positions and positions past the count append. E.g. with 3 items, positions -1, 3
    // and 7 all give at = 3.
    const std::size_t at = position < 0 || position > GetItemCount() ? m_items.size() : static_cast<std::size_t>(position);
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
}

bool Menu::RemoveItem(int position)
{
    // Erasing a popup entry destroys its owned submenu with it; a linked submenu is left alone.
    if (position < 0 || position >= GetItemCount()) return false;
    m_items.erase(m_items.begin() + position);
    return true;
}

const Menu::Item* Menu::GetItem(int position) const
{
    // The returned pointer is valid only until the item vector next changes size.
    return position >= 0 && position < GetItemCount() ? &m_items[static_cast<std::size_t>(position)] : nullptr;
}

int Menu::FindItem(unsigned id) const
{
    // Only this level is searched, unlike FindDeep.
    for (int i = 0; i < GetItemCount(); ++i)
        if (IsCommandItem(m_items[static_cast<std::size_t>(i)]) && m_items[static_cast<std::size_t>(i)].id == id)
            return i;
    return -1;
}

const Menu::Item* Menu::FindDeep(unsigned id) const
{
    // An item's own id is checked before its submenu, so the first match in display order wins.
    for (const Item& item : m_items) {
        if (IsCommandItem(item) && item.id == id) return &item;
        if (const Menu* sub = item.GetSubmenu())
            if (const Item* inner = sub->FindDeep(id)) return inner;
    }
    return nullptr;
}

Menu::Item* Menu::FindDeep(unsigned id)
{
    // Reuses the const search; the item belongs to this non-const menu tree, so dropping const
    // grants nothing the caller lacked.
    return const_cast<Item*>(static_cast<const Menu*>(this)->FindDeep(id));
}

bool Menu::EnableItem(unsigned id, bool enable)
{
    Item* item = FindDeep(id);
    if (!item) return false;
    // Disabling sets only kMfGrayed, while enabling clears both flags, so an item marked
    // kMfDisabled alone is re-enabled too.
    item->flags = enable ? (item->flags & ~kInactive) : (item->flags | kMfGrayed);
    return true;
}

bool Menu::CheckItem(unsigned id, bool check)
{
    Item* item = FindDeep(id);
    if (!item) return false;
    item->flags = check ? (item->flags | kMfChecked) : (item->flags & ~kMfChecked);
    return true;
}

bool Menu::SetItemText(unsigned id, StringView text)
{
    Item* item = FindDeep(id);
    if (!item) return false;
    item->text = String(text);
    return true;
}

bool Menu::SetItemBitmap(unsigned id, const Bitmap* bitmap)
{
    Item* item = FindDeep(id);
    if (!item) return false;
    item->bitmap = bitmap;
    return true;
}

bool Menu::IsItemEnabled(unsigned id) const
{
    const Item* item = FindDeep(id);
    // An unknown id reads as disabled.
    return item && !(item->flags & kInactive);
}

bool Menu::IsItemChecked(unsigned id) const
{
    const Item* item = FindDeep(id);
    return item && (item->flags & kMfChecked);
}

std::optional<unsigned> Menu::FindCommand(StringView text) const
{
    for (const Item& item : m_items) {
        // Inactive items never match by text.
        if (IsCommandItem(item) && !(item.flags & kInactive) && item.text == text) return item.id;
        // An inactive popup entry hides its whole submenu from the search.
        if (item.GetSubmenu() && !(item.flags & kInactive))
            if (std::optional<unsigned> inner = item.GetSubmenu()->FindCommand(text)) return inner;
    }
    return std::nullopt;
}

std::vector<unsigned> Menu::EnabledCommands() const
{
    std::vector<unsigned> ids;
    for (const Item& item : m_items) {
        // Skipping an inactive popup entry also drops every command of its submenu, as FindCommand
        // does.
        if (item.flags & kInactive) continue;
        // Ids come in display order; duplicates are kept.
        if (IsCommandItem(item)) ids.push_back(item.id);
        if (const Menu* sub = item.GetSubmenu()) {
            const std::vector<unsigned> inner = sub->EnabledCommands();
            ids.insert(ids.end(), inner.begin(), inner.end());
        }
    }
    return ids;
}

int TrackPopupMenu(Menu& menu, unsigned flags, Point screen, Window* owner)
{
    // Without an owner nobody is told of the menu, and no WM_COMMAND is posted later.
    if (owner) InitPopups(menu, owner);
    ModalRecord run;
    run.kind = ModalKind::kPopupMenu;
    run.menu = &menu;
    run.window = owner; // measures and draws owner-drawn items
    run.point = screen;
    // The enabled ids are the only answers the modal run accepts.
    for (unsigned id : menu.EnabledCommands()) run.buttons.push_back(static_cast<int>(id));
    // 0 stands for a cancelled menu throughout this function.
    run.defaultAnswer = 0;
    // A menu without an enabled command can only be dismissed.
    if (run.buttons.empty()) run.buttons.push_back(0);
    int chosen = RunModal(std::move(run));
    // A failed run counts as cancelled.
    if (chosen == kModalFailed) chosen = 0;
    // With kTpmReturnCmd nothing is posted; the caller gets the id itself, or 0.
    if (flags & kTpmReturnCmd) return chosen;
    // Posted, so the command runs after tracking returns. E.g. choosing id 1234 posts wParam 1234,
    // with notification code 0 in the high word.
    if (chosen != 0 && owner) PostMessage(owner, kWmCommand, MakeWParam(static_cast<unsigned>(chosen), 0));
    return chosen != 0 ? 1 : 0;
}

} // namespace plat
