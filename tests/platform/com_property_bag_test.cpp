// Sizes between pixels and HIMETRIC, the property bag in memory and the exchange that
// saves and loads an object's properties through it.
#include <gtest/gtest.h>

#include "platform/com/embedded_object.h"
#include "platform/com/property_bag.h"

namespace {

using plat::PropertyExchange;
using plat::PropertyMap;
using plat::Ref;
using plat::Size;
using plat::Variant;

TEST(Himetric, ConvertsAtTheDevicesPixelsPerInch)
{
    struct Case {
        Size pixels;
        int dpi;
        Size himetric;
    };
    const Case cases[] = {
        {Size(400, 200), 96, Size(10583, 5292)}, // 10583.3 and 5291.7
        {Size(400, 200), 144, Size(7056, 3528)}, // 7055.6 and 3527.8
        {Size(96, 1), 96, Size(2540, 26)},       // one inch; 26.46
        {Size(0, 0), 96, Size(0, 0)},
        {Size(-10, 3), 120, Size(-212, 64)},     // -211.7 rounds away from zero; 63.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels.cx << "x" << c.pixels.cy << " at " << c.dpi);
        EXPECT_EQ(plat::PixelsToHimetric(c.pixels, c.dpi, c.dpi), c.himetric);
        // Back at the same resolution gives the pixels again.
        EXPECT_EQ(plat::HimetricToPixels(c.himetric, c.dpi, c.dpi), c.pixels);
    }
    // The same HIMETRIC size is more pixels on a denser screen: the initial 400 x 200 of a
    // 96-dpi screen shown on one at 144 dpi.
    EXPECT_EQ(plat::HimetricToPixels(Size(10583, 5292), 144, 144), Size(600, 300));
    EXPECT_EQ(plat::HimetricToPixels(Size(10583, 5292), 192, 96), Size(800, 200));
    // No resolution, and sizes near the end of int's range, give no nonsense.
    EXPECT_EQ(plat::PixelsToHimetric(Size(400, 200), 0, 96), Size());
    EXPECT_EQ(plat::PixelsToHimetric(Size(INT32_MAX, INT32_MIN), 96, 96), Size(INT32_MAX, INT32_MIN));
}

TEST(PropertyMap, ReadsWhatWasWrittenByNameWithoutRegardToCase)
{
    Ref<PropertyMap> bag = Ref<PropertyMap>::Adopt(PropertyMap::Create());
    EXPECT_EQ(bag->Write(u"_Version", Variant::Long(0x10000)), plat::S_OK);
    EXPECT_EQ(bag->Write(u"Caption", Variant::Str(u"12")), plat::S_OK);
    EXPECT_EQ(bag->Write(u"", Variant::Long(1)), plat::E_INVALIDARG);

    struct Case {
        const char16_t* name;
        Variant asked;
        plat::HRESULT result;
        Variant got;
    };
    const Case cases[] = {
        {u"_version", Variant(), plat::S_OK, Variant::Long(0x10000)},          // as stored
        {u"_VERSION", Variant::Str(u""), plat::S_OK, Variant::Str(u"65536")},  // converted
        {u"caption", Variant::Long(0), plat::S_OK, Variant::Long(12)},
        {u"caption", Variant::Bool(false), plat::S_OK, Variant::Bool(true)},
        {u"missing", Variant::Long(7), plat::E_INVALIDARG, Variant::Long(7)},  // untouched
    };
    for (const Case& c : cases) {
        Variant value = c.asked;
        EXPECT_EQ(bag->Read(c.name, &value), c.result) << plat::Utf16ToUtf8(c.name);
        EXPECT_EQ(value, c.got) << plat::Utf16ToUtf8(c.name);
    }
    Variant text = Variant::Long(0);
    ASSERT_EQ(bag->Write(u"caption", Variant::Str(u"words")), plat::S_OK) << "replaces Caption";
    EXPECT_EQ(bag->Read(u"Caption", &text), plat::DISP_E_TYPEMISMATCH);
    EXPECT_EQ(bag->GetValues().size(), 2u);
    EXPECT_EQ(bag->Read(u"x", nullptr), plat::E_POINTER);
}

// A bag that refuses every write, as a full disk would.
class RefusingBag : public plat::Object<plat::PropertyBag> {
public:
    plat::HRESULT Read(plat::StringView, Variant*) override { return plat::E_INVALIDARG; }
    plat::HRESULT Write(plat::StringView, const Variant&) override { return plat::E_ACCESSDENIED; }
};

TEST(PropertyExchange, SavesAndLoadsWithFallbacksForWhatIsMissingOrOutOfRange)
{
    Ref<PropertyMap> bag = Ref<PropertyMap>::Adopt(PropertyMap::Create());
    bag->Write(u"Width", Variant::Long(50));
    bag->Write(u"Huge", Variant::Long(5000));
    bag->Write(u"Word", Variant::Str(u"abc"));
    bag->Write(u"Digits", Variant::Str(u" 42 "));
    PropertyExchange load(*bag.Get(), PropertyExchange::Direction::kLoad);
    ASSERT_TRUE(load.IsLoading());
    struct Case {
        const char16_t* name;
        std::int32_t expected;
    };
    for (const Case& c : {Case{u"Width", 50}, Case{u"Huge", -1}, Case{u"Word", -1}, Case{u"Digits", 42},
                          Case{u"Absent", -1}}) {
        std::int32_t value = 0;
        load.ExchangeLong(c.name, &value, -1, 0, 1000);
        EXPECT_EQ(value, c.expected) << plat::Utf16ToUtf8(c.name);
    }

    std::int32_t width = 77;
    PropertyExchange save(*bag.Get(), PropertyExchange::Direction::kSave);
    save.ExchangeLong(u"Width", &width, 0);
    EXPECT_EQ(save.Result(), plat::S_OK);
    Variant stored;
    ASSERT_EQ(bag->Read(u"Width", &stored), plat::S_OK);
    EXPECT_EQ(stored, Variant::Long(77));

    Ref<RefusingBag> full = Ref<RefusingBag>::Adopt(new RefusingBag());
    PropertyExchange refused(*full.Get(), PropertyExchange::Direction::kSave);
    refused.ExchangeLong(u"Width", &width, 0);
    EXPECT_EQ(refused.Result(), plat::E_ACCESSDENIED);
}

} // namespace
