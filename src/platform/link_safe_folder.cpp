/*
 * Opens a folder below start one component at a time with openat and O_NOFOLLOW, checking each
 * step before taking it. Missing components are made; a symbolic link is refused under kNoLinks or
 * when owned by neither root nor the effective user, else followed by putting its target's
 * components in its place. Refusals come back through WalkFailure.
 */
#include "platform/link_safe_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "platform/file_calls.h"

namespace tarnvel {

namespace {

// As many links as the kernel itself follows in one path before it gives up.
constexpr int kMostLinks = 40;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Splits on '/', dropping empty parts and "." but keeping "..": "a//./b/" gives a, b.
std::deque<std::string> Components(const std::string& path) {
  std::deque<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string Reason(const std::string& what, const std::string& path, int error_number) {
  return what + " " + path + ": " + std::strerror(error_number);
}

// Reads the target of the link name in folder; false with errno set when it cannot.
bool ReadLinkAt(int folder, const std::string& name, std::string& target) {
  // Starts at 256 bytes and doubles; a result filling the buffer may be cut off, so only a shorter
  // one is taken.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length =
        FileCalls::Current().ReadLinkAt(folder, name, buffer.data(), buffer.size());
    if (length < 0) return false;
    if (static_cast<size_t>(length) < buffer.size()) {
      target.assign(buffer.data(), static_cast<size_t>(length));
      return true;
    }
    // 256, 512, ... up to 65536 bytes are tried, then ENAMETOOLONG.
    if (buffer.size() >= 65536) {
      errno = ENAMETOOLONG;
      return false;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

OpenFolder::~OpenFolder() {
  if (descriptor_ >= 0) FileCalls::Current().Close(descriptor_);
}

// The source is left at -1 so only one owner closes the descriptor.
OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) FileCalls::Current().Close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

OpenFolder OpenFolderPath(const std::string& start, const std::string& below, LinkRule rule,
                          WalkFailure& failure) {
  FileCalls& calls = FileCalls::Current();
  std::string shown = start;
  // start itself is opened with links followed; only the components of below are checked.
  OpenFolder folder(calls.Open(start, kFolderFlags, 0));
  if (!folder.is_open()) {
    failure.reason = Reason("Cannot open folder", shown, errno);
    return {};
  }
  std::deque<std::string> pending = Components(below);
  // A ".." in below is refused before anything is made, so the walk cannot climb above start.
  for (const auto& part : pending) {
    if (part == "..") {
      failure.reason = Joined(start, below) + " leaves " + start;
      return {};
    }
  }
  const uid_t user = ::geteuid();
  int links = 0;
  bool made = false;  // the folder just made by mkdirat: open it, do not make it again
  while (!pending.empty()) {
    const std::string name = pending.front();
    const std::string here = Joined(shown, name);
    // O_NOFOLLOW makes an open on a link fail instead of following it; ELOOP and ENOTDIR are the
    // errors it can give, examined below.
    OpenFolder next(calls.OpenAt(folder.descriptor(), name, kFolderFlags | O_NOFOLLOW, 0));
    if (next.is_open()) {
      folder = std::move(next);
      shown = here;
      pending.pop_front();
      made = false;
      continue;
    }
    const int open_error = errno;
    // A missing component is made, then the open is retried; EEXIST counts as made.
    if (open_error == ENOENT && !made) {
      if (calls.MakeFolder(folder.descriptor(), name, 0777) != 0 && errno != EEXIST) {
        failure.reason = Reason("Cannot create folder", here, errno);
        return {};
      }
      made = true;
      continue;
    }
    struct stat link {};
    // Only ELOOP or ENOTDIR can mean a link; other errors, or a failing fstatat, report the open's
    // errno.
    if ((open_error != ELOOP && open_error != ENOTDIR) ||
        calls.StatAt(folder.descriptor(), name, &link, AT_SYMLINK_NOFOLLOW) != 0) {
      failure.reason = Reason("Cannot open folder", here, open_error);
      return {};
    }
    if (!S_ISLNK(link.st_mode)) {
      failure.reason = here + " is not a folder";
      return {};
    }
    if (rule == LinkRule::kNoLinks) {
      failure.reason = here + " is a symbolic link";
      failure.refused_link = true;
      return {};
    }
    // A link owned by uid 1001 is refused to a walk running as uid 1000; root's links pass.
    if (link.st_uid != 0 && link.st_uid != user) {
      failure.reason = here + " is a symbolic link owned by another user";
      failure.refused_link = true;
      return {};
    }
    std::string target;
    // links counts every link of the whole walk, so the 41st fails with ELOOP.
    if (++links > kMostLinks || !ReadLinkAt(folder.descriptor(), name, target)) {
      failure.reason = Reason("Cannot follow link", here, links > kMostLinks ? ELOOP : errno);
      return {};
    }
    pending.pop_front();
    // An absolute target restarts from "/"; a relative one goes on from the folder holding the
    // link.
    if (!target.empty() && target.front() == '/') {
      folder = OpenFolder(calls.Open("/", kFolderFlags, 0));
      shown = "/";
      if (!folder.is_open()) {
        failure.reason = Reason("Cannot open folder", shown, errno);
        return {};
      }
    }
    // The target's components are walked in place of the link, by the same rule; ".." in a
    // trusted link's target steps to the real parent, which is no link.
    std::deque<std::string> through = Components(target);
    // Example: pending [l, c] with l pointing to "x/y" becomes [x, y, c].
    pending.insert(pending.begin(), through.begin(), through.end());
    made = false;
  }
  return folder;
}

}  // namespace tarnvel
