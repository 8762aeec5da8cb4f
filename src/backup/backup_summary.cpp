/*
 * Formats a run's file count, bytes read, archive size and duration as one line, writing "1 file,"
 * but "files," for any other count.
 */
#include "backup/backup_summary.h"

#include "core/byte_progress.h"

namespace tarnvel {

std::string BackupSummaryText(const BackupSummary& summary, int64_t seconds) {
  return "Backed up " + std::to_string(summary.files) + (summary.files == 1 ? " file, " : " files, ") +
         ByteCountText(summary.bytes_read) + " read, archive " +
         ByteCountText(summary.archive_size) + ", in " + DurationText(seconds);
}

}  // namespace tarnvel
