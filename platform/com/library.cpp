#include "platform/com/library.h"

#include <dlfcn.h>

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

} // namespace plat
