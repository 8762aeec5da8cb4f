#pragma once
// The deletion mode of the Archive Maintenance window: the panel's folder, its list of the
// folder's "*.all" files with their check marks, the "Secure File Shred" box, and the
// "Delete Marked Archive(s)" button, which overwrites and deletes the checked archives.
// The window keeps its own controls; it hands this class the hooks for what the mode does
// to the catalogue view.

#include <functional>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/user_dialogs.h"
#include "maintenance/shredder.h"

namespace tarnvel {

class ArchiveDeletion {
 public:
  struct Hooks {
    // Deletes every row of the catalogue view and clears its full-view flag.
    std::function<void()> clear_view;
    // Empties the path list of the loaded catalogue.
    std::function<void()> clear_loaded_paths;
  };

  struct ListedArchive {
    std::string name;  // bare file name in folder()
    bool checked = false;
  };

  explicit ArchiveDeletion(Hooks hooks = {}) : hooks_(std::move(hooks)) {}

  // "&Delete/Shred Archive": enters the mode when the panel is hidden, leaves it when shown.
  void DeleteArchive1Click();
  // The panel's "Close".
  void SpeedButton1Click();
  bool panel_shown() const { return panel_shown_; }

  // A folder chosen in the panel's folder tree: the list is refilled from it.
  void DirectoryListBox1Change(const std::string& folder);
  // The archive list refresh: the folder's "*.all" files (any letter case of the extension,
  // links included, folders and devices not), sorted by name, all unchecked.
  void ShowBtnClick();

  const std::string& folder() const { return folder_; }
  const std::vector<ListedArchive>& archives() const { return archives_; }
  void SetChecked(size_t index, bool checked);
  std::vector<std::string> CheckedNames() const;
  // The path of a listed archive, for opening it from the list.
  std::string PathOf(const std::string& name) const;

  // "Secure File Shred".
  bool secure_shred = false;

  // "Delete Marked Archive(s)": asks, overwrites and deletes the checked archives, then
  // refills the list.
  ShredOutcome DelArcBtnClick(UserDialogs& user, Progress& progress);

  // The caption the delete button carries while the panel is shown.
  static constexpr const char* kDeleteButtonCaption = "Delete Marked\r\nArchive(s)";

 private:
  void ClearView();

  Hooks hooks_;
  bool panel_shown_ = false;
  std::string folder_;
  std::vector<ListedArchive> archives_;
};

}  // namespace tarnvel
