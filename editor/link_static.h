// A static control shown as a link: underlined text in the link colour, the highlight
// colour while the mouse is over it and purple once it was followed; the hand cursor, the
// address as its tooltip, and a click that hands the address to the desktop's opener
// (plat::OpenAddress). A link that cannot be opened says why and stays unvisited.
#pragma once
#include <memory>

#include "platform/gfx/font.h"
#include "platform/ui/static_control.h"
#include "platform/ui/tooltip.h"

class CLinkStatic : public plat::StaticControl {
public:
    static constexpr plat::ColorRef kLinkColor = 0xEE0000;    // blue
    static constexpr plat::ColorRef kVisitedColor = 0x8B1A55; // purple
    static constexpr char16_t kErrorIntro[] = u"Unable to open hyperlink:\n\n";

    CLinkStatic();
    ~CLinkStatic() override;

    // Makes template items of kLinkStaticClass (res_editor_dialogs.h) links; once for the
    // process.
    static void RegisterClass();

    // The address; shown as the text while the control has none, and as the tooltip.
    void SetURL(plat::StringView address);
    const plat::String& GetURL() const { return m_url; }
    // The tip that shows the address over the link (null before the link is made).
    const plat::ToolTip* GetToolTip() const { return m_toolTip.get(); }
    void SetVisited(bool visited);
    bool IsVisited() const { return m_visited; }
    bool IsHovering() const { return m_hover; }
    // The colour the text is drawn in now.
    plat::ColorRef GetTextColour() const;

    // Hands the address to the opener; the code it gives (above 32: opened).
    static int GotoURL(plat::StringView address);
    // The warning box of a code that is not a success.
    static void ReportError(int code);
    static plat::String ErrorText(int code);
    // Fits the control to its text, keeping its left, centre or right edge (by its
    // alignment) and its top or vertical centre (kSsCenterImage).
    void PositionWindow();
    // What a click does: opens the address and marks the link visited, or reports why not.
    void OnClicked();

protected:
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override;
    void Paint(plat::Dc& dc) override;

private:
    void OnCreate();
    void OnMouseMove(plat::Point client);
    void Redraw();

    plat::ColorRef m_linkColor = kLinkColor;
    plat::ColorRef m_visitedColor = kVisitedColor;
    plat::ColorRef m_hoverColor;
    bool m_hover = false;
    bool m_visited = false;
    bool m_underline = true;
    bool m_autoSize = true;
    plat::String m_url;
    std::unique_ptr<plat::Font> m_font;
    std::unique_ptr<plat::ToolTip> m_toolTip;
};
