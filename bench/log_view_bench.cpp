// The Archive Maintenance window with a large archive, on Qt's offscreen platform: the time
// from asking for the archive until its rows are painted, and the time from a click on each
// column header (both directions) until the re-sorted rows are painted.
//   log_view_bench ARCHIVE     prints one "name seconds" line per step (then Select All
//                              and one more sort with every row selected)
// Make the archive with: maintenance_view_bench make ARCHIVE 100000

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include "core/user_dialogs.h"
#include "maintenance/catalogue_view.h"
#include "ui/log_view.h"

namespace {

using namespace tarnvel;

class NoUser : public UserDialogs {
 public:
  void Show(MessageKind, const std::string& text) override {
    std::fprintf(stderr, "message: %s\n", text.c_str());
  }
  bool Ask(const std::string&) override { return false; }
  std::optional<std::string> AskText(const std::string&, const std::string&, bool) override {
    return {};
  }
  std::optional<std::string> ChooseFile(const FileQuestion&) override { return {}; }
  void ShowErrorLog(const std::vector<std::string>&) override {}
  void OpenWithShell(const std::string&) override {}
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Serves the pending events and paints the view now, as the screen would show it.
void Paint(TLogView& window) {
  QApplication::processEvents();
  window.list_view()->viewport()->repaint();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: log_view_bench ARCHIVE\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  NoUser user;
  TLogView window(&user);
  window.resize(1280, 800);
  window.show();
  QApplication::processEvents();

  auto start = std::chrono::steady_clock::now();
  window.OpenArchive(argv[1]);
  Paint(window);
  const double open = Seconds(start);
  const int rows = window.list_view()->model()->rowCount();
  std::printf("open_and_show_%d_rows %.3f\n", rows, open);
  if (rows == 0) return 1;

  QHeaderView* header = window.list_view()->horizontalHeader();
  for (int column = 0; column < kViewColumnCount; ++column) {
    for (const char* direction : {"first", "second"}) {
      const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                      header->height() / 2);
      start = std::chrono::steady_clock::now();
      QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
      Paint(window);
      std::printf("sort_column_%d_%s_click %.3f\n", column, direction, Seconds(start));
      // Far apart, so two clicks are never taken for a double click.
      QTest::qWait(600);
    }
  }
  // The same with every row selected: the selection is the core's and is shown again after
  // each change.
  start = std::chrono::steady_clock::now();
  QTest::keyClick(window.list_view(), Qt::Key_A, Qt::ControlModifier);
  Paint(window);
  std::printf("select_all %.3f\n", Seconds(start));
  const QPoint at(header->sectionViewportPosition(0) + header->sectionSize(0) / 2,
                  header->height() / 2);
  start = std::chrono::steady_clock::now();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  Paint(window);
  std::printf("sort_column_0_all_selected %.3f\n", Seconds(start));
  return 0;
}
