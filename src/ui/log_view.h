#pragma once
// TLogView, the Archive Maintenance window: the catalogue view ListView1 of one archive, the
// File, Tools and View menus and the view's popup menu, the status bar with its three panels
// and the progress bar above it, and the deletion mode's panel. Created once at start; closing
// hides it. Every handler forwards to the core (ArchiveMaintenance, ArchiveDeletion, the
// search, SelfExtractor) and then shows the core's state again: rows, selection, panels,
// caption and which commands are available.

#include <memory>
#include <string>

#include <QMainWindow>

#include "ui/dialog_start_folder.h"

class QAction;
class QItemSelection;
class QLabel;
class QMenu;
class QProgressBar;
class QTableView;

namespace tarnvel {

class ArchiveDeletion;
class ArchiveMaintenance;
class CatalogueModel;
class DeletionPanel;
class FindByDate;
class FindForm;
class FindInFiles;
class LogViewProgress;
class LogViewUser;
class QtUserDialogs;
class TFindForm;
class TFindbyDate;
class TFinFiles;
class TForm2;
class TPassform;
class UserDialogs;

inline constexpr const char* kLogViewDesignedCaption = "Tarn Vel! Backup v.3.0 Free - Archive View";

class TLogView : public QMainWindow {
  Q_OBJECT
 public:
  // user answers every message and question (nullptr: the desktop's own boxes); files_folder
  // (with a trailing "/"; empty: the executable's folder) holds "selfex.dat".
  explicit TLogView(UserDialogs* user = nullptr, std::string files_folder = {},
                    QWidget* parent = nullptr);
  ~TLogView() override;

  // Where the restore dialog and the archive list of the deletion mode start.
  void SetStartFolder(StartFolderSource start_folder);
  // Shows the window and opens path without asking for a file (the command line's archive, or
  // one a later start handed over); while an operation runs the path is dropped.
  void OpenArchive(const std::string& path);
  // The path of the loaded archive, empty until one is opened.
  const std::string& archive_path() const;

  ArchiveMaintenance& maintenance() { return *core_; }
  ArchiveDeletion& deletion() { return *deletion_; }
  LogViewProgress& progress() { return *progress_; }

  // Handlers, as the menus call them.
  void OpenLog1Click();
  void DeleteArchive1Click();
  void Close1Click();
  void Preview1Click();
  void Restore1Click();
  void SaveSelectedAsNewArchive1Click();
  void DeleteSelectedItemsFromArchive1Click();
  void Find1Click();
  void Findinfiles1Click();
  void FindByDate1Click();
  void CreateSelfExtractingArchive1Click();
  void SelectAll1Click();
  void SelectNone1Click();
  void oggleSelected1Click();
  void Hide1Click();
  void ShowAll1Click();
  void ListView1ColumnClick(int column);
  void SpeedButton1Click();  // the deletion panel's "Close"
  void DelArcBtnClick();
  void CheckListBox1DblClick(const QString& name);

  // The window's parts, for the program and its tests.
  QTableView* list_view() const { return ListView1; }
  CatalogueModel* model() const { return model_; }
  QLabel* status_panel(int panel) const { return panels_[panel]; }
  QProgressBar* progress_bar() const { return ProgressBar1; }
  QMenu* popup_menu() const { return PopupMenu1; }
  QAction* action(const char* name) const;
  TPassform* pass_form() const { return pass_form_; }
  TForm2* restore_form() const { return restore_form_; }
  TFindForm* find_form() const { return find_form_; }
  TFinFiles* find_in_files_form() const { return find_in_files_form_; }
  TFindbyDate* find_by_date_form() const { return find_by_date_form_; }
  DeletionPanel* deletion_panel() const { return Panel1; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  QAction* MakeAction(QMenu* menu, const char* name, const char* caption,
                      void (TLogView::*handler)(), const char* shortcut = nullptr);
  // Shows the core's state after a handler: rows and selection, caption, commands.
  void ShowCoreState();
  void ShowSelection();
  void ShowCommands();
  void ViewSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void SetDeletionModeControls(bool on);
  void LeaveDeletionMode();
  // Opens the archive the core takes without a dialog, or else the one the open dialog names.
  void OpenArchiveOrAsk();
  void ScrollToFirstSelected();
  // Runs a long operation with the progress bar shown and the hourglass cursor.
  template <typename Operation>
  void RunLong(Operation operation);

  std::string files_folder_;
  std::unique_ptr<QtUserDialogs> own_user_;
  std::unique_ptr<LogViewUser> user_;
  std::unique_ptr<LogViewProgress> progress_;
  std::unique_ptr<ArchiveMaintenance> core_;
  std::unique_ptr<ArchiveDeletion> deletion_;
  std::unique_ptr<FindForm> find_;
  std::unique_ptr<FindInFiles> find_in_files_;
  std::unique_ptr<FindByDate> find_by_date_;
  StartFolderSource start_folder_;

  QTableView* ListView1 = nullptr;
  CatalogueModel* model_ = nullptr;
  QLabel* panels_[3] = {};
  QProgressBar* ProgressBar1 = nullptr;
  QMenu* File1 = nullptr;
  QMenu* Tools1 = nullptr;
  QMenu* View1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  DeletionPanel* Panel1 = nullptr;
  TPassform* pass_form_ = nullptr;
  TForm2* restore_form_ = nullptr;
  TFindForm* find_form_ = nullptr;
  TFinFiles* find_in_files_form_ = nullptr;
  TFindbyDate* find_by_date_form_ = nullptr;
  bool showing_selection_ = false;
  bool busy_ = false;  // a long operation runs
};

}  // namespace tarnvel
