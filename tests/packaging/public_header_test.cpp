// The public header quiln.h declares, apart from the platform, the types that cross between
// a host and the library. A host compiled against it must meet the platform's objects bit for
// bit: the same layouts, values and virtual slots. Here an object of the platform is called
// only through quiln.h's interfaces.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <functional>
#include <stdexcept>

#include <quiln.h>

#include "control/control_window.h"
#include "control/dispatch_c.h"
#include "platform/base/geometry.h"
#include "platform/com/dispatch.h"
#include "platform/com/embedded_object.h"
#include "platform/com/property_bag.h"

namespace {

// Compares only size and alignment, never member order or offsets, so a type whose fields are
// merely reordered still passes; ModalAnswerStep's fields get their own offsetof checks below.
template <class A, class B>
constexpr bool kSameShape = sizeof(A) == sizeof(B) && alignof(A) == alignof(B);

// These asserts fail the build, not a test run, when a type the host sees in quiln.h differs in
// size or alignment from the platform type it stands for. An object passed across would then be
// read at the wrong offsets or with a wrong stride in arrays.
static_assert(kSameShape<quiln::Guid, plat::Guid>);
static_assert(kSameShape<quiln::Variant, plat::Variant>);
static_assert(kSameShape<quiln::ParamInfo, plat::ParamInfo>);
static_assert(kSameShape<quiln::MemberInfo, plat::MemberInfo>);
static_assert(kSameShape<quiln::InterfaceInfo, plat::InterfaceInfo>);
static_assert(kSameShape<quiln::ExceptionInfo, plat::ExceptionInfo>);
static_assert(kSameShape<quiln::Rect, plat::Rect>);
static_assert(kSameShape<quiln::Size, plat::Size>);
// Hosts pass these verbs straight into DoVerb and compare its result with the invalid-verb code,
// so each constant must equal the platform's value.
static_assert(QUILN_VERB_PRIMARY == plat::kVerbPrimary && QUILN_VERB_SHOW == plat::kVerbShow &&
              QUILN_VERB_PROPERTIES == plat::kVerbProperties && QUILN_OLEOBJ_S_INVALIDVERB == plat::OLEOBJ_S_INVALIDVERB);
static_assert(kSameShape<quiln::MemberKind, plat::MemberKind>);
static_assert(kSameShape<quiln::ModalAnswerStep, ::ModalAnswerStep>);
// Size and alignment alone would accept the same fields in another order; these offsets pin
// controlId, text and textLength where the platform's struct has them.
static_assert(offsetof(quiln::ModalAnswerStep, controlId) == offsetof(::ModalAnswerStep, controlId) &&
              offsetof(quiln::ModalAnswerStep, text) == offsetof(::ModalAnswerStep, text) &&
              offsetof(quiln::ModalAnswerStep, textLength) == offsetof(::ModalAnswerStep, textLength));
// The step kinds and failure codes are compared as plain int values, so the numbers a host writes
// must mean the same things to the library.
static_assert(int{quiln::ModalAnswerStep::kPress} == int{::ModalAnswerStep::kPress} &&
              int{quiln::kStepButtonUnavailable} == int{::kStepButtonUnavailable} &&
              int{quiln::kStepNoRow} == int{::kStepNoRow});

// Every result code quiln.h names has the platform's value.
static_assert(QUILN_S_FALSE == plat::S_FALSE && QUILN_E_NOTIMPL == plat::E_NOTIMPL &&
              QUILN_E_NOINTERFACE == plat::E_NOINTERFACE && QUILN_E_POINTER == plat::E_POINTER &&
              QUILN_E_FAIL == plat::E_FAIL && QUILN_E_UNEXPECTED == plat::E_UNEXPECTED &&
              QUILN_E_INVALIDARG == plat::E_INVALIDARG && QUILN_CLASS_E_NOAGGREGATION == plat::CLASS_E_NOAGGREGATION &&
              QUILN_CLASS_E_CLASSNOTAVAILABLE == plat::CLASS_E_CLASSNOTAVAILABLE &&
              QUILN_SELFREG_E_TYPELIB == plat::SELFREG_E_TYPELIB && QUILN_SELFREG_E_CLASS == plat::SELFREG_E_CLASS &&
              QUILN_DISP_E_MEMBERNOTFOUND == plat::DISP_E_MEMBERNOTFOUND &&
              QUILN_DISP_E_PARAMNOTFOUND == plat::DISP_E_PARAMNOTFOUND &&
              QUILN_DISP_E_TYPEMISMATCH == plat::DISP_E_TYPEMISMATCH &&
              QUILN_DISP_E_UNKNOWNNAME == plat::DISP_E_UNKNOWNNAME && QUILN_DISP_E_EXCEPTION == plat::DISP_E_EXCEPTION &&
              QUILN_DISP_E_OVERFLOW == plat::DISP_E_OVERFLOW && QUILN_DISP_E_BADPARAMCOUNT == plat::DISP_E_BADPARAMCOUNT &&
              QUILN_DISP_E_PARAMNOTOPTIONAL == plat::DISP_E_PARAMNOTOPTIONAL);
// The invoke flags tell Invoke whether a call is a method, a property get or a property put, so
// their bits must match the platform's.
static_assert(QUILN_INVOKE_METHOD == plat::kInvokeMethod && QUILN_INVOKE_PROPERTYGET == plat::kInvokePropertyGet &&
              QUILN_INVOKE_PROPERTYPUT == plat::kInvokePropertyPut);
// Only the seven listed VarType values are compared; they are the types Probe's members below
// carry across the boundary.
static_assert(int(quiln::VarType::kEmpty) == int(plat::VarType::kEmpty) &&
              int(quiln::VarType::kI2) == int(plat::VarType::kI2) && int(quiln::VarType::kI4) == int(plat::VarType::kI4) &&
              int(quiln::VarType::kR8) == int(plat::VarType::kR8) &&
              int(quiln::VarType::kBStr) == int(plat::VarType::kBStr) &&
              int(quiln::VarType::kError) == int(plat::VarType::kError) &&
              int(quiln::VarType::kBool) == int(plat::VarType::kBool));

// Compares sizeof(QuilnGuid) raw bytes, so the ids must agree in every byte, field order and byte
// order included, not just in value.
bool SameGuid(const QuilnGuid& a, const plat::Guid& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A host asks for interfaces by these exported ids, so each must equal, byte for byte, the id the
// platform type reports through Iid().
TEST(PublicHeader, InterfaceIdsAreThePlatforms)
{
    EXPECT_TRUE(SameGuid(QUILN_IID_Unknown, plat::Unknown::Iid()));
    EXPECT_TRUE(SameGuid(QUILN_IID_ClassFactory, plat::ClassFactory::Iid()));
    EXPECT_TRUE(SameGuid(QUILN_IID_Dispatch, plat::Dispatch::Iid()));
    EXPECT_TRUE(SameGuid(QUILN_IID_DispatchC, IDispatchC::Iid()));
    EXPECT_TRUE(SameGuid(QUILN_IID_ControlWindow, IControlWindow::Iid()));
    EXPECT_TRUE(SameGuid(QUILN_IID_EmbeddedObject, plat::EmbeddedObject::Iid()));
    EXPECT_TRUE(SameGuid(QUILN_IID_PropertyBag, plat::PropertyBag::Iid()));
    EXPECT_TRUE(SameGuid(QUILN_IID_PersistPropertyBag, plat::PersistPropertyBag::Iid()));
}

// An embedded object of the platform, and a bag of the platform's handed to it, reached only
// through quiln.h's declarations: every slot lands where the platform has it.
class ProbeObject : public plat::Object<plat::EmbeddedObject, plat::PersistPropertyBag> {
public:
    // Only the show verb succeeds and every other verb gets E_NOTIMPL, so the two verbs the test
    // sends give different answers and show the verb value crossed unchanged.
    plat::HRESULT DoVerb(std::int32_t verb) override { return verb == plat::kVerbShow ? plat::S_OK : plat::E_NOTIMPL; }
    // Writes the stored extent into the caller's storage; the pointer is used directly, so callers
    // must pass one that is not null.
    plat::HRESULT GetExtent(plat::Size* himetric) override
    {
        *himetric = m_extent;
        return plat::S_OK;
    }
    plat::HRESULT SetExtent(const plat::Size& himetric) override
    {
        m_extent = himetric;
        return plat::S_OK;
    }
    // A fixed status value that the test reads back through both the C++ declaration and the C
    // table.
    plat::HRESULT GetMiscStatus(std::uint32_t* status) override
    {
        *status = 0x30191;
        return plat::S_OK;
    }
    // Returns S_FALSE rather than S_OK, so a match shows that this slot's own result reached the
    // host.
    plat::HRESULT InitNew() override { return plat::S_FALSE; }
    // Starts from a long 0 and reads "Width". cx takes the variant's value whatever the read
    // returned, and the read's result is passed back to the caller.
    plat::HRESULT Load(plat::PropertyBag* bag) override
    {
        plat::Variant width = plat::Variant::Long(0);
        const plat::HRESULT hr = bag->Read(u"Width", &width);
        m_extent.cx = width.AsLong();
        return hr;
    }
    // The test reads this back under "width" into a string variant and expects "7", so it relies
    // on the bag matching names without regard to case and giving the value in the type of the
    // variant passed in.
    plat::HRESULT Save(plat::PropertyBag* bag) override { return bag->Write(u"Width", plat::Variant::Long(m_extent.cx)); }

private:
    // The first GetExtent in the test expects exactly these two numbers.
    plat::Size m_extent{10583, 5292};
};

TEST(PublicHeader, AnEmbeddedObjectAndABagAnswerThroughTheHostsDeclarations)
{
    // The Ref owns the object for the whole test. The two interface pointers the test obtains
    // through QueryInterface are released separately at the end.
    plat::Ref<ProbeObject> made = plat::Ref<ProbeObject>::Adopt(new ProbeObject);
    // The inner cast picks the EmbeddedObject base, so the conversion to plat::Unknown names one
    // subobject. The reinterpret_cast then reads that same address as the host's Unknown, which
    // works only if the two vtable layouts agree slot for slot.
    auto* object = reinterpret_cast<quiln::Unknown*>(static_cast<plat::Unknown*>(static_cast<plat::EmbeddedObject*>(made.Get())));
    quiln::EmbeddedObject* embedded = nullptr;
    ASSERT_EQ(object->QueryInterface(QUILN_IID_EmbeddedObject, reinterpret_cast<void**>(&embedded)), QUILN_S_OK);
    // Show gives S_OK and properties gives E_NOTIMPL, as DoVerb above decides.
    EXPECT_EQ(embedded->DoVerb(QUILN_VERB_SHOW), QUILN_S_OK);
    EXPECT_EQ(embedded->DoVerb(QUILN_VERB_PROPERTIES), QUILN_E_NOTIMPL);
    quiln::Size extent;
    ASSERT_EQ(embedded->GetExtent(&extent), QUILN_S_OK);
    EXPECT_EQ(extent.cx, 10583);
    EXPECT_EQ(extent.cy, 5292);
    // The same slots through the C table.
    auto* c = reinterpret_cast<QuilnEmbeddedObject*>(embedded);
    // The C view is the same address read as a struct whose lpVtbl points at the same table; each
    // call passes the object explicitly as its first argument.
    EXPECT_EQ(c->lpVtbl->DoVerb(c, QUILN_VERB_PROPERTIES), QUILN_E_NOTIMPL);
    const QuilnSize other{3, 4};
    // The C slot takes a pointer where the C++ declaration takes a const reference; both must land
    // in SetExtent, which stores 3 x 4.
    EXPECT_EQ(c->lpVtbl->SetExtent(c, &other), QUILN_S_OK);
    QuilnSize got{};
    EXPECT_EQ(c->lpVtbl->GetExtent(c, &got), QUILN_S_OK);
    EXPECT_EQ(got.cx, 3);
    EXPECT_EQ(got.cy, 4);
    std::uint32_t cStatus = 0;
    EXPECT_EQ(c->lpVtbl->GetMiscStatus(c, &cStatus), QUILN_S_OK);
    EXPECT_EQ(cStatus, 0x30191u);
    // Leaves the extent at 7 x 9, so the Save below writes cx as 7.
    EXPECT_EQ(embedded->SetExtent(quiln::Size{7, 9}), QUILN_S_OK);
    std::uint32_t status = 0;
    EXPECT_EQ(embedded->GetMiscStatus(&status), QUILN_S_OK);
    EXPECT_EQ(status, 0x30191u);

    quiln::PersistPropertyBag* persist = nullptr;
    // Asked of the same object, so Load and Save see the extent that was set through the embedded
    // interface.
    ASSERT_EQ(object->QueryInterface(QUILN_IID_PersistPropertyBag, reinterpret_cast<void**>(&persist)), QUILN_S_OK);
    EXPECT_EQ(persist->InitNew(), QUILN_S_FALSE);
    plat::Ref<plat::PropertyMap> bag = plat::Ref<plat::PropertyMap>::Adopt(plat::PropertyMap::Create());
    // The platform's property map is handed to the object only through the host's PropertyBag
    // declaration.
    auto* hostBag = reinterpret_cast<quiln::PropertyBag*>(static_cast<plat::PropertyBag*>(bag.Get()));
    ASSERT_EQ(persist->Save(hostBag), QUILN_S_OK);
    // Starts as an empty string so the bag reports the stored width as text.
    quiln::Variant width = quiln::Variant::Str(u"");
    ASSERT_EQ(hostBag->Read(u"width", &width), QUILN_S_OK);
    EXPECT_EQ(width.AsString(), u"7");
    // The host writes a long 42 under "Width"; Load then reads it and sets cx to 42.
    EXPECT_EQ(hostBag->Write(u"Width", quiln::Variant::Long(42)), QUILN_S_OK);
    ASSERT_EQ(persist->Load(hostBag), QUILN_S_OK);
    ASSERT_EQ(embedded->GetExtent(&extent), QUILN_S_OK);
    EXPECT_EQ(extent.cx, 42);
    // Drops the two references that QueryInterface added; the Ref above still owns the object and
    // frees it when the test ends.
    embedded->Release();
    persist->Release();
}

// An object of the platform with a member of every type that travels, and one that throws.
class Probe : public plat::DispatchObject<Probe> {
public:
    std::int32_t Add(std::int32_t a, std::int32_t b) { return a + b; }
    // The cast is needed because unary minus promotes the short to int.
    std::int16_t Negate(std::int16_t v) { return static_cast<std::int16_t>(-v); }
    double Half(double v) { return v / 2; }
    // Answers 1 or 0; Invoke reports the result as kBool, and the C test sees true as -1 in
    // boolVal.
    plat::AutoBool IsEmpty(const plat::String& text) { return text.empty() ? 1 : 0; }
    plat::String Twice(const plat::String& text) { return text + text; }
    // The message of the thrown exception is what the host is expected to find in ExceptionInfo's
    // description.
    void Fail() { throw std::runtime_error("the disk is full"); }

    // Built once as a function-local static. The numbers 1 to 6 are the DispIds hosts pass to
    // Invoke, and the parameter names are what GetIDsOfNames resolves to positions, as "TEXT" to
    // 0.
    static const plat::DispatchTable& Members()
    {
        static const plat::DispatchTable table(
            plat::Guid::FromText(u"{5B0E4F6C-8D1A-4E27-B3C9-1F2A3B4C5D02}"), u"_DProbe", u"Probe",
            {
                plat::Method(1, u"Add", &Probe::Add, {u"a", u"b"}),
                plat::Method(2, u"Negate", &Probe::Negate, {u"value"}),
                plat::Method(3, u"Half", &Probe::Half, {u"value"}),
                plat::Method(4, u"IsEmpty", &Probe::IsEmpty, {u"text"}),
                plat::Method(5, u"Twice", &Probe::Twice, {u"text"}),
                plat::Method(6, u"Fail", &Probe::Fail),
            });
        return table;
    }
};

TEST(PublicHeader, APlatformObjectAnswersThroughTheHostsDeclarations)
{
    // Held by no Ref, so the counts below trace its lifetime: QueryInterface brings it to 2,
    // AddRef to 3, Release to 2, the later Release of probe to 1, and the final Release on object
    // to 0.
    plat::Dispatch* made = new Probe;
    auto* object = reinterpret_cast<quiln::Unknown*>(static_cast<plat::Unknown*>(made));

    // Unknown's slots: QueryInterface, AddRef, Release.
    quiln::Dispatch* probe = nullptr;
    ASSERT_EQ(object->QueryInterface(QUILN_IID_Dispatch, reinterpret_cast<void**>(&probe)), QUILN_S_OK);
    ASSERT_NE(probe, nullptr);
    // Preset to a value that is not null, so the next check shows that a refused QueryInterface
    // clears the out-parameter.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->QueryInterface(QUILN_IID_ClassFactory, &none), QUILN_E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(probe->AddRef(), 3u);
    EXPECT_EQ(probe->Release(), 2u);

    // Dispatch's slots and the type information's layout.
    EXPECT_EQ(probe->GetTypeInfoCount(), 1u);
    const quiln::InterfaceInfo* info = nullptr;
    // The InterfaceInfo is read through the host's struct, so its name, members, parameters and
    // types must sit where the platform's layout has them.
    ASSERT_EQ(probe->GetTypeInfo(&info), QUILN_S_OK);
    EXPECT_EQ(info->name, u"_DProbe");
    EXPECT_FALSE(info->source);
    ASSERT_EQ(info->members.size(), 6u);
    EXPECT_EQ(info->members[4].name, u"Twice");
    EXPECT_EQ(info->members[4].id, 5);
    ASSERT_EQ(info->members[4].params.size(), 1u);
    EXPECT_EQ(info->members[4].params[0].name, u"text");
    EXPECT_EQ(info->members[4].params[0].type, quiln::VarType::kBStr);
    EXPECT_EQ(info->members[4].result, quiln::VarType::kBStr);
    EXPECT_EQ(info->members[1].result, quiln::VarType::kI2);
    std::vector<quiln::DispId> ids;
    // The first name is looked up without regard to case among members and gives 5. Each later
    // name is a parameter of that member and gives its position, 0 for "text".
    ASSERT_EQ(probe->GetIDsOfNames({u"twice", u"TEXT"}, &ids), QUILN_S_OK);
    EXPECT_EQ(ids, (std::vector<quiln::DispId>{5, 0}));

    // Values of every type both ways through Invoke.
    struct Case {
        const char* what;
        quiln::DispId id;
        std::vector<quiln::Variant> args;
        quiln::VarType type;
        // The expected result for the numeric and bool types; text holds it for strings.
        std::int64_t number;
        std::u16string text;
    } cases[] = {
        {"long", 1, {quiln::Variant::Long(40), quiln::Variant::Short(2)}, quiln::VarType::kI4, 42, u""},
        {"short", 2, {quiln::Variant::Short(7)}, quiln::VarType::kI2, -7, u""},
        {"double", 3, {quiln::Variant::Double(4.0)}, quiln::VarType::kR8, 2, u""},
        {"BOOL true", 4, {quiln::Variant::Str(u"")}, quiln::VarType::kBool, 1, u""},
        {"BOOL false", 4, {quiln::Variant::Str(u"x")}, quiln::VarType::kBool, 0, u""},
        // Long enough to be kept outside the string object itself.
        {"string", 5, {quiln::Variant::Str(u"文档 document text ")}, quiln::VarType::kBStr, 0,
         u"文档 document text 文档 document text "},
        {"number as string", 5, {quiln::Variant::Long(12)}, quiln::VarType::kBStr, 0, u"1212"},
    };
    // Each case invokes one member and checks both the result's type and its value. "long" passes
    // a short 2 to an int32 parameter and gets 42, and "number as string" passes Long(12) to Twice
    // and gets "1212".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quiln::Variant result;
        ASSERT_EQ(probe->Invoke(c.id, QUILN_INVOKE_METHOD, c.args, &result), QUILN_S_OK);
        EXPECT_EQ(result.Type(), c.type);
        // The expected type picks the accessor; the default covers kBStr.
        switch (c.type) {
        case quiln::VarType::kI4: EXPECT_EQ(result.AsLong(), c.number); break;
        case quiln::VarType::kI2: EXPECT_EQ(result.AsShort(), c.number); break;
        // An exact comparison holds because 4.0 / 2 is exactly 2.0.
        case quiln::VarType::kR8: EXPECT_EQ(result.AsDouble(), double(c.number)); break;
        case quiln::VarType::kBool: EXPECT_EQ(result.AsBool(), c.number != 0); break;
        default: EXPECT_EQ(result.AsString(), c.text);
        }
    }

    // Refusals fill the host's out-parameters.
    quiln::ExceptionInfo exception;
    // Fail throws, and the call comes back as DISP_E_EXCEPTION with the interface name as source
    // and the exception's message as description.
    EXPECT_EQ(probe->Invoke(6, QUILN_INVOKE_METHOD, {}, nullptr, &exception), QUILN_DISP_E_EXCEPTION);
    EXPECT_EQ(exception.source, u"_DProbe");
    EXPECT_EQ(exception.description, u"the disk is full");
    // Preset so the test can see that Invoke overwrites it.
    unsigned argError = 99;
    EXPECT_EQ(probe->Invoke(1, QUILN_INVOKE_METHOD, {quiln::Variant::Long(1), quiln::Variant::Str(u"two")}, nullptr,
                            nullptr, &argError),
              QUILN_DISP_E_TYPEMISMATCH);
    // 1 is the position of "two", the argument that cannot become an int32, in the list as
    // written.
    EXPECT_EQ(argError, 1u);
    // Negate's parameter is not optional, so a Missing argument is refused.
    EXPECT_EQ(probe->Invoke(2, QUILN_INVOKE_METHOD, {quiln::Variant::Missing()}, nullptr), QUILN_DISP_E_PARAMNOTOPTIONAL);

    EXPECT_EQ(probe->Release(), 1u);
    // The last reference goes here, and no Ref holds this object afterwards.
    EXPECT_EQ(object->Release(), 0u);
}

// The control's window interface as the library implements it: each member, called through
// the host's declaration, reaches the member of its name. A host built against quiln.h
// meets the library's table slot for slot.
class WindowSlots final : public IControlWindow {
public:
    // Holds the name of the last member called; each check clears it first, so a stale name cannot
    // pass.
    std::string called;

    // QueryInterface is recorded like any other member so the C table's first slot can be checked.
    plat::HRESULT QueryInterface(const plat::Guid&, void**) override { return Mark("QueryInterface"); }
    // AddRef and Release return fixed counts, so the object on the stack is never freed, and the C
    // checks can tell these two slots apart.
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    plat::HRESULT CreateInHost(std::int32_t, std::int32_t) override { return Mark("CreateInHost"); }
    plat::HRESULT ResizeHost(std::int32_t, std::int32_t) override { return Mark("ResizeHost"); }
    plat::HRESULT DestroyInHost() override { return Mark("DestroyInHost"); }
    plat::HRESULT GetWindowRects(plat::Rect*, plat::Rect*) override { return Mark("GetWindowRects"); }
    plat::HRESULT KeyInput(std::int32_t, bool, bool) override { return Mark("KeyInput"); }
    plat::HRESULT PressKey(std::int32_t, std::uint32_t) override { return Mark("PressKey"); }
    plat::HRESULT TypeText(const char16_t*, std::int32_t) override { return Mark("TypeText"); }
    plat::HRESULT MouseInput(std::uint32_t, std::int32_t, std::int32_t, std::uint32_t, std::int32_t) override
    {
        return Mark("MouseInput");
    }
    plat::HRESULT Pump(std::int32_t*) override { return Mark("Pump"); }
    plat::HRESULT NextTimerDelay(std::int64_t*) override { return Mark("NextTimerDelay"); }
    plat::HRESULT UseManualClock(std::int64_t) override { return Mark("UseManualClock"); }
    plat::HRESULT AdvanceClock(std::int64_t) override { return Mark("AdvanceClock"); }
    plat::HRESULT AnswerNextModal(std::int32_t, const char16_t* const*, const std::int32_t*, std::int32_t) override
    {
        return Mark("AnswerNextModal");
    }
    plat::HRESULT SetModalSite(IModalSite*) override { return Mark("SetModalSite"); }
    plat::HRESULT GetUnansweredModalCount(std::int32_t*) override { return Mark("GetUnansweredModalCount"); }
    plat::HRESULT RenderHost(std::int32_t*, std::int32_t*, std::uint32_t*, std::int32_t) override
    {
        return Mark("RenderHost");
    }
    plat::HRESULT GetCaretRect(plat::Rect*) override { return Mark("GetCaretRect"); }
    plat::HRESULT GetCursorId(std::int32_t*) override { return Mark("GetCursorId"); }
    plat::HRESULT ConnectDesktopClipboard(IDesktopClipboard*) override { return Mark("ConnectDesktopClipboard"); }
    plat::HRESULT AnswerNextModalSteps(std::int32_t, const ModalAnswerStep*, std::int32_t, std::int32_t) override
    {
        return Mark("AnswerNextModalSteps");
    }
    plat::HRESULT TakeFailedModalStep(std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*) override
    {
        return Mark("TakeFailedModalStep");
    }
    plat::HRESULT GetSelectedText(char16_t*, std::int32_t, std::int32_t*) override { return Mark("GetSelectedText"); }
    plat::HRESULT AskLine(const char16_t*, std::int32_t, const char16_t*, std::int32_t, const char16_t*, std::int32_t,
                          char16_t*, std::int32_t, std::int32_t*) override
    {
        return Mark("AskLine");
    }
    plat::HRESULT GetPageViewSize(std::int32_t*, std::int32_t*) override { return Mark("GetPageViewSize"); }

private:
    plat::HRESULT Mark(const char* name)
    {
        called = name;
        return plat::S_OK;
    }
};

TEST(PublicHeader, TheControlWindowsMembersKeepTheirSlots)
{
    WindowSlots slots;
    // The address of the Unknown base is read as the host's IControlWindow, so every call below
    // goes through the host's vtable layout.
    auto* host = reinterpret_cast<quiln::IControlWindow*>(static_cast<plat::Unknown*>(&slots));
    quiln::Rect rect;
    std::int32_t n = 0;
    std::int64_t ms = 0;
    quiln::ModalAnswerStep step;
    const struct {
        const char* member;
        std::function<QuilnHResult()> call;
    } cases[] = {
        {"CreateInHost", [&] { return host->CreateInHost(1, 1); }},
        {"ResizeHost", [&] { return host->ResizeHost(1, 1); }},
        {"DestroyInHost", [&] { return host->DestroyInHost(); }},
        {"GetWindowRects", [&] { return host->GetWindowRects(&rect, &rect); }},
        {"KeyInput", [&] { return host->KeyInput(1, true, false); }},
        {"PressKey", [&] { return host->PressKey(1, 0); }},
        {"TypeText", [&] { return host->TypeText(u"a", 1); }},
        {"MouseInput", [&] { return host->MouseInput(0x200, 1, 1, 0, 0); }},
        {"Pump", [&] { return host->Pump(&n); }},
        {"NextTimerDelay", [&] { return host->NextTimerDelay(&ms); }},
        {"UseManualClock", [&] { return host->UseManualClock(0); }},
        {"AdvanceClock", [&] { return host->AdvanceClock(0); }},
        {"AnswerNextModal", [&] { return host->AnswerNextModal(1, nullptr, nullptr, 0); }},
        {"SetModalSite", [&] { return host->SetModalSite(nullptr); }},
        {"GetUnansweredModalCount", [&] { return host->GetUnansweredModalCount(&n); }},
        {"RenderHost", [&] { return host->RenderHost(&n, &n, nullptr, 0); }},
        {"GetCaretRect", [&] { return host->GetCaretRect(&rect); }},
        {"GetCursorId", [&] { return host->GetCursorId(&n); }},
        {"ConnectDesktopClipboard", [&] { return host->ConnectDesktopClipboard(nullptr); }},
        {"AnswerNextModalSteps", [&] { return host->AnswerNextModalSteps(1, &step, 1, 7); }},
        {"TakeFailedModalStep", [&] { return host->TakeFailedModalStep(&n, &n, &n, &n); }},
        {"GetSelectedText", [&] { return host->GetSelectedText(nullptr, 0, &n); }},
        {"AskLine", [&] { return host->AskLine(u"t", 1, u"p", 1, u"", 0, nullptr, 0, &n); }},
        {"GetPageViewSize", [&] { return host->GetPageViewSize(&n, &n); }},
    };
    // Each member must return S_OK and leave its own name, which pins every slot in the C++ table
    // to the member of that name.
    for (const auto& c : cases) {
        slots.called.clear();
        EXPECT_EQ(c.call(), QUILN_S_OK) << c.member;
        EXPECT_EQ(slots.called, c.member);
    }

    // The same slots through the C table.
    auto* w = reinterpret_cast<QuilnControlWindow*>(static_cast<plat::Unknown*>(&slots));
    // The C table is the same vtable read as the host's C struct; its first three entries are
    // QueryInterface, AddRef and Release.
    const QuilnControlWindowVtbl* v = w->lpVtbl;
    QuilnRect crect;
    QuilnModalAnswerStep cstep{};
    // Not null-terminated; the calls pass its length 1 explicitly.
    const QuilnOleChar one[] = {'a'};
    void* out = nullptr;
    const struct {
        const char* member;
        std::function<QuilnHResult()> call;
    } cCases[] = {
        {"QueryInterface", [&] { return v->QueryInterface(w, &QUILN_IID_Unknown, &out); }},
        {"CreateInHost", [&] { return v->CreateInHost(w, 1, 1); }},
        {"ResizeHost", [&] { return v->ResizeHost(w, 1, 1); }},
        {"DestroyInHost", [&] { return v->DestroyInHost(w); }},
        {"GetWindowRects", [&] { return v->GetWindowRects(w, &crect, &crect); }},
        {"KeyInput", [&] { return v->KeyInput(w, 1, true, false); }},
        {"PressKey", [&] { return v->PressKey(w, 1, 0); }},
        {"TypeText", [&] { return v->TypeText(w, one, 1); }},
        {"MouseInput", [&] { return v->MouseInput(w, 0x200, 1, 1, 0, 0); }},
        {"Pump", [&] { return v->Pump(w, &n); }},
        {"NextTimerDelay", [&] { return v->NextTimerDelay(w, &ms); }},
        {"UseManualClock", [&] { return v->UseManualClock(w, 0); }},
        {"AdvanceClock", [&] { return v->AdvanceClock(w, 0); }},
        {"AnswerNextModal", [&] { return v->AnswerNextModal(w, 1, nullptr, nullptr, 0); }},
        {"SetModalSite", [&] { return v->SetModalSite(w, nullptr); }},
        {"GetUnansweredModalCount", [&] { return v->GetUnansweredModalCount(w, &n); }},
        {"RenderHost", [&] { return v->RenderHost(w, &n, &n, nullptr, 0); }},
        {"GetCaretRect", [&] { return v->GetCaretRect(w, &crect); }},
        {"GetCursorId", [&] { return v->GetCursorId(w, &n); }},
        {"ConnectDesktopClipboard", [&] { return v->ConnectDesktopClipboard(w, nullptr); }},
        {"AnswerNextModalSteps", [&] { return v->AnswerNextModalSteps(w, 1, &cstep, 1, 7); }},
        {"TakeFailedModalStep", [&] { return v->TakeFailedModalStep(w, &n, &n, &n, &n); }},
        {"GetSelectedText", [&] { return v->GetSelectedText(w, nullptr, 0, &n); }},
        {"AskLine", [&] { return v->AskLine(w, one, 1, one, 1, nullptr, 0, nullptr, 0, &n); }},
        {"GetPageViewSize", [&] { return v->GetPageViewSize(w, &n, &n); }},
    };
    // The same checks through the C table, with QueryInterface included because it records a name
    // like the others.
    for (const auto& c : cCases) {
        slots.called.clear();
        EXPECT_EQ(c.call(), QUILN_S_OK) << c.member;
        EXPECT_EQ(slots.called, c.member);
    }
    // The fixed counts from WindowSlots show that the AddRef and Release slots are not swapped.
    EXPECT_EQ(v->AddRef(w), 2u);
    EXPECT_EQ(v->Release(w), 1u);
}

// The members for C hosts: a dispatch object of the platform reached through QuilnDispatch,
// with strings as QuilnBstr and values as QuilnVariant both ways.
class ProbeC final : public plat::Object<IDispatchC> {
public:
    // Both C entries forward to helpers that act on the wrapped Probe, so C hosts reach the same
    // members and DispIds as the C++ test above.
    plat::HRESULT NamesToIdsC(const QuilnBstr* names, std::uint32_t count, std::int32_t* ids) override
    {
        return NamesToIds(*m_probe.Get(), names, count, ids);
    }
    plat::HRESULT InvokeC(std::int32_t id, std::uint32_t flags, const QuilnVariant* args, std::uint32_t count,
                          QuilnVariant* result) override
    {
        return InvokeWithCValues(*m_probe.Get(), id, flags, args, count, result);
    }

private:
    // Owned here, and freed when the ProbeC object is freed.
    plat::Ref<Probe> m_probe = plat::Ref<Probe>::Adopt(new Probe);
};

// Builds a string variant from UTF-8; the string it allocates must be freed with
// QuilnVariantClear.
QuilnVariant CText(const char* utf8)
{
    QuilnVariant v;
    QuilnVariantInit(&v);
    v.vt = QUILN_VT_BSTR;
    v.u.bstrVal = QuilnBstrFromUtf8(utf8);
    return v;
}

QuilnVariant CLong(std::int32_t n)
{
    QuilnVariant v;
    QuilnVariantInit(&v);
    v.vt = QUILN_VT_I4;
    v.u.lVal = n;
    return v;
}

TEST(PublicHeader, CHostsCallMembersWithCValues)
{
    plat::Ref<ProbeC> made = plat::Ref<ProbeC>::Adopt(new ProbeC);
    auto* unknown = reinterpret_cast<QuilnUnknown*>(static_cast<plat::Unknown*>(made.Get()));
    QuilnDispatch* probe = nullptr;
    // The DispatchC id is asked for, and the answer is used through QuilnDispatch's C table.
    ASSERT_EQ(unknown->lpVtbl->QueryInterface(unknown, &QUILN_IID_DispatchC, reinterpret_cast<void**>(&probe)),
              QUILN_S_OK);

    QuilnBstr names[] = {QuilnBstrFromUtf8("TWICE"), QuilnBstrFromUtf8("text"), QuilnBstrFromUtf8("nothing")};
    std::int32_t ids[3] = {};
    // Only the first two names are looked up: "TWICE" gives member 5, and "text" gives its
    // parameter position 0.
    EXPECT_EQ(probe->lpVtbl->GetIDsOfNames(probe, names, 2, ids), QUILN_S_OK);
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(ids[1], 0);
    // An unknown name is refused and sets its id to -1.
    EXPECT_EQ(probe->lpVtbl->GetIDsOfNames(probe, names + 2, 1, ids), QUILN_DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], -1);
    for (QuilnBstr name : names) QuilnBstrFree(name);

    // Text beyond ASCII and beyond the basic plane, both ways.
    QuilnVariant args[2] = {CText("文档 𝄞 text"), CLong(0)};
    QuilnVariant result;
    // The count is 1, so only args[0] is passed; args[1] is not read.
    ASSERT_EQ(probe->lpVtbl->Invoke(probe, 5, QUILN_INVOKE_METHOD, args, 1, &result), QUILN_S_OK);
    ASSERT_EQ(result.vt, QUILN_VT_BSTR);
    const std::u16string twice = u"文档 𝄞 text文档 𝄞 text";
    // The length is counted in UTF-16 units, so the character outside the basic plane counts
    // twice, as a surrogate pair.
    ASSERT_EQ(QuilnBstrLen(result.u.bstrVal), twice.size());
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(result.u.bstrVal), twice.size()), twice);
    // The string is also null-terminated past its length.
    EXPECT_EQ(result.u.bstrVal[twice.size()], 0);
    // Clearing frees the string and leaves the variant empty.
    QuilnVariantClear(&result);
    EXPECT_EQ(result.vt, QUILN_VT_EMPTY);
    QuilnVariantClear(&args[0]);

    // Safe to overwrite args[0] here because its string was freed just above.
    args[0] = CLong(40);
    args[1] = CLong(2);
    ASSERT_EQ(probe->lpVtbl->Invoke(probe, 1, QUILN_INVOKE_METHOD, args, 2, &result), QUILN_S_OK);
    EXPECT_EQ(result.vt, QUILN_VT_I4);
    EXPECT_EQ(result.u.lVal, 42);
    args[0] = CText("");
    ASSERT_EQ(probe->lpVtbl->Invoke(probe, 4, QUILN_INVOKE_METHOD, args, 1, &result), QUILN_S_OK);
    EXPECT_EQ(result.vt, QUILN_VT_BOOL);
    // True crosses as -1, the all-bits-set boolean value of the variant.
    EXPECT_EQ(result.u.boolVal, -1);
    QuilnVariantClear(&args[0]);
    // A type the interface does not carry, and an exception, are refusals.
    args[0].vt = 77;
    // The unknown vt 77 cannot be converted to Negate's short parameter.
    EXPECT_EQ(probe->lpVtbl->Invoke(probe, 2, QUILN_INVOKE_METHOD, args, 1, &result), QUILN_DISP_E_TYPEMISMATCH);
    // With no arguments and no result pointer, the exception from Fail is still reported.
    EXPECT_EQ(probe->lpVtbl->Invoke(probe, 6, QUILN_INVOKE_METHOD, nullptr, 0, nullptr), QUILN_DISP_E_EXCEPTION);
    // A broken UTF-8 sequence becomes one U+FFFD.
    QuilnBstr bad = QuilnBstrFromUtf8("a\xE6\x96" "b\xFF");
    // Four units come back: 'a', one U+FFFD for the cut-off sequence E6 96, 'b', and one for FF.
    // The literal is split after \x96 so that b is not read as another hex digit of the escape.
    ASSERT_EQ(QuilnBstrLen(bad), 4u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bad), 4), u"a\uFFFDb\uFFFD");
    QuilnBstrFree(bad);
    // Releases the reference QueryInterface added; the Ref still owns the object.
    probe->lpVtbl->Release(probe);
}

} // namespace
