/*
 * Uses the InstalledProgramTest fixture to run the installed build as the unprivileged user. The
 * first test covers a backup, a second backup that relies on the stored settings, the permissions
 * of the per-user settings, building and running a self-extractor, and the help text of both
 * programs. The second test stores settings beside the program as root. A user who can read that
 * file gets it copied into their own folder, with a one-time notice. A user who cannot read it is
 * told why and starts from the defaults.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "install_fixture.h"
#include "platform/file_system.h"

namespace tarnvel::testing {
namespace {

// Sorted, so comparisons do not depend on the order in which ListFolder returns entries.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : ListFolder(folder)) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(InstalledProgramTest, AnOrdinaryUserBacksUpTwiceMakesASelfExtractorAndGetsHelp) {
  // Taken before any run, so a later comparison shows that the programs added nothing to their own
  // folder.
  const std::vector<std::string> installed = Names(program_folder());
  EXPECT_EQ(installed, (std::vector<std::string>{"selfex.dat", "tarnvel", "tarnvel-cli",
                                                 "tarnvelhlp.htm"}));
  const std::string home = UserFolder("home");
  const std::string target = UserFolder("target");
  const std::string source = folder.MakeFolder("source");
  folder.Write("source/letter.txt", "dear reader\n");
  folder.Write("source/inner/data.bin", std::string(5000, 'x'));
  // The source folders are opened to 0755 so the user nobody can read and enter them.
  ASSERT_EQ(::chmod((folder / "source/inner").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(source.c_str(), 0755), 0);

  const auto first = AsUser(home, cli(), {"backup", "--target", target, "--source", source});
  ASSERT_EQ(first.status, 0) << first.err;
  // The created archive's path is the last line of stdout; LastLine first drops trailing newlines.
  const std::string first_archive = LastLine(first.out);
  EXPECT_TRUE(FileExists(first_archive)) << first.out;

  // The second run takes target and sources from the stored settings.
  const auto second = AsUser(home, cli(), {"backup"});
  ASSERT_EQ(second.status, 0) << second.err;
  const std::string archive = LastLine(second.out);
  // rfind(target, 0) returns 0 only when archive starts with target, so the archive lies in the
  // target stored by the first run.
  EXPECT_EQ(archive.rfind(target, 0), 0u) << archive;
  EXPECT_TRUE(FileExists(archive));

  // The settings are the user's, private; nothing was written beside the program.
  const std::string user_folder = home + ".local/share/tarnvel/";
  // The 0777 mask keeps only the permission bits; 0700 means only the owner may enter the folder.
  EXPECT_EQ(StatOf(user_folder).st_mode & 0777, 0700u);
  const struct stat settings = StatOf(user_folder + "tarnvel.ssf");
  EXPECT_EQ(settings.st_mode & 0777, 0600u);
  EXPECT_EQ(settings.st_uid, kNobody);
  EXPECT_EQ(Names(program_folder()), installed);

  const auto sfx = AsUser(home, cli(), {"sfx", archive});
  ASSERT_EQ(sfx.status, 0) << sfx.err;
  const std::string exe = LastLine(sfx.out);
  const std::string unpacked = UserFolder("unpacked");
  const auto extracted = AsUser(home, exe, {unpacked});
  ASSERT_EQ(extracted.status, 0) << extracted.out << extracted.err;
  // source is absolute, so substr(1) drops its leading "/" and the extractor is expected to
  // recreate the whole source path under unpacked, which already ends in "/".
  EXPECT_EQ(ReadFile(unpacked + source.substr(1) + "/inner/data.bin"), std::string(5000, 'x'));

  // Help: the command line's own, and the window's page beside the installed program.
  const auto help = AsUser(home, cli(), {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find(user_folder), std::string::npos) << help.out;
  EXPECT_GT(FileSize(program_folder() + "tarnvelhlp.htm"), 0);
  // The 0444 mask checks read permission for owner, group and others alike, so the user nobody can
  // open the page.
  EXPECT_EQ(StatOf(program_folder() + "tarnvelhlp.htm").st_mode & 0444, 0444u);
  const auto window_help = AsUser(home, prefix() + "/bin/tarnvel", {"--help"});
  EXPECT_EQ(window_help.status, 0) << window_help.err;
  EXPECT_NE(window_help.out.find(user_folder), std::string::npos) << window_help.out;
}

TEST_F(InstalledProgramTest, SettingsLeftBesideTheProgramAreTakenOverOrReported) {
  // Run as root, not through AsUser, with --program-folder pointing at the installed folder, so
  // the settings file is written beside the program.
  const auto stored = RunProgram(cli(), {"--program-folder", program_folder(), "settings", "set",
                                         "--target", "/srv/old-target"});
  ASSERT_EQ(stored.status, 0) << stored.err;
  const std::string old_settings = program_folder() + "tarnvel.ssf";

  // Readable by the user: copied into the user's folder and used.
  ASSERT_EQ(::chmod(old_settings.c_str(), 0644), 0);
  const std::string home = UserFolder("home");
  const auto shown = AsUser(home, cli(), {"settings", "show"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("/srv/old-target"), std::string::npos) << shown.out;
  const std::string new_settings = home + ".local/share/tarnvel/tarnvel.ssf";
  EXPECT_EQ(shown.err, "The settings from " + old_settings + " are now kept in " + new_settings +
                           ".\n");
  EXPECT_EQ(StatOf(new_settings).st_mode & 0777, 0600u);
  // A second run from the same home writes nothing to stderr, because the settings are already in
  // the user's folder.
  EXPECT_TRUE(AsUser(home, cli(), {"settings", "show"}).err.empty());  // said once

  // Private to the one who stored them: the user is told, and starts from the defaults.
  ASSERT_EQ(::chmod(old_settings.c_str(), 0600), 0);
  const std::string other_home = UserFolder("other-home");
  const auto refused = AsUser(other_home, cli(), {"settings", "show"});
  EXPECT_EQ(refused.status, 0) << refused.err;
  // npos here means the old target does not appear, so the defaults were used.
  EXPECT_EQ(refused.out.find("/srv/old-target"), std::string::npos) << refused.out;
  EXPECT_NE(refused.err.find("The settings in " + old_settings + " cannot be taken over"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("Permission denied"), std::string::npos) << refused.err;
  // A refused takeover leaves the old file where it is.
  EXPECT_TRUE(FileExists(old_settings));
}

}  // namespace
}  // namespace tarnvel::testing
