// Metafiles the tests write record by record: the records, and the placeable header and
// metafile header that go before them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "tests/media/little_endian.h"
#include "tests/support/test_support.h"

namespace wmftest {

using testsupport::Bytes;

using littleendian::Put16;
using littleendian::Put32;

// One record: its size in words, its function, its parameters.
inline void Record(Bytes& records, int function, std::initializer_list<int> params)
{
    Put32(records, static_cast<std::uint32_t>(3 + params.size()));
    Put16(records, function);
    for (int p : params) Put16(records, p);
}

// The records behind a placeable header of (0, 0) to (w, h) at unitsPerInch and the
// metafile header of the type (1 memory, 2 disk).
inline Bytes PlaceableWmf(int w, int h, int unitsPerInch, const Bytes& records, int type = 1)
{
    Bytes out;
    Put32(out, 0x9AC6CDD7);
    Put16(out, 0);
    for (int v : {0, 0, w, h}) Put16(out, v);
    Put16(out, unitsPerInch);
    Put32(out, 0);
    int checksum = 0;
    for (std::size_t i = 0; i < out.size(); i += 2) checksum ^= out[i] | (out[i + 1] << 8);
    Put16(out, checksum);
    Put16(out, type);
    Put16(out, 9);
    Put16(out, 0x0300);
    Put32(out, static_cast<std::uint32_t>((18 + records.size()) / 2));
    Put16(out, 2);
    Put32(out, 8);
    Put16(out, 0);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

} // namespace wmftest
