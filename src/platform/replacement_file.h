#pragma once
// Writes a file so that it appears whole or not at all. The bytes go to a temporary file with
// a unique name (".tarnvel-XXXXXX" + suffix) beside the destination, created exclusively,
// never through a link, and readable by this user only while it is written. Commit syncs it
// (unless told not to), gives it the permissions of its FileAccess and renames it over the
// destination. The temporary is made and renamed relative to the destination's opened folder,
// so a link swapped into the path meanwhile cannot send either elsewhere. Dropped without
// Commit (a failure at any point), it removes the temporary: the destination stays as it was.
//
// Errors: FileError with the path and the operating system's reason: "Cannot create file"
// naming the destination when no temporary can be made; the stream's own errors, naming the
// temporary, while writing; "Cannot replace" naming the destination when Commit fails.

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_stream.h"
#include "platform/link_safe_folder.h"

namespace tarnvel {

// The permissions the file gets as it takes the destination's name.
enum class FileAccess {
  kPrivate,       // 0600 whatever the umask: files holding the FTP password, archives
  kOrdinary,      // 0666 less the umask: a restored file
  kOrdinaryReadOnly,  // the same without write permission: a restored read-only file
  kKeepReplaced,  // the mode of the file replaced; 0600 when there was none
  kPrivateProgram,  // 0700: a self-extracting executable, runnable by its owner only
};

class ReplacementFile {
 public:
  // destination by path; its folder is opened as it stands.
  ReplacementFile(const std::string& destination, FileAccess access,
                  const std::string& suffix = ".new", bool sync = true);
  // name inside an opened folder; destination is the whole path messages show.
  ReplacementFile(std::shared_ptr<const OpenFolder> folder, std::string name,
                  std::string destination, FileAccess access, const std::string& suffix,
                  bool sync);
  ~ReplacementFile();  // removes the temporary unless committed or released
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  void Write(std::string_view bytes);
  FileStream& stream() { return *stream_; }
  // The temporary's path, for writers that open it themselves.
  const std::string& temporary_path() const { return stream_->path(); }

  // Gives the temporary a modification time (the access time stays); a time that cannot be set
  // is passed over, the content being whole.
  void SetModifiedTime(std::time_t seconds);
  // Syncs (when asked), sets the permissions, closes and renames over the destination.
  void Commit();
  // Closes the complete temporary and hands it to the caller, who later puts it in place with
  // CommitTemporary or drops it with RemoveTemporary. Returns its name in the folder.
  std::string Release();

 private:
  std::shared_ptr<const OpenFolder> folder_;
  std::string name_;
  std::string destination_;
  FileAccess access_;
  bool sync_;
  std::string temporary_;  // its name in folder_; empty once committed or released
  std::unique_ptr<FileStream> stream_;
};

// Gives temporary (a name in folder) the permissions of access and renames it over name.
// Throws FileError("Cannot replace", destination, reason); the temporary is then still there.
void CommitTemporary(const OpenFolder& folder, const std::string& temporary,
                     const std::string& name, const std::string& destination, FileAccess access);
// Removes temporary from folder; a temporary already gone is no failure.
void RemoveTemporary(const OpenFolder& folder, const std::string& temporary);

// The whole of bytes as the new content of path, synced.
void ReplaceFileContents(const std::string& path, std::string_view bytes, FileAccess access);

}  // namespace tarnvel
