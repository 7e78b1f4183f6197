// The control as an embedded object: its verbs, its extent, the properties it saves into a
// host's bag and reads back, the first click into it while something else has the focus,
// and the picture it gives before its window exists.
#include <gtest/gtest.h>

#include <string>

#include "control/quiln_app.h"
#include "control/quiln_ctrl.h"
#include "document/doc_body.h"
#include "document/ql_doc.h"
#include "editor/ql_main.h"
#include "editor/ql_ruler.h"
#include "editor/ql_view.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/property_frame.h"
#include "tests/platform/ui_test_window.h"

namespace {

using plat::Size;
using plat::Variant;

// The control over the top of a host window, and below it another window of the host's
// that can hold the focus instead (another part of the page).
class EmbeddedControl : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_host.Create(nullptr, plat::Rect{0, 0, 800, 600}, plat::kWsVisible));
        ASSERT_TRUE(m_other.Create(&m_host, plat::Rect{0, 500, 800, 600}, plat::kWsChild | plat::kWsVisible));
        m_control = CQuilnCtrl::CreateObject();
        ASSERT_TRUE(m_control->CreateControl(&m_host, plat::Rect{0, 0, 800, 500}));
        plat::PumpMessages();
    }
    void TearDown() override
    {
        m_control->Release();
        m_host.Destroy();
        UiTest::TearDown();
    }

    bool ControlHasFocus() const
    {
        plat::Window* focus = plat::GetFocus();
        return focus && (focus == m_control || focus->IsDescendantOf(m_control));
    }
    CDocBody& body() const { return *m_control->GetMainFrame()->GetMainDoc()->GetBody(); }
    void Click(plat::Point at)
    {
        ASSERT_EQ(m_control->MouseInput(plat::kWmMouseMove, at.x, at.y, 0, 0), plat::S_OK);
        ASSERT_EQ(m_control->MouseInput(plat::kWmLButtonDown, at.x, at.y, plat::kMkLButton, 0), plat::S_OK);
        ASSERT_EQ(m_control->MouseInput(plat::kWmLButtonUp, at.x, at.y, 0, 0), plat::S_OK);
        plat::PumpMessages();
    }

    uitest::TestWindow m_host{"host"};
    uitest::TestWindow m_other{"other"};
    CQuilnCtrl* m_control = nullptr;
};

// What the property frame showed, as the answerer saw it.
struct ShownFrame {
    plat::String title;
    std::vector<plat::String> texts;
    bool applyEnabled = true;
};

// Queues an answer that records the frame and presses its button `answer`.
void AnswerPropertyFrame(ShownFrame* shown, int answer)
{
    plat::AnswerNextModal([shown, answer](const plat::ModalRecord& run) -> std::optional<int> {
        plat::Dialog* dialog = plat::DialogOf(run);
        if (!dialog) return std::nullopt;
        shown->title = dialog->GetTemplate().title;
        for (plat::Control* control : dialog->GetControls()) shown->texts.push_back(dialog->GetDlgItemText(control->GetId()));
        for (const plat::DialogItemTemplate& item : dialog->GetTemplate().items)
            if (item.className == plat::kStaticClass || item.className == plat::kButtonClass)
                shown->texts.push_back(item.text);
        shown->applyEnabled = dialog->IsDlgItemEnabled(plat::kIdApplyNow);
        if (dialog->PressButton(answer)) return std::nullopt;
        return answer;
    });
}

bool Holds(const std::vector<plat::String>& texts, plat::StringView text)
{
    return std::find(texts.begin(), texts.end(), plat::String(text)) != texts.end();
}

TEST_F(EmbeddedControl, VerbsActivateTheControlOrShowItsPropertyPage)
{
    enum class Does { kActivates, kShowsProperties, kNothing };
    struct Case {
        std::int32_t verb;
        plat::HRESULT result;
        Does does;
    };
    const Case cases[] = {
        {plat::kVerbShow, plat::S_OK, Does::kActivates},
        {CQuilnCtrl::kVerbEdit, plat::S_OK, Does::kActivates},
        {plat::kVerbProperties, plat::S_OK, Does::kShowsProperties},
        {CQuilnCtrl::kVerbShowProperties, plat::S_OK, Does::kShowsProperties},
        // A number past the control's list runs its primary verb, Edit.
        {7, plat::OLEOBJ_S_INVALIDVERB, Does::kActivates},
        // Standard verbs the control does not offer: hide, open, and one nobody defined.
        {-3, plat::E_NOTIMPL, Does::kNothing},
        {-2, plat::E_NOTIMPL, Does::kNothing},
        {-99, plat::E_NOTIMPL, Does::kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "verb " << c.verb);
        plat::SetFocus(&m_other);
        plat::ClearModalLog();
        ShownFrame shown;
        if (c.does == Does::kShowsProperties) AnswerPropertyFrame(&shown, plat::kIdOk);
        EXPECT_EQ(m_control->DoVerb(c.verb), c.result);
        plat::PumpMessages();
        EXPECT_EQ(ControlHasFocus(), c.does == Does::kActivates);
        const std::vector<plat::ModalRecord> runs = plat::GetModalLog();
        if (c.does != Does::kShowsProperties) {
            EXPECT_TRUE(runs.empty());
            continue;
        }
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_TRUE(runs[0].answered);
        EXPECT_EQ(runs[0].answer, plat::kIdOk);
        EXPECT_EQ(shown.title, u"Quiln Control 属性");
        EXPECT_TRUE(Holds(shown.texts, u"General")) << "the page's caption";
        EXPECT_TRUE(Holds(shown.texts, u"TODO: Place controls to manipulate properties of Quiln Control on this dialog."));
        EXPECT_FALSE(shown.applyEnabled) << "the page has nothing to apply";
    }
}

TEST_F(EmbeddedControl, EditSendsTheUsersTextToTheDocumentAndThePropertyFrameNeedsAnAnswer)
{
    plat::SetFocus(&m_other);
    EXPECT_EQ(m_control->TypeText(u"ab", 2), plat::S_OK);
    plat::PumpMessages();
    EXPECT_EQ(body().GetCount(), 1) << "the text went to the other window";

    ASSERT_EQ(m_control->DoVerb(plat::kVerbShow), plat::S_OK);
    EXPECT_EQ(m_control->TypeText(u"ab", 2), plat::S_OK);
    plat::PumpMessages();
    EXPECT_EQ(body().GetCount(), 3);
    EXPECT_EQ(body().GetCaretPos().m_index, 2);
    plat::Rect caret;
    EXPECT_EQ(m_control->GetCaretRect(&caret), plat::S_OK) << "the caret shows";

    // Cancel closes the frame as OK does; nobody to answer it is a failure.
    ShownFrame shown;
    AnswerPropertyFrame(&shown, plat::kIdCancel);
    EXPECT_EQ(m_control->DoVerb(plat::kVerbProperties), plat::S_OK);
    EXPECT_EQ(plat::GetModalLog().back().answer, plat::kIdCancel);
    EXPECT_EQ(m_control->DoVerb(plat::kVerbProperties), plat::E_FAIL);
}

// A control no host window holds yet.
class ControlObject : public uitest::UiTest {};

TEST_F(ControlObject, VerbsAndPictureBeforeTheWindowIsMade)
{
    CQuilnCtrl* control = CQuilnCtrl::CreateObject();
    plat::Ref<plat::EmbeddedObject> object;
    ASSERT_EQ(control->QueryInterface(plat::EmbeddedObject::Iid(), object.Slot()), plat::S_OK);
    std::uint32_t status = 0;
    EXPECT_EQ(object->GetMiscStatus(&status), plat::S_OK);
    EXPECT_EQ(status, CQuilnCtrl::kMiscStatus);
    EXPECT_EQ(object->DoVerb(plat::kVerbShow), plat::E_UNEXPECTED) << "nothing to activate yet";
    plat::AnswerNextModal(plat::kIdOk);
    EXPECT_EQ(object->DoVerb(plat::kVerbProperties), plat::S_OK) << "the page needs no window";

    // The picture is the control drawn at its extent: grey all over.
    for (Size pixels : {Size(400, 200), Size(37, 12)}) {
        if (pixels != Size(400, 200)) {
            ASSERT_EQ(object->SetExtent(plat::PixelsToHimetric(pixels, 96, 96)), plat::S_OK);
        }
        std::int32_t width = 0, height = 0;
        ASSERT_EQ(control->RenderHost(&width, &height, nullptr, 0), plat::S_OK);
        ASSERT_EQ(Size(width, height), pixels);
        std::vector<std::uint32_t> pixelsOut(static_cast<std::size_t>(width * height), 0xFFFFFFFF);
        ASSERT_EQ(control->RenderHost(&width, &height, pixelsOut.data(), width), plat::S_OK);
        EXPECT_EQ(std::count(pixelsOut.begin(), pixelsOut.end(), 0x808080u), width * height);
        EXPECT_EQ(control->RenderHost(&width, &height, pixelsOut.data(), width - 1), plat::E_INVALIDARG);
    }
    EXPECT_EQ(object->SetExtent(Size(0, 100)), plat::E_INVALIDARG);

    // Once the window is made the picture is the host window's, with the editor in it.
    ASSERT_EQ(control->CreateInHost(300, 240), plat::S_OK);
    std::int32_t width = 0, height = 0;
    ASSERT_EQ(control->RenderHost(&width, &height, nullptr, 0), plat::S_OK);
    EXPECT_EQ(Size(width, height), Size(300, 240));
    Size extent;
    ASSERT_EQ(object->GetExtent(&extent), plat::S_OK);
    EXPECT_EQ(extent, plat::PixelsToHimetric(Size(300, 240), 96, 96)) << "the window's size is the extent";
    control->DestroyInHost();
    object.Reset();
    control->Release();
}

TEST_F(ControlObject, SavesItsVersionAndExtentAndReadsBagsOfOtherVersions)
{
    auto newControl = [] { return plat::Ref<CQuilnCtrl>::Adopt(CQuilnCtrl::CreateObject()); };
    auto newBag = [] { return plat::Ref<plat::PropertyMap>::Adopt(plat::PropertyMap::Create()); };
    const Size initial(10583, 5292); // 400 x 200 pixels at 96 dpi

    plat::Ref<CQuilnCtrl> control = newControl();
    plat::Ref<plat::PersistPropertyBag> persist;
    ASSERT_EQ(control->QueryInterface(plat::PersistPropertyBag::Iid(), persist.Slot()), plat::S_OK);
    plat::Ref<plat::PropertyMap> saved = newBag();
    ASSERT_EQ(persist->Save(saved.Get()), plat::S_OK);
    EXPECT_EQ(saved->GetValues(), (plat::PropertyMap::Values{{u"_ExtentX", Variant::Long(initial.cx)},
                                                              {u"_ExtentY", Variant::Long(initial.cy)},
                                                              {u"_StockProps", Variant::Long(0)},
                                                              {u"_Version", Variant::Long(0x10000)}}));
    EXPECT_EQ(persist->Save(nullptr), plat::E_POINTER);
    EXPECT_EQ(persist->Load(nullptr), plat::E_POINTER);

    // A bag the control reads: what it writes, one of a newer version with values this
    // version does not know, and ones with values it cannot take.
    struct Case {
        const char* name;
        std::vector<std::pair<plat::String, Variant>> values;
        Size extent;
    };
    const Case cases[] = {
        {"this version's", {{u"_Version", Variant::Long(0x10000)}, {u"_ExtentX", Variant::Long(5000)},
                            {u"_ExtentY", Variant::Long(3000)}, {u"_StockProps", Variant::Long(0)}}, Size(5000, 3000)},
        {"a newer version's", {{u"_Version", Variant::Long(0x20003)}, {u"_ExtentX", Variant::Str(u"6000")},
                               {u"_ExtentY", Variant::Long(4000)}, {u"_StockProps", Variant::Long(0x1FF)},
                               {u"Zoom", Variant::Str(u"150%")}}, Size(6000, 4000)},
        {"without an extent", {{u"_Version", Variant::Long(0x10000)}}, initial},
        {"an unreadable extent", {{u"_ExtentX", Variant::Str(u"wide")}, {u"_ExtentY", Variant::Long(-5)}}, initial},
        {"an empty bag", {}, initial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::Ref<plat::PropertyMap> bag = newBag();
        for (const auto& [name, value] : c.values) bag->Write(name, value);
        plat::Ref<CQuilnCtrl> loaded = newControl();
        // Whatever the control held before is replaced by the bag's values or defaults.
        loaded->SetExtent(Size(123, 456));
        EXPECT_EQ(loaded->Load(bag.Get()), plat::S_OK);
        Size extent;
        loaded->GetExtent(&extent);
        EXPECT_EQ(extent, c.extent);
        // What it saves again carries its own version.
        plat::Ref<plat::PropertyMap> again = newBag();
        ASSERT_EQ(loaded->Save(again.Get()), plat::S_OK);
        Variant version;
        ASSERT_EQ(again->Read(u"_Version", &version), plat::S_OK);
        EXPECT_EQ(version, Variant::Long(CQuilnCtrl::kVersion));
    }

    // A reset, and a new start without a bag, give the defaults back.
    control->SetExtent(Size(800, 900));
    control->OnResetState();
    Size extent;
    control->GetExtent(&extent);
    EXPECT_EQ(extent, initial);
    control->SetExtent(Size(800, 900));
    EXPECT_EQ(persist->InitNew(), plat::S_OK);
    control->GetExtent(&extent);
    EXPECT_EQ(extent, initial);
}

// The first press into a control that does not have the focus activates it and is also
// the click: on the text it places the caret there, on a part of the frame that takes no
// focus of its own the control still takes it.
TEST_F(EmbeddedControl, TheFirstClickActivatesTheControlAndIsAClickToo)
{
    for (char16_t c : std::u16string(u"abcdefgh")) plat::SendMessage(m_control, plat::kWmChar, c, 1);
    body().SetCaret(CTextPos(3, body().GetName()));
    plat::PumpMessages();
    plat::Rect third;
    ASSERT_EQ(m_control->GetCaretRect(&third), plat::S_OK);
    body().SetCaret(CTextPos(8, body().GetName()));
    plat::PumpMessages();

    plat::SetFocus(&m_other);
    Click(plat::Point(third.left + 1, (third.top + third.bottom) / 2));
    EXPECT_TRUE(ControlHasFocus());
    EXPECT_EQ(body().GetCaretPos().m_index, 3) << "one click activated and placed the caret";

    CQlRuler* ruler = m_control->GetMainFrame()->GetMainView()->GetRuler();
    ASSERT_TRUE(ruler && ruler->IsWindowVisible());
    const plat::Point onRuler = ruler->ClientToScreen(plat::Point(ruler->GetClientRect().Width() / 2, 5));
    const plat::Point hostOrigin = m_host.ClientToScreen(plat::Point(0, 0));
    plat::SetFocus(&m_other);
    Click(plat::Point(onRuler.x - hostOrigin.x, onRuler.y - hostOrigin.y));
    EXPECT_TRUE(ControlHasFocus());
    EXPECT_EQ(body().GetCaretPos().m_index, 3);

    // A press on the host's own window leaves the control as it is.
    Click(plat::Point(400, 550));
    EXPECT_EQ(plat::GetFocus(), m_control) << "the other window takes no focus by itself";
}

} // namespace
