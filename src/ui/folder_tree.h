#pragma once
// The folder tree and drive chooser shared by the main window and the folder browser. A
// "drive" here is a mounted file system; the tree shows the folders of the chosen one (hidden
// folders left out, as a backup leaves them out). Clicking or double-clicking a folder opens
// it (a double click also unfolds it): the opened folder, the highlighted one, is what the
// window's commands take.

#include <QComboBox>
#include <QTreeView>

class QFileSystemModel;

namespace tarnvel {

class FolderTree : public QTreeView {
  Q_OBJECT
 public:
  explicit FolderTree(QWidget* parent = nullptr);

  // Shows the file system whose mount point is root.
  void SetDrive(const QString& root);
  // Opens folder: selects and reveals it, and makes it the opened folder.
  void OpenFolder(const QString& folder);
  const QString& opened_folder() const { return opened_folder_; }
  // Refreshes the listing (after a folder was created).
  void Repaint();

 signals:
  void folderOpened(const QString& folder);

 protected:
  void startDrag(Qt::DropActions actions) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  QFileSystemModel* model_;
  QString opened_folder_;
};

class DriveChooser : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveChooser(QWidget* parent = nullptr);

  // Lists the mounted file systems a user keeps files on.
  void Fill();
  // Chooses the file system holding folder.
  void ChooseDriveOf(const QString& folder);
  QString drive() const { return currentData().toString(); }

 signals:
  void driveChanged(const QString& root);
};

// Free and total bytes of the file system holding folder (-1 when unknown).
struct DriveBytes {
  int64_t free = -1;
  int64_t total = -1;
};
DriveBytes ReadDriveBytes(const QString& folder);

}  // namespace tarnvel
