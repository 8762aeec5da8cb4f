/*
 * Keeps the state of the archive-deletion panel: whether it is shown, the chosen folder, and that
 * folder's sorted ".all" files with their check marks. Folder changes refill the list through
 * ShowBtnClick. DelArcBtnClick hands the checked names to a ShredJob and refills the list
 * afterwards, and the hooks let the window clear the catalogue view and its path list.
 */
#include "maintenance/archive_deletion.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

void ArchiveDeletion::ClearView() {
  if (hooks_.clear_view) hooks_.clear_view();
}

void ArchiveDeletion::DeleteArchive1Click() {
  // Each click flips the panel, so the same menu command both enters and leaves the mode; the path
  // list and view are emptied either way.
  panel_shown_ = !panel_shown_;
  if (hooks_.clear_loaded_paths) hooks_.clear_loaded_paths();
  ClearView();
}

void ArchiveDeletion::SpeedButton1Click() {
  panel_shown_ = false;
  ClearView();
}

void ArchiveDeletion::DirectoryListBox1Change(const std::string& folder) {
  // The slash is added once here, so ListFolder and JoinPath in PathOf always get the folder in
  // one form.
  folder_ = WithTrailingSlash(folder);
  ShowBtnClick();
}

void ArchiveDeletion::ShowBtnClick() {
  // Refilling drops every check mark, so after a refresh nothing is marked.
  archives_.clear();
  if (!folder_.empty()) {
    for (const auto& entry : ListFolder(folder_)) {
      // Broken entries count as files, so a dangling link named "*.all" is listed too.
      const bool file_like = entry.kind == FolderEntry::Kind::kFile ||
                             entry.kind == FolderEntry::Kind::kBroken;
      if (file_like && AsciiLower(ExtensionPart(entry.name)) == ".all") {
        archives_.push_back({entry.name, false});
      }
    }
  }
  // Plain std::string comparison, so names sort by byte value and upper case comes before lower
  // case.
  std::sort(archives_.begin(), archives_.end(),
            [](const ListedArchive& a, const ListedArchive& b) { return a.name < b.name; });
  ClearView();
}

void ArchiveDeletion::SetChecked(size_t index, bool checked) {
  // An index past the list is ignored rather than growing it.
  if (index < archives_.size()) archives_[index].checked = checked;
}

std::vector<std::string> ArchiveDeletion::CheckedNames() const {
  std::vector<std::string> names;
  for (const auto& archive : archives_) {
    if (archive.checked) names.push_back(archive.name);
  }
  return names;
}

std::string ArchiveDeletion::PathOf(const std::string& name) const {
  // With no folder chosen the bare name is returned unchanged.
  return folder_.empty() ? name : JoinPath(folder_, name);
}

ShredOutcome ArchiveDeletion::DelArcBtnClick(UserDialogs& user, Progress& progress) {
  if (hooks_.clear_loaded_paths) hooks_.clear_loaded_paths();
  // The names are taken before the job runs, since ShowBtnClick afterwards replaces the list.
  const auto checked = CheckedNames();
  progress.ProcessPendingMessages();
  ShredJob job(user, progress);
  const ShredOutcome outcome = job.Run(folder_, checked, secure_shred);
  // For any other outcome the list and its check marks stay as they were.
  if (outcome == ShredOutcome::kAllDeleted || outcome == ShredOutcome::kFailures) {
    ShowBtnClick();
  }
  return outcome;
}

}  // namespace tarnvel
