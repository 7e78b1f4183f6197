/*
 * Turns a template's font into dialog base units and maps dialog-unit rectangles to pixels. It
 * also keeps a mutex-guarded registry from control class names to factories, built on first use
 * with the standard classes. RegisterControlClass adds, replaces or removes entries, and
 * MakeControl looks them up.
 */
#include "platform/ui/dialog_template.h"

#include <map>
#include <mutex>

#include "platform/gfx/dc.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "platform/ui/list_view.h"
#include "platform/ui/static_control.h"
#include "platform/ui/trackbar.h"

namespace plat {

Size DialogBaseUnits(const Font& font)
{
    MemoryDc dc;
    dc.Select(&font);
    const int letters = dc.GetTextExtent(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").cx;
    // Rounds the average width of the 52 letters to the nearest pixel: an extent of 364 pixels
    // gives 364 / 26 = 14, then (14 + 1) / 2 = 7.
    return Size((letters / 26 + 1) / 2, dc.GetTextMetrics().height);
}

Rect MapDialogRect(const Rect& du, Size base)
{
    // Integer maths truncates: with base units 7 × 16, 50 horizontal units give 50 * 7 / 4 = 87
    // pixels, and 14 vertical units give 14 * 16 / 8 = 28.
    auto x = [&](int v) { return v * base.cx / 4; };
    auto y = [&](int v) { return v * base.cy / 8; };
    return Rect(x(du.left), y(du.top), x(du.right), y(du.bottom));
}

Font DialogFont(const DialogTemplate& tpl)
{
    FontDesc desc;
    desc.face = tpl.fontFace;
    // Adding 36, half of 72, rounds to the nearest pixel: 11 points give (1056 + 36) / 72 = 15, so
    // the height is -15.
    desc.height = -(tpl.fontPoints * 96 + 36) / 72;
    return Font(desc);
}

namespace {

struct Registry {
    std::mutex lock;
    std::map<String, ControlFactory> factories;
    Registry()
    {
        factories[kButtonClass] = [] { return std::make_unique<Button>(); };
        factories[kEditClass] = [] { return std::make_unique<Edit>(); };
        factories[kStaticClass] = [] { return std::make_unique<StaticControl>(); };
        factories[kComboBoxClass] = [] { return std::make_unique<ComboBox>(); };
        factories[kListBoxClass] = [] { return std::make_unique<ListBox>(); };
        factories[kListViewClass] = [] { return std::make_unique<ListView>(); };
        factories[kTrackBarClass] = [] { return std::make_unique<TrackBar>(); };
    }
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

DialogItemTemplate TemplateLabel(StringView text, int x, int y, int cx)
{
    return TemplateItem(kStaticClass, kIdStatic, text, x, y, cx, 10, kSsLeft);
}

DialogItemTemplate TemplateGroup(StringView text, int x, int y, int cx, int cy)
{
    return TemplateItem(kButtonClass, kIdStatic, text, x, y, cx, cy, kBsGroupBox);
}

void RegisterControlClass(StringView className, ControlFactory factory)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> l(r.lock);
    if (factory) r.factories[String(className)] = std::move(factory);
    else r.factories.erase(String(className));
}

std::unique_ptr<Control> MakeControl(StringView className)
{
    ControlFactory factory;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> l(r.lock);
        auto it = r.factories.find(String(className));
        if (it == r.factories.end()) return nullptr;
        factory = it->second;
    }
    // The factory is copied out and called after the lock is released, so a factory may itself
    // register classes without blocking on the mutex.
    return factory();
}

} // namespace plat
