// Archives whose damage is not in a stream's bytes: a data section that holds more than its
// entries, a data section cut short, a catalogue ending inside a record. Each is named as
// damage; what is intact still opens, lists and restores, and no file gets wrong bytes.

#include <gtest/gtest.h>

#include "maintenance/archive_maintenance.h"
#include "maintenance/archive_verifier.h"
#include "maintenance/fixture_archives.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::ArchiveParts;
using testing::FixtureEntry;
using testing::ReadFile;
using testing::ScriptedUser;
using testing::TestFolder;

const std::vector<FixtureEntry> kFiles = {
    {"/d/a.txt", "alpha"}, {"/d/b.txt", "bravo"}, {"/d/c.txt", "charlie"}};

std::string ContentOf(const std::string& path) {
  for (const auto& file : kFiles) {
    if (file.path == path) return file.content;
  }
  return {};
}

class DamagedArchiveTest : public ::testing::Test {
 protected:
  // Opens the archive, restores every entry below out, and checks that every file written
  // holds exactly its archived bytes.
  RestoreResult RestoreAll(const std::string& archive) {
    const std::string out = folder.MakeFolder("out");
    window.SelectAll1Click();
    const RestoreResult result = window.RestoreSelected(out);
    for (const auto& path : result.restored) {
      EXPECT_EQ(ReadFile(path), ContentOf(path.substr(WithoutTrailingSlash(out).size()))) << path;
    }
    EXPECT_EQ(result.failed.empty(), user.Texts().back() == "Restore Complete") << archive;
    return result;
  }

  TestFolder folder;
  ScriptedUser user;
  SilentProgress progress;
  ArchiveMaintenance window{user, progress};
};

// Sizes too small for the one stream: its last bytes belong to no entry, so the entries read
// from it cannot be trusted and none is put in place.
TEST_F(DamagedArchiveTest, AGenerationOneStreamLongerThanItsEntriesRestoresNothing) {
  for (const size_t size_line : {size_t{1}, size_t{5}}) {
    ArchiveParts parts = testing::MakeArchiveParts(Generation::k1, kFiles);
    parts.lines[size_line] = std::to_string(std::stoi(parts.lines[size_line]) - 1);
    testing::WriteRawArchive(folder / "long.all", parts.lines, parts.data);
    user.messages.clear();
    ASSERT_TRUE(window.OpenArchive(folder / "long.all"));
    const RestoreResult result = RestoreAll(folder / "long.all");
    EXPECT_TRUE(result.restored.empty()) << size_line;
    EXPECT_EQ(result.failed.size(), 3u);
    ASSERT_EQ(user.messages.size(), 2u);
    EXPECT_EQ(user.messages[0].text, "File " + result.failed[0] +
                                         " not created\nits data section holds 1 bytes more "
                                         "than its entries");
    RemoveTree(folder / "out");
  }
}

// Cut after the first entry's stream and inside the second: the catalogue is whole, so the
// archive opens, says which entries are cut, and the first entry restores.
TEST_F(DamagedArchiveTest, AnArchiveCutShortOpensAndRestoresItsIntactEntries) {
  for (const Generation generation : {Generation::k2, Generation::k3}) {
    const ArchiveParts parts = testing::MakeArchiveParts(generation, kFiles);
    testing::WriteRawArchive(folder / "cut.all", parts.lines, parts.data);
    const int64_t first_stream = std::stoi(parts.lines[generation == Generation::k3 ? 7 : 5]);
    const int64_t data_start = 8 + static_cast<int64_t>(JoinCatalogueLines(parts.lines).size());
    testing::CutFile(folder / "cut.all", data_start + first_stream + 10);
    user.messages.clear();
    ASSERT_TRUE(window.OpenArchive(folder / "cut.all"));
    EXPECT_EQ(window.catalogue().EntryCount(), 3);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].kind, MessageKind::kWarning);
    EXPECT_EQ(user.messages[0].text, "The archive " + (folder / "cut.all") +
                                         " is damaged: it is cut short; entries 1, 2 cannot "
                                         "be restored.");
    std::vector<int32_t> problems;
    for (const auto& problem : ArchiveVerifier(window.catalogue(), progress).Run()) {
      problems.push_back(problem.entry);
    }
    EXPECT_EQ(problems, (std::vector<int32_t>{1, 2, -1}));  // -1: the data section is short
    user.messages.clear();
    const RestoreResult result = RestoreAll(folder / "cut.all");
    EXPECT_EQ(result.restored.size(), 1u);
    EXPECT_EQ(result.failed.size(), 2u);
    ASSERT_EQ(user.messages.size(), 3u);  // one for each cut entry, then the closing message
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(user.messages[i].text.rfind("File " + result.failed[i] + " not created\n", 0), 0u);
    }
    RemoveTree(folder / "out");
  }
}

TEST_F(DamagedArchiveTest, AGenerationOneCatalogueEndingInsideARecordListsTheWholeRecords) {
  ArchiveParts parts = testing::MakeArchiveParts(Generation::k1, kFiles);
  parts.lines.pop_back();  // the last record keeps its path but lost its size
  testing::WriteRawArchive(folder / "rec.all", parts.lines, parts.data);
  ASSERT_TRUE(window.OpenArchive(folder / "rec.all"));
  EXPECT_EQ(window.catalogue().EntryCount(), 2);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].text, "The archive " + (folder / "rec.all") +
                                       " is damaged: its catalogue ends inside a record, "
                                       "which is left out.");
  const auto problems = ArchiveVerifier(window.catalogue(), progress).Run();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].text,
            "The archive " + (folder / "rec.all") + ": its catalogue ends inside a record");
  user.messages.clear();
  const RestoreResult result = RestoreAll(folder / "rec.all");
  EXPECT_EQ(result.restored.size(), 2u);
  EXPECT_TRUE(result.failed.empty());
}

}  // namespace
}  // namespace tarnvel
