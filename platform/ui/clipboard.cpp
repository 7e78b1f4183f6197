/*
 * Keeps one process-wide clipboard as an ordered list of format and bytes pairs, with registered
 * names in a vector whose index plus kFirstRegisteredFormat is the format number. When a desktop
 * clipboard is set, opening, checking a format and listing formats first pull in whatever another
 * program put there, replacing our data. Closing after an empty or a set pushes our data out, each
 * format that has a desktop type under that type. Open must come before Empty, Set and Get.
 * Unicode text is UTF-8 on the desktop side and little-endian UTF-16 with a closing NUL on ours.
 */
#include "platform/ui/clipboard.h"

#include <algorithm>
#include <utility>

namespace plat {

namespace {

struct StandardFormat {
    unsigned id;
    const char16_t* name;
};
constexpr StandardFormat kStandardFormats[] = {
    {kCfText, u"CF_TEXT"},
    {kCfBitmap, u"CF_BITMAP"},
    {kCfUnicodeText, u"CF_UNICODETEXT"},
};

struct Clipboard {
    // Each format appears at most once: SetClipboardData replaces in place and TakeDesktopData
    // skips repeats, so the order is that in which formats were first put.
    std::vector<std::pair<unsigned, std::vector<std::uint8_t>>> data; // in the order put
    bool open = false;
    Window* opener = nullptr;
    // Survives closing; set by EmptyClipboard, cleared by desktop data coming in and by
    // ForgetClipboardWindow.
    Window* owner = nullptr;
    ClipboardFailures failures;
    // Data changed since the clipboard was opened: it goes out to the desktop at closing.
    bool changed = false;
};

Clipboard& Board()
{
    // Built on first use; ResetClipboard assigns a fresh one, but the registered names live apart
    // and are kept.
    static Clipboard board;
    return board;
}

DesktopClipboard*& Desktop()
{
    static DesktopClipboard* desktop = nullptr;
    return desktop;
}

auto FindData(unsigned format)
{
    auto& data = Board().data;
    // The iterator points into Board().data, so any later emplace_back may invalidate it.
    return std::find_if(data.begin(), data.end(), [format](const auto& d) { return d.first == format; });
}

std::vector<String>& RegisteredNames() // index i: format kFirstRegisteredFormat + i
{
    static std::vector<String> names;
    return names;
}

char16_t FoldAscii(char16_t c)
{
    // Only a to z are folded, so "cf_text" matches "CF_TEXT" while non-ASCII units must be equal.
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool SameName(StringView a, StringView b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldAscii(x) == FoldAscii(y); });
}

// Registered formats that go under a type of the desktop's rather than under their name.
struct DesktopType {
    const char16_t* format;
    const char* type;
};
constexpr DesktopType kDesktopTypes[] = {
    {u"Rich Text Format", "text/rtf"},
    {u"PNG", "image/png"},
    {u"JFIF", "image/jpeg"},
};

std::optional<std::string> DesktopTypeOf(unsigned format)
{
    if (format == kCfUnicodeText) return std::string(kDesktopTextType);
    const std::optional<String> name = GetClipboardFormatName(format);
    // CF_TEXT and CF_BITMAP have names but lie below kFirstRegisteredFormat, so they get no
    // desktop type and stay in the process.
    if (!name || format < kFirstRegisteredFormat) return std::nullopt;
    for (const DesktopType& t : kDesktopTypes)
        if (SameName(*name, t.format)) return std::string(t.type);
    return Utf16ToUtf8(*name);
}

// The format of a desktop type; 0 for a type we do not read.
unsigned FormatOfDesktopType(const std::string& type)
{
    if (type == kDesktopTextType) return kCfUnicodeText;
    for (const DesktopType& t : kDesktopTypes)
        if (type == t.type) return RegisterClipboardFormat(t.format);
    const std::vector<String>& names = RegisteredNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (Utf16ToUtf8(names[i]) == type) return kFirstRegisteredFormat + static_cast<unsigned>(i);
    return 0;
}

// What we read from the desktop, best first: the formats registered by name (the
// program's own), rich text, pictures, plain text.
std::vector<std::string> WantedDesktopTypes()
{
    std::vector<std::string> wanted;
    for (std::size_t i = 0; i < RegisteredNames().size(); ++i) {
        // The dereference holds because every index here is a registered format with a name, which
        // DesktopTypeOf always maps to some type.
        const std::string type = *DesktopTypeOf(kFirstRegisteredFormat + static_cast<unsigned>(i));
        if (std::find(wanted.begin(), wanted.end(), type) == wanted.end()) wanted.push_back(type);
    }
    for (const DesktopType& t : kDesktopTypes)
        if (std::find(wanted.begin(), wanted.end(), t.type) == wanted.end()) wanted.emplace_back(t.type);
    // Moves the types of kDesktopTypes behind the program's own names, keeping each group's order:
    // registered "PNG" then "MyFmt" gives MyFmt, image/png, text/rtf, image/jpeg.
    std::stable_partition(wanted.begin(), wanted.end(), [](const std::string& type) {
        return std::none_of(std::begin(kDesktopTypes), std::end(kDesktopTypes),
                            [&](const DesktopType& t) { return type == t.type; });
    });
    wanted.emplace_back(kDesktopTextType);
    return wanted;
}

// Whatever another program put on the desktop's clipboard since our last exchange replaces
// everything ours held, even when it holds nothing we read.
void TakeDesktopData()
{
    Clipboard& b = Board();
    // Nothing is taken while open, so a window's reads between open and close see one steady
    // clipboard.
    if (!Desktop() || b.open) return;
    std::optional<std::vector<DesktopData>> taken = Desktop()->TakeChanged(WantedDesktopTypes());
    // Nothing means the desktop is as we left it, so our data and owner stay.
    if (!taken) return;
    b.data.clear();
    b.owner = nullptr;
    for (DesktopData& d : *taken) {
        const unsigned format = FormatOfDesktopType(d.type);
        // Format 0 marks an unread type; for a repeated type only the first, the best wanted, is
        // kept.
        if (format == 0 || FindData(format) != b.data.end()) continue;
        if (format == kCfUnicodeText)
            b.data.emplace_back(format, UnicodeTextToBytes(Utf8ToUtf16(std::string(d.bytes.begin(), d.bytes.end()))));
        else
            b.data.emplace_back(format, std::move(d.bytes));
    }
}

// What a window left on the clipboard goes out to the desktop's, each format that has a
// desktop type under it.
void GiveDesktopData()
{
    Clipboard& b = Board();
    // The flag is cleared before exporting, so each change goes out once.
    if (!Desktop() || !b.changed) return;
    b.changed = false;
    std::vector<DesktopData> out;
    for (const auto& [format, bytes] : b.data) {
        std::optional<std::string> type = DesktopTypeOf(format);
        if (!type) continue;
        if (format == kCfUnicodeText) {
            // UnicodeTextFromBytes stops at the NUL, so the UTF-8 sent carries no terminator.
            const std::string utf8 = Utf16ToUtf8(UnicodeTextFromBytes(bytes));
            out.push_back({std::move(*type), std::vector<std::uint8_t>(utf8.begin(), utf8.end())});
        } else {
            out.push_back({std::move(*type), bytes});
        }
    }
    Desktop()->Export(out);
}

} // namespace

unsigned RegisterClipboardFormat(StringView name)
{
    // Format 0 stands for no format; SetClipboardData refuses it.
    if (name.empty()) return 0;
    for (const StandardFormat& f : kStandardFormats)
        if (SameName(name, f.name)) return f.id;
    std::vector<String>& names = RegisteredNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameName(name, names[i])) return kFirstRegisteredFormat + static_cast<unsigned>(i);
    // Stored as first spelled: later lookups in another case return this number, and
    // GetClipboardFormatName answers this spelling.
    names.emplace_back(name);
    return kFirstRegisteredFormat + static_cast<unsigned>(names.size() - 1);
}

std::optional<String> GetClipboardFormatName(unsigned format)
{
    for (const StandardFormat& f : kStandardFormats)
        if (f.id == format) return String(f.name);
    const std::vector<String>& names = RegisteredNames();
    // The subtraction runs only after the >= check, so it cannot wrap.
    if (format >= kFirstRegisteredFormat && format - kFirstRegisteredFormat < names.size())
        return names[format - kFirstRegisteredFormat];
    return std::nullopt;
}

bool OpenClipboard(Window* window)
{
    Clipboard& b = Board();
    // A refused open returns before TakeDesktopData, so it pulls nothing from the desktop.
    if (b.open || b.failures.refuseOpen) return false;
    TakeDesktopData();
    b.open = true;
    // Reset so that only this session's empties and sets are exported at closing.
    b.changed = false;
    b.opener = window;
    return true;
}

bool CloseClipboard()
{
    Clipboard& b = Board();
    if (!b.open) return false;
    b.open = false;
    b.opener = nullptr;
    // Runs after open is cleared, so it is not skipped by the open check that guards taking.
    GiveDesktopData();
    return true;
}

bool EmptyClipboard()
{
    Clipboard& b = Board();
    if (!b.open || b.failures.refuseEmpty) return false;
    b.data.clear();
    // The owner is whichever window opened the clipboard, null when opened without one.
    b.owner = b.opener;
    b.changed = true;
    return true;
}

bool SetClipboardData(unsigned format, std::vector<std::uint8_t> bytes)
{
    Clipboard& b = Board();
    if (!b.open || format == 0) return false;
    b.changed = true;
    auto it = FindData(format);
    if (it != b.data.end())
        it->second = std::move(bytes);
    else
        b.data.emplace_back(format, std::move(bytes));
    return true;
}

std::optional<std::vector<std::uint8_t>> GetClipboardData(unsigned format)
{
    if (!Board().open) return std::nullopt;
    auto it = FindData(format);
    if (it == Board().data.end()) return std::nullopt;
    return it->second;
}

bool IsClipboardFormatAvailable(unsigned format)
{
    // Works while closed too; while open, TakeDesktopData returns at once and the data stays
    // steady.
    TakeDesktopData();
    return format != 0 && FindData(format) != Board().data.end();
}

std::vector<unsigned> GetClipboardFormats()
{
    TakeDesktopData();
    std::vector<unsigned> formats;
    for (const auto& d : Board().data) formats.push_back(d.first);
    return formats;
}

Window* GetClipboardOwner()
{
    return Board().owner;
}

Window* GetOpenClipboardWindow()
{
    return Board().open ? Board().opener : nullptr;
}

bool IsClipboardOpen()
{
    return Board().open;
}

void SetClipboardFailures(ClipboardFailures failures)
{
    Board().failures = failures;
}

std::vector<std::uint8_t> UnicodeTextToBytes(StringView text)
{
    std::vector<std::uint8_t> bytes;
    // Two bytes per code unit plus the terminator: u"Hi" gives 48 00 69 00 00 00.
    bytes.reserve(text.size() * 2 + 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

String UnicodeTextFromBytes(const std::vector<std::uint8_t>& bytes)
{
    String text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Low byte first: 48 00 69 00 00 00 reads back as "Hi"; the loop condition skips a last
        // odd byte.
        const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

void SetDesktopClipboard(DesktopClipboard* desktop)
{
    Desktop() = desktop;
}

void ResetClipboard()
{
    // Only the board is replaced; the desktop pointer and registered names stay.
    Board() = Clipboard();
}

void ForgetClipboardWindow(const Window* window)
{
    Clipboard& b = Board();
    // Closing here exports whatever the window changed before it went.
    if (b.open && b.opener == window) CloseClipboard();
    if (b.owner == window) b.owner = nullptr;
}

} // namespace plat
