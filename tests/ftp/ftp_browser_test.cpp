/*
 * Drives FtpBrowser against the loopback test server, whose login folder is /home/u, and checks
 * the folder reached, the list shown, the commands the server logged and when settings are saved.
 * The fixture builds a fixed tree on the server. It wires the browser's save callback to count
 * saves and to write the settings into a store in a temporary program folder, so a test can reload
 * what Close stored. Reset starts from the login folder, while OpenFolder changes into the stored
 * folder and then into the typed name. In each failure case shown, the stored folder stays
 * unchanged and one error message is recorded.
 */
#include "ftp/ftp_browser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "config/settings_store.h"
#include "platform/file_system.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"
#include "test_ftp_server.h"

namespace tarnvel {
namespace {

using testing::RecordedMessage;
using testing::ScriptedUser;
using testing::TestFolder;
using testing::TestFtpServer;

// Waits no healthy loopback server comes near, even on a loaded machine.
FtpTimeouts GenerousTimeouts() {
  FtpTimeouts timeouts;
  timeouts.connect = std::chrono::milliseconds(10000);
  timeouts.reply = std::chrono::milliseconds(10000);
  return timeouts;
}

// The folder reached first, then its subfolders sorted (the server lists in no set order).
std::vector<std::string> SortedAfterFirst(std::vector<std::string> list) {
  // The first entry is the folder reached and stays in place; only the names after it are sorted,
  // so {"/home/u", "mail", "docs"} becomes {"/home/u", "docs", "mail"}. An empty list is returned
  // as it is, because begin() + 1 would pass end().
  if (!list.empty()) std::sort(list.begin() + 1, list.end());
  return list;
}

class FtpBrowserTest : public ::testing::Test {
 protected:
  // The path given to the server is its login folder, where the tests below expect Reset to land.
  FtpBrowserTest() : server("/home/u") {
    for (const char* folder : {"home/u/docs/drafts", "home/u/mail", "pub/incoming"}) {
      CreateFolderPath(server.root() + folder);
    }
    // A plain file and a symlink sit beside the folders, so the listing holds entries that must
    // not show up among the subfolders; docs and mail are the only ones expected.
    testing::WriteFile(server.root() + "home/u/notes.txt", "notes");
    ::symlink("docs", (server.root() + "home/u/link").c_str());
    settings.ftp_host = server.host();
    settings.ftp_user = TestFtpServer::kUser;
    settings.ftp_password = TestFtpServer::kPassword;
  }

  std::vector<std::string> CommandsWithoutPort() const {
    auto lines = server.CommandLines();
    // PORT lines carry the client's address and port, which change from run to run, so they are
    // dropped before comparing.
    std::erase_if(lines, [](const std::string& line) { return line.rfind("PORT ", 0) == 0; });
    return lines;
  }

  TestFtpServer server;
  TestFolder program_folder;
  Settings settings;
  ScriptedUser user;
  int saves = 0;
  // The browser is declared last, so the settings and user it refers to are built before it and
  // destroyed after it.
  FtpBrowser browser{settings, user,
                     [this] {
                       ++saves;
                       SettingsStore(program_folder.path()).Save(settings);
                     },
                     GenerousTimeouts()};
};

TEST_F(FtpBrowserTest, ResetBrowsesTheLoginFolderAndCloseStoresIt) {
  settings.ftp_folder = "/pub";
  // The stale stored folder and typed text show that Reset ignores both and goes to the login
  // folder.
  browser.SetFolderText("incoming");

  ASSERT_TRUE(browser.Reset()) << browser.failure_reason();

  EXPECT_EQ(settings.ftp_folder, "/home/u");
  EXPECT_EQ(browser.folder_text(), "/home/u");
  EXPECT_EQ(SortedAfterFirst(browser.folder_list()),
            (std::vector<std::string>{"/home/u", "docs", "mail"}));
  EXPECT_EQ(browser.path_caption(), "FTP Path: /home/u");
  EXPECT_FALSE(browser.open_enabled());
  EXPECT_FALSE(browser.busy());
  EXPECT_TRUE(user.messages.empty());
  // The server logs the password masked; no CWD appears because Reset stays in the login folder.
  EXPECT_EQ(CommandsWithoutPort(), (std::vector<std::string>{"USER tester", "PASS ******", "TYPE I",
                                                             "PWD", "PWD", "LIST", "QUIT"}));

  browser.Close();
  // Close calls the save callback once, so the reloaded settings hold the folder reached and keep
  // the host.
  EXPECT_EQ(saves, 1);
  Settings stored;
  SettingsStore(program_folder.path()).Load(stored);
  EXPECT_EQ(stored.ftp_folder, "/home/u");
  EXPECT_EQ(stored.ftp_host, server.host());
}

TEST_F(FtpBrowserTest, OpenFolderGoesIntoTheSubfolderNamed) {
  settings.ftp_folder = "/home/u";
  // A bare name is opened below the stored folder: /home/u plus docs gives /home/u/docs, reached
  // by one CWD to each.
  browser.SetFolderText("docs");
  // Open is enabled for this typed name. It is disabled after Reset and after a successful open,
  // when the box shows the folder reached.
  EXPECT_TRUE(browser.open_enabled());

  ASSERT_TRUE(browser.OpenFolder()) << browser.failure_reason();

  EXPECT_EQ(settings.ftp_folder, "/home/u/docs");
  EXPECT_EQ(browser.folder_list(), (std::vector<std::string>{"/home/u/docs", "drafts"}));
  EXPECT_FALSE(browser.open_enabled());
  EXPECT_EQ(CommandsWithoutPort(),
            (std::vector<std::string>{"USER tester", "PASS ******", "TYPE I", "CWD /home/u",
                                      "CWD /home/u/docs", "PWD", "PWD", "LIST", "QUIT"}));

  // The folder box now shows the folder reached; opening it again stays there.
  ASSERT_TRUE(browser.OpenFolder()) << browser.failure_reason();
  EXPECT_EQ(settings.ftp_folder, "/home/u/docs");
  EXPECT_EQ(browser.folder_list(), (std::vector<std::string>{"/home/u/docs", "drafts"}));
  // Opening folders never called the save callback; in these tests only Close does.
  EXPECT_EQ(saves, 0);
}

TEST_F(FtpBrowserTest, FailuresEndInErrorConnectingToServer) {
  struct Case {
    std::string name;
    std::string password;
    std::string ftp_folder;
    std::string folder_text;
    std::string refusal;  // the server's own words, the message's second line
  };
  const Case cases[] = {
      {"wrong password", "wrong", "/home/u", "/", "530 Authentication failed."},
      {"missing folder", TestFtpServer::kPassword, "/gone", "/", "550 No such file or directory."},
      {"missing subfolder", TestFtpServer::kPassword, "/home/u", "nope",
       "550 No such file or directory."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The browser keeps a reference to this member, so each case assigns a fresh ScriptedUser in
    // place, and each case's messages are checked alone.
    user = ScriptedUser{};
    settings.ftp_password = c.password;
    settings.ftp_folder = c.ftp_folder;
    browser.SetFolderText(c.folder_text);

    EXPECT_FALSE(browser.OpenFolder());

    EXPECT_EQ(user.messages, (std::vector<RecordedMessage>{
                                 {MessageKind::kError, "Error connecting to server\n" + c.refusal}}));
    // The stored folder keeps its value even in the missing-subfolder case, where the CWD to
    // /home/u succeeded before the CWD to nope was refused.
    EXPECT_EQ(settings.ftp_folder, c.ftp_folder);
    EXPECT_FALSE(browser.busy());
    EXPECT_FALSE(browser.failure_reason().empty());
  }
  // No failed open reaches the save callback.
  EXPECT_EQ(saves, 0);
}

}  // namespace
}  // namespace tarnvel
