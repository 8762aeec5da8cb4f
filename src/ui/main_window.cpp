/*
 * Builds and runs the program's main window: a command row, a folder tree with its drive's free
 * space, a clickable target label, a source list, menus and a notification-area icon. Button and
 * menu handlers change the settings held by the backup session and then redraw the list and target
 * from them, so the settings, not the widgets, hold the state. Runs, uploads, FTP browses and
 * schedule ticks go through the session, and its observer callbacks (SettingsFree, Cancellable,
 * ArchiveToSend, Busy, UploadGoing) switch the controls while an operation lasts. A timer and the
 * event loop's idle signal keep stored changes and button states current between runs. Closing
 * only hides the window; ExitProgram ends the program, but only after any running operation has
 * been cancelled and its handler has returned.
 */
#include "ui/main_window.h"

#include <chrono>
#include <cstdlib>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QVBoxLayout>

#include "backup/run_notice.h"
#include "config/profile.h"
#include "config/schedule_editor.h"
#include "config/source_folders.h"
#include "core/user_dialogs.h"
#include "ftp/ftp_browser.h"
#include "platform/environment.h"
#include "platform/program_folder.h"
#include "ui/browse_box.h"
#include "ui/byte_progress_label.h"
#include "ui/command_line.h"
#include "ui/desktop_notice.h"
#include "ui/drive_space.h"
#include "ui/exiting_user.h"
#include "ui/folder_tree.h"
#include "ui/ftp_panel.h"
#include "ui/log_view.h"
#include "ui/qt_text.h"
#include "ui/resources.h"
#include "ui/sched_window.h"
#include "ui/splash.h"
#include "ui/status_progress.h"
#include "ui/status_tip.h"

namespace tarnvel {

namespace {

// The window title, the tray icon's hover text, and the help page's file name, which
// HelponStower1Click joins to the executable's folder.
constexpr const char* kMainCaption = "Tarn Vel! Backup v3.0 Free";
constexpr const char* kTrayTip = "Tarn Vel! Backup";
constexpr const char* kHelpPage = "tarnvelhlp.htm";

// Builds one command-row button with a standard style icon at 28 pixels and its caption under the
// icon. The minimum width of 84 keeps short captions from giving narrow buttons. The icon comes
// from parent->style(), so parent must not be null.
QToolButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        QStyle::StandardPixmap icon, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setIconSize(QSize(28, 28));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  button->setMinimumWidth(84);
  SetHint(button, hint);
  return button;
}

// Gives each action the same object name as the member that stores it, so findChild can reach it
// by name.
QAction* MakeAction(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  return action;
}

}  // namespace

// The base handler runs first, then clicked is emitted. It fires on the press of any mouse button,
// not on release.
void TargetPathLabel::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  emit clicked();
}

// The hint is rebuilt from the current caption on each move. Move events arrive without a pressed
// button only because BuildControls turns on mouse tracking for TarPath.
void TargetPathLabel::mouseMoveEvent(QMouseEvent* event) {
  setToolTip(text());
  QLabel::mouseMoveEvent(event);
}

// A drag is accepted only when its source widget is accepted_drag_source, which is the folder
// tree. Drags from other programs have no source widget and are ignored, and so is every drag
// while accepted_drag_source is null.
void SourceListBox::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() != nullptr && event->source() == accepted_drag_source) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

// This repeats the enter test on every move so the cursor never shows a drop that dropEvent would
// refuse.
void SourceListBox::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() != nullptr && event->source() == accepted_drag_source) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

// The drop carries no folder: an empty string is emitted, and the connected slot adds the folder
// tree's opened folder, exactly as the Add button does.
void SourceListBox::dropEvent(QDropEvent* event) {
  if (event->source() == nullptr || event->source() != accepted_drag_source) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit folderDropped(QString());
}

// Only a capital U (text "U", so Shift or Caps Lock) or Delete removes an entry, and that key is
// not passed on to list navigation. Every other key goes to QListWidget.
void SourceListBox::keyPressEvent(QKeyEvent* event) {
  if (event->text() == "U" || event->key() == Qt::Key_Delete) {
    emit removeKeyPressed();
    return;
  }
  QListWidget::keyPressEvent(event);
}

// The construction order matters. The controls must exist before StatusProgress takes Panel3, PBar
// and the status bar. Progress and the exit-aware dialogs must exist before the session. The
// settings must be loaded before the schedule editor copies its days.
T_StowerForm::T_StowerForm(std::string program_folder, UserDialogs& user,
                           Environment& environment, std::vector<std::string> words,
                           QWidget* parent)
    : QMainWindow(parent),
      program_folder_(std::move(program_folder)),
      user_(user),
      environment_(environment) {
  LoadResources();
  setObjectName("T_StowerForm");
  setWindowTitle(kMainCaption);
  setWindowIcon(QIcon(":/tarnvel/tarnvel.png"));
  // The size it takes when the user restores it from maximized.
  resize(1180, 760);
  BuildControls();
  BuildMenus();
  BuildTray();

  // Progress reports go to the status label, the bar and a byte-count label that is added to
  // StatusBar1 here.
  progress_ = std::make_unique<StatusProgress>(Panel3, PBar, AddByteProgressLabel(StatusBar1));
  // Operations talk to this wrapper rather than user_ directly. It reads exiting_ through the
  // lambda, so it sees an exit requested in the middle of an operation.
  operation_user_ = std::make_unique<ExitingUser>(user_, [this] { return exiting_; });
  BackupSession::Hooks session_hooks;
  session_hooks.settings_changed = [this] { ShowSettings(); };
  // The window's state is recorded before TrayIconDoubleClick shows it, so RunScheduledBackup
  // still knows a run that pulled the window forward began out of sight.
  session_hooks.bring_window_back = [this] {
    scheduled_from_background_ = isHidden() || isMinimized();
    TrayIconDoubleClick();
  };
  session_hooks.scheduled_run = [this] { RunScheduledBackup(); };
  // The session receives this window as its JobStateObserver, which is how a run's start and end
  // reach EnableMainControls, the Cancel button and the busy cursor.
  session_ = std::make_unique<BackupSession>(program_folder_, *operation_user_, *progress_, *this,
                                             environment_, session_hooks);
  // A browse waits on the server with the window's own events held back, but an exit request
  // (a signal) is still seen and ends it.
  ftp_browser_ = std::make_unique<FtpBrowser>(
      settings(), *operation_user_, [this] { SaveSettings(); }, FtpTimeouts{}, [this] {
        // While waiting, pending non-input events are handled. Returning false once exiting_ is
        // set tells the browse to stop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return !exiting_;
      });
  // Read before the settings load. FormShow and TakeLaterStart open this archive in the
  // maintenance window.
  start_archive_ = StartArchiveFromArguments(words);

  // FormCreate: the settings, then the target caption and the list.
  Guarded([this] { session_->Load(); });
  SetTargetPath(settings().target_path);
  RefreshSourceList();

  // The schedule editor takes its working copy of the days from the loaded settings.
  ScheduleEditor::Hooks editor_hooks;
  editor_hooks.save_settings = [this] {
    SaveSettings();
    // What was applied, with what another process stored, is the schedule to edit next.
    schedule_editor_->TakeActiveSchedule();
  };
  editor_hooks.form_show = [this] { FormShow(); };
  // Created only after Load, so its working copy starts from the loaded schedule.
  schedule_editor_ = std::make_unique<ScheduleEditor>(settings(), user_, editor_hooks);

  Timer1.setObjectName("Timer1");
  Timer1.setInterval(kScheduleTickMilliseconds);
  connect(&Timer1, &QTimer::timeout, this, &T_StowerForm::Timer1Timer);
  // Every kScheduleTickMilliseconds, Timer1Timer picks up stored changes and lets the session
  // check the schedule.
  Timer1.start();

  // The idle update runs whenever the event loop is about to wait for the next message.
  if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
    // aboutToBlock fires each time the loop runs out of events, so IdleUpdate runs after every
    // burst of input or timer work.
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            &T_StowerForm::IdleUpdate);
  }
}

// Pops every wait cursor this window pushed and not yet restored, so the application's cursor does
// not stay busy after the window is gone.
T_StowerForm::~T_StowerForm() {
  while (busy_cursor_depth_ > 0) SetBusyCursor(false);
}

void T_StowerForm::AttachWindows(const Windows& windows) { windows_ = windows; }

// Creates every control, lays them out, and wires their signals. Then it selects the home folder's
// drive and opens the home folder.
void T_StowerForm::BuildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);

  // Command row.
  auto* commands = new QFrame(central);
  commands->setObjectName("ButtonPanel");
  commands->setFrameShape(QFrame::StyledPanel);
  AddBtn = MakeButton(commands, "AddBtn", "Add", QStyle::SP_FileDialogNewFolder,
                      "Add Selected Folder to Archive List");
  RemoveBtn = MakeButton(commands, "RemoveBtn", "Remove", QStyle::SP_DialogDiscardButton,
                         "Remove Selected Item from Archive List");
  ClearAllBtn = MakeButton(commands, "ClearAllBtn", "Clear All", QStyle::SP_DialogResetButton,
                           "Clear All Archive Settings");
  BackUpBtn = MakeButton(commands, "BackUpBtn", "Backup Now", QStyle::SP_DialogSaveButton,
                         "Backup Now");
  CancelBtn = MakeButton(commands, "CancelBtn", "Cancel", QStyle::SP_BrowserStop,
                         "Cancel Backup");
  UpLoadBtn = MakeButton(commands, "UpLoadBtn", "FTP", QStyle::SP_ArrowUp, "Upload to FTP Site");
  SheduleBtn = MakeButton(commands, "SheduleBtn", "Schedule", QStyle::SP_FileDialogDetailedView,
                          "Schedule View");
  LogBtn = MakeButton(commands, "LogBtn", "Maintenance", QStyle::SP_FileDialogContentsView,
                      "Archive Maintenance");
  CloseBtn = MakeButton(commands, "CloseBtn", "Close", QStyle::SP_DialogCloseButton,
                        "Close and Run in Background");
  // Cancel stays hidden until the session reports a cancellable operation through Cancellable.
  CancelBtn->hide();
  auto* command_row = new QHBoxLayout(commands);
  command_row->setContentsMargins(6, 4, 6, 4);
  command_row->setSpacing(4);
  for (QToolButton* button : {AddBtn, RemoveBtn, ClearAllBtn}) command_row->addWidget(button);
  command_row->addSpacing(16);
  for (QToolButton* button : {BackUpBtn, CancelBtn, UpLoadBtn}) command_row->addWidget(button);
  command_row->addSpacing(16);
  for (QToolButton* button : {SheduleBtn, LogBtn}) command_row->addWidget(button);
  command_row->addStretch(1);
  command_row->addWidget(CloseBtn);

  // Left panel: the source drive and folder tree, its free space, and the target.
  LeftPanel = new QWidget(central);
  LeftPanel->setObjectName("LeftPanel");
  LeftPanel->setMinimumWidth(160);
  auto* drive_caption = new QLabel("Source drive", LeftPanel);
  DriveComboBox1 = new DriveChooser(LeftPanel);
  DriveComboBox1->setObjectName("DriveComboBox1");
  SetHint(DriveComboBox1, "Select Source Drive");
  DLBox = new FolderTree(LeftPanel);
  DLBox->setObjectName("DLBox");
  DLBox->setMinimumHeight(50);
  SetHint(DLBox, "Double Click to Select Folder");
  Label8 = new QLabel(LeftPanel);
  Label8->setObjectName("Label8");
  Label8->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Label8->setWordWrap(true);
  Label8->setMinimumWidth(20);
  DriveSizeLab = new QLabel(LeftPanel);
  DriveSizeLab->setObjectName("DriveSizeLab");
  ProgressBar1 = new QProgressBar(LeftPanel);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedHeight(14);
  SetHint(ProgressBar1, "Available Drive Space");
  auto* target_caption = new QLabel("Target folder (click to choose)", LeftPanel);
  // The caption starts as a single blank. SetTargetPath always writes one blank before the path.
  TarPath = new TargetPathLabel(" ", LeftPanel);
  TarPath->setObjectName("TarPath");
  TarPath->setCursor(Qt::PointingHandCursor);
  TarPath->setFrameShape(QFrame::StyledPanel);
  TarPath->setMouseTracking(true);
  TarPath->setMinimumWidth(20);
  // The Ignored horizontal policy lets a long path be cut off instead of widening the left panel.
  // The hover hint still shows the whole path.
  TarPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QFont bold = TarPath->font();
  bold.setBold(true);
  TarPath->setFont(bold);

  auto* left = new QVBoxLayout(LeftPanel);
  left->setContentsMargins(0, 0, 6, 0);
  left->addWidget(drive_caption);
  left->addWidget(DriveComboBox1);
  left->addWidget(DLBox, 1);
  left->addWidget(Label8);
  left->addSpacing(6);
  left->addWidget(DriveSizeLab);
  left->addWidget(ProgressBar1);
  left->addSpacing(10);
  left->addWidget(target_caption);
  left->addWidget(TarPath);

  // Right panel: the source list.
  auto* right_panel = new QWidget(central);
  auto* list_caption = new QLabel("Folders to back up", right_panel);
  LBox = new SourceListBox(right_panel);
  LBox->setObjectName("LBox");
  LBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  LBox->setAcceptDrops(true);
  LBox->setDragDropMode(QAbstractItemView::DropOnly);
  // This ties SourceListBox's drag tests to the folder tree, so only folders dragged from DLBox
  // can be dropped.
  LBox->accepted_drag_source = DLBox;
  auto* right = new QVBoxLayout(right_panel);
  right->setContentsMargins(6, 0, 0, 0);
  right->addWidget(list_caption);
  right->addWidget(LBox, 1);

  Splitter1 = new QSplitter(Qt::Horizontal, central);
  Splitter1->setObjectName("Splitter1");
  Splitter1->addWidget(LeftPanel);
  Splitter1->addWidget(right_panel);
  Splitter1->setChildrenCollapsible(false);
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  // Extra width goes only to the source list, starting from a 360/900 split. Panels cannot be
  // collapsed, so both stay reachable.
  Splitter1->setSizes({360, 900});

  // Status panel and progress bar of a run or an upload.
  auto* status_row = new QHBoxLayout;
  Panel3 = new QLabel(central);
  Panel3->setObjectName("Panel3");
  Panel3->setFrameShape(QFrame::StyledPanel);
  Panel3->setFrameShadow(QFrame::Sunken);
  Panel3->setMinimumWidth(320);
  // Hidden at start. A run shows it, and IdleUpdate hides it again once the job is no longer busy.
  Panel3->hide();
  PBar = new QProgressBar(central);
  PBar->setObjectName("PBar");
  PBar->setRange(0, 100);
  PBar->setValue(0);
  PBar->setTextVisible(false);
  status_row->addWidget(Panel3);
  status_row->addWidget(PBar, 1);

  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->addWidget(commands);
  layout->addWidget(Splitter1, 1);
  layout->addLayout(status_row);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  setStatusBar(StatusBar1);
  // A lasting "Run"; a control's hint covers it while the mouse is over the control.
  auto* run_text = new QLabel("Run", StatusBar1);
  run_text->setObjectName("StatusText");
  StatusBar1->addWidget(run_text, 1);

  // Adding runs inside Guarded, so an error thrown while adding is shown as a message instead of
  // leaving the slot.
  connect(AddBtn, &QToolButton::clicked, this, [this] { Guarded([this] { AddBtnClick(); }); });
  connect(RemoveBtn, &QToolButton::clicked, this, &T_StowerForm::RemoveBtnClick);
  connect(ClearAllBtn, &QToolButton::clicked, this, &T_StowerForm::ClearAllBtnClick);
  connect(BackUpBtn, &QToolButton::clicked, this, &T_StowerForm::BackUpBtnClick);
  connect(CancelBtn, &QToolButton::clicked, this, &T_StowerForm::CancelBtnClick);
  connect(UpLoadBtn, &QToolButton::clicked, this, &T_StowerForm::UpLoadBtnClick);
  connect(SheduleBtn, &QToolButton::clicked, this, &T_StowerForm::SheduleBtnClick);
  connect(LogBtn, &QToolButton::clicked, this, &T_StowerForm::LogBtnClick);
  connect(CloseBtn, &QToolButton::clicked, this, &T_StowerForm::CloseBtnClick);
  connect(TarPath, &TargetPathLabel::clicked, this, &T_StowerForm::BrowseBtnClick);
  // The dropped string is ignored. A drop adds the tree's opened folder, the same as the Add
  // button.
  connect(LBox, &SourceListBox::folderDropped, this,
          [this](const QString&) { Guarded([this] { AddBtnClick(); }); });
  connect(LBox, &SourceListBox::removeKeyPressed, this, &T_StowerForm::RemoveFocusedEntry);
  // Whatever folder the tree opens is shown as text in Label8.
  connect(DLBox, &FolderTree::folderOpened, Label8, &QLabel::setText);
  connect(DriveComboBox1, &DriveChooser::driveChanged, this, [this] { DriveComboBox1Change(); });

  // The change handler is called directly, so the tree, size label and space bar match the chosen
  // drive from the start. The home folder is opened only after SetDrive.
  DriveComboBox1->Fill();
  const QString home = QDir::homePath();
  DriveComboBox1->ChooseDriveOf(home);
  DriveComboBox1Change();
  DLBox->OpenFolder(home);
}

// Builds the File, View, Options and Help menus. The doubled ampersand in the exit caption shows
// one literal "&" instead of marking a shortcut letter.
void T_StowerForm::BuildMenus() {
  File1 = menuBar()->addMenu("&File");
  File1->setObjectName("File1");
  OpenProfile1 = MakeAction(File1, "OpenProfile1", "&Open Profile");
  SaveProfile1 = MakeAction(File1, "SaveProfile1", "&Save Profile");
  File1->addSeparator();
  ExitStower1 = MakeAction(File1, "ExitStower1", "Stop && E&xit Tarn Vel! Backup");
  ExitStower1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  View1 = menuBar()->addMenu("&View");
  View1->setObjectName("View1");
  Schedule1 = MakeAction(View1, "Schedule1", "View/Edit &Schedule");
  Archive1 = MakeAction(View1, "Archive1", "&Archive Maintenance");

  Options1 = menuBar()->addMenu("&Options");
  Options1->setObjectName("Options1");
  SetTargetPath1 = MakeAction(Options1, "SetTargetPath1", "&Set Target Path");
  SetFTPPath1 = MakeAction(Options1, "SetFTPPath1", "Set &FTP Path");
  Options1->addSeparator();
  // Unchecked at start. RunBackup copies its state into the job at the start of each run.
  ThisTime = MakeAction(Options1, "ThisTime", "&This Time Only");
  ThisTime->setCheckable(true);
  ThisTime->setChecked(false);

  Help1 = menuBar()->addMenu("&Help");
  Help1->setObjectName("Help1");
  HelponStower1 = MakeAction(Help1, "HelponStower1", "Help on Tarn Vel! Backup...");
  HelponStower1->setShortcut(QKeySequence(Qt::Key_F1));
  Help1->addSeparator();
  About1 = MakeAction(Help1, "About1", "About...");

  connect(OpenProfile1, &QAction::triggered, this, &T_StowerForm::OpenProfile1Click);
  connect(SaveProfile1, &QAction::triggered, this, &T_StowerForm::SaveProfile1Click);
  connect(ExitStower1, &QAction::triggered, this, &T_StowerForm::ExitStower1Click);
  connect(Schedule1, &QAction::triggered, this, &T_StowerForm::SheduleBtnClick);
  connect(Archive1, &QAction::triggered, this, &T_StowerForm::LogBtnClick);
  connect(SetTargetPath1, &QAction::triggered, this, &T_StowerForm::BrowseBtnClick);
  connect(SetFTPPath1, &QAction::triggered, this, &T_StowerForm::SetFTPPath1Click);
  connect(HelponStower1, &QAction::triggered, this, &T_StowerForm::HelponStower1Click);
  connect(About1, &QAction::triggered, this, &T_StowerForm::About1Click);
}

// The tray icon stays hidden until CloseBtnClick shows it. TrayIconDoubleClick and ExitProgram
// hide it again.
void T_StowerForm::BuildTray() {
  sysmenu = new QMenu(this);
  sysmenu->setObjectName("sysmenu");
  LogView1 = MakeAction(sysmenu, "LogView1", "Archive Maintenance");
  sysmenu->addSeparator();
  Exit1 = MakeAction(sysmenu, "Exit1", "Close Tarn Vel! Backup");
  connect(LogView1, &QAction::triggered, this, &T_StowerForm::LogBtnClick);
  connect(Exit1, &QAction::triggered, this, &T_StowerForm::ExitStower1Click);

  tray_ = new QSystemTrayIcon(QIcon(":/tarnvel/tarnvel.png"), this);
  tray_->setObjectName("TrayIcon");
  tray_->setToolTip(kTrayTip);
  tray_->setContextMenu(sysmenu);
  connect(tray_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            // Only a double click brings the window back; a right click opens sysmenu.
            if (reason == QSystemTrayIcon::DoubleClick) TrayIconDoubleClick();
          });
}

// Only std::exception and its subclasses are caught and shown. Anything else thrown passes
// through.
void T_StowerForm::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    user_.Error(error.what());
  }
}

// Spontaneous shows come from the window system, such as a restore; shows the program asks for are
// not spontaneous. So FormShow runs on the first show and on every show() from
// TrayIconDoubleClick.
void T_StowerForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// Each time, this picks up settings another process stored and re-enables FTP controls. If a start
// archive was given, it is reopened in the maintenance window on every such show.
void T_StowerForm::FormShow() {
  TakeStoredSettings();
  RefreshFtpControls();
  if (start_archive_) {
    open_start_archive_ = true;
    if (windows_.log_view != nullptr) windows_.log_view->OpenArchive(*start_archive_);
  }
}

// Upload, "Set FTP Path" and the panel's folder box are usable only while the FTP settings count
// as configured.
void T_StowerForm::RefreshFtpControls() {
  const bool configured = settings().FtpConfigured();
  UpLoadBtn->setEnabled(configured);
  SetFTPPath1->setEnabled(configured);
  if (windows_.ftp_panel != nullptr) windows_.ftp_panel->EnableFolderBox(configured);
}

// Skipped during a run or upload, when the observer callbacks own the controls' states. Upload is
// enabled only when FTP is configured and the job has an archive path. Otherwise it is left as
// RefreshFtpControls set it.
void T_StowerForm::IdleUpdate() {
  if (session_->going()) return;
  if (settings().FtpConfigured()) UpLoadBtn->setEnabled(!session_->job().archive_path().empty());
  RemoveBtn->setEnabled(LBox->currentRow() >= 0);
  ClearAllBtn->setEnabled(!settings().source_folders.empty());
  if (Panel3->isVisible() && !session_->job().busy()) Panel3->hide();
}

// Signals are blocked so clearing and refilling the list does not fire selection handlers.
// Example: the list is [A, B, C] with B focused at row 1. After B is removed it becomes [A, C],
// and focus stays on row 1, now C. If the list was [A, B] and B is removed, row 1 no longer exists
// and no row gets focus.
void T_StowerForm::RefreshSourceList() {
  const QSignalBlocker quiet(LBox);
  // Folders keep their focus and selection wherever a sort or a merge moved them; a focused
  // folder that has gone leaves the focus on the row it held.
  const int current = LBox->currentRow();
  const QString current_folder = current >= 0 ? LBox->item(current)->text() : QString();
  QStringList selected;
  for (const QListWidgetItem* item : LBox->selectedItems()) selected << item->text();
  LBox->clear();
  LBox->addItems(ToQt(settings().source_folders));
  for (int row = 0; row < LBox->count(); ++row) {
    if (selected.contains(LBox->item(row)->text())) LBox->item(row)->setSelected(true);
  }
  const auto moved = LBox->findItems(current_folder, Qt::MatchExactly);
  // NoUpdate moves the focus without disturbing the selection restored just above.
  const int focus = current < 0 ? -1 : !moved.isEmpty() ? LBox->row(moved.front()) : current;
  if (focus >= 0 && focus < LBox->count()) {
    LBox->setCurrentRow(focus, QItemSelectionModel::NoUpdate);
  }
}

void T_StowerForm::SaveSettings() { session_->Save(); }

void T_StowerForm::TakeStoredSettings() { session_->TakeStoredChanges(); }

void T_StowerForm::ShowSettings() {
  SetTargetPath(settings().target_path);
  RefreshSourceList();
  if (windows_.ftp_panel != nullptr) windows_.ftp_panel->Refresh();
  // A run or an upload sets the FTP controls itself and restores them when it ends.
  if (!session_->going()) RefreshFtpControls();
  // Rows open in the schedule editor are the user's to apply or drop.
  if (windows_.sched == nullptr || !windows_.sched->isVisible()) {
    schedule_editor_->TakeActiveSchedule();
  }
}

void T_StowerForm::AddBtnClick() { AddFolder(DLBox->opened_folder()); }

void T_StowerForm::AddFolder(const QString& folder) {
  AddSourceFolder(settings().source_folders, FromQt(folder));
  RefreshSourceList();
}

// This relies on LBox row i being source_folders[i], which holds because RefreshSourceList
// rebuilds the list straight from the settings. It removes every selected row, whichever row has
// focus.
void T_StowerForm::RemoveBtnClick() {
  std::vector<std::string> kept;
  for (int row = 0; row < LBox->count(); ++row) {
    if (!LBox->item(row)->isSelected()) kept.push_back(settings().source_folders[row]);
  }
  settings().source_folders = std::move(kept);
  RefreshSourceList();
}

// The bounds check against the settings covers both "no focus" (-1) and a list longer than the
// settings.
void T_StowerForm::RemoveFocusedEntry() {
  const int row = LBox->currentRow();
  if (row < 0 || row >= static_cast<int>(settings().source_folders.size())) return;
  settings().source_folders.erase(settings().source_folders.begin() + row);
  RefreshSourceList();
}

// Clears the sources, target, FTP folder, browser state, space bar and the job's archive path. The
// schedule is not touched.
void T_StowerForm::ClearAllBtnClick() {
  settings().source_folders.clear();
  RefreshSourceList();
  PBar->setValue(0);
  SetTargetPath("");
  settings().ftp_folder.clear();
  ftp_browser_->Clear();
  if (windows_.ftp_panel != nullptr) windows_.ftp_panel->Refresh();
  session_->job().ClearArchivePath();
}

// The settings change first, then the caption is written with one leading blank, so an empty path
// shows " ".
void T_StowerForm::SetTargetPath(const std::string& path) {
  settings().target_path = path;
  TarPath->setText(" " + ToQt(path));
  TarPath->setToolTip(TarPath->text());
}

// An empty drive changes nothing. Otherwise DescribeDriveSpace turns the free and total bytes into
// the label text and the bar's range and position.
void T_StowerForm::DriveComboBox1Change() {
  const QString root = DriveComboBox1->drive();
  if (root.isEmpty()) return;
  DLBox->SetDrive(root);
  const DriveBytes bytes = ReadDriveBytes(root);
  const DriveSpace space = DescribeDriveSpace(bytes.free, bytes.total);
  DriveSizeLab->setText(ToQt(space.text));
  SetBarRange(ProgressBar1, space.maximum, space.position);
}

void T_StowerForm::BackUpBtnClick() { RunBackup(RunOrigin::kBackupNow); }

// A second request during a run or upload is ignored. The outcome is cleared first, so a run that
// throws leaves none for the notice. Controls, cursor and Cancel are restored afterwards whatever
// happened. If exit was asked for during the run, ExitProgram returned early then and finishes
// here.
void T_StowerForm::RunBackup(RunOrigin origin) {
  if (session_->going()) return;
  session_->job().this_time_only = ThisTime->isChecked();
  last_run_outcome_.reset();
  Guarded([&] { last_run_outcome_ = session_->RunBackup(origin); });
  // A failure inside the run may have left the lock on; the run is over either way.
  if (!BackUpBtn->isEnabled()) EnableMainControls(true);
  while (busy_cursor_depth_ > 0) SetBusyCursor(false);
  CancelBtn->hide();
  if (exiting_) ExitProgram();
}

// Timed with steady_clock, so clock changes do not distort the duration.
void T_StowerForm::RunScheduledBackup() {
  const auto started = std::chrono::steady_clock::now();
  RunBackup(RunOrigin::kScheduleRow);
  // The flag covers a window that bring_window_back showed for the run. It is cleared each time,
  // so a later run in plain sight does not inherit it. Example: the window is hidden at start, the
  // run lasts 95 seconds, and the notice is built with seconds = 95.
  const bool out_of_sight = scheduled_from_background_ || isHidden() || isMinimized();
  scheduled_from_background_ = false;
  if (!out_of_sight) return;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::steady_clock::now() - started).count();
  if (const auto notice = ScheduledRunNotice(last_run_outcome_, session_->job(), seconds)) {
    // A notice is built only when ScheduledRunNotice returns one, and notify_run_end, when set,
    // takes it instead of the desktop.
    if (notify_run_end) {
      notify_run_end(*notice);
    } else {
      ShowDesktopNotice(tray_, *notice, FindNotifier());
    }
  }
}

// Like RunBackup, the upload is refused while one is going, and a pending exit completes after it
// returns.
void T_StowerForm::UpLoadBtnClick() {
  if (session_->going()) return;
  Guarded([this] { session_->Upload(); });
  if (exiting_) ExitProgram();
}

// While a transfer runs, only the FTP path controls are disabled; the Upload button follows
// ArchiveToSend. When it ends, the status panel and Cancel are hidden and locked controls are
// unlocked.
void T_StowerForm::UploadGoing(bool going) {
  // The folder box and "Set FTP Path" stay out of reach while the transfer runs.
  SetFTPPath1->setEnabled(!going);
  if (windows_.ftp_panel != nullptr) windows_.ftp_panel->EnableFolderBox(!going);
  if (going) return;
  Panel3->hide();
  CancelBtn->hide();
  if (!BackUpBtn->isEnabled()) EnableMainControls(true);
}

// Browse returns whether the server was reached. Only then is the panel refreshed and, if it is
// not already open, shown modally.
void T_StowerForm::SetFTPPath1Click() {
  if (session_->going()) return;
  bool reached = false;
  Guarded([&] { reached = ftp_browser_->Browse(); });
  if (!reached || windows_.ftp_panel == nullptr) return;
  windows_.ftp_panel->Refresh();
  if (!windows_.ftp_panel->isVisible()) windows_.ftp_panel->exec();
}

// The session's Tick runs on every tick, even during a run; only the reload of stored settings
// waits.
void T_StowerForm::Timer1Timer() {
  // A schedule or sources stored by tarnvel-cli count from the next tick on; never in the
  // middle of a run, whose settings stay as it started with them.
  if (!session_->going()) TakeStoredSettings();
  Guarded([this] { session_->Tick(); });
}

// RequestCancel asks the running operation to stop. The handler that started it then restores the
// controls. The button is hidden at once, and pending events are handled before returning.
void T_StowerForm::CancelBtnClick() {
  progress_->RequestCancel();
  CancelBtn->hide();
  QCoreApplication::processEvents();
}

void T_StowerForm::SheduleBtnClick() {
  if (windows_.sched != nullptr) windows_.sched->exec();
}

// Shown maximised only when hidden or minimised; an open window keeps its size and is just brought
// to the front.
void T_StowerForm::LogBtnClick() {
  if (windows_.log_view == nullptr) return;
  if (windows_.log_view->isMinimized() || !windows_.log_view->isVisible()) {
    windows_.log_view->showMaximized();
  }
  windows_.log_view->raise();
  windows_.log_view->activateWindow();
}

void T_StowerForm::BrowseBtnClick() {
  if (windows_.browse_box != nullptr) windows_.browse_box->exec();
}

// The refresh below runs even when the choice was cancelled or opening threw, because Guarded
// always returns.
void T_StowerForm::OpenProfile1Click() {
  Guarded([this] {
    if (const auto path = user_.ChooseFile(OpenProfileQuestion())) OpenProfile(settings(), *path);
  });
  // Opening changes the sources, target and FTP folder step by step; show what it left.
  SetTargetPath(settings().target_path);
  RefreshSourceList();
  if (windows_.ftp_panel != nullptr) windows_.ftp_panel->Refresh();
}

void T_StowerForm::SaveProfile1Click() {
  Guarded([this] {
    if (const auto path = user_.ChooseFile(SaveProfileQuestion())) SaveProfile(settings(), *path);
  });
}

// The help page is one of the program's read-only files, beside the executable.
void T_StowerForm::HelponStower1Click() { user_.OpenWithShell(ExecutableFolder() + kHelpPage); }

void T_StowerForm::About1Click() {
  if (windows_.splash != nullptr) windows_.splash->exec();
}

// A value set by set_tray_available wins. Otherwise the system is asked on every call.
bool T_StowerForm::tray_available() const {
  return tray_override_.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

// Hides to the tray when there is one, otherwise minimises. Either way the program keeps running.
void T_StowerForm::CloseBtnClick() {
  if (tray_available()) {
    hide();
    tray_->show();
  } else {
    showMinimized();
  }
}

// The window always comes forward, even when the words name no archive. A named archive replaces
// start_archive_, so later FormShow calls reopen that one.
void T_StowerForm::TakeLaterStart(const std::vector<std::string>& words) {
  TrayIconDoubleClick();
  const auto archive = StartArchiveFromArguments(words);
  if (!archive || windows_.log_view == nullptr) return;
  // Opened as a start archive is: without asking.
  start_archive_ = archive;
  open_start_archive_ = true;
  windows_.log_view->OpenArchive(*archive);
  LogBtnClick();
}

// A minimised window comes back maximised; a hidden one returns at its last size. Since show() is
// not spontaneous, showEvent runs FormShow.
void T_StowerForm::TrayIconDoubleClick() {
  if (isMinimized()) {
    showMaximized();
  } else {
    show();
  }
  raise();
  activateWindow();
  tray_->hide();
}

// Only after ExitProgram has set exiting_ does a close go through.
void T_StowerForm::closeEvent(QCloseEvent* event) {
  if (exiting_) {
    event->accept();
    return;
  }
  // Closing never ends the program: the window goes to the background.
  event->ignore();
  CloseBtnClick();
}

// Example: a height of 760 caps the tree at 410 pixels; any height of 400 or less gives the
// 50-pixel floor.
void T_StowerForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The folder tree never grows past the window's height less 350 pixels.
  DLBox->setMaximumHeight(std::max(50, height() - 350));
}

void T_StowerForm::ExitStower1Click() { ExitProgram(); }

// exiting_ is set before the running check, so the operation's dialogs go quiet and an FTP browse
// stops. When an operation is going, this returns at once; RunBackup or UpLoadBtnClick call it
// again after the handler unwinds, and then the check passes.
void T_StowerForm::ExitProgram() {
  tray_->hide();
  exiting_ = true;
  if (session_->going()) {
    // A run or an upload is cancelled without its question and removes its working files;
    // its handler is still on the stack and comes back here once it has returned.
    progress_->RequestCancel();
    return;
  }
  // Preview copies hold the plain contents of archived files: they go with the program.
  if (windows_.log_view != nullptr) windows_.log_view->close();
  // When on_exit is set, it replaces QCoreApplication::exit.
  if (on_exit) {
    on_exit();
    return;
  }
  QCoreApplication::exit(0);
}

// Upload, Cancel and Close are not in this set; ArchiveToSend, Cancellable and UploadGoing handle
// them.
void T_StowerForm::EnableMainControls(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{BackUpBtn, AddBtn, RemoveBtn,
                                                          ClearAllBtn, LogBtn, SheduleBtn}) {
    control->setEnabled(enabled);
  }
  Options1->menuAction()->setEnabled(enabled);
  // A profile opened during a run would change the sources and target under it.
  OpenProfile1->setEnabled(enabled);
  SaveProfile1->setEnabled(enabled);
}

void T_StowerForm::ShowCancelButton(bool shown) { CancelBtn->setVisible(shown); }

void T_StowerForm::EnableUploadButton(bool enabled) { UpLoadBtn->setEnabled(enabled); }

// The JobStateObserver callbacks map one to one onto the control helpers below.
void T_StowerForm::SettingsFree(bool free) { EnableMainControls(free); }
void T_StowerForm::Cancellable(bool cancellable) { ShowCancelButton(cancellable); }
void T_StowerForm::ArchiveToSend(bool available) { EnableUploadButton(available); }
void T_StowerForm::Busy(bool busy) { SetBusyCursor(busy); }

// Qt stacks override cursors, so the depth counts pushes. A false call with depth 0 is ignored.
// Example: two true calls then three false calls go 2, 1, 0, and the third false call does
// nothing.
void T_StowerForm::SetBusyCursor(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++busy_cursor_depth_;
  } else if (busy_cursor_depth_ > 0) {
    QApplication::restoreOverrideCursor();
    --busy_cursor_depth_;
  }
}

}  // namespace tarnvel
