/*
 * Maps how a scheduled run ended to a notice title, text and failure flag, or to no notice at all
 * when the user cancelled.
 */
#include "backup/run_notice.h"

namespace tarnvel {

std::optional<RunNotice> ScheduledRunNotice(std::optional<BackupOutcome> outcome,
                                            const BackupJob& job, int64_t seconds) {
  if (outcome == BackupOutcome::kCancelled) return std::nullopt;
  if (outcome == BackupOutcome::kPlaced) {
    return RunNotice{"Scheduled backup finished",
                     BackupSummaryText(job.summary(), seconds) + "\n" + job.archive_path(), false};
  }
  if (outcome == BackupOutcome::kKeptLocally) {
    return RunNotice{"Scheduled backup failed",
                     "The archive could not be placed in the target folder; it is at " +
                         job.archive_path(),
                     true};
  }
  // Reached with no outcome, a run that ended in an error, and with any outcome not tested above.
  return RunNotice{"Scheduled backup failed", "No archive was made.", true};
}

}  // namespace tarnvel
