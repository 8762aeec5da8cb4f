// SharedSettings: what another process stores while the settings are held in memory is taken
// over field by field before the next save, and neither side's edit is lost.

#include <optional>

#include <gtest/gtest.h>

#include "config/shared_settings.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::TestFolder;

// Start is the common base that both the held copy and the other process start from.
Settings Start() {
  Settings settings;
  settings.days[0].day = 1;
  settings.days[0].hour = 7;
  settings.ftp_host = "ftp.example.test";
  settings.ftp_user = "ann";
  settings.target_path = "/backups/a";
  settings.source_folders = {"/data/b", "/data/d"};
  return settings;
}

// Another process's whole load-edit-save, as tarnvel-cli does it.
template <typename Edit>
void StoreElsewhere(const std::string& folder, Edit edit) {
  // A separate SettingsStore does a whole load-edit-save, standing in for another process writing
  // the same file.
  const SettingsStore other(folder);
  Settings settings;
  other.Load(settings);
  edit(settings);
  other.Save(settings);
}

class SharedSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saving Start and then loading it through shared records the base against which later changes
    // are judged.
    SettingsStore(folder.path()).Save(Start());
    shared.Load(held);
  }
  // Stored reads the file directly, bypassing shared, to check what was really written.
  Settings Stored() const {
    Settings settings;
    SettingsStore(folder.path()).Load(settings);
    return settings;
  }

  TestFolder folder;
  SharedSettings shared{folder.path()};
  Settings held;
};

TEST_F(SharedSettingsTest, NothingToTakeWhileTheFileIsUnchanged) {
  held.target_path = "/backups/mine";
  // An unchanged file brings nothing in, and held keeps its own edit.
  EXPECT_FALSE(shared.TakeStoredChanges(held));
  EXPECT_EQ(held.target_path, "/backups/mine");
}

TEST_F(SharedSettingsTest, SaveKeepsEditsMadeOnBothSides) {
  held.source_folders.push_back("/data/mine");
  held.ftp_user = "bob";
  held.days[2].day = 3;
  StoreElsewhere(folder.path(), [](Settings& s) {
    s.source_folders.insert(s.source_folders.begin(), "/data/a-cli");
    s.target_path = "/backups/cli";
    s.days[4].day = 5;
  });
  shared.Save(held);

  Settings expected = Start();
  // Source lists are merged. The other side's insertion stays at the front, and the held side's
  // addition is appended at the end.
  expected.source_folders = {"/data/a-cli", "/data/b", "/data/d", "/data/mine"};
  expected.ftp_user = "bob";
  expected.target_path = "/backups/cli";
  expected.days[2].day = 3;
  expected.days[4].day = 5;
  EXPECT_EQ(held, expected);
  EXPECT_EQ(Stored(), expected);
  // The save is the new common ground: a later look finds nothing new.
  EXPECT_FALSE(shared.TakeStoredChanges(held));
}

// Each case changes only the target, on one side, on both sides or on neither. On a real conflict,
// the held side that is doing the save wins.
TEST_F(SharedSettingsTest, EachFieldComesFromTheSideThatChangedIt) {
  struct Case {
    const char* name;
    std::optional<std::string> here;
    std::optional<std::string> there;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"changed there only", std::nullopt, "/t/there", "/t/there"},
      {"changed here only", "/t/here", std::nullopt, "/t/here"},
      {"changed on both sides: the saving side wins", "/t/here", "/t/there", "/t/here"},
      {"changed alike on both sides", "/t/same", "/t/same", "/t/same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder case_folder;
    SettingsStore(case_folder.path()).Save(Start());
    SharedSettings case_shared(case_folder.path());
    Settings mine;
    case_shared.Load(mine);
    if (c.here) mine.target_path = *c.here;
    // A change of the schedule alone makes the file differ even when the target stays.
    StoreElsewhere(case_folder.path(), [&](Settings& s) {
      // The schedule edit alone makes the stored file differ, so TakeStoredChanges returns true in
      // every case.
      s.days[6].day = 0;
      if (c.there) s.target_path = *c.there;
    });
    EXPECT_TRUE(case_shared.TakeStoredChanges(mine));
    EXPECT_EQ(mine.target_path, c.expected);
    EXPECT_EQ(mine.days[6].day, 0);
  }
}

TEST_F(SharedSettingsTest, FoldersRemovedOnEitherSideStayRemoved) {
  held.source_folders = {"/data/d", "/data/here"};  // "/data/b" removed here
  StoreElsewhere(folder.path(), [](Settings& s) {
    s.source_folders = {"/data/b", "/data/there"};  // "/data/d" removed there
  });
  EXPECT_TRUE(shared.TakeStoredChanges(held));
  // A folder removed on either side stays removed. The result lists the other side's folders
  // first, then the held side's new one.
  EXPECT_EQ(held.source_folders, (std::vector<std::string>{"/data/there", "/data/here"}));
}

TEST_F(SharedSettingsTest, ADamagedFileIsReportedOnceAndReplacedByTheNextSave) {
  held.ftp_user = "bob";
  folder.Write(kScrambledSettingsName, std::string(1, '\0'));
  // The damaged file raises an error once and leaves held untouched. The next look returns false,
  // so the same error is not raised again.
  EXPECT_THROW(shared.TakeStoredChanges(held), std::runtime_error);
  EXPECT_EQ(held.ftp_user, "bob");
  EXPECT_EQ(held.source_folders, Start().source_folders);
  EXPECT_FALSE(shared.TakeStoredChanges(held));
  // The save overwrites the damaged file with the held settings.
  shared.Save(held);
  EXPECT_EQ(Stored(), held);
}

TEST_F(SharedSettingsTest, AVanishedFileBringsNothingIn) {
  // A deleted file counts as no change, so held is left as it was.
  ASSERT_TRUE(DeleteFile(folder / kScrambledSettingsName));
  EXPECT_FALSE(shared.TakeStoredChanges(held));
  EXPECT_EQ(held, Start());
}

}  // namespace
}  // namespace tarnvel
