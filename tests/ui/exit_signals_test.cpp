// SIGTERM, SIGINT and SIGHUP close the desktop program as Stop & Exit does: the preview copies
// (plain contents of archived files) and their private folder go with it.

#include <signal.h>

#include <chrono>

#include <QCoreApplication>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/archive_builder.h"
#include "ui/log_view.h"
#include "ui_fixture.h"

namespace tarnvel::testing {
namespace {

class ExitSignalTest : public ProgramTest, public ::testing::WithParamInterface<int> {
 protected:
  // Runs the event loop until the program asked to exit, or 5 s pass.
  bool ExitSeen() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (exits == 0 && std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return exits == 1;
  }

  int exits = 0;
};

TEST_P(ExitSignalTest, EndsTheProgramAndRemovesThePreviewFolder) {
  Start();
  window().on_exit = [this] { ++exits; };
  TLogView& log_view = program->log_view();
  log_view.OpenArchive(WriteTestArchive(folder / "a.all", {{"/home/ann/note.txt", "private"}}));
  log_view.SelectAll1Click();
  log_view.Preview1Click();
  ASSERT_EQ(user.opened.size(), 1u);
  const std::string preview_folder = FolderPart(user.opened.front());
  ASSERT_EQ(ReadFile(user.opened.front()), "private");

  ASSERT_EQ(::raise(GetParam()), 0);

  EXPECT_TRUE(ExitSeen());
  EXPECT_FALSE(PathExists(preview_folder));
  EXPECT_TRUE(user.messages.empty());
}

// A run in progress is cancelled without its question, removes its working files, and the
// program ends once the run has returned.
TEST_P(ExitSignalTest, CancelsARunningBackupAndEndsAfterIt) {
  Start();
  window().on_exit = [this] { ++exits; };
  window().settings().source_folders = {MakeSourceTree()};
  const std::string target = WithoutTrailingSlash(folder.MakeFolder("target"));
  window().SetTargetPath(target);
  window().RefreshSourceList();
  int rounds = 0;
  bool raised = false;
  window().progress().after_pending_messages = [&] {
    // The second round with the Cancel button up falls inside the first file.
    if (window().CancelBtn->isHidden() || ++rounds != 2) return;
    raised = ::raise(GetParam()) == 0;
  };

  window().BackUpBtnClick();

  EXPECT_TRUE(raised);
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(user.questions.empty());
  EXPECT_TRUE(user.messages.empty());
  EXPECT_TRUE(window().job().archive_path().empty());
  for (const auto& entry : ListFolder(program_folder())) {
    EXPECT_NE(ExtensionPart(entry.name), ".aio") << entry.name;
    EXPECT_NE(ExtensionPart(entry.name), ".dio") << entry.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, ExitSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
}  // namespace tarnvel::testing
