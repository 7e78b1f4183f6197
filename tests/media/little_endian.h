// Little-endian words appended to the bytes of a file a test writes by hand.
#pragma once
#include <cstdint>

#include "tests/support/test_support.h"

namespace littleendian {

inline void Put16(testsupport::Bytes& b, int v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Put32(testsupport::Bytes& b, std::uint32_t v)
{
    Put16(b, static_cast<int>(v & 0xFFFF));
    Put16(b, static_cast<int>(v >> 16));
}

} // namespace littleendian
