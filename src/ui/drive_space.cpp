/*
 * Turns a drive's free and total bytes into text and bar figures. For 5 GiB free of 20 GiB: "5120
 * MB free space", maximum 20971520, position 20971520 - 5242880 = 15728640.
 */
#include "ui/drive_space.h"

#include <algorithm>

namespace tarnvel {

DriveSpace DescribeDriveSpace(int64_t free_bytes, int64_t total_bytes) {
  free_bytes = std::max<int64_t>(free_bytes, 0);
  total_bytes = std::max<int64_t>(total_bytes, 0);
  DriveSpace space;
  space.text = std::to_string(free_bytes / 1048576) + " MB free space";
  space.maximum = total_bytes / 1024;
  // A free figure above the total would make the bar negative, so the position stops at 0.
  space.position = std::max<int64_t>(space.maximum - free_bytes / 1024, 0);
  return space;
}

}  // namespace tarnvel
