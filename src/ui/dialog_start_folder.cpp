/*
 * Picks a dialog's start folder: the target when it exists, otherwise home, which is also used
 * when no source is given.
 */
#include "ui/dialog_start_folder.h"

#include <QDir>

#include "platform/file_system.h"
#include "ui/qt_text.h"

namespace tarnvel {

QString DialogStartFolder(const std::string& target_path) {
  if (!target_path.empty() && FolderExists(target_path)) return ToQt(target_path);
  return QDir::homePath();
}

QString StartFolderOf(const StartFolderSource& source) {
  return source ? source() : QDir::homePath();
}

}  // namespace tarnvel
