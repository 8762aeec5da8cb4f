/*
 * Saves and reads profiles as CR LF text lines through the catalogue line helpers; saving checks
 * every field first and replaces the file whole, while reading changes the settings in steps.
 */
#include "config/profile.h"

#include <vector>

#include "archive/catalogue.h"
#include "config/text_lines.h"
#include "core/error.h"
#include "platform/replacement_file.h"

namespace tarnvel {

FileQuestion SaveProfileQuestion() {
  FileQuestion question;
  question.mode = FileQuestion::Mode::kSave;
  question.filter = "Tarn Vel! Profiles|*.tvp";
  question.default_extension = kProfileExtension;
  return question;
}

FileQuestion OpenProfileQuestion() {
  FileQuestion question;
  question.mode = FileQuestion::Mode::kOpen;
  question.filter = "Tarn Vel! Profiles (*.tvp)|*.tvp";
  question.default_extension = ".bp";
  return question;
}

void SaveProfile(const Settings& settings, const std::string& path) {
  RequireSingleLine(settings.target_path, "The target path");
  RequireSingleLine(settings.ftp_folder, "The FTP folder");
  for (const auto& folder : settings.source_folders) RequireSingleLine(folder, "A source folder");
  std::vector<std::string> lines = {settings.target_path, settings.ftp_folder};
  lines.insert(lines.end(), settings.source_folders.begin(), settings.source_folders.end());
  // Ordinary access, as a profile holds no password; every field was checked for line breaks
  // before this, so a refusal writes nothing.
  ReplaceFileContents(path, JoinCatalogueLines(lines), FileAccess::kOrdinary);
}

void OpenProfile(Settings& settings, const std::string& path) {
  settings.source_folders.clear();
  ApplyProfile(settings, path);
}

void ApplyProfile(Settings& settings, const std::string& path) {
  // The whole file is read and split before any setting changes.
  const auto lines = SplitCatalogueLines(ReadSmallFile(path));
  settings.source_folders.clear();
  // The target is set before the length check, so a one-line file leaves it changed when the error
  // is thrown.
  if (!lines.empty()) settings.target_path = lines[0];
  if (lines.size() < 2) {
    throw Error(ErrorKind::kDamaged, "Profile file \"" + path + "\" holds fewer than two lines.",
                path);
  }
  settings.ftp_folder = lines[1];
  settings.source_folders.assign(lines.begin() + 2, lines.end());
}

}  // namespace tarnvel
