#pragma once
// The Archive Maintenance window without widgets: the loaded catalogue, its view model, the
// status panels, the caption, which commands are available, and the operations behind the
// menus. Operations take the files and folders they work on as arguments: a window asks for
// them in its own dialogs, then calls; tarnvel-cli passes what its command line names. A window
// forwards its handlers here and redraws from the state. Messages, confirmations and the PIN
// question go through UserDialogs; failures are reported there (with the file and the reason)
// and never leave a half-written file where a good one was.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/user_dialogs.h"
#include "maintenance/catalogue_view.h"
#include "maintenance/loaded_catalogue.h"
#include "maintenance/restore_operation.h"

namespace tarnvel {

class TempFolder;

// Which menu commands can be used, by their menu item names.
struct MaintenanceCommands {
  bool View1 = false;
  bool Preview1 = false;  // popup "Preview"
  bool Preview2 = false;  // Tools "Pre&view"
  bool Restore1 = false;
  bool SaveSelectedAsNewArchive1 = false;
  bool DeleteSelectedItemsFromArchive1 = false;
  bool Find1 = false, Find2 = false;
  bool Findinfiles1 = false, FindinFiles2 = false;
  bool FindByDate1 = false, FindByDate2 = false;
  bool CreateSelfExtractingArchive1 = false;
  bool oggleSelected1 = false;  // "&Toggle Selected"
  bool Hide1 = false;           // "Show Selected &Only"
  bool ShowAll1 = false;
  bool operator==(const MaintenanceCommands&) const = default;
};

inline constexpr const char* kPinCaption = "Password Protected";
inline constexpr const char* kPinPrompt = "Please enter your PIN number";

class ArchiveMaintenance {
 public:
  ArchiveMaintenance(UserDialogs& user, Progress& progress);
  ~ArchiveMaintenance();
  ArchiveMaintenance(const ArchiveMaintenance&) = delete;
  ArchiveMaintenance& operator=(const ArchiveMaintenance&) = delete;

  // --- State the window shows.
  const LoadedCatalogue& catalogue() const { return catalogue_; }
  const CatalogueView& view() const { return view_; }
  CatalogueView& view() { return view_; }
  const std::string& caption() const { return caption_; }
  // Panel 0: row counts; panel 1: archive statistics; panel 2: selection size.
  const std::string& status_panel(int panel) const { return panels_.at(static_cast<size_t>(panel)); }
  MaintenanceCommands Commands() const;
  const std::string& RestoreFolder() const { return restore_folder_; }
  const std::vector<std::string>& TempFiles() const { return temp_files_; }
  bool deleting_mode() const { return deleting_mode_; }
  // Called whenever a status panel changes during an operation, so a window can repaint it
  // before the operation lets pending messages run.
  std::function<void(int panel, const std::string& text)> OnPanelChanged;
  // Called whenever rows of the view were added, removed or reordered (a table model resets
  // itself), and whenever only the selection changed; both before the core lets pending
  // messages run again, so a repaint never reads rows that are gone.
  std::function<void()> OnRowsChanged;
  std::function<void()> OnSelectionChanged;

  // --- Where an open takes its file from when no dialog asks for it.
  // The archive named on the command line: the next open takes it without a dialog.
  void SetStartArchive(const std::string& path) { start_archive_ = path; }
  // The deletion mode (archive list shown): opens are read-only, rows cannot be selected.
  // Entering or leaving it empties the view and the path list.
  void SetDeletionMode(bool on);
  bool deletion_mode() const { return deletion_mode_; }
  // The highlighted item of the archive list, when one is highlighted.
  void SetHighlightedArchive(std::optional<std::string> name) { highlighted_ = std::move(name); }

  // --- Operations.
  // Opening an archive ("&Open Archive Log..."). A window first takes the archive that is
  // opened without a dialog: the start archive (once), the highlighted archive in the deletion
  // mode, the loaded archive while items are being deleted. Only when there is none does it
  // clear the archive panels (letting messages run) and ask; a cancelled dialog shows the
  // loaded archive's panels again.
  std::optional<std::string> TakeArchiveWithoutDialog();
  void ClearArchivePanels();
  void ShowArchivePanelsAgain();
  // Clears the archive panels and opens path. True when a catalogue was loaded.
  bool OpenArchive(const std::string& path);

  void ListView1ColumnClick(int column);
  // Click statistics: after the front end changed the selection (click, Up/Down keys).
  void ListView1Click();
  void SelectAll1Click();
  void SelectNone1Click();
  void oggleSelected1Click();
  void Hide1Click();     // Show Selected Only
  void ShowAll1Click();  // Show All
  // Changes one row's selection as a click would, then runs Click statistics.
  void SelectRows(const std::vector<int32_t>& rows, bool selected);
  // Selects the rows of the given entry indexes (and no other); unknown ids are ignored.
  // Returns the ids that have no row.
  std::vector<int32_t> SelectEntries(const std::vector<int32_t>& entries);

  // Puts the rows in entry order (the archive is read front to back) and says "No files
  // selected" when none is; false then. A window calls it before asking for the folder.
  bool ReadyToRestore();
  // Restores the selected entries: folder "" puts each file back where it came from, another
  // folder takes them below it. It becomes RestoreFolder.
  RestoreResult RestoreSelected(const std::string& folder);
  // The worker threads a restore expands entries on (below 1: the CPUs this process may use).
  void SetRestoreThreads(int threads) { restore_threads_ = threads; }
  // Opens a private copy of the one selected file with the desktop's program ("Preview").
  void PreviewSelected();
  // Says why the selection cannot be saved as an archive (none selected, a generation-1
  // archive) and answers false then. A window calls it before asking for the output file.
  bool ReadyToSaveSelected();
  // Writes the selected entries as a new archive at output ("Save Selected As New Archive").
  // True when an archive was written.
  bool SaveSelectedAs(const std::string& output);
  // Rewrites the loaded archive without the selected items, after the user's Yes, and opens
  // it again ("&Delete Selected Items From Archive"). True when the archive was rewritten.
  bool DeleteSelectedItems();
  // The window closes (hides): preview files are deleted, and their private folder once none
  // is still in use; those still in use stay listed.
  void FormClose();

 private:
  bool OpenChosen(const std::string& path);
  // The PIN dialog: "Apply" with an integer sets Pin, Cancel sets 0.
  int32_t AskPin();
  void BuildView();
  void WriteArchivePanel();
  void WritePanel(int panel, const std::string& text);
  void RowsChanged();
  void SelectionChanged();
  void WriteCountsPanel();
  void WriteSelectionPanel();
  bool SaveSelected(const std::string& output, bool deleting);
  std::string PreviewFolder();

  UserDialogs& user_;
  Progress& progress_;
  int restore_threads_ = 0;
  LoadedCatalogue catalogue_;
  CatalogueView view_;
  std::string caption_;
  std::array<std::string, 3> panels_;
  std::optional<std::string> start_archive_;
  std::optional<std::string> highlighted_;
  bool deletion_mode_ = false;
  bool deleting_mode_ = false;
  int32_t pin_ = 0;  // the PIN dialog's Pin: survives between uses
  std::string restore_folder_;
  std::vector<std::string> temp_files_;
  std::unique_ptr<TempFolder> preview_folder_;
};

}  // namespace tarnvel
