/*
 * Merges three ways: the settings in memory, the settings another process stored, and base_, which
 * holds the settings as last read or written here. Each day row and each text takes the stored
 * value only while ours still equals base, and source folders merge by what was added or removed.
 * Load records the stamp and base, TakeStoredChanges reloads only when the stamp has moved, and
 * Save merges before writing and then records the new stamp and base.
 */
#include "config/shared_settings.h"

#include <algorithm>
#include <utility>

namespace tarnvel {

namespace {

bool Holds(const std::vector<std::string>& folders, const std::string& folder) {
  return std::find(folders.begin(), folders.end(), folder) != folders.end();
}

// Ours unless only theirs moved away from what both started from.
template <typename Value>
void TakeTheirs(const Value& base, const Value& theirs, Value& ours) {
  // With base host "a", theirs "b" and ours "a", ours becomes "b". If ours were "c", it stays "c"
  // even though theirs changed too.
  if (ours == base) ours = theirs;
}

void MergeFolders(const std::vector<std::string>& base, const std::vector<std::string>& theirs,
                  std::vector<std::string>& ours) {
  if (theirs == base) return;
  if (ours == base) {
    ours = theirs;
    return;
  }
  std::vector<std::string> merged;
  // Keeps the stored order and drops only the folders we removed. For base {A,B}, theirs {A,B,C}
  // and ours {B,D}: A is dropped, leaving {B,C}, and then D, added here, gives {B,C,D}.
  for (const auto& folder : theirs) {
    const bool removed_here = Holds(base, folder) && !Holds(ours, folder);
    if (!removed_here) merged.push_back(folder);
  }
  for (const auto& folder : ours) {
    if (!Holds(base, folder) && !Holds(merged, folder)) merged.push_back(folder);
  }
  ours = std::move(merged);
}

void Merge(const Settings& base, const Settings& theirs, Settings& ours) {
  for (size_t i = 0; i < ours.days.size(); ++i) {
    TakeTheirs(base.days[i], theirs.days[i], ours.days[i]);
  }
  TakeTheirs(base.ftp_folder, theirs.ftp_folder, ours.ftp_folder);
  TakeTheirs(base.ftp_password, theirs.ftp_password, ours.ftp_password);
  TakeTheirs(base.ftp_user, theirs.ftp_user, ours.ftp_user);
  TakeTheirs(base.ftp_host, theirs.ftp_host, ours.ftp_host);
  TakeTheirs(base.target_path, theirs.target_path, ours.target_path);
  MergeFolders(base.source_folders, theirs.source_folders, ours.source_folders);
}

}  // namespace

SharedSettings::SharedSettings(std::string program_folder) : store_(std::move(program_folder)) {}

std::string SharedSettings::StoredPath() const {
  return store_.program_folder() + kScrambledSettingsName;
}

void SharedSettings::Load(Settings& settings) {
  // The stamp is taken before reading: a save by the other side in between is then seen as a
  // change at the next look, never missed.
  stamp_ = StampOf(StoredPath());
  try {
    store_.Load(settings);
  } catch (...) {
    base_ = settings;
    throw;
  }
  base_ = settings;
}

bool SharedSettings::TakeStoredChanges(Settings& settings) {
  const FileStamp stamp = StampOf(StoredPath());
  if (stamp == stamp_) return false;
  stamp_ = stamp;
  // A vanished file updates the stamp only; settings and base_ stay as they were.
  if (!stamp.exists) return false;
  Settings stored;
  // If the file is damaged this throws after stamp_ has been updated, so the same version is not
  // reported twice, and settings and base_ are untouched.
  store_.Load(stored);
  Settings merged = settings;
  Merge(base_, stored, merged);
  // base_ takes the stored settings, not the merge, so fields kept as ours still differ from base
  // and win again at the next merge.
  base_ = std::move(stored);
  if (merged == settings) return false;
  settings = std::move(merged);
  return true;
}

void SharedSettings::Save(Settings& settings) {
  // Merging first brings in what the other side stored. The stamp is taken again after writing, so
  // our own save is not later seen as their change.
  TakeStoredChanges(settings);
  store_.Save(settings);
  stamp_ = StampOf(StoredPath());
  base_ = settings;
}

}  // namespace tarnvel
