// Build-time writer of the public header quiln.h: the template's text with the ids filled
// in from the control's own tables, so that what a host compiles against is what the
// library answers.
//   quiln-mkheader TEMPLATE C-INTERFACES OUT
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "control/control_window.h"
#include "control/dispatch_c.h"
#include "control/quiln_ctrl.h"
#include "control/quiln_typelib.h"
#include "platform/com/dispatch.h"

namespace {

// Prints the message to stderr and exits with status 1, so any failure stops the run before the
// temporary file is renamed to OUT.
[[noreturn]] void Fail(const std::string& message)
{
    std::cerr << "quiln-mkheader: " << message << "\n";
    std::exit(1);
}

// "static const QuilnGuid NAME = {0x..., 0x..., 0x..., {0x.., ...}}; /* {text} */"
std::string GuidConstant(const char* name, const plat::Guid& id)
{
    char line[256];
    std::snprintf(line, sizeof line, "static const QuilnGuid %s = {0x%08X, 0x%04X, 0x%04X, {", name,
                  static_cast<unsigned>(id.data1), static_cast<unsigned>(id.data2), static_cast<unsigned>(id.data3));
    std::string out = line;
    // Each data4 byte becomes two uppercase hex digits, with ", " before every byte but the first;
    // for example, bytes 0xC0 and 0x46 give "0xC0, 0x46".
    for (size_t i = 0; i < id.data4.size(); ++i) {
        std::snprintf(line, sizeof line, "%s0x%02X", i ? ", " : "", static_cast<unsigned>(id.data4[i]));
        out += line;
    }
    // The two closing braces end the data4 array and the struct initialiser, and the id's text
    // form from ToString is added as a C comment for readers.
    return out + "}}; /* " + plat::Utf16ToUtf8(id.ToString()) + " */\n";
}

std::string Identities()
{
    std::string out = "/* The control's ProgID, its class id, and the interface ids a host asks for. */\n";
    // The ProgID is converted from UTF-16 to UTF-8 and placed in quotes, so it becomes a C string
    // literal.
    out += "#define QUILN_PROGID \"" + plat::Utf16ToUtf8(quiln::kControlProgId) + "\"\n";
    out += GuidConstant("QUILN_CLSID_Quiln", quiln::ControlClsid());
    out += GuidConstant("QUILN_LIBID_QUILNLib", quiln::TypeLibId());
    out += GuidConstant("QUILN_IID_DQuiln", quiln::DispatchIid());
    out += GuidConstant("QUILN_IID_DQuilnEvents", quiln::EventsIid());
    out += GuidConstant("QUILN_IID_Unknown", plat::Unknown::Iid());
    out += GuidConstant("QUILN_IID_ClassFactory", plat::ClassFactory::Iid());
    out += GuidConstant("QUILN_IID_Dispatch", plat::Dispatch::Iid());
    out += GuidConstant("QUILN_IID_DispatchC", IDispatchC::Iid());
    out += GuidConstant("QUILN_IID_ControlWindow", IControlWindow::Iid());
    out += GuidConstant("QUILN_IID_EmbeddedObject", plat::EmbeddedObject::Iid());
    out += GuidConstant("QUILN_IID_PropertyBag", plat::PropertyBag::Iid());
    out += GuidConstant("QUILN_IID_PersistPropertyBag", plat::PersistPropertyBag::Iid());

    // QUILN_DISPID_UNKNOWN = -1 closes the enum, so every member line written in the loop can end
    // with a comma.
    out += "\n/* The members of _DQuiln by id, each with its parameters and result. */\nenum QuilnMemberId {\n";
    std::set<plat::String> seen;
    // Members are written in table order, and the set holds names already written, so only the
    // first entry of each name gives the description and id.
    for (const plat::MemberInfo& member : CQuilnCtrl::Members().Info().members) {
        if (!seen.insert(member.name).second) continue; // a property's get and put share the id
        out += "    /* " + plat::Utf16ToUtf8(plat::DescribeMember(member)) + " */\n";
        out += "    QUILN_DISPID_" + plat::Utf16ToUtf8(member.name) + " = " + std::to_string(member.id) + ",\n";
    }
    return out + "    QUILN_DISPID_UNKNOWN = -1\n};";
}

} // namespace

std::string ReadWhole(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(std::string("cannot read ") + path);
    // Reads the whole file in binary mode, so the template's bytes, line endings included, reach
    // the output unchanged.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Fill(std::string& text, const std::string& marker, const std::string& with)
{
    // Only the first occurrence of the marker is replaced, and a template without it ends the run.
    const size_t at = text.find(marker);
    if (at == std::string::npos) Fail("no " + marker + " in the template");
    text.replace(at, marker.size(), with);
}

int main(int argc, char** argv)
{
    if (argc != 4) Fail("usage: quiln-mkheader TEMPLATE C-INTERFACES OUT");
    std::string text = ReadWhole(argv[1]);
    Fill(text, "@QUILN_C_INTERFACES@", ReadWhole(argv[2]));
    Fill(text, "@QUILN_IDENTITIES@", Identities());

    // Written whole or not at all, so a failed run leaves no half header for the build to take.
    const std::string temp = std::string(argv[3]) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary);
        out << text;
        // Flushing checks the stream after every write, and a file that failed to open also leaves
        // the stream failed, so both cases stop the run here.
        if (!out.flush()) Fail("cannot write " + temp);
    }
    // If the rename fails, the run exits with status 1 and the .tmp file stays on disk.
    if (std::rename(temp.c_str(), argv[3]) != 0) Fail(std::string("cannot write ") + argv[3]);
    return 0;
}
