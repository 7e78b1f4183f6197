/*
 * Builds one dialog template in dialog units. Each page's controls are stacked inside a captioned
 * group box, the frame takes the width of the widest page, and OK, Cancel and Apply sit in a row
 * at the bottom right. ShowPropertyFrame runs that template as a modal Dialog.
 */
#include "platform/ui/property_frame.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"

namespace plat {

namespace {

// Dialog units around and between the parts of the frame.
constexpr int kFrameMargin = 7;
constexpr int kCaptionHeight = 10;
constexpr int kButtonWidth = 50;
constexpr int kFrameButtonHeight = 14;
constexpr int kFrameButtonGap = 6;

DialogItemTemplate FrameButton(int id, StringView text, Rect rect, unsigned style)
{
    return DialogItemTemplate{String(kButtonClass), id, String(text), rect, style | kWsTabStop, 0};
}

} // namespace

DialogTemplate PropertyFrameTemplate(StringView objectName, const std::vector<PropertyPageInfo>& pages)
{
    DialogTemplate frame;
    frame.title = String(objectName) + u" 属性";
    int width = 3 * kButtonWidth + 2 * kFrameButtonGap;
    int top = kFrameMargin;
    for (const PropertyPageInfo& info : pages) {
        // A page without a template is skipped entirely, caption included.
        if (!info.page) continue;
        // The font comes from the first page with a non-empty face, and its point size comes with
        // it.
        if (frame.fontFace.empty()) {
            frame.fontFace = info.page->fontFace;
            frame.fontPoints = info.page->fontPoints;
        }
        const Size size = info.page->size;
        // The page's frame, captioned, with the page's own controls inside it.
        frame.items.push_back(DialogItemTemplate{String(kButtonClass), kIdStatic, info.caption,
                                                 Rect(kFrameMargin, top, kFrameMargin + size.cx + 2 * kFrameMargin,
                                                      top + kCaptionHeight + size.cy + kFrameMargin),
                                                 kBsGroupBox, 0});
        for (DialogItemTemplate item : info.page->items) {
            // Controls move in by two margins and down past the caption, inside the group box
            // drawn one margin in.
            item.rect.Offset(2 * kFrameMargin, top + kCaptionHeight);
            frame.items.push_back(std::move(item));
        }
        // A 200x100 page at top 7 gives the box (7,7)-(221,124), controls shifted by (14,17),
        // width 214 (the button row alone needs 162) and next top 131.
        width = std::max(width, size.cx + 2 * kFrameMargin);
        top += kCaptionHeight + size.cy + 2 * kFrameMargin;
    }
    // OK, Cancel and Apply at the bottom right, Apply disabled until a page changes.
    int left = kFrameMargin + width - (3 * kButtonWidth + 2 * kFrameButtonGap);
    // left right-aligns the row: with width 214 the buttons start at 59, 115 and 171, and Apply
    // ends at 221, the box's right edge.
    const int buttonsTop = top;
    const struct {
        int id;
        const char16_t* text;
        unsigned style;
    } buttons[] = {{kIdOk, u"确定", kBsDefPushButton},
                   {kIdCancel, u"取消", kBsPushButton},
                   {kIdApplyNow, u"应用", kBsPushButton | kWsDisabled}};
    for (const auto& b : buttons) {
        frame.items.push_back(FrameButton(b.id, b.text, Rect(left, buttonsTop, left + kButtonWidth, buttonsTop + kFrameButtonHeight),
                                     b.style));
        left += kButtonWidth + kFrameButtonGap;
    }
    // The final margins are added here, so the single page above gives a 228x152 frame.
    frame.size = Size(width + 2 * kFrameMargin, buttonsTop + kFrameButtonHeight + kFrameMargin);
    return frame;
}

int ShowPropertyFrame(Window* owner, StringView objectName, const std::vector<PropertyPageInfo>& pages)
{
    Dialog frame(PropertyFrameTemplate(objectName, pages), owner);
    return frame.DoModal();
}

} // namespace plat
