// Every region of an archive damaged in turn, through one helper: opening, verify and restore
// must answer with messages, never crash, and never write a file whose bytes are not exactly
// those of an archived file, nor leave a temporary file behind.

#include <gtest/gtest.h>

#include <set>

#include "maintenance/archive_maintenance.h"
#include "maintenance/archive_verifier.h"
#include "maintenance/fixture_archives.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FixtureEntry;
using testing::ReadFile;
using testing::ScriptedUser;
using testing::TestFolder;

// Every file below folder, with its path.
void CollectFiles(const std::string& folder, std::vector<std::string>* files) {
  for (const auto& entry : ListFolder(folder)) {
    const std::string path = folder + "/" + entry.name;
    if (entry.kind == FolderEntry::Kind::kFolder) {
      CollectFiles(path, files);
    } else {
      files->push_back(path);
    }
  }
}

TEST(Corruption, EveryDamagedRegionIsHandled) {
  const std::vector<FixtureEntry> files = {{"/d/a.txt", "alpha alpha alpha"},
                                           {"/d/e/b.txt", std::string(300, 'b') + "end"},
                                           {"C:\\W\\c.txt", ""}};
  std::set<std::string> contents;
  for (const auto& file : files) contents.insert(file.content);
  for (const Generation generation : {Generation::k1, Generation::k2, Generation::k3}) {
    TestFolder folder;
    const std::string original =
        ReadFile(testing::MakeArchive(folder / "good.all", generation, files));
    int opened = 0;
    for (size_t offset = 0; offset < original.size(); ++offset) {
      for (const int length : {1, 3}) {
        const std::string damaged = folder / "damaged.all";
        testing::WriteFile(damaged, original);
        testing::DamageRegion(damaged, static_cast<int64_t>(offset), length,
                              static_cast<char>(original[offset] ^ 0x5A));
        ScriptedUser user;
        user.texts.push_back(std::nullopt);  // a damaged third line asks for a PIN: Cancel
        SilentProgress progress;
        ArchiveMaintenance window(user, progress);
        if (!window.OpenArchive(damaged)) {
          ASSERT_EQ(user.messages.size(), 1u) << offset;  // "Incorrect Password" included
          EXPECT_FALSE(user.messages[0].text.empty());
          continue;
        }
        ++opened;
        ArchiveVerifier(window.catalogue(), progress).Run();
        const std::string out = folder.MakeFolder("out");
        window.SelectAll1Click();
        const RestoreResult result = window.RestoreSelected(out);
        std::vector<std::string> written;
        CollectFiles(WithoutTrailingSlash(out), &written);
        EXPECT_EQ(written.size(), result.restored.size()) << "offset " << offset;
        for (const auto& path : written) {
          EXPECT_EQ(contents.count(ReadFile(path)), 1u) << "offset " << offset << ": " << path;
        }
        RemoveTree(out);
      }
    }
    // Damage in the data section leaves the catalogue readable: many opens succeed.
    EXPECT_GT(opened, 0);
  }
}

}  // namespace
}  // namespace tarnvel
