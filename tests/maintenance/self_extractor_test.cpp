/*
 * Tests SelfExtractor, which joins the built extractor stub and an archive into one executable
 * beside the archive. Each test then runs that executable in other folders to check what the stub
 * extracts, lists and refuses. Archives come either from a real BackupJob or from
 * WriteTestArchive, and Create must succeed on an archive before its ".exe" can be run. RunIn
 * starts the executable through the shell and captures its exit status, standard output and
 * standard error, which the tests match against files on disk and exact messages. Names gives
 * sorted folder listings, so leftover or missing files show up in comparisons.
 */
#include "maintenance/self_extractor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>


#include "archive/archive_reader.h"
#include "backup/backup_job.h"
#include "platform/attributes.h"
#include "platform/dos_time.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/archive_builder.h"
#include "support/fake_environment.h"
#include "support/noise_bytes.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::ArchivedFile;
using testing::NoiseBytes;
using testing::ReadFile;
using testing::ScriptedUser;
using testing::TestFolder;
using testing::WriteTestArchive;

// The build folder, with a trailing slash, where the stub named by kExtractorStubName is looked
// for; a SelfExtractor given a folder without the stub fails, as the last test shows.
const std::string kBuiltProgramFolder = std::string(TARNVEL_BINARY_DIR) + "/";

struct RunResult {
  // Stays -1 when the program did not exit normally, for example when a signal ended it.
  int status = -1;
  std::string out, err;
};

// Runs the executable in folder as a user would, in a new session so it has no terminal to
// ask a PIN on.
RunResult RunIn(const std::string& folder, const std::string& executable,
                const std::string& arguments = "") {
  // Output goes to files in a folder of its own, so everything the program wrote is complete by
  // the time std::system returns.
  TestFolder capture;
  // setsid -w runs the executable in a new session and waits for it, with standard input from
  // /dev/null; arguments are appended unquoted, so "--pin 4711" arrives as two words.
  const std::string command = "cd '" + folder + "' && setsid -w '" + executable + "' " +
                              arguments + " </dev/null >'" + capture / "out" + "' 2>'" +
                              capture / "err" + "'";
  const int status = std::system(command.c_str());
  RunResult result;
  // std::system returns a wait status, which WIFEXITED and WEXITSTATUS unpack into the exit code.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(capture / "out");
  result.err = ReadFile(capture / "err");
  return result;
}

// Entry names of the folder, sorted so comparisons do not depend on listing order.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : ListFolder(folder)) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SelfExtractor, ABackupBecomesAnExecutableThatRestoresEveryFileElsewhere) {
  TestFolder program, source, target, elsewhere;
  source.Write("docs/a.txt", "alpha");
  source.Write("docs/.hidden-file", "kept");
  source.Write("docs/sub/b.bin", NoiseBytes(300000, 3));
  source.Write("docs/sub/deeper/empty.txt", "");
  const std::string read_only = source.Write("docs/sub/ro.txt", "read only");
  ::chmod(read_only.c_str(), 0444);
  // A fixed DOS time on one file shows that restored times come from the archive entry rather than
  // the clock.
  SetFileDosTime(source / "docs/a.txt",
                 DosTimeFromUnix(testing::FakeEnvironment::LocalTime(2007, 3, 14, 9, 30, 20)));
  Settings settings;
  settings.target_path = target.path();
  settings.source_folders = {source / "docs"};
  ScriptedUser backup_user;
  SilentProgress progress;
  JobStateObserver controls;
  testing::FakeEnvironment environment;
  BackupJob backup(settings, program.path(), backup_user, progress, controls, environment, {});
  // The archive path is only read after the job reports kPlaced.
  ASSERT_EQ(backup.Run(), BackupOutcome::kPlaced);
  const std::string archive = backup.archive_path();

  ScriptedUser user;
  SelfExtractor extractor(kBuiltProgramFolder, user, progress);
  ASSERT_EQ(extractor.Create(archive), SelfExtractorOutcome::kCreated);
  // The executable is named like the archive, with its extension replaced by ".exe".
  const std::string executable = ChangeExtension(archive, ".exe");
  EXPECT_EQ(extractor.output_path(), executable);
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{executable + " created."}));
  // Stub bytes, then archive bytes, nothing else.
  EXPECT_EQ(ReadFile(executable),
            ReadFile(kBuiltProgramFolder + kExtractorStubName) + ReadFile(archive));

  // Runs in a folder apart from the source, so restored files cannot be mistaken for the
  // originals; with no argument the stub extracts below its working folder.
  const RunResult run = RunIn(elsewhere.path(), executable);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const ArchiveReader reader(archive);
  const auto entries = reader.Entries();
  ASSERT_EQ(entries.size(), 5u);
  for (const auto& entry : entries) {
    // Entry paths are absolute, and dropping the leading slash puts each one below elsewhere:
    // "/s/docs/a.txt" becomes elsewhere + "s/docs/a.txt"; ReadFile(entry.path) reads the source
    // file still in its place.
    const std::string extracted = elsewhere.path() + entry.path.substr(1);
    EXPECT_EQ(ReadFile(extracted), ReadFile(entry.path)) << entry.path;
    // Each extracted file is printed as "./" followed by its path relative to the working folder.
    EXPECT_NE(run.out.find("./" + entry.path.substr(1) + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(FileDosTime(extracted), entry.modified) << entry.path;
    // Read-only and hidden come back; the archive bit is always set here.
    EXPECT_EQ(GetFileAttributes(extracted) & 3, entry.attributes & 3) << entry.path;
  }
  // All five entries count, the hidden and the empty file included.
  EXPECT_NE(run.out.find("5 file(s) extracted to "), std::string::npos) << run.out;

  // A folder named on the command line; and the list.
  const RunResult into = RunIn(elsewhere.path(), executable, "restored/here");
  // With a folder argument, the full archived path is recreated below that folder, itself taken
  // relative to the working folder.
  EXPECT_EQ(into.status, 0) << into.err;
  EXPECT_EQ(ReadFile(elsewhere / ("restored/here" + source.path() + "docs/sub/b.bin")),
            ReadFile(source / "docs/sub/b.bin"));
  const RunResult list = RunIn(elsewhere.path(), executable, "--list");
  // The list shows each entry as its size, a tab and its archived path.
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("300000\t" + source.path() + "docs/sub/b.bin\n"), std::string::npos)
      << list.out;
}

TEST(SelfExtractor, TheStubRefusesPathsThatLeaveTheFolderAndStripsDrivePrefixes) {
  TestFolder folder, elsewhere;
  const std::string archive =
      WriteTestArchive(folder / "mixed.all", {{"/x/../../evil.txt", "bad"},
                                              {"C:\\Docs\\Mail\\note.txt", "from windows"},
                                              {"C:\\Docs\\caf\xE9.txt", "cp1252 name"},
                                              {"/home/u/caf\xE9.txt", "latin-1 name"}});
  ScriptedUser user;
  SilentProgress progress;
  SelfExtractor extractor(kBuiltProgramFolder, user, progress);
  ASSERT_EQ(extractor.Create(archive), SelfExtractorOutcome::kCreated);
  // The executable runs in inner, so "./x/../../evil.txt" would resolve to elsewhere/evil.txt;
  // both that folder and the archive's folder are checked.
  const std::string inner = elsewhere.MakeFolder("inner/");
  const RunResult run = RunIn(inner, folder / "mixed.exe");
  // Exit status 1 reports that some entry was refused, while the remaining entries are still
  // written.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("File ./x/../../evil.txt not created\n"), std::string::npos) << run.err;
  EXPECT_FALSE(PathExists(elsewhere / "evil.txt"));
  EXPECT_FALSE(PathExists(folder / "evil.txt"));
  // The drive prefix is dropped and backslashes become slashes, giving a relative path.
  EXPECT_EQ(ReadFile(inner + "Docs/Mail/note.txt"), "from windows");
  // For a name with a drive prefix the byte 0xE9 is converted, coming out as the two bytes 0xC3
  // 0xA9.
  EXPECT_EQ(ReadFile(inner + "Docs/caf\xC3\xA9.txt"), "cp1252 name");
  // A name made here is written with its own bytes.
  EXPECT_EQ(ReadFile(inner + "home/u/caf\xE9.txt"), "latin-1 name");
}

TEST(SelfExtractor, TheStubPrintsControlCharactersInNamesEscaped) {
  TestFolder folder, elsewhere;
  const std::string archive = WriteTestArchive(
      folder / "hostile.all", {{"/h/\x1b]0;owned\x07\tb.txt", "x"}, {"/x/../\x1b[2J.txt", "y"}});
  ScriptedUser user;
  SilentProgress progress;
  ASSERT_EQ(SelfExtractor(kBuiltProgramFolder, user, progress).Create(archive),
            SelfExtractorOutcome::kCreated);
  const std::string executable = folder / "hostile.exe";

  // Each control byte, tab included, is printed as a backslash, "x" and two hex digits, so a tab
  // becomes "\x09"; the ".." entry is listed even though extraction refuses it.
  const RunResult list = RunIn(elsewhere.path(), executable, "--list");
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, "1\t/h/\\x1b]0;owned\\x07\\x09b.txt\n1\t/x/../\\x1b[2J.txt\n2 file(s).\n");
  const RunResult run = RunIn(elsewhere.path(), executable);
  EXPECT_EQ(run.status, 1);
  // The file is still created under its raw name; only the printed form is escaped.
  EXPECT_EQ(ReadFile(elsewhere / "h/\x1b]0;owned\x07\tb.txt"), "x");
  EXPECT_NE(run.out.find("./h/\\x1b]0;owned\\x07\\x09b.txt\n"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("File ./x/../\\x1b[2J.txt not created\n"), std::string::npos) << run.err;
  // Neither byte 0x1b nor 0x07 may reach any of the three outputs.
  for (const std::string& printed : {list.out, run.out, run.err}) {
    EXPECT_EQ(printed.find_first_of("\x1b\x07"), std::string::npos) << printed;
  }
}

// The folder named on the command line is taken as it stands; no link below it is followed.
TEST(SelfExtractor, TheStubFollowsNoLinkBelowTheChosenFolder) {
  TestFolder folder, target, elsewhere;
  const std::string archive = WriteTestArchive(
      folder / "links.all", {{"/sub/planted.txt", "bad"}, {"/deep/er/x.txt", "bad"},
                             {"/fine/ok.txt", "ok"}});
  ScriptedUser user;
  SilentProgress progress;
  SelfExtractor extractor(kBuiltProgramFolder, user, progress);
  ASSERT_EQ(extractor.Create(archive), SelfExtractorOutcome::kCreated);
  // "chosen" is a link to real and is accepted as the named folder, but sub and deep inside real
  // are links to elsewhere and must not be followed.
  const std::string real = target.MakeFolder("real");
  ASSERT_EQ(::symlink(real.c_str(), (target / "chosen").c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.path().c_str(), (target / "real/sub").c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.path().c_str(), (target / "real/deep").c_str()), 0);
  const RunResult run = RunIn(target.path(), folder / "links.exe", "chosen");
  EXPECT_EQ(run.status, 1);
  // Each refusal adds an indented line naming the linked folder on its path, here chosen/deep for
  // the deeper file chosen/deep/er/x.txt.
  EXPECT_NE(run.err.find("File chosen/sub/planted.txt not created\n"
                         "  (chosen/sub is a symbolic link)\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("File chosen/deep/er/x.txt not created\n"
                         "  (chosen/deep is a symbolic link)\n"),
            std::string::npos)
      << run.err;
  // Nothing reached elsewhere through either link.
  EXPECT_EQ(Names(elsewhere.path()), std::vector<std::string>{});
  // An entry whose path crosses no link is written through chosen into real.
  EXPECT_EQ(ReadFile(real + "/fine/ok.txt"), "ok");
}

TEST(SelfExtractor, AProtectedArchiveAsksForItsPin) {
  TestFolder folder, elsewhere;
  // A generation-3 archive protected by the pin 4711.
  const std::string archive =
      WriteTestArchive(folder / "locked.all", {{"/p/secret.txt", "behind a pin"}},
                       Generation::k3, 4711);
  ScriptedUser user;
  SilentProgress progress;
  ASSERT_EQ(SelfExtractor(kBuiltProgramFolder, user, progress).Create(archive),
            SelfExtractorOutcome::kCreated);
  const std::string executable = folder / "locked.exe";

  // Without arguments no pin is given, since the new session has no terminal to ask on; that case
  // and the wrong pin 4712 both fail with the same message and write nothing.
  for (const std::string wrong : {"", "--pin 4712"}) {
    const RunResult refused = RunIn(elsewhere.path(), executable, wrong);
    EXPECT_EQ(refused.status, 1) << wrong;
    EXPECT_EQ(refused.err, "Incorrect Password\n") << wrong;
    EXPECT_TRUE(Names(elsewhere.path()).empty());
  }
  const RunResult opened = RunIn(elsewhere.path(), executable, "--pin 4711");
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_EQ(ReadFile(elsewhere / "p/secret.txt"), "behind a pin");
}

TEST(SelfExtractor, ADamagedStreamWritesNothingAndKeepsTheOldFile) {
  TestFolder folder, elsewhere;
  const std::string archive = WriteTestArchive(folder / "d.all", {{"/d/a.txt", NoiseBytes(5000, 1)},
                                                                  {"/d/b.txt", "fine"}});
  // Damage the middle of the first stream.
  std::string bytes = ReadFile(archive);
  const ArchiveReader reader(archive);
  const auto first = reader.Entries()[0];
  // XOR with 0x55 flips four bits of one byte halfway into the first entry's compressed data,
  // whose offset and size are read before the bytes are written back.
  bytes[static_cast<size_t>(first.stream_offset + first.compressed_size / 2)] ^= 0x55;
  testing::WriteFile(archive, bytes);
  // An existing file at the same path must survive the failed extraction.
  elsewhere.Write("d/a.txt", "the good old file");
  ScriptedUser user;
  SilentProgress progress;
  // Create runs after the damage, so the executable carries the damaged archive.
  ASSERT_EQ(SelfExtractor(kBuiltProgramFolder, user, progress).Create(archive),
            SelfExtractorOutcome::kCreated);

  const RunResult run = RunIn(elsewhere.path(), folder / "d.exe");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("File ./d/a.txt not created\n"), std::string::npos) << run.err;
  // The second line says the library's code in words.
  EXPECT_NE(run.err.find("File ./d/a.txt not created\n  (its compressed data is damaged "
                         "(error -4: the data fails its integrity check))\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadFile(elsewhere / "d/a.txt"), "the good old file");
  // The second entry does not depend on the first and still extracts.
  EXPECT_EQ(ReadFile(elsewhere / "d/b.txt"), "fine");
  // Only the two names remain, so no temporary or partial file is left beside them.
  EXPECT_EQ(Names(elsewhere / "d"), (std::vector<std::string>{"a.txt", "b.txt"}));
}

struct RefusedCase {
  const char* name;
  Generation generation;
  // Left null, the archive is used as written.
  const char* version_line;  // replaces the second line when set
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class SelfExtractorRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SelfExtractorRefuses, ArchivesWithoutAnExactVersionLine) {
  TestFolder folder;
  std::string archive = WriteTestArchive(folder / "old.all", {{"C:\\a.txt", "a"}},
                                         GetParam().generation);
  // Swaps the version line inside the archive's leading text.
  if (GetParam().version_line != nullptr) {
    std::string bytes = ReadFile(archive);
    const std::string from = "\r\nVersion 3.0\r\n";
    const std::string to = std::string("\r\n") + GetParam().version_line + "\r\n";
    bytes.replace(bytes.find(from), from.size(), to);
    // The first byte is treated as a length and shifts by the size difference: "Version 3.0 beta"
    // is 5 bytes longer than "Version 3.0", so it rises by 5, while "version 3.0" leaves it
    // unchanged.
    const uint32_t length = bytes[0] + static_cast<uint32_t>(to.size() - from.size());
    bytes[0] = static_cast<char>(length);
    testing::WriteFile(archive, bytes);
  }
  ScriptedUser user;
  SilentProgress progress;
  EXPECT_EQ(SelfExtractor(kBuiltProgramFolder, user, progress).Create(archive),
            SelfExtractorOutcome::kRefused);
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{
                              "Version 2 or higher archive (.all) file required to create "
                              "self-extracting executable."}));
  // A refused archive leaves nothing but itself, with no executable and no temporary file.
  EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"old.all"}));
}

// The generation-1 archive has no version line to replace; the other two alter the line of a
// generation-3 archive.
INSTANTIATE_TEST_SUITE_P(
    VersionLines, SelfExtractorRefuses,
    ::testing::Values(RefusedCase{"generation1", Generation::k1, nullptr},
                      RefusedCase{"textAround", Generation::k3, "Version 3.0 beta"},
                      RefusedCase{"lowerCase", Generation::k3, "version 3.0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelfExtractor, AcceptsGenerationTwoAndReplacesAnExistingExecutable) {
  TestFolder folder, elsewhere;
  const std::string archive =
      WriteTestArchive(folder / "two.all", {{"C:\\g2\\x.txt", "second generation"}},
                       Generation::k2);
  // An existing executable with other content must be replaced as a whole, which the full-content
  // comparison below checks.
  folder.Write("two.exe", "an old executable");
  ScriptedUser user;
  SilentProgress progress;
  ASSERT_EQ(SelfExtractor(kBuiltProgramFolder, user, progress).Create(archive),
            SelfExtractorOutcome::kCreated);
  EXPECT_EQ(ReadFile(folder / "two.exe"),
            ReadFile(kBuiltProgramFolder + kExtractorStubName) + ReadFile(archive));
  const RunResult run = RunIn(elsewhere.path(), folder / "two.exe");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(elsewhere / "g2/x.txt"), "second generation");
}

TEST(SelfExtractor, AMissingStubOrAnUnwritableOutputLeavesNoExecutable) {
  TestFolder folder, empty_program;
  const std::string archive = WriteTestArchive(folder / "a.all", {{"/a.txt", "a"}});
  ScriptedUser user;
  SilentProgress progress;
  // The program folder has no stub, so creation fails with a single error naming the stub path it
  // looked for.
  EXPECT_EQ(SelfExtractor(empty_program.path(), user, progress).Create(archive),
            SelfExtractorOutcome::kFailed);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].kind, MessageKind::kError);
  EXPECT_NE(user.messages[0].text.find(empty_program.path() + "selfex.dat"), std::string::npos);
  // Only the archive is left in its folder.
  EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"a.all"}));

  // A folder where the executable should go: the rename fails, the temporary file goes.
  folder.MakeFolder("a.exe");
  ScriptedUser second;
  EXPECT_EQ(SelfExtractor(kBuiltProgramFolder, second, progress).Create(archive),
            SelfExtractorOutcome::kFailed);
  ASSERT_EQ(second.messages.size(), 1u);
  // rfind(prefix, 0) == 0 checks that the message begins with the path and " not created: ".
  EXPECT_EQ(second.messages[0].text.rfind(folder / "a.exe not created: ", 0), 0u)
      << second.messages[0].text;
  // Only the archive and the blocking folder remain, so the temporary file was removed.
  EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"a.all", "a.exe"}));
  EXPECT_TRUE(FolderExists(folder / "a.exe"));
}

}  // namespace
}  // namespace tarnvel
