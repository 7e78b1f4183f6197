/*
 * Converts text between UTF-16 and UTF-8 by hand, and between UTF-16 and Windows code pages
 * through iconv descriptors kept per thread, and formats printf-style UTF-16 text. The UTF-8 paths
 * share the code point writers AppendUtf16 and AppendUtf8. The code page decoders share
 * DecodeWith, which converts in fixed chunks and turns each undecodable byte into U+FFFD.
 * FormatList parses each conversion itself, hands numbers to snprintf with a rebuilt ASCII spec,
 * and pads strings and characters in UTF-16 units.
 */
#include "platform/base/strings.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <map>
#include <memory>
#include <stdexcept>

namespace plat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points from U+10000 up become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose high
// ten bits 0x3D give D83D and whose low ten bits 0x200 give DE00. Its one caller passes nothing
// above U+10FFFF and no surrogate value.
void AppendUtf16(String& out, char32_t cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Writes one to four bytes, chosen by the code point's range; for example U+20AC, below 0x10000,
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// An iconv descriptor opened once per direction and thread.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between code page 936 and UTF-16");
    }
    ~Iconv() { iconv_close(m_cd); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    // Every conversion starts from the initial shift state, so a conversion that stopped midway
    // leaves nothing behind.
    iconv_t Get()
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // reset the shift state
        return m_cd;
    }

private:
    iconv_t m_cd;
};

} // namespace

String Utf8ToUtf16(std::string_view s)
{
    String out;
    // Each UTF-8 byte yields at most one UTF-16 unit, so the input size bounds the output.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        // min is the smallest code point that this sequence length may encode; anything below it
        // is an overlong form, such as C0 80 for U+0000.
        char32_t min = 0;
        // Lead bytes 80 to BF (stray continuations) and F8 to FF fall to the last branch and give
        // one U+FFFD each.
        if (c < 0x80) { cp = c; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; min = 0x10000; }
        else { out.push_back(kReplacement); ++i; continue; }
        size_t j = 1;
        bool ok = true;
        for (; j <= static_cast<size_t>(extra); ++j) {
            // A sequence cut off by the end of input, or by a byte that is not 10xxxxxx, stops
            // here with j at the offending byte.
            if (i + j >= s.size() || (static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
        }
        // Refuses overlong forms, values above U+10FFFF (leads F5 to F7 do reach the loop) and
        // surrogate values.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // A broken sequence skips its lead and the continuations read so far, so the offending
            // byte starts the next sequence: E2 41 gives U+FFFD then 'A'. A complete but refused
            // sequence is skipped whole.
            i += ok ? j : std::max<size_t>(j, 1);
            continue;
        }
        AppendUtf16(out, cp);
        i += j;
    }
    return out;
}

std::string Utf16ToUtf8(StringView s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = U+1F600, and the low unit is consumed.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone or reversed surrogate becomes U+FFFD, written as EF BF BD.
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

namespace {

// Bytes through an open descriptor; an invalid or cut-off sequence gives one replacement
// character for its first byte.
String DecodeWith(Iconv& conv, std::string_view bytes)
{
    String out;
    out.reserve(bytes.size());
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char16_t buf[256];
        char* outp = reinterpret_cast<char*>(buf);
        size_t outLeft = sizeof(buf);
        // iconv stops when the 512-byte chunk fills (E2BIG), at an invalid sequence (EILSEQ) or at
        // a sequence cut off by the end of input (EINVAL).
        size_t r = iconv(conv.Get(), &in, &inLeft, &outp, &outLeft);
        // Units converted before the stop are kept first, so a replacement lands in input order;
        // the byte count halves into UTF-16 units.
        out.append(buf, (sizeof(buf) - outLeft) / 2);
        // Any stop other than a full chunk replaces one byte, skips it and resumes; a full chunk
        // just loops with an empty buffer.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            out.push_back(kReplacement);
            ++in;
            --inLeft;
        }
    }
    return out;
}

// The iconv name of a Windows code page; null for one iconv is not asked about.
const char* IconvNameOf(int codePage)
{
    // Only the listed code pages are tried; any other number yields null, even one that iconv
    // would accept.
    switch (codePage) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 852: return "CP852";
    case 866: return "CP866";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "BIG5";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    case 10007: return "MAC-CYRILLIC";
    case 20866: return "KOI8-R";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28595: return "ISO-8859-5";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

} // namespace

String Cp936ToUtf16(std::string_view bytes)
{
    // One descriptor per thread, opened on first use; its constructor throws if iconv lacks CP936.
    thread_local Iconv conv("UTF-16LE", "CP936");
    return DecodeWith(conv, bytes);
}

bool IsKnownCodePage(int codePage)
{
    const char* name = IconvNameOf(codePage);
    if (!name) return false;
    // A listed name must also open in the installed iconv to count as known; the descriptor is
    // only a probe and is closed at once.
    const iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

String CodePageToUtf16(int codePage, std::string_view bytes)
{
    if (codePage == 936) return Cp936ToUtf16(bytes);
    // An unknown code page reads as 1252, whose constructor throws if iconv lacks that too.
    if (!IsKnownCodePage(codePage)) codePage = 1252;
    // Descriptors stay open for the thread: a reader converts many short pieces.
    thread_local std::map<int, std::unique_ptr<Iconv>> open;
    // operator[] inserts a null entry for a new code page and the next line fills it; if
    // construction throws, the entry stays null and is tried again on the next call.
    auto& conv = open[codePage];
    if (!conv) conv = std::make_unique<Iconv>("UTF-16LE", IconvNameOf(codePage));
    return DecodeWith(*conv, bytes);
}

std::string Utf16ToCp936(StringView text, bool* couldNotRepresent)
{
    thread_local Iconv conv("CP936", "UTF-16LE");
    if (couldNotRepresent) *couldNotRepresent = false;
    std::string out;
    out.reserve(text.size() * 2);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    // inLeft counts bytes, two per UTF-16 unit.
    size_t inLeft = text.size() * 2;
    while (inLeft > 0) {
        char buf[512];
        char* outp = buf;
        size_t outLeft = sizeof(buf);
        size_t r = iconv(conv.Get(), &in, &inLeft, &outp, &outLeft);
        out.append(buf, sizeof(buf) - outLeft);
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // Not representable: the default character, and skip one UTF-16 unit
            // (both halves of a surrogate pair, which code page 936 never holds).
            out.push_back('?');
            if (couldNotRepresent) *couldNotRepresent = true;
            // The unit that stopped iconv, read little-endian to match the UTF-16LE input.
            char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) |
                                                  (static_cast<unsigned char>(in[1]) << 8));
            // A high surrogate with a unit after it skips four bytes, so U+1F600 (D83D DE00) gives
            // one '?', not two.
            size_t skip = (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4) ? 4 : 2;
            skip = std::min(skip, inLeft);
            in += skip;
            inLeft -= skip;
        } else if (r != static_cast<size_t>(-1) && r > 0) {
            // glibc counts irreversible conversions; code page 936 has none we accept.
            if (couldNotRepresent) *couldNotRepresent = true;
        }
    }
    return out;
}

long long FormatArg::AsInteger() const
{
    // A double is truncated toward zero, so 2.9 prints as 2 under %d; a string yields 0.
    if (auto p = std::get_if<long long>(&m_v)) return *p;
    if (auto d = std::get_if<double>(&m_v)) return static_cast<long long>(*d);
    return 0;
}

double FormatArg::AsDouble() const
{
    if (auto d = std::get_if<double>(&m_v)) return *d;
    if (auto p = std::get_if<long long>(&m_v)) return static_cast<double>(*p);
    return 0.0;
}

StringView FormatArg::AsString() const
{
    // Numbers give an empty view, so %s of an integer writes only padding.
    if (auto s = std::get_if<StringView>(&m_v)) return *s;
    return StringView();
}

bool EqualsIgnoringAsciiCase(StringView a, StringView b)
{
    if (a.size() != b.size()) return false;
    // Only A to Z fold; every other unit, accented letters included, must match exactly.
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; };
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

bool EndsWithIgnoringAsciiCase(StringView text, StringView ending)
{
    // The size test comes first, so substr is never given a start before the beginning.
    return text.size() >= ending.size() && EqualsIgnoringAsciiCase(text.substr(text.size() - ending.size()), ending);
}

String AsciiToUtf16(std::string_view ascii)
{
    return String(ascii.begin(), ascii.end());
}

String FormatList(StringView fmt, std::initializer_list<FormatArg> args)
{
    String out;
    auto next = args.begin();
    size_t i = 0;
    while (i < fmt.size()) {
        char16_t c = fmt[i];
        if (c != u'%') {
            out.push_back(c);
            ++i;
            continue;
        }
        // start marks the '%', so an unusable conversion can be copied out as written.
        size_t start = i++;
        if (i < fmt.size() && fmt[i] == u'%') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        std::string spec = "%";
        // Flags are copied into the snprintf spec as given; only '-' is also read here, for string
        // padding.
        while (i < fmt.size() && (fmt[i] == u'-' || fmt[i] == u'0' || fmt[i] == u'+' || fmt[i] == u' ' || fmt[i] == u'#'))
            spec.push_back(static_cast<char>(fmt[i++]));
        int width = 0;
        bool leftAlign = spec.find('-') != std::string::npos;
        while (i < fmt.size() && fmt[i] >= u'0' && fmt[i] <= u'9') {
            // Width and precision are capped at 4096 so that the digits cannot overflow int.
            width = std::min(width * 10 + (fmt[i] - u'0'), 4096);
            spec.push_back(static_cast<char>(fmt[i++]));
        }
        int precision = -1;
        if (i < fmt.size() && fmt[i] == u'.') {
            spec.push_back('.');
            ++i;
            // A '.' with no digits means precision 0, so "%.s" prints nothing of its string.
            precision = 0;
            while (i < fmt.size() && fmt[i] >= u'0' && fmt[i] <= u'9') {
                precision = std::min(precision * 10 + (fmt[i] - u'0'), 4096);
                spec.push_back(static_cast<char>(fmt[i++]));
            }
        }
        while (i < fmt.size() && (fmt[i] == u'l' || fmt[i] == u'h' || fmt[i] == u'I'))
            ++i; // length modifiers: every integer is formatted at full width anyway
        // A '%' at the end, or a conversion with no argument left, is copied as written: "%d" with
        // no arguments stays "%d", and a trailing "%5" stays "%5".
        if (i >= fmt.size() || next == args.end()) {
            out.append(fmt.substr(start, (i < fmt.size() ? i + 1 : i) - start));
            if (i < fmt.size()) ++i;
            continue;
        }
        char16_t conv = fmt[i++];
        const FormatArg& arg = *next++;
        char buf[8192];
        switch (conv) {
        case u'd': case u'i':
            // Integers always format through long long, whatever length modifier was written.
            spec += "lld";
            std::snprintf(buf, sizeof buf, spec.c_str(), arg.AsInteger());
            out += AsciiToUtf16(buf);
            break;
        case u'u': case u'x': case u'X': {
            spec += "ll";
            spec.push_back(static_cast<char>(conv));
            // 32-bit wrap, as the values formatted are 32-bit integers
            unsigned long long v = static_cast<unsigned long long>(arg.AsInteger()) & 0xFFFFFFFFull;
            // For example -1 under %x masks to 0xFFFFFFFF and prints "ffffffff"; under %u it
            // prints 4294967295.
            std::snprintf(buf, sizeof buf, spec.c_str(), v);
            out += AsciiToUtf16(buf);
            break;
        }
        case u'f': case u'e': case u'g':
            // Only f, e and g reach snprintf as floating conversions; %E and %G fall to the
            // default case.
            spec.push_back(static_cast<char>(conv));
            std::snprintf(buf, sizeof buf, spec.c_str(), arg.AsDouble());
            out += AsciiToUtf16(buf);
            break;
        case u'c': case u's': {
            String piece;
            // %c takes the argument as an integer (a double is truncated first) and keeps its low
            // 16 bits as one unit.
            if (conv == u'c')
                piece.push_back(static_cast<char16_t>(arg.AsInteger()));
            else {
                piece = String(arg.AsString());
                // Precision cuts in UTF-16 units, so it can split a surrogate pair.
                if (precision >= 0 && piece.size() > static_cast<size_t>(precision))
                    piece.resize(precision);
            }
            // Strings and characters pad with spaces only, on the left unless '-' was given:
            // "%-5s" with "ab" gives "ab   ". The '0' flag has no effect here.
            size_t pad = piece.size() < static_cast<size_t>(width) ? width - piece.size() : 0;
            if (!leftAlign) out.append(pad, u' ');
            out += piece;
            if (leftAlign) out.append(pad, u' ');
            break;
        }
        default:
            // An unknown letter such as %q is copied with its flags and width, and its argument
            // passes to the next conversion.
            out.append(fmt.substr(start, i - start));
            --next; // the argument was not consumed
            break;
        }
    }
    return out;
}

} // namespace plat
