/*
 * Stores Settings as a plain form made of seven day records and then CR LF text lines. Save checks
 * the texts, writes that form to a private file, scrambles it and deletes the plain file. Load
 * first removes any plain form left behind by an interrupted save, then unscrambles the scrambled
 * file in memory and parses it in the order it was written.
 */
#include "config/settings_store.h"

#include <vector>

#include "archive/catalogue.h"
#include "config/file_scrambler.h"
#include "config/text_lines.h"
#include "core/error.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/replacement_file.h"

namespace tarnvel {

namespace {

constexpr size_t kScheduleBytes = 7 * DayEntry::kRecordSize;  // 1848
constexpr size_t kFixedLines = 5;  // FTP folder, password, user, host, target

// Runs before anything is written: a line break in any text would split it into two lines, and
// every later field would be read into the wrong member.
void RequireStorableTexts(const Settings& settings) {
  RequireSingleLine(settings.ftp_folder, "The FTP folder");
  RequireSingleLine(settings.ftp_password, "The FTP password");
  RequireSingleLine(settings.ftp_user, "The FTP user name");
  RequireSingleLine(settings.ftp_host, "The FTP host");
  RequireSingleLine(settings.target_path, "The target path");
  for (const auto& folder : settings.source_folders) RequireSingleLine(folder, "A source folder");
}

std::string PlainForm(const Settings& settings) {
  std::string plain;
  // The reservation only sizes the buffer ahead of time; append grows it past that when the text
  // lines need more room.
  plain.reserve(kScheduleBytes + 256);
  for (const auto& day : settings.days) {
    const auto record = day.ToBytes();
    plain.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  std::vector<std::string> lines = {settings.ftp_folder, settings.ftp_password, settings.ftp_user,
                                    settings.ftp_host, settings.target_path};
  // Source folders follow the five fixed lines, so on reading they are whatever lines remain.
  lines.insert(lines.end(), settings.source_folders.begin(), settings.source_folders.end());
  plain += JoinCatalogueLines(lines);
  return plain;
}

// Fills settings from the plain form in the order it is stored; a damaged form stops at the
// first missing piece, leaving what came before it in place.
void ReadPlainForm(const std::string& plain, Settings& settings, const std::string& source) {
  // Nothing has been filled yet at this point, so settings keep what they held on entry.
  if (plain.size() < kScheduleBytes) {
    throw Error(ErrorKind::kDamaged,
                "Settings file \"" + source + "\" is damaged: it holds " +
                    std::to_string(plain.size()) + " bytes, fewer than the " +
                    std::to_string(kScheduleBytes) + " of the schedule.",
                source);
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(plain.data());
  for (size_t i = 0; i < settings.days.size(); ++i) {
    settings.days[i] = DayEntry::FromBytes(bytes + i * DayEntry::kRecordSize);
  }
  // Everything after the records is text. If a fixed line turns out to be missing, all seven day
  // records are already in place.
  const auto lines = SplitCatalogueLines(std::string_view(plain).substr(kScheduleBytes));
  std::string* fixed[kFixedLines] = {&settings.ftp_folder, &settings.ftp_password,
                                     &settings.ftp_user, &settings.ftp_host,
                                     &settings.target_path};
  for (size_t i = 0; i < kFixedLines; ++i) {
    if (i >= lines.size()) {
      throw Error(ErrorKind::kDamaged,
                  "Settings file \"" + source + "\" is damaged: it holds " +
                      std::to_string(lines.size()) + " of the " + std::to_string(kFixedLines) +
                      " settings lines.",
                  source);
    }
    *fixed[i] = lines[i];
  }
  // Lines beyond the fifth are source folders; with exactly five lines the list ends up empty.
  settings.source_folders.assign(lines.begin() + kFixedLines, lines.end());
}

}  // namespace

SettingsStore::SettingsStore(std::string program_folder)
    : program_folder_(WithTrailingSlash(std::move(program_folder))) {}

void SettingsStore::Load(Settings& settings) const {
  // The reset comes first, so a missing file leaves defaults, and a damaged one leaves the fields
  // read before the failure on top of defaults, not on top of older values.
  settings = Settings{};
  // The plain form is only ever meant to exist during a save; one left by an interrupted
  // save holds the password in clear.
  const std::string plain_path = program_folder_ + kPlainSettingsName;
  if (FileExists(plain_path)) DeleteFileRetrying(plain_path);

  const std::string scrambled_path = program_folder_ + kScrambledSettingsName;
  if (!PathExists(scrambled_path)) return;
  // Unscrambled in memory: the plain form with the password never has to touch the disk.
  const auto content = UnscrambleBytes(ReadSmallFile(scrambled_path), kSettingsKey, scrambled_path);
  ReadPlainForm(content.plain, settings, scrambled_path);
}

void SettingsStore::Save(const Settings& settings) const {
  RequireStorableTexts(settings);
  const std::string plain_path = program_folder_ + kPlainSettingsName;
  ReplaceFileContents(plain_path, PlainForm(settings), FileAccess::kPrivate);
  try {
    ScrambleFile(plain_path, kSettingsKey);
  } catch (...) {
    DeleteFileRetrying(plain_path);
    throw;
  }
  // Failing to delete counts as an error even though the scrambled file was written, because the
  // plain form holds the password; the next Load deletes it.
  if (!DeleteFileRetrying(plain_path)) {
    throw FileError("Cannot delete file \"" + plain_path + "\".", plain_path);
  }
}

}  // namespace tarnvel
