/*
 * Registers a maker function for each of the six media node types through RegisterDocObject; each
 * maker builds the matching object for the given document and parent and returns it as an owned
 * CFloatObject.
 */
#include "media/media_kinds.h"

#include <memory>

#include "media/clip_objects.h"
#include "media/image_object.h"

namespace {

std::unique_ptr<CFloatObject> MakeImage(CDocContext* doc, CDocNode* parent)
{
    return std::make_unique<CImageObject>(doc, parent);
}

std::unique_ptr<CFloatObject> MakeVideo(CDocContext* doc, CDocNode* parent)
{
    return std::make_unique<CVideoObject>(doc, parent);
}

std::unique_ptr<CFloatObject> MakeAudio(CDocContext* doc, CDocNode* parent)
{
    return std::make_unique<CAudioObject>(doc, parent);
}

// One template builds the three stream clip kinds, RealMedia, WMV and Flash, each from the same
// two arguments.
template <class T>
std::unique_ptr<CFloatObject> MakeStreamClip(CDocContext* doc, CDocNode* parent)
{
    return std::make_unique<T>(doc, parent);
}

} // namespace

void RegisterMediaKinds()
{
    RegisterDocObject(kNodeImage, &MakeImage);
    RegisterDocObject(kNodeVideo, &MakeVideo);
    RegisterDocObject(kNodeAudio, &MakeAudio);
    RegisterDocObject(kNodeRealMedia, &MakeStreamClip<CRealMediaObject>);
    RegisterDocObject(kNodeWmv, &MakeStreamClip<CWmvObject>);
    RegisterDocObject(kNodeFlash, &MakeStreamClip<CFlashObject>);
}
