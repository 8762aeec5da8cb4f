#pragma once
// The free-space figures shown under a folder tree: whole megabytes free, and a bar of the
// used kilobytes out of the drive's kilobytes. All divisions are 64-bit integer divisions.

#include <cstdint>
#include <string>

namespace tarnvel {

struct DriveSpace {
  std::string text;      // free div 1048576 + " MB free space"
  int64_t maximum = 0;   // total div 1024
  int64_t position = 0;  // total div 1024 - free div 1024
};

// free_bytes or total_bytes below 0 (unknown) count as 0.
DriveSpace DescribeDriveSpace(int64_t free_bytes, int64_t total_bytes);

}  // namespace tarnvel
