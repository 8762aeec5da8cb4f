#pragma once
// The build installed as a user would install it (cmake --install) into a temporary prefix,
// and an ordinary user to run it: "nobody", with a home folder of its own. Tests run as root,
// so the installed program's folder is writable only through the user switch (setpriv).

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tarnvel::testing {

inline constexpr uid_t kNobody = 65534;

class InstalledProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The temporary folder is private to root; the ordinary user must pass through it.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    const auto installed = RunProgram(CMAKE_COMMAND_PATH,
                                      {"--install", TARNVEL_BINARY_DIR, "--prefix", prefix()});
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  }

  std::string prefix() const { return folder / "prefix"; }
  std::string program_folder() const { return prefix() + "/lib/tarnvel/"; }
  std::string cli() const { return prefix() + "/bin/tarnvel-cli"; }

  // A folder owned by the ordinary user (its home, a target), with a trailing "/".
  std::string UserFolder(const std::string& relative) const {
    const std::string path = folder.MakeFolder(relative);
    EXPECT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    return path + "/";
  }

  // program run by the ordinary user with home as $HOME and nothing else pointing anywhere.
  CliResult AsUser(const std::string& home, const std::string& program,
                   const std::vector<std::string>& args) const {
    std::vector<std::string> words = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                      program};
    words.insert(words.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/setpriv", words,
                      {{"HOME", home}, {"XDG_DATA_HOME", std::nullopt}, {"TMPDIR", std::nullopt},
                       {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                       {"QT_QPA_PLATFORM", std::nullopt}});
  }

  TestFolder folder;
};

inline struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

inline std::string LastLine(const std::string& text) {
  const std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
  return trimmed.substr(trimmed.rfind('\n') + 1);
}

}  // namespace tarnvel::testing
