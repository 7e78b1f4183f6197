// The trackbar and the open-file dialog with a child template, run through the modal-run
// service as every dialog is.
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/base/system.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"
#include "platform/ui/trackbar.h"
#include "tests/platform/ui_test_window.h"

namespace {

using plat::Rect;

// A string literal with its embedded zero characters (a filter list).
template <std::size_t N>
plat::String Zeros(const char16_t (&text)[N])
{
    // N counts the zero the literal adds at its end, so N - 1 keeps every embedded zero but drops
    // that terminator. For example, u"a\0b\0" has N = 5 and gives the four characters a, 0, b, 0.
    return plat::String(text, N - 1);
}

// ---- trackbar ----

class TrackBarTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Each horizontal-scroll notification is logged with the low word of wParam as the code,
        // the high word as the position it carries, and the bar's own position read at delivery.
        // Comparing the last two shows whether the bar had already moved when the parent heard.
        m_parent.m_handlers[plat::kWmHScroll] = [this](plat::WParam w, plat::LParam l) -> std::optional<plat::LResult> {
            // lParam carries the control that sent the notification, and only the bar should ever
            // send one here.
            EXPECT_EQ(reinterpret_cast<plat::Window*>(l), &m_bar);
            m_scrolls.push_back({plat::LoWord(w), static_cast<int>(plat::HiWord(w)), m_bar.GetPos()});
            return 0;
        };
        ASSERT_TRUE(m_parent.Create(nullptr, Rect(100, 100, 400, 200), plat::kWsVisible));
        ASSERT_TRUE(m_bar.Create(&m_parent, Rect(10, 10, 210, 30), plat::kWsChild | plat::kWsVisible, 5643));
        // Every test starts from range 0..50 at position 10. The expected move results (11 after
        // one line, 0 after page up, 30 after a channel click) are counted from here.
        m_bar.SetRange(0, 50);
        m_bar.SetPos(10);
    }
    struct Scroll {
        unsigned code;
        int high; // the position the message carries
        int pos;  // the bar's position when the parent heard it
        bool operator==(const Scroll&) const = default;
    };
    uitest::TestWindow m_parent{"parent"};
    plat::TrackBar m_bar;
    std::vector<Scroll> m_scrolls;
};

TEST_F(TrackBarTest, RangeClampsThePositionAndCodeTellsNobody)
{
    struct Case {
        const char* what;
        int min, max, set;
        int pos, gotMin, gotMax;
    };
    // The last row shows that a maximum below the minimum is raised to it. Range 20..10 becomes
    // 20..20, so setting 15 is clamped to 20.
    const Case cases[] = {
        {"inside", 0, 50, 25, 25, 0, 50},
        {"past the maximum", 0, 50, 80, 50, 0, 50},
        {"below the minimum", 5, 50, -3, 5, 5, 50},
        {"a maximum below the minimum", 20, 10, 15, 20, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_bar.SetRange(c.min, c.max);
        plat::SendMessage(&m_bar, plat::kTbmSetPos, 1, c.set);
        EXPECT_EQ(plat::SendMessage(&m_bar, plat::kTbmGetPos), c.pos);
        EXPECT_EQ(plat::SendMessage(&m_bar, plat::kTbmGetRangeMin), c.gotMin);
        EXPECT_EQ(plat::SendMessage(&m_bar, plat::kTbmGetRangeMax), c.gotMax);
    }
    // A narrower range pulls the position in.
    m_bar.SetRange(0, 50);
    m_bar.SetPos(40);
    // Position 40 lies outside the new range 0..30, so it is pulled down to 30. Because this
    // change comes from code, m_scrolls stays empty.
    m_bar.SetRangeMax(30);
    EXPECT_EQ(m_bar.GetPos(), 30);
    EXPECT_TRUE(m_scrolls.empty());
}

TEST_F(TrackBarTest, UserMovesTellTheParentCodeThenEnd)
{
    using S = Scroll;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<Scroll> heard;
    };
    // Every user move ends with an end-track notification whose high word is 0. Only thumb-track
    // and thumb-position carry a position. The channel click at x 190 lies right of the thumb at
    // 10 and moves it a page, from 10 to 30. Page up from 10 stops at the minimum, 0.
    const Case cases[] = {
        {"right arrow", [&] { plat::SendMessage(&m_bar, plat::kWmKeyDown, plat::kVkRight); },
         {S{plat::kTbLineDown, 0, 11}, S{plat::kTbEndTrack, 0, 11}}},
        {"page up stops at the minimum", [&] { plat::SendMessage(&m_bar, plat::kWmKeyDown, plat::kVkPrior); },
         {S{plat::kTbPageUp, 0, 0}, S{plat::kTbEndTrack, 0, 0}}},
        {"end", [&] { plat::SendMessage(&m_bar, plat::kWmKeyDown, plat::kVkEnd); },
         {S{plat::kTbBottom, 0, 50}, S{plat::kTbEndTrack, 0, 50}}},
        {"dragging the thumb", [&] { m_bar.DragThumb({20, 70}); },
         {S{plat::kTbThumbTrack, 20, 20}, S{plat::kTbThumbTrack, 50, 50}, S{plat::kTbThumbPosition, 50, 50},
          S{plat::kTbEndTrack, 0, 50}}},
        {"a click on the channel right of the thumb pages on",
         [&] { plat::SendMessage(&m_bar, plat::kWmLButtonDown, plat::kMkLButton, plat::MakeLParam(190, 10)); },
         {S{plat::kTbPageDown, 0, 30}, S{plat::kTbEndTrack, 0, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from position 10 with an empty log, so the expected lists hold
        // only that case's notifications.
        m_bar.SetPos(10);
        m_scrolls.clear();
        c.act();
        EXPECT_EQ(m_scrolls, c.heard);
    }
    // Neither a drag nor a key may produce a notification once the bar is disabled.
    m_bar.EnableWindow(false);
    m_scrolls.clear();
    m_bar.DragThumb({30});
    plat::SendMessage(&m_bar, plat::kWmKeyDown, plat::kVkRight);
    EXPECT_TRUE(m_scrolls.empty()) << "a disabled bar does not move";
}

TEST_F(TrackBarTest, MouseDragFollowsTheThumbAndPaintsIt)
{
    // The press lands on the thumb's centre, which grabs it instead of paging.
    const Rect thumb = m_bar.ThumbRect();
    const plat::Point grab((thumb.left + thumb.right) / 2, 10);
    plat::SendMessage(&m_bar, plat::kWmLButtonDown, plat::kMkLButton, plat::MakeLParam(grab.x, grab.y));
    // Setting 40 and then 10 again only measures where the thumb would sit at 40. Code changes
    // notify nobody, so the log holds only the drag.
    m_bar.SetPos(40);
    const Rect at40 = m_bar.ThumbRect();
    m_bar.SetPos(10);
    plat::SendMessage(&m_bar, plat::kWmMouseMove, plat::kMkLButton, plat::MakeLParam((at40.left + at40.right) / 2, 10));
    // Moving to the centre of the thumb at 40 tracks to 40. The release then reports
    // thumb-position 40, followed by end-track.
    plat::SendMessage(&m_bar, plat::kWmLButtonUp, 0, plat::MakeLParam((at40.left + at40.right) / 2, 10));
    ASSERT_EQ(m_scrolls.size(), 3u);
    EXPECT_EQ(m_scrolls[0], (Scroll{plat::kTbThumbTrack, 40, 40}));
    EXPECT_EQ(m_scrolls[1], (Scroll{plat::kTbThumbPosition, 40, 40}));
    EXPECT_EQ(m_scrolls[2].code, plat::kTbEndTrack);

    // The thumb is painted where the position puts it, in the border colour at its edge.
    m_bar.UpdateWindow();
    const plat::Bitmap* surface = m_bar.GetSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetPixel(at40.left, 10), plat::look::kBorder);
    // A point an eighth of the way across is far from the thumb, which sits at 40 of 50, so it
    // must not be painted in the border colour.
    EXPECT_NE(surface->GetPixel(m_bar.GetClientRect().Width() / 8, 3), plat::look::kBorder);
}

// ---- the open-file dialog ----

constexpr int kIdNote = 5001;
constexpr int kIdPanelButton = 5002;

// The edit's id matches kIdNote, which receives the picked path, and the button's id matches
// kIdPanelButton, which NoteDialog counts.
plat::DialogTemplate ChildTemplate()
{
    using namespace plat;
    return DialogTemplate{7777, u"", Size(200, 30), u"宋体", 10,
        {
            {kEditClass, kIdNote, u"", Rect(5, 5, 100, 17), kWsDisabled, 0},
            {kButtonClass, kIdPanelButton, u"按钮", Rect(110, 5, 160, 19), kBsPushButton, 0},
        }};
}

// A dialog of two filters with a panel that shows the picked name; it accepts only names
// ending in ".good".
class NoteDialog : public plat::FileDialog {
public:
    NoteDialog() : plat::FileDialog(true, u"", u"", plat::kOfnHideReadOnly, u"", nullptr)
    {
        // The first filter lists only *.txt. The second adds *.GOOD, which lists c.good because
        // patterns match without regard to case.
        SetFilterList(Zeros(u"文本 (*.txt)\0*.txt\0全部\0*.txt;*.GOOD\0"));
        SetTitle(u"挑选");
        SetChildTemplate(ChildTemplate());
    }
    std::vector<plat::String> m_changes;
    std::vector<plat::String> m_confirmed;
    int m_panelClicks = 0;

protected:
    // Each name change is logged and copied into the panel's edit, which the test reads back as
    // its note.
    void OnFileNameChange() override
    {
        m_changes.push_back(GetPathName());
        GetChildPanel()->SetDlgItemText(kIdNote, GetPathName());
    }
    // A true return refuses the name and keeps the dialog open, as refusedStaysOpen shows. Only
    // names ending in lower-case ".good" are accepted.
    bool OnFileNameOK() override
    {
        m_confirmed.push_back(GetPathName());
        return !GetPathName().ends_with(u".good");
    }
    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override
    {
        // Clicks on the panel's button are handled here. Every other command goes to the base
        // class so the standard buttons keep working.
        if (id == kIdPanelButton) {
            ++m_panelClicks;
            return true;
        }
        return plat::FileDialog::OnCommand(id, code, control);
    }
};

class FileDialogTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_dir = std::filesystem::path(plat::TempDirUtf8()) / "files";
        std::filesystem::create_directories(m_dir / "sub");
        // a.txt and B.TXT match *.txt, and c.good matches only the second filter. d.bin matches no
        // filter, e.txt appears once sub is entered, and the expected rows leave out .hidden.txt.
        for (const char* name : {"a.txt", "B.TXT", "c.good", "d.bin", "sub/e.txt", ".hidden.txt"})
            std::ofstream(m_dir / name) << "x";
    }
    void TearDown() override
    {
        // Removing the tree lets the next SetUp start from an empty folder.
        std::filesystem::remove_all(m_dir);
        UiTest::TearDown();
    }
    static std::vector<plat::String> Rows(plat::FileDialog& d, int id)
    {
        std::vector<plat::String> rows;
        auto* list = d.GetItem<plat::ListBox>(id);
        // A dialog with no list box of that id gives no rows, since a null list ends the loop
        // before its first pass.
        for (int i = 0; list && i < list->GetCount(); ++i) rows.push_back(list->GetText(i));
        return rows;
    }
    // The folder carries no trailing slash, so expected paths are built as Dir() + u"/name".
    plat::String Dir() const { return plat::Utf8ToUtf16(m_dir.string()); }
    std::filesystem::path m_dir;
};

TEST(FileDialogNames, FiltersPatternsAndAddresses)
{
    const auto filters = plat::ParseFilterList(Zeros(u"甲\0*.a;*.b\0乙\0*.*\0丙\0"));
    // The three display names have only two pattern lists, so the third name is dropped.
    ASSERT_EQ(filters.size(), 2u) << "the pair cut short is dropped";
    EXPECT_EQ(filters[0].display, u"甲");
    EXPECT_EQ(filters[1].patterns, u"*.*");

    struct Case {
        const char16_t* name;
        const char16_t* patterns;
        bool match;
    };
    // These cases show that extensions match without regard to case and that a space after a
    // semicolon is skipped. "?" takes exactly one character, "*.*" matches a name with no dot, and
    // a pattern must match the whole name (*.rm misses a.rmi). An empty pattern list matches
    // nothing.
    const Case cases[] = {
        {u"clip.AVI", u"*.avi;*.mov", true}, {u"clip.mov", u"*.avi; *.mov", true}, {u"clip.avi2", u"*.avi", false},
        {u"noext", u"*.*", true},           {u"a.rm", u"*.rm", true},              {u"a.rmi", u"*.rm", false},
        {u"x1.txt", u"x?.txt", true},       {u"x12.txt", u"x?.txt", false},       {u"a.b", u"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::MatchesFilter(c.name, c.patterns), c.match) << plat::Utf16ToUtf8(c.name);

    for (const char16_t* address : {u"http://host/a.avi", u"rtsp://host/a.rm", u"mms:x", u"svn+ssh://h"})
        EXPECT_TRUE(plat::IsAddress(address)) << plat::Utf16ToUtf8(address);
    // A scheme may hold "+" but must start with a letter and be non-empty. A one-letter prefix
    // such as C: does not count, nor does a colon later in a path.
    for (const char16_t* local : {u"C:\\a.avi", u"/tmp/a:b.avi", u"a.avi", u"1x://y", u":x"})
        EXPECT_FALSE(plat::IsAddress(local)) << plat::Utf16ToUtf8(local);
}

TEST_F(FileDialogTest, ListsFilteredFilesPicksThemAndAsksBeforeAccepting)
{
    NoteDialog dialog;
    std::vector<plat::String> files, allFiles, folders, subFiles;
    plat::String title, note;
    bool refusedStaysOpen = false;
    // The callback runs inside DoModal while the dialog is up and drives it from there.
    // std::nullopt leaves the result to the dialog, which has ended with kIdOk once c.good is
    // confirmed.
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        auto* d = dynamic_cast<NoteDialog*>(plat::DialogOf(run));
        if (!d) return std::nullopt;
        title = run.caption;
        // The folder is given with a trailing slash, yet the note later reads Dir() + u"/a.txt"
        // with a single slash.
        EXPECT_TRUE(d->SetFolder(Dir() + u"/"));
        // The expected rows put "B.TXT" before "a.txt", upper case first.
        files = Rows(*d, plat::FileDialog::kIdcFiles);
        folders = Rows(*d, plat::FileDialog::kIdcFolders);
        EXPECT_TRUE(d->ChooseRow(plat::FileDialog::kIdcFilter, u"全部"));
        allFiles = Rows(*d, plat::FileDialog::kIdcFiles);
        // The panel sits below the standard controls, inside the dialog.
        plat::Dialog* panel = d->GetChildPanel();
        EXPECT_NE(panel, nullptr);
        // Ending with cancel here keeps the panel calls below from running on a null panel.
        if (!panel) return plat::kIdCancel;
        EXPECT_GE(panel->GetRect().top, d->GetItem<plat::Button>(plat::kIdCancel)->GetRect().bottom);
        EXPECT_LE(panel->GetRect().bottom, d->GetClientRect().bottom);
        EXPECT_TRUE(panel->PressButton(kIdPanelButton));
        EXPECT_TRUE(d->PickFile(u"a.txt"));
        note = panel->GetDlgItemText(kIdNote);
        // A picked name that the dialog refuses keeps it open.
        EXPECT_TRUE(d->PickFile(u"a.txt"));
        d->PressButton(plat::kIdOk);
        refusedStaysOpen = !d->IsEnded();
        // Double-clicking a folder shows its files.
        auto* list = d->GetItem<plat::ListBox>(plat::FileDialog::kIdcFolders);
        list->SetCurSel(list->FindStringExact(u"sub"));
        // This imitates a double click: a command carrying the folder list's id, the double-click
        // code and the list itself.
        plat::SendMessage(d, plat::kWmCommand, plat::MakeWParam(plat::FileDialog::kIdcFolders, plat::kLbnDblClk),
                          reinterpret_cast<plat::LParam>(list));
        subFiles = Rows(*d, plat::FileDialog::kIdcFiles);
        // A name typed relative to the folder shown; the dialog accepts ".good".
        EXPECT_TRUE(d->ConfirmName(u"../c.good"));
        return std::nullopt;
    });
    EXPECT_EQ(dialog.DoModal(), plat::kIdOk);
    EXPECT_EQ(title, u"挑选");
    EXPECT_EQ(files, (std::vector<plat::String>{u"B.TXT", u"a.txt"}));
    EXPECT_EQ(allFiles, (std::vector<plat::String>{u"B.TXT", u"a.txt", u"c.good"}));
    EXPECT_EQ(folders, (std::vector<plat::String>{u"..", u"sub"}));
    EXPECT_EQ(subFiles, (std::vector<plat::String>{u"e.txt"}));
    EXPECT_EQ(note, Dir() + u"/a.txt");
    EXPECT_EQ(dialog.m_panelClicks, 1) << "the panel's buttons reach the dialog's class";
    EXPECT_TRUE(refusedStaysOpen);
    EXPECT_EQ(dialog.m_changes, (std::vector<plat::String>{Dir() + u"/a.txt"}))
        << "picking the same row again is no change";
    EXPECT_EQ(dialog.GetPathName(), Dir() + u"/sub/../c.good");
    EXPECT_EQ(dialog.m_confirmed.size(), 2u);
}

TEST_F(FileDialogTest, AddressesAndFoldersAreNotConfirmed)
{
    NoteDialog dialog;
    plat::String folderAfter;
    bool openAfterAddress = false;
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        auto* d = dynamic_cast<NoteDialog*>(plat::DialogOf(run));
        if (!d) return std::nullopt;
        d->SetFolder(Dir());
        // Addresses are not passed to OnFileNameOK, and the dialog stays open even though c.good
        // would be accepted.
        d->ConfirmName(u"http://example.invalid/c.good");
        d->ConfirmName(u"rtsp://example.invalid/c.good");
        openAfterAddress = !d->IsEnded();
        // A folder name opens that folder instead of confirming, so GetFolder then ends in "/sub".
        d->ConfirmName(u"sub");
        folderAfter = d->GetFolder();
        return plat::kIdCancel;
    });
    EXPECT_EQ(dialog.DoModal(), plat::kIdCancel);
    EXPECT_TRUE(openAfterAddress);
    EXPECT_TRUE(dialog.m_confirmed.empty()) << "an address or a folder never reaches the class";
    EXPECT_EQ(folderAfter, Dir() + u"/sub");
}

} // namespace
