#pragma once
// Everything that outlives one run: the weekly schedule, the FTP connection, the target folder
// and the source folders. Held by the main window's state; stored by SettingsStore.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnvel {

// One row of the weekly schedule, stored as a fixed 264-byte record (see ToBytes).
struct DayEntry {
  static constexpr size_t kRecordSize = 264;
  static constexpr size_t kMaxProfileLength = 255;

  int32_t day = -1;  // weekday as localtime numbers it (0 = Sunday); -1: not scheduled
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t upload = 0;  // 1: upload the archive after this day's run
  std::string profile;  // at most 255 bytes; empty: no profile
  // Bytes after the profile text inside its 256-byte field, kept so a record read from a
  // file is written back byte for byte.
  std::array<uint8_t, 256> profile_field{};
  uint8_t reserved = 0;

  // Little-endian: day (4), hour, minute, upload, length byte + 255 profile bytes, reserved.
  std::array<uint8_t, kRecordSize> ToBytes() const;
  static DayEntry FromBytes(const uint8_t* bytes);

  static DayEntry Blank() { return DayEntry{}; }
  bool operator==(const DayEntry& other) const { return ToBytes() == other.ToBytes(); }
};

struct Settings {
  // Monday's row first, Sunday's last.
  std::array<DayEntry, 7> days{};
  std::string ftp_folder;
  std::string ftp_password;
  std::string ftp_user;
  std::string ftp_host;
  std::string target_path;
  std::vector<std::string> source_folders;

  // Host, user and password all set (the folder does not count).
  bool FtpConfigured() const {
    return !ftp_user.empty() && !ftp_password.empty() && !ftp_host.empty();
  }

  bool operator==(const Settings&) const = default;
};

}  // namespace tarnvel
