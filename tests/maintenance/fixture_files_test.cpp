// The archives committed under tests/maintenance/fixtures (also the fuzzer's seeds, and the
// place for every input the fuzzer finds to fail): each opens with its expected rows and its
// every entry restores.

#include <gtest/gtest.h>

#include "maintenance/archive_maintenance.h"
#include "maintenance/archive_verifier.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::ReadFile;
using testing::ScriptedUser;
using testing::TestFolder;

// Builds the path from the TARNVEL_SOURCE_DIR macro, so the build must define it for these
// fixtures to be found.
std::string Fixture(const std::string& name) {
  return std::string(TARNVEL_SOURCE_DIR) + "/tests/maintenance/fixtures/" + name;
}

TEST(FixtureFiles, OpenWithTheirRowsAndRestoreEveryEntry) {
  const struct {
    const char* name;
    // When set, the PIN is queued as the user's typed answer before opening, since OpenArchive
    // asks for it during the open.
    std::optional<std::string> pin;
    int generation;
    // The eight cells of row 0 in view column order; the ratio is compressed size over size times
    // 100, e.g. 41 / 5 * 100 = 820.00 and 42 / 4 * 100 = 1050.00.
    std::vector<std::string> first_row;
    int32_t rows;
  } cases[] = {
      {"g1.all", {}, 1, {"a.txt", "", "", "5", "", "", "/home/ann/", "0"}, 3},
      {"g2.all", {}, 2, {"a.txt", "", "", "5", "41", "820.00", "/home/ann/", "0"}, 3},
      {"g3.all", {}, 3, {"a.txt", "Archive", "14/03/2007 09:30:20", "5", "41", "820.00", "/home/ann/", "0"}, 3},
      {"g3-pin-42.all", "42", 3, {"a.txt", "Archive", "14/03/2007 09:30:20", "5", "41", "820.00", "/home/ann/", "0"}, 3},
      {"windows-1252.all", {}, 3, {"\xe2\x82\xac.txt", "Archive", "", "4", "42", "1050.00", "C:\\Daten\\M\xc3\xbcller\\", "0"}, 2},
      {"header-only.all", {}, 3, {}, 0},
  };
  for (const auto& c : cases) {
    ScriptedUser user;
    if (c.pin) user.texts.push_back(*c.pin);
    SilentProgress progress;
    ArchiveMaintenance window(user, progress);
    ASSERT_TRUE(window.OpenArchive(Fixture(c.name))) << c.name;
    EXPECT_EQ(window.catalogue().ArchiveVersion, c.generation) << c.name;
    ASSERT_EQ(window.view().RowCount(), c.rows) << c.name;
    // header-only.all has no rows, so only its row count is checked.
    if (c.rows > 0) {
      std::vector<std::string> row;
      for (int column = 0; column < kViewColumnCount; ++column) row.push_back(window.view().Cell(0, column));
      EXPECT_EQ(row, c.first_row) << c.name;
    }
    EXPECT_TRUE(ArchiveVerifier(window.catalogue(), progress).Run().empty()) << c.name;
    TestFolder out;
    window.SelectAll1Click();
    const auto result = window.RestoreSelected(out.path());
    EXPECT_EQ(result.failed, std::vector<std::string>{}) << c.name;
    // Three-row fixtures store a.txt under /home/ann/, and restoring below out recreates that
    // folder path beneath it, where the file must hold hello.
    if (c.rows == 3) {
      EXPECT_EQ(ReadFile(out / "home/ann/a.txt"), "hello") << c.name;
    }
  }
}

}  // namespace
}  // namespace tarnvel
