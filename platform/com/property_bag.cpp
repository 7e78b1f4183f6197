/*
 * An in-memory property bag whose names compare without regard to ASCII case, and the loading and
 * saving of whole-number properties through any bag. ExchangeLong relies on Read converting a
 * stored value to the type the caller's Variant already holds, which is kI4 here.
 */
#include "platform/com/property_bag.h"

#include <algorithm>

namespace plat {

const Guid& PropertyBag::Iid()
{
    static const Guid iid = Guid::FromText(u"{9A1F6C30-27D4-4B5E-8E13-C2F07B64A1D9}");
    return iid;
}

const Guid& PersistPropertyBag::Iid()
{
    static const Guid iid = Guid::FromText(u"{5D07E9A4-81B2-4C6F-A3D8-6F2E19B0C475}");
    return iid;
}

// Only A to Z are folded to lower case, so "Zoom" and "zoom" are one key, while other letters keep
// their case.
bool PropertyMap::NoCase::operator()(const String& a, const String& b) const
{
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char16_t x, char16_t y) { return lower(x) < lower(y); });
}

HRESULT PropertyMap::Read(StringView name, Variant* value)
{
    if (!value) return E_POINTER;
    const auto found = m_values.find(String(name));
    if (found == m_values.end()) return E_INVALIDARG;
    if (value->IsEmpty()) {
        *value = found->second;
        return S_OK;
    }
    return ChangeType(found->second, value->Type(), value);
}

HRESULT PropertyMap::Write(StringView name, const Variant& value)
{
    if (name.empty()) return E_INVALIDARG;
    // When the name is already present, the key keeps its first spelling and only the value is
    // replaced.
    m_values.insert_or_assign(String(name), value);
    return S_OK;
}

void PropertyExchange::ExchangeLong(StringView name, std::int32_t* value, std::int32_t fallback, std::int32_t low,
                                    std::int32_t high)
{
    if (!IsLoading()) {
        const HRESULT hr = m_bag.Write(name, Variant::Long(*value));
        // Only the first refusal is kept, and later properties are still written.
        if (Failed(hr) && Succeeded(m_result)) m_result = hr;
        return;
    }
    Variant read = Variant::Long(0);
    // A failed read or a value outside [low, high] gives fallback, never the value *value held
    // before.
    const bool found = Succeeded(m_bag.Read(name, &read)) && read.Type() == VarType::kI4 && read.AsLong() >= low &&
                       read.AsLong() <= high;
    *value = found ? read.AsLong() : fallback;
}

} // namespace plat
