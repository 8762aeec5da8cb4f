/*
 * Builds three demo archives in a temporary Backups folder, opens the first in a Maintenance
 * window, and saves PNG pictures of that window, each of its dialogs and its deletion mode. Every
 * picture goes through Snap, which shows the widget, lets events run for a while, grabs it and
 * reports the outcome on standard output. The dialogs are filled in by calling their setters and
 * handlers directly rather than through clicks. Each dialog is hidden after its picture, so the
 * next one is shot alone. Each Snap result is folded into one flag, so a failed picture does not
 * stop the rest but makes the whole call return false.
 */
#include "log_view_snapshots.h"

#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QThread>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QItemSelectionModel>
#include <QTableView>

#include "maintenance/archive_deletion.h"
#include "maintenance/archive_maintenance.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/temp_folder.h"
#include "support/archive_builder.h"
#include "ui/deletion_panel.h"
#include "ui/find_by_date_form.h"
#include "ui/find_form.h"
#include "ui/find_in_files_form.h"
#include "ui/log_view.h"
#include "ui/pass_form.h"
#include "ui/qt_text.h"
#include "ui/restore_folder_form.h"

namespace tarnvel {
namespace {

// Lets the folder trees read their folders in the background before the picture is taken.
void Settle() {
  // Runs pending events in 20 ms slices, sleeping 10 ms between them, until 400 ms have passed,
  // however much or little arrives.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 400) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

// Shows the widget, waits for it to settle, saves its grab as folder/name.png and prints wrote or
// FAILED with the widget size; returns whether the file was saved.
bool Snap(QWidget& window, const QString& folder, const QString& name) {
  window.show();
  Settle();
  const QString path = folder + "/" + name + ".png";
  const bool saved = window.grab().save(path);
  std::printf("%s %s (%dx%d)\n", saved ? "wrote" : "FAILED", qPrintable(path), window.width(),
              window.height());
  return saved;
}

// Packs a date into the high 16 bits as years since 1980, month and day, and a time into the low
// 16 bits as hour and minute, with the seconds bits left zero. For 1 January 2026 at 00:00, date
// is (46 << 9) | (1 << 5) | 1 = 23585 and time is 0, giving 23585 << 16 = 1545666560.
int32_t Packed(int year, int month, int day, int hour, int minute) {
  const uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  const uint32_t time = static_cast<uint32_t>((hour << 11) | (minute << 5));
  return static_cast<int32_t>((date << 16) | time);
}

// A believable backup: documents, pictures and a project, sizes from a few bytes to 200 KB.
std::vector<testing::ArchivedFile> DemoFiles() {
  const char* folders[] = {"/home/alex/Documents/", "/home/alex/Documents/letters/",
                           "/home/alex/Pictures/Family/", "/srv/projects/tarn-survey/src/",
                           "/srv/projects/tarn-survey/data/"};
  const char* names[] = {"budget-2026.ods", "insurance.pdf", "notes.txt", "to-the-council.odt",
                         "holiday-01.jpg", "holiday-02.jpg", "birthday.png", "survey.cpp",
                         "survey.h", "Makefile", "readings-march.csv", "readings-april.csv",
                         "README.md", ".profile", "tax-return.pdf", "garden-plan.svg"};
  std::vector<testing::ArchivedFile> files;
  // Forty files: the folder is picked by index mod 5, the name by index mod 16, and from index 16
  // on a v1- or v2- prefix is added. Index 17 becomes /home/alex/Pictures/Family/v1-insurance.pdf,
  // with 37 + 134623 = 134660 bytes.
  for (int index = 0; index < 40; ++index) {
    testing::ArchivedFile file;
    const std::string version = index >= 16 ? "v" + std::to_string(index / 16) + "-" : "";
    file.path = std::string(folders[index % 5]) + version + names[index % 16];
    std::string text;
    const size_t length = static_cast<size_t>(37 + (index * 7919) % 200000);
    for (size_t at = 0; text.size() < length; ++at) {
      // Every third file holds numbers and the rest a repeated line; the loop overshoots, and
      // resize cuts the text to the exact length.
      text += index % 3 == 0 ? std::to_string(at * index) + " " : "line of plain text\n";
    }
    text.resize(length);
    file.bytes = text;
    // Attributes are 1 on multiples of 7, otherwise 3 on multiples of 11, otherwise 32; index 0
    // counts as a multiple of 7.
    file.attributes = index % 7 == 0 ? 1 : index % 11 == 0 ? 3 : 32;
    // Days stay between 1 and 28, so every month gets a valid date.
    file.modified = Packed(2026, 1 + index % 12, 1 + (index * 5) % 28, (index * 3) % 24,
                           (index * 13) % 60);
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace

bool RenderLogViewSnapshots(UserDialogs& user, const QString& folder) {
  TempFolder work;
  const std::string archives = work.path() + "Backups/";
  CreateFolderPath(archives);
  const std::string archive =
      testing::WriteTestArchive(archives + "05-12-26-bak.all", DemoFiles());
  testing::WriteTestArchive(archives + "28-11-26-bak.all", DemoFiles());
  testing::WriteTestArchive(archives + "21-11-26-bak.all", DemoFiles(), Generation::k2);
  bool all = true;

  TLogView window(&user, work.path());
  // The window is sized both before and after showNormal, so it is 1280 by 800 once shown.
  window.resize(1280, 800);
  window.OpenArchive(archive);
  window.showNormal();
  window.resize(1280, 800);
  // Column 0's header is clicked twice, as in the search tests, before rows 3, 4 and 9 are added
  // to the selection.
  window.ListView1ColumnClick(0);
  window.ListView1ColumnClick(0);
  QItemSelectionModel* selection = window.list_view()->selectionModel();
  for (const int row : {3, 4, 9}) {
    selection->select(window.list_view()->model()->index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  all &= Snap(window, folder, "archive_maintenance");

  TPassform* pass = window.pass_form();
  pass->setWindowTitle("Password Protected");
  pass->field()->setText("1234");
  all &= Snap(*pass, folder, "pin_dialog");
  pass->hide();

  TForm2* restore = window.restore_form();
  restore->elsewhere_button()->setChecked(true);
  restore->RG1Click();
  restore->SetFolder(ToQt(WithoutTrailingSlash(archives)));
  all &= Snap(*restore, folder, "restore_folder");
  restore->hide();

  window.Find1Click();
  TFindForm* find = window.find_form();
  find->find_text()->setText("holiday");
  find->FindAllBtnClick();
  all &= Snap(*find, folder, "find");
  find->hide();

  TFinFiles* in_files = window.find_in_files_form();
  in_files->file_filter()->setText("readings");
  in_files->search_text()->setText("line of plain");
  in_files->SearchBtnClick();
  all &= Snap(*in_files, folder, "find_in_files");
  in_files->hide();

  TFindbyDate* by_date = window.find_by_date_form();
  // The handler is called with 2 and the third radio is checked by hand; To is set first, so
  // setting From to 1 March moves neither picker.
  by_date->RG1Click(2);
  by_date->mode_button(2)->setChecked(true);
  by_date->PickToDate(QDate(2026, 6, 30));
  by_date->PickFromDate(QDate(2026, 3, 1));
  all &= Snap(*by_date, folder, "find_by_date");
  by_date->hide();

  // The deletion mode: the archive list of the backups folder, one archive opened read-only.
  window.DeleteArchive1Click();
  window.deletion_panel()->OpenFolder(ToQt(WithoutTrailingSlash(archives)));
  Settle();
  QListWidget* list = window.deletion_panel()->archive_list();
  // A second archive, when one is listed, is ticked; the first is made current and opened through
  // its double-click handler.
  if (list->count() > 1) list->item(1)->setCheckState(Qt::Checked);
  list->setCurrentRow(0);
  window.CheckListBox1DblClick(list->item(0)->text());
  all &= Snap(window, folder, "archive_maintenance_deletion");
  window.SpeedButton1Click();
  window.hide();
  return all;
}

}  // namespace tarnvel
