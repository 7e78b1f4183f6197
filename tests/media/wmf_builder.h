// Metafiles the tests write record by record: the records, and the placeable header and
// metafile header that go before them.
#pragma once
#include <algorithm>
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

// A bitmap record: its parameters, then a device-independent bitmap (info header, colours
// and bits; an even number of bytes).
inline void BitmapRecord(Bytes& records, int function, std::initializer_list<int> params, const Bytes& dib)
{
    Put32(records, static_cast<std::uint32_t>(3 + params.size() + dib.size() / 2));
    Put16(records, function);
    for (int p : params) Put16(records, p);
    records.insert(records.end(), dib.begin(), dib.end());
}

// A bitmap of 2 × 1 pixels at 24 bits: a red one and a green one.
inline Bytes RedGreenDib()
{
    Bytes dib;
    Put32(dib, 40);
    Put32(dib, 2);
    Put32(dib, 1);
    Put16(dib, 1);
    Put16(dib, 24);
    for (int k = 0; k < 6; ++k) Put32(dib, 0);
    for (int b : {0, 0, 255, 0, 255, 0, 0, 0}) dib.push_back(static_cast<std::uint8_t>(b)); // B, G, R a pixel
    return dib;
}

// The metafile header of the type (1 memory, 2 disk) before the records, without the
// placeable header.
inline Bytes BareWmf(const Bytes& records, int type = 1)
{
    // The largest record, in words: players refuse a record longer than the header says.
    std::uint32_t largest = 0;
    for (std::size_t at = 0; at + 4 <= records.size();) {
        const std::uint32_t words = records[at] | records[at + 1] << 8 | records[at + 2] << 16 | std::uint32_t(records[at + 3]) << 24;
        if (words == 0) break;
        largest = std::max(largest, words);
        at += std::size_t(words) * 2;
    }
    Bytes out;
    Put16(out, type);
    Put16(out, 9);
    Put16(out, 0x0300);
    Put32(out, static_cast<std::uint32_t>((18 + records.size()) / 2));
    Put16(out, 2);
    Put32(out, largest);
    Put16(out, 0);
    out.insert(out.end(), records.begin(), records.end());
    return out;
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
    const Bytes bare = BareWmf(records, type);
    out.insert(out.end(), bare.begin(), bare.end());
    return out;
}

} // namespace wmftest
