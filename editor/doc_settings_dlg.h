// The document settings dialog (7161 "文件设置"): paper from a list of sizes or typed in
// millimetres, orientation, the four margins, the page number and the running head with
// their fonts and sizes, the default text and fill colours, and a preview of the page. It
// edits the values the document's FileSetup hands it; sizes are corrected as each edit
// loses the focus, and once more on OK.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "document/ql_doc.h"
#include "platform/gfx/font_families.h"
#include "platform/ui/dialog.h"

class CDocSettingsDlg : public plat::Dialog {
public:
    // The paper list: the sizes the system prints on (not always the nominal ones), in
    // millimetres, portrait. The custom entry comes last, without a size.
    struct Paper {
        const char16_t* name;
        int width;
        int height;
    };
    static constexpr Paper kPapers[] = {
        {u"Letter 8 x 11 英寸", 193, 269},
        {u"Legal 8 x 14 英寸", 193, 345},
        {u"宽行打印纸 14 x 11 英寸", 345, 269},
        {u"A4 210 x 297 毫米", 200, 287},
        {u"A3 297 x 420 毫米", 287, 410},
        {u"A5 148 x 210 毫米", 138, 200},
        {u"B4 257 x 364 毫米", 247, 354},
        {u"B5 182 x 257 毫米", 172, 247},
        {u"8开 26 x 36.8 厘米", 260, 368},
        {u"16开 18.4 x 26 厘米", 184, 260},
        {u"32开 13 x 18.4 厘米", 130, 184},
        {u"大32开 14 x 20.3 厘米", 140, 203},
        {u"普通信封(小) 102 x 176 厘米", 102, 176},
        {u"普通信封(中) 110 x 220 厘米", 110, 220},
        {u"普通信封(大) 229 x 324 厘米", 229, 324},
        {u"大信封 324 x 458 厘米", 324, 458},
        {u"自定义", 0, 0},
    };
    static constexpr int kCustomPaper = static_cast<int>(std::size(kPapers)) - 1;
    static constexpr int kPaperListWidth = 200;
    // Margins outside 0-50 mm are corrected; the paper holds the margins and 20 mm of text,
    // but is never made wider or higher than 110 mm for it.
    static constexpr int kLowMarginFix = 5;
    static constexpr int kHighMargin = 50;
    static constexpr int kHighMarginFix = 20;
    static constexpr int kLeastText = 20;
    static constexpr int kMostGrownPaper = 110;
    // The colour picker opens this far left of the colour button.
    static constexpr int kPickerLeftShift = 585;
    // The size a face list selects when the document's size is none of the table's.
    static constexpr int kFallbackSize = 210;

    // The faces offered are the GB2312 outline faces among `families`.
    CDocSettingsDlg(CQlDoc* doc, plat::Window* parent = nullptr,
                    std::vector<plat::FontFamilyRecord> families = plat::EnumScreenFontFamilies());

    // The size rules, on the values.
    void ValidateSizes();
    // The item of the paper list that the size names (width << 16 | height portrait, or
    // turned), and whether it is turned; the custom item when none does.
    static int FindPaper(int width, int height, bool& landscape);

    CQlDoc* m_doc;
    // Filled by the caller; read back after OK.
    CDocSettingsValues m_values;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override;
    void OnDrawItem(plat::DrawItem& item) override;
    void OnOK() override;

private:
    void SyncControls();
    void OnPaperSizeKillFocus();
    void OnMarginKillFocus();
    void OnPaperSelected();
    // Gives the fields the selected paper's size, portrait or turned.
    void ApplyPaper(bool landscape);
    void OnColour(int id, plat::ColorRef& colour);
    // The six size edits into the fields (an edit that holds no number keeps its field),
    // corrected, and shown again.
    void ReadAndValidateSizes();
    void ShowSizes();
    void RepaintPreview();
    void DrawPreview(plat::Dc& dc, plat::Rect area) const;
    void FillFaces(int id, const std::vector<plat::String>& faces, const plat::String& face);
    void FillSizes(int id, std::int32_t size);

    std::vector<plat::FontFamilyRecord> m_families;
};

// Runs the dialog over the values; OK (1) leaves the dialog's values in them.
int RunDocSettingsDialog(CQlDoc& doc, CDocSettingsValues& values, plat::Window* parent = nullptr);
// Makes the settings dialog that FileSetup runs CDocSettingsDlg over the parent, with the
// colours picked on the palette of the document `paletteOf` gives (the frame's main
// document: the only one FileSetup is run on).
void InstallDocSettingsDialog(std::function<CQlDoc*()> paletteOf, plat::Window* parent = nullptr);
