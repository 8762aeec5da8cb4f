#include "backup/backup_job.h"

#include <cerrno>
#include <exception>

#include "archive/archive_writer.h"
#include "archive/catalogue.h"
#include "archive/catalogue_record.h"
#include "backup/archive_placement.h"
#include "backup/leftover_working_files.h"
#include "backup/ordered_file_compressor.h"
#include "core/error.h"
#include "core/terminal_text.h"
#include "platform/attributes.h"
#include "platform/dos_time.h"
#include "platform/file_error.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/run_lock.h"

namespace tarnvel {

namespace {

// Removes the lines a failed file added, so the catalogue only ever holds whole records.
class RecordGuard {
 public:
  RecordGuard(std::vector<std::string>& catalogue, FileStream& data)
      : catalogue_(catalogue), data_(data), lines_(catalogue.size()), data_end_(data.Position()) {}
  void Undo() {
    catalogue_.resize(lines_);
    data_.Truncate(data_end_);
    data_.SetPosition(data_end_);
  }

 private:
  std::vector<std::string>& catalogue_;
  FileStream& data_;
  size_t lines_;
  int64_t data_end_;
};

// Catalogue lines end at CR or LF, so a name holding either would split its record and make
// the whole archive unreadable. Nothing else a file system allows can break a record: the
// other fields are numbers the run makes itself.
bool HoldsLineBreak(const std::string& path) {
  return path.find_first_of("\r\n") != std::string::npos;
}

// The name is shown with its breaks escaped, so the line stays one line wherever it goes.
std::string LineBreakLeftOut(const std::string& path) {
  return "Not backing up " + EscapedForTerminal(path) + "... name holds a line break";
}

// "Failed to backup " + path, and on a second line why, in the system's words.
std::string FailedToBackup(const std::string& path, const std::exception& error) {
  const auto* known = dynamic_cast<const Error*>(&error);
  return "Failed to backup " + path + "\n" + (known != nullptr ? known->reason() : error.what());
}

}  // namespace

BackupJob::BackupJob(Settings& settings, std::string program_folder, UserDialogs& user,
                     Progress& progress, JobStateObserver& observer, Environment& environment,
                     Hooks hooks)
    : settings_(settings),
      program_folder_(WithTrailingSlash(std::move(program_folder))),
      user_(user),
      progress_(progress),
      observer_(observer),
      environment_(environment),
      hooks_(std::move(hooks)) {}

std::string BackupJob::DateStamp(std::time_t now) {
  std::tm local {};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%d-%m-%y", &local);
  return text;
}

BackupOutcome BackupJob::Run(RunOrigin origin) {
  if (settings_.source_folders.empty()) {
    user_.Inform("No source folders selected, use ADD");
    return BackupOutcome::kRefused;
  }
  if (settings_.target_path.empty()) {
    user_.Inform("No target folder selected");
    return BackupOutcome::kRefused;
  }
  const std::string target = WithoutTrailingSlash(settings_.target_path);
  if (!FolderExists(target)) {
    user_.Inform("Target folder does not exist. Use Browse.");
    return BackupOutcome::kRefused;
  }
  // Held to the end of the run, placement and upload included.
  const auto run_lock = RunLock::TryTake(program_folder_);
  if (!run_lock) {
    if (origin == RunOrigin::kScheduleRow) {
      user_.ShowErrorLog({"Scheduled backup skipped... another backup is running with the "
                          "program folder " + program_folder_});
    } else {
      user_.Inform("Another backup is running with the program folder " + program_folder_);
    }
    return BackupOutcome::kRefused;
  }
  if (!this_time_only && hooks_.save_settings) hooks_.save_settings();

  date_stamp_ = DateStamp(environment_.Now());
  const std::string base = date_stamp_ + "-bak";
  archive_folder_ = JoinPath(target, base);

  observer_.Busy(true);
  progress_.SetPosition(0);
  progress_.SetStatus("Preparing archive... please wait");
  progress_.ProcessPendingMessages();

  dir_list_.clear();
  error_log_ = RemoveLeftoverWorkingFiles(program_folder_);
  for (const auto& source : settings_.source_folders) {
    const std::string folder = WithoutTrailingSlash(source);
    if (HoldsLineBreak(folder)) {
      error_log_.push_back(LineBreakLeftOut(folder));
      continue;
    }
    dir_list_.push_back(folder);
    AddSubfolders(dir_list_.back());
  }
  if (CollectFiles() == 0) {
    user_.Inform("Empty  Folder: There are no files to archive");
    // Sources that could not be read explain the emptiness.
    if (!error_log_.empty()) user_.ShowErrorLog(error_log_);
    observer_.Busy(false);
    observer_.SettingsFree(true);
    observer_.ArchiveToSend(false);
    return BackupOutcome::kEmpty;
  }

  observer_.Cancellable(true);
  progress_.ClearCancel();
  observer_.SettingsFree(false);

  auto taken = [](const std::string& data_file) {
    return PathExists(data_file) || PathExists(ChangeExtension(data_file, ".dio")) ||
           PathExists(ChangeExtension(data_file, ".all"));
  };
  std::string working_data_file = program_folder_ + base + ".aio";
  if (taken(working_data_file)) {
    name_counter_ = 1;
    do {
      working_data_file = program_folder_ + base + std::to_string(name_counter_) + ".aio";
      ++name_counter_;
    } while (taken(working_data_file));
  }
  target_archive_ = JoinPath(archive_folder_, base + ".all");

  progress_.SetStatus("Creating archive " + base);
  progress_.ProcessPendingMessages();

  BackupOutcome outcome = BackupOutcome::kCancelled;
  if (!progress_.CancelRequested()) {
    try {
      outcome = BuildArchive(working_data_file);
    } catch (...) {
      observer_.Busy(false);
      observer_.Cancellable(false);
      throw;
    }
    observer_.Busy(false);
    // A cancelled run produced nothing, so there is nothing of this run to send.
    if (outcome != BackupOutcome::kCancelled && upload_after_backup &&
        settings_.FtpConfigured() && hooks_.upload) {
      hooks_.upload();
    }
  } else {
    observer_.SettingsFree(true);
    observer_.Busy(false);
  }
  observer_.Cancellable(false);
  return outcome;
}

void BackupJob::AddSubfolders(const std::string& folder_name) {
  // A copy: folder_name may be an element of dir_list_, which grows below.
  const std::string folder = folder_name;
  for (const auto& entry : ListFolder(folder)) {
    // Hidden folders are left out with everything below them; links to folders are never
    // followed, so a link loop cannot make the run endless.
    if (entry.kind != FolderEntry::Kind::kFolder || entry.name.front() == '.') continue;
    if (HoldsLineBreak(entry.name)) {
      error_log_.push_back(LineBreakLeftOut(JoinPath(folder, entry.name)));
      continue;
    }
    dir_list_.push_back(JoinPath(folder, entry.name));
    AddSubfolders(dir_list_.back());
  }
}

int BackupJob::CollectFiles() {
  file_list_.clear();
  listed_bytes_ = 0;
  for (const auto& folder : dir_list_) {
    std::vector<FolderEntry> entries;
    try {
      entries = ListReadableFolder(folder);
    } catch (const FileError& error) {
      // Everything below it is missing from the archive: that must not pass as success.
      error_log_.push_back(FailedToBackup(folder, error));
      continue;
    }
    for (const auto& entry : entries) {
      const std::string path = JoinPath(folder, entry.name);
      const bool folder_entry = entry.kind == FolderEntry::Kind::kFolder ||
                                entry.kind == FolderEntry::Kind::kFolderLink;
      if (!folder_entry && HoldsLineBreak(entry.name)) {
        error_log_.push_back(LineBreakLeftOut(path));
        continue;
      }
      switch (entry.kind) {
        case FolderEntry::Kind::kFile:
          if (entry.size > kLargestArchivedFile) {
            error_log_.push_back("Not backing up " + path + "... file size greater than 1GB");
          } else {
            file_list_.push_back(path);
            listed_bytes_ += entry.size;
          }
          break;
        case FolderEntry::Kind::kSpecial:
        case FolderEntry::Kind::kBroken:
          // FIFOs, sockets, devices and dangling links hold no file to read; opening a FIFO
          // would block the run.
          error_log_.push_back("Not backing up " + path + "... not a regular file");
          break;
        case FolderEntry::Kind::kFolder:
        case FolderEntry::Kind::kFolderLink:
          break;
      }
    }
  }
  return static_cast<int>(file_list_.size());
}

void BackupJob::DeleteWorkingFiles(const std::string& working_data_file) {
  DeleteFileRetrying(ChangeExtension(working_data_file, ".SSZ"));
  DeleteFileRetrying(working_data_file);
  DeleteFileRetrying(ChangeExtension(working_data_file, ".dio"));
}

bool BackupJob::AskToCancel(const std::string& working_data_file, FileStream& working_data) {
  if (user_.Ask("Cancel Backup?")) {
    working_data.Close();
    progress_.ProcessPendingMessages();
    DeleteWorkingFiles(working_data_file);
    observer_.SettingsFree(true);
    return true;
  }
  progress_.ClearCancel();
  observer_.Cancellable(true);
  observer_.SettingsFree(false);
  progress_.ProcessPendingMessages();
  return false;
}

BackupOutcome BackupJob::BuildArchive(const std::string& working_data_file) {
  const std::string local_archive = ChangeExtension(working_data_file, ".all");
  try {
    std::vector<std::string> catalogue{kProductLine, kVersion3Line, kCompanyLine};
    summary_ = {};
    {
      ByteProgressScope bytes(progress_, listed_bytes_);
      FileStream working_data(working_data_file, FileStream::Mode::kCreateNew, kPrivateFileMode);
      OrderedFileCompressor compressor(file_list_, threads, kLargestArchivedFile, progress_);
      progress_.SetMaximum(static_cast<int64_t>(file_list_.size()) - 1);
      progress_.SetPosition(0);
      for (size_t i = 0; i < file_list_.size(); ++i) {
        if (progress_.CancelRequested() && AskToCancel(working_data_file, working_data)) {
          return BackupOutcome::kCancelled;
        }
        ArchiveOneFile(file_list_[i], compressor, working_data, catalogue);
        progress_.SetPosition(static_cast<int64_t>(i));
        progress_.ProcessPendingMessages();
      }
    }
    if (!MoveFile(working_data_file, ChangeExtension(working_data_file, ".SSZ"))) {
      throw FileError("Cannot rename file", working_data_file, errno);
    }
    progress_.ProcessPendingMessages();
    {
      FileStream catalogue_file(ChangeExtension(working_data_file, ".dio"),
                                FileStream::Mode::kCreateNew, kPrivateFileMode);
      const std::string text = JoinCatalogueLines(catalogue);
      catalogue_file.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    }
    progress_.ProcessPendingMessages();
    FinalizeArchive(working_data_file);
    progress_.ProcessPendingMessages();

    const int64_t archive_size = FileSize(local_archive);
    summary_.archive_size = archive_size;
    const int64_t free_bytes = environment_.FreeBytes(settings_.target_path);
    if (archive_size > free_bytes) {
      return KeepLocally("Insufficient space on target disk.\n" +
                             std::to_string(free_bytes / 1024) + "KB available - " +
                             std::to_string(archive_size / 1024) + "KB required." + "\n\n" +
                             "The archive file can be found at \n" + local_archive,
                         working_data_file, local_archive);
    }
    MakeFolderPath(archive_folder_);
    progress_.ProcessPendingMessages();
    const std::string placed =
        PlaceArchive(local_archive, archive_folder_, target_archive_, [this] {
          return JoinPath(archive_folder_,
                          date_stamp_ + "-bak" + std::to_string(name_counter_++) + ".all");
        });
    if (placed.empty()) {
      return KeepLocally(
          "Unable to copy archive to target folder\n\nThe archive file can be found at \n" +
              local_archive,
          working_data_file, local_archive);
    }
    target_archive_ = placed;
    DeleteFileRetrying(local_archive);
    archive_path_ = target_archive_;
    DeleteWorkingFiles(working_data_file);
    observer_.SettingsFree(true);
    if (!error_log_.empty()) user_.ShowErrorLog(error_log_);
    return BackupOutcome::kPlaced;
  } catch (...) {
    // Whatever went wrong, the program folder is left as it was before the run.
    DeleteWorkingFiles(working_data_file);
    DeleteFileRetrying(local_archive);
    observer_.SettingsFree(true);
    throw;
  }
}

BackupOutcome BackupJob::KeepLocally(const std::string& message,
                                     const std::string& working_data_file,
                                     const std::string& local_archive) {
  user_.Show(MessageKind::kNoSpace, message);
  archive_path_ = local_archive;
  DeleteWorkingFiles(working_data_file);
  observer_.SettingsFree(true);
  return BackupOutcome::kKeptLocally;
}

// Each file's stream is appended to the working data file at its turn in the list, so every
// check on the growing archive happens in that order whatever the threads. The size recorded
// is what was read, so the catalogue always describes the stream beside it.
void BackupJob::ArchiveOneFile(const std::string& source, OrderedFileCompressor& compressor,
                               FileStream& working_data, std::vector<std::string>& catalogue) {
  int32_t attributes = GetFileAttributes(source);
  if (attributes > kAttrArchive) attributes -= kAttrArchive;
  const int32_t modified = FileDosTime(source);

  progress_.BeginFile(source);
  RecordGuard record(catalogue, working_data);
  const int64_t stream_start = working_data.Position();
  try {
    busy_ = true;
    const int64_t size = compressor.AppendNext(working_data);
    busy_ = false;
    if (size <= kLargestArchivedFile) {  // else it grew past the limit since listed
      const int64_t compressed_size = working_data.Position() - stream_start;
      if (stream_start + compressed_size > data_section_limit) {
        // The archive's prefix holds the data length in 32 bits; past that it could not be read.
        error_log_.push_back("Not backing up " + source + "... archive would grow past 4GB");
        record.Undo();
      } else {
        AppendRecordLines(catalogue, {source, attributes, modified, size, compressed_size},
                          Generation::k3);
        ++summary_.files;
        summary_.bytes_read += size;
      }
    } else {
      record.Undo();
    }
  } catch (const std::exception& error) {
    busy_ = false;
    error_log_.push_back(FailedToBackup(source, error));
    record.Undo();
  }
  // Only the read-only bit can be written back here, and it was read from this very file, so
  // the source keeps its attributes exactly.
  if (attributes >= 0) SetFileAttributes(source, attributes);
  progress_.ProcessPendingMessages();
}

void BackupJob::FinalizeArchive(const std::string& working_data_file) {
  progress_.SetStatus("Finalizing archive... please wait");
  const std::string catalogue_file = ChangeExtension(working_data_file, ".dio");
  const std::string data_file = ChangeExtension(working_data_file, ".SSZ");
  FileStream catalogue(catalogue_file, FileStream::Mode::kOpenRead);
  progress_.ProcessPendingMessages();
  FileStream data(data_file, FileStream::Mode::kOpenRead);
  progress_.ProcessPendingMessages();
  std::string text(static_cast<size_t>(catalogue.Size()), '\0');
  if (!text.empty()) catalogue.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
  ArchiveWriter writer(ChangeExtension(working_data_file, ".all"), text);
  writer.AppendData(data, data.Size());
  writer.Finish();
}

void BackupJob::MakeFolderPath(const std::string& path) {
  std::string so_far;
  for (const char c : path) {
    if (c == '/' && !so_far.empty() && !FolderExists(so_far) && !CreatePrivateFolder(so_far)) {
      user_.Warn("Cannot create directory " + so_far);
    }
    so_far += c;
  }
  if (!FolderExists(path)) CreatePrivateFolder(path);
}

}  // namespace tarnvel
