/*
 * Runs the built program with --version and --help and checks stdout and the exit status; the help
 * test sets XDG_DATA_HOME so the printed default settings folder can be matched.
 */
#include <gtest/gtest.h>

#include "support/run_cli.h"

namespace tarnvel {
namespace {

using testing::CliPath;
using testing::RunProgram;

TEST(ProgramOptions, VersionPrintsTheProgramsVersion) {
  const auto result = RunProgram(CliPath(), {"--version"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string("tarnvel-cli ") + TARNVEL_VERSION + "\n");
  EXPECT_EQ(result.err, "");
}

TEST(ProgramOptions, HelpSaysWhereTheSettingsLive) {
  const auto result = RunProgram(CliPath(), {"--help"}, {{"XDG_DATA_HOME", "/srv/data/me"}});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("--program-folder DIR"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("/srv/data/me/tarnvel/"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace tarnvel
