// The About box and its links, driven by the mouse as a user drives them: hover colours, a
// click through a replaced opener (visited, or the error box and still unvisited), the
// schemes that never reach the opener, and how a link takes its text and its size.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/about_dlg.h"
#include "editor/link_static.h"
#include "platform/base/address_opener.h"
#include "platform/gfx/sys_colors.h"
#include "platform/ui/focus.h"
#include "platform/ui/message.h"
#include "resources/res_editor_dialogs.h"
#include "tests/editor/editor_test_support.h"
#include "tests/platform/ui_test_window.h"
#include "tests/support/pixel_probe.h"

namespace {

void Mouse(plat::Window& top, unsigned message, plat::Point screen)
{
    plat::PostMouseInput(top, message, screen);
    plat::PumpMessages();
}

plat::Point CentreOf(const plat::Window& w)
{
    const plat::Rect r = w.GetWindowRect();
    return plat::Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

class AboutLinkTest : public edtest::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        plat::SetMessageBoxHandler([](const plat::MessageBoxRecord&) { return plat::kIdOk; });
        plat::SetAddressOpener([this](const std::string& address) {
            opened.push_back(address);
            return openerResult;
        });
    }
    void TearDown() override
    {
        plat::SetAddressOpener({});
        EditorTest::TearDown();
    }
    // Runs the About box; `act` works it, then "确定" ends it.
    void RunAbout(const std::function<void(CAboutDlg&)>& act)
    {
        plat::AnswerNextModal([act](const plat::ModalRecord& run) -> std::optional<int> {
            auto* d = dynamic_cast<CAboutDlg*>(plat::DialogOf(run));
            if (!d) return plat::kIdCancel;
            act(*d);
            if (!d->IsEnded()) d->PressButton(plat::kIdOk);
            return std::nullopt;
        });
        CAboutDlg dlg;
        EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
    }
    std::vector<std::string> opened;
    int openerResult = plat::kOpenDone;
};

} // namespace

TEST_F(AboutLinkTest, TheBoxShowsTheProductAndItsAddresses)
{
    RunAbout([](CAboutDlg& d) {
        EXPECT_EQ(d.GetWindowText(), u"关于 Quiln");
        EXPECT_EQ(d.GetDlgItemText(kIdcAboutName), plat::Utf8ToUtf16("Quiln " QUILN_TEST_VERSION));
        EXPECT_EQ(d.GetDlgItemText(kIdcAboutMaker), CAboutDlg::kMaker);
        EXPECT_EQ(d.GetDlgItemText(kIdcAboutCopyright), CAboutDlg::kCopyright);
        ASSERT_NE(d.GetWebLink(), nullptr);
        ASSERT_NE(d.GetMailLink(), nullptr);
        EXPECT_EQ(d.GetWebLink()->GetURL(), CAboutDlg::kWebAddress);
        EXPECT_EQ(d.GetWebLink()->GetWindowText(), CAboutDlg::kWebAddress);
        EXPECT_EQ(d.GetMailLink()->GetURL(), plat::String(u"mailto:") + CAboutDlg::kMailAddress);
        EXPECT_EQ(d.GetMailLink()->GetWindowText(), CAboutDlg::kMailAddress);
        // Each link is as wide as its text, where the template put its left edge.
        EXPECT_LT(d.GetWebLink()->GetRect().Width(), d.MapDialogRect(plat::Rect(82, 54, 210, 64)).Width());
        EXPECT_EQ(d.GetWebLink()->GetRect().left, d.MapDialogRect(plat::Rect(82, 54, 210, 64)).left);
        EXPECT_EQ(d.GetWebLink()->GetClassCursor(), plat::kIdcHand);
        // Each link's address is its tooltip.
        for (const CLinkStatic* link : {d.GetWebLink(), d.GetMailLink()}) {
            ASSERT_NE(link->GetToolTip(), nullptr);
            EXPECT_EQ(link->GetToolTip()->GetToolCount(), 1);
        }
    });
}

TEST_F(AboutLinkTest, HoverColoursComeAndGo)
{
    const plat::ColorRef highlight = plat::GetSysColor(plat::kColorHighlight);
    std::vector<plat::ColorRef> colours;
    RunAbout([&](CAboutDlg& d) {
        CLinkStatic& link = *d.GetWebLink();
        const plat::Rect r = link.GetWindowRect();
        const plat::Point outside(r.right + 40, r.bottom + 40);
        colours.push_back(link.GetTextColour());
        Mouse(d, plat::kWmMouseMove, CentreOf(link));
        colours.push_back(link.GetTextColour());
        // The tip waits to show the address of the link under the mouse.
        EXPECT_EQ(link.GetToolTip()->GetCurrentTool(), &link);
        Mouse(d, plat::kWmMouseMove, outside);
        colours.push_back(link.GetTextColour());
        EXPECT_EQ(plat::GetCapture(), nullptr);
        EXPECT_EQ(link.GetToolTip()->GetCurrentTool(), nullptr);
        // Visited, leaving it shows the visited colour.
        link.SetVisited(true);
        Mouse(d, plat::kWmMouseMove, CentreOf(link));
        colours.push_back(link.GetTextColour());
        Mouse(d, plat::kWmMouseMove, outside);
        colours.push_back(link.GetTextColour());
    });
    EXPECT_EQ(colours, (std::vector<plat::ColorRef>{CLinkStatic::kLinkColor, highlight, CLinkStatic::kLinkColor,
                                                    highlight, CLinkStatic::kVisitedColor}));
}

TEST_F(AboutLinkTest, ClicksOpenThroughTheOpener)
{
    struct Case {
        const char* what;
        bool mail;
        int result;                // what the opener answers
        bool visited;
        const char16_t* box;       // the error box's text, null for none
    };
    const Case cases[] = {
        {"web page opened", false, plat::kOpenDone, true, nullptr},
        {"mail opened", true, 42, true, nullptr},
        {"no opener", false, plat::kOpenNoOpener,
         false, u"Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension."},
        {"not found", true, plat::kOpenFileNotFound, false,
         u"Unable to open hyperlink:\n\nThe specified file was not found."},
        {"a code without a text", false, 7, false, u"Unable to open hyperlink:\n\nUnknown Error (7) occurred."},
        {"the last failing code", false, 32, false,
         u"Unable to open hyperlink:\n\nThe specified dynamic-link library was not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        plat::ClearModalLog();
        openerResult = c.result;
        bool visited = false;
        plat::ColorRef afterLeaving = 0;
        RunAbout([&](CAboutDlg& d) {
            CLinkStatic& link = c.mail ? *d.GetMailLink() : *d.GetWebLink();
            Mouse(d, plat::kWmMouseMove, CentreOf(link));
            Mouse(d, plat::kWmLButtonDown, CentreOf(link));
            Mouse(d, plat::kWmLButtonUp, CentreOf(link));
            visited = link.IsVisited();
            Mouse(d, plat::kWmMouseMove, plat::Point(link.GetWindowRect().right + 40, link.GetWindowRect().bottom + 40));
            afterLeaving = link.GetTextColour();
        });
        const std::string address = c.mail ? "mailto:contact@quiln.example.org" : "https://quiln.example.org/";
        EXPECT_EQ(opened, std::vector<std::string>{address});
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(afterLeaving, c.visited ? CLinkStatic::kVisitedColor : CLinkStatic::kLinkColor);
        std::vector<plat::String> boxes;
        if (c.box) boxes.push_back(c.box);
        EXPECT_EQ(Boxes(), boxes);
        if (c.box && !plat::GetMessageBoxLog().empty()) {
            EXPECT_EQ(plat::GetMessageBoxLog().back().style, plat::kMbOk | plat::kMbIconExclamation);
        }
    }
}

TEST_F(AboutLinkTest, OnlyWebAndMailAddressesReachTheOpener)
{
    struct Case {
        const char* address;
        bool reaches;
    };
    const Case cases[] = {
        {"https://quiln.example.org/", true}, {"HTTP://quiln.example.org/a b", true},
        {"mailto:contact@quiln.example.org", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false}, {"ftp://quiln.example.org/", false},
        {"", false}, {"http:", false}, {"--help", false},
        {"https://quiln.example.org/\nrm", false}, {"/usr/bin/xterm", false},
        {"httpx://quiln.example.org/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        opened.clear();
        const int code = CLinkStatic::GotoURL(plat::Utf8ToUtf16(c.address));
        EXPECT_EQ(opened.size(), c.reaches ? 1u : 0u);
        EXPECT_EQ(code, c.reaches ? plat::kOpenDone : plat::kOpenAccessDenied);
    }
}

TEST_F(AboutLinkTest, ALinkTakesItsTextOrAddressFromTheOtherAndFitsItsText)
{
    uitest::TestWindow parent("parent");
    ASSERT_TRUE(parent.Create(nullptr, plat::Rect(0, 0, 400, 200), plat::kWsPopup | plat::kWsVisible));
    struct Case {
        const char* what;
        const char16_t* text;      // the static's own text
        const char16_t* url;       // set before it is made; null for none
        unsigned style;
        const char16_t* shownText;
        const char16_t* address;
        bool keepsRight, centred;
    };
    const Case cases[] = {
        {"an empty static shows its address", u"", u"https://quiln.example.org/", plat::kSsLeft,
         u"https://quiln.example.org/", u"https://quiln.example.org/", false, false},
        {"without an address the text is the address", u"mailto:a@quiln.example.org", nullptr, plat::kSsLeft,
         u"mailto:a@quiln.example.org", u"mailto:a@quiln.example.org", false, false},
        {"a text and an address of its own", u"网址", u"https://quiln.example.org/", plat::kSsRight, u"网址",
         u"https://quiln.example.org/", true, false},
        {"centred both ways", u"网址", u"https://quiln.example.org/", plat::kSsCenter | plat::kSsCenterImage,
         u"网址", u"https://quiln.example.org/", false, true},
    };
    const plat::Rect place(50, 40, 350, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLinkStatic link;
        if (c.url) link.SetURL(c.url);
        link.SetWindowText(c.text);
        ASSERT_TRUE(link.Create(&parent, place, plat::kWsChild | plat::kWsVisible | c.style, 7));
        EXPECT_EQ(link.GetWindowText(), c.shownText);
        EXPECT_EQ(link.GetURL(), c.address);
        EXPECT_TRUE(link.GetStyle() & plat::kSsNotify);
        EXPECT_TRUE(link.GetFont()->Desc().underline);
        const plat::Rect r = link.GetRect();
        EXPECT_LT(r.Width(), place.Width());
        EXPECT_LT(r.Height(), place.Height());
        if (c.keepsRight) {
            EXPECT_EQ(r.right, place.right);
        } else if (c.centred) {
            EXPECT_NEAR((r.left + r.right) / 2.0, (place.left + place.right) / 2.0, 1.0);
        } else {
            EXPECT_EQ(r.left, place.left);
        }
        EXPECT_EQ(r.top, c.centred ? place.top + (place.Height() - r.Height()) / 2 : place.top);
        // A new address keeps a right-aligned link's right edge too.
        link.SetURL(u"https://quiln.example.org/");
        if (c.keepsRight) {
            EXPECT_EQ(link.GetRect().right, place.right);
        }
    }
}

TEST_F(AboutLinkTest, TheIconIsThePageWithItsQuill)
{
    testsupport::Canvas canvas(64, 64, testsupport::kLime);
    CAboutDlg::DrawIcon(canvas.dc, plat::Rect(0, 0, 64, 64));
    struct Probe {
        const char* what;
        plat::Point at;
        plat::ColorRef colour;
    };
    const Probe probes[] = {
        {"outside the page", {4, 4}, testsupport::kLime},
        {"the page", {20, 54}, plat::Rgb(0xFF, 0xFF, 0xFF)},
        {"the turned corner", {44, 12}, plat::Rgb(0xD8, 0xE2, 0xF0)},
        {"a line of text", {30, 24}, plat::Rgb(0x7D, 0x8C, 0xA3)},
        {"the page's edge", {12, 30}, plat::Rgb(0x30, 0x47, 0x6B)},
        {"the quill", {52, 28}, plat::Rgb(0xC0, 0x39, 0x2B)},
    };
    for (const Probe& p : probes) EXPECT_EQ(canvas.At(p.at.x, p.at.y), p.colour) << p.what;
    EXPECT_EQ(testsupport::DifferenceFromExpected(*canvas.bitmap, "editor/about_icon.png"), 0);
}
