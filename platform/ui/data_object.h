// Data offered in formats, as the clipboard and a drag carry it: the bytes under each
// format number (clipboard.h's numbers). A drag hands one to the windows it passes over; a
// paste takes one attached to the clipboard.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "platform/ui/message.h"

namespace plat {

class Window;

// What a drop does with the dragged data, with their Windows values.
enum DropEffect : int {
    kDropEffectNone = 0,
    kDropEffectCopy = 1,
    kDropEffectMove = 2,
};

class DataObject {
public:
    // Replaces what the format held.
    void SetData(unsigned format, std::vector<std::uint8_t> bytes) { m_data[format] = std::move(bytes); }
    bool HasFormat(unsigned format) const { return m_data.count(format) != 0; }
    // Null when the format is not offered.
    const std::vector<std::uint8_t>* GetData(unsigned format) const;

    // Takes a copy of every format the clipboard holds; false (and nothing taken) when the
    // clipboard cannot be opened.
    bool AttachClipboard(Window* window);
    // Puts every format on the emptied clipboard, the window its owner; false when the
    // clipboard refuses.
    bool SetClipboard(Window* owner) const;

private:
    std::map<unsigned, std::vector<std::uint8_t>> m_data;
};

} // namespace plat
