// Files the media tests make once with the ffmpeg program beside the made clips: written
// under a name of this process and renamed, so that a run cut short or another test
// program never finds half a file.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/base/process.h"

namespace mediatest {

// Makes target with ffmpeg reading the inputs and options given (the output is added);
// true when it is there.
inline bool MakeOnce(const std::filesystem::path& target, std::initializer_list<std::string> args)
{
    if (std::filesystem::exists(target)) return true;
    const std::filesystem::path part =
        target.parent_path() / (target.stem().string() + ".part" + std::to_string(::getpid()) + target.extension().string());
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(part.string());
    if (plat::RunProgramAndWait(argv) != 0) return false;
    std::error_code ec;
    std::filesystem::rename(part, target, ec);
    return !ec;
}

} // namespace mediatest
