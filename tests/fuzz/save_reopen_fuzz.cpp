// Drives a document the way the control's members and the mouse do, with sizes and places
// taken from the input: pictures inserted with any box, tables and shapes dragged out at
// any points, RTF tables with any cell boundaries appended, typing, the page settings,
// objects moved. Then the document is saved to a private file: a save that says TRUE must
// give a file that opens again with the same objects, and a save that refuses must leave
// the file it would have replaced as it was.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "document/doc_body.h"
#include "document/ql_doc.h"
#include "io/rtf/rtf_importer.h"
#include "platform/base/system.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/headless_windows.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "save_reopen_fuzz: %s\n", what);
    __builtin_trap();
}

// Each object's kind and width, sorted.
std::vector<std::pair<std::uint16_t, int>> Kinds(CQlDoc& doc)
{
    std::vector<std::pair<std::uint16_t, int>> kinds;
    for (int k = 0; k < doc.GetBody()->GetObjectCount(); ++k) {
        const CFloatObject& o = *doc.GetBody()->GetObject(k);
        kinds.emplace_back(o.GetNodeType(), o.m_width);
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_pos < m_size; }
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Half the time a value at or beside a limit, else any 32-bit integer.
    std::int32_t Int()
    {
        static const std::int32_t kEdges[] = {0,         1,          -1,         1440,       INT_MAX,
                                              INT_MIN,   0x20000000, 0x20000001, -0x20000000, -0x20000001,
                                              600000000, 1000000000, 26843000,   12240};
        const std::uint8_t pick = Byte();
        if (pick % 2 == 0) return kEdges[(pick / 2) % std::size(kEdges)];
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        return static_cast<std::int32_t>(v);
    }
    // A point the mouse can give: within the canvas's reach of a long document.
    plat::Point Mouse() { return plat::Point(Int() % (1 << 24), Int() % (1 << 24)); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path f = std::filesystem::path(plat::TempDirUtf8()) / "save-reopen";
        std::filesystem::create_directories(f);
        // A 2 x 2 picture of 24-bit pixels.
        const unsigned char bmp[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0,
                                     2,   0,   0,  0, 1, 0, 24, 0, 0, 0, 0,  0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0,   0,   0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 255, 0, 255, 0, 0, 0, 255, 0,
                                     0,   255, 255, 255, 0, 0};
        std::ofstream(f / "p.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof bmp);
        return f;
    }();
    return folder;
}

plat::String PathOf(const char* name)
{
    return plat::Utf8ToUtf16((Folder() / name).string());
}

std::string Bytes(const char* name)
{
    std::ifstream in(Folder() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Drag(CQlDoc& doc, CCreationTool* tool, Reader& in)
{
    if (!tool) return;
    const plat::Point from = in.Mouse(), to = in.Mouse();
    doc.CreatePress(from);
    doc.CreateMove(to);
    if (doc.CreateRelease(to) == CQlDoc::CreateMouse::kKeep) doc.CreatePress(to);
}

void AppendRtfTable(CQlDoc& doc, Reader& in)
{
    const int rows = 1 + in.Byte() % 3, columns = 1 + in.Byte() % 4;
    std::string rtf = "{\\rtf1 x\\par";
    for (int r = 0; r < rows; ++r) {
        rtf += "\\trowd";
        for (int c = 0; c < columns; ++c) rtf += "\\cellx" + std::to_string(in.Int());
        rtf += "\\pard\\intbl";
        for (int c = 0; c < columns; ++c) rtf += " a\\cell";
        rtf += "\\row";
    }
    rtf += "\\pard{after}\\par}";
    std::ofstream(Folder() / "t.rtf", std::ios::binary) << rtf;
    doc.AppendRtf(PathOf("t.rtf"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool once = [] {
        fuzzsupport::RegisterKinds();
        RegisterRtfImporter();
        return true;
    }();
    (void)once;
    Reader in(data, size);
    CHeadlessWindows window;
    CQlDoc doc(&window, &window);
    doc.FileNew();
    for (int step = 0; step < 12 && in.More(); ++step) {
        switch (in.Byte() % 7) {
        case 0:
            doc.InsertImage(PathOf("p.bmp"), u"", in.Int(), in.Int(), in.Int(), in.Int());
            break;
        case 1:
            AppendRtfTable(doc, in);
            break;
        case 2:
            Drag(doc, doc.BeginInsertTable(), in);
            break;
        case 3:
            Drag(doc, doc.BeginInsertText(), in);
            break;
        case 4:
            Drag(doc, doc.BeginInsertShape(static_cast<std::uint16_t>(0x1201 + in.Byte() % 0x1B)), in);
            break;
        case 5:
            doc.InsertString(plat::String(1 + in.Byte() % 40, in.Byte() % 2 ? u'字' : u'\r'));
            break;
        case 6: {
            CDocSettingsValues values = doc.GetSettingsValues();
            values.page.paper.cx = in.Int();
            values.page.margins.left = in.Int();
            doc.ApplySettingsValues(values);
            if (CFloatObject* object = doc.GetBody()->GetObjectCount() ? doc.GetBody()->GetObject(0) : nullptr)
                object->Offset(in.Int(), in.Int());
            break;
        }
        }
    }

    // A file already there, which a refused save must leave as it was.
    std::ofstream(Folder() / "d.qln", std::ios::binary) << "old";
    if (doc.FileSave(PathOf("d.qln")) != 1) {
        if (Bytes("d.qln") != "old") Fail("a refused save changed the file");
        return 0;
    }
    CHeadlessWindows otherWindow;
    CQlDoc other(&otherWindow, &otherWindow);
    if (other.FileOpen(PathOf("d.qln"), false) != 1) Fail("a file the save wrote does not open");
    if (other.GetBody()->GetObjectCount() != doc.GetBody()->GetObjectCount()) Fail("objects lost on opening");
    // In any order: a table of its own that stands where a next piece of the table before it
    // would is written before that table.
    if (Kinds(doc) != Kinds(other)) Fail("an object changed on opening");
    return 0;
}
