#pragma once
// Panel1, the deletion mode's panel on the left of the Archive Maintenance window: the drive
// box and folder tree choose a folder, the archive list CheckListBox1 shows its "*.all" files
// with check boxes, "Secure File Shred" chooses nine passes, "Delete Marked Archive(s)" and
// "Close". It shows the state of the core's ArchiveDeletion and reports the user's actions;
// the window does the work.

#include <string>

#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tarnvel {

class ArchiveDeletion;
class DriveChooser;
class FolderTree;

class DeletionPanel : public QWidget {
  Q_OBJECT
 public:
  explicit DeletionPanel(ArchiveDeletion& deletion, QWidget* parent = nullptr);

  // Shows the folder in the tree and drive box (which then report folderChosen).
  void OpenFolder(const QString& folder);
  // Refills the archive list from the core's list (all check marks as the core holds them).
  void ShowArchives();
  // The highlighted line's text, or empty.
  QString highlighted() const;

  QListWidget* archive_list() const { return CheckListBox1; }
  FolderTree* folder_tree() const { return DirectoryListBox1; }
  DriveChooser* drive_box() const { return DriveComboBox1; }
  QCheckBox* shred_box() const { return ShredBox; }
  QPushButton* delete_button() const { return DelArcBtn; }
  QPushButton* close_button() const { return SpeedButton1; }

 signals:
  void folderChosen(const QString& folder);
  void archiveDoubleClicked(const QString& name);
  void deleteClicked();
  void closeClicked();

 private:
  ArchiveDeletion& deletion_;
  QListWidget* CheckListBox1;
  FolderTree* DirectoryListBox1;
  DriveChooser* DriveComboBox1;
  QCheckBox* ShredBox;
  QLabel* Label1;
  QPushButton* DelArcBtn;
  QPushButton* SpeedButton1;
};

}  // namespace tarnvel
