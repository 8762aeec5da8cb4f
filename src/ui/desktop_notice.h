#pragma once
// Shows a short notice outside the window: as a message from the notification area icon when
// the icon is up, otherwise as a desktop notification through notify-send (libnotify), which
// every freedesktop desktop serves. Without either the notice is dropped: it only repeats what
// the window shows when it is next opened.

#include <QString>

class QSystemTrayIcon;

namespace tarnvel {

struct RunNotice;

// notifier: the notify-send program, empty when there is none.
void ShowDesktopNotice(QSystemTrayIcon* tray, const RunNotice& notice, const QString& notifier);

// notify-send on the PATH, or empty.
QString FindNotifier();

}  // namespace tarnvel
