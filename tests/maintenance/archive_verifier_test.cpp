// Verify: every entry expanded and measured against its catalogue size, nothing written.

#include "maintenance/archive_verifier.h"

#include <gtest/gtest.h>

#include "maintenance/archive_maintenance.h"
#include "maintenance/fixture_archives.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::ArchiveParts;
using testing::FixtureEntry;
using testing::TestFolder;

// Each case builds an archive of three entries in one generation, lets change alter catalogue
// lines or data bytes, and may append after_data to the written file. Verify must then report
// exactly the listed entry indices, in order. -1 marks a problem that belongs to no entry, such as
// stray bytes. Flipping a bit ten bytes before the end of the data damages the last entry, /c,
// hence {2}.
TEST(ArchiveVerifier, FindsEveryEntryThatDisagreesWithItsCatalogue) {
  const std::vector<FixtureEntry> files = {{"/a", "alpha"}, {"/b", "bravo"}, {"/c", "charlie"}};
  const struct {
    const char* name;
    Generation generation;
    std::function<void(ArchiveParts&)> change;
    // Entry indices Run is expected to report, in its order; -1 stands for bytes no entry owns.
    std::vector<int32_t> problems;
    // Appended by reading the whole file and writing it back; the empty default leaves the file
    // unchanged.
    std::string after_data = "";  // bytes written after the data section
  } cases[] = {
      {"sound generation 1", Generation::k1, [](ArchiveParts&) {}, {}},
      {"sound generation 2", Generation::k2, [](ArchiveParts&) {}, {}},
      {"sound generation 3", Generation::k3, [](ArchiveParts&) {}, {}},
      {"generation 3 size too small", Generation::k3, [](ArchiveParts& p) { p.lines[11] = "4"; }, {1}},
      {"generation 2 size too large", Generation::k2, [](ArchiveParts& p) { p.lines[4] = "6"; }, {0}},
      {"generation 3 stream bytes changed", Generation::k3,
       [](ArchiveParts& p) { p.data[p.data.size() - 10] ^= 0x01; }, {2}},
      // In generation 1 an entry that ends early takes every later entry with it.
      {"generation 1 sizes too large", Generation::k1, [](ArchiveParts& p) { p.lines[1] = "7"; }, {2}},
      {"generation 1 sizes too small", Generation::k1, [](ArchiveParts& p) { p.lines[5] = "6"; }, {-1}},
      // Bytes no entry owns, inside the data section or after it.
      {"generation 3 stream no entry owns", Generation::k3,
       [](ArchiveParts& p) { p.data += testing::Bzip2("stray"); }, {-1}},
      {"generation 1 stream no entry owns", Generation::k1,
       [](ArchiveParts& p) { p.data += testing::Bzip2("stray"); }, {-1}},
      {"generation 2 bytes after the data", Generation::k2, [](ArchiveParts&) {}, {-1}, "tail"},
      {"generation 1 bytes after the data", Generation::k1, [](ArchiveParts&) {}, {-1}, "tail"},
  };
  // Each case gets its own folder, window and progress, so no archive or state carries over.
  for (const auto& c : cases) {
    TestFolder folder;
    ArchiveParts parts = testing::MakeArchiveParts(c.generation, files);
    // Applied to the parts before they are written, so the damage is in the file the window opens.
    c.change(parts);
    testing::WriteRawArchive(folder / "v.all", parts.lines, parts.data);
    testing::WriteFile(folder / "v.all", testing::ReadFile(folder / "v.all") + c.after_data);
    testing::ScriptedUser user;
    SilentProgress progress;
    ArchiveMaintenance window(user, progress);
    // The damaged archive must still open; the problems have to come from the verifier, not from
    // opening.
    ASSERT_TRUE(window.OpenArchive(folder / "v.all")) << c.name;
    std::vector<int32_t> entries;
    // Only each problem's entry and the presence of its text are checked.
    for (const auto& problem : ArchiveVerifier(window.catalogue(), progress).Run()) {
      entries.push_back(problem.entry);
      EXPECT_FALSE(problem.text.empty());
    }
    EXPECT_EQ(entries, c.problems) << c.name;
  }
}

}  // namespace
}  // namespace tarnvel
