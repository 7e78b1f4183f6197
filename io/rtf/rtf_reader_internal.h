// What the reader's own files share beside its class: the code page of a font's charset,
// the limit on names in the tables, the bullet, and the small helpers of words and numbers.
// Not for callers of the reader.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

// The code page a charset's 8-bit text is in; 0 for charsets that take the document's.
inline constexpr int kSymbolCodePage = 42;
int CodePageOfCharset(std::int32_t charset);

namespace rtfread {

// The bytes a font or author name keeps.
constexpr std::size_t kMaxFaceBytes = 255;

// A bullet as symbol fonts place it (byte 0xB7, or its private-use code) is the bullet.
constexpr char16_t kSymbolBullet = 0xF0B7;
constexpr char16_t kBullet = 0x2022;

inline bool IsLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline int HexValue(int c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline std::int32_t ClampNumber(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace rtfread
