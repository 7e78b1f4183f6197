/*
 * Bridges C callers to a plat::Dispatch by converting QuilnVariant and QuilnBstr values to
 * plat::Variant and plat::String and back. InvokeWithCValues converts every argument before
 * calling Invoke, so one unknown type stops the whole call, and it converts the result back only
 * when Invoke succeeds.
 */
#include "control/dispatch_c.h"

#include <optional>
#include <vector>

namespace {

plat::String FromBstr(QuilnBstr s)
{
    // A null BSTR becomes an empty string; the length comes from QuilnBstrLen rather than a
    // terminator.
    return s ? plat::String(reinterpret_cast<const char16_t*>(s), QuilnBstrLen(s)) : plat::String();
}

// A C value as the dispatch interface takes it; nothing for a type it does not know.
std::optional<plat::Variant> FromC(const QuilnVariant& v)
{
    switch (v.vt) {
    case QUILN_VT_EMPTY: return plat::Variant();
    case QUILN_VT_I2: return plat::Variant::Short(v.u.iVal);
    case QUILN_VT_I4: return plat::Variant::Long(v.u.lVal);
    case QUILN_VT_R8: return plat::Variant::Double(v.u.dblVal);
    case QUILN_VT_BSTR: return plat::Variant::Str(FromBstr(v.u.bstrVal));
    case QUILN_VT_ERROR: return plat::Variant::Missing();
    case QUILN_VT_BOOL: return plat::Variant::Bool(v.u.boolVal != 0);
    default: return std::nullopt;
    }
}

bool ToC(const plat::Variant& v, QuilnVariant* out)
{
    QuilnVariantInit(out);
    // The C type tag is the plat type's number as it stands, so the two enumerations must agree.
    out->vt = static_cast<std::uint16_t>(v.Type());
    switch (v.Type()) {
    case plat::VarType::kEmpty: break;
    case plat::VarType::kI2: out->u.iVal = v.AsShort(); break;
    case plat::VarType::kI4: out->u.lVal = v.AsLong(); break;
    case plat::VarType::kR8: out->u.dblVal = v.AsDouble(); break;
    case plat::VarType::kBool: out->u.boolVal = v.AsBool() ? plat::kVariantTrue : plat::kVariantFalse; break;
    // Every error variant leaves as DISP_E_PARAMNOTFOUND, whatever it held.
    case plat::VarType::kError: out->u.scode = plat::DISP_E_PARAMNOTFOUND; break;
    case plat::VarType::kBStr: {
        const plat::String& text = v.AsString();
        // Strings longer than UINT32_MAX / 4 code units are refused, which the caller reports as
        // E_OUTOFMEMORY.
        if (text.size() > UINT32_MAX / 4) return false;
        out->u.bstrVal = QuilnBstrAllocLen(reinterpret_cast<const QuilnOleChar*>(text.data()),
                                           static_cast<std::uint32_t>(text.size()));
        if (!out->u.bstrVal) {
            // Resets the value so the caller never sees a BSTR type over a null pointer.
            QuilnVariantInit(out);
            return false;
        }
        break;
    }
    }
    return true;
}

} // namespace

plat::HRESULT NamesToIds(plat::Dispatch& dispatch, const QuilnBstr* names, std::uint32_t count, std::int32_t* ids)
{
    if (!names || !ids || count == 0) return plat::E_POINTER;
    std::vector<plat::String> wanted;
    for (std::uint32_t i = 0; i < count; ++i) wanted.push_back(FromBstr(names[i]));
    std::vector<plat::DispId> found;
    const plat::HRESULT hr = dispatch.GetIDsOfNames(wanted, &found);
    // Slots past what GetIDsOfNames filled get kDispIdUnknown, so every id is written even when hr
    // reports failure.
    for (std::uint32_t i = 0; i < count; ++i) ids[i] = i < found.size() ? found[i] : plat::kDispIdUnknown;
    return hr;
}

plat::HRESULT InvokeWithCValues(plat::Dispatch& dispatch, std::int32_t id, std::uint32_t flags,
                                const QuilnVariant* args, std::uint32_t count, QuilnVariant* result)
{
    if (count > 0 && !args) return plat::E_POINTER;
    // Clearing the result first leaves it empty on every early return.
    if (result) QuilnVariantInit(result);
    std::vector<plat::Variant> values;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::optional<plat::Variant> v = FromC(args[i]);
        // Returns before Invoke, so nothing runs when any argument cannot be converted.
        if (!v) return plat::DISP_E_TYPEMISMATCH;
        values.push_back(std::move(*v));
    }
    plat::Variant got;
    const plat::HRESULT hr = dispatch.Invoke(id, flags, values, result ? &got : nullptr);
    if (result && plat::Succeeded(hr) && !ToC(got, result)) return plat::E_OUTOFMEMORY;
    return hr;
}
