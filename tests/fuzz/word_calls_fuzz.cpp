// Feeds arbitrary bytes to the check of the Word reader program's stream, as a reader
// that went wrong could write them; a stream the check takes is replayed into a document
// that holds text, which must then lay out. The check's folder holds one picture.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <vector>

#include "document/doc_body.h"
#include "document/import_sink.h"
#include "document/ql_doc.h"
#include "io/word/word_calls.h"
#include "io/word/word_importer.h"
#include "platform/base/system.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/io/rtf_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = [] {
        fuzzsupport::RegisterKinds();
        CQlDoc probe;
        probe.Reset();
        if (!CreateDocObject(&probe, kNodeTable, nullptr)) RegisterDocObject(kNodeTable, &rtftest::MakeFakeTable);
        if (!CreateDocObject(&probe, kNodeImage, nullptr)) RegisterDocObject(kNodeImage, &rtftest::MakeFakePicture);
        const std::string dir = plat::TempDirUtf8() + "word-fuzz/";
        plat::MakeFolders(dir);
        return dir;
    }();
    const std::vector<std::uint8_t> stream(data, data + size);
    const auto calls = ReadWordCalls(stream, folder);
    if (!calls) return 0;
    // Each replay gets its picture afresh: the sink deletes what it places from the
    // temporary folder.
    std::ofstream(folder + "p0001.png", std::ios::binary) << "BM";
    CQlDoc doc;
    doc.Reset();
    CDocBody& body = *doc.GetBody();
    body.InsertItemsAtCaret(u"first line\rsecond line");
    PrepareImportSink(doc, ImportMode::kAppend);
    ReplayWordCalls(calls->calls);
    ImportFlush();
    ResetImportSink();
    body.BuildPageRegions();
    body.RelayoutWhole();
    return 0;
}
