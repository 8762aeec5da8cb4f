/*
 * Builds the deletion panel's widgets, lays them out in one column, and wires them so that check
 * marks and the shred box write straight into the core's ArchiveDeletion. Folder choices, double
 * clicks and the two buttons go out as signals for the window to act on. ShowArchives copies the
 * core's archive list into the check list, and the rows must stay in the core's order, because a
 * check mark is passed back by row number.
 */
#include "ui/deletion_panel.h"

#include <QCheckBox>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "maintenance/archive_deletion.h"
#include "ui/folder_reveal.h"
#include "ui/folder_tree.h"
#include "ui/qt_text.h"

namespace tarnvel {

namespace {

// The core's caption breaks the line with CR LF; a Qt label breaks it with LF alone.
QString ButtonCaption(const char* caption) {
  return ToQt(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

DeletionPanel::DeletionPanel(ArchiveDeletion& deletion, QWidget* parent)
    : QWidget(parent), deletion_(deletion) {
  setObjectName("Panel1");
  // The panel keeps one width whatever the window's size, and the layout hands the height to the
  // tree and the list in a ratio of 2 to 3.
  setFixedWidth(177);
  setAutoFillBackground(false);

  DriveComboBox1 = new DriveChooser(this);
  DriveComboBox1->setObjectName("DriveComboBox1");
  DriveComboBox1->setMinimumContentsLength(8);
  DriveComboBox1->Fill();
  DirectoryListBox1 = new FolderTree(this);
  DirectoryListBox1->setObjectName("DirectoryListBox1");
  DirectoryListBox1->setDragEnabled(false);
  RevealOpenedFolder(DirectoryListBox1);
  CheckListBox1 = new QListWidget(this);
  CheckListBox1->setObjectName("CheckListBox1");
  ShredBox = new QCheckBox(this);
  ShredBox->setObjectName("ShredBox");
  Label1 = new QLabel("Secure File Shred", this);
  Label1->setObjectName("Label1");
  Label1->setBuddy(ShredBox);
  DelArcBtn = new QPushButton(ButtonCaption(ArchiveDeletion::kDeleteButtonCaption), this);
  DelArcBtn->setObjectName("DelArcBtn");
  // The button is three text lines tall, leaving room for the caption that ButtonCaption breaks
  // over lines.
  DelArcBtn->setMinimumHeight(DelArcBtn->fontMetrics().height() * 3);
  SpeedButton1 = new QPushButton("Close", this);
  SpeedButton1->setObjectName("SpeedButton1");

  auto* shred_row = new QHBoxLayout;
  shred_row->addWidget(ShredBox);
  shred_row->addWidget(Label1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(DriveComboBox1);
  layout->addWidget(DirectoryListBox1, 2);
  layout->addWidget(CheckListBox1, 3);
  layout->addLayout(shred_row);
  layout->addWidget(DelArcBtn);
  layout->addWidget(SpeedButton1);

  // A new drive only changes the tree's root; no folder is chosen until the tree opens one.
  connect(DriveComboBox1, &DriveChooser::driveChanged, this,
          [this](const QString& root) { DirectoryListBox1->SetDrive(root); });
  connect(DirectoryListBox1, &FolderTree::folderOpened, this, &DeletionPanel::folderChosen);
  // A single click opens the clicked folder, the same way OpenFolder does for the window.
  connect(DirectoryListBox1, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    DirectoryListBox1->OpenFolder(index.data(QFileSystemModel::FilePathRole).toString());
  });
  connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // The row number serves as the index into the core's archive list, which holds because
    // ShowArchives adds one item per archive in the core's order.
    deletion_.SetChecked(static_cast<size_t>(CheckListBox1->row(item)),
                         item->checkState() == Qt::Checked);
  });
  connect(CheckListBox1, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { emit archiveDoubleClicked(item->text()); });
  connect(ShredBox, &QCheckBox::toggled, this, [this](bool on) { deletion_.secure_shred = on; });
  connect(DelArcBtn, &QPushButton::clicked, this, &DeletionPanel::deleteClicked);
  connect(SpeedButton1, &QPushButton::clicked, this, &DeletionPanel::closeClicked);
}

void DeletionPanel::OpenFolder(const QString& folder) {
  DriveComboBox1->ChooseDriveOf(folder);
  // When ChooseDriveOf leaves no drive, the tree takes "/" as its root.
  DirectoryListBox1->SetDrive(DriveComboBox1->drive().isEmpty() ? QStringLiteral("/")
                                                                : DriveComboBox1->drive());
  DirectoryListBox1->OpenFolder(folder);
}

void DeletionPanel::ShowArchives() {
  // itemChanged is blocked while the items are built and checked, because otherwise each
  // setCheckState would write back into the core in the middle of the refill.
  const QSignalBlocker quiet(CheckListBox1);
  CheckListBox1->clear();
  for (const auto& archive : deletion_.archives()) {
    auto* item = new QListWidgetItem(ToQt(archive.name), CheckListBox1);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(archive.checked ? Qt::Checked : Qt::Unchecked);
  }
  // The shred box itself is not blocked, so its toggled signal sets secure_shred to the value the
  // core already holds.
  ShredBox->setChecked(deletion_.secure_shred);
}

QString DeletionPanel::highlighted() const {
  const QListWidgetItem* item = CheckListBox1->currentItem();
  return item != nullptr ? item->text() : QString();
}

}  // namespace tarnvel
