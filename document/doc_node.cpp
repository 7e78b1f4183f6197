/*
 * Keeps a list's owned children in a CNodeSequence and brackets every change of them: each child
 * that comes in or goes out is noted, and only paragraph-end types move the edit counter, while
 * ChildrenChanging and ChildrenChanged wrap the moves so subclasses can keep indices in step.
 * Insertions throw on a bad index; removals out of range return false or null. CTextPos writes its
 * index and container name, and the mode decides whether they travel.
 */
#include "document/doc_node.h"

#include <algorithm>
#include <stdexcept>

// ---- CNodeList ----

CDocNode* CNodeList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_children.Get(static_cast<size_t>(index)) : nullptr;
}

int CNodeList::Add(std::unique_ptr<CDocNode> node)
{
    NoteAdded(node.get(), GetCount());
    m_children.Insert(m_children.Size(), std::move(node));
    return GetCount() - 1;
}

void CNodeList::InsertAt(int index, std::unique_ptr<CDocNode> node)
{
    if (index < 0 || index > GetCount()) throw std::out_of_range("CNodeList::InsertAt");
    NoteAdded(node.get(), index);
    ChildrenChanging(index, index);
    m_children.Insert(static_cast<size_t>(index), std::move(node));
    ChildrenChanged(index, 1);
}

void CNodeList::InsertRun(int index, std::vector<std::unique_ptr<CDocNode>>& nodes)
{
    if (index < 0 || index > GetCount()) throw std::out_of_range("CNodeList::InsertRun");
    // Each node is noted at its own index: three nodes inserted at 5 are noted at 5, 6 and 7.
    NoteAddedRun(nodes.begin(), nodes.end(), index);
    ChildrenChanging(index, index);
    m_children.InsertMoved(static_cast<size_t>(index), nodes.begin(), nodes.end());
    ChildrenChanged(index, static_cast<int>(nodes.size()));
    nodes.clear();
}

void CNodeList::SetAtGrow(int index, std::unique_ptr<CDocNode> node)
{
    if (index < 0) throw std::out_of_range("CNodeList::SetAtGrow");
    // Growing adds empty slots, so for a new index the Get below reads null and NoteRemoved
    // ignores it.
    if (index >= GetCount()) m_children.Resize(static_cast<size_t>(index) + 1);
    NoteRemoved(m_children.Get(static_cast<size_t>(index)));
    NoteAdded(node.get(), index);
    ChildrenChanging(index, index + 1);
    m_children.Set(static_cast<size_t>(index), std::move(node));
}

bool CNodeList::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount()) return false;
    NoteRemoved(m_children.Get(static_cast<size_t>(index)));
    ChildrenChanging(index, index + 1);
    m_children.Erase(static_cast<size_t>(index), static_cast<size_t>(index) + 1);
    ChildrenChanged(index + 1, -1);
    return true;
}

void CNodeList::RemoveRange(int from, int to)
{
    RemoveIf(from, to, [](CDocNode&) { return true; });
}

int CNodeList::RemoveIf(int from, int to, const std::function<bool(CDocNode&)>& remove)
{
    // Clamping turns a reversed or outside range into an empty one, e.g. from=3, to=1 becomes
    // 3..3.
    from = std::clamp(from, 0, GetCount());
    to = std::clamp(to, from, GetCount());
    ChildrenChanging(from, to);
    const int removed = static_cast<int>(m_children.EraseUnless(static_cast<size_t>(from), static_cast<size_t>(to),
                                                                 [&](CDocNode& node) {
                                                                     // EraseUnless keeps a child when this returns true,
                                                                     // so the predicate is inverted; a child that goes is
                                                                     // noted before it is erased.
                                                                     if (!remove(node)) return true;
                                                                     NoteRemoved(&node);
                                                                     return false;
                                                                 }));
    // Children from `to` on moved back by the count removed, e.g. 2 removed from 2..6 moves the
    // child at 6 to 4.
    ChildrenChanged(to, -removed);
    return removed;
}

std::unique_ptr<CDocNode> CNodeList::Detach(int index)
{
    if (index < 0 || index >= GetCount()) return nullptr;
    ChildrenChanging(index, index + 1);
    // Ownership is taken out first, so the Erase below drops the slot without deleting the node
    // handed back.
    std::unique_ptr<CDocNode> node = m_children.Take(static_cast<size_t>(index));
    NoteRemoved(node.get());
    m_children.Erase(static_cast<size_t>(index), static_cast<size_t>(index) + 1);
    ChildrenChanged(index + 1, -1);
    return node;
}

std::unique_ptr<CDocNode> CNodeList::Remove(const CDocNode* node)
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_children.Get(static_cast<size_t>(i)) == node) return Detach(i);
    return nullptr;
}

void CNodeList::RemoveAll()
{
    NoteRefilled();
    ChildrenChanging(0, GetCount());
    m_children.Clear();
}

// ---- CTextPos ----

void CTextPos::Load(plat::Archive& ar, int mode)
{
    // A clipboard block carries no position, so both fields keep their values.
    if (mode == kArchiveClipboard) return;
    // The index waits in a local until the name is read, so a read of the name that throws leaves
    // m_index unchanged.
    std::int32_t index = ar.ReadI32();
    m_name = ar.ReadString();
    m_index = index;
}

void CTextPos::Save(plat::Archive& ar, int mode) const
{
    if (mode != kArchiveFile && mode != kArchiveUndo) return;
    ar.WriteI32(m_index);
    ar.WriteString(m_name);
}
