#pragma once
// The classic attribute bits, mapped onto what a Linux file really has:
//   ReadOnly 1  = the owner may not write;   Hidden 2 = the name starts with ".";
//   System 4, VolumeID 8 never occur;         Directory 16 for folders;
//   Archive 32  = always set on regular files (Linux keeps no archive bit).
// Writing a value back only ever touches the read-only bit, so no stored value can damage a
// file's real permissions beyond that.

#include <cstdint>
#include <string>

namespace tarnvel {

enum FileAttribute : int32_t {
  kAttrReadOnly = 1,
  kAttrHidden = 2,
  kAttrSystem = 4,
  kAttrVolumeId = 8,
  kAttrDirectory = 16,
  kAttrArchive = 32,
};

// The attribute value of path, or -1 when it cannot be read.
int32_t GetFileAttributes(const std::string& path);

// Applies the read-only bit of value: set removes every write permission, clear gives the
// owner write permission back. Other bits have nothing to act on here. False on failure.
bool SetFileAttributes(const std::string& path, int32_t value);

}  // namespace tarnvel
