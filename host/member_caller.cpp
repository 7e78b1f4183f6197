/*
 * Turns a call named in a script line into a dispatch call on the control. Prepare looks up the
 * name's id, picks the member with that id from the type information fetched once by the
 * constructor, checks the argument count and converts each script argument to a Variant of its
 * parameter's type. Call then invokes the prepared member and writes "Name => result", or an error
 * code when Invoke fails. CallByName runs Prepare and Invoke together for callers with no script
 * line, and drops the reason. The Format functions decide how every result and failure code
 * appears in the output.
 */
#include "host/member_caller.h"

#include <cstdio>
#include <limits>

namespace host {

namespace {

std::string ArgumentName(std::size_t index, const plat::ParamInfo& param)
{
    // Numbers start at 1 for the reader: index 0 with a parameter named "Path" gives "argument 1
    // (Path)".
    return "argument " + std::to_string(index + 1) + " (" + plat::Utf16ToUtf8(param.name) + ")";
}

unsigned InvokeFlags(plat::MemberKind kind)
{
    // Property kinds map to their own Invoke flags; a method, or any kind not listed, falls
    // through to the method flag.
    switch (kind) {
    case plat::MemberKind::kPropertyGet: return plat::kInvokePropertyGet;
    case plat::MemberKind::kPropertyPut: return plat::kInvokePropertyPut;
    case plat::MemberKind::kMethod: break;
    }
    return plat::kInvokeMethod;
}

// The script's argument as a value of the parameter's type; false with the reason when it
// is not one.
bool ConvertArgument(const ScriptArg& arg, std::size_t index, const plat::ParamInfo& param, plat::Variant* out,
                     std::string* reason)
{
    // A string parameter takes only a quoted script string, and every other parameter type needs a
    // number, so a number passed for a string is refused rather than turned into text.
    const bool wantsString = param.type == plat::VarType::kBStr;
    if (wantsString) {
        if (arg.kind != ScriptArg::Kind::kString) {
            *reason = ArgumentName(index, param) + " must be a string in double quotes";
            return false;
        }
        *out = plat::Variant::Str(arg.text);
        return true;
    }
    if (arg.kind != ScriptArg::Kind::kNumber) {
        *reason = ArgumentName(index, param) + " must be a whole number";
        return false;
    }
    // The bounds are those of a 32-bit integer, narrowed to 16 bits for kI2: 40000 passes for kI4
    // but fails for kI2, which stops at 32767. kBool and kR8 keep the 32-bit bounds too.
    std::int64_t low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
    if (param.type == plat::VarType::kI2) {
        low = std::numeric_limits<std::int16_t>::min();
        high = std::numeric_limits<std::int16_t>::max();
    }
    if (arg.number < low || arg.number > high) {
        *reason = ArgumentName(index, param) + " is out of the range of a " + plat::VarTypeName(param.type);
        return false;
    }
    switch (param.type) {
    case plat::VarType::kI2: *out = plat::Variant::Short(static_cast<std::int16_t>(arg.number)); return true;
    case plat::VarType::kI4: *out = plat::Variant::Long(static_cast<std::int32_t>(arg.number)); return true;
    // Any nonzero number is true.
    case plat::VarType::kBool: *out = plat::Variant::Bool(arg.number != 0); return true;
    case plat::VarType::kR8: *out = plat::Variant::Double(static_cast<double>(arg.number)); return true;
    default: break;
    }
    *reason = ArgumentName(index, param) + " has a type the host cannot write (" + plat::VarTypeName(param.type) + ")";
    return false;
}

} // namespace

MemberCaller::MemberCaller(plat::Dispatch& object) : m_object(object)
{
    // With no type information, m_info stays null and Prepare reports every name as unknown.
    if (object.GetTypeInfoCount() == 0 || plat::Failed(object.GetTypeInfo(&m_info))) m_info = nullptr;
}

bool MemberCaller::Prepare(const ScriptLine& line, PreparedCall* call, std::string* reason) const
{
    std::vector<plat::DispId> ids;
    // Only the first id is used; an empty id list is treated like an unknown name.
    if (!m_info || plat::Failed(m_object.GetIDsOfNames({plat::Utf8ToUtf16(line.name)}, &ids)) || ids.empty()) {
        *reason = "no member named " + line.name;
        return false;
    }
    // A property may have a get and a put under one id: the one taking this many arguments.
    const plat::MemberInfo* member = nullptr;
    for (const plat::MemberInfo& candidate : m_info->members) {
        if (candidate.id != ids[0]) continue;
        // The first entry with the id is kept unless a later one takes exactly as many arguments
        // as the line. With a get taking 0 and a put taking 1, one argument picks the put. With no
        // match, the first stays and the count check below refuses it.
        if (!member || candidate.params.size() == line.args.size()) member = &candidate;
    }
    if (!member) {
        *reason = "no member named " + line.name;
        return false;
    }
    const std::string name = plat::Utf16ToUtf8(member->name);
    // For example "Caption takes 1 argument, not 2".
    if (member->params.size() != line.args.size()) {
        *reason = name + " takes " + std::to_string(member->params.size()) + " argument" +
                  (member->params.size() == 1 ? "" : "s") + ", not " + std::to_string(line.args.size());
        return false;
    }
    call->member = member;
    // The slots are made first so each conversion writes in place; the first failure stops the
    // loop and leaves later slots empty.
    call->args.assign(line.args.size(), plat::Variant());
    for (std::size_t i = 0; i < line.args.size(); ++i) {
        if (!ConvertArgument(line.args[i], i, member->params[i], &call->args[i], reason)) {
            *reason = name + ": " + *reason;
            return false;
        }
    }
    return true;
}

std::string MemberCaller::Call(const PreparedCall& call) const
{
    plat::Variant result;
    const plat::HRESULT hr =
        m_object.Invoke(call.member->id, InvokeFlags(call.member->kind), call.args, &result, nullptr, nullptr);
    const std::string name = plat::Utf16ToUtf8(call.member->name);
    return name + " => " + (plat::Failed(hr) ? FormatError(hr) : FormatResult(result));
}

bool MemberCaller::CallByName(const std::string& name, const std::vector<ScriptArg>& args,
                              plat::Variant* result) const
{
    ScriptLine line;
    line.kind = ScriptLine::Kind::kCall;
    line.name = name;
    line.args = args;
    PreparedCall call;
    std::string reason;
    // The reason is dropped; callers only learn that the call could not be made.
    if (!Prepare(line, &call, &reason)) return false;
    return plat::Succeeded(
        m_object.Invoke(call.member->id, InvokeFlags(call.member->kind), call.args, result, nullptr, nullptr));
}

std::string FormatResult(const plat::Variant& result)
{
    switch (result.Type()) {
    case plat::VarType::kBool: return result.AsBool() ? "TRUE" : "FALSE";
    case plat::VarType::kI2: return std::to_string(result.AsShort());
    case plat::VarType::kI4: return std::to_string(result.AsLong());
    case plat::VarType::kR8: {
        char text[32];
        // Seventeen significant digits let the text read back as the same double, so 0.1 prints as
        // 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.17g", result.AsDouble());
        return text;
    }
    case plat::VarType::kBStr: return QuoteString(result.AsString());
    case plat::VarType::kEmpty:
    // Empty, error and any other type all print "-".
    case plat::VarType::kError: break;
    }
    return "-";
}

std::string HexResult(plat::HRESULT hr)
{
    char text[16];
    // The cast makes a negative code print as eight hex digits rather than with a minus sign.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

std::string FormatError(plat::HRESULT hr)
{
    return "ERROR " + HexResult(hr);
}

} // namespace host
