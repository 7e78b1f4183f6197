// Run-time binding of shared libraries and their exports: the control binds the spelling
// library and the host's sentence checker by file name, and their functions by name, and
// its own modules (below) when a feature first needs them.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/base/strings.h"

namespace plat {

// One loaded library; freed when the object goes (or on Free). Movable, not copyable.
class Library {
public:
    Library() = default;
    ~Library() { Free(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    Library(Library&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    Library& operator=(Library&& other) noexcept;

    // Loads the library at the path, resolving all its symbols now and keeping them to
    // itself. An empty path is refused (the loader would hand out the program itself).
    // Frees what was loaded before. False when the file cannot be loaded, with the loader's
    // reason in *error when given.
    bool Load(const String& path, std::string* error = nullptr);
    bool IsLoaded() const { return m_handle != nullptr; }
    // The address of an exported symbol, null when the library lacks it or none is loaded.
    void* Symbol(const char* name) const;
    // The same, as a function pointer type.
    template <class Fn>
    Fn Function(const char* name) const
    {
        return reinterpret_cast<Fn>(Symbol(name));
    }
    void Free();

private:
    void* m_handle = nullptr;
};

// The control's own modules: small shared libraries beside it that hold the calls into the
// large outside libraries of a few features (clips and sound, printers, metafiles). Those
// libraries bring scores of shared objects whose loading and relocation would otherwise be
// paid by every process at start, though most never use them; a module is loaded the
// first time its feature is used instead.
//
// A module exports one C function, kModuleEntry, which takes the version of the table the
// caller was built against and returns that table of entry points (plain C types only), or
// null when it has none of that version.
inline constexpr char kModuleEntry[] = "QuilnModuleTable";
using ModuleEntryFn = const void* (*)(std::uint32_t version);

// The table of the module `fileName` in the module folder for `version`: the module is
// loaded the first time any thread asks and stays for the process's life. Null when it is
// missing, cannot be loaded (a library it needs is not installed) or has no table of that
// version; then the feature refuses as it does when its library cannot do the work. A
// module that did not load is not tried again; ModuleError keeps the reason.
const void* BindModule(const char* fileName, std::uint32_t version);
template <class Table>
const Table* BindModuleTable(const char* fileName, std::uint32_t version)
{
    return static_cast<const Table*>(BindModule(fileName, version));
}
// A module's table as its feature keeps it: bound by the first call that finds the module,
// then read without a lock, also in a child forked after that (which must not take the
// binder's lock: another thread may have held it at the fork). A feature that forks a
// child to use its library binds the table in the parent first.
template <class Table>
class ModuleBinding {
public:
    constexpr ModuleBinding(const char* fileName, std::uint32_t version) : m_fileName(fileName), m_version(version) {}
    const Table* Get()
    {
        if (const Table* table = m_table.load(std::memory_order_acquire)) return table;
        const Table* table = BindModuleTable<Table>(m_fileName, m_version);
        if (table) m_table.store(table, std::memory_order_release);
        return table;
    }

private:
    const char* m_fileName;
    std::uint32_t m_version;
    std::atomic<const Table*> m_table{nullptr};
};
// Why the module could not be loaded or had no table asked for; empty when it gave each
// table asked for, or was never asked for.
std::string ModuleError(const char* fileName);

// Where modules are loaded from: the folder of the library that holds this code
// (libQuiln.so, or a test program), where the build and the install put them.
String ModuleFolder();
// Tests: loads the modules not yet bound from that folder (empty: the usual one again).
void SetModuleFolderForTest(const String& folder);

} // namespace plat

// The entry each module defines (its only export).
extern "C" __attribute__((visibility("default"))) const void* QuilnModuleTable(std::uint32_t version);
