/*
 * Runs and talks to the companion player and other outside programs. A request is a set of values
 * under a current-user registry key: WriteRequest fills them and the companion answers through
 * PlayState. LaunchCompanion starts the companion, and WaitForPoster or WaitForCompanionExit
 * follow it. MediaProgramFolder, which SetMediaProgramFolder can override, locates the companion,
 * and SleepOnClock paces every poll.
 */
#include "media/external_player.h"

#include <chrono>
#include <unistd.h>

#include "platform/base/process.h"
#include "platform/base/system.h"
#include "platform/com/registry.h"
#include "platform/ui/timer.h"

const char16_t CExternalPlayer::kRequestKey[] = u"SoftWare\\Oakvale\\Quiln";
const char CExternalPlayer::kCompanionName[] = "QuilnReal";

namespace {

plat::String& FolderOverride()
{
    static plat::String folder;
    return folder;
}

plat::String Cut(const plat::String& path)
{
    return path.size() > CExternalPlayer::kMaxRequestPath ? path.substr(0, CExternalPlayer::kMaxRequestPath) : path;
}

} // namespace

plat::String MediaProgramFolder()
{
    // An empty override means the folder of the module that holds this code.
    return FolderOverride().empty() ? plat::ModuleDir(reinterpret_cast<const void*>(&MediaProgramFolder)) : FolderOverride();
}

void SetMediaProgramFolder(const plat::String& folder)
{
    FolderOverride() = folder;
}

void SleepOnClock(std::int64_t ms)
{
    // When AdvanceClock reports that it took the time, no real sleep happens.
    if (plat::AdvanceClock(ms)) return;
    ::usleep(static_cast<useconds_t>(ms * 1000));
}

plat::String CExternalPlayer::CompanionPath()
{
    return MediaProgramFolder() + u"/" + plat::Utf8ToUtf16(kCompanionName);
}

bool CExternalPlayer::WriteRequest(std::uint32_t mode, const plat::String& realFile, const plat::String& jpgFile)
{
    using plat::RegValue;
    const std::pair<const char16_t*, RegValue> values[] = {
        {u"PlayMode", RegValue::Dword(mode)},
        {u"RealFile", RegValue::Text(Cut(realFile))},
        {u"JpgFile", RegValue::Text(Cut(jpgFile))},
        {u"PlayState", RegValue::Dword(kNotReady)},
    };
    // Stops at the first failed write and leaves the values already written; PlayState is written
    // last, as not ready.
    for (const auto& [name, value] : values)
        if (plat::SetValue(plat::Hive::kCurrentUser, kRequestKey, name, value) != plat::RegStatus::kOk) return false;
    return true;
}

std::uint32_t CExternalPlayer::ReadPlayState()
{
    plat::RegValue value;
    if (plat::QueryValue(plat::Hive::kCurrentUser, kRequestKey, u"PlayState", &value) != plat::RegStatus::kOk)
        return 0;
    // A missing value, or one of another type, reads as 0.
    return value.type == plat::RegType::kDword ? value.dword : 0;
}

int CExternalPlayer::LaunchCompanion(const plat::String& /*mediaPath*/)
{
    // Ending running copies first leaves a single companion to read the request.
    plat::EndProgramsNamed(kCompanionName);
    plat::StartProgram({plat::Utf16ToUtf8(CompanionPath())});
    return 1;
}

bool CExternalPlayer::WaitForPoster(const WaitCursor& waitCursor, int* polls)
{
    int budget = kPosterBudget;
    int reads = 0;
    bool ready = false;
    if (waitCursor) waitCursor(true);
    for (;;) {
        SleepOnClock(kPollMs);
        ++reads;
        const std::uint32_t state = ReadPlayState();
        if (state == kPosterReady) {
            ready = true;
            break;
        }
        // While the companion reports working, the wait goes on without limit. The budget drops to
        // 0, so any later not-ready or unknown state ends the wait at that poll.
        if (state == kWorking) {
            budget = 0;
        } else if (state == kNotReady) {
            // Before any working report, kPosterBudget + 1 not-ready polls end the wait.
            if (--budget < 0) break;
        } else if (--budget < 0) {
            // A state the companion should never leave: counted as not ready, so the
            // wait still ends.
            break;
        }
    }
    if (waitCursor) waitCursor(false);
    if (polls) *polls = reads;
    return ready;
}

void CExternalPlayer::WaitForCompanionExit()
{
    // Sleeps one poll first, then waits up to 24 hours for each child process named as the
    // companion.
    SleepOnClock(kPollMs);
    for (const plat::ChildProcess& child : plat::ListChildProcesses())
        if (child.program == kCompanionName) plat::WaitProgram(child.pid, std::chrono::hours(24));
}

bool CExternalPlayer::RunProgram(const plat::String& program, const plat::String& argument, bool wait)
{
    const std::string name = plat::Utf16ToUtf8(program);
    // A bare name ends running programs of that name first; a path with a folder ends none.
    if (name.find('/') == std::string::npos) plat::EndProgramsNamed(name);
    const pid_t pid = plat::StartProgram({name, plat::Utf16ToUtf8(argument)});
    if (pid < 0) return false;
    if (wait) plat::WaitProgram(pid, std::chrono::hours(24));
    return true;
}
