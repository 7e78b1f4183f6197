// The control's members for C hosts: the dispatch interface with C values only (strings as
// QuilnBstr, values as QuilnVariant), which quiln.h declares for C as QuilnDispatch. Its
// virtual table is laid out as that struct of function pointers says.
#pragma once
#include "control/quiln_c.h"
#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"

class IDispatchC : public plat::Unknown {
public:
    static const plat::Guid& Iid()
    {
        static const plat::Guid id = plat::Guid::FromText(u"{3C9A7E15-8B24-4F6D-A1E0-5D7B2C4F9E63}");
        return id;
    }
    // names[0] a member's name, the rest its parameters' names.
    virtual plat::HRESULT NamesToIdsC(const QuilnBstr* names, std::uint32_t count, std::int32_t* ids) = 0;
    // *result (when given) takes the member's result; its string is the caller's.
    virtual plat::HRESULT InvokeC(std::int32_t id, std::uint32_t flags, const QuilnVariant* args, std::uint32_t count,
                                  QuilnVariant* result) = 0;
};

// The conversions behind it, for a dispatch interface of any class.
plat::HRESULT NamesToIds(plat::Dispatch& dispatch, const QuilnBstr* names, std::uint32_t count, std::int32_t* ids);
plat::HRESULT InvokeWithCValues(plat::Dispatch& dispatch, std::int32_t id, std::uint32_t flags,
                                const QuilnVariant* args, std::uint32_t count, QuilnVariant* result);
