#pragma once
// What a finished backup run did, for the one line the command line ends a run with:
// "Backed up 12 files, 3.4 MB read, archive 1.2 MB, in 0:04".

#include <cstdint>
#include <string>

namespace tarnvel {

struct BackupSummary {
  int32_t files = 0;         // records in the archive
  int64_t bytes_read = 0;    // the sizes those records carry
  int64_t archive_size = 0;  // the ".all" file
};

std::string BackupSummaryText(const BackupSummary& summary, int64_t seconds);

}  // namespace tarnvel
