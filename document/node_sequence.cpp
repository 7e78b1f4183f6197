#include "document/node_sequence.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "document/doc_node.h"
#include "document/item_arena.h"

CNodeSequence::~CNodeSequence()
{
    Clear();
    std::free(m_slots);
}

void CNodeSequence::DeleteNode(CDocNode* node)
{
    delete node;
}

void CNodeSequence::Swap(CNodeSequence& other) noexcept
{
    std::swap(m_slots, other.m_slots);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_gapStart, other.m_gapStart);
    std::swap(m_gapEnd, other.m_gapEnd);
}

void CNodeSequence::MoveGap(std::size_t i)
{
    if (i > Size()) throw std::out_of_range("CNodeSequence: index past the end");
    const std::size_t gap = m_gapEnd - m_gapStart;
    if (i < m_gapStart) {
        // The slots i..gapStart-1 go behind the gap.
        std::memmove(m_slots + i + gap, m_slots + i, (m_gapStart - i) * sizeof(CDocNode*));
    } else if (i > m_gapStart) {
        // The slots after the gap up to i come in front of it.
        std::memmove(m_slots + m_gapStart, m_slots + m_gapEnd, (i - m_gapStart) * sizeof(CDocNode*));
    }
    m_gapStart = i;
    m_gapEnd = i + gap;
}

void CNodeSequence::Grow(std::size_t capacity)
{
    auto* slots = static_cast<CDocNode**>(std::realloc(m_slots, capacity * sizeof(CDocNode*)));
    if (!slots) throw std::bad_alloc();
    const std::size_t tail = m_capacity - m_gapEnd;
    const std::size_t newGapEnd = capacity - tail;
    std::memmove(slots + newGapEnd, slots + m_gapEnd, tail * sizeof(CDocNode*));
    m_slots = slots;
    m_capacity = capacity;
    m_gapEnd = newGapEnd;
}

void CNodeSequence::Reserve(std::size_t n)
{
    if (n <= m_capacity) return;
    Grow(n);
    // A block about to be filled by a long record: present at once rather than a fault a
    // page (the arena's advice serves any block).
    CItemArena::Prefault(m_slots + m_gapStart, (m_gapEnd - m_gapStart) * sizeof(CDocNode*));
}

void CNodeSequence::OpenGap(std::size_t i, std::size_t n)
{
    MoveGap(i);
    // An eighth more than needed: the slots cost a pointer a node, so a long document
    // keeps little room unused, and a large block grows in place by remapping.
    const std::size_t needed = Size() + n;
    if (m_gapEnd - m_gapStart < n) Grow(needed + needed / 8 + 16);
}

void CNodeSequence::Insert(std::size_t i, std::unique_ptr<CDocNode> node)
{
    OpenGap(i, 1);
    m_slots[m_gapStart++] = node.release();
}

void CNodeSequence::Set(std::size_t i, std::unique_ptr<CDocNode> node)
{
    const std::size_t at = i < m_gapStart ? i : i + (m_gapEnd - m_gapStart);
    CDocNode* old = m_slots[at];
    m_slots[at] = node.release();
    DeleteNode(old);
}

std::unique_ptr<CDocNode> CNodeSequence::Take(std::size_t i)
{
    const std::size_t at = i < m_gapStart ? i : i + (m_gapEnd - m_gapStart);
    std::unique_ptr<CDocNode> node(m_slots[at]);
    m_slots[at] = nullptr;
    return node;
}

void CNodeSequence::Resize(std::size_t n)
{
    const std::size_t size = Size();
    if (n < size) {
        Erase(n, size);
        return;
    }
    OpenGap(size, n - size);
    while (m_gapStart < n) m_slots[m_gapStart++] = nullptr;
}

void CNodeSequence::Erase(std::size_t from, std::size_t to)
{
    if (from >= to) return;
    MoveGap(to);
    for (std::size_t i = from; i < to; ++i) DeleteNode(m_slots[i]);
    m_gapStart = from;
}
