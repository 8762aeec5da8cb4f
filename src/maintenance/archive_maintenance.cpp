/*
 * Holds the loaded catalogue and a CatalogueView over it, and drives the menu operations by
 * changing them, rewriting status panels through WritePanel and notifying the window through
 * OnPanelChanged, OnRowsChanged and OnSelectionChanged before letting messages run. Opening runs
 * OpenArchive, then OpenChosen, then LoadCatalogue, then BuildView, which fills the view and
 * afterwards the counts and statistics panels. Restore, preview, save and delete read the view's
 * selected entries; restore and save first resort by entry id so the archive is read front to
 * back. deleting_mode_ is set only while DeleteSelectedItems rewrites and reopens the archive.
 */
#include "maintenance/archive_maintenance.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "archive/archive_reader.h"
#include "maintenance/archive_damage.h"
#include "maintenance/archive_rewriter.h"
#include "maintenance/cell_text.h"
#include "maintenance/entry_reader.h"
#include "maintenance/entry_file_writer.h"
#include "maintenance/restore_destination.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/temp_folder.h"

namespace tarnvel {

namespace {

constexpr const char* kCaptionStart = "Tarn Vel! Backup v3.0 Free - Archive View - [";
constexpr const char* kWorking = "Working - Please Wait";
// A message box stays readable: the closing message names at most this many failed files
// (the caller's RestoreResult has them all).
constexpr size_t kMostFailuresListed = 50;

// The PIN field's text as a 32-bit signed integer; blanks around it are allowed.
std::optional<int32_t> ParsePin(const std::string& text) {
  // Only spaces are trimmed; for "  +42 " first is 2 and last is 4, digits becomes "+42", and
  // after dropping the plus "42" goes to ParseCatalogueNumber.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const size_t last = text.find_last_not_of(' ');
  std::string_view digits(text.data() + first, last - first + 1);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  return ParseCatalogueNumber(digits);
}

}  // namespace

// view_ keeps a reference to catalogue_, which is declared before it in the class and so is
// constructed first.
ArchiveMaintenance::ArchiveMaintenance(UserDialogs& user, Progress& progress)
    : user_(user), progress_(progress), view_(catalogue_) {}

// Defaulted here rather than in the header, where TempFolder is only forward-declared and
// unique_ptr could not destroy it.
ArchiveMaintenance::~ArchiveMaintenance() = default;

MaintenanceCommands ArchiveMaintenance::Commands() const {
  MaintenanceCommands commands;
  // With nothing loaded every command keeps its default false.
  if (!catalogue_.Loaded()) return commands;
  commands.View1 = true;
  commands.CreateSelfExtractingArchive1 = true;
  commands.oggleSelected1 = true;
  commands.Hide1 = true;
  commands.ShowAll1 = !view_.full_view();
  if (deletion_mode_) return commands;  // the archive commands stay withdrawn in this mode
  // Generation 1 records no compressed sizes, so only Restore stays available for it among the
  // commands below.
  const bool packed = catalogue_.ArchiveVersion >= 2;
  const bool selected = view_.SelectedCount() > 0;
  commands.Restore1 = selected;
  commands.SaveSelectedAsNewArchive1 = selected && packed;
  commands.Preview1 = commands.Preview2 = selected && packed;
  commands.Find1 = commands.Find2 = packed;
  commands.Findinfiles1 = commands.FindinFiles2 = packed;
  commands.FindByDate1 = commands.FindByDate2 = packed;
  // Only while every row is shown, since DeleteSelectedItems keeps whatever the toggled selection
  // holds.
  commands.DeleteSelectedItemsFromArchive1 = packed && view_.full_view();
  return commands;
}

void ArchiveMaintenance::WritePanel(int panel, const std::string& text) {
  // panel must be 0, 1 or 2; the array index is not checked here.
  panels_[static_cast<size_t>(panel)] = text;
  if (OnPanelChanged) OnPanelChanged(panel, text);
}

void ArchiveMaintenance::WriteCountsPanel() {
  WritePanel(0, " " + std::to_string(view_.RowCount()) + " Files: " +
                    std::to_string(view_.SelectedCount()) + " selected item(s)");
}

void ArchiveMaintenance::WriteSelectionPanel() {
  // Bytes divided by 1048576 give the MB figure.
  WritePanel(2, " " + TwoDecimal(view_.SelectedSize() / 1048576) + "MB Selected");
}

void ArchiveMaintenance::SetDeletionMode(bool on) {
  deletion_mode_ = on;
  // The path list goes, and with it the whole catalogue: lists of unequal length would make
  // every later command read past one of them. The path stays for the open dialog.
  const std::string path = catalogue_.ArchivePath;
  catalogue_.Clear();
  catalogue_.ArchivePath = path;
  view_.Clear();
  // Rows were removed, so the window must drop its table before anything repaints.
  RowsChanged();
}

void ArchiveMaintenance::ClearArchivePanels() {
  WritePanel(0, "");
  WritePanel(1, "");
  progress_.ProcessPendingMessages();
}

std::optional<std::string> ArchiveMaintenance::TakeArchiveWithoutDialog() {
  if (start_archive_) {
    // The command line's archive is opened once; later opens ask again.
    std::optional<std::string> path = std::move(start_archive_);
    start_archive_.reset();
    return path;
  }
  // The highlighted list item is taken only in the deletion mode; otherwise it is ignored.
  if (highlighted_ && deletion_mode_) return highlighted_;
  // While DeleteSelectedItems runs, the rewritten archive is reopened from its own path.
  if (deleting_mode_) return catalogue_.ArchivePath;
  return std::nullopt;
}

bool ArchiveMaintenance::OpenArchive(const std::string& path) {
  // The old panels are blanked and messages run before the possibly slow open.
  ClearArchivePanels();
  return OpenChosen(path);
}

void ArchiveMaintenance::ShowArchivePanelsAgain() {
  if (!catalogue_.Loaded()) return;
  WriteCountsPanel();
  WriteArchivePanel();
}

int32_t ArchiveMaintenance::AskPin() {
  // Repeats until Cancel or a number: any other text warns "Not A Number" and asks again.
  for (;;) {
    const auto text = user_.AskText(kPinCaption, kPinPrompt, true);
    if (!text) {
      pin_ = 0;  // Cancel
      return pin_;
    }
    if (const auto value = ParsePin(*text)) {
      pin_ = *value;
      return pin_;
    }
    user_.Warn("Not A Number");
  }
}

bool ArchiveMaintenance::OpenChosen(const std::string& path) {
  std::optional<ArchiveReader> reader;
  try {
    // The reader lives in an optional so it can be constructed inside the try and used after it.
    reader.emplace(path);
  } catch (const ArchiveError& error) {
    // An unopenable file gets a fixed message; other kinds show their own text.
    user_.Error(error.kind() == ArchiveError::Kind::kCannotOpen ? "Error opening Archive"
                                                                : error.what());
    // The catalogue loaded before is untouched, so its panels are written back.
    ShowArchivePanelsAgain();
    return false;
  }
  progress_.ProcessPendingMessages();
  std::optional<int32_t> pin;
  // Only a generation-3 archive with at least three catalogue lines is checked for protection.
  if (reader->generation() == Generation::k3 && reader->line_count() >= 3 &&
      reader->IsProtected()) {
    // A cancelled dialog yields 0, which is then tried like any other PIN.
    pin = AskPin();
    if (!reader->PinOpens(*pin)) {
      user_.Error("Incorrect Password");
      // Nothing of the archive is shown, and nothing of the one before stays either.
      catalogue_.Clear();
      view_.Clear();
      RowsChanged();
      return false;
    }
  }
  LoadedCatalogue loaded;
  try {
    // pin stays empty for archives that were not asked about; the reader is moved in and not used
    // again.
    loaded = LoadCatalogue(std::move(*reader), pin);
  } catch (const ArchiveError& error) {
    user_.Error(error.what());
    ShowArchivePanelsAgain();
    return false;
  }
  catalogue_ = std::move(loaded);
  view_.Clear();  // no row may point into the catalogue that was replaced
  RowsChanged();
  if (deletion_mode_ && highlighted_) WritePanel(0, " Archive - " + *highlighted_);
  // The caption names the path as given by the caller.
  caption_ = kCaptionStart + path + "]";
  BuildView();
  // A damaged archive still opens for what is whole in it; the user is told what is not.
  if (const std::string damage = OpeningDamageText(catalogue_); !damage.empty()) user_.Warn(damage);
  return true;
}

void ArchiveMaintenance::WriteArchivePanel() {
  std::string text =
      " Archive content size: " + TwoDecimal(catalogue_.ContentSize / 1048576) + " MB.";
  // Compressed figures exist only for generation 2 and 3.
  if (catalogue_.ArchiveVersion >= 2) {
    // Every entry empty: no ratio to speak of, shown as 0.00.
    const double ratio = catalogue_.ContentSize > 0
                             ? catalogue_.CompressedContentSize / catalogue_.ContentSize * 100
                             : 0;
    text += " Compressed content size: " +
            TwoDecimal(catalogue_.CompressedContentSize / 1048576) +
            " MB. Compression Ratio: " + TwoDecimal(ratio) + "%";
  }
  WritePanel(1, text);
}

void ArchiveMaintenance::BuildView() {
  // The range spans entry indexes 0 to EntryCount() - 1.
  progress_.SetMaximum(catalogue_.EntryCount() - 1);
  progress_.SetPosition(0);
  WritePanel(0, " Loading Archive...");
  progress_.ProcessPendingMessages();
  view_.Build();
  RowsChanged();
  progress_.SetPosition(catalogue_.EntryCount() - 1);
  // Totals are computed before WriteArchivePanel reads ContentSize and CompressedContentSize.
  catalogue_.ComputeTotals();
  WriteCountsPanel();
  WriteArchivePanel();
  progress_.SetPosition(0);
}

void ArchiveMaintenance::ListView1ColumnClick(int column) {
  view_.ColumnClick(column);
  RowsChanged();
}

void ArchiveMaintenance::RowsChanged() {
  if (OnRowsChanged) OnRowsChanged();
}

void ArchiveMaintenance::SelectionChanged() {
  if (OnSelectionChanged) OnSelectionChanged();
}

void ArchiveMaintenance::ListView1Click() {
  if (deletion_mode_) {
    view_.SelectNone();  // rows cannot be selected in the deletion mode
    SelectionChanged();
    return;
  }
  // Panels 0 and 2 are refreshed after any selection change outside the deletion mode.
  WriteCountsPanel();
  WriteSelectionPanel();
  SelectionChanged();
}

void ArchiveMaintenance::SelectAll1Click() {
  // Going through ListView1Click means that in the deletion mode the select-all is undone at once.
  view_.SelectAll();
  ListView1Click();
}

void ArchiveMaintenance::SelectNone1Click() {
  view_.SelectNone();
  WriteCountsPanel();
  WriteSelectionPanel();
  SelectionChanged();
}

void ArchiveMaintenance::oggleSelected1Click() {
  view_.ToggleSelected();
  WriteCountsPanel();
  SelectionChanged();
}

void ArchiveMaintenance::Hide1Click() {
  // Rows disappear, so RowsChanged is sent rather than SelectionChanged.
  view_.ShowSelectedOnly();
  WriteCountsPanel();
  RowsChanged();
}

void ArchiveMaintenance::ShowAll1Click() {
  if (!catalogue_.Loaded()) return;
  // Rebuilding every row is what restores the full view.
  BuildView();
}

void ArchiveMaintenance::SelectRows(const std::vector<int32_t>& rows, bool selected) {
  for (const int32_t row : rows) {
    // Rows outside the view are skipped without a message.
    if (row >= 0 && row < view_.RowCount()) view_.SetSelected(row, selected);
  }
  // In the deletion mode this clears the selection just made.
  ListView1Click();
}

std::vector<int32_t> ArchiveMaintenance::SelectEntries(const std::vector<int32_t>& entries) {
  // Maps entry to row, -1 where an entry has no row: if entry 5 is row 0 and entry 2 is row 1,
  // then row_of[5] is 0 and row_of[2] is 1.
  std::vector<int32_t> row_of(static_cast<size_t>(catalogue_.EntryCount()), -1);
  for (int32_t row = 0; row < view_.RowCount(); ++row) {
    row_of[static_cast<size_t>(view_.EntryAt(row))] = row;
  }
  view_.SelectNone();
  std::vector<int32_t> missing;
  for (const int32_t entry : entries) {
    // Asking for {2, 7} when entry 7 has no row selects row 1 and returns {7}; out-of-range ids
    // land in missing too.
    if (entry < 0 || entry >= catalogue_.EntryCount() || row_of[static_cast<size_t>(entry)] < 0) {
      missing.push_back(entry);
    } else {
      view_.SetSelected(row_of[static_cast<size_t>(entry)], true);
    }
  }
  ListView1Click();
  return missing;
}

bool ArchiveMaintenance::ReadyToRestore() {
  if (!catalogue_.Loaded()) return false;
  // Rows in entry order, so the archive is read front to back.
  view_.SetSort(kColumnId, true);
  view_.Resort();
  RowsChanged();
  progress_.ProcessPendingMessages();
  // Checked after the resort, so the rows are in entry order even when the user is warned.
  if (view_.SelectedCount() == 0) {
    user_.Warn("No files selected");
    return false;
  }
  return true;
}

RestoreResult ArchiveMaintenance::RestoreSelected(const std::string& folder) {
  if (!ReadyToRestore()) return {};
  // Stored before running, so RestoreFolder reports it even when the restore fails.
  restore_folder_ = folder;
  progress_.SetPosition(0);
  progress_.ProcessPendingMessages();
  RestoreOperation operation(catalogue_, user_, progress_, restore_threads_);
  // Progress text from the operation goes to panel 0.
  operation.OnStatus = [this](const std::string& text) { WritePanel(0, text); };
  const RestoreResult result = operation.Run(view_.SelectedEntries(), restore_folder_);
  if (result.failed.empty()) {
    user_.Inform(RestoreClosingText(result));
  } else {
    // A restore with failures warns and lists at most kMostFailuresListed names.
    user_.Warn(RestoreClosingText(result, kMostFailuresListed));
  }
  progress_.SetPosition(0);
  // A generation-1 archive keeps its selection after a restore.
  if (catalogue_.ArchiveVersion >= 2) SelectNone1Click();
  return result;
}

std::string ArchiveMaintenance::PreviewFolder() {
  // The private folder is made on the first preview and kept until FormClose finds none of its
  // files in use.
  if (!preview_folder_) preview_folder_ = std::make_unique<TempFolder>();
  return preview_folder_->path();
}

void ArchiveMaintenance::PreviewSelected() {
  if (!catalogue_.Loaded()) return;
  // Exactly one row must be selected; none or several only warn.
  if (view_.SelectedCount() != 1) {
    user_.Warn("Select only one file");
    return;
  }
  const int32_t entry = view_.SelectedEntries().front();
  const std::string name = DisplayText(StoredFileName(catalogue_.ListBox1(entry)));
  progress_.ProcessPendingMessages();
  std::string preview;
  try {
    preview = PreviewFolder() + name;
    // A name that is not a plain file name is refused with a not-created warning and nothing is
    // written.
    if (!IsPlainFileName(name)) {
      user_.Warn(NotCreatedText(preview));
    } else {
      EntryReader reader(catalogue_, &progress_);
      reader.WriteTo(entry, preview);
      // Finish runs before TakeSettled; the first failed entry is rethrown and reported as a
      // warning below.
      reader.Finish();
      for (const SettledEntry& settled : reader.TakeSettled()) {
        if (!settled.failure.empty()) throw EntryWriteError(settled.failure, settled.data_failed);
      }
      // A copy the program keeps for itself, unlike a restored file: for the owner only.
      if (!SetFileMode(preview, kPrivateFileMode)) {
        throw FileError("Cannot set the permissions of", preview, errno);
      }
      progress_.ProcessPendingMessages();
      try {
        user_.OpenWithShell(preview);
        // Only a preview the shell opened is recorded, once per path, for deletion in FormClose.
        if (std::find(temp_files_.begin(), temp_files_.end(), preview) == temp_files_.end()) {
          temp_files_.push_back(preview);
        }
      } catch (const std::exception&) {
        user_.Error("Failed to execute " + name);
      }
    }
  } catch (const EntryWriteError& error) {
    user_.Warn(NotCreatedText(preview, error.what()));
  } catch (const FileError& error) {
    user_.Error(error.what());
  }
  // The selection is cleared whatever the preview's outcome.
  SelectNone1Click();
}

bool ArchiveMaintenance::ReadyToSaveSelected() {
  if (!catalogue_.Loaded()) return false;
  if (view_.SelectedCount() == 0) {
    user_.Warn("No files selected");
    return false;
  }
  if (catalogue_.ArchiveVersion == 1) {
    user_.Warn("The archive " + catalogue_.ArchivePath +
               " records no compressed sizes and cannot be rewritten.");
    return false;
  }
  return true;
}

bool ArchiveMaintenance::SaveSelectedAs(const std::string& output) {
  return SaveSelected(output, false);
}

bool ArchiveMaintenance::SaveSelected(const std::string& output, bool deleting) {
  if (!ReadyToSaveSelected()) return false;
  progress_.SetPosition(0);
  view_.SetSort(kColumnId, true);
  view_.Resort();
  RowsChanged();
  progress_.ProcessPendingMessages();
  WritePanel(0, kWorking);
  // True when the loaded archive's own file is rewritten, either by deletion or because output
  // resolves to it.
  const bool own_file = deleting || SameFile(output, catalogue_.ArchivePath);
  // Ascending entry order from the sort by id, which WriteArchiveOf requires.
  std::vector<int32_t> entries = view_.SelectedEntries();
  try {
    WriteArchiveOf(catalogue_, entries, output);
  } catch (const std::exception& error) {
    user_.Error(error.what());
    // The output is left as it was; panel 0 loses "Working" and shows the counts again.
    WriteCountsPanel();
    return false;
  }
  if (!deleting) user_.Inform("New archive created");
  SelectNone1Click();
  if (own_file && !deleting) {
    // The loaded catalogue described the file just replaced: read the new one, so later
    // commands never take streams from the wrong places.
    OpenChosen(catalogue_.ArchivePath);
  }
  return true;
}

bool ArchiveMaintenance::DeleteSelectedItems() {
  if (!Commands().DeleteSelectedItemsFromArchive1) return false;
  if (!user_.Ask("Delete selected Item(s) from Archive, are you sure?")) return false;
  // The toggle leaves selected exactly the items to keep: with 5 rows and 2 selected, the 3 others
  // are written.
  oggleSelected1Click();
  deleting_mode_ = true;
  // Resets deleting_mode_ on every way out of this function, exceptions included.
  struct ClearDeletingMode {
    bool& flag;
    ~ClearDeletingMode() { flag = false; }
  } clear{deleting_mode_};
  // deleting is true, so SaveSelected neither announces a new archive nor reopens; the reopen
  // happens below.
  if (!SaveSelected(catalogue_.ArchivePath, true)) return false;
  progress_.ProcessPendingMessages();
  // deleting_mode_ is still set here, so unless a start archive is pending this yields the loaded
  // archive's path.
  OpenArchive(*TakeArchiveWithoutDialog());
  return true;
}

void ArchiveMaintenance::FormClose() {
  std::vector<std::string> kept;
  for (const auto& path : temp_files_) {
    // A file already gone counts as removed; one that cannot be deleted stays listed and is warned
    // about.
    if (!PathExists(path) || DeleteFile(path)) continue;
    kept.push_back(path);
    user_.Warn("Cannot delete temporary file " + path + ". The file is still in use.");
  }
  temp_files_ = std::move(kept);
  // Nothing is left in use: the private folder goes too, not only its files.
  if (temp_files_.empty()) preview_folder_.reset();
}

}  // namespace tarnvel
