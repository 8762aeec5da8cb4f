// tarnvel-cli upload and ftp-browse, run as a script would run them, against the loopback server.

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"
#include "test_ftp_server.h"

namespace tarnvel {
namespace {

using testing::CliResult;
using testing::ReadFile;
using testing::RunCli;
using testing::TestFolder;
using testing::TestFtpServer;

class FtpCommandsTest : public ::testing::Test {
 protected:
  FtpCommandsTest() : server("/home/u") {
    CreateFolderPath(server.root() + "home/u/docs");
    CreateFolderPath(server.root() + "pub");
  }

  // Every call gets the fixture's own program folder in front of the subcommand, so settings
  // stored by one call are read by the next.
  CliResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), {"--program-folder", program.path()});
    return RunCli(args);
  }
  // Stores host, user, the given password and /pub; passing a wrong password lets a test reach the
  // server and be refused at login.
  void StoreFtpSettings(const std::string& password) {
    const auto set =
        Cli({"settings", "set", "--ftp-host", server.host(), "--ftp-user", TestFtpServer::kUser,
             "--ftp-password", password, "--ftp-folder", "/pub"});
    ASSERT_EQ(set.status, 0) << set.err;
  }

  TestFtpServer server;
  TestFolder program;
  TestFolder local;
};

TEST_F(FtpCommandsTest, UploadSendsTheArchiveOnlyWhenConfirmed) {
  StoreFtpSettings(TestFtpServer::kPassword);
  // The name matters: the test later reads the file of this name from under pub on the server.
  const std::string archive = local.Write("12-12-26-bak.all", std::string(300000, '\x5a'));

  const auto unconfirmed = Cli({"upload", archive});
  EXPECT_EQ(unconfirmed.status, 1);
  // Without --yes and with no terminal to ask, the question is answered No: status 1, the question
  // and answer on stderr, and no contact with the server.
  EXPECT_EQ(unconfirmed.err, "FTP Upload to /pub (no terminal: No)\n");
  EXPECT_TRUE(server.Commands().empty());

  const auto confirmed = Cli({"upload", archive, "--yes"});
  ASSERT_EQ(confirmed.status, 0) << confirmed.err;
  EXPECT_EQ(confirmed.err, "");
  EXPECT_TRUE(ReadFile(server.root() + "pub/12-12-26-bak.all") == ReadFile(archive));
}

TEST_F(FtpCommandsTest, BrowsePrintsTheFolderReachedAndItsSubfoldersAndStoresIt) {
  StoreFtpSettings(TestFtpServer::kPassword);

  const auto reset = Cli({"ftp-browse", "--reset"});
  ASSERT_EQ(reset.status, 0) << reset.err;
  // --reset prints the login folder first and then one line per subfolder; pub lies outside
  // /home/u, so only docs follows.
  EXPECT_EQ(reset.out, "/home/u\ndocs\n");

  const auto into = Cli({"ftp-browse", "docs"});
  ASSERT_EQ(into.status, 0) << into.err;
  // docs has no subfolders, so only the folder reached is printed.
  EXPECT_EQ(into.out, "/home/u/docs\n");

  const auto shown = Cli({"settings", "show"});
  // Browsing replaced the stored /pub with the folder reached.
  EXPECT_NE(shown.out.find("FTP folder: /home/u/docs\n"), std::string::npos) << shown.out;
}

TEST_F(FtpCommandsTest, FailuresAndRefusals) {
  const std::string archive = local.Write("a.all", "archive");

  const auto unconfigured = Cli({"upload", archive, "--yes"});
  EXPECT_EQ(unconfigured.status, 1);
  // With no stored settings the upload stops before any connection.
  EXPECT_NE(unconfigured.err.find("FTP is not configured"), std::string::npos);

  StoreFtpSettings("wrong");
  const auto rejected = Cli({"upload", archive, "--yes"});
  EXPECT_EQ(rejected.status, 1);
  // The server's refusal follows as a second line.
  EXPECT_EQ(rejected.err, "Error connecting to server\n530 Authentication failed.\n");
  const auto browse_rejected = Cli({"ftp-browse"});
  EXPECT_EQ(browse_rejected.status, 1);
  EXPECT_EQ(browse_rejected.err, "Error connecting to server\n530 Authentication failed.\n");

  // These argument mistakes end with status 2, apart from the status 1 of the unconfigured and
  // refused runs above.
  EXPECT_EQ(Cli({"ftp-browse", "docs", "--reset"}).status, 2);
  EXPECT_EQ(Cli({"upload"}).status, 2);
}

}  // namespace
}  // namespace tarnvel
