/*
 * Moves a DataObject's format map to and from the clipboard, opening and closing it around each
 * transfer.
 */
#include "platform/ui/data_object.h"

#include "platform/ui/clipboard.h"

namespace plat {

const std::vector<std::uint8_t>* DataObject::GetData(unsigned format) const
{
    const auto it = m_data.find(format);
    return it == m_data.end() ? nullptr : &it->second;
}

bool DataObject::AttachClipboard(Window* window)
{
    if (!OpenClipboard(window)) return false;
    // Clears only after a successful open, so a failed open keeps the old data.
    m_data.clear();
    for (unsigned format : GetClipboardFormats())
        if (std::optional<std::vector<std::uint8_t>> bytes = GetClipboardData(format)) m_data[format] = std::move(*bytes);
    CloseClipboard();
    return true;
}

bool DataObject::SetClipboard(Window* owner) const
{
    if (!OpenClipboard(owner)) return false;
    bool done = EmptyClipboard();
    // After the first failure, including a failed empty, later formats are skipped; the clipboard
    // is still closed.
    for (const auto& [format, bytes] : m_data) done = done && SetClipboardData(format, bytes);
    CloseClipboard();
    return done;
}

} // namespace plat
