#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/file_error.h"
#include "platform/paths.h"

namespace tarnvel {

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int64_t FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

bool DeleteFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool DeleteFileRetrying(const std::string& path) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (DeleteFile(path)) return true;
    ::usleep(20000);
  }
  return !PathExists(path);
}

bool CopyFile(const std::string& source, const std::string& destination, int permissions) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  const int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                         static_cast<mode_t>(permissions));
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  for (;;) {
    const ssize_t moved = ::sendfile(out, in, nullptr, 1 << 30);
    if (moved == 0) break;
    if (moved < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
  }
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (!ok) ::unlink(destination.c_str());
  return ok;
}

bool MoveFile(const std::string& source, const std::string& destination) {
  return ::rename(source.c_str(), destination.c_str()) == 0;
}

bool CreateFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

std::string CreateUniqueFile(const std::string& folder, const std::string& suffix) {
  std::string pattern = WithTrailingSlash(folder.empty() ? "." : folder) + ".tarnvel-XXXXXX" + suffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
  if (fd < 0) throw FileError("Cannot create file", pattern, errno);
  ::close(fd);
  return name.data();
}

bool CreatePrivateFolder(const std::string& path) {
  return ::mkdir(path.c_str(), kPrivateFolderMode) == 0;
}

bool CreateFolderPath(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return FolderExists(path);
}

void RemoveTree(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
}

namespace {

// Lists folder into entries; 0, or the errno of the failed opening or reading.
int ListFolderInto(const std::string& folder, std::vector<FolderEntry>& entries) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return errno;
  for (;;) {
    errno = 0;  // readdir tells the end from a failure only through errno
    const dirent* item = ::readdir(dir);
    if (item == nullptr) break;
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = JoinPath(folder, name);
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) continue;
    FolderEntry entry;
    entry.name = name;
    if (S_ISLNK(own.st_mode)) {
      struct stat target {};
      if (::stat(path.c_str(), &target) != 0) {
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
  const int error_number = errno;
  ::closedir(dir);
  return error_number;
}

}  // namespace

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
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
  if (::getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return WithTrailingSlash(buffer);
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  return CurrentFolder() + path;
}

}  // namespace tarnvel
