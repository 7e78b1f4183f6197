// The metafile module, libQuilnMetafile.so: its table (metafile_module.h) over libwmf for
// WMF and libemf2svg with librsvg for EMF. Each playing runs in a child process of its own,
// which ends after it, so what the libraries leave is not freed here. Nothing may throw
// across the table.
#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <emf2svg.h>
#include <librsvg/rsvg.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "media/metafile_module.h"
#include "platform/com/library.h"

namespace {

int PlayWmf(const std::uint8_t* data, std::size_t bytes, double pointsWide, double pointsHigh, int width, int height,
            std::uint32_t* out)
{
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_gd_function;
    wmfAPI* api = nullptr;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api) wmf_api_destroy(api);
        return 0;
    }
    wmf_gd_t* gd = WMF_GD_GetData(api);
    gd->type = wmf_gd_image;
    bool ok = wmf_mem_open(api, const_cast<unsigned char*>(data), static_cast<long>(bytes)) == wmf_E_None;
    wmfD_Rect bounds{};
    ok = ok && wmf_scan(api, 0, &bounds) == wmf_E_None;
    if (ok) {
        // Map the picture's frame from the placeable header, not the extent of what it
        // draws, onto the pixels: libwmf's units are points from the window origin.
        gd->bbox.TL.x = 0;
        gd->bbox.TL.y = 0;
        gd->bbox.BR.x = static_cast<float>(pointsWide);
        gd->bbox.BR.y = static_cast<float>(pointsHigh);
        gd->width = static_cast<unsigned>(width);
        gd->height = static_cast<unsigned>(height);
        ok = wmf_play(api, 0, &bounds) == wmf_E_None;
    }
    const int* pixels = ok && gd->gd_image ? wmf_gd_image_pixels(gd->gd_image) : nullptr;
    if (pixels) {
        // gd's alpha byte runs from 0 (opaque) to 127 (clear): laid on white here.
        const std::size_t count = std::size_t(width) * std::size_t(height);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t p = static_cast<std::uint32_t>(pixels[i]);
            const std::uint32_t clear = std::min<std::uint32_t>((p >> 24) & 0x7F, 127);
            auto channel = [&](int shift) {
                const std::uint32_t c = (p >> shift) & 0xFF;
                return ((c * (127 - clear) + 255 * clear + 63) / 127) << shift;
            };
            out[i] = channel(16) | channel(8) | channel(0);
        }
    }
    wmf_api_destroy(api);
    return pixels != nullptr ? 1 : 0;
}

// libemf2svg writes the drawing as SVG at the pixels' size, librsvg draws the SVG into them.
int PlayEmf(const std::uint8_t* data, std::size_t bytes, int width, int height, std::uint32_t* pixels)
{
    generatorOptions options{};
    char svgNamespace[] = "svg";
    options.nameSpace = svgNamespace;
    options.svgDelimiter = true;
    options.imgWidth = width;
    options.imgHeight = height;
    char* svg = nullptr;
    std::size_t svgBytes = 0;
    if (!emf2svg(reinterpret_cast<char*>(const_cast<std::uint8_t*>(data)), bytes, &svg, &svgBytes, &options) || !svg ||
        svgBytes == 0)
        return 0;
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg), svgBytes, &error);
    if (!handle) return 0;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                                   CAIRO_FORMAT_RGB24, width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The drawing fills the pixels, stretched in each direction on its own (librsvg would
    // keep its proportions within the viewport).
    double svgWidth = 0, svgHeight = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &svgWidth, &svgHeight) || svgWidth <= 0 || svgHeight <= 0) {
        svgWidth = width;
        svgHeight = height;
    }
    cairo_scale(cr, width / svgWidth, height / svgHeight);
    const RsvgRectangle viewport{0, 0, svgWidth, svgHeight};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_surface_flush(surface);
    return drawn && cairo_status(cr) == CAIRO_STATUS_SUCCESS ? 1 : 0;
}

int GuardedWmf(const std::uint8_t* data, std::size_t bytes, double pointsWide, double pointsHigh, int width,
               int height, std::uint32_t* out)
{
    try {
        return PlayWmf(data, bytes, pointsWide, pointsHigh, width, height, out);
    } catch (...) {
        return 0;
    }
}

int GuardedEmf(const std::uint8_t* data, std::size_t bytes, int width, int height, std::uint32_t* pixels)
{
    try {
        return PlayEmf(data, bytes, width, height, pixels);
    } catch (...) {
        return 0;
    }
}

constexpr QuilnMetafileTable kTable = {GuardedWmf, GuardedEmf};

} // namespace

const void* QuilnModuleTable(std::uint32_t version)
{
    return version == kMetafileTableVersion ? &kTable : nullptr;
}
