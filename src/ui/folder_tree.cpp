/*
 * Builds a folder tree over a QFileSystemModel that lists directories only, and a combo box of
 * mounted file systems. The tree keeps opened_folder_ apart from the model's current index.
 * OpenFolder sets that folder even before the model has loaded the path, and currentChanged
 * updates it and emits folderOpened only when the highlighted folder really changes. DriveChooser
 * stores each mount's root path as item data and emits driveChanged with it; Fill and
 * ChooseDriveOf block signals so that filling or syncing the box never switches drives.
 * ReadDriveBytes reports free and total space through QStorageInfo.
 */
#include "ui/folder_tree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStorageInfo>

namespace tarnvel {

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent), model_(new QFileSystemModel(this)) {
  // QDir::Hidden is absent, so hidden folders are left out; NoDotAndDotDot drops the "." and ".."
  // entries.
  model_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setReadOnly(true);
  setModel(model_);
  // Only column 0, the name, stays visible; the model's size, type and date columns are hidden.
  for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
  header()->hide();
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setAnimated(false);
  setUniformRowHeights(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void FolderTree::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  if (!current.isValid()) return;
  const QString folder = model_->filePath(current);
  // OpenFolder has already set opened_folder_ before it moves the current index, so an open made
  // through OpenFolder is announced once, by OpenFolder itself.
  if (folder == opened_folder_) return;
  opened_folder_ = folder;
  emit folderOpened(folder);
}

void FolderTree::SetDrive(const QString& root) {
  model_->setRootPath(root);
  setRootIndex(model_->index(root));
  OpenFolder(root);
}

void FolderTree::OpenFolder(const QString& folder) {
  // Cleaning the path makes "/home/a/" and "/home/a" the same folder, so it compares equal to the
  // model's filePath in currentChanged.
  const QString clean = QDir::cleanPath(folder);
  opened_folder_ = clean;
  const QModelIndex index = model_->index(clean);
  // The index is invalid while the model has not yet read the folder's parents. The folder still
  // becomes the opened one and is announced; the tree can show it only after those folders are
  // loaded.
  if (index.isValid()) {
    setCurrentIndex(index);
    scrollTo(index);
    expand(index);
  }
  emit folderOpened(clean);
}

void FolderTree::Repaint() {
  // A new QFileSystemModel watcher picks up the change; asking for the folder again reveals it.
  const QString opened = opened_folder_;
  model_->setRootPath(model_->rootPath());
  OpenFolder(opened);
}

void FolderTree::startDrag(Qt::DropActions actions) {
  // The folder being dragged is the opened folder, so the drop adds what the user holds.
  const QModelIndex index = currentIndex();
  if (index.isValid() && model_->filePath(index) != opened_folder_) {
    OpenFolder(model_->filePath(index));
  }
  QTreeView::startDrag(actions);
}

DriveChooser::DriveChooser(QWidget* parent) : QComboBox(parent) {
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(12);
  // drive() is empty after clear() or while no item is chosen, so those index changes send no
  // driveChanged.
  connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!drive().isEmpty()) emit driveChanged(drive());
  });
}

void DriveChooser::Fill() {
  const QSignalBlocker quiet(this);
  clear();
  // "/" is always listed, so the box has at least one item even when no volume passes the test
  // below.
  QStringList roots{"/"};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    const QString root = volume.rootPath();
    const QByteArray device = volume.device();
    // File systems a user keeps files on: real devices, and the home folder's.
    const bool real = device.startsWith("/dev/") || root == QDir::homePath() ||
                      root.startsWith("/media/") || root.startsWith("/mnt/");
    // The contains check keeps a root that is mounted or listed twice, such as "/", down to one
    // item.
    if (real && !roots.contains(root) && !root.startsWith("/boot") &&
        !root.startsWith("/snap/") && !root.startsWith("/etc/")) {
      roots.append(root);
    }
  }
  // After sorting, "/" comes before every other absolute root, so it is item 0.
  roots.sort();
  for (const QString& root : roots) {
    QStorageInfo volume(root);
    const QString name = volume.displayName();
    // The item shows the volume's label in brackets when it differs from the root, for example
    // "/media/usb  [BACKUP]", while the item data stays the bare root "/media/usb".
    addItem(name.isEmpty() || name == root ? root : root + "  [" + name + "]", root);
  }
}

void DriveChooser::ChooseDriveOf(const QString& folder) {
  const QString root = QStorageInfo(folder).rootPath();
  // Falls back to item 0, "/" after Fill's sort, when the folder's file system is not listed.
  // Roots are unique, so at most one item matches.
  int best = 0;
  for (int item = 0; item < count(); ++item) {
    const QString candidate = itemData(item).toString();
    if (candidate == root) best = item;
  }
  // Signals are blocked so that syncing the box to a folder does not emit driveChanged and re-root
  // the tree.
  const QSignalBlocker quiet(this);
  setCurrentIndex(best);
}

DriveBytes ReadDriveBytes(const QString& folder) {
  QStorageInfo volume(folder);
  // An invalid volume returns the struct's defaults, -1 for both values.
  if (!volume.isValid()) return {};
  return {volume.bytesAvailable(), volume.bytesTotal()};
}

}  // namespace tarnvel
