// Internal to the picture loader: the table of the metafile module, libQuilnMetafile.so,
// which holds every call into libwmf (WMF), libemf2svg and librsvg (EMF). The loaders bind
// it when the first metafile is read, before a playing's child is forked, so a process
// that shows no metafile never loads those libraries; without the module a metafile is
// refused as one its player cannot play. Plain C types only.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr char kMetafileModuleFile[] = "libQuilnMetafile.so";
inline constexpr std::uint32_t kMetafileTableVersion = 1;

extern "C" {

// Each plays into width × height pixels, 0x00RRGGBB in native byte order, laid on white;
// 1 when it played.
struct QuilnMetafileTable {
    // A WMF file with its placeable header, drawn over the frame pointsWide × pointsHigh
    // (points from the window origin). Its bitmap records are left to the caller.
    int (*playWmf)(const std::uint8_t* data, std::size_t bytes, double pointsWide, double pointsHigh, int width,
                   int height, std::uint32_t* pixels);
    // An EMF file, stretched to the pixels in each direction.
    int (*playEmf)(const std::uint8_t* data, std::size_t bytes, int width, int height, std::uint32_t* pixels);
};

} // extern "C"

// The table, bound by the first call that finds the module; null when it cannot be loaded.
const QuilnMetafileTable* MetafileModule();
