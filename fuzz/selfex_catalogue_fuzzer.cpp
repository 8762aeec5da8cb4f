// Fuzzes what the extractor stub reads from its own executable before it writes anything:
// where its ELF image ends, the embedded archive's catalogue after it, the PIN test, the entry
// listing and where each entry would land below the chosen folder (the work of --list and the
// path checks of an extraction). An input that is no ELF file is read as an archive right at
// its start, so the catalogue gets fuzzed without an image in front. Any crash, hang, leak or
// sanitizer report is a fault, and so is a listed stream outside the file or a landing path
// that leaves the folder; error texts are fine.
//
// The first input byte is the PIN given for a protected archive; the rest is the executable.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "selfex/elf_image.h"
#include "selfex/embedded_archive.h"
#include "selfex/extract_path.h"

namespace {

using namespace tarnvel::selfex;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "selfex_catalogue_fuzzer: %s\n", what);
  std::abort();
}

// The executable lives in memory: the stub reads it through a file descriptor only.
int InputFile(const uint8_t* data, size_t size) {
  static const int fd = ::memfd_create("selfex-input", MFD_CLOEXEC);
  Require(fd >= 0 && ::ftruncate(fd, 0) == 0, "no memory file");
  size_t written = 0;
  while (written < size) {
    const ssize_t got = ::pwrite(fd, data + written, size - written, static_cast<off_t>(written));
    Require(got > 0, "cannot write the memory file");
    written += static_cast<size_t>(got);
  }
  return fd;
}

bool LeavesFolder(const std::string& relative) {
  return relative.empty() || relative.front() == '/' || relative == ".." ||
         relative.rfind("../", 0) == 0 || relative.find("/../") != std::string::npos ||
         (relative.size() >= 3 && relative.compare(relative.size() - 3, 3, "/..") == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t pin = static_cast<int8_t>(data[0]);
  const int64_t file_size = static_cast<int64_t>(size - 1);
  const int fd = InputFile(data + 1, size - 1);

  const auto image_end = ElfImageEnd(fd, file_size);
  Require(!image_end || (*image_end >= 0 && *image_end <= file_size), "image ends outside the file");
  const auto archive = EmbeddedArchive::Read(fd, image_end.value_or(0), file_size);
  if (!archive) return 0;
  std::optional<int32_t> given;
  if (archive->IsProtected()) {
    if (!archive->PinOpens(pin)) return 0;
    given = pin;
  }
  const auto entries = archive->Entries(given);
  if (!entries) return 0;
  for (const auto& entry : *entries) {
    Require(entry.offset >= 0 && entry.compressed_size >= 0 &&
                entry.offset + entry.compressed_size <= file_size,
            "a listed stream lies outside the file");
    (void)DisplayPath(entry.path);
    if (const auto relative = RelativeExtractPath(entry.path)) {
      Require(!LeavesFolder(*relative), "a landing path leaves the chosen folder");
    }
  }
  return 0;
}
