// Feeds arbitrary bytes to the HTML table reader as the file AppendTable reads. A refused
// file leaves the grid empty; a table that is read has every slot covered by one
// rectangular cell, lays out whole, and writes a record that loads back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/ql_doc.h"
#include "objects/table_grid.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::RegisterKinds();
    CQlDoc& doc = fuzzsupport::PlainDoc();
    CTableGrid grid(&doc, nullptr);
    plat::MemFile in(std::vector<std::uint8_t>(data, data + size));
    if (!grid.ImportHtml(in)) {
        if (grid.GetRows() != 0 || grid.GetColumns() != 0) __builtin_trap();
        return 0;
    }
    fuzzsupport::CheckGridCovered(grid);
    grid.RelayoutAll(1);
    fuzzsupport::CheckGridCovered(grid);
    if (!grid.FitsRecord()) __builtin_trap();
    plat::MemFile record;
    {
        plat::Archive ar(record, plat::Archive::kStore);
        grid.Save(ar, kArchiveFile);
        ar.Close();
    }
    record.Seek(0, plat::Stream::kBegin);
    CTableGrid loaded(&doc, nullptr);
    plat::Archive ar(record, plat::Archive::kLoad);
    loaded.Load(ar, kArchiveFile);
    fuzzsupport::CheckGridCovered(loaded);
    return 0;
}
