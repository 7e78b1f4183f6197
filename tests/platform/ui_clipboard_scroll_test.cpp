// The clipboard (formats, open/empty/set/get, its owner, and refusals on purpose) and scroll
// bars (clamping, the usual answer to each scroll code, and what the user's actions send).
#include "tests/platform/ui_test_window.h"

#include <algorithm>
#include <string>

#include "platform/ui/clipboard.h"
#include "platform/ui/drag_drop.h"

namespace {

using plat::Rect;
using uitest::TestWindow;
using Bytes = std::vector<std::uint8_t>;

// Fixture with two created windows, so each test can switch which window opens the clipboard and
// which one owns it. An ASSERT in SetUp stops the test before its body runs if either window
// cannot be created.
class Clipboard : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_view.Create(nullptr, Rect(0, 0, 10, 10), 0));
        ASSERT_TRUE(m_other.Create(nullptr, Rect(0, 0, 10, 10), 0));
    }
    TestWindow m_view{"view"};
    TestWindow m_other{"other"};
};

// A new name gets a number no lower than kFirstRegisteredFormat, and two names get two numbers.
// The standard names answer with their fixed numbers, and the name lookup works the other way
// round.
TEST_F(Clipboard, FormatsAreRegisteredOncePerNameAndKeepTheStandardNumbers)
{
    const unsigned text = plat::RegisterClipboardFormat(u"QUILN-TEXT-CLIPBOARD");
    const unsigned block = plat::RegisterClipboardFormat(u"QUILN-BLOCK-CLIPBOARD");
    EXPECT_GE(text, plat::kFirstRegisteredFormat);
    EXPECT_NE(text, block);
    // The lowercase spelling matches the uppercase registration above. The next line shows that
    // the name kept is the first spelling.
    EXPECT_EQ(plat::RegisterClipboardFormat(u"quiln-text-clipboard"), text) << "names ignore ASCII case";
    EXPECT_EQ(plat::GetClipboardFormatName(text), std::optional<plat::String>(u"QUILN-TEXT-CLIPBOARD"));
    EXPECT_EQ(plat::RegisterClipboardFormat(u"CF_UNICODETEXT"), 13u);
    EXPECT_EQ(plat::RegisterClipboardFormat(u"CF_TEXT"), 1u);
    EXPECT_EQ(plat::RegisterClipboardFormat(u"CF_BITMAP"), 2u);
    EXPECT_EQ(plat::GetClipboardFormatName(plat::kCfUnicodeText), std::optional<plat::String>(u"CF_UNICODETEXT"));
    // An empty name is refused with 0, the same number SetClipboardData rejects below.
    EXPECT_EQ(plat::RegisterClipboardFormat(u""), 0u);
    // A number not registered here has no name, so the lookup gives nullopt rather than an empty
    // string.
    EXPECT_EQ(plat::GetClipboardFormatName(0xBFFF), std::nullopt);
}

// The clipboard needs this order: open, empty (which makes the opener the owner), set, close.
// Reading also needs it open, but asking whether a format is there does not.
TEST_F(Clipboard, DataGoesOnAndComesOffAnOpenClipboard)
{
    const unsigned rtf = plat::RegisterClipboardFormat(u"Rich Text Format");
    // Nobody has it open yet, so the write fails and nothing is stored.
    EXPECT_FALSE(plat::SetClipboardData(rtf, Bytes{1})) << "not open";
    ASSERT_TRUE(plat::OpenClipboard(&m_view));
    // Only one window may hold the clipboard open, and the holder opening it again fails as well.
    EXPECT_FALSE(plat::OpenClipboard(&m_other)) << "held open by the view";
    EXPECT_FALSE(plat::OpenClipboard(&m_view)) << "not twice";
    EXPECT_EQ(plat::GetOpenClipboardWindow(), &m_view);
    ASSERT_TRUE(plat::EmptyClipboard());
    EXPECT_EQ(plat::GetClipboardOwner(), &m_view);
    EXPECT_TRUE(plat::SetClipboardData(rtf, Bytes{'{', '}'}));
    EXPECT_TRUE(plat::SetClipboardData(plat::kCfUnicodeText, Bytes{'a', 0, 0, 0}));
    // Setting a format that is already there replaces its bytes and keeps its place. The list
    // below is rtf then Unicode text, the order of their first setting, not of this last one.
    EXPECT_TRUE(plat::SetClipboardData(rtf, Bytes{'{', 'x', '}'})) << "replaces";
    // Format 0 is refused even while the clipboard is open.
    EXPECT_FALSE(plat::SetClipboardData(0, Bytes{1}));
    EXPECT_EQ(plat::GetClipboardFormats(), (std::vector<unsigned>{rtf, plat::kCfUnicodeText}));
    EXPECT_TRUE(plat::CloseClipboard());
    // A second close fails because nothing is open any more.
    EXPECT_FALSE(plat::CloseClipboard());

    EXPECT_TRUE(plat::IsClipboardFormatAvailable(rtf)) << "asked without opening";
    EXPECT_FALSE(plat::IsClipboardFormatAvailable(plat::kCfBitmap));
    // With no open clipboard, GetClipboardData gives nullopt even for a format that
    // IsClipboardFormatAvailable just reported.
    EXPECT_EQ(plat::GetClipboardData(rtf), std::nullopt) << "reading needs it open";
    ASSERT_TRUE(plat::OpenClipboard(&m_other));
    EXPECT_EQ(plat::GetClipboardData(rtf), std::optional<Bytes>(Bytes{'{', 'x', '}'}));
    EXPECT_EQ(plat::GetClipboardData(plat::kCfBitmap), std::nullopt);
    EXPECT_EQ(plat::GetClipboardOwner(), &m_view) << "opening does not take ownership; emptying does";
    ASSERT_TRUE(plat::EmptyClipboard());
    EXPECT_EQ(plat::GetClipboardOwner(), &m_other);
    // Emptying drops every format as well as moving ownership, so the list is empty.
    EXPECT_TRUE(plat::GetClipboardFormats().empty());
    plat::CloseClipboard();
}

// SetClipboardFailures takes the whole set of refusals each time. Passing {.refuseEmpty = true}
// leaves refuseOpen false, so the open below succeeds, and passing {} turns every refusal off.
TEST_F(Clipboard, RefusalsOnPurposeLeaveTheDataAlone)
{
    ASSERT_TRUE(plat::OpenClipboard(&m_view));
    ASSERT_TRUE(plat::EmptyClipboard());
    ASSERT_TRUE(plat::SetClipboardData(plat::kCfText, Bytes{'h', 'i', 0}));
    plat::CloseClipboard();

    plat::SetClipboardFailures({.refuseOpen = true});
    // A refused open leaves the clipboard closed, and the data from the first step stays
    // available.
    EXPECT_FALSE(plat::OpenClipboard(&m_other));
    EXPECT_FALSE(plat::IsClipboardOpen());
    EXPECT_TRUE(plat::IsClipboardFormatAvailable(plat::kCfText));

    plat::SetClipboardFailures({.refuseEmpty = true});
    ASSERT_TRUE(plat::OpenClipboard(&m_other));
    // A refused empty keeps the view as owner and keeps the CF_TEXT bytes, which the other window,
    // still holding it open, can read.
    EXPECT_FALSE(plat::EmptyClipboard());
    EXPECT_EQ(plat::GetClipboardOwner(), &m_view);
    EXPECT_EQ(plat::GetClipboardData(plat::kCfText), std::optional<Bytes>(Bytes{'h', 'i', 0}));
    plat::CloseClipboard();

    // With refusals off again, the other window can open and empty the clipboard normally and take
    // ownership.
    plat::SetClipboardFailures({});
    EXPECT_TRUE(plat::OpenClipboard(&m_other));
    EXPECT_TRUE(plat::EmptyClipboard());
    plat::CloseClipboard();
}

// Destroying the window that has the clipboard open and owns it closes it and clears the owner.
// The stored formats stay, and the other window can open it afterwards.
TEST_F(Clipboard, AWindowThatGoesClosesItAndStopsOwningIt)
{
    ASSERT_TRUE(plat::OpenClipboard(&m_view));
    ASSERT_TRUE(plat::EmptyClipboard());
    ASSERT_TRUE(plat::SetClipboardData(plat::kCfText, Bytes{0}));
    m_view.Destroy();
    EXPECT_FALSE(plat::IsClipboardOpen());
    EXPECT_EQ(plat::GetClipboardOwner(), nullptr);
    EXPECT_TRUE(plat::IsClipboardFormatAvailable(plat::kCfText)) << "the data stays";
    EXPECT_TRUE(plat::OpenClipboard(&m_other));
    plat::CloseClipboard();
}

// A desktop clipboard that another program can write to.
struct FakeDesktop : plat::DesktopClipboard {
    // The library calls Export to hand our formats out. It replaces the held list and clears
    // theirs, so a following TakeChanged reports no change; exports counts the calls.
    void Export(const std::vector<plat::DesktopData>& data) override
    {
        held = data;
        theirs = false;
        ++exports;
    }
    // Counts each call and records the types asked for. It returns nullopt unless PutTheirs ran
    // since the last take. Otherwise it clears that mark, so a second call returns nullopt, and
    // gives back held entries in the order of wanted, dropping any type not asked for. Held data
    // with no wanted type gives an empty vector, not nullopt.
    std::optional<std::vector<plat::DesktopData>> TakeChanged(const std::vector<std::string>& wanted) override
    {
        ++asked;
        lastWanted = wanted;
        if (!theirs) return std::nullopt;
        theirs = false;
        std::vector<plat::DesktopData> taken;
        // The outer loop over wanted fixes the result order. Held {png, text}, asked for with png
        // listed before text, comes back as png then text.
        for (const std::string& type : wanted)
            for (const plat::DesktopData& d : held)
                if (d.type == type) taken.push_back(d);
        return taken;
    }
    // Another program puts the data on the desktop's clipboard.
    void PutTheirs(std::vector<plat::DesktopData> data)
    {
        held = std::move(data);
        theirs = true;
    }
    // held is the desktop's current content, whether exported by us or put there by PutTheirs.
    // theirs marks that it came from PutTheirs and has not been taken yet.
    std::vector<plat::DesktopData> held;
    bool theirs = false;
    int exports = 0;
    int asked = 0;
    std::vector<std::string> lastWanted;
};

// The bytes of a C string up to its first zero byte, not including it; no terminator is appended.
Bytes Utf8(const char* text)
{
    return Bytes(text, text + std::char_traits<char>::length(text));
}

// Once SetDesktopClipboard connects the fake, a close after writing exports through Export, and
// the library's reads ask for changes through TakeChanged.
TEST_F(Clipboard, FormatsAreExchangedWithTheDesktopUnderItsTypes)
{
    FakeDesktop desktop;
    plat::SetDesktopClipboard(&desktop);
    const unsigned block = plat::RegisterClipboardFormat(u"QUILN-BLOCK-CLIPBOARD");
    const unsigned rtf = plat::RegisterClipboardFormat(u"Rich Text Format");
    const unsigned png = plat::RegisterClipboardFormat(u"PNG");
    const unsigned jpeg = plat::RegisterClipboardFormat(u"JFIF");

    // Ours goes out when the clipboard closes: text as UTF-8, RTF and PNG under the
    // desktop's types, a registered format under its name; CF_TEXT has no desktop type.
    ASSERT_TRUE(plat::OpenClipboard(&m_view));
    ASSERT_TRUE(plat::EmptyClipboard());
    // Five formats are set in this order. Four are exported in the same order: CF_TEXT is left
    // out, and the Unicode text arrives converted to UTF-8.
    ASSERT_TRUE(plat::SetClipboardData(block, Bytes{1, 2}));
    ASSERT_TRUE(plat::SetClipboardData(plat::kCfText, Bytes{'x', 0}));
    ASSERT_TRUE(plat::SetClipboardData(plat::kCfUnicodeText, plat::UnicodeTextToBytes(u"我们的 text")));
    ASSERT_TRUE(plat::SetClipboardData(rtf, Utf8("{\\rtf1 x}")));
    ASSERT_TRUE(plat::SetClipboardData(png, Bytes{0x89, 'P'}));
    // Export happens on close, not on each set.
    EXPECT_EQ(desktop.exports, 0) << "not while open";
    ASSERT_TRUE(plat::CloseClipboard());
    const std::vector<std::pair<std::string, Bytes>> out{{"QUILN-BLOCK-CLIPBOARD", Bytes{1, 2}},
                                                         {"text/plain;charset=utf-8", Utf8("我们的 text")},
                                                         {"text/rtf", Utf8("{\\rtf1 x}")},
                                                         {"image/png", Bytes{0x89, 'P'}}};
    ASSERT_EQ(desktop.held.size(), out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(desktop.held[i].type, out[i].first);
        EXPECT_EQ(desktop.held[i].bytes, out[i].second) << out[i].first;
    }
    // While the desktop holds what we gave it, everything stays ours, CF_TEXT included.
    EXPECT_TRUE(plat::IsClipboardFormatAvailable(plat::kCfText));
    EXPECT_EQ(plat::GetClipboardOwner(), &m_view);
    // Reading changes nothing and sends nothing.
    ASSERT_TRUE(plat::OpenClipboard(&m_other));
    // The optional has a value: reading works although the desktop holds its own copy.
    EXPECT_TRUE(plat::GetClipboardData(block));
    ASSERT_TRUE(plat::CloseClipboard());
    // Still one export: a close after only reading sends nothing.
    EXPECT_EQ(desktop.exports, 1);
    // We ask for the program's own formats first, then RTF, the pictures, plain text.
    const std::vector<std::string> wanted = desktop.lastWanted;
    // Index of a type in wanted. An absent type gives wanted.size(), which sorts after every
    // present one.
    auto at = [&](const std::string& type) { return std::find(wanted.begin(), wanted.end(), type) - wanted.begin(); };
    EXPECT_LT(at("QUILN-BLOCK-CLIPBOARD"), at("text/rtf"));
    EXPECT_LT(at("text/rtf"), at("image/png"));
    EXPECT_LT(at("image/png"), at("image/jpeg"));
    // Plain UTF-8 text is exactly last, so any richer type the other program offers is taken
    // before it.
    EXPECT_EQ(at("text/plain;charset=utf-8"), std::ptrdiff_t(wanted.size() - 1));

    // What another program puts there replaces everything, whatever it holds: text alone,
    // RTF alone (the text we had before must not be pasted in its place), a JPEG, nothing
    // we read.
    const struct {
        const char* what;
        std::vector<plat::DesktopData> theirs;
        std::vector<unsigned> formats;
    } cases[] = {
        {"text", {{"text/plain;charset=utf-8", Utf8("theirs\nline")}}, {plat::kCfUnicodeText}},
        {"RTF only", {{"text/rtf", Utf8("{\\rtf1 r}")}}, {rtf}},
        {"a JPEG", {{"image/jpeg", Bytes{0xFF, 0xD8}}}, {jpeg}},
        {"a PNG and text", {{"image/png", Bytes{1}}, {"text/plain;charset=utf-8", Utf8("t")}}, {png, plat::kCfUnicodeText}},
        {"our block from another of us", {{"QUILN-BLOCK-CLIPBOARD", Bytes{9}}}, {block}},
        {"nothing we read", {{"application/x-other", Bytes{1}}}, {}},
    };
    // GetClipboardFormats asks the fake, finds the change and replaces all our formats with what
    // it maps back. Formats follow wanted's order, so "a PNG and text" gives png then Unicode
    // text. The owner is nullptr because none of our windows wrote this data.
    for (const auto& c : cases) {
        desktop.PutTheirs(c.theirs);
        EXPECT_EQ(plat::GetClipboardFormats(), c.formats) << c.what;
        EXPECT_EQ(plat::GetClipboardOwner(), nullptr) << c.what;
    }
    // Text from the desktop comes back as Unicode text with its "\n" kept as it is, not turned
    // into "\r\n".
    desktop.PutTheirs({{"text/plain;charset=utf-8", Utf8("theirs\nline")}});
    ASSERT_TRUE(plat::OpenClipboard(&m_view));
    EXPECT_EQ(plat::UnicodeTextFromBytes(*plat::GetClipboardData(plat::kCfUnicodeText)), u"theirs\nline");
    ASSERT_TRUE(plat::CloseClipboard());

    // A copy of ours without text still takes the desktop's clipboard.
    ASSERT_TRUE(plat::OpenClipboard(&m_view));
    ASSERT_TRUE(plat::EmptyClipboard());
    ASSERT_TRUE(plat::SetClipboardData(block, Bytes{3}));
    ASSERT_TRUE(plat::CloseClipboard());
    // The export holds only the one format set, so the text another program left there is gone
    // from the desktop too.
    ASSERT_EQ(desktop.held.size(), 1u);
    EXPECT_EQ(desktop.held[0].type, "QUILN-BLOCK-CLIPBOARD");
    EXPECT_TRUE(plat::IsClipboardFormatAvailable(block));

    // Disconnected: PutTheirs now reaches nobody. The unchanged asked count shows that TakeChanged
    // is no longer called.
    plat::SetDesktopClipboard(nullptr);
    const int asked = desktop.asked;
    desktop.PutTheirs({});
    EXPECT_TRUE(plat::IsClipboardFormatAvailable(block)) << "without a screen the clipboard is ours alone";
    EXPECT_EQ(desktop.asked, asked);
}

// UnicodeTextToBytes writes two bytes per UTF-16 unit, low byte first, then two zero bytes.
// UnicodeTextFromBytes reads pairs up to the first zero pair or the last whole pair.
TEST(ClipboardText, UnicodeTextBytesEndAtTheirNul)
{
    EXPECT_EQ(plat::UnicodeTextToBytes(u"a你"), (Bytes{'a', 0, 0x60, 0x4F, 0, 0}));
    const struct {
        Bytes bytes;
        plat::String text;
    } rows[] = {
        {{}, u""},
        {{'a', 0, 'b', 0, 0, 0, 'c', 0}, u"ab"},
        {{'a', 0, 'b'}, u"a"},
        {{0x60, 0x4F}, u"你"},
    };
    // Row by row: no bytes give empty text. The zero pair ends the text, so the 'c' after it is
    // dropped. A lone trailing byte is not a unit and is dropped. With no terminator, every whole
    // pair is read.
    for (const auto& row : rows) EXPECT_EQ(plat::UnicodeTextFromBytes(row.bytes), row.text) << row.bytes.size();
}

// A drop target that notes what reached it and takes drops when told to.
class NotingTarget final : public plat::DropTarget {
public:
    // The effect given here is returned from both OnDragEnter and OnDragOver; kDropEffectNone
    // makes the target refuse.
    explicit NotingTarget(int effect) : m_effect(effect) {}
    // Keeps the window entered, so a test can see which registered window was under the point.
    int OnDragEnter(plat::Window* window, const plat::DataObject&, unsigned, plat::Point) override
    {
        m_calls += "enter ";
        m_window = window;
        return m_effect;
    }
    int OnDragOver(plat::Window*, const plat::DataObject&, unsigned, plat::Point) override
    {
        m_calls += "over ";
        return m_effect;
    }
    void OnDragLeave(plat::Window*) override { m_calls += "leave "; }
    // Copies the CF_TEXT bytes when the data object has them and records the effect and the point
    // in the target's own coordinates. It accepts every drop by returning true.
    bool OnDrop(plat::Window*, const plat::DataObject& data, int effect, plat::Point point) override
    {
        m_calls += "drop ";
        if (const Bytes* text = data.GetData(plat::kCfText)) m_text = *text;
        m_dropEffect = effect;
        m_point = point;
        return true;
    }
    int m_effect;
    // Each callback appends its name and a space, so the log reads "enter drop " or "enter leave
    // ".
    std::string m_calls;
    plat::Window* m_window = nullptr;
    Bytes m_text;
    int m_dropEffect = plat::kDropEffectNone;
    plat::Point m_point;
};

using DropFromOutside = uitest::ThreeWindows;

TEST_F(DropFromOutside, TextDroppedByAnotherProgramReachesTheTargetUnderThePointAsCodePage936)
{
    NotingTarget taker(plat::kDropEffectCopy | plat::kDropEffectMove);
    NotingTarget refuser(plat::kDropEffectNone);
    ASSERT_TRUE(plat::RegisterDragDrop(&m_b, &taker));
    ASSERT_TRUE(plat::RegisterDragDrop(&m_a, &refuser));

    // Over b, in the top window's client coordinates: entered and dropped on at once, at
    // b's own point, with the effect the target prefers.
    EXPECT_EQ(plat::DropTextFromOutside(m_top, u"1\t\u4e2d", plat::Point(150, 20)), plat::kDropEffectMove);
    // Enter and drop come with no OnDragOver between them.
    EXPECT_EQ(taker.m_calls, "enter drop ");
    EXPECT_EQ(taker.m_window, &m_b);
    EXPECT_EQ(taker.m_point, plat::Point(50, 20));
    EXPECT_EQ(taker.m_dropEffect, plat::kDropEffectMove);
    // The UTF-16 text arrives as CF_TEXT in code page 936 with a closing zero byte; the digit and
    // the tab pass through unchanged.
    EXPECT_EQ(taker.m_text, (Bytes{'1', '\t', 0xD6, 0xD0, 0}));

    // A target that refuses is left again; where no target is (the top window, outside
    // every window) nothing happens.
    EXPECT_EQ(plat::DropTextFromOutside(m_top, u"x", plat::Point(50, 20)), plat::kDropEffectNone);
    // The refuser is entered and left, never dropped on.
    EXPECT_EQ(refuser.m_calls, "enter leave ");
    EXPECT_EQ(plat::DropTextFromOutside(m_top, u"x", plat::Point(150, 150)), plat::kDropEffectNone);
    EXPECT_EQ(plat::DropTextFromOutside(m_top, u"x", plat::Point(500, 20)), plat::kDropEffectNone);
    // None of the drops after the first reached the taker.
    EXPECT_EQ(taker.m_calls, "enter drop ");
    plat::RevokeDragDrop(&m_a);
    plat::RevokeDragDrop(&m_b);
}

// MaxPos is max - page + 1: 999 - 100 + 1 = 900, the highest pos where a full page still fits.
// NewScrollPos takes the info, a code, a thumb value and a line size, and returns the new pos
// clamped to min..MaxPos, or nullopt when the code asks for no move.
TEST(ScrollBars, TheUsualAnswerToEachCodeStaysInTheRange)
{
    plat::ScrollInfo info;
    info.min = 0;
    info.max = 999;
    info.page = 100;
    info.pos = 450;
    ASSERT_EQ(info.MaxPos(), 900);
    struct Row {
        unsigned code;
        int thumb;
        int pos; // -1: nothing
    };
    // Lines move by the 10 passed in and pages by page (100). Thumb codes take the thumb value, so
    // 950 clamps to 900. Top is min, bottom is MaxPos, and end-scroll gives nullopt, shown as -1
    // through value_or.
    const Row rows[] = {
        {plat::kSbLineUp, 0, 440},        {plat::kSbLineDown, 0, 460},     {plat::kSbPageUp, 0, 350},
        {plat::kSbPageDown, 0, 550},      {plat::kSbThumbTrack, 123, 123}, {plat::kSbThumbPosition, 950, 900},
        {plat::kSbTop, 0, 0},             {plat::kSbBottom, 0, 900},       {plat::kSbEndScroll, 0, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(plat::NewScrollPos(info, r.code, r.thumb, 10).value_or(-1), r.pos) << r.code;
    info.pos = 5;
    // 5 - 10 would be -5, which is clamped to min 0.
    EXPECT_EQ(plat::NewScrollPos(info, plat::kSbLineUp, 0, 10), std::optional<int>(0));
    info.pos = 850;
    // 850 + 100 = 950, which is clamped to MaxPos 900.
    EXPECT_EQ(plat::NewScrollPos(info, plat::kSbPageDown, 0, 10), std::optional<int>(900));
    // Without a page the thumb reaches max; a range smaller than the page cannot scroll.
    info.page = 0;
    EXPECT_EQ(info.MaxPos(), 999);
    // With page 2000, MaxPos is 999 - 2000 + 1 = -1000, below min. Clamp(300) then gives min 0, so
    // nothing can scroll.
    info.page = 2000;
    EXPECT_EQ(info.Clamp(300), 0);
}

// A visible 100 x 100 window with a vertical bar whose range 0..299 and page 100 give MaxPos 200.
// Its WM_VSCROLL handler records each message and then moves the bar.
class ScrollingWindow : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_view.Create(nullptr, Rect(0, 0, 100, 100), plat::kWsVisible | plat::kWsVScroll));
        m_view.m_quiet = {plat::kWmPaint};
        plat::ScrollInfo info;
        info.max = 299;
        info.page = 100;
        // Only range and page are set, so pos keeps its default.
        m_view.SetScrollInfo(plat::kSbVert, info, plat::kSifRange | plat::kSifPage);
        // The window scrolls as a scroll view does: to the usual answer, 10 a line.
        m_view.m_handlers[plat::kWmVScroll] = [this](plat::WParam w, plat::LParam) {
            m_seen.push_back({plat::LoWord(w), static_cast<int>(plat::HiWord(w)),
                              m_view.GetScrollInfo(plat::kSbVert).trackPos});
            if (auto to = plat::NewScrollPos(m_view.GetScrollInfo(plat::kSbVert), plat::LoWord(w),
                                             static_cast<int>(plat::HiWord(w)), 10))
                m_view.SetScrollPos(plat::kSbVert, *to);
            return plat::LResult(0);
        };
        // Clears what creation logged, so Trace sees only the test's own messages.
        m_log.clear();
    }
    struct Seen {
        unsigned code;
        int pos;
        int trackPos;
        // The defaulted == lets a whole expected sequence be compared at once.
        bool operator==(const Seen&) const = default;
    };
    TestWindow m_view{"view", &m_log};
    std::vector<Seen> m_seen;
};

TEST_F(ScrollingWindow, ClicksAndThumbDragsSendTheirCodesThenEndScroll)
{
    // SetScrollPos returns the old pos, 0, and clamps 500 to 299 - 100 + 1 = 200.
    EXPECT_EQ(m_view.SetScrollPos(plat::kSbVert, 500), 0);
    EXPECT_EQ(m_view.GetScrollPos(plat::kSbVert), 200) << "clamped to max - page + 1";
    m_view.SetScrollPos(plat::kSbVert, 0);

    // ClickScrollBar sends the code, then end-scroll. DragScrollThumb sends a thumb-track for each
    // position, then a thumb-position and end-scroll.
    plat::ClickScrollBar(m_view, plat::kSbVert, plat::kSbPageDown);
    EXPECT_EQ(m_view.GetScrollPos(plat::kSbVert), 100);
    // The track to 400 arrives as 200, already clamped by the bar, and trackPos matches it.
    plat::DragScrollThumb(m_view, plat::kSbVert, {120, 180, 400});
    EXPECT_EQ(m_view.GetScrollPos(plat::kSbVert), 200);
    plat::ClickScrollBar(m_view, plat::kSbVert, plat::kSbTop);
    EXPECT_EQ(m_view.GetScrollPos(plat::kSbVert), 0);
    // The high word of a click code carries the bar's pos at that moment: 0 before the page, 200
    // before top. End-scroll carries 0, and trackPos keeps the last drag value.
    const std::vector<Seen> expected = {
        {plat::kSbPageDown, 0, 0},         {plat::kSbEndScroll, 0, 0},
        {plat::kSbThumbTrack, 120, 120},   {plat::kSbThumbTrack, 180, 180}, {plat::kSbThumbTrack, 200, 200},
        {plat::kSbThumbPosition, 200, 200}, {plat::kSbEndScroll, 0, 200},
        {plat::kSbTop, 200, 200},          {plat::kSbEndScroll, 0, 200},
    };
    EXPECT_EQ(m_seen, expected);
    // Only the vertical bar got messages, so the horizontal info still equals a default
    // ScrollInfo.
    EXPECT_EQ(m_view.GetScrollInfo(plat::kSbHorz), plat::ScrollInfo()) << "the other bar is untouched";
}

// The mouse on the bar as the screen brings it: the arrows step a line, the track a page,
// the thumb follows a drag (its grip kept where it was taken) and scrolls where it is let
// go; a press in the client area is the window's own. The bar is 100 high at x 83-99:
// arrows of 17, a track of 66 with a thumb of 22 (a page of 100 in 300).
TEST_F(ScrollingWindow, ThePressesOfTheMouseOnTheBarWorkItsArrowsTrackAndThumb)
{
    // Each event is posted as input and pumped at once, so the window handles it before the next
    // one is posted.
    auto mouse = [&](unsigned message, int x, int y) {
        plat::PostMouseInput(m_view, message, plat::Point(x, y));
        plat::PumpMessages();
    };
    auto click = [&](int x, int y) {
        mouse(plat::kWmLButtonDown, x, y);
        mouse(plat::kWmLButtonUp, x, y);
    };
    EXPECT_EQ(m_view.GetScrollBarRect(plat::kSbVert), Rect(83, 0, 100, 100));
    // y 95 is in the lower arrow (83-99): one line down, 0 + 10.
    click(90, 95);
    EXPECT_EQ(m_view.GetScrollPos(plat::kSbVert), 10) << "the lower arrow";
    // At pos 10 the thumb starts at 17 + 10 * 44 / 200, about 19, and is 22 long. So y 60 is on
    // the track below it: one page, 10 + 100 = 110.
    click(90, 60);
    EXPECT_EQ(m_view.GetScrollPos(plat::kSbVert), 110) << "the track under the thumb";
    // The thumb now spans 41-62: taken 9 into it, dragged past the end and back up.
    mouse(plat::kWmLButtonDown, 90, 50);
    EXPECT_EQ(plat::GetCapture(), &m_view);
    // With the grip at 9, the thumb top would be 71, past the highest top 17 + 44 = 61, so the
    // track reports 200.
    mouse(plat::kWmMouseMove, 90, 80);
    // The thumb top is 40 - 9 = 31, and (31 - 17) * 200 / 44 is about 63.6, which becomes 64.
    mouse(plat::kWmMouseMove, 30, 40); // off the bar: only its length counts
    // The release sends thumb-position 64 and ends the capture.
    mouse(plat::kWmLButtonUp, 30, 40);
    EXPECT_EQ(plat::GetCapture(), nullptr);
    EXPECT_EQ(m_view.GetScrollPos(plat::kSbVert), 64);
    // y 5 is the upper arrow: 64 - 10 = 54.
    click(90, 5);
    EXPECT_EQ(m_view.GetScrollPos(plat::kSbVert), 54) << "the upper arrow";
    click(40, 50);
    EXPECT_EQ(m_view.GetScrollPos(plat::kSbVert), 54) << "a press in the client area";
    // Presses on the bar are taken by the bar. Only the press at x 40, left of the bar at 83,
    // reaches the window as a press.
    EXPECT_EQ(Trace({plat::kWmLButtonDown}), std::vector<std::string>{"view:lbuttondown"})
        << "only the press in the client area reaches the window as a press";
    const std::vector<Seen> expected = {
        {plat::kSbLineDown, 0, 0},          {plat::kSbEndScroll, 0, 0},
        {plat::kSbPageDown, 10, 0},         {plat::kSbEndScroll, 0, 0},
        {plat::kSbThumbTrack, 200, 200},    {plat::kSbThumbTrack, 64, 64},
        {plat::kSbThumbPosition, 64, 64},   {plat::kSbEndScroll, 0, 64},
        {plat::kSbLineUp, 64, 64},          {plat::kSbEndScroll, 0, 64},
    };
    EXPECT_EQ(m_seen, expected);
}

} // namespace
