#pragma once
// The settings of a program that holds them in memory for a long time (the main window) while
// another process (tarnvel-cli) may store its own in the same file. It remembers the file's
// stamp and the settings as they stood when it last read or wrote them; when the file has
// changed since, TakeStoredChanges brings the other side's edits in, and Save does so before
// it writes, so an edit made on one side is never lost by the other:
//  - a field (each day row, each FTP text, the target) changed only by the other side takes the
//    other side's value; a field changed here keeps ours (a conflict goes to the later save);
//  - source folders added or removed on either side stay added or removed: the stored list,
//    less the folders removed here, then the folders added here.
// A settings file that has disappeared brings nothing in.
//
// Errors: as SettingsStore (FileError with the path, a damaged Error for a damaged file).
// A damaged file is reported once per version of it: TakeStoredChanges throws and leaves the
// settings in memory as they were; the next Save replaces the file.

#include <string>

#include "config/settings.h"
#include "config/settings_store.h"
#include "platform/file_stamp.h"

namespace tarnvel {

class SharedSettings {
 public:
  explicit SharedSettings(std::string program_folder);

  void Load(Settings& settings);
  // True when the stored settings had changed and settings now differ because of it.
  bool TakeStoredChanges(Settings& settings);
  // Takes the stored changes into settings, then stores the result.
  void Save(Settings& settings);

  const SettingsStore& store() const { return store_; }

 private:
  std::string StoredPath() const;

  SettingsStore store_;
  FileStamp stamp_;  // of the file as last read or written here
  Settings base_;    // the settings as last read or written here
};

}  // namespace tarnvel
