// The control's saved properties as the host keeps them between runs: a plain text file of
// `name=value` lines, read into a property bag at the start and written from it at the
// end. A whole number is written bare, any other text in double quotes as a script's
// string (script_reader.h); '#' starts a comment line. The file is replaced in one step,
// so a failed write leaves the old one whole.
#pragma once
#include <string>

#include "platform/com/property_bag.h"

namespace host {

// Reads the file into the bag. False with the reason when it cannot be read or a line is
// not `name=value` (nothing is taken from such a file).
bool LoadPropertyFile(const std::string& path, plat::PropertyMap& bag, std::string* reason);
// The file's text for the bag's values, in the bag's order.
std::string PropertyFileText(const plat::PropertyMap& bag);
// Writes the file; false with the reason when it cannot be written.
bool SavePropertyFile(const std::string& path, const plat::PropertyMap& bag, std::string* reason);

} // namespace host
