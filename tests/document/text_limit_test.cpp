// The document's text limit: typing, every paste, the RTF and text imports and appends and
// the native reader refuse text past it with the limit's message, and change nothing.
// The limit is made small here so that it is reached at once; one case meets the real one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/doc_body.h"
#include "document/doc_commands.h"
#include "document/doc_view.h"
#include "document/find_state.h"
#include "document/text_limit.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_box.h"
#include "tests/document/limits_fixture.h"

namespace {

using namespace limitstest;

// How many times the limit's message was shown since the log was cleared.
int LimitMessages()
{
    int n = 0;
    for (const plat::MessageBoxRecord& r : plat::GetMessageBoxLog())
        if (r.text == TextLimitMessage()) ++n;
    return n;
}

class TextLimit : public limitstest::LimitsFixture {
public:
    void SetUp() override
    {
        LimitsFixture::SetUp();
        doc.InsertString(u"已有的文字 held text");
        plat::ClearMessageBoxLog();
    }
    // The limit leaves room for this many more items.
    void LeaveRoom(int room) { SetTextLimit(doc.CountTextItems() + room); }
    plat::String BodyText() const { return doc.GetBody()->GetText(0, doc.GetBody()->GetCount()); }
};

TEST_F(TextLimit, EveryWayInRefusesTextPastTheLimitAndChangesNothing)
{
    const std::string eleven = "abcdefghijk";
    struct Case {
        const char* name;
        std::function<int(TextLimit&, const std::string&)> add; // adds the text; its result
    } const cases[] = {
        {"typing", [](TextLimit& t, const std::string& s) { return int(t.doc.InsertString(plat::Utf8ToUtf16(s))); }},
        {"a paste of Unicode text",
         [](TextLimit& t, const std::string& s) {
             t.window.m_clipboard[kUnicodeTextClipboardFormat] = plat::UnicodeTextToBytes(plat::Utf8ToUtf16(s));
             return int(t.doc.PasteFormat(CQlDoc::kPasteUnicodeText));
         }},
        {"a paste of the control's own text",
         [](TextLimit& t, const std::string& s) {
             CHeadlessWindows otherWindow;
             CQlDoc other{&otherWindow, &otherWindow};
             other.FileNew();
             other.InsertString(plat::Utf8ToUtf16(s));
             other.EditSelectAll();
             EXPECT_TRUE(other.EditCopy());
             t.window.m_clipboard = otherWindow.m_clipboard;
             return int(t.doc.PasteFormat(CQlDoc::kPasteText));
         }},
        {"a paste of RTF",
         [](TextLimit& t, const std::string& s) {
             t.window.m_clipboard[kRtfClipboardFormat] = {};
             const std::string rtf = "{\\rtf1 " + s + "}";
             t.window.m_clipboard[kRtfClipboardFormat].assign(rtf.begin(), rtf.end());
             return int(t.doc.PasteRtf());
         }},
        {"an RTF append",
         [](TextLimit& t, const std::string& s) {
             WriteAll(t.Path("a.rtf"), "{\\rtf1 " + s + "\\par}");
             return t.doc.AppendRtf(U16(t.Path("a.rtf")));
         }},
        {"an RTF append whose table holds the text",
         [](TextLimit& t, const std::string& s) {
             WriteAll(t.Path("t.rtf"), "{\\rtf1 x\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl " + s + "\\cell " + s +
                                           "\\cell\\row\\pard{after}\\par}");
             return t.doc.AppendRtf(U16(t.Path("t.rtf")));
         }},
        {"a text append",
         [](TextLimit& t, const std::string& s) {
             WriteAll(t.Path("a.txt"), s);
             return t.doc.AppendText(U16(t.Path("a.txt")));
         }},
        {"a text open",
         [](TextLimit& t, const std::string& s) {
             // The file replaces the document: it is made as long as the document and the
             // text together.
             WriteAll(t.Path("o.txt"), std::string(static_cast<std::size_t>(t.doc.CountTextItems()), 'x') + s);
             return t.doc.OpenText(U16(t.Path("o.txt")), false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeaveRoom(10);
        const plat::String before = BodyText();
        const int objects = doc.GetBody()->GetObjectCount();
        const bool modified = doc.IsModified();
        plat::ClearMessageBoxLog();
        EXPECT_EQ(c.add(*this, eleven), 0);
        EXPECT_EQ(BodyText(), before);
        EXPECT_EQ(doc.GetBody()->GetObjectCount(), objects);
        EXPECT_EQ(doc.IsModified(), modified);
        EXPECT_EQ(LimitMessages(), 1);
        // Within the limit the same way in takes the text.
        LeaveRoom(1000);
        plat::ClearMessageBoxLog();
        EXPECT_EQ(c.add(*this, eleven), 1);
        EXPECT_NE(plat::Utf16ToUtf8(BodyText()).find(eleven), std::string::npos);
        EXPECT_EQ(LimitMessages(), 0);
    }
}

// The limit counts the items text becomes: a tab is four spaces, CR LF one paragraph end.
TEST_F(TextLimit, TextIsCountedAsTheItemsItBecomes)
{
    LeaveRoom(10);
    EXPECT_FALSE(doc.InsertString(u"\t\t\t"));
    EXPECT_TRUE(doc.InsertString(u"\t\tx\r\n"));
    EXPECT_EQ(doc.CountTextItems(), GetTextLimit());
    EXPECT_FALSE(doc.InsertString(u"y"));
}

// Commands that add a few items, or an unknown number, stop at the limit too: a document
// past it could not be saved (the reader would refuse the file).
TEST_F(TextLimit, CommandsThatGrowTheTextStopAtTheLimit)
{
    struct Case {
        const char* name;
        std::function<void(CQlDoc&)> run;
    } const cases[] = {
        {"a page break", [](CQlDoc& d) { d.InsertNewPage(); }},
        {"a symbol", [](CQlDoc& d) { d.InsertSymbol(kSymbolFirst); }},
        {"an annotation's anchor", [](CQlDoc& d) { EXPECT_EQ(d.InsertAnnotation(u"批注"), 0); }},
        {"replacing every e by ten",
         [](CQlDoc& d) {
             CFindState state;
             state.m_findText = u"e";
             state.m_replaceText = u"eeeeeeeeee";
             d.ReplaceAll(state);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeaveRoom(0);
        const plat::String before = BodyText();
        plat::ClearMessageBoxLog();
        c.run(doc);
        EXPECT_EQ(BodyText(), before);
        EXPECT_EQ(doc.CountTextItems(), GetTextLimit());
        EXPECT_EQ(LimitMessages(), 1);
    }
    // With room the same replacing goes through.
    LeaveRoom(100);
    CFindState state;
    state.m_findText = u"e";
    state.m_replaceText = u"eeeeeeeeee";
    doc.ReplaceAll(state);
    EXPECT_GT(doc.CountTextItems(), GetTextLimit() - 100);
}

// Opening a file gives its text whole or not at all: past the limit the open is refused,
// as a damaged file is, with the limit's message.
TEST_F(TextLimit, OpensPastTheLimitAreRefusedWithTheMessage)
{
    const fs::path native = Path("long.qln");
    doc.InsertString(plat::String(200, u'字'));
    ASSERT_EQ(doc.FileSave(U16(native)), 1);
    WriteAll(Path("long.rtf"), "{\\rtf1 " + std::string(200, 'x') + "\\par}");
    SetTextLimit(150);
    struct Case {
        const char* name;
        std::function<int(CQlDoc&)> open;
    } const cases[] = {
        {"native", [&](CQlDoc& d) { return d.FileOpen(U16(native), false); }},
        {"RTF", [&](CQlDoc& d) { return d.OpenRtf(U16(Path("long.rtf")), false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHeadlessWindows otherWindow;
        CQlDoc other{&otherWindow, &otherWindow};
        plat::ClearMessageBoxLog();
        EXPECT_EQ(c.open(other), 0);
        EXPECT_EQ(other.GetBody()->GetCount(), 1) << "a new empty document";
        EXPECT_EQ(LimitMessages(), 1);
    }
    // A document saved past the limit (the limit was lowered since) is not written, and
    // the message says why.
    plat::ClearMessageBoxLog();
    EXPECT_EQ(doc.FileSave(U16(Path("again.qln"))), 0);
    EXPECT_FALSE(fs::exists(Path("again.qln")));
    ASSERT_EQ(plat::GetMessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::GetMessageBoxLog()[0].text, u"无法保存：" + TextLimitMessage());
}

// The real limit, through the quickest way to it: a text file one character longer.
TEST_F(TextLimit, TheRealLimitRefusesATextFileOneCharacterPastIt)
{
    ASSERT_EQ(GetTextLimit(), kDefaultTextLimit);
    WriteAll(Path("huge.txt"), std::string(static_cast<std::size_t>(kDefaultTextLimit), 'x'));
    const plat::String before = BodyText();
    EXPECT_EQ(doc.OpenText(U16(Path("huge.txt")), false), 0);
    EXPECT_EQ(BodyText(), before);
    EXPECT_EQ(LimitMessages(), 1);
}

} // namespace
