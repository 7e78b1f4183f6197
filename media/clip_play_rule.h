// How a clip of the companion player's kinds (RealMedia, Windows Media, Flash) plays while
// the companion is not delivered: a local file our video player opens plays in the player
// strip over the given screen rectangle; otherwise the clip (a local file or an address,
// which we never fetch ourselves) is handed to the companion when one is installed in
// MediaProgramFolder(); otherwise the user is told "无法播放该媒体文件。".
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/strings.h"

namespace plat {
class Window;
}

enum class ClipPlayWay { kPlayedHere, kHandedToCompanion, kCannotPlay };

// The message shown when nothing can play the clip.
inline constexpr char16_t kCannotPlayMessage[] = u"无法播放该媒体文件。";

// Whether a companion player is installed in MediaProgramFolder().
bool CompanionInstalled();

// waitForCompanion: whether the call returns only once the companion has ended (a preview
// in a dialog) or at once (a clip on the page). title: what the strip's window is titled
// (empty: the name of the file at path).
ClipPlayWay PlayClipByRule(const plat::String& path, const plat::Rect& screenRect, plat::Window* parent,
                           bool waitForCompanion = true, plat::StringView title = {});
