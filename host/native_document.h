// `quiln-host window FILE`: a native document given in place of a script is opened in the
// control rather than read as a script. The two are told apart by the file's first bytes,
// the native file header's magic, never by the file's name.
#pragma once
#include <string>

#include "platform/com/dispatch.h"

namespace host {

// True when the file's first bytes are the native file's magic. False for anything else,
// a file that cannot be read or is too short included (it is then read as a script, and
// refused as one if it is not).
bool IsNativeDocument(const std::string& path);

// The native file's extension, which a name saved without one gets.
inline constexpr char kNativeExtension[] = ".qln";

// Where the native file of a document read from another program's file goes: beside it,
// the same name with the native extension in place of its own ("report.doc" ->
// "report.qln", "notes" -> "notes.qln"; a leading dot starts no extension).
std::string NativePathBeside(const std::string& path);

// The path with the native extension added when its file name has none ("letter" ->
// "letter.qln"); a name with an extension of its own is kept as typed.
std::string WithNativeExtension(const std::string& path);

// Why a document cannot be opened from the path before it is tried, as the window tells
// its user ("找不到文件“x”。"); empty when it is a regular file that can be read.
std::u16string WhyNotOpenable(const std::string& path);

// Opens the document in the control through its FileOpen member (not read-only) and
// returns the output line, "FileOpen => TRUE", or the reason the call could not be made;
// *opened (when given) says whether the control opened it.
std::string OpenDocument(plat::Dispatch& control, const std::string& path, bool* opened = nullptr);

} // namespace host
