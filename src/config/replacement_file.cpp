/*
 * Implements whole-or-nothing file replacement by writing to a hidden sibling and renaming it over
 * the destination in Commit; the destructor removes the sibling of any file not committed.
 */
#include "config/replacement_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <climits>

#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

ReplacementFile::ReplacementFile(std::string destination, FileAccess access)
    : destination_(std::move(destination)),
      sibling_(FolderPart(destination_) + "." + FileNamePart(destination_) + ".new") {
  DeleteFile(sibling_);  // a leftover of an interrupted write
  try {
    stream_ = std::make_unique<FileStream>(sibling_, FileStream::Mode::kCreate,
                                           access == FileAccess::kPrivate ? 0600 : 0666);
  } catch (const FileError& error) {
    // Report the file the caller asked for, with the reason the sibling failed.
    throw FileError("Cannot create file", destination_, error.error_number());
  }
  // A private file must not depend on the umask being sane.
  if (access == FileAccess::kPrivate && ::fchmod(stream_->descriptor(), 0600) != 0) {
    const int error = errno;
    stream_.reset();
    DeleteFile(sibling_);
    throw FileError("Cannot create file", destination_, error);
  }
}

ReplacementFile::~ReplacementFile() {
  if (committed_) return;
  stream_.reset();
  DeleteFile(sibling_);
}

void ReplacementFile::Write(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // WriteBuffer takes an int32_t count, so large views are written in pieces of at most INT_MAX
    // / 2 bytes.
    const auto piece = static_cast<int32_t>(std::min<size_t>(bytes.size() - done, INT_MAX / 2));
    stream_->WriteBuffer(bytes.data() + done, piece);
    done += static_cast<size_t>(piece);
  }
}

void ReplacementFile::Commit() {
  // The data is synced before the rename, so the renamed file's bytes are already written out.
  stream_->Sync();
  stream_->Close();
  if (!MoveFile(sibling_, destination_)) {
    throw FileError("Cannot create file", destination_, errno);
  }
  // Set only after a successful rename; a failed Commit leaves it false, so the destructor deletes
  // the sibling.
  committed_ = true;
}

void ReplaceFileContents(const std::string& path, std::string_view bytes, FileAccess access) {
  ReplacementFile file(path, access);
  file.Write(bytes);
  file.Commit();
}

}  // namespace tarnvel
