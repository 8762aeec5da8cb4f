#pragma once
// Plain file-system services: existence tests, copying, moving, deleting, folders and
// listings. Functions that report with a bool never throw; the caller decides what a failure
// means to the user.

#include <cstdint>
#include <string>
#include <vector>

namespace tarnvel {

// Modes of what the program makes for itself (archives, working files, preview copies, their
// folders): they hold copies of files that may be private, so only their owner may read them.
inline constexpr int kPrivateFileMode = 0600;
inline constexpr int kPrivateFolderMode = 0700;

bool FileExists(const std::string& path);    // a regular file (through links)
bool FolderExists(const std::string& path);  // a folder (through links)
bool PathExists(const std::string& path);    // anything, links not followed
bool IsSymbolicLink(const std::string& path);

// Size in bytes of a regular file, or -1.
int64_t FileSize(const std::string& path);

// Deletes a file (a link itself, never its target). True when nothing is left at path.
bool DeleteFile(const std::string& path);
// Deletes, retrying a few times while the file is still there; true when it is gone.
bool DeleteFileRetrying(const std::string& path);

// Copies a regular file's bytes, replacing destination; a new destination gets permissions
// (less the umask). False on any failure, and then no partial destination is left behind.
bool CopyFile(const std::string& source, const std::string& destination,
              int permissions = kPrivateFileMode);
// Renames, replacing destination (same file system only).
bool MoveFile(const std::string& source, const std::string& destination);
// Creates an empty file only this user can read, named "<folder>/.tarnvel-XXXXXX<suffix>",
// and returns its path. Throws FileError when the folder takes no new file.
std::string CreateUniqueFile(const std::string& folder, const std::string& suffix);

// Sets the permission bits of path (links followed); false with errno set on failure.
bool SetFileMode(const std::string& path, int mode);
// True when both paths name one existing file (links followed).
bool SameFile(const std::string& a, const std::string& b);

bool CreateFolder(const std::string& path);
// A folder for the program's own files: kPrivateFolderMode.
bool CreatePrivateFolder(const std::string& path);
// Creates every missing folder along path; true when the folder exists afterwards.
bool CreateFolderPath(const std::string& path);
// Removes a folder and everything below it (links are removed, never followed).
void RemoveTree(const std::string& path);

struct FolderEntry {
  enum class Kind { kFile, kFolder, kFolderLink, kSpecial, kBroken };
  std::string name;
  Kind kind = Kind::kFile;
  int64_t size = 0;  // of a file (a link to a file: of its target)
};

// The entries of a folder in the order the file system gives them, without "." and "..".
// A folder that cannot be listed gives an empty list.
std::vector<FolderEntry> ListFolder(const std::string& folder);
// The same for a caller that must tell an empty folder from an unreadable one: a folder that
// cannot be opened or read to its end raises FileError with the path and the reason.
std::vector<FolderEntry> ListReadableFolder(const std::string& folder);

// The current working folder with a trailing "/".
std::string CurrentFolder();
// An absolute form of path (relative paths are taken from the current folder); "." and ".."
// components are not resolved and links are not followed.
std::string AbsolutePath(const std::string& path);

}  // namespace tarnvel
