/*
 * Extracts one entry from the executable into its destination file without ever leaving a partial
 * file under the final name. ExtractEntry opens the destination's folder without following links
 * and makes a uniquely named temporary file there with CreateTemporaryIn. Expand then pipes the
 * entry's bzip2 stream through Decompressor in 64 KiB pieces read by pread. Once the stream has
 * checked out, the date, mode and close are handled and the temporary file is renamed onto the
 * name. On any failure the temporary file is removed, and the text that explains why is returned.
 */
#include "selfex/extract_entry.h"

#include <bzlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "archive/bz_reason.h"
#include "platform/link_safe_folder.h"

namespace tarnvel::selfex {

namespace {

constexpr size_t kPieceSize = 1 << 16;

std::string SystemReason(const std::string& what) { return what + ": " + std::strerror(errno); }

// Loops because write may take only part of the data. A return of zero is treated as failure so
// the loop cannot spin.
bool WriteAll(int fd, const char* data, size_t count) {
  while (count > 0) {
    const ssize_t put = ::write(fd, data, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    count -= static_cast<size_t>(put);
  }
  return true;
}

class Decompressor {
 public:
  // Default block handling and no verbosity. ok_ makes the destructor end only a stream that
  // started.
  Decompressor() { ok_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK; }
  ~Decompressor() {
    if (ok_) BZ2_bzDecompressEnd(&stream_);
  }
  bool ok() const { return ok_; }
  bz_stream& stream() { return stream_; }

 private:
  bz_stream stream_{};
  bool ok_ = false;
};

// Expands the entry's stream into out; empty text on success.
std::string Expand(int archive_fd, const EmbeddedEntry& entry, int out) {
  Decompressor decompressor;
  if (!decompressor.ok()) return "the decompressor cannot start";
  bz_stream& stream = decompressor.stream();
  std::vector<char> input(kPieceSize);
  std::vector<char> output(kPieceSize);
  int64_t read = 0;
  int64_t written = 0;
  bool ended = false;
  while (!ended) {
    // Input is refilled only once the decompressor has used up the previous piece.
    if (stream.avail_in == 0) {
      // Never reads past the entry's compressed size. For a 100000-byte entry the pieces are 65536
      // and 34464 bytes.
      const int64_t want = std::min<int64_t>(kPieceSize, entry.compressed_size - read);
      if (want <= 0) return "its compressed data ends before its stream does";
      const ssize_t got = ::pread(archive_fd, input.data(), static_cast<size_t>(want),
                                  entry.offset + read);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return "its compressed data cannot be read";
      read += got;
      stream.next_in = input.data();
      stream.avail_in = static_cast<unsigned>(got);
    }
    stream.next_out = output.data();
    stream.avail_out = kPieceSize;
    const int result = BZ2_bzDecompress(&stream);
    if (result != BZ_OK && result != BZ_STREAM_END) {
      return "its compressed data is damaged (" + LibraryErrorLine(result) + ")";
    }
    const size_t produced = kPieceSize - stream.avail_out;
    written += static_cast<int64_t>(produced);
    // Checked per piece, so a stream that expands beyond the recorded size stops before more than
    // one extra piece is written.
    if (written > entry.size) return "it expands to more than its recorded size";
    if (!WriteAll(out, output.data(), produced)) return SystemReason("cannot write");
    ended = result == BZ_STREAM_END;
  }
  // Trailing bytes after the stream's end, or a stream that ends before all compressed bytes were
  // read, both count as damage.
  if (stream.avail_in != 0 || read != entry.compressed_size) {
    return "its compressed data does not end with its stream";
  }
  if (written != entry.size) return "it expands to less than its recorded size";
  return {};
}

// Local time of a packed MS-DOS date-time, or -1 when it is no real date.
std::time_t DosTimeToUnix(int32_t packed) {
  // -1 marks an entry with no stored date.
  if (packed == -1) return -1;
  const auto value = static_cast<uint32_t>(packed);
  std::tm civil{};
  // The bit fields are year-1980 (7 bits), month, day, hour, minute and seconds/2. Year 20 gives
  // tm_year 100, which is 2000.
  civil.tm_year = static_cast<int>((value >> 25) & 0x7F) + 80;
  civil.tm_mon = static_cast<int>((value >> 21) & 0x0F) - 1;
  civil.tm_mday = static_cast<int>((value >> 16) & 0x1F);
  civil.tm_hour = static_cast<int>((value >> 11) & 0x1F);
  civil.tm_min = static_cast<int>((value >> 5) & 0x3F);
  // Five bits of seconds/2 can reach 62 seconds, which the range check below refuses.
  civil.tm_sec = static_cast<int>(value & 0x1F) * 2;
  // Lets mktime decide whether daylight saving applied at that local time.
  civil.tm_isdst = -1;
  if (civil.tm_mon < 0 || civil.tm_mon > 11 || civil.tm_mday < 1 || civil.tm_hour > 23 ||
      civil.tm_min > 59 || civil.tm_sec > 59) {
    return -1;
  }
  return std::mktime(&civil);
}

// Creates name + ".XXXXXX" in folder for this user only, never through a link; -1 with errno.
int CreateTemporaryIn(int folder, const std::string& name, std::string& temporary) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // 62 letters in 6 places give over 56 billion names. O_EXCL guarantees the file is new, and
  // O_NOFOLLOW stops it being opened through a link.
  std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = name + ".";
    for (int i = 0; i < 6; ++i) temporary += kLetters[random() % (sizeof(kLetters) - 1)];
    const int fd = ::openat(folder, temporary.c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Any error other than a name clash ends the tries at once. After 100 clashes, -1 is returned
    // with errno still EEXIST.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::string ExtractEntry(int archive_fd, const EmbeddedEntry& entry, const std::string& folder,
                         const std::string& relative) {
  // "a/b/c.txt" splits into folder "a/b" and name "c.txt". "c.txt" alone uses folder "" with the
  // same name.
  const size_t slash = relative.rfind('/');
  const std::string below = slash == std::string::npos ? "" : relative.substr(0, slash);
  const std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
  WalkFailure failure;
  const OpenFolder opened = OpenFolderPath(folder, below, LinkRule::kNoLinks, failure);
  if (!opened.is_open()) return failure.reason;
  const int at = opened.descriptor();

  std::string temporary;
  const int out = CreateTemporaryIn(at, name, temporary);
  if (out < 0) return SystemReason("cannot create a file in its folder");
  std::string reason = Expand(archive_fd, entry, out);
  // umask can only be read by setting it, so it is set and restored straight away.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a 022 mask this gives 0644. The read-only attribute bit then clears every write bit,
  // giving 0444.
  mode_t mode = 0666 & ~mask;
  if (entry.attributes >= 0) {
    // The date and the read-only bit go on before the file takes its name.
    const std::time_t modified = DosTimeToUnix(entry.modified);
    // The times are set after all writing, because writing would move the modification time again.
    if (reason.empty() && modified != -1) {
      const timespec times[2] = {{modified, 0}, {modified, 0}};
      ::futimens(out, times);
    }
    if (entry.attributes & 1) mode &= ~0222;
  }
  // The file was created 0600, so the final mode is always applied explicitly.
  if (reason.empty() && ::fchmod(out, mode) != 0) reason = SystemReason("cannot set its mode");
  // A failing close can report a write the kernel deferred, so it counts as a write failure.
  if (::close(out) != 0 && reason.empty()) reason = SystemReason("cannot write");
  // The rename stays inside one opened folder, so the destination is replaced only by a fully
  // checked file.
  if (reason.empty() && ::renameat(at, temporary.c_str(), at, name.c_str()) != 0) {
    reason = SystemReason("cannot replace the destination");
  }
  if (!reason.empty()) ::unlinkat(at, temporary.c_str(), 0);
  return reason;
}

}  // namespace tarnvel::selfex
