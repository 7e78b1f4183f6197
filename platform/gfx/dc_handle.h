// Numbers that name device contexts, for requests that pass one as text (a media
// window's "update hdc N"). A context has a number only while a DcHandle for it lives.
#pragma once
#include "platform/gfx/dc.h"

namespace plat {

class DcHandle {
public:
    explicit DcHandle(Dc& dc);
    ~DcHandle();
    DcHandle(const DcHandle&) = delete;
    DcHandle& operator=(const DcHandle&) = delete;
    // A positive number, unique in the process while this handle lives.
    long Value() const { return m_value; }

private:
    long m_value;
};

// The context the number names, or null when none does now.
Dc* DcFromHandle(long value);

} // namespace plat
