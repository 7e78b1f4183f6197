// The font dialog (2350 "字体"): the Chinese and Western faces, the size, bold, italic and
// the underline kind of the text, with a preview of "通用文档" and "Quiln" in them. The
// faces come from the screen's families by the dialog's rule (no vertical or symbol faces).
#pragma once
#include <vector>

#include "document/char_format.h"
#include "platform/gfx/font_families.h"
#include "platform/ui/dialog.h"

class CQlDoc;

class CCharFontDlg : public plat::Dialog {
public:
    static constexpr char16_t kChineseSample[] = u"通用文档";
    static constexpr char16_t kWesternSample[] = u"Quiln";
    // The underline sits this far below the Chinese part; a double one is two lines this
    // far apart.
    static constexpr int kUnderlineGap = 4;
    static constexpr int kDoubleLineGap = 2;

    explicit CCharFontDlg(plat::Window* parent = nullptr,
                          std::vector<plat::FontFamilyRecord> families = plat::EnumScreenFontFamilies());

    // Filled by the caller; faces, size, bold, italic and underline are edited, the other
    // fields pass through.
    CCharFormat m_format;

    // The preview inside the rectangle, as the dialog paints it.
    void DrawPreview(plat::Dc& dc, const plat::Rect& rect) const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override;
    void OnDrawItem(plat::DrawItem& item) override;

private:
    void CheckEffects();
    void RepaintPreview();

    std::vector<plat::FontFamilyRecord> m_families;
};

// Runs the dialog over the running character format of the document's caret and applies
// what OK returns to the selection as one undo step. Returns the dialog's answer.
int RunCharFontDialog(CQlDoc& doc, plat::Window* parent = nullptr);
