// A scheduled run that starts while the main window sits in the notification area ends with a
// notice outside the window: from the tray icon when it is up, else through notify-send.

#include <sys/stat.h>

#include <QElapsedTimer>
#include <QSystemTrayIcon>
#include <QThread>

#include "backup/run_notice.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "ui/desktop_notice.h"
#include "ui/qt_text.h"
#include "ui_fixture.h"

namespace tarnvel::testing {
namespace {

using RunNoticeTest = ProgramTest;

// Makes the Saturday row due at the fake clock's time (5 December 2026, 12:00).
void ScheduleNow(T_StowerForm& form) {
  DayEntry& saturday = form.settings().days[5];
  saturday.day = 6;
  saturday.hour = 12;
  saturday.minute = 0;
}

TEST_F(RunNoticeTest, AScheduledRunFromTheNotificationAreaEndsWithANotice) {
  const struct {
    const char* name;
    bool with_sources;
    bool from_tray;
    std::vector<std::string> titles;
  } cases[] = {
      {"finished", true, true, {"Scheduled backup finished"}},
      {"failed", false, true, {"Scheduled backup failed"}},
      {"window in sight", true, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    T_StowerForm& form = window();
    form.set_tray_available(true);
    std::vector<RunNotice> notices;
    form.notify_run_end = [&](const RunNotice& notice) { notices.push_back(notice); };
    form.settings().source_folders.clear();
    if (c.with_sources) form.settings().source_folders = {MakeSourceTree()};
    const std::string target = WithoutTrailingSlash(folder.MakeFolder("target"));
    form.SetTargetPath(target);
    ScheduleNow(form);
    if (c.from_tray) form.CloseBtnClick();

    form.Timer1Timer();
    std::vector<std::string> titles;
    for (const auto& notice : notices) titles.push_back(notice.title);
    EXPECT_EQ(titles, c.titles);
    if (!notices.empty() && !notices[0].failed) {
      EXPECT_NE(notices[0].text.find("Backed up 3 files, "), std::string::npos) << notices[0].text;
      EXPECT_NE(notices[0].text.find(form.job().archive_path()), std::string::npos);
    }
    if (!notices.empty()) {
      EXPECT_EQ(notices[0].failed, !c.with_sources);
    }
    RemoveTree(target);
    program.reset();
  }
}

TEST_F(RunNoticeTest, WithoutTheTrayIconTheNoticeGoesToNotifySend) {
  Start();
  // A stand-in for notify-send that writes down the arguments of every call.
  const std::string said = folder / "said.txt";
  const std::string notifier =
      folder.Write("notify-send", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> " + said + "\n");
  ::chmod(notifier.c_str(), 0755);

  window().tray_icon()->show();
  ShowDesktopNotice(window().tray_icon(), {"Scheduled backup finished", "to the tray", false},
                    ToQt(notifier));
  window().tray_icon()->hide();
  ShowDesktopNotice(window().tray_icon(), {"Scheduled backup failed", "No archive was made.", true},
                    ToQt(notifier));

  QElapsedTimer waited;
  waited.start();
  while (!FileExists(said) && waited.elapsed() < 10000) QThread::msleep(20);
  QThread::msleep(300);  // time for a wrongly started second call to show up too
  EXPECT_EQ(ReadFile(said), "--app-name=Tarn Vel! Backup V3.0 Free\n--urgency=critical\n"
                            "Scheduled backup failed\nNo archive was made.\n");
}

}  // namespace
}  // namespace tarnvel::testing
