// The owned children of a node list, in order, as a gap buffer: the free slots lie at the
// last place of insertion or removal, so that typing at the caret moves only the slots
// between the caret and where the gap was, never the whole tail of a long document.
// Nodes themselves never move; only the slots that point to them do, so nothing may keep
// the address of a slot (use indices) across a change of the sequence.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

class CDocNode;

class CNodeSequence {
public:
    using NodeVector = std::vector<std::unique_ptr<CDocNode>>;

    CNodeSequence() = default;
    ~CNodeSequence();
    CNodeSequence(CNodeSequence&& other) noexcept { Swap(other); }
    CNodeSequence& operator=(CNodeSequence&& other) noexcept
    {
        CNodeSequence taken(std::move(other));
        Swap(taken);
        return *this;
    }
    CNodeSequence(const CNodeSequence&) = delete;
    CNodeSequence& operator=(const CNodeSequence&) = delete;

    std::size_t Size() const { return m_capacity - (m_gapEnd - m_gapStart); }
    bool Empty() const { return Size() == 0; }
    // The node at i < Size() (null for an empty slot).
    CDocNode* Get(std::size_t i) const { return m_slots[i < m_gapStart ? i : i + (m_gapEnd - m_gapStart)]; }

    // Puts the node at i, deleting the one there.
    void Set(std::size_t i, std::unique_ptr<CDocNode> node);
    // Hands the node at i to the caller; its slot stays, empty.
    std::unique_ptr<CDocNode> Take(std::size_t i);
    // Inserts at i <= Size(); the moved-from pointers are left empty.
    void Insert(std::size_t i, std::unique_ptr<CDocNode> node);
    template <class Iterator>
    void InsertMoved(std::size_t i, Iterator first, Iterator last)
    {
        const auto n = static_cast<std::size_t>(last - first);
        OpenGap(i, n);
        for (; first != last; ++first) m_slots[m_gapStart++] = first->release();
    }
    // Grows with empty slots, or shrinks deleting the nodes past n.
    void Resize(std::size_t n);
    // Deletes the nodes from..to-1 and closes up, empty slots included.
    void Erase(std::size_t from, std::size_t to);
    // Deletes, in one pass, the nodes of from..to-1 for which keep(node) is false (asked
    // in order, never for an empty slot, which is kept); returns how many went.
    template <class Keep>
    std::size_t EraseUnless(std::size_t from, std::size_t to, Keep keep);
    void Clear() { Erase(0, Size()); }
    // Room for n nodes in all without growing (made present at once when large).
    void Reserve(std::size_t n);
    void Swap(CNodeSequence& other) noexcept;

    // Slots held, used or free: what the sequence costs beside its nodes.
    std::size_t Capacity() const { return m_capacity; }

private:
    static void DeleteNode(CDocNode* node);
    // Moves the gap to start at i.
    void MoveGap(std::size_t i);
    // Moves the gap to i with room for n nodes at least.
    void OpenGap(std::size_t i, std::size_t n);
    // To exactly `capacity` slots, the gap taking the new ones.
    void Grow(std::size_t capacity);

    // Owned, except the slots of the gap [m_gapStart, m_gapEnd), which hold nothing.
    CDocNode** m_slots = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_gapStart = 0;
    std::size_t m_gapEnd = 0;
};

template <class Keep>
std::size_t CNodeSequence::EraseUnless(std::size_t from, std::size_t to, Keep keep)
{
    // With the gap just after the run, the run lies in one piece; the kept nodes close up
    // at its front and the rest of it joins the gap.
    MoveGap(to);
    std::size_t kept = from;
    std::size_t i = from;
    try {
        for (; i < to; ++i) {
            CDocNode* node = m_slots[i];
            if (node && !keep(*node)) {
                DeleteNode(node);
                continue;
            }
            m_slots[kept++] = node;
        }
    } catch (...) {
        // What was not yet asked about stays, closed up behind what was kept.
        for (; i < to; ++i) m_slots[kept++] = m_slots[i];
        m_gapStart = kept;
        throw;
    }
    m_gapStart = kept;
    return to - kept;
}
