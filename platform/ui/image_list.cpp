/*
 * Keeps same-sized images cut from a horizontal strip bitmap, each in its own bitmap with an
 * optional colour drawn as transparent. Add slices a strip into cells and appends them;
 * GetImageInfo reports an image's rectangle as if all images sat side by side in one strip; Draw
 * copies one image onto a Dc, with TransparentBlt when it has a mask colour and BitBlt otherwise.
 */
#include "platform/ui/image_list.h"

#include <algorithm>

#include "platform/gfx/dc.h"
#include "platform/gfx/raster_ops.h"

namespace plat {

// Negative sizes clamp to zero, and Add then refuses every strip.
ImageList::ImageList(int width, int height) : m_size(std::max(0, width), std::max(0, height)) {}

ImageList::~ImageList() = default;

int ImageList::Add(const Bitmap& strip, std::optional<ColorRef> mask)
{
    if (m_size.cx <= 0 || m_size.cy <= 0) return -1;
    // Columns left over are ignored: a strip 50 wide with cells 16 wide gives 3 images and drops 2
    // columns.
    const int count = strip.Width() / m_size.cx;
    const int rows = std::min(strip.Height(), m_size.cy);
    if (count <= 0 || rows <= 0) return -1;
    const int first = GetImageCount();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Bitmap> pixels = Bitmap::Create(m_size.cx, m_size.cy);
        // A failed allocation stops the slicing but keeps the images made so far.
        if (!pixels) break;
        // Rows the strip lacks show as the mask colour (transparent), or black without one.
        pixels->Fill(mask.value_or(0));
        for (int y = 0; y < rows; ++y)
            std::copy_n(strip.Row(y) + i * m_size.cx, m_size.cx, pixels->MutableRow(y));
        m_images.push_back(Image{std::move(pixels), mask});
    }
    // Returns the index of the first image added, or -1 when none was.
    return GetImageCount() > first ? first : -1;
}

bool ImageList::GetImageInfo(int index, ImageInfo* info) const
{
    if (index < 0 || index >= GetImageCount()) return false;
    if (info) info->image = Rect(index * m_size.cx, 0, (index + 1) * m_size.cx, m_size.cy);
    return true;
}

bool ImageList::Draw(Dc& dc, int index, Point at, unsigned /*style: normal is the only one*/) const
{
    if (index < 0 || index >= GetImageCount()) return false;
    const Image& image = m_images[static_cast<std::size_t>(index)];
    MemoryDc source(&dc);
    source.Select(image.pixels.get());
    if (image.mask)
        return TransparentBlt(dc, at.x, at.y, m_size.cx, m_size.cy, source, 0, 0, m_size.cx, m_size.cy, *image.mask);
    return BitBlt(dc, at.x, at.y, m_size.cx, m_size.cy, &source, 0, 0, kSrcCopy);
}

} // namespace plat
