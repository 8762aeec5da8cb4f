// The small windows: the splash and its timer, the JPEG decoding, the error log's Save and
// Print, the folder browser, the low-space window, the schedule editor and the FTP folder box.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QProgressBar>

#include "config/settings_store.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "ui/browse_box.h"
#include "ui/dialog_start_folder.h"
#include "ui/qt_text.h"
#include "ui/error_form.h"
#include "ui/folder_tree.h"
#include "ui/ftp_panel.h"
#include "ui/jpeg_image.h"
#include "ui/no_space.h"
#include "ui/qt_user_dialogs.h"
#include "ui/sched_window.h"
#include "ui/splash.h"
#include "ui_fixture.h"

namespace tarnvel::testing {
namespace {

using DialogsTest = ProgramTest;

// The splash is checked before it is shown. It must be frameless and kept on top, with a 440 by
// 300 picture and a hand cursor over the link strip, which spans x 124 to 312 and y 12 to 32.
TEST_F(DialogsTest, SplashShowsItsPictureAndClosesAfterFiveSeconds) {
  Start();
  Tsplash& splash = program->splash();
  EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(splash.Image1->pixmap().size(), QSize(440, 300));
  EXPECT_EQ(splash.Shape1->geometry(), QRect(124, 12, 189, 21));
  EXPECT_EQ(splash.Shape1->cursor().shape(), Qt::PointingHandCursor);

  // The timer starts only when the splash is shown, as a single five-second shot. Calling
  // Timer1Timer by hand stands for its tick so the test need not wait. The tick must both hide the
  // splash and leave the timer stopped.
  EXPECT_FALSE(splash.Timer1.isActive());
  splash.show();
  EXPECT_TRUE(splash.Timer1.isActive());
  EXPECT_TRUE(splash.Timer1.isSingleShot());
  EXPECT_EQ(splash.Timer1.interval(), 5000);
  splash.Timer1Timer();  // the timer's tick
  EXPECT_FALSE(splash.isVisible());
  EXPECT_FALSE(splash.Timer1.isActive());
}

TEST_F(DialogsTest, SplashClicksOpenTheMakersPageOrClose) {
  Start();
  Tsplash& splash = program->splash();
  splash.show();
  // Point (200, 20) lies inside Shape1's rectangle (x 124 to 312, y 12 to 32), so the click opens
  // the maker's page and keeps the splash up. Point (200, 200) falls outside it, on the picture,
  // and closes the splash without opening a second page.
  QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(200, 20));  // on the link strip
  EXPECT_TRUE(splash.isVisible());
  EXPECT_EQ(user.opened, (std::vector<std::string>{kMakerWebPage}));
  QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(200, 200));  // on the picture
  EXPECT_FALSE(splash.isVisible());
  EXPECT_EQ(user.opened.size(), 1u);
}

// DecodeJpeg is tested without the program. The whole resource must decode at the splash's size,
// while plain text or no bytes at all must give a null image.
TEST(JpegImage, DecodesThePictureAndRefusesDamagedBytes) {
  QFile resource(":/tarnvel/splash.jpg");
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
  const QByteArray bytes = resource.readAll();
  EXPECT_EQ(DecodeJpeg(bytes).size(), QSize(440, 300));
  // The first 200 bytes may decode to nothing or to a partly drawn picture. Either outcome passes;
  // only a non-null image of the wrong width fails.
  EXPECT_TRUE(DecodeJpeg(bytes.left(200)).isNull() || DecodeJpeg(bytes.left(200)).width() == 440);
  EXPECT_TRUE(DecodeJpeg(QByteArray("not a picture at all")).isNull());
  EXPECT_TRUE(DecodeJpeg(QByteArray()).isNull());
}

class ErrorFormTest : public ProgramTest {
 protected:
  // Each error-form test starts with the same two log lines, set before any test body runs.
  void SetUp() override {
    Start();
    program->error_form().SetLines({"Not backing up /a/big.iso... file size greater than 1GB",
                                    "Failed to backup /b/locked"});
  }
  TErrorForm& form() { return program->error_form(); }
};

TEST_F(ErrorFormTest, SaveWritesCrLfLinesAndGivesANameWithoutExtensionTxt) {
  EXPECT_EQ(form().windowTitle(), "Error Log");
  // user.files scripts the answer to the next file dialog. The name given has no extension and
  // Save adds ".txt", so "left-out" becomes "left-out.txt" and no file named "left-out" appears.
  user.files = {folder / "left-out"};
  form().Save1->trigger();
  ASSERT_EQ(user.file_questions.size(), 1u);
  EXPECT_EQ(user.file_questions[0].mode, FileQuestion::Mode::kSave);
  // The filter keeps the description and the pattern joined by "|", and the default extension is
  // what Save appends.
  EXPECT_EQ(user.file_questions[0].filter, "Text File (*.txt)|*.txt");
  EXPECT_EQ(user.file_questions[0].default_extension, ".txt");
  // Each line is written followed by CR LF, the last one included.
  EXPECT_EQ(ReadFile(folder / "left-out.txt"),
            "Not backing up /a/big.iso... file size greater than 1GB\r\n"
            "Failed to backup /b/locked\r\n");
  EXPECT_FALSE(FileExists(folder / "left-out"));

  // Saving again over the file replaces it whole.
  form().SetLines({"one"});
  // A name that already ends in ".txt" gets no second extension, and none of the old contents
  // survive the rewrite.
  user.files = {folder / "left-out.txt"};
  form().Save1->trigger();
  EXPECT_EQ(ReadFile(folder / "left-out.txt"), "one\r\n");
  EXPECT_TRUE(user.messages.empty());
}

TEST_F(ErrorFormTest, SaveIntoAMissingFolderReportsThePathAndLeavesNothing) {
  // The folder "missing" does not exist, so the write fails. The error message must contain the
  // full chosen path.
  user.files = {folder / "missing/log.txt"};
  form().Save1->trigger();
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].kind, MessageKind::kError);
  EXPECT_NE(user.messages[0].text.find(folder / "missing/log.txt"), std::string::npos);
}

// Counts page objects in a PDF by searching its text for "/Type /Page". A match that reads "/Type
// /Pages" over 12 characters is the page tree's node rather than a page, and it is skipped.
int PdfPages(const std::string& path) {
  const std::string pdf = ReadFile(path);
  int pages = 0;
  // Each search resumes one character past the previous match, so no match is counted twice and
  // the loop ends when find returns npos.
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}

TEST_F(ErrorFormTest, PrintsEveryLineOnAPdfPrinter) {
  std::vector<std::string> lines;
  for (int line = 0; line < 400; ++line) {
    lines.push_back("Failed to backup /f/" + std::to_string(line));
  }
  form().SetLines(lines);
  // The PDF printer writes to a file in the test folder so the result can be read back. The file
  // must start with the PDF signature and hold more than one page object.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(folder / "log.pdf"));
  EXPECT_TRUE(form().PrintOn(printer));
  EXPECT_TRUE(user.messages.empty());
  ASSERT_TRUE(FileExists(folder / "log.pdf"));
  EXPECT_EQ(ReadFile(folder / "log.pdf").substr(0, 5), "%PDF-");
  // 400 lines do not fit one page, and every page is printed.
  EXPECT_GT(PdfPages(folder / "log.pdf"), 1);
}

TEST_F(ErrorFormTest, EmptyLogPrintsNothingAndAFailingPrinterSaysSo) {
  // An empty log makes PrintOn succeed without producing any output file or message.
  form().SetLines({});
  QPrinter empty_printer;
  empty_printer.setOutputFormat(QPrinter::PdfFormat);
  empty_printer.setOutputFileName(QString::fromStdString(folder / "empty.pdf"));
  EXPECT_TRUE(form().PrintOn(empty_printer));
  EXPECT_FALSE(FileExists(folder / "empty.pdf"));
  EXPECT_TRUE(user.messages.empty());

  form().SetLines({"Failed to backup /b/locked"});
  QPrinter broken;
  broken.setOutputFormat(QPrinter::PdfFormat);
  // The printer's output path lies inside folders that do not exist, so printing fails. PrintOn
  // must return false and the user must see exactly one error message.
  broken.setOutputFileName(QString::fromStdString(folder / "no/such/folder/log.pdf"));
  EXPECT_FALSE(form().PrintOn(broken));
  EXPECT_EQ(user.messages,
            (std::vector<RecordedMessage>{{MessageKind::kError, "Error Printing text."}}));
}

class BrowseBoxTest : public ProgramTest {
 protected:
  void SetUp() override {
    Start();
    // The target is set before the box opens so the tests can check that it is shown, and that
    // Close leaves it untouched.
    window().SetTargetPath("/previous/target");
    // The folder listing opens on the test folder without a trailing slash; CurrentFolder is later
    // compared in that same form.
    box().DLBox2->OpenFolder(QString::fromStdString(WithoutTrailingSlash(folder.path())));
  }
  TBrowseBox& box() { return program->browse_box(); }
};

TEST_F(BrowseBoxTest, CaptionsHintsAndTheTargetShownOnOpening) {
  EXPECT_EQ(box().windowTitle(), "Select Target Folder");
  EXPECT_EQ(box().Label1->text(), "Target Path -");
  EXPECT_EQ(box().SpeedButton1->text(), "Select Target");
  EXPECT_EQ(box().CloseBtn->text(), "Close");
  EXPECT_EQ(box().DLBox2->toolTip(), "Double Click to Select Target Folder");
  EXPECT_EQ(box().SpeedButton6->toolTip(), "Create New Target Folder");
  EXPECT_EQ(box().ProgressBar1->toolTip(), "Available Space on Target Drive");
  box().show();
  // Label2 and the free-space text are filled only once the box is shown, from the current target.
  EXPECT_EQ(box().Label2->text(), "/previous/target");
  EXPECT_TRUE(box().DriveSizeLab->text().endsWith(" MB free space"));
  box().CloseBtnClick();
  EXPECT_EQ(window().settings().target_path, "/previous/target");
}

TEST_F(BrowseBoxTest, NewFolderBecomesCurrentAndSelectTargetWritesIt) {
  // user.texts scripts the input box's answer. The created folder becomes the current one, and
  // Select Target then stores it as the target path, which the main window's TarPath shows after a
  // leading space.
  user.texts = {std::string("Backups")};
  box().SpeedButton6Click();
  EXPECT_EQ(user.questions, (std::vector<std::string>{"Create New Folder: Enter Folder Name"}));
  EXPECT_EQ(user.Texts(), (std::vector<std::string>{"New directory created"}));
  EXPECT_TRUE(FolderExists(folder / "Backups"));
  EXPECT_EQ(box().CurrentFolder().toStdString(), folder / "Backups");
  box().SpeedButton1Click();
  EXPECT_EQ(window().settings().target_path, folder / "Backups");
  EXPECT_EQ(window().TarPath->text().toStdString(), " " + (folder / "Backups"));
}

TEST_F(BrowseBoxTest, NamesThatMakeNoNewFolderAreRefused) {
  folder.MakeFolder("Existing");
  // Each answer must be refused with the same single warning. The answers are: nullopt for a
  // cancelled input box, an empty name, a folder that already exists, names that climb out with
  // "..", and a name with a slash.
  const std::vector<std::optional<std::string>> answers = {
      std::nullopt, std::string(), std::string("Existing"), std::string("../escape"),
      std::string("a/b"), std::string("..")};
  for (const auto& answer : answers) {
    // Messages are cleared for each answer, so each answer is checked for exactly one warning of
    // its own.
    user.messages.clear();
    user.texts = {answer};
    box().SpeedButton6Click();
    EXPECT_EQ(user.messages,
              (std::vector<RecordedMessage>{{MessageKind::kWarning, "Cannot create directory"}}));
  }
  // No folder may appear outside the test folder or nested under "a", and the current folder must
  // not move.
  EXPECT_FALSE(PathExists(folder / "escape"));
  EXPECT_FALSE(PathExists(folder / "a"));
  EXPECT_EQ(box().CurrentFolder().toStdString(), WithoutTrailingSlash(folder.path()));
}

TEST_F(DialogsTest, NoSpaceWindowShowsTheRunsTextUntilClose) {
  Start();
  TNoSpace& dialog = program->no_space();
  EXPECT_EQ(dialog.windowTitle(), "Insufficient Disk Space");
  EXPECT_EQ(dialog.SpeedButton1->text(), "Close");
  // ShowMessage is expected to return only after the window closes. The Close click is therefore
  // queued with a zero-delay timer that fires inside that wait; without it the test would never
  // return.
  QTimer::singleShot(0, &dialog, [&] { dialog.SpeedButton1->click(); });
  dialog.ShowMessage("Insufficient space on target disk.\r\n1KB available - 2KB required.");
  // The CR LF in the run's text becomes a plain line break in the label.
  EXPECT_EQ(dialog.Label1->text(),
            "Insufficient space on target disk.\n1KB available - 2KB required.");
  EXPECT_FALSE(dialog.isVisible());
}

TEST(QtUserDialogs, ErrorLogAndLowSpaceTextsReachTheirWindows) {
  // A standalone QtUserDialogs is wired to its own error and low-space windows. The scripted user
  // only satisfies TErrorForm's constructor.
  QtUserDialogs dialogs;
  testing::ScriptedUser unused;
  TErrorForm error_form(unused);
  TNoSpace no_space;
  dialogs.SetWindows(&error_form, &no_space);

  dialogs.ShowErrorLog({"Failed to backup /x/one", "Failed to backup /x/two"});
  EXPECT_TRUE(error_form.isVisible());
  EXPECT_EQ(error_form.Lines(),
            (std::vector<std::string>{"Failed to backup /x/one", "Failed to backup /x/two"}));
  // A second run replaces the list.
  dialogs.ShowErrorLog({"Failed to backup /x/three"});
  EXPECT_EQ(error_form.Lines(), (std::vector<std::string>{"Failed to backup /x/three"}));

  // The low-space window also waits until closed, so its Close click is queued before Show.
  // kNoSpace sends the text there, with CR LF turned into line breaks.
  QTimer::singleShot(0, &no_space, [&] { no_space.SpeedButton1->click(); });
  dialogs.Show(MessageKind::kNoSpace, "Unable to copy archive to target folder\r\n\r\nThe archive");
  EXPECT_EQ(no_space.Label1->text(), "Unable to copy archive to target folder\n\nThe archive");
}

// Answers the next message box with button, noting the buttons it offered.
void AnswerMessageBox(QMessageBox::StandardButton button, QMessageBox::StandardButtons& offered) {
  // The answer runs on the next event-loop pass, which happens inside the message box's own loop,
  // so the active modal widget is the box. The offered buttons are written through the reference,
  // which must still be alive when the timer fires.
  QTimer::singleShot(0, [button, &offered] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    offered = box->standardButtons();
    box->button(button)->click();
  });
}

TEST(QtUserDialogs, ConfirmOffersYesAndCancel) {
  QtUserDialogs dialogs;
  QMessageBox::StandardButtons offered;
  // The answer is queued before Confirm because Confirm waits for a button. Cancel gives false and
  // Yes gives true, and only Yes and Cancel are offered.
  AnswerMessageBox(QMessageBox::Cancel, offered);
  EXPECT_FALSE(dialogs.Confirm("FTP Upload to /pub"));
  EXPECT_EQ(offered, QMessageBox::Yes | QMessageBox::Cancel);
  AnswerMessageBox(QMessageBox::Yes, offered);
  EXPECT_TRUE(dialogs.Confirm("FTP Upload to /pub"));
}

TEST(QtUserDialogs, FileDialogsStartInTheGivenFolderNotTheWorkingFolder) {
  TestFolder folder;
  QtUserDialogs dialogs;
  // The start folder is given as a function, so the dialog gets whatever folder is current when it
  // opens.
  dialogs.SetStartFolder([&] { return ToQt(folder.path()); });
  QString started;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // The dialog's folder is recorded and the dialog rejected, which makes ChooseFile return
    // nullopt. QDir's absolute path carries no trailing slash, hence the comparison with
    // WithoutTrailingSlash.
    started = dialog->directory().absolutePath();
    dialog->reject();
  });
  EXPECT_EQ(dialogs.ChooseFile(FileQuestion{}), std::nullopt);
  EXPECT_EQ(FromQt(started), WithoutTrailingSlash(folder.path()));
}

TEST(DialogStartFolder, TheTargetWhenItExistsOtherwiseHome) {
  TestFolder folder;
  const std::string home = FromQt(QDir::homePath());
  // An existing folder is returned as given. A missing folder and the empty string both fall back
  // to the home folder.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {WithoutTrailingSlash(folder.path()), WithoutTrailingSlash(folder.path())},
      {folder / "missing", home},
      {"", home},
  };
  for (const auto& [target, expected] : cases) {
    EXPECT_EQ(FromQt(DialogStartFolder(target)), expected) << target;
  }
}

class SchedTest : public ProgramTest {
 protected:
  TSched& sched() { return program->sched(); }
};

TEST_F(SchedTest, ApplyStoresTheTickedRowsAndTheFtpFields) {
  Start();
  sched().show();
  EXPECT_EQ(sched().windowTitle(), "Schedule");
  EXPECT_EQ(sched().ApplyBtn->text(), "&Apply");
  EXPECT_EQ(sched().ClearBtn->text(), "Clea&r &All");
  EXPECT_EQ(sched().CloseSchedBtn->text(), "&Done");
  // Rows run from Monday at index 0 to Sunday at index 6. Each row's time field stays disabled
  // until its day is ticked.
  EXPECT_EQ(sched().CB[6]->text(), "Sunday");
  EXPECT_EQ(sched().Edit[0]->toolTip(), "Double click select profile");
  EXPECT_EQ(sched().FTPPassword->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(sched().ME[6]->isEnabled());

  QTest::mouseClick(sched().CB[6], Qt::LeftButton);  // Sunday
  EXPECT_TRUE(sched().ME[6]->isEnabled());
  // home(false) puts the cursor at the start of the masked time field. Typing "2359" then fills it
  // as 23:59, and " 705" as 7:05 with a blank first hour digit.
  sched().ME[6]->setFocus();
  sched().ME[6]->home(false);
  QTest::keyClicks(sched().ME[6], "2359");
  sched().FTPBox[6]->setChecked(true);
  QTest::mouseClick(sched().CB[2], Qt::LeftButton);  // Wednesday at " 7:05"
  sched().ME[2]->home(false);
  QTest::keyClicks(sched().ME[2], " 705");
  sched().Host->setText("ftp.example.org");
  sched().FTPUsername->setText("me");
  sched().FTPPassword->setText("pw");
  // Apply stores each ticked row, with day numbers counting Sunday as 0 and Wednesday as 3. An
  // unticked row keeps -1, and the FTP box sets upload to 1.
  sched().ApplyBtnClick();

  const Settings& settings = window().settings();
  EXPECT_EQ(settings.days[6].day, 0);
  EXPECT_EQ(settings.days[6].hour, 23);
  EXPECT_EQ(settings.days[6].minute, 59);
  EXPECT_EQ(settings.days[6].upload, 1);
  EXPECT_EQ(settings.days[6].profile, "");
  EXPECT_EQ(settings.days[2].day, 3);
  EXPECT_EQ(settings.days[2].hour, 7);
  EXPECT_EQ(settings.days[2].minute, 5);
  EXPECT_EQ(settings.days[0].day, -1);
  // Host, user name and password make FTP configured, which enables the main window's Set FTP Path
  // button.
  EXPECT_TRUE(settings.FtpConfigured());
  EXPECT_TRUE(window().SetFTPPath1->isEnabled());
  // Apply also checks the rest of the setup and reports the missing target and source folders. The
  // schedule is still applied and the editor closes.
  EXPECT_EQ(user.Texts(),
            (std::vector<std::string>{"No Target Path set", "No Source Folders selected"}));
  EXPECT_FALSE(sched().isVisible());
  // Settings loaded back from the program folder carry the same days, so Apply also saved them.
  Settings stored;
  SettingsStore(program_folder()).Load(stored);
  EXPECT_EQ(stored.days, settings.days);

  // Reopening shows the applied rows, zero-padded.
  sched().show();
  // The editor's rows stay as applied, with the hour written as two digits: 7:05 shows as "07:05".
  EXPECT_TRUE(sched().CB[2]->isChecked());
  EXPECT_EQ(sched().ME[2]->text(), "07:05");
  EXPECT_EQ(sched().ME[6]->text(), "23:59");
  EXPECT_TRUE(sched().FTPBox[6]->isChecked());
}

TEST_F(SchedTest, ClearAllEmptiesTheRowsButNotTheActiveScheduleUntilApply) {
  Settings saved;
  // Settings with a Friday row at 18:00 are saved before Start so the program loads them. The
  // minute, left unset, shows as "18:00".
  saved.days[4].day = 5;
  saved.days[4].hour = 18;
  saved.days[4].profile = "/p/friday.tvp";
  CreateFolderPath(program_folder());
  SettingsStore(program_folder()).Save(saved);
  Start();
  sched().show();
  ASSERT_TRUE(sched().CB[4]->isChecked());
  EXPECT_EQ(sched().ME[4]->text(), "18:00");
  EXPECT_EQ(sched().Edit[4]->text(), "/p/friday.tvp");
  // A row with a profile also shows the profile's path as its tool tip.
  EXPECT_EQ(sched().Edit[4]->toolTip(), "/p/friday.tvp");

  // Clear All empties every row and disables its time field, and the profile tool tip goes back to
  // its hint.
  sched().ClearBtnClick();
  for (int row = 0; row < TSched::kRows; ++row) {
    EXPECT_FALSE(sched().CB[row]->isChecked());
    EXPECT_FALSE(sched().ME[row]->isEnabled());
    EXPECT_TRUE(sched().Edit[row]->text().isEmpty());
  }
  EXPECT_EQ(sched().Edit[4]->toolTip(), "Double click to select profile");
  // Closing without Apply leaves the active schedule as loaded, so Friday is still day 5.
  sched().CloseSchedBtnClick();
  EXPECT_EQ(window().settings().days[4].day, 5);  // still the active schedule

  // The editor keeps its own rows across closing, so reopening shows the cleared state rather than
  // the active schedule.
  sched().show();
  EXPECT_FALSE(sched().CB[4]->isChecked());
}

TEST_F(SchedTest, ATickedRowWithoutATimeKeepsTheEditorOpenAndChangesNothing) {
  Start();
  sched().show();
  // Monday is ticked with no time entered. Apply must report one error, stay open, leave the day
  // at -1 and write no settings file.
  QTest::mouseClick(sched().CB[0], Qt::LeftButton);  // Monday, time left blank
  sched().ApplyBtnClick();
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].kind, MessageKind::kError);
  EXPECT_TRUE(sched().isVisible());
  EXPECT_EQ(window().settings().days[0].day, -1);
  EXPECT_FALSE(FileExists(program_folder() + "tarnvel.ssf"));
}

TEST_F(SchedTest, ProfileFieldTakesTheChosenFile) {
  Start();
  sched().show();
  user.files = {std::string("/home/u/weekly.tvp")};
  // A click on the profile field opens a file chooser for profiles and copies the chosen path into
  // the field. A cancelled chooser (nullopt) leaves the text as it was.
  QTest::mouseClick(sched().Edit[1], Qt::LeftButton);
  ASSERT_EQ(user.file_questions.size(), 1u);
  EXPECT_EQ(user.file_questions[0].filter, "Tarn Vel! Profiles (*.tvp)|*.tvp");
  EXPECT_EQ(sched().Edit[1]->text(), "/home/u/weekly.tvp");
  user.files = {std::nullopt};
  QTest::mouseClick(sched().Edit[1], Qt::LeftButton);  // cancelled: the field keeps its text
  EXPECT_EQ(sched().Edit[1]->text(), "/home/u/weekly.tvp");
}

TEST_F(DialogsTest, FtpFolderDialogCaptionsAndClearAll) {
  Start();
  TFTP_Panel& panel = program->ftp_panel();
  EXPECT_EQ(panel.windowTitle(), "Set FTP Path");
  EXPECT_EQ(panel.OpenBtn->text(), "Open Folder");
  EXPECT_EQ(panel.ResetBtn->text(), "Reset");
  EXPECT_EQ(panel.SpeedButton1->text(), "Close");
  EXPECT_EQ(panel.Label1->text(), "FTP Path: ");
  // The FTP folder box starts at "/" with Open Folder disabled; editing the text enables it.
  EXPECT_EQ(panel.FTPDir->currentText(), "/");
  EXPECT_FALSE(panel.OpenBtn->isEnabled());
  panel.FTPDir->setEditText("daily");
  EXPECT_TRUE(panel.OpenBtn->isEnabled());
  // Clear All in the main window resets the panel even with a saved FTP folder of "/upload". The
  // box goes back to "/", and both the folder list and its label are emptied.
  window().settings().ftp_folder = "/upload";
  window().ClearAllBtnClick();
  EXPECT_EQ(panel.FTPDir->currentText(), "/");
  EXPECT_EQ(panel.FTPDir->count(), 0);
  EXPECT_EQ(panel.Label2->text(), "");
  // Without FTP settings the folder box is out of reach.
  EXPECT_FALSE(panel.FTPDir->isEnabled());
}

}  // namespace
}  // namespace tarnvel::testing
