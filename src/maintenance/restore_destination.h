#pragma once
// Where a restored entry goes. The original place is the stored path itself; elsewhere is the
// restore folder + the stored path with its root stripped (a drive prefix "X:\" or "\\" of a
// path made on Windows, whose "\" then become "/"; the leading "/" of ours). A destination is
// refused, never altered, when writing it could land outside the chosen place: a ".."
// component, a NUL byte, an empty file name, a Windows path or a relative path for the
// original place. A Windows path that is not UTF-8 is read as Windows-1252; a path made here
// keeps its stored bytes, whatever they are.
//
// The folder is reached from start: the chosen folder is taken as it stands (the user chose
// it) and no link below it is followed; the original place is walked from "/", following only
// links that root or this user owns (see platform/link_safe_folder.h).

#include <string>
#include <string_view>

#include "platform/link_safe_folder.h"

namespace tarnvel {

struct RestoreDestination {
  std::string path;      // the file to write (or, when refused, the path it would have been)
  bool allowed = false;  // false: report "File " + path + " not created" and write nothing
  std::string refusal;   // why it is not allowed, for the message's second line
  std::string start;     // the folder the walk opens as it stands
  std::string below;     // the folder part of path below start
  LinkRule links = LinkRule::kNoLinks;
};

// restore_folder empty means the original place.
RestoreDestination DestinationOf(std::string_view stored_path, const std::string& restore_folder);

// True when name can be a single file name inside a folder: not empty, not "." or "..", and
// without "/" or NUL.
bool IsPlainFileName(std::string_view name);

}  // namespace tarnvel
