// The tip that shows a grid cell's whole text laid over the cell when the text does not
// fit and the mouse rests on it. It holds the mouse capture while shown, goes away when
// the mouse leaves the cell or a button is pressed, and hands that press on to the window
// under it, so it never takes input from the grid.
#pragma once
#include <memory>

#include "platform/base/geometry.h"
#include "platform/base/strings.h"
#include "platform/gfx/font.h"
#include "platform/ui/window.h"

class CGridTitleTip : public plat::Window {
public:
    ~CGridTitleTip() override;
    // A borderless topmost popup of the parent's thread, not a child; true when it exists.
    bool Create(plat::Window* parent);
    void DestroyTip();
    // Shows `text` over `title` (the parent's client coordinates) when it does not fit
    // there; the tip stays while the mouse is inside `hover` (null: the title rectangle).
    // Nothing while shown already, when no window has the keyboard focus or when the text fits.
    void Show(const plat::Rect& title, plat::StringView text, int xOffset, const plat::Rect* hover,
              const plat::FontDesc* font, plat::ColorRef textColour, plat::ColorRef backColour);
    void Hide();
    const plat::String& GetShownText() const { return m_text; }

protected:
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override;
    bool PreTranslateMessage(plat::Message& message) override;

private:
    // The window under a screen point in the parent's tree, the point in its client
    // coordinates; null when there is none.
    plat::Window* TargetAt(plat::Point screen, plat::Point* client) const;
    void Paint(plat::Dc& dc);
    // Selects the given font (made here and returned, to live while it is selected) or
    // else the parent's.
    std::unique_ptr<plat::Font> SelectFont(plat::Dc& dc) const;

    plat::Window* m_parent = nullptr;
    plat::Rect m_hoverScreen;
    plat::String m_text;
    plat::FontDesc m_font;
    bool m_hasFont = false;
    plat::ColorRef m_textColour = 0;
    plat::ColorRef m_backColour = 0;
};
