/*
 * Describes the module's dialogs as templates and serves them by dialog id. MakeTemplates fills
 * one map: most templates are written inline, the border and chart dialogs come from their own
 * builders, and AddPaletteDialogTemplates and AddEditorDialogTemplates then add theirs to the same
 * map. Templates builds that map on first use and keeps it for the run. The three public functions
 * only read it, listing the ids, returning a pointer or null, or returning a reference with an
 * empty fallback.
 */
#include "resources/res_dialogs.h"

#include <map>

#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/list_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/static_control.h"
#include "platform/ui/window.h"
#include "resources/res_dialog_items.h"
#include "resources/res_wrap_buttons.h"
#include "resources/res_palette_dialogs.h"
#include "resources/res_editor_dialogs.h"

namespace {

using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::Rect;
using res_detail::Item;
using res_detail::Label;

using res_detail::kFace;
using res_detail::kTab;
// Shared by the three password edits: input is masked, scrolls sideways when longer than the box,
// and takes a Tab stop.
constexpr unsigned kPasswordEdit = plat::kEsPassword | plat::kEsAutoHScroll | plat::kWsTabStop;

// The border dialog: the style list on the left, the seven previews laid out as the six
// lines of a table, the twelve targets in two columns, the colour button.
DialogTemplate MakeTableBorderTemplate()
{
    // Style for the seven previews and the colour button, which are drawn by code.
    constexpr unsigned kOwnerButton = plat::kBsOwnerDraw | kTab;
    // Radio-button style for the twelve targets, each with its own Tab stop.
    constexpr unsigned kTarget = plat::kBsRadioButton | kTab;
    // Rects here are left, top, right, bottom; for example, the list at 13, 19, 86, 178 sits
    // inside its group box at 7, 7, 92, 184. The previews form a table: Top, Horz and Bottom are
    // flat strips at heights 18, 50 and 82, Left and Right are upright strips at x 106 and 204,
    // and the two Vert strips at x 155 are split by Horz, spanning 30 to 48 and 62 to 80. Their
    // ids run on from kIdcBorderPreviewTop in that order, offsets 0 to 6.
    DialogTemplate t{kIddTableBorder, u"设置表格边框线", plat::Size(276, 226), kFace, 9,
        {
            Item(plat::kButtonClass, plat::kIdStatic, u"边框类型", Rect(7, 7, 92, 184), plat::kBsGroupBox),
            Item(plat::kListBoxClass, kIdcBorderStyleList, u"",  Rect(13, 19, 86, 178),
                 plat::kLbsOwnerDrawFixed | plat::kLbsNotify | plat::kWsVScroll | plat::kWsBorder | kTab),
            Item(plat::kButtonClass, plat::kIdStatic, u"预览", Rect(99, 7, 221, 104), plat::kBsGroupBox),
            Item(plat::kButtonClass, kIdcBorderPreviewTop, u"Top", Rect(120, 18, 200, 28), kOwnerButton),
            Item(plat::kButtonClass, kIdcBorderPreviewTop + 1, u"Horz", Rect(120, 50, 200, 60), kOwnerButton),
            Item(plat::kButtonClass, kIdcBorderPreviewTop + 2, u"Bottom", Rect(120, 82, 200, 92), kOwnerButton),
            Item(plat::kButtonClass, kIdcBorderPreviewTop + 3, u"Left", Rect(106, 30, 116, 80), kOwnerButton),
            Item(plat::kButtonClass, kIdcBorderPreviewTop + 4, u"Right", Rect(204, 30, 214, 80), kOwnerButton),
            Item(plat::kButtonClass, kIdcBorderPreviewTop + 5, u"Vert", Rect(155, 30, 165, 48), kOwnerButton),
            Item(plat::kButtonClass, kIdcBorderPreviewTop + 6, u"Vert", Rect(155, 62, 165, 80), kOwnerButton),
            Item(plat::kButtonClass, plat::kIdStatic, u"边框选择", Rect(99, 110, 221, 219), plat::kBsGroupBox),
            Item(plat::kButtonClass, kIdcBorderAll, u"全部", Rect(106, 122, 160, 134), kTarget),
            Item(plat::kButtonClass, kIdcBorderFrame, u"边框", Rect(106, 138, 160, 150), kTarget),
            Item(plat::kButtonClass, kIdcBorderAllHorizontal, u"全部横线", Rect(106, 154, 160, 166), kTarget),
            Item(plat::kButtonClass, kIdcBorderTopBottom, u"上下边框", Rect(106, 170, 160, 182), kTarget),
            Item(plat::kButtonClass, kIdcBorderAllVertical, u"全部竖线", Rect(106, 186, 160, 198), kTarget),
            Item(plat::kButtonClass, kIdcBorderLeftRight, u"左右边框", Rect(106, 202, 160, 214), kTarget),
            Item(plat::kButtonClass, kIdcBorderTop, u"上边框", Rect(164, 122, 216, 134), kTarget),
            Item(plat::kButtonClass, kIdcBorderInnerHorizontal, u"横线", Rect(164, 138, 216, 150), kTarget),
            Item(plat::kButtonClass, kIdcBorderBottom, u"下边框", Rect(164, 154, 216, 166), kTarget),
            Item(plat::kButtonClass, kIdcBorderLeft, u"左边框", Rect(164, 170, 216, 182), kTarget),
            Item(plat::kButtonClass, kIdcBorderInnerVertical, u"竖线", Rect(164, 186, 216, 198), kTarget),
            Item(plat::kButtonClass, kIdcBorderRight, u"右边框", Rect(164, 202, 216, 214), kTarget),
            Item(plat::kButtonClass, plat::kIdStatic, u"边框颜色", Rect(7, 190, 92, 219), plat::kBsGroupBox),
            Item(plat::kButtonClass, kIdcBorderColor, u"Color", Rect(13, 201, 86, 213), kOwnerButton),
            Item(plat::kButtonClass, plat::kIdOk, u"确认", Rect(228, 10, 268, 24), plat::kBsDefPushButton | kTab),
            Item(plat::kButtonClass, plat::kIdCancel, u"取消", Rect(228, 30, 268, 44), plat::kBsPushButton | kTab),
        }};
    return t;
}

// The chart properties dialog: the data grid over its placeholder on the left, the preview
// on the right, the settings below them.
DialogTemplate MakeChartPropTemplate()
{
    using plat::TemplateItem;
    constexpr unsigned kOwnerButton = plat::kBsOwnerDraw | kTab;
    // Drop-down lists with a scroll bar, used for the chart type and the label angle.
    constexpr unsigned kDropList = plat::kCbsDropDownList | plat::kWsVScroll | kTab;
    constexpr unsigned kEditStyle = plat::kEsAutoHScroll | kTab;
    // Starts with no items. They are pushed below in call order, at font size 10 like the property
    // dialogs.
    DialogTemplate t{kIddChartProp, u"图表属性", plat::Size(471, 252), kFace, 10, {}};
    auto& items = t.items;
    // Unlike Rect, these helpers take left, top, width and height, so this group spans 6 to 149
    // across and 198 to 242 down within the 252-high dialog.
    items.push_back(plat::TemplateGroup(u"排版方式：", 6, 198, 143, 44));
    // The wrap buttons come from WrapButtonItems, with ids starting at kIdcChartWrapNone, and are
    // copied in right after their group box.
    for (auto& item : WrapButtonItems(kIdcChartWrapNone, 15, 212, 35)) items.push_back(item);
    items.push_back(TemplateItem(plat::kButtonClass, plat::kIdOk, u"确定", 422, 10, 40, 13,
                                 plat::kBsDefPushButton | kTab));
    items.push_back(TemplateItem(plat::kButtonClass, plat::kIdCancel, u"取消", 422, 43, 40, 13,
                                 plat::kBsPushButton | kTab));
    // A disabled push button that only marks where the data grid goes. It is 200 wide from x 5, so
    // it ends at 205, before the preview at 212.
    items.push_back(TemplateItem(plat::kButtonClass, kIdcChartGridPlace, u"Button1", 5, 9, 200, 152,
                                 plat::kBsPushButton | plat::kWsDisabled));
    // Owner-drawn and disabled, so code paints it but it takes no clicks or focus.
    items.push_back(TemplateItem(plat::kButtonClass, kIdcChartPreview, u"Button1", 212, 9, 200, 152,
                                 plat::kBsOwnerDraw | plat::kWsDisabled));
    // The four table buttons share top 175, width 40 and height 13. Their lefts step by 51,
    // leaving 11 between neighbours.
    constexpr struct {
        int id;
        const char16_t* text;
        int left;
    } kTableButtons[] = {{kIdcChartInsertRow, u"插入行", 7},
                         {kIdcChartInsertColumn, u"插入列", 58},
                         {kIdcChartDeleteRow, u"删除行", 109},
                         {kIdcChartDeleteColumn, u"删除列", 160}};
    for (const auto& b : kTableButtons)
        items.push_back(TemplateItem(plat::kButtonClass, b.id, b.text, b.left, 175, 40, 13, plat::kBsPushButton | kTab));
    items.push_back(plat::TemplateGroup(u"颜色：", 160, 198, 40, 44));
    // A 21 x 21 owner-drawn square inside the 40 x 44 colour group at 160, 198.
    items.push_back(TemplateItem(plat::kButtonClass, kIdcChartColor, u"Color", 169, 212, 21, 21, kOwnerButton));
    items.push_back(plat::TemplateGroup(u"图表类型:", 212, 167, 95, 34));
    // The height of 94, far above an edit's 13, leaves room for the list when it drops down.
    items.push_back(TemplateItem(plat::kComboBoxClass, kIdcChartType, u"", 219, 179, 81, 94, kDropList));
    items.push_back(plat::TemplateGroup(u"标注角度:", 368, 167, 44, 34));
    items.push_back(TemplateItem(plat::kComboBoxClass, kIdcChartAngle, u"", 375, 179, 30, 94, kDropList));
    items.push_back(TemplateItem(plat::kButtonClass, kIdcChartShowTitle, u"显示标题", 212, 209, 40, 12,
                                 plat::kBsAutoCheckBox | kTab));
    items.push_back(TemplateItem(plat::kButtonClass, kIdcChartShowLegend, u"显示图例", 266, 209, 40, 12,
                                 plat::kBsAutoCheckBox | kTab));
    items.push_back(TemplateItem(plat::kEditClass, kIdcChartTitle, u"", 212, 225, 95, 13, kEditStyle));
    items.push_back(TemplateItem(plat::kButtonClass, kIdcChartPreviewButton, u"预览", 371, 225, 40, 13,
                                 plat::kBsPushButton | kTab));
    // The three value rows step by 22: labels 20 wide at x 315, edits 20 wide at x 338, with edit
    // tops at 179, 201 and 223.
    items.push_back(plat::TemplateGroup(u"标注值：", 311, 167, 53, 77));
    items.push_back(plat::TemplateLabel(u"最大:", 315, 181, 20));
    items.push_back(TemplateItem(plat::kEditClass, kIdcChartMaximum, u"", 338, 179, 20, 13, kEditStyle));
    items.push_back(plat::TemplateLabel(u"最小:", 315, 203, 20));
    items.push_back(TemplateItem(plat::kEditClass, kIdcChartMinimum, u"", 338, 201, 20, 13, kEditStyle));
    items.push_back(plat::TemplateLabel(u"单位:", 315, 225, 20));
    items.push_back(TemplateItem(plat::kEditClass, kIdcChartStep, u"", 338, 223, 20, 13, kEditStyle));
    return t;
}

// Each template is stored under the same dialog id it carries as its first field.
std::map<int, DialogTemplate> MakeTemplates()
{
    std::map<int, DialogTemplate> t;
    // Has only an OK button, with no Cancel.
    t[kIddPassword] = DialogTemplate{kIddPassword, u"文件口令", plat::Size(160, 58), kFace, 9,
        {
            Label(u"请输入口令:", Rect(10, 12, 60, 22)),
            Item(plat::kEditClass, kIdcPassword, u"", Rect(62, 10, 150, 24), kPasswordEdit),
            Item(plat::kButtonClass, plat::kIdOk, u"确认", Rect(55, 34, 105, 48), plat::kBsDefPushButton | kTab),
        }};
    // Two masked edits, the password and its confirmation, placed 20 units apart.
    t[kIddProtect] = DialogTemplate{kIddProtect, u"文件保护", plat::Size(170, 78), kFace, 9,
        {
            Label(u"口令:", Rect(10, 12, 60, 22)),
            Item(plat::kEditClass, kIdcProtectPassword, u"", Rect(62, 10, 160, 24), kPasswordEdit),
            Label(u"确认口令:", Rect(10, 32, 60, 42)),
            Item(plat::kEditClass, kIdcProtectConfirm, u"", Rect(62, 30, 160, 44), kPasswordEdit),
            Item(plat::kButtonClass, plat::kIdOk, u"确认", Rect(30, 54, 80, 68), plat::kBsDefPushButton | kTab),
            Item(plat::kButtonClass, plat::kIdCancel, u"取消", Rect(95, 54, 145, 68), plat::kBsPushButton | kTab),
        }};
    t[kIddUnprotect] = DialogTemplate{kIddUnprotect, u"解除文件保护", plat::Size(170, 58), kFace, 9,
        {
            Label(u"请输入口令:", Rect(10, 12, 60, 22)),
            Item(plat::kEditClass, kIdcUnprotectPassword, u"", Rect(62, 10, 160, 24), kPasswordEdit),
            Item(plat::kButtonClass, plat::kIdOk, u"确认", Rect(30, 34, 80, 48), plat::kBsDefPushButton | kTab),
            Item(plat::kButtonClass, plat::kIdCancel, u"取消", Rect(95, 34, 145, 48), plat::kBsPushButton | kTab),
        }};
    // A report-style list with one selection at a time, kept visible when focus leaves. Its OK
    // button closes the dialog.
    t[kIddAuthorList] = DialogTemplate{kIddAuthorList, u"作者信息", plat::Size(200, 150), kFace, 9,
        {
            Item(plat::kListViewClass, kIdcAuthorList, u"", Rect(7, 7, 193, 120),
                 plat::kLvsReport | plat::kLvsSingleSel | plat::kLvsShowSelAlways | kTab),
            Item(plat::kButtonClass, plat::kIdOk, u"返回", Rect(75, 128, 125, 142), plat::kBsDefPushButton | kTab),
        }};
    // Author and time sit in disabled edits with no Tab stop, so they can be read but not changed.
    constexpr unsigned kShownOnly = plat::kEsAutoHScroll | plat::kWsDisabled;
    t[kIddAnnotation] = DialogTemplate{kIddAnnotation, u"编辑批注", plat::Size(220, 150), kFace, 9,
        {
            Label(u"批注者：", Rect(7, 9, 50, 19)),
            Item(plat::kEditClass, kIdcAnnotationAuthor, u"", Rect(52, 7, 213, 21), kShownOnly),
            Label(u"批注时间：", Rect(7, 27, 50, 37)),
            Item(plat::kEditClass, kIdcAnnotationTime, u"", Rect(52, 25, 213, 39), kShownOnly),
            Label(u"批注内容：", Rect(7, 45, 60, 55)),
            Item(plat::kEditClass, kIdcAnnotationText, u"", Rect(7, 57, 213, 122),
                 plat::kEsMultiline | plat::kEsWantReturn | plat::kEsAutoVScroll | plat::kWsVScroll | kTab),
            Item(plat::kButtonClass, plat::kIdOk, u"确认", Rect(20, 129, 70, 143), plat::kBsDefPushButton | kTab),
            Item(plat::kButtonClass, plat::kIdCancel, u"取消", Rect(85, 129, 135, 143), plat::kBsPushButton | kTab),
            Item(plat::kButtonClass, kIdcAnnotationDelete, u"删除批注", Rect(150, 129, 200, 143),
                 plat::kBsPushButton | kTab),
        }};
    // Shared by both count dialogs below, which differ in size and list id.
    constexpr unsigned kCountList = plat::kLvsReport | plat::kLvsSingleSel | plat::kLvsShowSelAlways | kTab;
    t[kIddTextCount] = DialogTemplate{kIddTextCount, u"字数统计", plat::Size(300, 100), kFace, 9,
        {
            Item(plat::kListViewClass, kIdcTextCountList, u"", Rect(7, 7, 293, 70), kCountList),
            Item(plat::kButtonClass, plat::kIdOk, u"返回", Rect(125, 78, 175, 92), plat::kBsDefPushButton | kTab),
        }};
    t[kIddObjectCount] = DialogTemplate{kIddObjectCount, u"字数统计", plat::Size(150, 200), kFace, 9,
        {
            Item(plat::kListViewClass, kIdcObjectCountList, u"", Rect(7, 7, 143, 170), kCountList),
            Item(plat::kButtonClass, plat::kIdOk, u"返回", Rect(50, 178, 100, 192), plat::kBsDefPushButton | kTab),
        }};
    // The property dialogs of page objects: four wrap buttons and the note.
    constexpr unsigned kNoteEdit = plat::kEsAutoHScroll | kTab;
    t[kIddObjectProp] = DialogTemplate{kIddObjectProp, u"对象属性", plat::Size(143, 122), kFace, 10,
        {
            Item(plat::kButtonClass, plat::kIdOk, u"确认", Rect(20, 98, 60, 112), plat::kBsDefPushButton | kTab),
            Item(plat::kButtonClass, plat::kIdCancel, u"取消", Rect(83, 98, 123, 112), plat::kBsPushButton | kTab),
            Item(plat::kButtonClass, plat::kIdStatic, u"排版方式：", Rect(7, 7, 135, 48), plat::kBsGroupBox),
            Item(plat::kButtonClass, plat::kIdStatic, u"注释：", Rect(7, 52, 135, 85), plat::kBsGroupBox),
            Item(plat::kEditClass, kIdcObjectNote, u"", Rect(13, 65, 129, 77), kNoteEdit),
        }};
    // Appends the object dialog's wrap buttons, with ids from kIdcObjectWrapNone, after its five
    // fixed items. This must follow the assignment above, or the assignment would replace the
    // entry and drop them.
    for (auto& item : WrapButtonItems(kIdcObjectWrapNone, 16, 19, 29)) t[kIddObjectProp].items.push_back(item);
    t[kIddTableProp] = DialogTemplate{kIddTableProp, u"表格属性", plat::Size(183, 95), kFace, 10,
        {
            Item(plat::kButtonClass, plat::kIdOk, u"确认", Rect(135, 10, 175, 24), plat::kBsDefPushButton | kTab),
            Item(plat::kButtonClass, plat::kIdCancel, u"取消", Rect(135, 33, 175, 47), plat::kBsPushButton | kTab),
            Item(plat::kButtonClass, plat::kIdStatic, u"排版方式：", Rect(7, 7, 127, 48), plat::kBsGroupBox),
            Item(plat::kButtonClass, plat::kIdStatic, u"注释：", Rect(7, 55, 127, 88), plat::kBsGroupBox),
            Item(plat::kEditClass, kIdcTableNote, u"", Rect(13, 68, 121, 80), kNoteEdit),
        }};
    // The same for the table dialog, with ids from kIdcTableWrapNone.
    for (auto& item : WrapButtonItems(kIdcTableWrapNone, 13, 19, 29)) t[kIddTableProp].items.push_back(item);
    constexpr unsigned kDropList = plat::kCbsDropDownList | plat::kWsVScroll | kTab;
    // Each combo rect is 80 high (10 to 90 and 30 to 110), giving its list room to drop over the
    // rows below.
    t[kIddSplitCell] = DialogTemplate{kIddSplitCell, u"拆分单元", plat::Size(150, 66), kFace, 9,
        {
            Label(u"行数:", Rect(10, 12, 40, 22)),
            Item(plat::kComboBoxClass, kIdcSplitRows, u"", Rect(42, 10, 90, 90), kDropList),
            Label(u"列数:", Rect(10, 32, 40, 42)),
            Item(plat::kComboBoxClass, kIdcSplitColumns, u"", Rect(42, 30, 90, 110), kDropList),
            Item(plat::kButtonClass, plat::kIdOk, u"确认", Rect(100, 10, 140, 24), plat::kBsDefPushButton | kTab),
            Item(plat::kButtonClass, plat::kIdCancel, u"取消", Rect(100, 30, 140, 44), plat::kBsPushButton | kTab),
        }};
    // The control's property page: a note, on one line, and nothing to edit.
    t[kIddPropPage] = DialogTemplate{kIddPropPage, u"", plat::Size(330, 48), kFace, 9,
        {
            Item(plat::kStaticClass, plat::kIdStatic,
                 u"TODO: Place controls to manipulate properties of Quiln Control on this dialog.",
                 Rect(5, 18, 325, 30), plat::kSsCenter),
        }};
    t[kIddTableBorder] = MakeTableBorderTemplate();
    t[kIddChartProp] = MakeChartPropTemplate();
    // The other template groups are added last, into this same map.
    AddPaletteDialogTemplates(t);
    AddEditorDialogTemplates(t);
    return t;
}

// Built on the first call only. The language runs this initialisation once even when callers race,
// and every later call returns the same map.
const std::map<int, DialogTemplate>& Templates()
{
    static const std::map<int, DialogTemplate> templates = MakeTemplates();
    return templates;
}

} // namespace

// Ids come out in ascending order, as a std::map keeps its keys, one per template.
std::vector<int> DialogTemplateIds()
{
    std::vector<int> ids;
    for (const auto& [id, tpl] : Templates()) ids.push_back(id);
    return ids;
}

// Null for an unknown id. A found pointer stays valid because the map is never changed after it is
// built.
const plat::DialogTemplate* FindDialogTemplate(int id)
{
    const std::map<int, DialogTemplate>& templates = Templates();
    auto it = templates.find(id);
    return it == templates.end() ? nullptr : &it->second;
}

// Never returns null: an unknown id gets a shared, default-constructed template. Callers that must
// tell a missing dialog apart should use FindDialogTemplate instead.
const plat::DialogTemplate& DialogTemplateOf(int id)
{
    static const DialogTemplate kEmpty;
    const DialogTemplate* t = FindDialogTemplate(id);
    return t ? *t : kEmpty;
}
