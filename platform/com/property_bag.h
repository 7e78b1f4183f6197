// Persistence of an object's properties by name: the object writes each of its properties
// as a named value into a bag the host keeps (a file, a page's parameters) and reads them
// back from it when it is made again. A property the bag does not hold keeps its default,
// so a bag written by an older or newer version of the object reads without failing.
#pragma once
#include <cstdint>
#include <map>

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace plat {

// The host's side: a set of named values.
class PropertyBag : public Unknown {
public:
    static const Guid& Iid();
    // The named value (names compare without regard to case). When *value holds a type on
    // entry, the stored value is converted to it (ChangeType); an empty *value takes the
    // value as stored. E_INVALIDARG when the bag has no such value, the conversion's error
    // when it does not convert; *value is set only on success.
    virtual HRESULT Read(StringView name, Variant* value) = 0;
    // Stores the value under the name, replacing one stored before.
    virtual HRESULT Write(StringView name, const Variant& value) = 0;
};

// The object's side: how a host has the object fill a bag and read one.
class PersistPropertyBag : public Unknown {
public:
    static const Guid& Iid();
    // The object starts with its defaults (no bag).
    virtual HRESULT InitNew() = 0;
    // The object takes its properties from the bag: its defaults first, then every value the
    // bag holds that the object knows. E_POINTER without a bag.
    virtual HRESULT Load(PropertyBag* bag) = 0;
    // The object writes all its properties into the bag. E_POINTER without a bag.
    virtual HRESULT Save(PropertyBag* bag) = 0;
};

// A bag in memory, in the order of its names.
class PropertyMap : public Object<PropertyBag> {
public:
    static PropertyMap* Create() { return new PropertyMap(); }
    HRESULT Read(StringView name, Variant* value) override;
    HRESULT Write(StringView name, const Variant& value) override;

    struct NoCase {
        bool operator()(const String& a, const String& b) const;
    };
    using Values = std::map<String, Variant, NoCase>;
    const Values& GetValues() const { return m_values; }

private:
    PropertyMap() = default;
    Values m_values;
};

// One pass of an object's property exchange: the same calls save the object's properties
// into the bag or load them from it, so that the two directions never drift apart.
class PropertyExchange {
public:
    enum class Direction { kLoad, kSave };
    PropertyExchange(PropertyBag& bag, Direction direction) : m_bag(bag), m_direction(direction) {}
    bool IsLoading() const { return m_direction == Direction::kLoad; }

    // Saving writes *value; loading sets *value from the bag, or to `fallback` when the bag
    // has no such value or it is not a whole number in [low, high].
    void ExchangeLong(StringView name, std::int32_t* value, std::int32_t fallback,
                      std::int32_t low = INT32_MIN, std::int32_t high = INT32_MAX);
    // The bag's first refusal of a value saved, S_OK when it took them all.
    HRESULT Result() const { return m_result; }

private:
    PropertyBag& m_bag;
    Direction m_direction;
    HRESULT m_result = S_OK;
};

} // namespace plat
