/*
 * Puts a run's notice on the desktop, either as a tray message or through notify-send, and finds
 * notify-send on the PATH.
 */
#include "ui/desktop_notice.h"

#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>

#include "backup/run_notice.h"
#include "ui/application_title.h"
#include "ui/qt_text.h"

namespace tarnvel {

void ShowDesktopNotice(QSystemTrayIcon* tray, const RunNotice& notice, const QString& notifier) {
  // Only a visible tray icon is used, and a failed run gets the critical icon instead of the
  // information icon.
  if (tray != nullptr && tray->isVisible()) {
    tray->showMessage(ToQt(notice.title), ToQt(notice.text),
                      notice.failed ? QSystemTrayIcon::Critical : QSystemTrayIcon::Information);
    return;
  }
  // With no visible tray and no notifier, the notice is dropped.
  if (notifier.isEmpty()) return;
  // Detached: the window never waits for the desktop's notification service.
  QProcess::startDetached(notifier, {"--app-name=" + QString(kApplicationTitle),
                                     notice.failed ? "--urgency=critical" : "--urgency=normal",
                                     ToQt(notice.title), ToQt(notice.text)});
}

QString FindNotifier() { return QStandardPaths::findExecutable("notify-send"); }

}  // namespace tarnvel
