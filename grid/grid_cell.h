// The cells of the grid control. Every cell keeps its text, image, colours, font, text
// format, margin and state bits, draws itself and measures itself. CGridCell is what the
// grid stores; the four CGridDefaultCell prototypes of each grid (normal, fixed column,
// fixed row, corner) stand in wherever a cell leaves a value at its default.
#pragma once
#include <cstdint>
#include <memory>

#include "grid/grid_types.h"
#include "platform/base/geometry.h"
#include "platform/base/strings.h"
#include "platform/gfx/font.h"

namespace plat {
class Dc;
class Window;
}

class CGridCtrl;
class CGridDefaultCell;

class CGridCellBase {
public:
    CGridCellBase() = default;
    virtual ~CGridCellBase() = default;
    CGridCellBase(const CGridCellBase&) = delete;
    CGridCellBase& operator=(const CGridCellBase&) = delete;

    virtual void SetText(plat::StringView text) = 0;
    virtual void SetImage(int image) = 0;
    virtual void SetData(std::intptr_t data) = 0;
    virtual void SetState(std::uint32_t state) { m_state = state; }
    virtual void SetFormat(std::uint32_t format) = 0;
    virtual void SetTextClr(plat::ColorRef colour) = 0;
    virtual void SetBackClr(plat::ColorRef colour) = 0;
    // Copies the description; null drops the cell's own font.
    virtual void SetFont(const plat::FontDesc* font) = 0;
    virtual void SetMargin(std::uint32_t margin) = 0;
    virtual void SetGrid(CGridCtrl* grid) = 0;
    virtual void SetCoords(int /*row*/, int /*col*/) {}

    virtual const plat::String& GetText() const = 0;
    virtual plat::String GetTipText() const { return GetText(); }
    virtual int GetImage() const = 0;
    virtual std::intptr_t GetData() const = 0;
    virtual std::uint32_t GetState() const { return m_state; }
    virtual std::uint32_t GetFormat() const = 0;
    virtual plat::ColorRef GetTextClr() const = 0;
    virtual plat::ColorRef GetBackClr() const = 0;
    virtual const plat::FontDesc* GetFont() const = 0;
    virtual const plat::Font* GetFontObject() const = 0;
    virtual CGridCtrl* GetGrid() const = 0;
    virtual plat::Window* GetEditWnd() const = 0;
    virtual std::uint32_t GetMargin() const = 0;
    // The grid's prototype for a cell of this one's fixed state; null without a grid.
    virtual CGridDefaultCell* GetDefaultCell() const;
    virtual bool IsDefaultFont() const = 0;
    virtual bool IsEditing() const = 0;

    bool IsFocused() const { return GetState() & kGvisFocused; }
    bool IsFixed() const { return GetState() & kGvisFixed; }
    bool IsFixedCol() const { return GetState() & kGvisFixedCol; }
    bool IsFixedRow() const { return GetState() & kGvisFixedRow; }
    bool IsSelected() const { return GetState() & kGvisSelected; }
    bool IsReadOnly() const { return GetState() & kGvisReadOnly; }
    bool IsModified() const { return GetState() & kGvisModified; }
    bool IsDropHighlighted() const { return GetState() & kGvisDropHilited; }

    virtual void CopyFrom(const CGridCellBase& other);
    virtual void Reset() { m_state = 0; }

    // Draws the cell into the inclusive rectangle (its right column and bottom row are
    // where the grid lines fall). Erase fills the background even where the cell has none
    // of its own.
    virtual bool Draw(plat::Dc* dc, int row, int col, plat::Rect rect, bool erase = true);
    virtual bool GetTextRect(plat::Rect& rect);
    virtual bool GetTipTextRect(plat::Rect& rect) { return GetTextRect(rect); }
    // The size the text needs in this cell with its margins; null dc: the grid window's.
    virtual plat::Size GetTextExtent(plat::StringView text, plat::Dc* dc = nullptr);
    virtual plat::Size GetCellExtent(plat::Dc* dc);

    // In-place editing; a base cell cannot be edited.
    virtual bool Edit(int /*row*/, int /*col*/, plat::Rect /*rect*/, plat::Point /*point*/, unsigned /*id*/,
                      unsigned /*key*/)
    {
        return false;
    }
    virtual bool ValidateEdit(plat::StringView /*text*/) { return true; }
    virtual void EndEdit() {}
    // Prints the cell into the inclusive rectangle of a printer DC: its fill and text
    // colour when the grid prints colours (on a printer without colour, a cell without fill
    // prints its text in the grey weights of its colour), black text without fills when
    // not. False without a grid, a DC or room.
    virtual bool PrintCell(plat::Dc* dc, int row, int col, plat::Rect rect);
    virtual void OnEndEdit() {}

    virtual void OnMouseOver() {}
    virtual void OnClick(plat::Point /*pointInCell*/) {}
    virtual void OnClickDown(plat::Point /*pointInCell*/) {}
    virtual void OnDblClick(plat::Point /*pointInCell*/) {}
    // Shows the arrow; true.
    virtual bool OnSetCursor();

protected:
    std::uint32_t m_state = 0;
};

class CGridCell : public CGridCellBase {
public:
    CGridCell();
    ~CGridCell() override;
    static std::unique_ptr<CGridCellBase> CreateObject() { return std::make_unique<CGridCell>(); }

    void SetText(plat::StringView text) override { m_text = plat::String(text); }
    void SetImage(int image) override { m_image = image; }
    void SetData(std::intptr_t data) override { m_data = data; }
    void SetFormat(std::uint32_t format) override { m_format = format; }
    void SetTextClr(plat::ColorRef colour) override { m_textColour = colour; }
    void SetBackClr(plat::ColorRef colour) override { m_backColour = colour; }
    void SetFont(const plat::FontDesc* font) override;
    void SetMargin(std::uint32_t margin) override { m_margin = margin; }
    void SetGrid(CGridCtrl* grid) override { m_grid = grid; }

    const plat::String& GetText() const override { return m_text; }
    int GetImage() const override { return m_image; }
    std::intptr_t GetData() const override { return m_data; }
    std::uint32_t GetFormat() const override;
    plat::ColorRef GetTextClr() const override { return m_textColour; }
    plat::ColorRef GetBackClr() const override { return m_backColour; }
    const plat::FontDesc* GetFont() const override;
    // The prototype's font without an own one; with one, a font object made from it.
    const plat::Font* GetFontObject() const override;
    CGridCtrl* GetGrid() const override { return m_grid; }
    plat::Window* GetEditWnd() const override { return m_editWnd; }
    std::uint32_t GetMargin() const override;
    bool IsDefaultFont() const override { return !m_font; }
    bool IsEditing() const override { return m_editing; }

    void Reset() override;
    // Opens the in-place edit with the alignment of the cell's format; while one is open,
    // the key is typed into it.
    bool Edit(int row, int col, plat::Rect rect, plat::Point point, unsigned id, unsigned key) override;
    void EndEdit() override;
    void OnEndEdit() override
    {
        m_editing = false;
        m_editWnd = nullptr;
    }

protected:
    plat::String m_text;
    std::intptr_t m_data = 0;
    int m_image = -1;
    std::uint32_t m_format = kGridDefaultValue;
    plat::ColorRef m_textColour = kGridDefaultColour;
    plat::ColorRef m_backColour = kGridDefaultColour;
    std::unique_ptr<plat::FontDesc> m_font;
    mutable std::unique_ptr<plat::Font> m_fontObject; // made from m_font when asked for
    std::uint32_t m_margin = kGridDefaultValue;
    bool m_editing = false;
    CGridCtrl* m_grid = nullptr;
    plat::Window* m_editWnd = nullptr;
};

class CGridDefaultCell : public CGridCell {
public:
    CGridDefaultCell();
    ~CGridDefaultCell() override;

    // A prototype carries no data or state of its own, and is never editable.
    void SetData(std::intptr_t) override {}
    void SetState(std::uint32_t) override {}
    std::uint32_t GetState() const override { return CGridCell::GetState() | kGvisReadOnly; }
    // Also measures the margin (a space), the width (" XXXXXXXXXXXX ") and the height
    // (3/2 of that text's) in the new font.
    void SetFont(const plat::FontDesc* font) override;
    const plat::FontDesc* GetFont() const override { return m_font.get(); }
    const plat::Font* GetFontObject() const override { return m_fontObject.get(); }

    virtual int GetWidth() const { return m_width; }
    virtual int GetHeight() const { return m_height; }
    virtual void SetWidth(int width) { m_width = width; }
    virtual void SetHeight(int height) { m_height = height; }

private:
    int m_width = 30;
    int m_height = 10;
};
