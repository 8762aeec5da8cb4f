#pragma once
// Renders the Archive Maintenance window (an archive loaded; the deletion mode) and each of its
// dialogs to PNG files in folder, for scripts/snapshots. False when a picture failed.

#include <QString>

namespace tarnvel {

class UserDialogs;

bool RenderLogViewSnapshots(UserDialogs& user, const QString& folder);

}  // namespace tarnvel
