/*
 * Chooses how a clip of the companion's kinds plays. A local video with frames opens modally in
 * the video player strip over the given rectangle; otherwise a non-empty path goes to the
 * companion through its request values; otherwise the cannot-play message shows. The companion
 * counts as present when a regular file sits at its path.
 */
#include "media/clip_play_rule.h"

#include <filesystem>
#include <system_error>

#include "media/external_player.h"
#include "media/video_dlgs.h"
#include "platform/media/clip_probe.h"
#include "platform/ui/message_box.h"

bool CompanionInstalled()
{
    std::error_code ec;
    // The error_code overload turns a missing or unreadable folder into false instead of an
    // exception.
    return std::filesystem::is_regular_file(plat::Utf16ToUtf8(CExternalPlayer::CompanionPath()), ec);
}

ClipPlayWay PlayClipByRule(const plat::String& path, const plat::Rect& screenRect, plat::Window* parent,
                           bool waitForCompanion, plat::StringView title)
{
    // Only local files are probed; an address goes to the companion or nowhere.
    const bool local = plat::IsLocalClipPath(path);
    if (local) {
        const plat::ClipInfo clip = plat::ProbeClip(path);
        // A sound file, or a video the probe finds no frames in, falls through to the companion.
        if (clip.kind == plat::ClipKind::kVideo && clip.hasVideo && clip.frameCount > 0) {
            // The strip sits under the picture.
            CVideoPlayDlg strip(screenRect.left, screenRect.top, screenRect.right, screenRect.bottom, screenRect.left,
                                screenRect.bottom, parent);
            strip.m_clipPath = path;
            strip.m_title = plat::String(title);
            strip.m_startFrame = 0;
            // The strip plays the whole clip: 250 frames give the range 0 to 249.
            strip.m_endFrame = clip.frameCount - 1;
            strip.DoModal();
            return ClipPlayWay::kPlayedHere;
        }
    }
    if (!path.empty() && CompanionInstalled()) {
        CExternalPlayer player;
        player.WriteRequest(CExternalPlayer::kPlay, path, u"");
        player.LaunchCompanion(path);
        if (waitForCompanion) player.WaitForCompanionExit();
        return ClipPlayWay::kHandedToCompanion;
    }
    plat::MessageBox(kCannotPlayMessage);
    return ClipPlayWay::kCannotPlay;
}
