#pragma once
// Loads and saves Settings in the program folder. Save writes the plain form "tarnvel.ini"
// (seven 264-byte day records, then CR LF text lines), scrambles it into "tarnvel.ssf" with
// the key 0x6B1D and deletes the plain form again; Load does the reverse. Both files are
// created with mode 0600 because they hold the FTP password.
//
// Errors: Save and Load throw FileError (with the path) or a damaged Error (core/error.h,
// with the path) for a damaged settings file; Load leaves the fields read before the failure set,
// as described in the settings format.

#include <string>

#include "config/settings.h"

namespace tarnvel {

inline constexpr uint16_t kSettingsKey = 0x6B1D;
inline constexpr const char* kPlainSettingsName = "tarnvel.ini";
inline constexpr const char* kScrambledSettingsName = "tarnvel.ssf";

class SettingsStore {
 public:
  explicit SettingsStore(std::string program_folder);

  // Fills settings from "tarnvel.ssf"; without that file, settings are reset to defaults.
  void Load(Settings& settings) const;
  void Save(const Settings& settings) const;

  const std::string& program_folder() const { return program_folder_; }

 private:
  std::string program_folder_;
};

}  // namespace tarnvel
