// Fuzz seeds written by the tests that make the records: run a test program with
// QUILN_WRITE_SEEDS naming the seed folder (tests/fuzz/seeds) to write them again.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/strings.h"
#include "platform/file/file.h"

namespace testsupport {

// Writes the seed `name` of the fuzz target when QUILN_WRITE_SEEDS is set; nothing otherwise.
inline void WriteSeed(const char* target, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const char* root = std::getenv("QUILN_WRITE_SEEDS");
    if (!root) return;
    const std::filesystem::path path = std::filesystem::path(root) / target / name;
    plat::File file(plat::Utf8ToUtf16(path.string()), plat::File::kWrite | plat::File::kCreate);
    file.Write(bytes.data(), bytes.size());
}

} // namespace testsupport
