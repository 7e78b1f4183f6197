// The PDF export with every worker painting pages at once: a long document of text in
// several faces and sizes exported again and again must neither abort nor race (this
// program is also run under ThreadSanitizer), and each file is byte for byte the one a
// single worker writes.
#include <gtest/gtest.h>

#include <string>

#include "document/char_format.h"
#include "document/char_width_cache.h"
#include "document/doc_body.h"
#include "document/doc_header.h"
#include "document/ql_doc.h"
#include "io/pdf_export.h"
#include "tests/io/pdf_reference.h"
#include "tests/io/pdf_support.h"
#include "tests/support/headless_windows.h"

namespace {

using pdftest::U;

// Text in turn in the running format and in others (another face, bold, italic, larger,
// underlined): each change makes a page's painting switch fonts, as real documents do.
struct LongTextDoc {
    CHeadlessWindows window;
    CCharWidthCache cache;
    CQlDoc doc{&window, &window};

    explicit LongTextDoc(int pages)
    {
        doc.SetWidthCache(&cache);
        doc.Reset();
        doc.GetHeader()->m_headerText = u"页眉 Running head";
        doc.GetHeader()->m_pageNumberStyle = CDocHeader::kPageOfPages;
        CDocBody& body = *doc.GetBody();
        CCharFormat formats[6];
        for (CCharFormat& f : formats) f = body.GetRunningCharFormat();
        formats[1].m_bold = 1;
        formats[2].m_italic = 1;
        formats[2].m_westernFace = u"Arial";
        formats[3].m_size = 315;
        formats[3].m_chineseFace = u"黑体";
        formats[4].m_underline = 1;
        formats[4].m_chineseFace = u"楷体";
        formats[5].m_size = 150;
        formats[5].m_westernFace = u"Courier New";
        int n = 0;
        while (body.GetPageCount() < pages) {
            int at = body.GetCount() - 1;
            for (int k = 0; k < 40; ++k, ++n) {
                body.InsertString(at, plat::Format(u"第 %d 段：中文与English混排，", n), formats[n % 6]);
                body.InsertString(at, u"digits 3.14159 “引号”（括号）…… The quick brown fox.\r", formats[(n + 3) % 6]);
            }
            body.RelayoutWhole();
        }
    }
};

class PdfExportThreadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = pdftest::Dir(std::string("pdfthreads-") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    std::string m_dir;
};

TEST_F(PdfExportThreadsTest, TextPagesPaintedByEveryWorkerAtOnceAreThoseOfOneWorker)
{
    const pdftest::StoppedClock clock;
    LongTextDoc d(48);
    const int pages = d.doc.GetPageCount();
    const plat::Size paper = d.doc.GetPaperSize();
    const PdfPageRenderer render = [&](int i) { return d.doc.RenderPageBitmap(i); };
    const pdftest::Bytes reference = pdftest::ExportOnePageAtATime(m_dir, paper.cx, paper.cy, pages, render);
    ASSERT_GT(reference.size(), 1000u);
    // Two workers painting one font at once in Cairo's shared glyph caches aborted the
    // process in a few of every ten exports like these.
    const std::string pdf = m_dir + "threads.pdf";
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(ExportPagesToPdf(U(pdf), paper.cx, paper.cy, pages, render,
                                     PdfExportOptions{true, kMaxPdfExportThreads}));
        EXPECT_TRUE(pdftest::ReadFile(pdf) == reference) << "differs from the pages painted one at a time";
    }
}

} // namespace
