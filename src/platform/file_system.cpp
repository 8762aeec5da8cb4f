/*
 * Implements the file-system services, every file call except getcwd going through
 * FileCalls::Current(). Queries turn failures into false or -1; CreateUniqueFile and
 * ListReadableFolder throw FileError. ListFolderInto does all listing: ListFolder drops its error,
 * ListReadableFolder raises it. CreateFolderPath and RemoveTree recurse along the path.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/file_calls.h"
#include "platform/file_error.h"
#include "platform/paths.h"

namespace tarnvel {

bool FileExists(const std::string& path) {
  struct stat st {};
  return FileCalls::Current().Stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && FileCalls::Current().Stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return FileCalls::Current().LinkStat(path, &st) == 0;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st {};
  return FileCalls::Current().LinkStat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

int64_t FileSize(const std::string& path) {
  struct stat st {};
  if (FileCalls::Current().Stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

bool DeleteFile(const std::string& path) {
  // ENOENT counts as success, since nothing is left at path then.
  return FileCalls::Current().Unlink(AT_FDCWD, path, 0) == 0 || errno == ENOENT;
}

bool DeleteFileRetrying(const std::string& path) {
  // Five attempts with a 20 ms pause after each, 100 ms in all; then success means nothing remains
  // at path.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (DeleteFile(path)) return true;
    ::usleep(20000);
  }
  return !PathExists(path);
}

bool CopyFile(const std::string& source, const std::string& destination, int permissions) {
  FileCalls& calls = FileCalls::Current();
  // O_NONBLOCK keeps a FIFO without a writer from blocking the open; the fstat then refuses
  // anything but a regular file.
  const int in = calls.Open(source, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (in < 0) return false;
  struct stat st {};
  if (calls.DescriptorStat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    calls.Close(in);
    return false;
  }
  // permissions only apply when the destination is created; an existing file keeps its mode and is
  // truncated.
  const int out = calls.Open(destination, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                             static_cast<mode_t>(permissions));
  if (out < 0) {
    calls.Close(in);
    return false;
  }
  bool ok = true;
  for (;;) {
    // Up to 1 GiB per call; a 0 return is the end of the source and ends the loop.
    const ssize_t moved = calls.SendFile(out, in, 1 << 30);
    if (moved == 0) break;
    if (moved < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
  }
  ok = calls.Close(out) == 0 && ok;
  calls.Close(in);
  if (!ok) calls.Unlink(AT_FDCWD, destination, 0);
  return ok;
}

bool MoveFile(const std::string& source, const std::string& destination) {
  return FileCalls::Current().Rename(AT_FDCWD, source, AT_FDCWD, destination, 0) == 0;
}

bool SetFileMode(const std::string& path, int mode) {
  return FileCalls::Current().ChangeMode(path, static_cast<mode_t>(mode)) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  FileCalls& calls = FileCalls::Current();
  struct stat sa {}, sb {};
  return calls.Stat(a, &sa) == 0 && calls.Stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool CreateFolder(const std::string& path) {
  return FileCalls::Current().MakeFolder(AT_FDCWD, path, 0755) == 0;
}

std::string CreateUniqueFile(const std::string& folder, const std::string& suffix) {
  const std::string pattern =
      WithTrailingSlash(folder.empty() ? "." : folder) + ".tarnvel-XXXXXX" + suffix;
  std::string name = pattern;
  FileCalls& calls = FileCalls::Current();
  const int fd = calls.CreateUniqueFile(name, static_cast<int>(suffix.size()));
  if (fd < 0) throw FileError("Cannot create file", pattern, errno);
  // Only the name is returned; the created file stays behind, empty.
  calls.Close(fd);
  return name;
}

bool CreatePrivateFolder(const std::string& path) {
  return FileCalls::Current().MakeFolder(AT_FDCWD, path, kPrivateFolderMode) == 0;
}

bool CreateFolderPath(const std::string& path) {
  const std::string folder = WithoutTrailingSlash(path);
  if (folder.empty() || FolderExists(folder)) return !folder.empty();
  const std::string parent = WithoutTrailingSlash(FolderPart(folder));
  // Parents are made first; parent != folder stops the climb where the folder part no longer
  // shortens the path.
  if (!parent.empty() && parent != folder) CreateFolderPath(parent);
  // Its result is ignored: a folder that appeared meanwhile fails with EEXIST, and the
  // FolderExists check below decides.
  FileCalls::Current().MakeFolder(AT_FDCWD, folder, 0777);  // the umask decides, as for mkdir -p
  return FolderExists(folder);
}

void RemoveTree(const std::string& path) {
  FileCalls& calls = FileCalls::Current();
  struct stat own {};
  // lstat, so a link to a folder is removed as a link, its target never entered; a missing path
  // does nothing.
  if (calls.LinkStat(path, &own) != 0) return;
  if (S_ISDIR(own.st_mode)) {
    // Children go first, since only an empty folder can be removed; failures are not reported.
    for (const auto& entry : ListFolder(path)) RemoveTree(JoinPath(path, entry.name));
    calls.Unlink(AT_FDCWD, path, AT_REMOVEDIR);
  } else {
    calls.Unlink(AT_FDCWD, path, 0);
  }
}

namespace {

// Lists folder into entries; 0, or the errno of the failed opening or reading.
int ListFolderInto(const std::string& folder, std::vector<FolderEntry>& entries) {
  FileCalls& calls = FileCalls::Current();
  DIR* dir = calls.OpenListing(folder);
  if (dir == nullptr) return errno;
  for (;;) {
    errno = 0;  // readdir tells the end from a failure only through errno
    const dirent* item = calls.ReadListing(dir);
    if (item == nullptr) break;
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = JoinPath(folder, name);
    struct stat own {};
    // An entry that cannot be lstat'ed is dropped; its errno is harmless because the next round
    // clears errno before readdir.
    if (calls.LinkStat(path, &own) != 0) continue;
    FolderEntry entry;
    entry.name = name;
    // A link is classed by its target: kBroken when stat fails, kFolderLink for a folder, kFile
    // with the target's size for a file.
    if (S_ISLNK(own.st_mode)) {
      struct stat target {};
      if (calls.Stat(path, &target) != 0) {
        entry.kind = FolderEntry::Kind::kBroken;
      } else if (S_ISDIR(target.st_mode)) {
        entry.kind = FolderEntry::Kind::kFolderLink;
      } else if (S_ISREG(target.st_mode)) {
        entry.kind = FolderEntry::Kind::kFile;
        entry.size = target.st_size;
      } else {
        entry.kind = FolderEntry::Kind::kSpecial;
      }
    } else if (S_ISDIR(own.st_mode)) {
      entry.kind = FolderEntry::Kind::kFolder;
    } else if (S_ISREG(own.st_mode)) {
      entry.kind = FolderEntry::Kind::kFile;
      entry.size = own.st_size;
    } else {
      entry.kind = FolderEntry::Kind::kSpecial;
    }
    entries.push_back(std::move(entry));
  }
  // errno is saved before closedir can change it; 0 here means readdir reached the end.
  const int error_number = errno;
  calls.CloseListing(dir);
  return error_number;
}

}  // namespace

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  // The error is dropped, so a failed listing returns whatever was read before it.
  ListFolderInto(folder, entries);
  return entries;
}

std::vector<FolderEntry> ListReadableFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  if (const int error_number = ListFolderInto(folder, entries)) {
    throw FileError("Cannot list folder", folder, error_number);
  }
  return entries;
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  // A failing getcwd, as for a removed folder, gives "/" rather than an error.
  if (::getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return WithTrailingSlash(buffer);
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  // A relative path is appended to the folder with its slash: "a/b" in /srv gives "/srv/a/b"; an
  // empty path gives the folder.
  return CurrentFolder() + path;
}

}  // namespace tarnvel
