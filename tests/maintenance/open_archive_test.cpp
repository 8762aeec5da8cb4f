// Opening archives of every generation in the maintenance core: the cells, the totals, the
// status panels, the caption, the PIN question and damaged files.

#include <gtest/gtest.h>

#include "archive/catalogue.h"
#include "maintenance/archive_maintenance.h"
#include "maintenance/cell_text.h"
#include "maintenance/fixture_archives.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"

namespace tarnvel {
namespace {

using testing::FixtureEntry;
using testing::MakeArchive;
using testing::ScriptedUser;
using testing::TestFolder;

// Reads one row's cells in view column order: name, attribute, date, size, compressed size, ratio,
// folder, and a last cell that in these expectations follows the row's position.
std::vector<std::string> RowCells(const CatalogueView& view, int32_t row) {
  std::vector<std::string> cells;
  for (int column = 0; column < kViewColumnCount; ++column) cells.push_back(view.Cell(row, column));
  return cells;
}

// Three entries that reach different cell rules: a Windows path, an empty file with two attribute
// bits set and a midnight date, and a read-only file whose date is -1, so its date cell stays
// empty.
std::vector<FixtureEntry> ThreeFiles() {
  return {
      {"C:\\Docs\\a.txt", "hello", 32, 913198026},
      {"/home/ann/empty.dat", "", 3, PackDosTime({2026, 12, 5, 0, 0, 0})},
      {"/home/ann/notes/long.txt", std::string(3000, 'x'), 1, -1},
  };
}

class OpenArchiveTest : public ::testing::Test {
 protected:
  TestFolder folder;
  ScriptedUser user;
  SilentProgress progress;
  // Declared after user and progress because members are built in declaration order and the window
  // is constructed from both.
  ArchiveMaintenance window{user, progress};
};

TEST_F(OpenArchiveTest, Generation3ShowsEveryColumnAndTheStatusTexts) {
  const std::string path = MakeArchive(folder / "g3.all", Generation::k3, ThreeFiles());
  ASSERT_TRUE(window.OpenArchive(path));
  EXPECT_TRUE(user.messages.empty());

  const CatalogueView& view = window.view();
  ASSERT_EQ(view.RowCount(), 3);
  // The compressed sizes come from real bzip2 streams, so the expected cells are computed rather
  // than written out, except the one pinned at 41.
  const std::string c0 = std::to_string(testing::Bzip2("hello").size());
  const std::string c2 = std::to_string(testing::Bzip2(std::string(3000, 'x')).size());
  EXPECT_EQ(c0, "41");
  EXPECT_EQ(RowCells(view, 0), (std::vector<std::string>{"a.txt", "Archive",
                                                         "14/03/2007 09:30:20", "5", "41",
                                                         "820.00", "C:\\Docs\\", "0"}));
  // The empty file still has a 14-byte stream, yet its ratio is 0.00 because its size is 0.
  EXPECT_EQ(RowCells(view, 1), (std::vector<std::string>{"empty.dat", "AnyFile", "05/12/2026",
                                                         "0", "14", "0.00", "/home/ann/", "1"}));
  const double ratio = std::stod(c2) / 3000 * 100;
  EXPECT_EQ(RowCells(view, 2), (std::vector<std::string>{"long.txt", "ReadOnly", "", "3000", c2,
                                                         TwoDecimal(ratio),
                                                         "/home/ann/notes/", "2"}));
  EXPECT_EQ(window.caption(), "Tarn Vel! Backup v3.0 Free - Archive View - [" + path + "]");
  EXPECT_EQ(window.status_panel(0), " 3 Files: 0 selected item(s)");
  // Totals: compressed 41 + 14 + c2 over content 5 + 0 + 3000 = 3005 bytes; 3005 / 1048576 is
  // about 0.003, so the content figure reads 0.00 MB.
  const double compressed = 41 + 14 + std::stod(c2);
  EXPECT_EQ(window.status_panel(1),
            " Archive content size: 0.00 MB. Compressed content size: 0.00 MB. Compression "
            "Ratio: " + TwoDecimal(compressed / 3005 * 100) + "%");
  // Version 3 is reported, paths are not enciphered and the view is a full one, unlike in deletion
  // mode.
  EXPECT_EQ(window.catalogue().ArchiveVersion, 3);
  EXPECT_FALSE(window.catalogue().PathsEnciphered);
  EXPECT_TRUE(window.view().full_view());
}

TEST_F(OpenArchiveTest, TotalsOfTheWorkedExampleFigures) {
  // 5 MiB that compress to 1.25 MiB: two entries whose records carry those sizes. The
  // streams are real; only the totals are looked at.
  const std::string big(5242880, 'a');
  MakeArchive(folder / "t.all", Generation::k3, {{"/t/big", big}});
  ASSERT_TRUE(window.OpenArchive(folder / "t.all"));
  // The compressed total is read back from the catalogue, since the real stream's size is not
  // fixed here; 5242880 / 1048576 gives exactly 5.00 MB.
  const double compressed = window.catalogue().CompressedContentSize;
  EXPECT_EQ(window.status_panel(1),
            " Archive content size: 5.00 MB. Compressed content size: " +
                TwoDecimal(compressed / 1048576) + " MB. Compression Ratio: " +
                TwoDecimal(compressed / 5242880 * 100) + "%");
}

TEST_F(OpenArchiveTest, OlderGenerationsLeaveTheirMissingColumnsEmpty) {
  const std::vector<FixtureEntry> files = {{"C:\\Data\\Mail\\x.txt", "mail"},
                                           {"C:\\Data\\y.txt", "why"}};
  const struct {
    Generation generation;
    std::vector<std::string> first_row;
    // The expected second status panel, or nullptr where the case does not check it; generation 1
    // records carry no compressed size, so its panel ends after the content size.
    const char* panel1;
  } cases[] = {
      {Generation::k1, {"x.txt", "", "", "4", "", "", "C:\\Data\\Mail\\", "0"},
       " Archive content size: 0.00 MB."},
      {Generation::k2,
       {"x.txt", "", "", "4", std::to_string(testing::Bzip2("mail").size()),
        TwoDecimal(testing::Bzip2("mail").size() / 4.0 * 100), "C:\\Data\\Mail\\", "0"},
       nullptr},
  };
  for (const auto& c : cases) {
    // Each pass rewrites the same file and reopens it in the same window, so every case also
    // checks that a later open replaces the earlier rows.
    const std::string path = MakeArchive(folder / "old.all", c.generation, files);
    ASSERT_TRUE(window.OpenArchive(path));
    // The cast relies on the Generation values equalling the version numbers 1 to 3 that the
    // catalogue reports.
    EXPECT_EQ(window.catalogue().ArchiveVersion, static_cast<int>(c.generation));
    EXPECT_EQ(RowCells(window.view(), 0), c.first_row);
    if (c.panel1 != nullptr) {
      EXPECT_EQ(window.status_panel(1), c.panel1);
    }
    EXPECT_EQ(window.status_panel(0), " 2 Files: 0 selected item(s)");
  }
}

TEST_F(OpenArchiveTest, CommandsFollowTheGenerationAndTheSelection) {
  for (const Generation generation : {Generation::k1, Generation::k2, Generation::k3}) {
    MakeArchive(folder / "c.all", generation, {{"/a/b.txt", "b"}, {"/a/c.txt", "c"}});
    ASSERT_TRUE(window.OpenArchive(folder / "c.all"));
    // Find, Find by Date, deleting, and the selection-only save and preview follow this flag: they
    // are offered only for generations 2 and 3.
    const bool packed = generation != Generation::k1;
    MaintenanceCommands commands = window.Commands();
    EXPECT_TRUE(commands.View1);
    EXPECT_FALSE(commands.Restore1);  // withdrawn until a selection
    EXPECT_FALSE(commands.SaveSelectedAsNewArchive1);
    EXPECT_FALSE(commands.Preview1);
    EXPECT_EQ(commands.Find1, packed);
    EXPECT_EQ(commands.FindByDate2, packed);
    EXPECT_EQ(commands.DeleteSelectedItemsFromArchive1, packed);
    EXPECT_TRUE(commands.CreateSelfExtractingArchive1);
    EXPECT_FALSE(commands.ShowAll1);
    window.SelectRows({0}, true);
    commands = window.Commands();
    EXPECT_TRUE(commands.Restore1);  // every generation
    EXPECT_EQ(commands.SaveSelectedAsNewArchive1, packed);
    EXPECT_EQ(commands.Preview2, packed);
    // After Hide1Click, Show All is offered and deleting is withdrawn, whatever the generation.
    window.Hide1Click();
    commands = window.Commands();
    EXPECT_TRUE(commands.ShowAll1);
    EXPECT_FALSE(commands.DeleteSelectedItemsFromArchive1);
    window.SelectNone1Click();
    EXPECT_FALSE(window.Commands().Restore1);
  }
}

TEST_F(OpenArchiveTest, ProtectedArchiveAsksForThePin) {
  const std::string path =
      MakeArchive(folder / "p.all", Generation::k3, {{"/secret/plan.txt", "plan"}}, 4711);
  // Each case lists the scripted answers in order; a Not A Number answer makes the question be
  // asked again, and the spaces around 4711 are accepted.
  const struct {
    std::vector<std::optional<std::string>> answers;
    bool opens;
    std::vector<std::string> messages;
  } cases[] = {
      {{"4711"}, true, {}},
      {{"12"}, false, {"Incorrect Password"}},
      {{"abc", " 4711 "}, true, {"Not A Number"}},
      {{std::nullopt}, false, {"Incorrect Password"}},  // Cancel tests with PIN 0
      {{"99999999999"}, false, {"Not A Number"}},  // beyond 32 bits, then Cancel (unscripted)
  };
  for (const auto& c : cases) {
    ScriptedUser scripted;
    scripted.texts.assign(c.answers.begin(), c.answers.end());
    // The over-32-bit answer is followed by a queued Cancel, whose PIN then fails and adds
    // Incorrect Password to the expected messages.
    if (c.answers.back() && *c.answers.back() == "99999999999") scripted.texts.push_back(std::nullopt);
    ArchiveMaintenance pin_window(scripted, progress);
    EXPECT_EQ(pin_window.OpenArchive(path), c.opens);
    // A failed open leaves the fresh window at version 0, with no rows and no caption.
    EXPECT_EQ(pin_window.catalogue().ArchiveVersion, c.opens ? 3 : 0);
    std::vector<std::string> expected = c.messages;
    if (c.answers.back() && *c.answers.back() == "99999999999") expected.push_back("Incorrect Password");
    EXPECT_EQ(scripted.Texts(), expected);
    ASSERT_FALSE(scripted.questions.empty());
    EXPECT_EQ(scripted.questions[0], "Password Protected: Please enter your PIN number");
    if (c.opens) {
      // The view shows the deciphered path, split into name and folder.
      EXPECT_TRUE(pin_window.catalogue().PathsEnciphered);
      EXPECT_EQ(pin_window.view().Cell(0, kColumnFilename), "plan.txt");
      EXPECT_EQ(pin_window.view().Cell(0, kColumnOriginalFolder), "/secret/");
    } else {
      EXPECT_EQ(pin_window.view().RowCount(), 0);
      EXPECT_EQ(pin_window.caption(), "");
    }
  }
}

TEST_F(OpenArchiveTest, WrongPinEmptiesThePreviousArchiveToo) {
  MakeArchive(folder / "plain.all", Generation::k3, {{"/a/x", "x"}});
  MakeArchive(folder / "p.all", Generation::k3, {{"/a/y", "y"}}, -5);
  ASSERT_TRUE(window.OpenArchive(folder / "plain.all"));
  user.texts.push_back("5");
  EXPECT_FALSE(window.OpenArchive(folder / "p.all"));
  // The wrong PIN has already emptied the rows of the previously loaded archive, while the caption
  // still names it; in the missing-file case below, by contrast, the rows stay.
  EXPECT_EQ(window.view().RowCount(), 0);
  EXPECT_EQ(window.caption(), "Tarn Vel! Backup v3.0 Free - Archive View - [" +
                                  (folder / "plain.all") + "]");
  user.texts.push_back("-5");  // a negative PIN opens its archive
  EXPECT_TRUE(window.OpenArchive(folder / "p.all"));
}

TEST_F(OpenArchiveTest, ThirdLineWithOtherTextCanNeverBeOpened) {
  testing::WriteRawArchive(folder / "c.all",
                           {kProductLine, "Version 3.0", "(c)2007 Fernwickworks(UK)", "/a", "32",
                            "-1", "1", "14"},
                           std::string(14, '\0'));
  // The third line is not the plain company line, and no tried PIN, not even 0, makes it the
  // protected one, so each try ends with Incorrect Password.
  for (const char* pin : {"2007", "0"}) {
    user.texts.push_back(pin);
    EXPECT_FALSE(window.OpenArchive(folder / "c.all"));
  }
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Incorrect Password", "Incorrect Password"}));
}

TEST_F(OpenArchiveTest, FileThatCannotBeOpenedChangesNothing) {
  MakeArchive(folder / "a.all", Generation::k2, {{"/a/x", "x"}});
  ASSERT_TRUE(window.OpenArchive(folder / "a.all"));
  const std::string panel1 = window.status_panel(1);
  folder.MakeFolder("folder.all");
  // A missing path and a folder named like an archive both fail with Error opening Archive, and
  // the loaded archive's rows and panels are untouched.
  EXPECT_FALSE(window.OpenArchive(folder / "missing.all"));
  EXPECT_FALSE(window.OpenArchive(folder / "folder.all"));
  EXPECT_EQ(user.Texts(),
            (std::vector<std::string>{"Error opening Archive", "Error opening Archive"}));
  EXPECT_EQ(window.view().RowCount(), 1);
  EXPECT_EQ(window.status_panel(0), " 1 Files: 0 selected item(s)");
  EXPECT_EQ(window.status_panel(1), panel1);
  // Cancel in the open dialog changes nothing either, and shows nothing: the panels cleared
  // while it was shown show the archive again.
  window.ClearArchivePanels();
  // Called after ClearArchivePanels, it puts both panels back to the loaded archive's texts
  // without showing any message.
  window.ShowArchivePanelsAgain();
  EXPECT_EQ(window.status_panel(0), " 1 Files: 0 selected item(s)");
  EXPECT_EQ(window.status_panel(1), panel1);
  EXPECT_EQ(user.messages.size(), 2u);
  EXPECT_EQ(window.catalogue().ArchivePath, folder / "a.all");
}

TEST_F(OpenArchiveTest, EmptyAndHeaderOnlyCataloguesOpenWithNoRows) {
  const struct {
    std::vector<std::string> lines;
    int generation;
    const char* panel1;
  } cases[] = {
      {{}, 1, " Archive content size: 0.00 MB."},
      {{kProductLine, kVersion2Line, kCompanyLine}, 2,
       " Archive content size: 0.00 MB. Compressed content size: 0.00 MB. Compression Ratio: "
       "0.00%"},
      {{kProductLine, kVersion3Line, kCompanyLine}, 3,
       " Archive content size: 0.00 MB. Compressed content size: 0.00 MB. Compression Ratio: "
       "0.00%"},
  };
  // An empty catalogue opens as generation 1 and a header alone sets generation 2 or 3; with no
  // content the ratio reads 0.00 rather than dividing by zero.
  for (const auto& c : cases) {
    testing::WriteRawArchive(folder / "e.all", c.lines, "");
    ASSERT_TRUE(window.OpenArchive(folder / "e.all"));
    EXPECT_EQ(window.catalogue().ArchiveVersion, c.generation);
    EXPECT_EQ(window.status_panel(0), " 0 Files: 0 selected item(s)");
    EXPECT_EQ(window.status_panel(1), c.panel1);
  }
  EXPECT_TRUE(user.messages.empty());
}

TEST_F(OpenArchiveTest, VersionTextInsideLongerLineCounts) {
  const auto parts = testing::MakeArchiveParts(Generation::k3, {{"/a/x", "x"}});
  auto lines = parts.lines;
  lines[1] = "xx Version 3.0 yy";
  testing::WriteRawArchive(folder / "v.all", lines, parts.data);
  // The version is found anywhere within the second line, not only when the line equals the
  // version text.
  ASSERT_TRUE(window.OpenArchive(folder / "v.all"));
  EXPECT_EQ(window.catalogue().ArchiveVersion, 3);
}

// Damaged archives: each gets a clear message naming the file, and the archive loaded before
// stays as it was.
TEST_F(OpenArchiveTest, DamagedArchivesAreReportedAndChangeNothing) {
  MakeArchive(folder / "good.all", Generation::k3, {{"/a/x", "x"}});
  ASSERT_TRUE(window.OpenArchive(folder / "good.all"));
  const auto parts = testing::MakeArchiveParts(Generation::k3, {{"/a/x", "x"}, {"/a/y", "yy"}});
  const std::string catalogue = JoinCatalogueLines(parts.lines);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Builds a whole file: a prefix holding the catalogue and data lengths, then the catalogue, then
  // the untouched data, so only the lines differ from a good archive.
  auto with_lines = [&](std::vector<std::string> lines) {
    return ArchivePrefix(static_cast<uint32_t>(JoinCatalogueLines(lines).size()),
                         static_cast<uint32_t>(parts.data.size())) +
           JoinCatalogueLines(lines) + parts.data;
  };
  // In generation 3, indexes 3 to 7 are the first entry's path, attributes, date, size and
  // compressed size, so index 6 is its size and index 7 its compressed size.
  auto replaced = [&](size_t index, const std::string& text) {
    auto lines = parts.lines;
    lines[index] = text;
    return with_lines(lines);
  };
  const std::vector<Case> cases = {
      {"shorter than its prefix", "\x01\x02\x03"},
      {"catalogue length past the end", ArchivePrefix(1000000, 0) + "abc"},
      {"catalogue length of 4 GiB", ArchivePrefix(0xFFFFFFFFu, 0xFFFFFFFFu) + catalogue},
      {"size that is no number", replaced(6, "12a")},
      {"negative size", replaced(6, "-5")},
      {"size beyond 32 bits", replaced(6, "99999999999")},
      {"negative compressed size", replaced(7, "-41")},
      {"header of two lines", with_lines({kProductLine, kVersion3Line})},
  };
  // Each fatal case must give exactly one error naming the file and leave good.all loaded with its
  // one row.
  for (const auto& c : cases) {
    testing::WriteFile(folder / "bad.all", c.bytes);
    user.messages.clear();
    EXPECT_FALSE(window.OpenArchive(folder / "bad.all")) << c.name;
    ASSERT_EQ(user.messages.size(), 1u) << c.name;
    EXPECT_EQ(user.messages[0].kind, MessageKind::kError);
    EXPECT_NE(user.messages[0].text.find(folder / "bad.all"), std::string::npos)
        << c.name << ": " << user.messages[0].text;
    EXPECT_EQ(window.catalogue().ArchivePath, folder / "good.all") << c.name;
    EXPECT_EQ(window.view().RowCount(), 1) << c.name;
    EXPECT_EQ(window.status_panel(0), " 1 Files: 0 selected item(s)") << c.name;
  }
  // Damage that leaves whole records readable opens them, with one warning naming the file.
  const std::vector<Case> recoverable = {
      {"record cut in the middle",
       with_lines(std::vector<std::string>(parts.lines.begin(), parts.lines.end() - 2))},
      {"compressed size past the data", replaced(7, "2000000000")},
      {"catalogue of one line", with_lines({"C:\\a.txt"})},
      {"data cut off", with_lines(parts.lines).substr(0, 8 + catalogue.size() + 10)},
  };
  // Recoverable cases open with one warning; the data cut keeps the 8-byte prefix, the whole
  // catalogue and only 10 data bytes.
  for (const auto& c : recoverable) {
    testing::WriteFile(folder / "cut.all", c.bytes);
    user.messages.clear();
    EXPECT_TRUE(window.OpenArchive(folder / "cut.all")) << c.name;
    ASSERT_EQ(user.messages.size(), 1u) << c.name;
    EXPECT_EQ(user.messages[0].kind, MessageKind::kWarning);
    const std::string named = "The archive " + (folder / "cut.all") + " is damaged: ";
    EXPECT_EQ(user.messages[0].text.rfind(named, 0), 0u)
        << c.name << ": " << user.messages[0].text;
  }
  // None of the damaged files, fatal or recoverable, may make OpenArchive ask for a PIN.
  EXPECT_TRUE(user.questions.empty());
}

TEST_F(OpenArchiveTest, StartArchiveIsTakenOnceWithoutADialog) {
  MakeArchive(folder / "s.all", Generation::k3, {{"/a/x", "x"}});
  window.SetStartArchive(folder / "s.all");
  // The start archive is handed out once and then cleared, so later opens go back to the dialog.
  const auto start = window.TakeArchiveWithoutDialog();
  ASSERT_EQ(start, folder / "s.all");
  EXPECT_TRUE(window.OpenArchive(*start));
  EXPECT_EQ(window.TakeArchiveWithoutDialog(), std::nullopt);  // the next open asks
}

TEST_F(OpenArchiveTest, DeletionModeOpensTheHighlightedArchiveReadOnly) {
  MakeArchive(folder / "d.all", Generation::k3, {{"/a/x", "x"}, {"/a/y", "y"}});
  ASSERT_TRUE(window.OpenArchive(folder / "d.all"));
  window.SetDeletionMode(true);
  EXPECT_EQ(window.view().RowCount(), 0);
  EXPECT_FALSE(window.view().full_view());
  // In deletion mode the archive to open comes from the highlighted one rather than from a start
  // archive.
  window.SetHighlightedArchive(folder / "d.all");
  std::vector<std::string> panel0;
  window.OnPanelChanged = [&](int panel, const std::string& text) {
    if (panel == 0) panel0.push_back(text);
  };
  const auto highlighted = window.TakeArchiveWithoutDialog();
  ASSERT_EQ(highlighted, folder / "d.all");
  ASSERT_TRUE(window.OpenArchive(*highlighted));
  // Opening reports panel 0 in four steps: cleared, the archive name, loading, then the file
  // count.
  EXPECT_EQ(panel0, (std::vector<std::string>{"", " Archive - " + (folder / "d.all"),
                                              " Loading Archive...",
                                              " 2 Files: 0 selected item(s)"}));
  EXPECT_EQ(window.view().RowCount(), 2);
  const MaintenanceCommands commands = window.Commands();
  EXPECT_FALSE(commands.Find1);
  EXPECT_FALSE(commands.DeleteSelectedItemsFromArchive1);
  EXPECT_FALSE(commands.Preview1);
  // A click cannot select rows in this mode.
  window.SelectRows({0, 1}, true);
  // Rows stay unselected, so Restore stays withdrawn.
  EXPECT_EQ(window.view().SelectedCount(), 0);
  EXPECT_FALSE(window.Commands().Restore1);
}

}  // namespace
}  // namespace tarnvel
