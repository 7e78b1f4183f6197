// The fixture of the media window's tests: a top window on the hand-driven clock, SDL's
// dummy audio driver, clips made at test time, and requests sent as the players send them.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/system.h"
#include "platform/media/media_window.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timer.h"
#include "tests/support/media_clips.h"

namespace mediatest {

using testsupport::ClipFormat;
using testsupport::ClipFrameColor;
using testsupport::kClipFrames;
using testsupport::kClipHeight;
using testsupport::kClipWidth;
using testsupport::MakeClip;
using testsupport::NearColor;

constexpr ClipFormat kVideoFormats[] = {ClipFormat::kAvi, ClipFormat::kMov, ClipFormat::kMpg,
                                        ClipFormat::kRm,  ClipFormat::kWmv, ClipFormat::kSwf};
constexpr ClipFormat kSoundFormats[] = {ClipFormat::kWav, ClipFormat::kMp3, ClipFormat::kAu};
// The styles the players give their windows: a picture without a bar, sound with one.
constexpr unsigned kVideoStyle = 0x5000000F;
constexpr unsigned kSoundStyle = 0x50000508;

plat::String U(const std::filesystem::path& path)
{
    return plat::Utf8ToUtf16(path.string());
}

class MediaWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        plat::SetManualClock(1'700'000'000'000);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(m_parent.Create(nullptr, plat::Rect(0, 0, 640, 480), plat::kWsVisible));
    }
    void TearDown() override
    {
        m_parent.Destroy();
        plat::ResetTimers();
        plat::SetClockSource({});
    }
    std::unique_ptr<plat::MediaWindow> Open(const std::filesystem::path& path, unsigned style = kVideoStyle,
                                            plat::Rect rect = plat::Rect(0, 0, 320, 240))
    {
        return plat::MediaWindow::Create(&m_parent, rect, style, U(path));
    }
    static plat::LResult Send(plat::Window* w, unsigned message, plat::LParam lParam = 0)
    {
        return plat::SendMessage(w, message, 0, lParam);
    }
    static plat::LResult Text(plat::Window* w, const std::u16string& text)
    {
        return Send(w, plat::kMediaSendString, reinterpret_cast<plat::LParam>(text.c_str()));
    }
    plat::Window m_parent;
};

} // namespace mediatest
