// SIGTERM, SIGINT and SIGHUP close the desktop program as Stop & Exit does: the preview copies
// (plain contents of archived files) and their private folder go with it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QToolButton>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/archive_builder.h"
#include "ui/log_view.h"
#include "ui/status_progress.h"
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

// The program itself, ended as a desktop session ends it: SIGTERM while the splash is up and
// once the main window is.
TEST(ExitSignalProgram, SigtermEndsTheRealProgramWithStatusZero) {
  for (const int after_ms : {1000, 6500}) {
    SCOPED_TRACE(after_ms);
    TestFolder run;
    const std::string temporary = run.MakeFolder("tmp");
    const std::string program_folder = run.MakeFolder("program");
    // Everything the child needs is made before fork: the child only executes.
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen", "TMPDIR=" + temporary};
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (std::string(*variable).rfind("TMPDIR=", 0) != 0) environment.push_back(*variable);
    }
    std::vector<char*> envp;
    for (auto& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string executable = std::string(TARNVEL_BINARY_DIR) + "/tarnvel";
    std::string option = "--program-folder";
    std::string folder_argument = program_folder;
    char* argv[] = {executable.data(), option.data(), folder_argument.data(), nullptr};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::execve(argv[0], argv, envp.data());
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "still running 15 s after SIGTERM";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    for (const auto& entry : ListFolder(temporary)) {
      EXPECT_NE(entry.name.rfind("tarnvel", 0), 0u) << entry.name << " left behind";
    }
  }
}

}  // namespace
}  // namespace tarnvel::testing
