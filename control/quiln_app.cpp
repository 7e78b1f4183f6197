/*
 * Starts the module once, lists the classes it serves with their factories, and writes or removes
 * its registry entries. Get makes the single application object, and a function-local static runs
 * InitInstance on it once. InitInstance registers object kinds and importers, and it finds the
 * module's path and folder from the address of a function inside the module. RegisterServer and
 * UnregisterServer go through UpdateRegistry, which edits the classes hive in three separate
 * passes: type library, control, then property page. RegisteredModulePath picks which path those
 * entries keep.
 */
#include "control/quiln_app.h"

#include <filesystem>

#include "control/object_kinds.h"
#include "control/quiln_ctrl.h"
#include "control/quiln_typelib.h"
#include "io/rtf/rtf_importer.h"
#include "io/word/word_importer.h"
#include "platform/base/system.h"
#include "platform/com/registry.h"
#include "resources/res_dialogs.h"

// ---- the application object ----

CQuilnApp& CQuilnApp::Get()
{
    static CQuilnApp app;
    // Function-local statics are initialised once, on first use, even when several threads call at
    // once; the object is built before InitInstance runs on it.
    static const bool started = app.InitInstance();
    (void)started;
    return app;
}

CQuilnApp::~CQuilnApp()
{
    // Runs when the static object is destroyed, at unload.
    ExitInstance();
}

bool CQuilnApp::InitInstance()
{
    RegisterObjectKinds();
    RegisterRtfImporter();
    RegisterWordImporter();
    // The address of a function in this module identifies the library file that holds it.
    const void* here = reinterpret_cast<const void*>(&CQuilnApp::Get);
    m_modulePath = plat::ModulePath(here);
    m_moduleDir = plat::ModuleDir(here);
    return true;
}

void CQuilnApp::ExitInstance()
{
    m_mainWnd = nullptr;
}

// ---- the property page ----

const plat::Guid& CQuilnPropPage::GetClassID()
{
    return quiln::PropPageClsid();
}

plat::StringView CQuilnPropPage::Caption() const
{
    return quiln::kPropPageCaption;
}

const plat::DialogTemplate& CQuilnPropPage::Template() const
{
    return DialogTemplateOf(kIddPropPage);
}

plat::StringView CQuilnPropPage::Text() const
{
    // The page's one static text.
    return Template().items.front().text;
}

namespace quiln {

const std::vector<plat::ClassEntry>& ModuleClasses()
{
    static const std::vector<plat::ClassEntry> classes{
        {ControlClsid(), []() -> plat::Unknown* { return static_cast<plat::Dispatch*>(CQuilnCtrl::CreateObject()); }},
        {PropPageClsid(), []() -> plat::Unknown* { return CQuilnPropPage::CreateObject(); }},
    };
    return classes;
}

namespace {

using plat::String;

const String kClsidKey = u"CLSID\\";
const String kInterfaceKey = u"Interface\\";
const String kTypeLibKey = u"TypeLib\\";
// The standard marshaller of dispatch interfaces.
const String kDispatchProxyStub = u"{00020420-0000-0000-C000-000000000046}";

String VersionText()
{
    // For example, major 1 and minor 0 give "1.0".
    return plat::Utf8ToUtf16(std::to_string(kTypeLibMajor) + "." + std::to_string(kTypeLibMinor));
}

void SetDefault(plat::RegKey& root, const String& path, plat::StringView text)
{
    // Creates the whole key path if needed and sets its unnamed (default) value.
    root.Create(path)->SetValue(u"", plat::RegValue::Text(text));
}

bool Edit(const std::function<bool(plat::RegKey&)>& edit)
{
    return plat::EditHive(plat::Hive::kClassesRoot, edit) == plat::RegStatus::kOk;
}

// The library's version key, and the entries of its two interfaces.
bool UpdateTypeLibRegistry(bool add, plat::StringView modulePath)
{
    const TypeLibrary& library = QuilnTypeLib();
    const String libKey = kTypeLibKey + library.id.ToString();
    const String versionKey = libKey + u"\\" + VersionText();
    bool found = true;
    const bool written = Edit([&](plat::RegKey& root) {
        if (add) {
            SetDefault(root, versionKey, library.doc);
            SetDefault(root, versionKey + u"\\0\\win32", modulePath);
            SetDefault(root, versionKey + u"\\FLAGS", u"0");
            SetDefault(root, versionKey + u"\\HELPDIR", u"");
        } else {
            // When removing, a missing version key makes the pass fail, so UpdateRegistry returns
            // SELFREG_E_TYPELIB before the class entries are touched.
            found = root.Delete(versionKey);
            if (!found) return false;
            // The library's key goes only when no other version is left under it.
            if (const plat::RegKey* lib = root.Find(libKey); lib && lib->Subkeys().empty()) root.Delete(libKey);
        }
        for (const plat::InterfaceInfo* info : library.interfaces) {
            const String key = kInterfaceKey + info->iid.ToString();
            if (!add) {
                root.Delete(key);
                continue;
            }
            SetDefault(root, key, info->name);
            SetDefault(root, key + u"\\ProxyStubClsid32", kDispatchProxyStub);
            SetDefault(root, key + u"\\TypeLib", library.id.ToString());
            // Find succeeds because SetDefault just created the key.
            root.Find(key + u"\\TypeLib")->SetValue(u"Version", plat::RegValue::Text(VersionText()));
        }
        return true;
    });
    return written && found;
}

// The control: its ProgID, and under its class id the type name, the server with its
// threading model, the ProgID, the control markers, the toolbox bitmap, the misc status
// and the type library.
bool UpdateControlRegistry(bool add, plat::StringView modulePath)
{
    const String clsidKey = kClsidKey + ControlClsid().ToString();
    const String progId = kControlProgId;
    return Edit([&](plat::RegKey& root) {
        if (!add) {
            // Removal deletes both keys whether or not they exist, and always counts as done.
            root.Delete(clsidKey);
            root.Delete(progId);
            return true;
        }
        SetDefault(root, progId, kControlTypeName);
        SetDefault(root, progId + u"\\CLSID", ControlClsid().ToString());
        SetDefault(root, clsidKey, kControlTypeName);
        SetDefault(root, clsidKey + u"\\InprocServer32", modulePath);
        root.Find(clsidKey + u"\\InprocServer32")->SetValue(u"ThreadingModel", plat::RegValue::Text(u"Apartment"));
        SetDefault(root, clsidKey + u"\\ProgID", progId);
        root.Create(clsidKey + u"\\Insertable");
        root.Create(clsidKey + u"\\Control");
        SetDefault(root, clsidKey + u"\\ToolboxBitmap32",
                   String(modulePath) + u", " + plat::Utf8ToUtf16(std::to_string(kToolboxBitmapId)));
        SetDefault(root, clsidKey + u"\\MiscStatus", plat::Utf8ToUtf16(std::to_string(CQuilnCtrl::kMiscStatus)));
        SetDefault(root, clsidKey + u"\\TypeLib", TypeLibId().ToString());
        SetDefault(root, clsidKey + u"\\Version", VersionText());
        return true;
    });
}

// The property page: its type name and its server, with no threading model.
bool UpdatePropPageRegistry(bool add, plat::StringView modulePath)
{
    const String clsidKey = kClsidKey + PropPageClsid().ToString();
    return Edit([&](plat::RegKey& root) {
        if (!add) {
            root.Delete(clsidKey);
            return true;
        }
        SetDefault(root, clsidKey, kPropPageTypeName);
        SetDefault(root, clsidKey + u"\\InprocServer32", modulePath);
        return true;
    });
}

plat::HRESULT UpdateRegistry(bool add, plat::StringView modulePath)
{
    if (!UpdateTypeLibRegistry(add, modulePath)) return plat::SELFREG_E_TYPELIB;
    // The property page pass runs only when the control pass succeeded.
    if (!UpdateControlRegistry(add, modulePath) || !UpdatePropPageRegistry(add, modulePath))
        return plat::SELFREG_E_CLASS;
    return plat::S_OK;
}

} // namespace

plat::String RegisteredModulePath(const plat::String& modulePath, plat::StringView soname)
{
    const size_t slash = modulePath.rfind(u'/');
    // A path with no slash, or an empty soname, is kept as it is.
    if (slash == plat::String::npos || soname.empty()) return modulePath;
    const plat::String link = modulePath.substr(0, slash + 1) + plat::String(soname);
    std::error_code ec;
    // The link is used only when it resolves to the same file; a missing link sets ec and falls
    // back to the file. For example, a module at "/opt/x/lib.so.2.1" with soname "lib.so.2" gives
    // "/opt/x/lib.so.2" when that link leads to it.
    if (!std::filesystem::equivalent(plat::Utf16ToUtf8(link), plat::Utf16ToUtf8(modulePath), ec) || ec)
        return modulePath;
    return link;
}

plat::HRESULT RegisterServer(plat::StringView modulePath)
{
    return UpdateRegistry(true, modulePath);
}

plat::HRESULT UnregisterServer()
{
    // Removal writes no path, so it needs none.
    return UpdateRegistry(false, {});
}

} // namespace quiln
