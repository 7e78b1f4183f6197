#include "platform/com/library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/base/system.h"

namespace plat {

Library& Library::operator=(Library&& other) noexcept
{
    if (this != &other) {
        Free();
        m_handle = other.m_handle;
        other.m_handle = nullptr;
    }
    return *this;
}

bool Library::Load(const String& path, std::string* error)
{
    Free();
    const std::string file = Utf16ToUtf8(path);
    // A path with an embedded 0 would load some other file.
    if (path.empty() || file.find('\0') != std::string::npos) {
        if (error) *error = "no such file";
        return false;
    }
    m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle && error) {
        const char* why = dlerror();
        *error = why ? why : "the loader gave no reason";
    }
    return m_handle != nullptr;
}

void* Library::Symbol(const char* name) const
{
    if (!m_handle || !name) return nullptr;
    return dlsym(m_handle, name);
}

void Library::Free()
{
    if (!m_handle) return;
    dlclose(m_handle);
    m_handle = nullptr;
}

namespace {

// One module as first loaded: its library (kept loaded) and entry, or why there is none.
struct LoadedModule {
    Library library;
    ModuleEntryFn entry = nullptr;
    std::string error;
};

struct Modules {
    std::mutex mutex;
    String folder; // empty: ModuleDir()
    std::map<std::string, LoadedModule> loaded;
};

Modules& TheModules()
{
    // Never destroyed: a module stays loaded to the process's very end, as the libraries
    // it brought keep pointers into its memory.
    static Modules* modules = new Modules;
    return *modules;
}

} // namespace

const void* BindModule(const char* fileName, std::uint32_t version)
{
    Modules& m = TheModules();
    std::lock_guard<std::mutex> lock(m.mutex);
    const std::string name = fileName;
    auto [at, fresh] = m.loaded.try_emplace(name);
    LoadedModule& module = at->second;
    if (fresh) {
        const String folder = m.folder.empty() ? ModuleDir() : m.folder;
        if (module.library.Load(folder + u"/" + Utf8ToUtf16(name), &module.error)) {
            module.entry = module.library.Function<ModuleEntryFn>(kModuleEntry);
            if (!module.entry) {
                module.error = name + " has no entry " + kModuleEntry;
                module.library.Free();
            }
        }
    }
    if (!module.entry) return nullptr;
    const void* table = module.entry(version);
    if (!table) module.error = name + " has no table of version " + std::to_string(version);
    return table;
}

std::string ModuleError(const char* fileName)
{
    Modules& m = TheModules();
    std::lock_guard<std::mutex> lock(m.mutex);
    const auto found = m.loaded.find(fileName);
    return found == m.loaded.end() ? std::string() : found->second.error;
}

String ModuleFolder()
{
    Modules& m = TheModules();
    std::lock_guard<std::mutex> lock(m.mutex);
    return m.folder.empty() ? ModuleDir() : m.folder;
}

void SetModuleFolderForTest(const String& folder)
{
    Modules& m = TheModules();
    std::lock_guard<std::mutex> lock(m.mutex);
    m.folder = folder;
    // Those that did not load are tried again from there; those loaded stay, as their
    // tables may be in use.
    std::erase_if(m.loaded, [](const auto& entry) { return entry.second.entry == nullptr; });
}

} // namespace plat
