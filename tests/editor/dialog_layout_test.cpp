// Every dialog template of the module made into its dialog as the screen shows it: no two
// shown controls cover each other (a group box and what lies inside it aside), and every
// drop-down combo is closed to one row, its template's height going to the list it drops.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/link_static.h"
#include "grid/grid_ctrl.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/message_box.h"
#include "resources/res_dialogs.h"
#include "tests/platform/ui_test_window.h"

namespace {

// Builds a one-line name for a control from its id, its window text (converted from UTF-16 to
// UTF-8) and the corners of its rect, so a failure message shows which control in which place is
// at fault.
std::string Describe(const plat::Control& c)
{
    const plat::Rect r = c.GetRect();
    return "control " + std::to_string(c.GetId()) + " \"" + plat::Utf16ToUtf8(c.GetWindowText()) + "\" at (" +
           std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// Only a plat::Button whose button type is kBsGroupBox answers true; for any other control the
// dynamic_cast gives null and the answer is false.
bool IsGroupBox(const plat::Control& c)
{
    const auto* b = dynamic_cast<const plat::Button*>(&c);
    return b && b->GetButtonType() == plat::kBsGroupBox;
}

// Inclusive on all four edges: a rect equal to outer counts as contained, so a control that
// touches the dialog's client edge, or a control exactly as large as its group box, passes.
bool Contains(const plat::Rect& outer, const plat::Rect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Strict comparisons make edges exclusive: (0,0)-(10,10) and (10,0)-(20,10) share the line x = 10,
// but 10 < 10 is false, so controls that only touch do not count as overlapping.
bool Overlap(const plat::Rect& a, const plat::Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class DialogLayoutTest : public ::testing::Test {
protected:
    // Resets input state so keys or mouse buttons left from an earlier test do not reach these
    // dialogs, and registers the link-static and grid window classes before any template that
    // names them is made into a dialog.
    void SetUp() override
    {
        plat::ResetInputState();
        CLinkStatic::RegisterClass();
        CGridCtrl::RegisterWindowClass();
    }
};

TEST_F(DialogLayoutTest, NoControlsCoverEachOtherAndCombosCloseToOneRow)
{
    // Requiring more than 20 templates keeps the loop from passing with nothing to check if the
    // enumeration comes back empty or short.
    const std::vector<int> ids = DialogTemplateIds();
    ASSERT_GT(ids.size(), 20u);
    int combos = 0;
    for (const int id : ids) {
        const plat::DialogTemplate& tpl = DialogTemplateOf(id);
        SCOPED_TRACE("template " + std::to_string(id) + " \"" + plat::Utf16ToUtf8(tpl.title) + "\"");
        plat::Dialog dialog(tpl);
        ASSERT_TRUE(dialog.CreateDialog());
        // The shown controls, each with its template item.
        std::vector<std::pair<const plat::Control*, const plat::DialogItemTemplate*>> shown;
        // Pairs control i with tpl.items[i], so this relies on GetControls() holding one control
        // per template item in template order; hidden controls are dropped only after pairing,
        // which keeps the pairs aligned.
        for (std::size_t i = 0; i < dialog.GetControls().size(); ++i)
            if (dialog.GetControls()[i]->IsWindowVisible()) shown.emplace_back(dialog.GetControls()[i], &tpl.items[i]);
        // Each unordered pair is checked once, because k starts past i.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const plat::Control& a = *shown[i].first;
            for (std::size_t k = i + 1; k < shown.size(); ++k) {
                const plat::Control& b = *shown[k].first;
                if (!Overlap(a.GetRect(), b.GetRect())) continue;
                // A group box is excused only when it wholly contains the other control; a group
                // box that partly covers a neighbour is still reported.
                if (IsGroupBox(a) && Contains(a.GetRect(), b.GetRect())) continue;
                if (IsGroupBox(b) && Contains(b.GetRect(), a.GetRect())) continue;
                ADD_FAILURE() << Describe(a) << " and " << Describe(b) << " overlap";
            }
            EXPECT_TRUE(Contains(dialog.GetClientRect(), a.GetRect())) << Describe(a) << " leaves the dialog";
            const auto* combo = dynamic_cast<const plat::ComboBox*>(&a);
            // Only drop-down and drop-down-list combos are checked further; a simple combo shows
            // its list all the time and keeps its template height. The style is masked with
            // kCbsTypeMask because the combo's type is one field of several bits, not separate
            // flags.
            if (!combo || (combo->GetStyle() & plat::kCbsTypeMask) == plat::kCbsSimple) continue;
            ++combos;
            EXPECT_EQ(combo->GetRect().Height(), combo->GetFieldHeight()) << Describe(a) << " is not one row high";
            // The template rect is in dialog units, and MapDialogRect turns it into pixels; a
            // template height that maps to 100 px with a 20 px field must leave a dropped list of
            // 80 px.
            const int templateHeight = dialog.MapDialogRect(shown[i].second->rect).Height();
            EXPECT_EQ(combo->GetDroppedHeight(), templateHeight - combo->GetFieldHeight())
                << Describe(a) << " drops a list of another height than its template's";
        }
    }
    // Counts every drop-down combo met in all templates, so the combo checks above cannot pass by
    // finding none.
    EXPECT_GE(combos, 10) << "the font, settings, print, split-cell and chart dialogs hold drop-down combos";
}

TEST_F(DialogLayoutTest, DroppedListIsAPopupOverTheDialogThatClosesOnAChoiceEscOrAPressElsewhere)
{
    // The upper combo's template rect (y 7 to 67) covers the OK button at y 26, and the lower
    // combo reaches y 175, past the dialog's height of 120; both cases below depend on these
    // numbers.
    const plat::DialogTemplate tpl{1, u"下拉", plat::Size(120, 120), u"宋体", 9,
                                   {plat::TemplateItem(plat::kComboBoxClass, 10, u"", 7, 7, 100, 60,
                                                       plat::kCbsDropDownList | plat::kWsVScroll | plat::kWsTabStop),
                                    plat::TemplateItem(plat::kButtonClass, plat::kIdOk, u"确定", 7, 26, 50, 14,
                                                       plat::kBsDefPushButton | plat::kWsTabStop),
                                    plat::TemplateItem(plat::kComboBoxClass, 11, u"", 7, 95, 100, 80,
                                                       plat::kCbsDropDownList | plat::kWsTabStop)}};
    plat::Dialog dialog(tpl);
    ASSERT_TRUE(dialog.CreateDialog());
    auto* upper = dialog.GetItem<plat::ComboBox>(10);
    auto* lower = dialog.GetItem<plat::ComboBox>(11);
    ASSERT_TRUE(upper && lower);
    // Forty rows in each list are more than either list's height can show at once.
    for (int i = 0; i < 40; ++i) {
        upper->AddString(plat::Utf8ToUtf16(std::to_string(i)));
        lower->AddString(plat::Utf8ToUtf16("第" + std::to_string(i) + "项"));
    }
    upper->SetCurSel(3);
    lower->SetCurSel(0);
    // The template gives the upper combo kWsVScroll; the field must not keep that style.
    EXPECT_FALSE(upper->GetStyle() & plat::kWsVScroll) << "the field leaves the scroll bar to its list";

    // The upper list: as tall as the template's height allows, right under the field.
    const int full = dialog.MapDialogRect(plat::Rect(7, 7, 107, 67)).Height();
    EXPECT_EQ(upper->GetRect().Height(), upper->GetFieldHeight());
    // The button lies inside the upper combo's template rect, so the field can end above it only
    // if it was closed to one row.
    EXPECT_LT(upper->GetRect().bottom, dialog.GetItem<plat::Control>(plat::kIdOk)->GetRect().top)
        << "the closed field leaves the button below it free";
    upper->ShowDropDown(true);
    const plat::ListBox* list = upper->GetDroppedList();
    ASSERT_NE(list, nullptr);
    // Only whole rows fit: with a full height of 100, a field of 20 and rows of 16, (100 - 20 - 2)
    // / 16 gives 4 rows and a list 4 * 16 + 2 = 66 px high.
    const int rows = (full - upper->GetFieldHeight() - 2) / upper->GetRowHeight();
    EXPECT_EQ(list->GetWindowRect().Height(), rows * upper->GetRowHeight() + 2);
    // Window rects are in screen coordinates, so the list's top must sit exactly at the field's
    // bottom edge.
    EXPECT_EQ(list->GetWindowRect().top, upper->GetWindowRect().bottom);
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(plat::GetPopup(), list);
    // Esc closes it and leaves the dialog running.
    dialog.GotoDlgCtrl(upper);
    plat::KeyInput(plat::kVkEscape, true);
    plat::KeyInput(plat::kVkEscape, false);
    plat::PumpMessages();
    EXPECT_FALSE(upper->GetDroppedState());
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_EQ(plat::GetPopup(), nullptr);

    // The lower list: a pop-up of its own that reaches past the dialog's bottom edge.
    auto click = [&dialog](plat::Point screen) {
        // Posts a press and a release at a screen point through the dialog, then pumps messages so
        // they are handled before the next check reads the state.
        plat::PostMouseInput(dialog, plat::kWmLButtonDown, screen, plat::kMkLButton);
        plat::PostMouseInput(dialog, plat::kWmLButtonUp, screen);
        plat::PumpMessages();
    };
    const plat::Rect field = lower->GetWindowRect();
    // A click 5 px inside the closed field opens the lower list.
    click(plat::Point(field.left + 5, field.top + 5));
    ASSERT_TRUE(lower->GetDroppedState());
    list = lower->GetDroppedList();
    EXPECT_EQ(list->GetParent(), nullptr) << "the list is a window of its own";
    EXPECT_GT(list->GetWindowRect().bottom, dialog.GetWindowRect().bottom) << "the list is not cut at the dialog's edge";
    // A press on the dialog elsewhere closes it and chooses nothing.
    click(plat::Point(dialog.GetWindowRect().right - 4, dialog.GetWindowRect().top + 4));
    EXPECT_FALSE(lower->GetDroppedState());
    EXPECT_EQ(lower->GetCurSel(), 0);
    // A click on its third row, past the dialog's edge, chooses that row and closes it.
    click(plat::Point(field.left + 5, field.top + 5));
    ASSERT_TRUE(lower->GetDroppedState());
    list = lower->GetDroppedList();
    const plat::Rect shown = list->GetWindowRect();
    // Centre of the third row: the list's top, one border pixel, two whole rows, then half a row,
    // which is row index 2.
    const plat::Point third(shown.left + 10, shown.top + 1 + 2 * list->GetItemHeight() + list->GetItemHeight() / 2);
    // The point must lie below the dialog, so the click tests a hit outside the dialog's own
    // window.
    ASSERT_GT(third.y, dialog.GetWindowRect().bottom);
    click(third);
    EXPECT_FALSE(lower->GetDroppedState());
    EXPECT_EQ(lower->GetCurSel(), 2);
    EXPECT_EQ(lower->GetWindowText(), u"第2项");
}

} // namespace
