/*
 * Carries a top-level window tree's picture and input across the library boundary. The picture
 * path renders the tree, may paint an open pop-up over it, and then copies the bitmap out as plain
 * pixels. Keys and text go to the focus window, and mouse messages go to the window under a client
 * point. Each input call returns S_FALSE when no window took the input.
 */
#include "control/window_io.h"

#include <memory>

#include "platform/gfx/bitmap.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace quiln {

plat::HRESULT RenderWindowPixels(plat::Window& top, std::int32_t* width, std::int32_t* height,
                                 std::uint32_t* pixels, std::int32_t stride, PopupShown popup)
{
    // Null size outputs are rejected before any rendering work is done.
    if (!width || !height) return plat::E_POINTER;
    const std::unique_ptr<plat::Bitmap> picture = plat::RenderWindowTree(top);
    if (!picture) return plat::E_FAIL;
    if (popup == PopupShown::kOver) {
        const plat::Rect at = top.GetWindowRect();
        // The pop-up is painted at the top-left corner of the top window's own rectangle.
        plat::PaintPopupOver(*picture, top, plat::Point(at.left, at.top));
    }
    return PicturePixels(*picture, width, height, pixels, stride);
}

plat::HRESULT PicturePixels(const plat::Bitmap& picture, std::int32_t* width, std::int32_t* height,
                            std::uint32_t* pixels, std::int32_t stride)
{
    if (!width || !height) return plat::E_POINTER;
    *width = picture.Width();
    *height = picture.Height();
    // A null buffer asks for the size only, so a caller can learn width and height first and then
    // pass at least height × stride pixels.
    if (!pixels) return plat::S_OK;
    if (stride < picture.Width()) return plat::E_INVALIDARG;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint32_t* row = picture.Row(y);
        // Widening y before multiplying keeps y × stride from overflowing int; with stride 1000,
        // row 3 starts at pixel 3000.
        std::uint32_t* out = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        // The mask clears the top byte, so every pixel comes out as 0x00RRGGBB whatever the bitmap
        // held there.
        for (int x = 0; x < picture.Width(); ++x) out[x] = row[x] & 0x00FFFFFFu;
    }
    return plat::S_OK;
}

plat::HRESULT KeyInputToFocus(std::int32_t virtualKey, bool down, bool textElsewhere)
{
    // Accepted codes are 1 through 0xFE.
    if (virtualKey <= 0 || virtualKey > 0xFE) return plat::E_INVALIDARG;
    return plat::KeyInput(virtualKey, down, textElsewhere) ? plat::S_OK : plat::S_FALSE;
}

plat::HRESULT TextInputToFocus(const char16_t* text, std::int32_t length)
{
    // Null text passes only when length is 0.
    if (length < 0 || (length > 0 && !text)) return plat::E_INVALIDARG;
    return plat::TypeText(plat::StringView(text, static_cast<std::size_t>(length))) ? plat::S_OK : plat::S_FALSE;
}

plat::HRESULT MouseInputTo(plat::Window& top, std::uint32_t message, std::int32_t x, std::int32_t y,
                           std::uint32_t keyFlags, std::int32_t wheelDelta)
{
    // The tree hears it whether or not a window of it follows the pointer.
    if (message == plat::kWmMouseLeave) {
        plat::PostMouseLeft(top);
        return plat::S_OK;
    }
    // This range check needs the mouse message ids to run contiguously from the first to the wheel
    // message.
    if (message < plat::kWmMouseFirst || message > plat::kWmMouseWheel) return plat::E_INVALIDARG;
    // The point is converted from the top window's client coordinates to screen coordinates before
    // posting.
    const plat::Point screen = top.ClientToScreen(plat::Point{x, y});
    if (plat::PostMouseInput(top, message, screen, keyFlags, wheelDelta)) return plat::S_OK;
    // A move over none of the tree's windows: the pointer left it.
    if (message == plat::kWmMouseMove) plat::PostMouseLeft(top);
    return plat::S_FALSE;
}

plat::Rect ToTopClient(plat::Window& top, plat::Window& owner, const plat::Rect& local)
{
    plat::Rect rect = owner.ClientToScreen(local);
    const plat::Point origin = top.ClientToScreen(plat::Point{0, 0});
    // For example, local (10,10) in an owner whose client area sits at screen (110,60), with the
    // top client at (100,50), gives (20,20).
    rect.Offset(-origin.x, -origin.y);
    return rect;
}

} // namespace quiln
