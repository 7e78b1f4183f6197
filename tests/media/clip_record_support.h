// Helpers of the clip-object tests: records saved and loaded as the page-object list does,
// clips made at test time, and a document that reads as if its file were of version 1.0.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "document/doc_header.h"
#include "document/float_object.h"
#include "document/ql_doc.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"
#include "document/doc_body.h"
#include "document/page_object_list.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/media_clips.h"

namespace cliptest {

using Record = std::vector<std::uint8_t>;

inline Record SaveRecord(CFloatObject& object, int mode)
{
    plat::MemFile file;
    {
        plat::Archive ar(file, plat::Archive::kStore);
        object.Save(ar, mode, 0, 0);
    }
    return file.Data();
}

inline Record StringBytes(const plat::String& text)
{
    plat::MemFile file;
    {
        plat::Archive ar(file, plat::Archive::kStore);
        ar.WriteString(text);
    }
    return file.Data();
}

// Loads the record into a new object of the same class as the page-object list does (the
// record, then OnLoaded) and checks it was read to its end.
template <class T>
std::unique_ptr<T> LoadRecord(CQlDoc& doc, const Record& bytes, int mode)
{
    plat::MemFile in(bytes);
    plat::Archive ar(in, plat::Archive::kLoad);
    auto object = std::make_unique<T>(&doc, nullptr);
    object->Load(ar, mode);
    EXPECT_THROW(ar.ReadU8(), plat::ArchiveException) << "the record was read to its end";
    object->OnLoaded();
    return object;
}

inline plat::String ClipPath(testsupport::ClipFormat format)
{
    const std::filesystem::path clip = testsupport::MakeClip(format);
    EXPECT_FALSE(clip.empty());
    return plat::Utf8ToUtf16(clip.string());
}

// The document reads a header that says version 1.0.
inline void ReadAsVersionOneZero(CQlDoc& doc)
{
    CDocHeader* header = doc.GetHeader();
    ASSERT_TRUE(header);
    plat::MemFile headerFile;
    {
        plat::Archive ar(headerFile, plat::Archive::kStore);
        header->Store(ar);
    }
    Record headerBytes = headerFile.Data();
    ASSERT_EQ(headerBytes[CDocHeader::kMagicSize + 1], CDocHeader::kMinorVersion);
    headerBytes[CDocHeader::kMagicSize + 1] = 0;
    {
        plat::MemFile in(headerBytes);
        plat::Archive ar(in, plat::Archive::kLoad);
        ASSERT_TRUE(header->Load(ar));
    }
    ASSERT_EQ(doc.GetFileVersion(), 0x100);
}

// The fuzz targets' seeds of the document's page objects: the native file saved at
// `scratch` for fuzz_native_file, and the object list in each mode for fuzz_page_objects
// (which reads the mode from its first byte's low bits). Only with QUILN_WRITE_SEEDS set.
inline void WriteClipSeeds(CQlDoc& doc, const std::filesystem::path& scratch, const std::string& name)
{
    if (!std::getenv("QUILN_WRITE_SEEDS")) return;
    ASSERT_EQ(doc.FileSave(plat::Utf8ToUtf16(scratch.string())), 1);
    plat::File saved(plat::Utf8ToUtf16(scratch.string()), plat::File::kRead);
    Record file(static_cast<std::size_t>(saved.GetLength()));
    ASSERT_EQ(saved.Read(file.data(), file.size()), file.size());
    testsupport::WriteSeed("fuzz_native_file", name, file);
    for (int mode : {1, 2, 3, 4}) {
        plat::MemFile mem;
        {
            plat::Archive ar(mem, plat::Archive::kStore);
            doc.GetBody()->GetObjectList().Save(ar, mode == 4 ? 1 : mode);
            ar.Flush();
        }
        Record bytes = mem.Data();
        bytes.insert(bytes.begin(), static_cast<std::uint8_t>(mode - 1));
        testsupport::WriteSeed("fuzz_page_objects", name + "-mode" + std::to_string(mode), bytes);
    }
}

} // namespace cliptest
