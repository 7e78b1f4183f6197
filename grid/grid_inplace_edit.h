// The edit laid over a grid cell while its text is edited in place. It starts with the
// cell's text and the key that began editing, ends itself on Tab, Enter, Esc, the
// navigation keys (when editing began with a key, or with Ctrl) or when it loses the
// focus, and then tells the grid the text and the key with LVN_ENDLABELEDITW.
#pragma once
#include "grid/grid_types.h"
#include "platform/ui/edit.h"

class CGridCtrl;

class CGridInPlaceEdit : public plat::Edit {
public:
    CGridInPlaceEdit(int row, int col, plat::StringView initialText, unsigned firstKey);
    ~CGridInPlaceEdit() override;

    // Creates the window over `rect` in the grid with the alignment style (kEsLeft,
    // kEsCenter or kEsRight); false when it cannot be made.
    bool Open(CGridCtrl& grid, const plat::Rect& rect, unsigned alignStyle, int id);
    // Sends the end-of-edit record to the grid and closes the window; nothing while an
    // edit anywhere is already ending.
    void EndEdit();

    int GetRow() const { return m_row; }
    int GetColumn() const { return m_col; }
    unsigned GetLastKey() const { return m_lastKey; }

protected:
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override;
    unsigned DlgCode(int virtualKey) const override;

private:
    // The key that ends editing is kept and the focus handed to the grid, whose taking
    // it ends the edit.
    void LeaveWith(unsigned key);
    // Widens the window to the text and two spaces, up to the grid's right edge.
    void GrowToText();

    int m_row;
    int m_col;
    plat::String m_initialText;
    unsigned m_firstKey;
    unsigned m_lastKey = 0;
    // Editing begun by a key ends on the arrows; begun by the mouse, they move the caret.
    bool m_exitOnArrows;
    plat::Rect m_rect;
    CGridCtrl* m_grid = nullptr;
};
