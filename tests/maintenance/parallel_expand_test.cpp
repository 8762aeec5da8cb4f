// Restore, verify and Find in Files with entries expanded on worker threads: for every archive,
// sound or damaged anywhere in its data, two threads give what one thread gives: the same
// files with the same bytes, the same messages in the same order, the same ids. A big entry
// streams through a budget far smaller than itself.

#include <gtest/gtest.h>

#include <map>

#include "archive/archive_reader.h"
#include "maintenance/archive_maintenance.h"
#include "maintenance/archive_verifier.h"
#include "maintenance/find_in_files.h"
#include "maintenance/fixture_archives.h"
#include "maintenance/parallel_entry_expander.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/noise_bytes.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FixtureEntry;
using testing::ReadFile;
using testing::RecordedMessage;
using testing::ScriptedUser;
using testing::TestFolder;

// Small and empty files, one read-only, and one of several pieces with the word at its end.
std::vector<FixtureEntry> Files() {
  std::string big;
  for (int i = 0; i < 16; ++i) big += testing::NoiseBytes(20000, 3);
  return {{"/d/a.txt", "alpha word"},
          {"/d/b.txt", ""},
          {"/d/big.bin", big + "word"},
          {"/d/e/c.txt", std::string(5000, 'c'), 33},
          {"/d/e/d.txt", "no match here"},
          {"/d/f.txt", "word word"}};
}

// Every file below folder with its bytes, by path relative to folder.
void CollectFiles(const std::string& root, const std::string& below,
                  std::map<std::string, std::string>* files) {
  for (const auto& entry : ListFolder(root + below)) {
    const std::string path = below + "/" + entry.name;
    if (entry.kind == FolderEntry::Kind::kFolder) {
      CollectFiles(root, path, files);
    } else {
      (*files)[path] = ReadFile(root + path);
    }
  }
}

// What a user sees of verify, restore and Find in Files on one archive with threads.
struct Outcome {
  std::vector<std::string> problems;
  std::vector<RecordedMessage> restore_messages;
  std::vector<std::string> restored, failed;
  std::map<std::string, std::string> files;
  std::vector<RecordedMessage> search_messages;
  std::vector<int32_t> found;
  bool operator==(const Outcome&) const = default;
};

// Everything but the files' bytes, for a readable failure.
void PrintTo(const Outcome& outcome, std::ostream* out) {
  for (const auto& text : outcome.problems) *out << "\nproblem: " << text;
  for (const auto& message : outcome.restore_messages) *out << "\nrestore: " << message.text;
  for (const auto& path : outcome.restored) *out << "\nrestored: " << path;
  for (const auto& path : outcome.failed) *out << "\nfailed: " << path;
  for (const auto& [path, bytes] : outcome.files) *out << "\nfile: " << path << " " << bytes.size();
  for (const auto& message : outcome.search_messages) *out << "\nsearch: " << message.text;
  for (const int32_t id : outcome.found) *out << "\nfound: " << id;
}

Outcome RunAll(const std::string& archive, const std::string& out, int threads) {
  Outcome outcome;
  ScriptedUser user;
  SilentProgress progress;
  ArchiveMaintenance window(user, progress);
  if (!window.OpenArchive(archive)) return outcome;
  for (const auto& problem : ArchiveVerifier(window.catalogue(), progress, threads).Run()) {
    outcome.problems.push_back(problem.text);
  }
  user.messages.clear();
  window.SetRestoreThreads(threads);
  window.SelectAll1Click();
  EXPECT_TRUE(window.ReadyToRestore());
  const RestoreResult result = window.RestoreSelected(out);
  outcome.restore_messages = user.messages;
  const size_t root = WithoutTrailingSlash(out).size();
  for (const auto& path : result.restored) outcome.restored.push_back(path.substr(root));
  for (const auto& path : result.failed) outcome.failed.push_back(path.substr(root));
  CollectFiles(WithoutTrailingSlash(out), "", &outcome.files);
  user.messages.clear();
  FindInFiles search(window, user, progress, threads);
  outcome.found = search.SearchBtnClick("word", "").found_entries;
  outcome.search_messages = user.messages;
  return outcome;
}

TEST(ParallelExpand, TwoThreadsGiveWhatOneGivesOnSoundAndDamagedArchives) {
  for (const Generation generation : {Generation::k2, Generation::k3}) {
    TestFolder folder;
    const std::string original =
        ReadFile(testing::MakeArchive(folder / "good.all", generation, Files()));
    const int64_t data_size =
        static_cast<int64_t>(testing::MakeArchiveParts(generation, Files()).data.size());
    const int64_t data_start = static_cast<int64_t>(original.size()) - data_size;
    // The sound archive, then damage at points spread over the data section: every stream's
    // first bytes, and points inside the big stream.
    std::vector<int64_t> offsets = {-1};
    for (int64_t at = data_start; at < static_cast<int64_t>(original.size()); at += data_size / 12) {
      offsets.push_back(at);
    }
    const ArchiveReader reader(folder / "good.all");
    for (const auto& entry : reader.Entries()) offsets.push_back(entry.stream_offset + 20);
    int differing_damage = 0;
    Outcome sound;
    for (const int64_t offset : offsets) {
      const std::string archive = folder / "damaged.all";
      testing::WriteFile(archive, original);
      if (offset >= 0) {
        testing::DamageRegion(archive, offset, 2, static_cast<char>(original[offset] ^ 0x5A));
      }
      Outcome by_thread[2];
      for (const int threads : {1, 2}) {
        const std::string out = folder.MakeFolder("out");
        by_thread[threads - 1] = RunAll(archive, out, threads);
        RemoveTree(out);
      }
      EXPECT_EQ(by_thread[0], by_thread[1]) << "generation " << static_cast<int>(generation)
                                            << ", damage at " << offset;
      if (offset < 0) sound = by_thread[0];
      if (!(by_thread[0] == sound)) ++differing_damage;
    }
    // The sound archive restores everything and finds the word; the damage shows.
    EXPECT_TRUE(sound.problems.empty());
    EXPECT_EQ(sound.files.size(), Files().size());
    EXPECT_EQ(sound.files["/d/big.bin"], Files()[2].content);
    EXPECT_EQ(sound.found, (std::vector<int32_t>{0, 2, 5}));
    EXPECT_GT(differing_damage, static_cast<int>(offsets.size()) / 2);
  }
}

// A budget of one byte still lets the entry being taken go on, one piece at a time, and the
// entries planned but passed over are dropped without stopping the rest.
TEST(ParallelExpand, ABigEntryStreamsThroughATinyBudget) {
  TestFolder folder;
  const std::vector<FixtureEntry> files = Files();
  const std::string path = testing::MakeArchive(folder / "a.all", Generation::k3, files);
  ScriptedUser user;
  SilentProgress progress;
  ArchiveMaintenance window(user, progress);
  ASSERT_TRUE(window.OpenArchive(path));
  std::vector<ReadPlan> plans;
  for (int32_t entry = 0; entry < static_cast<int32_t>(files.size()); ++entry) {
    plans.push_back({entry, 4096});
  }
  ParallelEntryExpander expander(window.catalogue(), plans, 2, 1, nullptr);
  for (const size_t index : {size_t{0}, size_t{2}, size_t{5}}) {
    Stream& content = expander.Take(index);
    std::string bytes;
    char piece[4096];
    for (int32_t got = 0; (got = content.Read(piece, sizeof piece)) > 0;) bytes.append(piece, got);
    EXPECT_EQ(bytes, files[index].content) << index;
  }
}

}  // namespace
}  // namespace tarnvel
