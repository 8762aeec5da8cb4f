#pragma once
// Where a file or folder dialog starts when it has no folder of its own: the target folder when
// it exists, otherwise the home folder. Never the working folder the program was started in,
// which for a start from the desktop is wherever the launcher happened to be.

#include <functional>
#include <string>

#include <QString>

namespace tarnvel {

// Gives the start folder when a dialog opens; the target may change while the program runs.
using StartFolderSource = std::function<QString()>;

QString DialogStartFolder(const std::string& target_path);

// The source's folder, or the home folder when there is no source.
QString StartFolderOf(const StartFolderSource& source);

}  // namespace tarnvel
