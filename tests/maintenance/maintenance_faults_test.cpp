// Restore and Delete Selected Items with each of their file calls failing in turn: a restore
// never leaves a half-written file under an entry's name (the file there before stays as it
// was) and names every file it could not make; a rewrite leaves the old archive byte for
// byte unless it completed.

#include <gtest/gtest.h>

#include <set>

#include "archive/archive_reader.h"
#include "maintenance/archive_maintenance.h"
#include "maintenance/fixture_archives.h"
#include "maintenance/restore_operation.h"
#include "platform/file_calls.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/faulty_file_calls.h"
#include "support/noise_bytes.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FaultyFileCalls;
using testing::FileCall;
using testing::FixtureEntry;
using testing::ReadFile;
using testing::ScriptedUser;
using testing::TestFolder;

// Every name below folder, folders included, relative to it.
void NamesBelow(const std::string& folder, const std::string& prefix,
                std::set<std::string>& names) {
  for (const auto& entry : ListFolder(folder)) {
    names.insert(prefix + entry.name);
    if (entry.kind == FolderEntry::Kind::kFolder) {
      NamesBelow(JoinPath(folder, entry.name), prefix + entry.name + "/", names);
    }
  }
}

// Runs run_and_check once without a fault to learn how many calls of kind it makes, then
// again for every k with call k of kind failing.
template <typename RunAndCheck>
void FailEachInTurn(FileCall kind, const RunAndCheck& run_and_check) {
  FaultyFileCalls counting;
  run_and_check(counting, /*faulty=*/false);
  const int calls = counting.Count(kind);
  ASSERT_GT(calls, 0);
  for (int k = 1; k <= calls; ++k) {
    SCOPED_TRACE(std::string(testing::FileCallName(kind)) + " " + std::to_string(k) + " of " +
                 std::to_string(calls));
    FaultyFileCalls faulty;
    faulty.Fail(kind, k, EIO);
    run_and_check(faulty, /*faulty=*/true);
    EXPECT_EQ(faulty.failures(), 1);
  }
}

class RestoreFaults : public ::testing::TestWithParam<FileCall> {};

TEST_P(RestoreFaults, EachCallFailingInTurnLeavesNoHalfWrittenFile) {
  FailEachInTurn(GetParam(), [](FaultyFileCalls& calls, bool faulty) {
    TestFolder folder;
    const std::string kept = folder.Write("dest/keep.txt", "the user's own copy");
    const std::vector<FixtureEntry> entries = {
        {kept, testing::NoiseBytes(150000, 3)},
        {folder / "dest/new/made.txt", "made", 33},
        {folder / "dest/empty", ""},
    };
    ScriptedUser user;
    SilentProgress progress;
    ArchiveMaintenance window(user, progress);
    ASSERT_TRUE(
        window.OpenArchive(testing::MakeArchive(folder / "r.all", Generation::k3, entries)));
    window.SelectAll1Click();
    RestoreResult result;
    {
      ScopedFileCalls installed(calls);
      ASSERT_TRUE(window.ReadyToRestore());
      result = window.RestoreSelected("");
    }
    if (!faulty) {
      ASSERT_TRUE(result.failed.empty());
      return;
    }
    EXPECT_EQ(result.restored.size() + result.failed.size(), entries.size());
    const std::set<std::string> failed(result.failed.begin(), result.failed.end());
    for (const auto& entry : entries) {
      if (!failed.contains(entry.path)) {
        EXPECT_EQ(ReadFile(entry.path), entry.content) << entry.path;
        continue;
      }
      if (entry.path == kept) {
        EXPECT_EQ(ReadFile(kept), "the user's own copy");
      } else {
        EXPECT_FALSE(PathExists(entry.path)) << entry.path;
      }
    }
    // Each failed file is named in the closing message, after a message that says why.
    EXPECT_EQ(user.Texts().back(), RestoreClosingText(result));
    if (!result.failed.empty()) {
      EXPECT_GE(user.messages.size(), 2u);
    }
    std::set<std::string> names;
    NamesBelow(folder / "dest", "", names);
    for (const auto& name : names) {
      EXPECT_EQ(name.find(".tarnvel-"), std::string::npos) << name;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Calls, RestoreFaults,
                         ::testing::Values(FileCall::kOpen, FileCall::kCreate, FileCall::kRead,
                                           FileCall::kWrite, FileCall::kRename,
                                           FileCall::kMakeFolder, FileCall::kChangeMode),
                         [](const auto& info) { return testing::FileCallName(info.param); });

class RewriteFaults : public ::testing::TestWithParam<FileCall> {};

TEST_P(RewriteFaults, EachCallFailingInTurnKeepsTheOldArchiveByteForByte) {
  FailEachInTurn(GetParam(), [](FaultyFileCalls& calls, bool faulty) {
    TestFolder folder;
    const std::string archive =
        testing::MakeArchive(folder / "a.all", Generation::k3,
                             {{"/d/one.txt", testing::NoiseBytes(150000, 4)},
                              {"/d/two.txt", "22"},
                              {"/d/three.txt", testing::NoiseBytes(90000, 5)}});
    const std::string before = ReadFile(archive);
    ScriptedUser user;
    SilentProgress progress;
    ArchiveMaintenance window(user, progress);
    ASSERT_TRUE(window.OpenArchive(archive));
    window.SelectEntries({1});
    user.answers.push_back(true);
    bool deleted = false;
    std::string thrown;  // the window shows a failure that escapes a command in an error box
    {
      ScopedFileCalls installed(calls);
      try {
        deleted = window.DeleteSelectedItems();
      } catch (const std::exception& error) {
        thrown = error.what();
      }
    }
    std::set<std::string> names;
    NamesBelow(folder.path(), "", names);
    EXPECT_EQ(names, std::set<std::string>{"a.all"});
    if (!faulty) {
      ASSERT_TRUE(deleted);
      return;
    }
    if (ReadFile(archive) == before) {
      EXPECT_FALSE(deleted);
      const bool told = !thrown.empty() || (!user.messages.empty() &&
                                            user.messages.back().kind == MessageKind::kError);
      EXPECT_TRUE(told);
    } else {
      // Complete: only a failure after the rewrite (reading the new archive back) can be left.
      std::vector<std::string> paths;
      for (const auto& entry : ArchiveReader(archive).Entries()) paths.push_back(entry.path);
      EXPECT_EQ(paths, (std::vector<std::string>{"/d/one.txt", "/d/three.txt"}));
      EXPECT_TRUE(deleted || !thrown.empty());
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Calls, RewriteFaults,
                         ::testing::Values(FileCall::kOpen, FileCall::kCreate, FileCall::kRead,
                                           FileCall::kWrite, FileCall::kSync, FileCall::kRename,
                                           FileCall::kChangeMode),
                         [](const auto& info) { return testing::FileCallName(info.param); });

}  // namespace
}  // namespace tarnvel
