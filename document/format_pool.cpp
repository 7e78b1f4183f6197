/*
 * Keeps each distinct character format and each distinct item stamp once, in a slot vector indexed
 * by a counted handle. Intern hashes the value and either adds a reference to an equal live slot
 * or fills a freed or new slot; Release drops one reference and, at zero, unindexes the slot and
 * queues its handle for reuse. Each live stamp holds one reference on its format. Handle 0 of each
 * pool is made by its constructor with the pool's own reference and is never freed.
 */
#include "document/format_pool.h"

#include <cassert>
#include <stdexcept>

CFormatPool& CFormatPool::Instance()
{
    // Never destroyed: items of static documents may outlive every other static object.
    static CFormatPool* pool = new CFormatPool;
    return *pool;
}

CFormatPool::CFormatPool()
{
    Slot def;
    def.format = std::make_unique<CCharFormat>();
    def.hash = HashCharFormat(*def.format);
    def.refs = 1; // the pool's own reference keeps the default alive
    m_index.emplace(def.hash, kDefault);
    m_slots.push_back(std::move(def));
}

void CFormatPool::CheckThread() const
{
#ifndef NDEBUG
    assert(std::this_thread::get_id() == m_thread && "the format pool is used from one thread only");
#endif
}

CFormatPool::Handle CFormatPool::Intern(const CCharFormat& f)
{
    CheckThread();
    std::size_t hash = HashCharFormat(f);
    auto range = m_index.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
        Slot& slot = m_slots[it->second];
        // Equal hashes do not prove equal formats, so each candidate is compared; a Differs of 0
        // counts as equal.
        if (slot.format->Differs(f) == 0) {
            ++slot.refs;
            return it->second;
        }
    }
    Handle h;
    if (!m_free.empty()) {
        h = m_free.back();
        m_free.pop_back();
    } else {
        // Handles must fit 24 bits: with 0xFFFFFF slots the last handle, 0xFFFFFF, is still given;
        // one more slot throws.
        if (m_slots.size() > kMaxHandle) throw std::length_error("too many distinct character formats");
        h = static_cast<Handle>(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& slot = m_slots[h];
    slot.format = std::make_unique<CCharFormat>(f);
    slot.format->SetDoc(nullptr);
    slot.hash = hash;
    slot.refs = 1;
    // Counts live formats that mark text deleted, for HoldsDeleted; Release undoes it.
    if (f.m_deletedBy != 0) ++m_liveDeleted;
    m_index.emplace(hash, h);
    return h;
}

void CFormatPool::Release(Handle h)
{
    CheckThread();
    Slot& slot = m_slots[h];
    if (--slot.refs != 0 || h == kDefault) return;
    // Several handles can share a hash in the multimap, so only this handle's entry is erased.
    auto range = m_index.equal_range(slot.hash);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == h) {
            m_index.erase(it);
            break;
        }
    }
    if (slot.format->m_deletedBy != 0) --m_liveDeleted;
    slot.format.reset();
    m_free.push_back(h);
}

CItemStampPool& CItemStampPool::Instance()
{
    // Never destroyed, like the format pool its stamps refer to.
    static CItemStampPool* pool = new CItemStampPool;
    return *pool;
}

CItemStampPool::CItemStampPool()
{
    Slot blank;
    blank.refs = 1; // the pool's own reference keeps the blank stamp alive
    CFormatPool::Instance().AddRef(blank.stamp.format);
    m_index.emplace(blank.stamp, kBlank);
    m_slots.push_back(blank);
    // Get reads through s_slots, so it must follow the vector's storage whenever it moves.
    s_slots = m_slots.data();
}

std::size_t CItemStampPool::Hash::operator()(const Stamp& s) const
{
    std::uint64_t k = (std::uint64_t(s.format) << 32 | std::uint32_t(s.time)) * 0x9E3779B97F4A7C15ull;
    k ^= (std::uint64_t(s.height) << 16 | s.ascent) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(k ^ (k >> 29));
}

CItemStampPool::Handle CItemStampPool::Intern(const Stamp& s)
{
    // The cache entry starts as handle 0 and may name a freed or reused slot, hence both checks
    // below.
    Handle& recent = m_recent[Hash()(s) % kRecent];
    if (Slot& slot = m_slots[recent]; slot.refs != 0 && slot.stamp == s) {
        ++slot.refs;
        return recent;
    }
    auto found = m_index.find(s);
    if (found != m_index.end()) {
        ++m_slots[found->second].refs;
        recent = found->second;
        return found->second;
    }
    Handle h;
    if (!m_free.empty()) {
        h = m_free.back();
        m_free.pop_back();
    } else {
        if (m_slots.size() > kMaxHandle) throw std::length_error("too many distinct item stamps");
        h = static_cast<Handle>(m_slots.size());
        m_slots.emplace_back();
        s_slots = m_slots.data();
    }
    // The stamp's reference on its format, returned when the stamp is released.
    CFormatPool::Instance().AddRef(s.format);
    m_slots[h] = Slot{s, 1};
    m_index.emplace(s, h);
    recent = h;
    return h;
}

void CItemStampPool::Release(Handle h)
{
    Slot& slot = m_slots[h];
    if (--slot.refs != 0 || h == kBlank) return;
    m_index.erase(slot.stamp);
    CFormatPool::Instance().Release(slot.stamp.format);
    // The freed slot keeps its stamp but has refs 0, which the cache check refuses.
    m_free.push_back(h);
}
