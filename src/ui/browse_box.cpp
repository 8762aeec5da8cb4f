/*
 * Provides a modal dialog for choosing a target folder. A drive chooser feeds a folder tree, and
 * every drive change refreshes a bar and a label showing that drive's free space. Each time the
 * dialog is shown, showEvent reads the current target through target_.get, when present, and opens
 * the tree there. Select Target passes the opened folder to target_.set and closes the dialog. The
 * new-folder button asks for a name, creates the folder below the opened one and opens it.
 */
#include "ui/browse_box.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/user_dialogs.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "ui/drive_space.h"
#include "ui/folder_tree.h"
#include "ui/qt_text.h"
#include "ui/status_tip.h"

namespace tarnvel {

namespace {

// The "E | | ... F" scale under the space bar, its marks spread over the bar's full width.
class ScaleLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // Draws the marks itself instead of the label's text. With 11 marks, a 500-pixel width and an
  // "F" 8 pixels wide, mark 5 lands at 492*5/10 = 246, and "F" ends at the right edge.
  void paintEvent(QPaintEvent*) override {
    const QStringList marks = text().split(' ', Qt::SkipEmptyParts);
    // Fewer than two marks would divide by zero below, so nothing is drawn.
    if (marks.size() < 2) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    const int usable = width() - metrics.horizontalAdvance(marks.back());
    for (int index = 0; index < marks.size(); ++index) {
      const int x = usable * index / static_cast<int>(marks.size() - 1);
      painter.drawText(x, metrics.ascent(), marks[index]);
    }
  }
};

// A new folder's name is one path component: no separators, not "." or "..".
bool IsPlainFolderName(const std::string& name) {
  // A name containing "/" could create a folder somewhere else, and "." or ".." name existing
  // folders.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

TBrowseBox::TBrowseBox(UserDialogs& user, TargetField target, QWidget* parent)
    : QDialog(parent), user_(user), target_(std::move(target)) {
  setObjectName("TBrowseBox");
  setWindowTitle("Select Target Folder");
  setModal(true);
  resize(520, 560);

  DriveBox2 = new DriveChooser(this);
  DriveBox2->setObjectName("DriveBox2");
  SetHint(DriveBox2, "Target Drive");

  DLBox2 = new FolderTree(this);
  DLBox2->setObjectName("DLBox2");
  SetHint(DLBox2, "Double Click to Select Target Folder");

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedHeight(14);
  SetHint(ProgressBar1, "Available Space on Target Drive");

  Label7 = new ScaleLabel(
      "E       |       |       |       |       |       |       |       |       |       F", this);
  Label7->setObjectName("Label7");
  QFont small = Label7->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  Label7->setFont(small);

  DriveSizeLab = new QLabel(this);
  DriveSizeLab->setObjectName("DriveSizeLab");

  Label1 = new QLabel("Target Path -", this);
  Label1->setObjectName("Label1");
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Label2->setWordWrap(true);
  QFont bold = Label2->font();
  bold.setBold(true);
  Label2->setFont(bold);

  SpeedButton1 = new QPushButton("Select Target", this);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setDefault(true);
  SetHint(SpeedButton1, "Select Target Folder");
  CloseBtn = new QPushButton("Close", this);
  CloseBtn->setObjectName("CloseBtn");
  SetHint(CloseBtn, "Close This Dialog Box");
  SpeedButton6 = new QToolButton(this);
  SpeedButton6->setObjectName("SpeedButton6");
  SpeedButton6->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
  SpeedButton6->setIconSize(QSize(20, 20));
  SetHint(SpeedButton6, "Create New Target Folder");

  auto* drive_row = new QHBoxLayout;
  drive_row->addWidget(DriveBox2, 1);
  drive_row->addWidget(SpeedButton6);

  auto* space = new QVBoxLayout;
  space->setSpacing(2);
  space->addWidget(ProgressBar1);
  space->addWidget(Label7);
  space->addWidget(DriveSizeLab);

  auto* target_row = new QHBoxLayout;
  target_row->addWidget(Label1, 0, Qt::AlignTop);
  target_row->addWidget(Label2, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(SpeedButton1);
  buttons->addWidget(CloseBtn);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(drive_row);
  layout->addWidget(DLBox2, 1);
  layout->addLayout(space);
  layout->addLayout(target_row);
  layout->addLayout(buttons);

  connect(DriveBox2, &DriveChooser::driveChanged, this, [this](const QString& root) {
    DLBox2->SetDrive(root);
    DriveBox2Change();
  });
  connect(SpeedButton1, &QPushButton::clicked, this, &TBrowseBox::SpeedButton1Click);
  connect(CloseBtn, &QPushButton::clicked, this, &TBrowseBox::CloseBtnClick);
  connect(SpeedButton6, &QToolButton::clicked, this, &TBrowseBox::SpeedButton6Click);

  // The dialog starts at the home folder until showEvent moves it to the target.
  DriveBox2->Fill();
  const QString start = QDir::homePath();
  DriveBox2->ChooseDriveOf(start);
  DLBox2->SetDrive(DriveBox2->drive());
  DLBox2->OpenFolder(start);
  DriveBox2Change();
}

void TBrowseBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const std::string target = target_.get ? target_.get() : std::string();
  Label2->setText(ToQt(target));
  // A missing or empty target still appears in the label, but leaves the tree where it was.
  if (!target.empty() && FolderExists(target)) {
    DriveBox2->ChooseDriveOf(ToQt(target));
    DLBox2->SetDrive(DriveBox2->drive());
    DLBox2->OpenFolder(ToQt(target));
  }
  DriveBox2Change();
}

QString TBrowseBox::CurrentFolder() const { return DLBox2->opened_folder(); }

void TBrowseBox::DriveBox2Change() {
  // DescribeDriveSpace turns the free and total bytes into the label's text and the bar's range
  // and position.
  const DriveBytes bytes = ReadDriveBytes(DriveBox2->drive());
  const DriveSpace space = DescribeDriveSpace(bytes.free, bytes.total);
  DriveSizeLab->setText(ToQt(space.text));
  SetBarRange(ProgressBar1, space.maximum, space.position);
}

void TBrowseBox::SpeedButton1Click() {
  // Closes the dialog even when no setter was given.
  if (target_.set) target_.set(FromQt(CurrentFolder()));
  accept();
}

void TBrowseBox::SpeedButton6Click() {
  const auto name = user_.AskText("Create New Folder", "Enter Folder Name", false);
  // value_or("") only lets the path be joined before the check; a cancelled question is still
  // refused below.
  const std::string folder = JoinPath(FromQt(CurrentFolder()), name.value_or(""));
  // Refused when cancelled, not a single plain component, already present as a folder or any other
  // path, or when creating it fails; all of these give the same warning.
  if (!name || !IsPlainFolderName(*name) || FolderExists(folder) || PathExists(folder) ||
      !CreateFolder(folder)) {
    user_.Warn("Cannot create directory");
    return;
  }
  user_.Inform("New directory created");
  // The tree is redrawn so the new folder shows up before it is opened.
  DLBox2->Repaint();
  DLBox2->OpenFolder(ToQt(folder));
}

}  // namespace tarnvel
