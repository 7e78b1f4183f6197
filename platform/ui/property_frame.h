// The frame the platform shows an object's property pages in: a modal dialog titled with
// the object's name, each page's controls under its caption, and the frame's buttons OK,
// Cancel and Apply below them. Apply stays disabled until a page has a change to apply;
// the pages shown here edit nothing of their own, so OK and Cancel both close the frame.
#pragma once
#include <vector>

#include "platform/base/strings.h"
#include "platform/ui/dialog_template.h"

namespace plat {

class Window;

// The frame's Apply button.
constexpr int kIdApplyNow = 0x3021;

struct PropertyPageInfo {
    String caption;           // the page's tab caption
    const DialogTemplate* page = nullptr;
};

// The template of the frame around the pages: the title is the object's name followed by
// " 属性"; the pages are stacked one under the other, each in a frame with its caption.
DialogTemplate PropertyFrameTemplate(StringView objectName, const std::vector<PropertyPageInfo>& pages);

// Shows the frame modally over the owner (modal.h: an answerer or the host's site ends it)
// and returns the button it was closed with, or kModalFailed when nobody answered.
int ShowPropertyFrame(Window* owner, StringView objectName, const std::vector<PropertyPageInfo>& pages);

} // namespace plat
