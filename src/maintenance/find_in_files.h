#pragma once
// Find in Files: selects the rows whose archived file holds a word or phrase. The candidates
// are every row, or the rows whose name holds the filter; each candidate's stream is expanded
// straight from the archive and matched while it streams, so no file is ever held whole or
// written to disk. A file over 0.5 GB is searched only after Yes; Cancel (the progress's
// cancel request) stops the pass between files. A damaged entry is reported with its name and
// passed over; an archive that cannot be read ends the pass with the file error's text.

#include <cstdint>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/user_dialogs.h"
#include "maintenance/archive_maintenance.h"
#include "platform/stream.h"

namespace tarnvel {

// Files larger than this ask before they are searched ("0.5 GB").
inline constexpr int64_t kLargeSearchFile = 536870912;

struct FindInFilesResult {
  bool searched = false;   // false: an empty word or phrase, nothing happened
  bool cancelled = false;  // Cancel stopped the pass early
  bool completed = false;  // "Search Complete" was shown
  std::vector<int32_t> found_entries;  // in the order found
};

class FindInFiles {
 public:
  // threads: worker threads that expand the candidates ahead (below 1: the CPUs this process
  // may use; 1: none, everything on the calling thread).
  FindInFiles(ArchiveMaintenance& window, UserDialogs& user, Progress& progress, int threads = 0)
      : window_(window), user_(user), progress_(progress), threads_(threads) {}

  // Opening the dialog clears its fields and labels.
  void Open();

  // "Search": SearchStr is the word or phrase, FileFilter all or part of a file name.
  FindInFilesResult SearchBtnClick(const std::string& SearchStr, const std::string& FileFilter);

  // "Cancel" (or Esc): the pass stops after the file it is working on.
  void CloseBtnClick();

  bool searching() const { return searching_; }
  // The dialog's labels: the row counter, the status text, the count of files to search.
  const std::string& Label3() const { return label3_; }
  const std::string& Label4() const { return label4_; }
  const std::string& Label5() const { return label5_; }

 private:
  void SearchInFiles(const std::string& text, FindInFilesResult& result);
  // True when the entry's content holds text. Throws on an unreadable archive (FileError) or
  // a damaged stream (EBZip2Error).
  bool EntryHolds(class FileStream& archive, int32_t entry, class ContentMatcher& matcher);
  // The same over the entry's expanded bytes.
  bool ContentHolds(Stream& content, class ContentMatcher& matcher);

  ArchiveMaintenance& window_;
  UserDialogs& user_;
  Progress& progress_;
  int threads_;
  bool searching_ = false;
  std::string label3_, label4_, label5_;
};

}  // namespace tarnvel
