// Round trip through the real tarnvel-cli of a tree holding what a Linux file system allows:
// odd names, sizes at the bzip2 block edges, read-only files, dates outside the packed range,
// links, a FIFO and files changing while the run reads them. Backup, verify, restore below a
// folder and in place; every file the run did not list as left out must come back with its
// bytes, its date (to two seconds) and its read-only bit.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "core/terminal_text.h"
#include "support/noise_bytes.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::CliResult;
using testing::RunCli;
using testing::TestFolder;

constexpr size_t kBlock = 900000;  // bzip2 block size 9
const std::string kNotRegular = "not a regular file";
const std::string kLineBreak = "name holds a line break";

// What a file must look like after a restore.
struct Expected {
  std::string bytes;
  std::time_t modified = 0;  // as set on the source
  bool read_only = false;
  // Dates outside 1980..2107 are stored as "no time": the restored file keeps the time it was
  // written, so it must lie within the restore run.
  bool dated = true;
};

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// The stored date keeps even seconds only (local time).
std::time_t ToTwoSeconds(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  return seconds - local.tm_sec % 2;
}

void SetModified(const std::string& path, std::time_t seconds) {
  struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::string Repeated(const std::string& piece, size_t size) {
  std::string bytes;
  while (bytes.size() < size) bytes += piece;
  bytes.resize(size);
  return bytes;
}

// The tree below root, and what each regular file must restore to (by path below root).
class TortureTree {
 public:
  explicit TortureTree(std::string root) : root_(std::move(root)) { ::mkdir(root_.c_str(), 0755); }

  void Build() {
    const std::time_t dated = LocalTime(2001, 2, 3, 4, 5, 7);  // odd second: stored as :06
    const std::string deep = [] {
      std::string path;
      for (int level = 0; level < 28; ++level) path += std::string(100, 'a' + level % 26) + "/";
      return path;
    }();
    // Names: spaces, dashes, quotes, globs, backslashes that read like escapes, controls,
    // Unicode, bytes that are not UTF-8, the longest name a folder entry holds.
    const std::vector<std::string> names = {
        "with space.txt", "-leading-dash", "--", " leading and trailing space ", "'single'",
        "\"double\"", "back\\slash", "\\x41 not an escape", "*?[glob]", "tab\tname", "\x1b[31mred",
        "Unicode-\xc3\x84\xc3\xb6-\xe6\x97\xa5\xe6\x9c\xac-\xf0\x9f\x99\x82",
        "latin1-caf\xe9", "bad-\xff\xfe-bytes", ".hidden-file", std::string(255, 'n'),
        Repeated("\xc3\xa9", 254) + "x", "sub/" + std::string(255, 'm'), deep + "bottom.txt"};
    for (size_t i = 0; i < names.size(); ++i) {
      File(names[i], "content of name " + std::to_string(i) + "\n", dated + 2 * i);
    }
    // Sizes around the edges of a bzip2 block, incompressible and repetitive.
    const std::vector<size_t> sizes = {0, 1, 899981, kBlock - 1, kBlock, kBlock + 1};
    for (size_t size : sizes) {
      File("sizes/noise-" + std::to_string(size), testing::NoiseBytes(size, size), dated);
      File("sizes/runs-" + std::to_string(size), Repeated("aaaaab", size), dated);
    }
    File("sizes/three-mb", Repeated("three megabytes of text ", 3 << 20), dated);
    // Read-only files, one of them in a read-only folder.
    File("read-only.txt", "keep me", dated, true);
    File("locked/inside.txt", "in a read-only folder", dated, true);
    // Dates: the ends of the packed range, and outside it on both sides.
    File("dates/1980", "first", LocalTime(1980, 1, 1, 0, 0, 0));
    File("dates/2107", "last", LocalTime(2107, 12, 31, 23, 59, 58));
    File("dates/1975", "before", LocalTime(1975, 6, 1, 12, 0, 0));
    File("dates/1901", "long before", LocalTime(1901, 12, 14, 0, 0, 0));
    File("dates/2200", "after", LocalTime(2200, 1, 1, 0, 0, 0));
    // Hard links: each name is a file of its own in the archive.
    File("links/hard-a", "shared inode", dated);
    Link(::link, root_ + "links/hard-a", "links/hard-b");
    expected_["links/hard-b"] = expected_["links/hard-a"];
    // A link to a file is archived as the file; a link to a folder is not followed.
    Link(::symlink, "hard-a", "links/to-file");
    expected_["links/to-file"] = expected_["links/hard-a"];
    Link(::symlink, "../sizes", "links/to-folder");
    // Left out and listed: a FIFO, a dangling link, names holding a line break (a folder
    // with everything below it).
    Link(::symlink, "nowhere", "special/dangling");
    listed_out_[root_ + "special/dangling"] = kNotRegular;
    ASSERT_EQ(::mkfifo((root_ + "special/fifo").c_str(), 0644), 0);
    listed_out_[root_ + "special/fifo"] = kNotRegular;
    for (const std::string name : {"Icon\r", "line\nfeed", "dir\nbreak/inner.txt"}) {
      Write(name, "left out");
      listed_out_[root_ + name.substr(0, name.find('/'))] = kLineBreak;
    }
    // Left out without a word: a hidden folder and everything below it.
    Write(".hidden-folder/inside.txt", "not taken");
    ASSERT_EQ(::chmod((root_ + "locked").c_str(), 0555), 0);
  }

  const std::string& root() const { return root_; }
  const std::map<std::string, Expected>& expected() const { return expected_; }
  // Full path -> the reason the run gives.
  const std::map<std::string, std::string>& listed_out() const { return listed_out_; }

 private:
  void Write(const std::string& relative, const std::string& bytes) {
    const std::string path = root_ + relative;
    for (size_t slash = path.find('/', root_.size()); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
    testing::WriteFile(path, bytes);
  }
  void File(const std::string& relative, const std::string& bytes, std::time_t modified,
            bool read_only = false) {
    Write(relative, bytes);
    const std::string path = root_ + relative;
    if (read_only) {
      ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    }
    SetModified(path, modified);
    const bool in_range =
        modified >= LocalTime(1980, 1, 1, 0, 0, 0) && modified <= LocalTime(2107, 12, 31, 23, 59, 59);
    expected_[relative] = {bytes, ToTwoSeconds(modified), read_only, in_range};
  }
  void Link(int (*make)(const char*, const char*), const std::string& from,
            const std::string& relative) {
    Write(relative, "");
    ::unlink((root_ + relative).c_str());
    ASSERT_EQ(make(from.c_str(), (root_ + relative).c_str()), 0) << relative;
  }

  std::string root_;
  std::map<std::string, Expected> expected_;
  std::map<std::string, std::string> listed_out_;
};

// Files rewritten while the run reads them: one growing by appends, one replaced whole by a
// rename. Each keeps every state it had, so a restored copy can be checked against them.
class ChangingFiles {
 public:
  explicit ChangingFiles(const std::string& root)
      : growing_(root + "changing/growing.log"), replaced_(root + "changing/replaced.txt") {
    ::mkdir((root + "changing").c_str(), 0755);
    testing::WriteFile(growing_, testing::NoiseBytes(2 * kBlock, 11));
    Replace();
    worker_ = std::thread([this] {
      for (int round = 0; !stop_; ++round) {
        FILE* file = std::fopen(growing_.c_str(), "ab");
        std::fprintf(file, "appended line %d\n", round);
        std::fclose(file);
        Replace();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~ChangingFiles() { Stop(); }
  // Ends the changes and keeps the growing file's last state.
  void Stop() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    if (final_growing_.empty()) final_growing_ = testing::ReadFile(growing_);
  }
  std::string growing_relative() const { return "changing/growing.log"; }
  std::string replaced_relative() const { return "changing/replaced.txt"; }
  // The growing file only ever gained bytes at its end: any copy read is a prefix of it now.
  bool WasGrowing(const std::string& bytes) const {
    return bytes.size() >= 2 * kBlock && final_growing_.compare(0, bytes.size(), bytes) == 0;
  }
  bool WasReplaced(const std::string& bytes) const {
    unsigned version = 0;
    return std::sscanf(bytes.c_str(), "version %u", &version) == 1 && version < versions_ &&
           bytes == Version(version);
  }

 private:
  static std::string Version(unsigned version) {
    return Repeated("version " + std::to_string(version) + "\n", 1000 + 7 * (version % 100));
  }
  void Replace() {
    testing::WriteFile(replaced_ + ".new", Version(versions_));
    std::rename((replaced_ + ".new").c_str(), replaced_.c_str());
    ++versions_;
  }

  std::string growing_, replaced_, final_growing_;
  std::atomic<unsigned> versions_{0};  // written so far
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

// The paths a backup listed as left out on stderr, as printed (escaped for the terminal),
// with the reason: "Not backing up PATH... REASON", or "Failed to backup PATH" and the reason
// on the next line.
std::map<std::string, std::string> LeftOutPaths(const std::string& err) {
  std::map<std::string, std::string> paths;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Not backing up ", 0) == 0) {
      const size_t end = line.rfind("... ");
      paths[line.substr(15, end - 15)] = line.substr(end + 4);
    } else if (line.rfind("Failed to backup ", 0) == 0) {
      std::string reason;
      std::getline(lines, reason);
      paths[line.substr(17)] = reason;
    }
  }
  return paths;
}

class RoundTripTorture : public ::testing::Test {
 protected:
  // Checks every file of tree below restored_root (the place its root came back to).
  void ExpectRestored(const std::string& restored_root, std::time_t run_start,
                      std::time_t run_end) {
    for (const auto& [relative, expected] : tree_.expected()) {
      SCOPED_TRACE(EscapedForTerminal(relative));
      if (left_out_.count(EscapedForTerminal(tree_.root() + relative)) == 1) continue;
      const std::string path = restored_root + relative;
      struct stat st {};
      ASSERT_EQ(::lstat(path.c_str(), &st), 0) << "not restored";
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_TRUE(testing::ReadFile(path) == expected.bytes) << "bytes differ";
      EXPECT_EQ((st.st_mode & 0222) == 0, expected.read_only) << std::oct << st.st_mode;
      if (expected.dated) {
        EXPECT_EQ(st.st_mtime, expected.modified);
      } else {
        EXPECT_GE(st.st_mtime, run_start);
        EXPECT_LE(st.st_mtime, run_end);
      }
    }
    // The changing files came back as one state each of them had.
    for (const auto& relative : {changing_->growing_relative(), changing_->replaced_relative()}) {
      if (left_out_.count(tree_.root() + relative) == 1) continue;
      const std::string bytes = testing::ReadFile(restored_root + relative);
      EXPECT_TRUE(relative == changing_->growing_relative() ? changing_->WasGrowing(bytes)
                                                            : changing_->WasReplaced(bytes))
          << relative << ": " << bytes.size() << " bytes match no state the file had";
    }
    // Nothing of what is left out came back.
    for (const auto& [full, reason] : tree_.listed_out()) {
      EXPECT_NE(::access((restored_root + full.substr(tree_.root().size())).c_str(), F_OK), 0)
          << EscapedForTerminal(full);
    }
    for (const std::string relative : {".hidden-folder", "links/to-folder"}) {
      EXPECT_NE(::access((restored_root + relative).c_str(), F_OK), 0) << relative;
    }
  }

  CliResult Restore(const std::vector<std::string>& more, std::time_t* start, std::time_t* end) {
    std::vector<std::string> args{"restore", archive_};
    args.insert(args.end(), more.begin(), more.end());
    *start = std::time(nullptr);
    CliResult result = RunCli(args);
    *end = std::time(nullptr);
    return result;
  }

  TestFolder program_, target_, work_;
  TortureTree tree_{work_ / "tree/"};
  std::unique_ptr<ChangingFiles> changing_;
  std::string archive_;
  std::map<std::string, std::string> left_out_;  // printed path -> reason
};

TEST_F(RoundTripTorture, EveryFileNotListedAsLeftOutComesBackWithItsBytesDateAndReadOnlyBit) {
  tree_.Build();
  if (HasFatalFailure()) return;
  changing_ = std::make_unique<ChangingFiles>(tree_.root());
  const CliResult backup = RunCli({"--program-folder", program_.path(), "backup", "--target",
                                   target_.path(), "--source", tree_.root(), "--this-time-only"});
  changing_->Stop();
  // Left-out files make the run end with 1; the archive is still placed and printed.
  EXPECT_EQ(backup.status, 1) << backup.err;
  ASSERT_FALSE(backup.out.empty()) << backup.err;
  archive_ = backup.out.substr(backup.out.rfind('\n', backup.out.size() - 2) + 1);
  archive_.pop_back();
  left_out_ = LeftOutPaths(backup.err);
  // Exactly the special files and the names with line breaks are listed as left out, with
  // their reasons (the changing files may be, when the run caught them mid-change). A name
  // with a break is matched by its part before the break: how the break is shown is the
  // business of the test below.
  auto unexpected = left_out_;
  for (const auto& [full, reason] : tree_.listed_out()) {
    const std::string printed = EscapedForTerminal(full.substr(0, full.find_first_of("\r\n")));
    const auto listed = std::find_if(unexpected.begin(), unexpected.end(), [&](const auto& line) {
      return line.first.rfind(printed, 0) == 0 && line.second == reason;
    });
    if (listed == unexpected.end()) {
      ADD_FAILURE() << printed << " not listed in:\n" << backup.err;
    } else {
      unexpected.erase(listed);
    }
  }
  unexpected.erase(tree_.root() + changing_->growing_relative());
  unexpected.erase(tree_.root() + changing_->replaced_relative());
  EXPECT_TRUE(unexpected.empty()) << "unexpectedly left out: " << unexpected.begin()->first;

  const CliResult verify = RunCli({"verify", archive_});
  EXPECT_EQ(verify.status, 0) << verify.err;
  EXPECT_EQ(verify.err, "");

  std::time_t start = 0, end = 0;
  const std::string below = work_ / "restored";
  const CliResult restored = Restore({"--to", below}, &start, &end);
  EXPECT_EQ(restored.status, 0) << restored.err;
  ExpectRestored(below + tree_.root(), start, end);

  // In place: the tree moved away, and every file comes back to where it was.
  ASSERT_EQ(::chmod((tree_.root() + "locked").c_str(), 0755), 0);
  ASSERT_EQ(std::rename(tree_.root().c_str(), (work_ / "moved").c_str()), 0);
  const CliResult in_place = Restore({}, &start, &end);
  EXPECT_EQ(in_place.status, 0) << in_place.err;
  ExpectRestored(tree_.root(), start, end);
}

// The same tree gives the same archive, byte for byte, on one thread and on two.
TEST_F(RoundTripTorture, OneThreadAndTwoWriteTheSameArchive) {
  tree_.Build();
  if (HasFatalFailure()) return;
  std::vector<std::string> archives;
  for (const char* threads : {"1", "2"}) {
    TestFolder program, target;
    const CliResult backup =
        RunCli({"--program-folder", program.path(), "backup", "--target", target.path(),
                "--source", tree_.root(), "--this-time-only", "--threads", threads});
    EXPECT_EQ(backup.status, 1) << backup.err;  // the special files are left out
    ASSERT_FALSE(backup.out.empty()) << backup.err;
    std::string path = backup.out.substr(backup.out.rfind('\n', backup.out.size() - 2) + 1);
    path.pop_back();
    archives.push_back(testing::ReadFile(path));
  }
  EXPECT_TRUE(archives[0] == archives[1]);  // not EXPECT_EQ: megabytes of output
}

// The run's log already shows the break escaped; the command line must not escape it again.
TEST(LeftOutNames, ALineBreakIsShownOnceEscapedOnTheCommandLine) {
  TestFolder program, target, source;
  source.Write("Icon\r", "left out");
  source.Write("dir\nbreak/inner.txt", "left out");
  source.Write("kept.txt", "kept");
  const CliResult backup = RunCli({"--program-folder", program.path(), "backup", "--target",
                                   target.path(), "--source", source.path(), "--this-time-only"});
  EXPECT_EQ(backup.status, 1);
  for (const std::string name : {"Icon\\x0d", "dir\\x0abreak"}) {
    EXPECT_NE(backup.err.find("Not backing up " + source / name + "... " + kLineBreak + "\n"),
              std::string::npos)
        << backup.err;
  }
}

}  // namespace
}  // namespace tarnvel
