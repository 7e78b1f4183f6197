// An object a host embeds in its window, as the host sees it beside the dispatch interface:
// the verbs it offers (show and activate it, show its properties), its extent in HIMETRIC
// units (hundredths of a millimetre, the one unit host and object share whatever their
// devices' resolutions) and its status flags. Hosts and objects convert between HIMETRIC
// and pixels at the pixels per inch of their own device.
#pragma once
#include <cstdint>

#include "platform/base/geometry.h"
#include "platform/com/unknown.h"

namespace plat {

// Verb numbers, with the values hosts pass. Negative numbers are the standard verbs every
// host knows; 0 and up index the object's own list, 0 being its primary verb.
enum ObjectVerb : std::int32_t {
    kVerbPrimary = 0,
    kVerbShow = -1,         // show the object and activate it for the user's input
    kVerbProperties = -7,   // show the object's property pages
};

// DoVerb: a number from 0 up that the object does not list; its primary verb ran instead.
constexpr HRESULT OLEOBJ_S_INVALIDVERB = MakeResult(0x00040180u);

class EmbeddedObject : public Unknown {
public:
    static const Guid& Iid();
    // Carries out the verb. A standard (negative) verb the object does not offer gives
    // E_NOTIMPL and does nothing; a number of its own list it does not have runs the
    // primary verb and gives OLEOBJ_S_INVALIDVERB.
    virtual HRESULT DoVerb(std::int32_t verb) = 0;
    // The object's size in HIMETRIC units.
    virtual HRESULT GetExtent(Size* himetric) = 0;
    // The host gives the object a new size; E_INVALIDARG for an empty or negative one.
    virtual HRESULT SetExtent(const Size& himetric) = 0;
    // The object's status flags (how a host is to create, show and activate it).
    virtual HRESULT GetMiscStatus(std::uint32_t* status) = 0;
};

// HIMETRIC units in an inch.
constexpr int kHimetricPerInch = 2540;
// Pixels at the given pixels per inch to HIMETRIC, and back; each rounded to the nearest
// whole unit. A resolution below 1 gives an empty size.
Size PixelsToHimetric(Size pixels, int dpiX, int dpiY);
Size HimetricToPixels(Size himetric, int dpiX, int dpiY);

} // namespace plat
