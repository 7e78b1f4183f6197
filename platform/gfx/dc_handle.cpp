#include "platform/gfx/dc_handle.h"

#include <mutex>
#include <unordered_map>

namespace plat {

namespace {

std::mutex g_lock;
std::unordered_map<long, Dc*> g_handles;
long g_next = 0x1000;

} // namespace

DcHandle::DcHandle(Dc& dc)
{
    std::lock_guard<std::mutex> hold(g_lock);
    // Numbers are not reused while the process lives, so a stale number names nothing.
    m_value = ++g_next;
    g_handles.emplace(m_value, &dc);
}

DcHandle::~DcHandle()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_handles.erase(m_value);
}

Dc* DcFromHandle(long value)
{
    std::lock_guard<std::mutex> hold(g_lock);
    const auto it = g_handles.find(value);
    return it == g_handles.end() ? nullptr : it->second;
}

} // namespace plat
