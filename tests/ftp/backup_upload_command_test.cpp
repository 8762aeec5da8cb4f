// tarnvel-cli backup --upload: the run ends with the upload of the archive it made.

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"
#include "test_ftp_server.h"

namespace tarnvel {
namespace {

using testing::ReadFile;
using testing::RunCli;
using testing::TestFolder;
using testing::TestFtpServer;

// The same backup command runs twice, first with no FTP settings stored and then after storing
// them, so the stored settings are the only difference between the runs.
TEST(BackupUploadCommand, UploadsTheNewArchiveOnlyWhenAskedAndConfigured) {
  TestFtpServer server;
  // The stored FTP folder will be /pub, so that folder must exist under the server's root before
  // the upload changes into it.
  CreateFolderPath(server.root() + "pub");
  TestFolder program, source, target;
  source.Write("a.txt", "alpha");
  const std::vector<std::string> backup{"--program-folder", program.path(), "backup", "--target",
                                        target.path(), "--source", source.path(), "--upload",
                                        "--yes"};
  // Not configured: the run places the archive and sends nothing.
  const auto unconfigured = RunCli(backup);
  ASSERT_EQ(unconfigured.status, 0) << unconfigured.err;
  // An empty command log shows the server was never contacted, even though --upload was given.
  EXPECT_TRUE(server.Commands().empty());

  ASSERT_EQ(RunCli({"--program-folder", program.path(), "settings", "set", "--ftp-host",
                    server.host(), "--ftp-user", TestFtpServer::kUser, "--ftp-password",
                    TestFtpServer::kPassword, "--ftp-folder", "/pub"})
                .status,
            0);
  const auto uploaded = RunCli(backup);
  ASSERT_EQ(uploaded.status, 0) << uploaded.err;
  // Drops the last character of the output, the line end after the printed archive path, leaving
  // the path itself.
  const std::string archive = uploaded.out.substr(0, uploaded.out.size() - 1);
  // The archive lands under pub with the local file's name and the same bytes.
  EXPECT_EQ(ReadFile(server.root() + "pub/" + FileNamePart(archive)), ReadFile(archive));
}

}  // namespace
}  // namespace tarnvel
