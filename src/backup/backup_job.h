#pragma once
// The backup run: checks the sources and target, names the run after today's date, lists
// every file under the sources, builds the ".all" archive in the program folder one bzip2
// stream per file, checks the target's free space and places the archive in the dated folder
// below the target.
//
// One BackupJob lives as long as its BackupSession: NameCounter, the path of the last archive
// and the error log carry over from one run to the next. The cancel request arrives through
// Progress (the Cancel Backup button, Ctrl+C); the run asks "Cancel Backup?" before the next
// file. Messages reach the user through UserDialogs; files left out are listed in ErrorLog.
//
// A run holds the program folder's RunLock from its checks to its end, so a second run with
// the same program folder is refused (a schedule row's run is skipped and logged); holding it,
// the run removes working files a dead run left (named in ErrorLog) and places the archive
// without ever replacing another's.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/job_state_observer.h"
#include "backup/backup_summary.h"
#include "config/settings.h"
#include "core/progress.h"
#include "core/user_dialogs.h"
#include "platform/environment.h"
#include "platform/usable_cpus.h"

namespace tarnvel {

inline constexpr int64_t kLargestArchivedFile = 1073741824;  // 1 GiB

enum class BackupOutcome {
  kRefused,       // a check failed before anything was listed
  kEmpty,         // no file under the sources
  kCancelled,     // "Cancel Backup?" answered Yes
  kPlaced,        // the archive is in the dated target folder
  kKeptLocally,   // not enough space or the copy failed: the archive stays in the program folder
};

// What started a run. A schedule row that finds another run going is skipped with an ErrorLog
// line instead of a message: nobody may be there to close a message box.
enum class RunOrigin { kBackupNow, kScheduleRow };

class BackupJob {
 public:
  struct Hooks {
    // Saves the settings at the start of a run (unless "This Time Only").
    std::function<void()> save_settings;
    // Uploads the archive at archive_path() after a run when upload_after_backup is set and
    // FTP is configured.
    std::function<void()> upload;
  };

  BackupJob(Settings& settings, std::string program_folder, UserDialogs& user, Progress& progress,
            JobStateObserver& observer, Environment& environment, Hooks hooks);

  // BackUpBtnClick: the whole run.
  BackupOutcome Run(RunOrigin origin = RunOrigin::kBackupNow);

  // "This Time Only": the run does not save the settings.
  bool this_time_only = false;
  // Set by the scheduled run trigger: upload after the run when FTP is configured.
  bool upload_after_backup = false;
  // The largest data section an archive may carry: its prefix holds the length in 32 bits.
  // A file that would carry the data past it is left out. Tests lower it.
  int64_t data_section_limit = 0xFFFFFFFFLL;
  // The threads that compress; the archive's bytes do not depend on it. 1: no worker threads.
  int threads = UsableCpuCount();

  // The state a run leaves for the main window.
  const std::string& archive_path() const { return archive_path_; }
  void ClearArchivePath() { archive_path_.clear(); }
  const std::vector<std::string>& error_log() const { return error_log_; }
  int32_t name_counter() const { return name_counter_; }
  const std::string& target_archive() const { return target_archive_; }
  bool busy() const { return busy_; }  // a file is being compressed
  // What the last run that built an archive put in it.
  const BackupSummary& summary() const { return summary_; }

  // The run's pieces, public so each can be checked on its own.
  static std::string DateStamp(std::time_t now);  // "dd-mm-yy", local time
  void AddSubfolders(const std::string& folder);
  int CollectFiles();
  const std::vector<std::string>& dir_list() const { return dir_list_; }
  const std::vector<std::string>& file_list() const { return file_list_; }
  BackupOutcome BuildArchive(const std::string& working_data_file);
  void FinalizeArchive(const std::string& working_data_file);
  // Creates every missing folder along path, warning "Cannot create directory" for each one
  // that cannot be made; the copy is still tried after it.
  void MakeFolderPath(const std::string& path);

 private:
  bool AskToCancel(const std::string& working_data_file, class FileStream& working_data);
  void ArchiveOneFile(const std::string& source, class OrderedFileCompressor& compressor,
                      class FileStream& working_data, std::vector<std::string>& catalogue);
  BackupOutcome KeepLocally(const std::string& message, const std::string& working_data_file,
                            const std::string& local_archive);
  void DeleteWorkingFiles(const std::string& working_data_file);

  Settings& settings_;
  std::string program_folder_;
  UserDialogs& user_;
  Progress& progress_;
  JobStateObserver& observer_;
  Environment& environment_;
  Hooks hooks_;

  std::string date_stamp_;
  std::string archive_folder_;
  std::string target_archive_;
  int32_t name_counter_ = 0;
  std::string archive_path_;
  std::vector<std::string> dir_list_;
  std::vector<std::string> file_list_;
  std::vector<std::string> error_log_;
  int64_t listed_bytes_ = 0;  // the sizes of file_list_ when listed
  BackupSummary summary_;
  bool busy_ = false;
};

}  // namespace tarnvel
