// A list of small images of one size, drawn by index (the pictures of list rows and grid
// cells). Images are added from a strip: a bitmap holding images side by side; pixels of
// the strip's mask colour, when it has one, are left out when an image is drawn.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/gfx/bitmap.h"

namespace plat {

class Dc;

// Drawing styles, with their Windows values.
enum ImageListDrawStyle : unsigned {
    kIldNormal = 0x0000,
};

// Where an image sits: its rectangle in the list's strip of all images, left to right.
struct ImageInfo {
    Rect image;
};

class ImageList {
public:
    // Images of width × height pixels; a side that is not positive makes a list that
    // takes no images.
    ImageList(int width, int height);
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    // Adds every whole image of the strip (its width divided by the image width, from the
    // left; at most the image height of its rows); pixels of `mask` are transparent.
    // Returns the index of the first image added, -1 when none fits.
    int Add(const Bitmap& strip, std::optional<ColorRef> mask = std::nullopt);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    Size GetImageSize() const { return m_size; }
    // False for an index outside the list.
    bool GetImageInfo(int index, ImageInfo* info) const;
    // Draws the image with its top-left at the point (logical units of the DC); false for
    // an index outside the list or a DC with nothing to draw on.
    bool Draw(Dc& dc, int index, Point at, unsigned style = kIldNormal) const;

private:
    struct Image {
        std::unique_ptr<Bitmap> pixels;
        std::optional<ColorRef> mask;
    };
    Size m_size;
    std::vector<Image> m_images;
};

} // namespace plat
