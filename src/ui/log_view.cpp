/*
 * Builds the archive maintenance window. The constructor creates the core objects
 * (ArchiveMaintenance, the deletion core and the three finds), then the widgets over them, then
 * the dialogs, and wires each dialog's hooks back to the window. The core owns the catalogue, the
 * selection and which commands are available; the window mirrors them. ShowCoreState resets the
 * model and calls ShowSelection and ShowCommands, while ViewSelectionChanged copies the user's
 * selection changes into the core. Every menu action goes through MakeAction, which drops triggers
 * while busy_ is set. Long work goes through RunLong, which sets busy_, shows progress, reports
 * exceptions as errors and redraws everything afterwards.
 */
#include "ui/log_view.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "maintenance/archive_deletion.h"
#include "maintenance/catalogue_view.h"
#include "maintenance/archive_maintenance.h"
#include "maintenance/find_by_date.h"
#include "maintenance/find_in_files.h"
#include "maintenance/find_in_rows.h"
#include "maintenance/self_extractor.h"
#include "platform/program_folder.h"
#include "platform/paths.h"
#include "ui/archive_file_questions.h"
#include "ui/byte_progress_label.h"
#include "ui/catalogue_model.h"
#include "ui/deletion_panel.h"
#include "ui/find_by_date_form.h"
#include "ui/find_form.h"
#include "ui/find_in_files_form.h"
#include "ui/log_view_support.h"
#include "ui/pass_form.h"
#include "ui/qt_text.h"
#include "ui/qt_user_dialogs.h"
#include "ui/restore_folder_form.h"

namespace tarnvel {

namespace {

// The window's cream background.
const QColor kCream(0xFF, 0xFB, 0xF0);
// Minimum widths in pixels of status bar panels 0, 1 and 2.
constexpr int kPanelWidths[3] = {200, 580, 100};

// Sets the wait cursor on construction and restores it on destruction, so it is restored even when
// the operation throws. Copying is deleted so each set is undone exactly once.
class HourglassCursor {
 public:
  HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~HourglassCursor() { QApplication::restoreOverrideCursor(); }
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;
};

}  // namespace

TLogView::TLogView(UserDialogs* user, std::string files_folder, QWidget* parent)
    : QMainWindow(parent),
      files_folder_(files_folder.empty() ? ExecutableFolder() : WithTrailingSlash(files_folder)) {
  if (user == nullptr) {
    // Without a supplied UserDialogs the window creates and owns a QtUserDialogs; user then points
    // into own_user_, which lives as long as the window.
    own_user_ = std::make_unique<QtUserDialogs>(this);
    user = own_user_.get();
  }
  // The cores and most dialogs talk to the user through the LogViewUser wrapper, while the pass
  // form gets the underlying user.
  user_ = std::make_unique<LogViewUser>(*user);
  progress_ = std::make_unique<LogViewProgress>();
  // user_ and progress_ must exist before core_, which takes references to both; find_in_files_
  // needs core_ and is made after it.
  core_ = std::make_unique<ArchiveMaintenance>(*user_, *progress_);
  ArchiveDeletion::Hooks hooks;
  // The deletion core clears the catalogue view through this hook instead of holding the
  // maintenance core.
  hooks.clear_view = [this] { core_->view().Clear(); };
  deletion_ = std::make_unique<ArchiveDeletion>(std::move(hooks));
  find_ = std::make_unique<FindForm>();
  find_in_files_ = std::make_unique<FindInFiles>(*core_, *user_, *progress_);
  find_by_date_ = std::make_unique<FindByDate>();

  setObjectName("TLogView");
  setWindowTitle(kLogViewDesignedCaption);
  resize(1004, 780);
  QPalette cream = palette();
  cream.setColor(QPalette::Window, kCream);
  setPalette(cream);
  setAutoFillBackground(true);

  // The catalogue view.
  model_ = new CatalogueModel(core_->view(), this);
  ListView1 = new QTableView(this);
  ListView1->setObjectName("ListView1");
  ListView1->setModel(model_);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setShowGrid(false);
  ListView1->setWordWrap(false);
  ListView1->setSortingEnabled(false);
  ListView1->setTabKeyNavigation(false);
  ListView1->verticalHeader()->hide();
  ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // A fixed row height of the font height plus 4 pixels.
  ListView1->verticalHeader()->setDefaultSectionSize(ListView1->fontMetrics().height() + 4);
  ListView1->horizontalHeader()->setSectionsClickable(true);
  ListView1->horizontalHeader()->setHighlightSections(false);
  ListView1->horizontalHeader()->setSortIndicatorShown(false);
  ListView1->horizontalHeader()->setStretchLastSection(false);
  // The designed widths, widened where this desktop's fonts need more room for the caption or
  // for the widest cell, so dates and captions are never cut short.
  const QFontMetrics cells = ListView1->fontMetrics();
  const QFontMetrics captions = ListView1->horizontalHeader()->fontMetrics();
  for (int column = 0; column < kViewColumnCount; ++column) {
    const int caption =
        captions.horizontalAdvance(QString::fromLatin1(kViewColumnCaptions[column]));
    const int cell = cells.horizontalAdvance(CatalogueModel::WidestCell(column));
    // For example, a designed width of 80 with a caption 70 wide and a widest cell 60 wide gives
    // max(80, 94, 76) = 94.
    ListView1->setColumnWidth(column, std::max({CatalogueModel::ColumnWidth(column),
                                                caption + 24, cell + 16}));
  }
  ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &TLogView::ListView1ColumnClick);
  connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TLogView::ViewSelectionChanged);
  connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Checks PopupMenu1, which is null until BuildMenus runs at the end of the constructor.
    if (PopupMenu1 != nullptr) PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at));
  });

  // The deletion mode's panel, hidden outside the mode.
  Panel1 = new DeletionPanel(*deletion_, this);
  Panel1->hide();
  connect(Panel1, &DeletionPanel::folderChosen, this, [this](const QString& folder) {
    // A folder chosen during a long operation is ignored.
    if (busy_) return;
    deletion_->DirectoryListBox1Change(FromQt(folder));
    Panel1->ShowArchives();
    ShowCoreState();
  });
  connect(Panel1, &DeletionPanel::archiveDoubleClicked, this, &TLogView::CheckListBox1DblClick);
  connect(Panel1, &DeletionPanel::deleteClicked, this, &TLogView::DelArcBtnClick);
  connect(Panel1, &DeletionPanel::closeClicked, this, &TLogView::SpeedButton1Click);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setFixedHeight(16);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->hide();

  auto* central = new QWidget(this);
  auto* views = new QHBoxLayout;
  views->setContentsMargins(0, 0, 0, 0);
  views->setSpacing(0);
  views->addWidget(Panel1);
  views->addWidget(ListView1, 1);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(views, 1);
  layout->addWidget(ProgressBar1);
  setCentralWidget(central);

  auto* bar = statusBar();
  bar->setObjectName("StatusBar1");
  bar->setSizeGripEnabled(false);
  QFont bold = bar->font();
  bold.setBold(true);
  for (int panel = 0; panel < 3; ++panel) {
    panels_[panel] = new QLabel(bar);
    panels_[panel]->setObjectName(QString("Panel%1").arg(panel));
    panels_[panel]->setFont(bold);
    // The designed widths; a panel grows when its bold text needs more on this desktop.
    panels_[panel]->setMinimumWidth(kPanelWidths[panel]);
    panels_[panel]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(panels_[panel]);
  }
  // The progress reporter draws into the bar, status panel 0 and a byte counter label added to the
  // status bar.
  progress_->Attach(ProgressBar1, panels_[0], AddByteProgressLabel(bar));
  // The core names a panel by index 0 to 2, which must be a valid index into panels_.
  core_->OnPanelChanged = [this](int panel, const std::string& text) {
    panels_[panel]->setText(ToQt(text));
  };

  // The dialogs, created once with the window.
  pass_form_ = new TPassform(*user, this);
  // The wrapper needs the pass form to ask for passwords.
  user_->SetPassForm(pass_form_);
  restore_form_ = new TForm2(*user_, this);
  find_form_ = new TFindForm(*find_, *user_, this);
  find_form_->after_find = [this](int row) {
    // The core's click handling runs first so its statistics cover the find's selection before the
    // window mirrors it.
    core_->ListView1Click();
    ShowSelection();
    ShowCommands();
    if (row >= 0) ListView1->scrollTo(model_->index(row, 0));
  };
  find_in_files_form_ = new TFinFiles(*find_in_files_, this);
  // The pass runs under RunLong, so busy_, the progress bar and the error display apply to it;
  // afterwards the list scrolls to the first hit.
  find_in_files_form_->run_pass = [this](const std::function<void()>& pass) {
    RunLong(pass);
    ScrollToFirstSelected();
  };
  progress_->before_pending_messages = [this] {
    // While the pass lets messages run, the dialog's labels are refreshed so its counts keep
    // moving.
    if (find_in_files_form_->isVisible()) find_in_files_form_->ShowLabels();
  };
  find_by_date_form_ = new TFindbyDate(*find_by_date_, *core_, *user_, this);
  find_by_date_form_->after_search = [this] {
    ShowSelection();
    ShowCommands();
  };

  BuildMenus();
  ShowCommands();
}

TLogView::~TLogView() {
  // The core objects go before the widgets: nothing may read them afterwards.
  core_->OnPanelChanged = nullptr;
  progress_->before_pending_messages = nullptr;
  ListView1->setModel(nullptr);
}

QAction* TLogView::MakeAction(QMenu* menu, const char* name, const char* caption,
                              void (TLogView::*handler)(), const char* shortcut) {
  // Captions are read as UTF-8.
  auto* action = new QAction(QString::fromUtf8(caption), this);
  action->setObjectName(name);
  if (shortcut != nullptr) {
    action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    // The view's own key handling must not swallow the menu's shortcuts.
    action->setShortcutContext(Qt::WindowShortcut);
  }
  connect(action, &QAction::triggered, this, [this, handler] {
    // A trigger during a long operation is dropped, not queued.
    if (!busy_) (this->*handler)();
  });
  menu->addAction(action);
  return action;
}

void TLogView::BuildMenus() {
  File1 = menuBar()->addMenu("&File");
  File1->setObjectName("File1");
  MakeAction(File1, "OpenLog1", "&Open Archive Log...", &TLogView::OpenLog1Click);
  File1->addSeparator();
  QAction* shred = MakeAction(File1, "DeleteArchive1", "&Delete/Shred Archive",
                              &TLogView::DeleteArchive1Click);
  // The check mark shows deletion mode; SetDeletionModeControls sets it.
  shred->setCheckable(true);
  File1->addSeparator();
  MakeAction(File1, "Close1", "&Close Archive View", &TLogView::Close1Click);

  Tools1 = menuBar()->addMenu("&Tools");
  Tools1->setObjectName("Tools1");
  MakeAction(Tools1, "Preview2", "Pre&view", &TLogView::Preview1Click);
  Tools1->addSeparator();
  MakeAction(Tools1, "Restore1", "&Restore Selected Files", &TLogView::Restore1Click);
  MakeAction(Tools1, "SaveSelectedAsNewArchive1", "Save Selected As New Archive... ",
             &TLogView::SaveSelectedAsNewArchive1Click);
  Tools1->addSeparator();
  MakeAction(Tools1, "DeleteSelectedItemsFromArchive1", "&Delete Selected Items From Archive",
             &TLogView::DeleteSelectedItemsFromArchive1Click);
  Tools1->addSeparator();
  MakeAction(Tools1, "Find1", "&Find Files...", &TLogView::Find1Click);
  MakeAction(Tools1, "Findinfiles1", "Find in Files...", &TLogView::Findinfiles1Click);
  MakeAction(Tools1, "FindByDate1", "Find By &Date", &TLogView::FindByDate1Click);
  Tools1->addSeparator();
  MakeAction(Tools1, "CreateSelfExtractingArchive1", "Create Self-Extracting Archive",
             &TLogView::CreateSelfExtractingArchive1Click);
  // Delete Selected Items is offered exactly while every entry is in the view.
  connect(Tools1, &QMenu::aboutToShow, this, [this] { ShowCommands(); });

  View1 = menuBar()->addMenu("&View");
  View1->setObjectName("View1");
  MakeAction(View1, "SelectAll2", "&Select All", &TLogView::SelectAll1Click, "Ctrl+A");
  MakeAction(View1, "SelectNone2", "Select &None", &TLogView::SelectNone1Click, "Ctrl+N");
  View1->addSeparator();
  // The object names given here are the keys ShowCommands and action() look up, so each must match
  // its entry there.
  MakeAction(View1, "oggleSelected1", "&Toggle Selected", &TLogView::oggleSelected1Click,
             "Ctrl+T");
  MakeAction(View1, "Hide1", "Show Selected &Only", &TLogView::Hide1Click, "Ctrl+S");
  View1->addSeparator();
  MakeAction(View1, "ShowAll1", "S&how All", &TLogView::ShowAll1Click, "Ctrl+Z");

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  MakeAction(PopupMenu1, "Find2", "Find", &TLogView::Find1Click);
  MakeAction(PopupMenu1, "FindinFiles2", "Find in Files", &TLogView::Findinfiles1Click);
  MakeAction(PopupMenu1, "FindByDate2", "Find By Date", &TLogView::FindByDate1Click);
  PopupMenu1->addSeparator();
  MakeAction(PopupMenu1, "SelectAll1", "Select All", &TLogView::SelectAll1Click);
  MakeAction(PopupMenu1, "SelectNone1", "Select None", &TLogView::SelectNone1Click);
  PopupMenu1->addSeparator();
  MakeAction(PopupMenu1, "Preview1", "Preview", &TLogView::Preview1Click);
  // Command states are recomputed just before the popup shows.
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { ShowCommands(); });
}

// findChild returns null when no action has the name, and ShowCommands calls setEnabled on the
// result, so every name it uses must be created in BuildMenus.
QAction* TLogView::action(const char* name) const { return findChild<QAction*>(name); }

const std::string& TLogView::archive_path() const { return core_->catalogue().ArchivePath; }

void TLogView::ShowCoreState() {
  // An empty core caption falls back to the designed caption.
  setWindowTitle(core_->caption().empty() ? QString(kLogViewDesignedCaption)
                                          : ToQt(core_->caption()));
  // The model is reset before the selection is mirrored, because a reset clears the Qt selection.
  model_->Reset();
  ShowSelection();
  ShowCommands();
}

void TLogView::ShowSelection() {
  // The core holds the selection; the Qt selection mirrors it, one range per run of rows.
  const CatalogueView& view = core_->view();
  QItemSelection selection;
  const int32_t rows = view.RowCount();
  const int last_column = model_->columnCount() - 1;
  // For example, selected rows 2, 3, 4 and 7 give two ranges, 2..4 and 7..7, each spanning every
  // column.
  for (int32_t row = 0; row < rows;) {
    if (!view.IsSelected(row)) {
      ++row;
      continue;
    }
    int32_t end = row;
    while (end + 1 < rows && view.IsSelected(end + 1)) ++end;
    selection.select(model_->index(row, 0), model_->index(end, last_column));
    row = end + 1;
  }
  // Makes ViewSelectionChanged ignore the signal this select emits, so the core's selection is not
  // copied back into itself.
  showing_selection_ = true;
  ListView1->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // With nothing selected, the current index is cleared as well, so no focus frame is left on a
  // row.
  if (view.SelectedCount() == 0) ListView1->selectionModel()->clearCurrentIndex();
  showing_selection_ = false;
}

void TLogView::ShowCommands() {
  const MaintenanceCommands commands = core_->Commands();
  // Open Archive is disabled in deletion mode.
  const bool deletion = deletion_->panel_shown();
  const std::pair<const char*, bool> states[] = {
      {"Preview1", commands.Preview1},
      {"Preview2", commands.Preview2},
      {"Restore1", commands.Restore1},
      {"SaveSelectedAsNewArchive1", commands.SaveSelectedAsNewArchive1},
      {"DeleteSelectedItemsFromArchive1", commands.DeleteSelectedItemsFromArchive1},
      {"Find1", commands.Find1},
      {"Find2", commands.Find2},
      {"Findinfiles1", commands.Findinfiles1},
      {"FindinFiles2", commands.FindinFiles2},
      {"FindByDate1", commands.FindByDate1},
      {"FindByDate2", commands.FindByDate2},
      {"CreateSelfExtractingArchive1", commands.CreateSelfExtractingArchive1},
      {"oggleSelected1", commands.oggleSelected1},
      {"Hide1", commands.Hide1},
      {"ShowAll1", commands.ShowAll1},
      {"OpenLog1", !deletion},
  };
  for (const auto& [name, enabled] : states) action(name)->setEnabled(enabled);
  // Both the menu and its title in the menu bar follow commands.View1.
  View1->setEnabled(commands.View1);
  View1->menuAction()->setEnabled(commands.View1);
  for (const char* name : {"SelectAll2", "SelectNone2"}) action(name)->setEnabled(commands.View1);
  for (const char* name : {"SelectAll1", "SelectNone1"}) action(name)->setEnabled(commands.View1);
}

void TLogView::ViewSelectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
  if (showing_selection_) return;
  // A click, a drag or the Up and Down keys changed the selection: the core takes the change
  // over and runs Click statistics, so the panels show the selection as it now stands (in
  // the deletion mode Click statistics clears it again).
  CatalogueView& view = core_->view();
  // Only rows whose state differs are changed, and rows at or beyond RowCount are skipped.
  const auto take_over = [&view](const QItemSelection& ranges, bool state) {
    for (const QItemSelectionRange& range : ranges) {
      for (int row = range.top(); row <= range.bottom(); ++row) {
        if (row < view.RowCount() && view.IsSelected(row) != state) view.SetSelected(row, state);
      }
    }
  };
  // Deselections are applied before selections.
  take_over(deselected, false);
  take_over(selected, true);
  core_->ListView1Click();
  // In deletion mode the core's click handling clears the selection, so the Qt selection is
  // redrawn from the core.
  if (core_->deletion_mode()) ShowSelection();
  ShowCommands();
}

// A call made while another operation runs returns without running its operation, including calls
// nested inside a running one.
template <typename Operation>
void TLogView::RunLong(Operation operation) {
  // Long operations let window messages run so the window repaints. A second command started
  // meanwhile could replace the catalogue under the running one, so commands wait until the
  // operation has ended.
  if (busy_) return;
  busy_ = true;
  progress_->ClearCancel();  // a Cancel pressed while nothing ran stops nothing later
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  {
    HourglassCursor hourglass;
    try {
      // Only std::exception is caught; the hourglass goes when this scope ends, whether or not
      // there was an error.
      operation();
    } catch (const std::exception& error) {
      // The general error display: the failure's text, and the window goes on.
      user_->Error(error.what());
    }
  }
  busy_ = false;
  ProgressBar1->setValue(0);
  ProgressBar1->hide();
  // A rebuilt or re-read view is in record order again, whatever the sort settings say.
  ListView1->horizontalHeader()->setSortIndicatorShown(false);
  ShowCoreState();
}

// --- File menu.

void TLogView::OpenArchive(const std::string& path) {
  // The window is shown and raised even while busy.
  showMaximized();
  raise();
  activateWindow();
  // While an operation runs nothing else starts; an archive kept for later would be opened by
  // the user's next Open without its dialog.
  if (busy_) return;
  // The core keeps the path, and OpenLog1Click reaches OpenArchiveOrAsk, which takes it back
  // without showing a dialog.
  core_->SetStartArchive(path);
  OpenLog1Click();
}

void TLogView::OpenLog1Click() {
  RunLong([this] { OpenArchiveOrAsk(); });
}

void TLogView::OpenArchiveOrAsk() {
  // The core may hand over a path set earlier through SetStartArchive or SetHighlightedArchive;
  // only when it has none is the user asked to choose a file.
  std::optional<std::string> path = core_->TakeArchiveWithoutDialog();
  if (!path) {
    core_->ClearArchivePanels();  // the dialog shows over empty panels
    path = user_->ChooseFile(OpenArchiveQuestion(core_->catalogue().ArchivePath));
    if (!path) {
      // Choosing no file restores the panels and opens nothing.
      core_->ShowArchivePanelsAgain();
      return;
    }
  }
  core_->OpenArchive(*path);
}

void TLogView::SetStartFolder(StartFolderSource start_folder) {
  // Kept for the deletion panel's first folder and also passed to the restore dialog.
  start_folder_ = start_folder;
  restore_form_->SetStartFolder(std::move(start_folder));
}

void TLogView::DeleteArchive1Click() {
  // The menu item toggles: a second click leaves the mode.
  if (deletion_->panel_shown()) {
    LeaveDeletionMode();
    return;
  }
  deletion_->DeleteArchive1Click();
  core_->SetDeletionMode(true);
  SetDeletionModeControls(true);
  // Only the first time; on later entries the panel keeps its last folder.
  if (deletion_->folder().empty()) {
    // The list starts with the folder the program works in.
    Panel1->OpenFolder(StartFolderOf(start_folder_));
  }
  Panel1->ShowArchives();
  ShowCoreState();
}

void TLogView::LeaveDeletionMode() {
  // The deletion core is closed only while its panel shows, so leaving twice closes it once.
  if (deletion_->panel_shown()) deletion_->SpeedButton1Click();
  // Forgets the archive chosen by a double-click in the deletion list.
  core_->SetHighlightedArchive(std::nullopt);
  core_->SetDeletionMode(false);
  SetDeletionModeControls(false);
  ShowCoreState();
}

void TLogView::SetDeletionModeControls(bool on) {
  Tools1->menuAction()->setVisible(!on);
  View1->menuAction()->setVisible(!on);
  ListView1->setContextMenuPolicy(on ? Qt::NoContextMenu : Qt::CustomContextMenu);
  // In deletion mode the list cannot be selected, and the Tools and View menus and the context
  // menu are gone.
  ListView1->setSelectionMode(on ? QAbstractItemView::NoSelection
                                 : QAbstractItemView::ExtendedSelection);
  Panel1->setVisible(on);
  action("DeleteArchive1")->setChecked(on);
  panels_[0]->clear();
  panels_[1]->clear();
  ListView1->selectionModel()->clearCurrentIndex();
}

void TLogView::SpeedButton1Click() {
  if (!busy_) LeaveDeletionMode();
}

void TLogView::CheckListBox1DblClick(const QString& name) {
  if (busy_) return;
  // The list's names are bare; the archive is the one in the panel's folder.
  core_->SetHighlightedArchive(deletion_->PathOf(FromQt(name)));
  RunLong([this] { OpenArchiveOrAsk(); });
}

void TLogView::DelArcBtnClick() {
  // Panel 1 is cleared before the deletion and panel 0 after it; the archive list is reread
  // because archives may have been deleted.
  panels_[1]->clear();
  RunLong([this] { deletion_->DelArcBtnClick(*user_, *progress_); });
  panels_[0]->clear();
  Panel1->ShowArchives();
}

void TLogView::Close1Click() { close(); }

void TLogView::closeEvent(QCloseEvent* event) {
  // Closing hides the window; it keeps its catalogue. Preview copies go now.
  core_->FormClose();
  event->accept();
}

// --- Tools menu.

void TLogView::Preview1Click() {
  RunLong([this] { core_->PreviewSelected(); });
}

void TLogView::Restore1Click() {
  RunLong([this] {
    // The readiness check and the folder dialog run inside RunLong, so other commands stay blocked
    // while the dialog is open.
    if (!core_->ReadyToRestore()) return;
    if (const auto folder = restore_form_->AskRestoreFolder()) core_->RestoreSelected(*folder);
  });
}

void TLogView::SaveSelectedAsNewArchive1Click() {
  RunLong([this] {
    if (!core_->ReadyToSaveSelected()) return;
    if (const auto output = user_->ChooseFile(SaveSelectedArchiveQuestion())) {
      core_->SaveSelectedAs(*output);
    }
  });
}

void TLogView::DeleteSelectedItemsFromArchive1Click() {
  RunLong([this] { core_->DeleteSelectedItems(); });
}

void TLogView::Find1Click() {
  // Each find starts from an empty selection.
  core_->SelectNone1Click();
  ShowSelection();
  ShowCommands();
  // The dialog is modeless, so this returns at once; results arrive through after_find.
  find_form_->OpenFor(core_->view());
}

void TLogView::Findinfiles1Click() {
  // The dialog is modal; once it closes, the core's selection is mirrored.
  find_in_files_form_->Run();
  ShowSelection();
  ShowCommands();
}

void TLogView::FindByDate1Click() {
  // Like Find in Files, but it also scrolls to the first selected row.
  find_by_date_form_->Run();
  ShowSelection();
  ShowCommands();
  ScrollToFirstSelected();
}

void TLogView::ScrollToFirstSelected() {
  const CatalogueView& view = core_->view();
  // Scrolls to the first selected row in view order; with nothing selected the view is left as it
  // is.
  for (int32_t row = 0; row < view.RowCount(); ++row) {
    if (view.IsSelected(row)) {
      ListView1->scrollTo(model_->index(row, 0));
      return;
    }
  }
}

void TLogView::CreateSelfExtractingArchive1Click() {
  RunLong([this] {
    const auto archive = user_->ChooseFile(SelfExtractorArchiveQuestion());
    if (!archive) return;
    // Lets the window repaint after the file dialog closes and before the long create starts.
    progress_->ProcessPendingMessages();
    // A SelfExtractor is built for each call with the program's files folder.
    SelfExtractor(files_folder_, *user_, *progress_).Create(*archive);
  });
}

// --- View menu and the view.

void TLogView::SelectAll1Click() {
  core_->SelectAll1Click();
  ShowSelection();
  ShowCommands();
}

void TLogView::SelectNone1Click() {
  core_->SelectNone1Click();
  ShowSelection();
  ShowCommands();
}

void TLogView::oggleSelected1Click() {
  core_->oggleSelected1Click();
  ShowSelection();
  ShowCommands();
}

void TLogView::Hide1Click() {
  core_->Hide1Click();
  // Hiding changes which rows exist, so the whole view is redrawn.
  ShowCoreState();
}

void TLogView::ShowAll1Click() {
  // Showing every entry again rebuilds the view, so it runs as a long operation.
  RunLong([this] { core_->ShowAll1Click(); });
}

void TLogView::ListView1ColumnClick(int column) {
  if (busy_) return;
  // The highlighted row goes with its entry to wherever the new order puts it.
  const QModelIndex current = ListView1->currentIndex();
  // Records the entry, not the row, because the row changes with the new order; -1 when no row has
  // focus.
  const int32_t focused_entry = current.isValid() ? core_->view().EntryAt(current.row()) : -1;
  core_->ListView1ColumnClick(column);
  // The arrow shows the order the rows now stand in: names A to Z and numbers and dates
  // smallest first point up.
  const int sorted = core_->view().SortColumn();
  const bool text_column =
      sorted == kColumnFilename || sorted == kColumnAttribute || sorted == kColumnOriginalFolder;
  // A text column not inverted shows an up arrow; a number or date column not inverted shows a
  // down arrow, and an inverted one shows an up arrow.
  const bool ascending = text_column != core_->view().SortInverted();
  QHeaderView* header = ListView1->horizontalHeader();
  header->setSortIndicator(sorted, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  header->setSortIndicatorShown(true);
  ShowCoreState();
  const std::vector<int32_t>& rows = core_->view().Rows();
  const auto moved = std::find(rows.begin(), rows.end(), focused_entry);
  // If no row had focus, or its entry is no longer among the rows, the focus stays where the reset
  // left it.
  if (focused_entry >= 0 && moved != rows.end()) {
    // NoUpdate moves the focus without touching the selection.
    ListView1->selectionModel()->setCurrentIndex(
        model_->index(static_cast<int>(moved - rows.begin()), current.column()),
        QItemSelectionModel::NoUpdate);
  }
}

}  // namespace tarnvel
