#pragma once
// What the window tells the user, through the notification area or the desktop, about a
// scheduled backup run that ended while the window was out of sight.

#include <cstdint>
#include <optional>
#include <string>

#include "backup/backup_job.h"

namespace tarnvel {

struct RunNotice {
  std::string title;
  std::string text;
  bool failed = false;
};

// outcome: none when the run ended with an error. A run the user cancelled needs no notice.
std::optional<RunNotice> ScheduledRunNotice(std::optional<BackupOutcome> outcome,
                                            const BackupJob& job, int64_t seconds);

}  // namespace tarnvel
