// What FileSave writes, FileOpen reads: sizes and places past the native reader's limits
// are refused or brought within them where they enter the document, and a save refuses
// a record the reader would not take, keeping the old file whole.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "document/doc_body.h"
#include "document/float_object.h"
#include "document/ql_doc.h"
#include "media/image_object.h"
#include "objects/table_object.h"
#include "platform/ui/message_box.h"
#include "tests/document/limits_fixture.h"

namespace {

using namespace limitstest;

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 2 x 2 picture of 24-bit pixels: the smallest file the picture loader takes.
std::string TinyBmp()
{
    auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return s;
    };
    const std::string pixels = std::string("\x00\x00\xFF\x00\xFF\x00", 6) + std::string(2, '\0') +
                               std::string("\xFF\x00\x00\xFF\xFF\xFF", 6) + std::string(2, '\0');
    return "BM" + le(54 + static_cast<std::uint32_t>(pixels.size()), 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(2, 4) +
           le(2, 4) + le(1, 2) + le(24, 2) + le(0, 4) + le(static_cast<std::uint32_t>(pixels.size()), 4) +
           le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4) + pixels;
}

class NativeLimits : public limitstest::LimitsFixture {
public:
    void SetUp() override
    {
        LimitsFixture::SetUp();
        WriteAll(Path("tiny.bmp"), TinyBmp());
    }
    int InsertPicture(int x, int y, int cx, int cy) { return doc.InsertImage(U16(Path("tiny.bmp")), u"", x, y, cx, cy); }
    int OpenRtf(const std::string& rtf)
    {
        WriteAll(Path("in.rtf"), rtf);
        return doc.OpenRtf(U16(Path("in.rtf")), false);
    }
    static std::string TwoColumnTable(const char* first, const char* second)
    {
        return std::string("{\\rtf1\\trowd\\cellx") + first + "\\cellx" + second +
               "\\pard\\intbl a\\cell b\\cell\\row\\pard{after}\\par}";
    }
};

// The cases that once saved (TRUE) into files FileOpen refused: each now either stays out
// of the document or enters within the reader's limits, and what is saved opens again.
TEST_F(NativeLimits, WhatASaveWritesOpensAgain)
{
    struct Case {
        const char* name;
        std::function<void(NativeLimits&)> make;
        int objects; // what the document holds after it
    } const cases[] = {
        {"a picture 10^9 twips wide", [](NativeLimits& t) { EXPECT_EQ(t.InsertPicture(1440, 1440, 1000000000, 720), 0); }, 0},
        {"a picture 2^31-1 wide", [](NativeLimits& t) { EXPECT_EQ(t.InsertPicture(1440, 1440, INT_MAX, 720), 0); }, 0},
        {"a picture 2^31-1 high", [](NativeLimits& t) { EXPECT_EQ(t.InsertPicture(1440, 1440, 720, INT_MAX), 0); }, 0},
        {"a picture placed at 2^31-1", [](NativeLimits& t) { EXPECT_EQ(t.InsertPicture(INT_MAX, 1440, 720, 720), 0); }, 0},
        {"a picture at the limits", [](NativeLimits& t) {
             EXPECT_EQ(t.InsertPicture(CFloatObject::kMaxCoord, 1440, CFloatObject::kMaxCoord, CFloatObject::kMaxCoord), 1);
         }, 1},
        {"an RTF table with cellx 600000000",
         [](NativeLimits& t) { EXPECT_EQ(t.OpenRtf(TwoColumnTable("1000", "600000000")), 1); }, 1},
        {"an RTF table with cellx -2^31 and 2^31-1",
         [](NativeLimits& t) { EXPECT_EQ(t.OpenRtf(TwoColumnTable("-2147483648", "2147483647")), 1); }, 1},
        {"an RTF table of 18 columns 100000000 wide each",
         [](NativeLimits& t) {
             std::string rtf = "{\\rtf1\\trowd";
             for (int c = 1; c <= 18; ++c) rtf += "\\cellx" + std::to_string(c * 100000000);
             rtf += "\\pard\\intbl";
             for (int c = 1; c <= 18; ++c) rtf += " x\\cell";
             EXPECT_EQ(t.OpenRtf(rtf + "\\row\\pard{after}\\par}"), 1);
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.FileNew();
        c.make(*this);
        CDocBody& body = *doc.GetBody();
        EXPECT_EQ(body.GetObjectCount(), c.objects);
        for (int k = 0; k < body.GetObjectCount(); ++k) {
            const CFloatObject& o = *body.GetObject(k);
            EXPECT_TRUE(CFloatObject::IsRecordExtent(o.m_width) && CFloatObject::IsRecordExtent(o.m_height));
        }
        const fs::path file = Path("case.qln");
        ASSERT_EQ(doc.FileSave(U16(file)), 1);
        CHeadlessWindows otherWindow;
        CQlDoc other{&otherWindow, &otherWindow};
        ASSERT_EQ(other.FileOpen(U16(file), false), 1);
        ASSERT_EQ(other.GetBody()->GetObjectCount(), body.GetObjectCount());
        for (int k = 0; k < body.GetObjectCount(); ++k) {
            EXPECT_EQ(other.GetBody()->GetObject(k)->m_width, body.GetObject(k)->m_width);
            EXPECT_EQ(other.GetBody()->GetObject(k)->m_height, body.GetObject(k)->m_height);
        }
    }
}

// A document that came to hold a record past the reader's limits (whatever put it there)
// is not written: the save says FALSE, a message names what does not fit and the file on
// disk stays as it was.
TEST_F(NativeLimits, ASaveRefusesWhatTheReaderWouldRefuseAndKeepsTheOldFile)
{
    struct Case {
        const char* name;
        std::function<void(CQlDoc&)> spoil;
        const char16_t* message;
    } const cases[] = {
        {"a picture's width", [](CQlDoc& d) { d.GetBody()->GetObject(0)->m_width = 1000000000; },
         u"无法保存：第1个对象（图片）的大小或位置超出了文件能记录的范围。"},
        {"a picture's height", [](CQlDoc& d) { d.GetBody()->GetObject(0)->m_height = -CFloatObject::kMaxCoord - 1; },
         u"无法保存：第1个对象（图片）的大小或位置超出了文件能记录的范围。"},
        {"a table cell's width",
         [](CQlDoc& d) {
             auto& table = dynamic_cast<CTableObject&>(*d.GetBody()->GetObject(1));
             table.GetGrid()->GetCell(0, 1)->m_cellWidth = CFloatObject::kMaxCoord + 1;
         },
         u"无法保存：第2个对象（表格）的大小或位置超出了文件能记录的范围。"},
        {"a table cell's top",
         [](CQlDoc& d) {
             auto& table = dynamic_cast<CTableObject&>(*d.GetBody()->GetObject(1));
             table.GetGrid()->GetCell(0, 0)->m_y = -1;
         },
         u"无法保存：第2个对象（表格）的大小或位置超出了文件能记录的范围。"},
        {"the paper's width", [](CQlDoc& d) { d.GetHeader()->m_paperWidth = CDocHeader::kMaxPaperMm + 1; },
         u"无法保存：页面设置的纸张宽度超出了文件能记录的范围。"},
        {"a margin", [](CQlDoc& d) { d.GetHeader()->m_marginLeft = -1; }, u"无法保存：页面设置的页边距超出了文件能记录的范围。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(OpenRtf(TwoColumnTable("1000", "3000")), 1);
        doc.GetBody()->DeselectAll();
        ASSERT_EQ(InsertPicture(1440, 1440, 1440, 720), 1);
        // The picture goes first, so that the rows find it and the table where they look.
        auto picture = doc.GetBody()->RemoveObject(doc.GetBody()->GetObject(1));
        auto table = doc.GetBody()->RemoveObject(doc.GetBody()->GetObject(0));
        doc.GetBody()->AddObject(std::move(picture));
        doc.GetBody()->AddObject(std::move(table));
        const fs::path file = Path("kept.qln");
        plat::ClearMessageBoxLog();
        ASSERT_EQ(doc.FileSave(U16(file)), 1);
        EXPECT_TRUE(plat::GetMessageBoxLog().empty());
        const std::string old = ReadAll(file);
        c.spoil(doc);
        doc.SetModified();
        EXPECT_EQ(doc.FileSave(U16(file)), 0);
        ASSERT_EQ(plat::GetMessageBoxLog().size(), 1u);
        EXPECT_EQ(plat::GetMessageBoxLog()[0].text, c.message);
        EXPECT_EQ(ReadAll(file), old);
        EXPECT_TRUE(doc.IsModified());
        plat::ClearMessageBoxLog();
    }
}

// The settings dialog's values are the header's: values a file cannot carry are not taken.
TEST_F(NativeLimits, SettingsAFileCannotCarryAreNotTaken)
{
    CDocSettingsValues values = doc.GetSettingsValues();
    const plat::Size paper = doc.GetPaperSize();
    values.page.paper.cx = CDocHeader::kMaxPaperMm + 1;
    doc.ApplySettingsValues(values);
    EXPECT_EQ(doc.GetPaperSize(), paper);
    EXPECT_FALSE(doc.IsModified());
    values.page.paper.cx = paper.cx + 10;
    doc.ApplySettingsValues(values);
    EXPECT_EQ(doc.GetPaperSize().cx, paper.cx + 10);
}

} // namespace
