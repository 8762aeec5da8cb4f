/*
 * Asks where restored files go: to their "Original" location, or to a folder picked with a drive
 * list and a folder tree. The drive list sets the tree's drive, and the tree reports each opened
 * folder into folder_. ShowFolder then writes either folder_ or the original-location text into
 * DirLabel, depending on the radio buttons. The tree, drive list and new-folder button are enabled
 * only while "Elsewhere" is checked. AskRestoreFolder seeds the tree from start_folder_ on its
 * first call only, and the dialog keeps its state between calls.
 */
#include "ui/restore_folder_form.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/user_dialogs.h"
#include "maintenance/restore_destination.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "ui/folder_reveal.h"
#include "ui/folder_tree.h"
#include "ui/qt_text.h"
#include "ui/status_tip.h"

namespace tarnvel {

namespace {
constexpr const char* kOriginalLocationText = "Restore to original location";
}

TForm2::TForm2(UserDialogs& user, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), user_(user) {
  setObjectName("TForm2");
  setWindowTitle("Select Restore Folder");
  setModal(true);

  auto* location = new QGroupBox(" Location  ", this);
  location->setObjectName("RG1");
  original_ = new QRadioButton("Original", location);
  elsewhere_ = new QRadioButton("Elsewhere", location);
  RG1 = new QButtonGroup(this);
  RG1->addButton(original_, 0);
  RG1->addButton(elsewhere_, 1);
  original_->setChecked(true);
  auto* location_layout = new QHBoxLayout(location);
  location_layout->addWidget(original_);
  location_layout->addWidget(elsewhere_);
  location_layout->addStretch();

  DC1 = new DriveChooser(this);
  DC1->setObjectName("DC1");
  DC1->Fill();
  DL1 = new FolderTree(this);
  DL1->setObjectName("DL1");
  DL1->setMinimumSize(320, 260);
  RevealOpenedFolder(DL1);
  SpeedButton8 = new QToolButton(this);
  SpeedButton8->setObjectName("SpeedButton8");
  SpeedButton8->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
  SetHint(SpeedButton8, "Create New Folder");
  DirLabel = new QLabel(kOriginalLocationText, this);
  DirLabel->setObjectName("DirLabel");
  DirLabel->setWordWrap(true);
  // Leaves room for a folder path that wraps onto a second line.
  DirLabel->setMinimumHeight(DirLabel->fontMetrics().height() * 2);

  apply_ = new QPushButton("Apply", this);
  apply_->setObjectName("ApplyBtn");
  apply_->setDefault(true);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("CancelBtn");
  // Apply is the default button and Cancel never becomes default on focus, so Enter applies.
  cancel_->setAutoDefault(false);

  auto* drive_row = new QHBoxLayout;
  drive_row->addWidget(DC1, 1);
  drive_row->addWidget(SpeedButton8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addWidget(apply_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(location);
  layout->addLayout(drive_row);
  layout->addWidget(DL1, 1);
  layout->addWidget(DirLabel);
  layout->addLayout(buttons);

  connect(RG1, &QButtonGroup::idClicked, this, [this](int) { RG1Click(); });
  connect(DC1, &DriveChooser::driveChanged, this, [this](const QString& root) {
    DL1->SetDrive(root);
  });
  connect(DL1, &FolderTree::folderOpened, this, [this](const QString& folder) {
    // folder_ follows the tree even while "Original" is checked, so switching to "Elsewhere" shows
    // the folder at once.
    folder_ = folder;
    ShowFolder();
  });
  connect(DL1, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    // A click on a row opens that folder in the tree, using the model's file path for the clicked
    // index.
    DL1->OpenFolder(index.data(QFileSystemModel::FilePathRole).toString());
  });
  connect(SpeedButton8, &QToolButton::clicked, this, &TForm2::SpeedButton8Click);
  connect(apply_, &QPushButton::clicked, this, &TForm2::ApplyBtnClick);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  SetFolder(QDir::homePath());
  // Sets the enabled states and the label for the initial "Original" choice.
  RG1Click();
  resize(420, 480);
}

void TForm2::SetFolder(const QString& folder) {
  DC1->ChooseDriveOf(folder);
  // When no drive is found for the folder, the tree uses the root "/".
  DL1->SetDrive(DC1->drive().isEmpty() ? QStringLiteral("/") : DC1->drive());
  DL1->OpenFolder(folder);
}

bool TForm2::elsewhere() const { return elsewhere_->isChecked(); }

void TForm2::RG1Click() {
  DL1->setEnabled(elsewhere());
  DC1->setEnabled(elsewhere());
  SpeedButton8->setEnabled(elsewhere());
  ShowFolder();
}

void TForm2::ShowFolder() {
  DirLabel->setText(elsewhere() ? folder_ : QString(kOriginalLocationText));
}

void TForm2::SpeedButton8Click() {
  const auto name = user_.AskText("Create New Folder", "Enter Folder Name", false);
  const std::string parent = FromQt(folder_);
  // The checks short-circuit: CreateFolder runs only for an entered, plain name under a known
  // folder. A cancelled input box also ends in the warning.
  const bool made = name && IsPlainFileName(*name) && !parent.empty() &&
                    CreateFolder(JoinPath(parent, *name));
  if (!made) {
    user_.Show(MessageKind::kWarning, "Cannot create directory");
    return;
  }
  user_.Show(MessageKind::kInformation, "New directory created");
  DL1->Repaint();
  // Moves the tree to the folder just created.
  DL1->OpenFolder(ToQt(JoinPath(parent, *name)));
}

void TForm2::ApplyBtnClick() { accept(); }

std::optional<std::string> TForm2::AskRestoreFolder() {
  // Later calls keep the folder the user left the tree on.
  if (!asked_) SetFolder(StartFolderOf(start_folder_));
  asked_ = true;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  if (exec() != QDialog::Accepted) return std::nullopt;
  // "Original" is reported as an empty string, which differs from the nullopt returned for Cancel.
  return elsewhere() ? FromQt(folder_) : std::string();
}

}  // namespace tarnvel
