// The backup session as the window and the commands share it: real settings files, real runs.

#include "backup/backup_session.h"

#include <gtest/gtest.h>

#include "config/settings_store.h"
#include "platform/file_system.h"
#include "support/fake_environment.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FakeEnvironment;
using testing::ScriptedUser;
using testing::TestFolder;

// Ticks the session's schedule whenever an upload starts, as the window's timer would while
// the upload asks its question.
class TickingObserver : public JobStateObserver {
 public:
  // Ticking from inside the upload shows what the schedule does while an upload is in progress.
  void UploadGoing(bool going) override {
    if (going && session != nullptr) ticks_while_uploading.push_back(session->Tick());
  }
  BackupSession* session = nullptr;
  std::vector<ScheduleTrigger::TickOutcome> ticks_while_uploading;
};

struct SessionFixture {
  // The observer is pointed at the session only after the session is built.
  SessionFixture() : session(program.path(), user, progress, observer, environment, Hooks()) {
    observer.session = &session;
  }
  BackupSession::Hooks Hooks() {
    BackupSession::Hooks hooks;
    hooks.settings_changed = [this] { ++settings_changed; };
    return hooks;
  }

  TestFolder program, files;
  ScriptedUser user;
  SilentProgress progress;
  TickingObserver observer;
  FakeEnvironment environment;  // Saturday, 5 December 2026, 12:00
  int settings_changed = 0;
  // Members are built in the order they are declared, so the session comes last, after every
  // member it is given.
  BackupSession session;
};

TEST(BackupSession, ARunTakesWhatAnotherProcessStoredFirstAndStoresTheResult) {
  SessionFixture f;
  f.session.Load();
  f.files.Write("source/a.txt", "alpha");
  Settings theirs;
  theirs.target_path = f.files.MakeFolder("target");
  theirs.source_folders = {f.files / "source"};
  // These settings are saved by a second store on the same folder, as another process would save
  // them.
  SettingsStore(f.program.path()).Save(theirs);

  // The run loads what is stored before checking, so these sources and target are used.
  EXPECT_EQ(f.session.RunBackup(), BackupOutcome::kPlaced);
  EXPECT_TRUE(f.user.messages.empty()) << f.user.Texts().front();
  EXPECT_EQ(f.settings_changed, 1);
  EXPECT_TRUE(FileExists(f.files / "target/05-12-26-bak/05-12-26-bak.all"));
  Settings stored;
  SettingsStore(f.program.path()).Load(stored);
  EXPECT_EQ(stored.source_folders, theirs.source_folders);
  EXPECT_FALSE(f.session.going());
}

TEST(BackupSession, ARowDueWhileAnUploadAsksItsQuestionWaitsForTheUploadToEnd) {
  SessionFixture f;
  // The row for Saturday is set to the fixture clock's exact day and minute, so it is due now.
  DayEntry& saturday = f.session.settings().days[5];
  saturday.day = 6;
  saturday.hour = 12;
  saturday.minute = 0;
  f.user.answers = {false};  // "FTP Upload to ": Cancel

  EXPECT_EQ(f.session.Upload(), UploadOutcome::kDeclined);
  EXPECT_EQ(f.observer.ticks_while_uploading,
            std::vector<ScheduleTrigger::TickOutcome>{ScheduleTrigger::TickOutcome::kBusy});
  EXPECT_FALSE(f.session.going());
  // Once the upload has ended, the same row fires, and its run is refused because no sources are
  // set.
  EXPECT_EQ(f.session.Tick(), ScheduleTrigger::TickOutcome::kFired);
  EXPECT_EQ(f.user.Texts(), std::vector<std::string>{"No source folders selected, use ADD"});
}

}  // namespace
}  // namespace tarnvel
