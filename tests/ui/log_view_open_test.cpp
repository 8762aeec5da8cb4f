// The Archive Maintenance window opening archives of each generation and a protected one:
// cells, status panels, caption and which commands are offered.

#include <cstdio>

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include "log_view_fixture.h"
#include "ui/pass_form.h"

namespace tarnvel::testing {
namespace {

// Formats with printf's %.2f, so 0.5 becomes "0.50", matching how the window prints ratios and
// megabytes.
std::string TwoDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The title expected once an archive is loaded; the empty window at start carries a different
// text, with "v.3.0".
std::string Caption(const std::string& path) {
  return "Tarn Vel! Backup v3.0 Free - Archive View - [" + path + "]";
}

// With no archive loaded, the View menu and every archive command are off, and only Open Archive
// Log is offered.
TEST_F(LogViewTest, StartsEmptyWithTheDesignedCaptionAndNoArchiveCommands) {
  EXPECT_EQ(FromQt(window->windowTitle()), "Tarn Vel! Backup v.3.0 Free - Archive View");
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(window->findChild<QMenu*>("View1")->isEnabled());
  for (const char* name : {"Preview2", "Restore1", "SaveSelectedAsNewArchive1",
                           "DeleteSelectedItemsFromArchive1", "Find1", "Findinfiles1",
                           "FindByDate1", "CreateSelfExtractingArchive1"}) {
    EXPECT_FALSE(Enabled(name)) << name;
  }
  EXPECT_TRUE(Enabled("OpenLog1"));
  EXPECT_FALSE(window->progress_bar()->isVisible());
}

// Captions are compared with their & accelerators, and separators are read as "-". Shortcuts are
// looked up by action object name exactly as written.
TEST_F(LogViewTest, MenusCarryTheirCaptionsAcceleratorsAndShortcuts) {
  std::vector<std::string> menus;
  for (QAction* action : window->menuBar()->actions()) menus.push_back(FromQt(action->text()));
  EXPECT_EQ(menus, (std::vector<std::string>{"&File", "&Tools", "&View"}));
  const auto items = [this](const char* menu) {
    std::vector<std::string> texts;
    for (QAction* action : window->findChild<QMenu*>(menu)->actions()) {
      texts.push_back(action->isSeparator() ? "-" : FromQt(action->text()));
    }
    return texts;
  };
  EXPECT_EQ(items("File1"), (std::vector<std::string>{"&Open Archive Log...", "-",
                                                      "&Delete/Shred Archive", "-",
                                                      "&Close Archive View"}));
  EXPECT_EQ(items("Tools1"),
            (std::vector<std::string>{"Pre&view", "-", "&Restore Selected Files",
                                      "Save Selected As New Archive... ", "-",
                                      "&Delete Selected Items From Archive", "-",
                                      "&Find Files...", "Find in Files...", "Find By &Date", "-",
                                      "Create Self-Extracting Archive"}));
  EXPECT_EQ(items("View1"),
            (std::vector<std::string>{"&Select All", "Select &None", "-", "&Toggle Selected",
                                      "Show Selected &Only", "-", "S&how All"}));
  EXPECT_EQ(items("PopupMenu1"),
            (std::vector<std::string>{"Find", "Find in Files", "Find By Date", "-", "Select All",
                                      "Select None", "-", "Preview"}));
  const std::pair<const char*, const char*> shortcuts[] = {{"SelectAll2", "Ctrl+A"},
                                                           {"SelectNone2", "Ctrl+N"},
                                                           {"oggleSelected1", "Ctrl+T"},
                                                           {"Hide1", "Ctrl+S"},
                                                           {"ShowAll1", "Ctrl+Z"}};
  for (const auto& [name, keys] : shortcuts) {
    EXPECT_EQ(window->action(name)->shortcut(), QKeySequence(keys)) << name;
  }
  EXPECT_TRUE(window->action("DeleteArchive1")->isCheckable());
}

// Panels need only be at least 200, 580 and 100 wide, since the layout may stretch them; their
// rising x positions fix the left-to-right order.
TEST_F(LogViewTest, StatusBarHasThreeBoldPanelsOfAtLeastTheDesignedWidths) {
  const int widths[] = {200, 580, 100};
  for (int panel = 0; panel < 3; ++panel) {
    EXPECT_GE(window->status_panel(panel)->width(), widths[panel]);
    if (panel > 0) {
      EXPECT_GT(window->status_panel(panel)->x(), window->status_panel(panel - 1)->x());
    }
    EXPECT_TRUE(window->status_panel(panel)->font().bold());
  }
  EXPECT_EQ(window->progress_bar()->height(), 16);
}

TEST_F(LogViewTest, OpensAGenerationThreeArchive) {
  const std::string path = Fixture("three.all");
  Open(path);
  ASSERT_EQ(Rows(), 3);
  // The open dialog's title and its filter, in "description|pattern" form, are recorded by
  // ScriptedUser.
  EXPECT_EQ(user.file_questions.at(0).title, "View Log File");
  EXPECT_EQ(user.file_questions.at(0).filter, "Tarn Vel Archive Files (*.all)|*.all");
  const auto files = Files();
  // Dates come from the Packed stamps, so 2007-03-14 09:30:20 shows as 14/03/2007 09:30:20.
  // Attribute 32 reads as Archive and 33 as AnyFile.
  const std::vector<std::vector<std::string>> expected = {
      {"report.txt", "Archive", "14/03/2007 09:30:20", std::to_string(files[0].bytes.size())},
      {"Zebra.dat", "AnyFile", "13/03/2007 09:30:20", "3000"},
      {"alpha.ogg", "Archive", "22/11/2006 04:26:00", std::to_string(files[2].bytes.size())},
  };
  // Running total of column 4, the packed sizes, used for the panel 1 text below.
  double compressed = 0;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(Cell(row, column), expected[row][column]) << row << "," << column;
    }
    const double size = std::stod(Cell(row, 3));
    const double packed = std::stod(Cell(row, 4));
    compressed += packed;
    // Column 5 is the packed size over the original size as a percentage. It is recomputed from
    // the shown cells, so the test does not depend on what the compressor produces.
    EXPECT_EQ(Cell(row, 5), TwoDecimals(packed / size * 100));
    // Column 7 holds each file's index in the archive, 0 to 2 in the order written.
    EXPECT_EQ(Cell(row, 7), std::to_string(row));
  }
  EXPECT_EQ(Cell(0, 6), "/home/ann/docs/");
  EXPECT_EQ(Cell(2, 6), "/home/ann/music/");
  // Original sizes: 31 bytes for the report line, 3000 for Zebra.dat, and 70000 plus the 11-byte
  // tail phrase for alpha.ogg.
  const double content = 31 + 3000 + 70011;
  EXPECT_EQ(Panel(0), " 3 Files: 0 selected item(s)");
  // Megabytes are bytes divided by 1048576. The ratio is the total packed size over the total
  // original size, times 100.
  EXPECT_EQ(Panel(1), " Archive content size: " + TwoDecimals(content / 1048576) +
                          " MB. Compressed content size: " + TwoDecimals(compressed / 1048576) +
                          " MB. Compression Ratio: " + TwoDecimals(compressed / content * 100) +
                          "%");
  EXPECT_EQ(FromQt(window->windowTitle()), Caption(path));
  EXPECT_FALSE(window->progress_bar()->isVisible());
  // Offered after an open of generation 3 with nothing selected.
  EXPECT_TRUE(window->findChild<QMenu*>("View1")->isEnabled());
  // Each Find command has a menu entry and a popup entry, and all of them are on even with nothing
  // selected.
  for (const char* name : {"Find1", "Find2", "Findinfiles1", "FindinFiles2", "FindByDate1",
                           "FindByDate2", "DeleteSelectedItemsFromArchive1",
                           "CreateSelfExtractingArchive1", "oggleSelected1", "Hide1"}) {
    EXPECT_TRUE(Enabled(name)) << name;
  }
  // These stay off right after the open, while no row is selected.
  for (const char* name :
       {"Restore1", "SaveSelectedAsNewArchive1", "Preview1", "Preview2", "ShowAll1"}) {
    EXPECT_FALSE(Enabled(name)) << name;
  }
}

// One older generation, and whether its compressed-size cells and its Find commands are expected.
struct OlderGeneration {
  Generation generation;
  bool compressed_cells;
  bool find_commands;
};

// Names a failing case by its generation number.
void PrintTo(const OlderGeneration& c, std::ostream* os) {
  *os << "generation " << static_cast<int>(c.generation);
}

class LogViewOlderTest : public LogViewTest,
                         public ::testing::WithParamInterface<OlderGeneration> {};

TEST_P(LogViewOlderTest, OpensOlderGenerationsWithTheirEmptyCells) {
  const auto [generation, compressed_cells, find_commands] = GetParam();
  Open(Fixture("old.all", generation));
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"report.txt", "Zebra.dat", "alpha.ogg"}));
  // Older generations leave columns 1 and 2 empty for every row.
  EXPECT_EQ(Column(1), (std::vector<std::string>(3, "")));
  EXPECT_EQ(Column(2), (std::vector<std::string>(3, "")));
  EXPECT_EQ(Cell(1, 3), "3000");
  // Without compressed cells, the packed-size and ratio cells are empty and panel 1 drops its
  // compressed-size text.
  EXPECT_EQ(Cell(1, 4).empty(), !compressed_cells);
  EXPECT_EQ(Cell(1, 5).empty(), !compressed_cells);
  EXPECT_EQ(Panel(1).find("Compressed content size") != std::string::npos, compressed_cells);
  EXPECT_EQ(Panel(0), " 3 Files: 0 selected item(s)");
  for (const char* name :
       {"Find1", "Findinfiles1", "FindByDate1", "DeleteSelectedItemsFromArchive1"}) {
    EXPECT_EQ(Enabled(name), find_commands) << name;
  }
  EXPECT_TRUE(Enabled("CreateSelfExtractingArchive1"));
  // Restore comes back with a selection in every generation; Save and Preview not in 1.
  ClickRow(0);
  EXPECT_TRUE(Enabled("Restore1"));
  EXPECT_EQ(Enabled("SaveSelectedAsNewArchive1"), find_commands);
  EXPECT_EQ(Enabled("Preview2"), find_commands);
}

// Generation 1 has neither compressed cells nor Find commands; generation 2 has both.
INSTANTIATE_TEST_SUITE_P(Generations, LogViewOlderTest,
                         ::testing::Values(OlderGeneration{Generation::k1, false, false},
                                           OlderGeneration{Generation::k2, true, true}),
                         [](const auto& info) {
                           // The case names become Generation1 and Generation2.
                           return "Generation" +
                                  std::to_string(static_cast<int>(info.param.generation));
                         });

// The second dialog is answered with nullopt, a cancel, and the rows, panel and title of the first
// archive stay.
TEST_F(LogViewTest, ACancelledOpenDialogKeepsTheLoadedArchive) {
  const std::string path = Fixture("three.all");
  Open(path);
  user.files.push_back(std::nullopt);
  Trigger("OpenLog1");
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(Panel(0), " 3 Files: 0 selected item(s)");
  EXPECT_EQ(FromQt(window->windowTitle()), Caption(path));
}

// A path with no file behind it gives one message and loads no rows.
TEST_F(LogViewTest, AnArchiveThatCannotBeOpenedSaysSo) {
  Open(folder / "arc/missing.all");
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Error opening Archive"}));
  EXPECT_EQ(Rows(), 0);
}

// OpenArchive with a path asks no file question and leaves the window shown.
TEST_F(LogViewTest, CommandLineArchiveOpensWithoutADialog) {
  const std::string path = Fixture("three.all");
  window->OpenArchive(path);
  QApplication::processEvents();
  EXPECT_TRUE(user.file_questions.empty());
  EXPECT_EQ(Rows(), 3);
  EXPECT_TRUE(window->isVisible());
}

// The PIN dialog answered as a user answers it.
void TypePin(TPassform* form, const QString& text, bool apply) {
  // Types into the field, then clicks Apply or Cancel.
  form->field()->setText(text);
  QTest::mouseClick(apply ? form->apply_button() : form->cancel_button(), Qt::LeftButton);
}

// The caption and echo mode are read inside the dialog while it runs modally, and checked only
// after Open returns.
TEST_F(LogViewTest, ProtectedArchiveOpensWithTheRightPin) {
  const std::string path = Fixture("locked.all", Generation::k3, 1234);
  QString caption;
  bool masked = false;
  WhenShown<TPassform>([&](TPassform* form) {
    caption = form->windowTitle();
    masked = form->field()->echoMode() == QLineEdit::Password;
    TypePin(form, "1234", true);
  });
  Open(path);
  EXPECT_EQ(FromQt(caption), "Password Protected");
  EXPECT_TRUE(masked);
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(Cell(0, 0), "report.txt");
  EXPECT_EQ(Cell(0, 6), "/home/ann/docs/");
  EXPECT_EQ(FromQt(window->windowTitle()), Caption(path));
  EXPECT_TRUE(user.messages.empty());
}

// An archive handed over by a later start while another is being opened is not kept for later:
// the user's next Open asks for its file as always.
TEST_F(LogViewTest, AnArchiveHandedOverWhileBusyIsNotOpenedLaterWithoutAsking) {
  // While the PIN dialog is modal, OpenArchive is given another archive before the PIN is applied.
  const std::string locked = Fixture("locked.all", Generation::k3, 1234);
  const std::string handed_over = Fixture("three.all");
  WhenShown<TPassform>([&](TPassform* form) {
    window->OpenArchive(handed_over);
    TypePin(form, "1234", true);
  });
  Open(locked);
  ASSERT_EQ(FromQt(window->windowTitle()), Caption(locked));
  user.files.push_back(std::nullopt);  // the user cancels the next open dialog
  Trigger("OpenLog1");
  // Two file questions in all show that the handed-over archive did not take the place of the
  // second dialog.
  EXPECT_EQ(user.file_questions.size(), 2u);
  EXPECT_EQ(FromQt(window->windowTitle()), Caption(locked));
}

// Both attempts happen in one callback while the dialog stays modal. The first is rejected with a
// message and leaves the dialog visible.
TEST_F(LogViewTest, NotANumberKeepsThePinDialogOpen) {
  WhenShown<TPassform>([this](TPassform* form) {
    TypePin(form, "12ab", true);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Not A Number"}));
    TypePin(form, "1234", true);
  });
  Open(Fixture("locked.all", Generation::k3, 1234));
  EXPECT_EQ(Rows(), 3);
}

struct PinCase {
  const char* name;
  QString text;  // typed into the field
  bool apply;    // Apply, else Cancel
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const PinCase& c, std::ostream* os) { *os << c.name; }

class LogViewPinTest : public LogViewTest, public ::testing::WithParamInterface<PinCase> {};

// An unlocked archive is opened first, so the test also shows that a failed protected open clears
// it.
TEST_P(LogViewPinTest, WrongPinOrCancelOpensNothing) {
  const PinCase pin = GetParam();
  Open(Fixture("three.all"));
  WhenShown<TPassform>([pin](TPassform* form) { TypePin(form, pin.text, pin.apply); });
  Open(Fixture("locked.all", Generation::k3, 1234));
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"Incorrect Password"}));
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(Enabled("Restore1"));
  EXPECT_FALSE(Enabled("Find1"));
  // Pin keeps the typed value after Apply ("1235" gives 1235) and is 0 after Cancel.
  EXPECT_EQ(window->pass_form()->Pin(), pin.apply ? pin.text.toInt() : 0);
}

// The cases are named wrong and cancel in failure output.
INSTANTIATE_TEST_SUITE_P(Pins, LogViewPinTest,
                         ::testing::Values(PinCase{"wrong", "1235", true},
                                           PinCase{"cancel", "1234", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnvel::testing
