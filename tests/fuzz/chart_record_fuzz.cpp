// Feeds arbitrary bytes to the chart record in one of the four archive modes (the first
// byte's low bits pick it, its next bits the drawing mode). A refused record must raise
// the archive's error and leave the model as it was; a record that loads must save bytes
// that load back to the same bytes, and the chart must draw into a small bitmap by every
// kind's rules without fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "charts/chart_model.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Record(const CChartModel& m, int mode)
{
    plat::MemFile mem;
    plat::Archive ar(mem, plat::Archive::kStore);
    m.Save(ar, mode);
    ar.Close();
    return mem.Detach();
}

void Load(CChartModel& m, const Bytes& bytes, int mode)
{
    plat::MemFile mem(bytes);
    plat::Archive ar(mem, plat::Archive::kLoad);
    m.Load(ar, mode);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const int mode = 1 + (data[0] & 3);
    const int drawMode = 1 + ((data[0] >> 2) % 4);
    const Bytes rest(data + 1, data + size);

    CDocNode parent;
    CChartModel model(nullptr, &parent);
    const Bytes sample = Record(model, mode);
    try {
        Load(model, rest, mode);
    } catch (const plat::ArchiveException&) {
        if (Record(model, mode) != sample || !model.GetRenderer()) __builtin_trap();
        return 0;
    }
    const Bytes first = Record(model, mode);
    CChartModel again(nullptr, &parent);
    Load(again, first, mode); // must not throw: what we write, we read
    if (Record(again, mode) != first) __builtin_trap();

    const std::unique_ptr<plat::Bitmap> bitmap = plat::Bitmap::Create(160, 120);
    plat::MemoryDc dc;
    dc.Select(bitmap.get());
    model.Draw(dc, 0, 0, 160, 120, drawMode);
    return 0;
}
