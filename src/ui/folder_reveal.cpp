#include "ui/folder_reveal.h"

#include <QFileSystemModel>

#include "ui/folder_tree.h"

namespace tarnvel {

void RevealOpenedFolder(FolderTree* tree) {
  auto* model = qobject_cast<QFileSystemModel*>(tree->model());
  if (model == nullptr) return;
  QObject::connect(model, &QFileSystemModel::directoryLoaded, tree,
                   [tree, model](const QString& loaded) {
    // Only folders on the way to the opened one move the view; others the user is browsing.
    const QString opened = tree->opened_folder();
    if (!opened.startsWith(loaded)) return;
    const QModelIndex index = model->index(opened);
    if (!index.isValid()) return;
    tree->setCurrentIndex(index);
    tree->scrollTo(index);
    tree->expand(index);
  });
}

}  // namespace tarnvel
