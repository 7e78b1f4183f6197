/*
 * Reads and writes a control's properties as text lines of name=value. LoadPropertyFile parses the
 * whole file into a list first and writes it into the bag only when every line parses, so one bad
 * line leaves the bag untouched. A value that is a 32-bit whole number becomes an integer, a
 * quoted value is unquoted as a script string would be, and anything else is kept as plain text.
 * PropertyFileText writes integers bare and quotes every other value after converting it to a
 * string, so such values read back as strings.
 */
#include "host/property_file.h"

#include <cerrno>
#include <cstring>
#include <sstream>

#include "host/script_reader.h"
#include "platform/base/file_replacement.h"
#include "platform/base/regular_file.h"

namespace host {

namespace {

// A file far larger than any control's properties is not one of ours.
constexpr std::size_t kMaxFileSize = 1 << 20;

std::string Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

bool IsWholeNumber(const std::string& text)
{
    // A sign counts only when digits follow, so "-" alone is refused. At most ten digits keeps
    // stoll from overflowing, and the range test then refuses "2147483648", which stays text.
    std::size_t i = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size() || text.size() - i > 10) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    const long long value = std::stoll(text);
    return value >= INT32_MIN && value <= INT32_MAX;
}

// A value in double quotes, read as a script reads a string argument; false when the
// quoting is broken or anything follows the closing quote.
bool Unquote(const std::string& value, plat::String* out)
{
    ScriptLine line;
    std::string ignored;
    // The prefix makes the value the sole argument of a script call; text after the closing quote
    // yields another argument or a read failure.
    if (!ReadScriptLine("value " + value, &line, &ignored) || line.args.size() != 1 ||
        line.args[0].kind != ScriptArg::Kind::kString)
        return false;
    *out = line.args[0].text;
    return true;
}

} // namespace

bool LoadPropertyFile(const std::string& path, plat::PropertyMap& bag, std::string* reason)
{
    std::string text;
    if (!plat::ReadRegularFile(path, text)) {
        *reason = "cannot read the properties " + path + ": " + std::strerror(errno);
        return false;
    }
    // The size is checked only after the whole file has been read.
    if (text.size() > kMaxFileSize) {
        *reason = "the properties " + path + " are too large to be ours";
        return false;
    }
    std::vector<std::pair<std::string, plat::Variant>> values;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string trimmed = Trim(line);
        // Blank and # lines are skipped, but number still counts them, so reported line numbers
        // match the file.
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const std::size_t equals = trimmed.find('=');
        // With no '=' the name is empty and the line is refused; "=5" is refused the same way.
        const std::string name = equals == std::string::npos ? std::string() : Trim(trimmed.substr(0, equals));
        auto refuse = [&](const std::string& why) {
            *reason = path + " line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (name.empty()) return refuse("not name=value");
        const std::string value = Trim(trimmed.substr(equals + 1));
        plat::String unquoted;
        if (IsWholeNumber(value)) {
            // A leading plus is allowed: "+7" becomes 7.
            values.emplace_back(name, plat::Variant::Long(static_cast<std::int32_t>(std::stoll(value))));
        } else if (!value.empty() && value[0] == '"') {
            if (!Unquote(value, &unquoted)) return refuse("broken quoting in the value of " + name);
            values.emplace_back(name, plat::Variant::Str(unquoted));
        } else {
            // An unquoted non-number is kept as typed, as in Caption=Hello world.
            values.emplace_back(name, plat::Variant::Str(plat::Utf8ToUtf16(value)));
        }
    }
    // The bag is written only once every line has parsed.
    for (const auto& [name, value] : values) bag.Write(plat::Utf8ToUtf16(name), value);
    return true;
}

std::string PropertyFileText(const plat::PropertyMap& bag)
{
    std::string text;
    for (const auto& [name, value] : bag.GetValues()) {
        text += plat::Utf16ToUtf8(name) + "=";
        switch (value.Type()) {
        case plat::VarType::kI2: text += std::to_string(value.AsShort()); break;
        case plat::VarType::kI4: text += std::to_string(value.AsLong()); break;
        default: {
            plat::Variant asText;
            // A boolean or double is saved as a quoted string; a value that cannot be converted is
            // saved as an empty quoted string.
            text += QuoteString(plat::Succeeded(plat::ChangeType(value, plat::VarType::kBStr, &asText))
                                    ? asText.AsString()
                                    : plat::String());
            break;
        }
        }
        text += "\n";
    }
    return text;
}

bool SavePropertyFile(const std::string& path, const plat::PropertyMap& bag, std::string* reason)
{
    const std::string text = PropertyFileText(bag);
    if (!plat::ReplaceFileWithBytes(path, text.data(), text.size())) {
        *reason = "cannot write the properties " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace host
