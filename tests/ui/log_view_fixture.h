#pragma once
// The Archive Maintenance window made on its own for tests: every message goes to a
// ScriptedUser, archives are small fixtures written with the real writer, and the window's
// own dialogs are driven as a user drives them (fields typed in, buttons clicked) while they
// run modally.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "maintenance/archive_maintenance.h"
#include "support/archive_builder.h"
#include "support/scripted_user.h"
#include "support/temp_dir.h"
#include "ui/catalogue_model.h"
#include "ui/folder_tree.h"
#include "ui/log_view.h"
#include "ui/log_view_support.h"
#include "ui/qt_text.h"

namespace tarnvel::testing {

class LogViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.MakeFolder("arc");
    folder.MakeFolder("program");
    window = std::make_unique<TLogView>(&user, folder / "program/");
    window->resize(1280, 800);
    window->show();
    QApplication::processEvents();
  }

  // Three files of a generation-3 (or other) archive in folder "arc/".
  std::string Fixture(const std::string& name, Generation generation = Generation::k3,
                      std::optional<int32_t> pin = std::nullopt) {
    return WriteTestArchive(folder / ("arc/" + name), Files(), generation, pin);
  }
  static int32_t Packed(int year, int month, int day, int hour, int minute, int second) {
    const uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    const uint32_t time = static_cast<uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return static_cast<int32_t>((date << 16) | time);
  }
  std::vector<ArchivedFile> Files() const {
    return {
        {"/home/ann/docs/report.txt", "quarterly report, second draft\n", 32,
         Packed(2007, 3, 14, 9, 30, 20)},
        {"/home/ann/docs/Zebra.dat", std::string(3000, 'z'), 33, Packed(2007, 3, 13, 9, 30, 20)},
        {"/home/ann/music/alpha.ogg", std::string(70000, 'a') + "tail phrase", 32,
         Packed(2006, 11, 22, 4, 26, 0)},
    };
  }

  // File "&Open Archive Log..." answered with path in the open dialog.
  void Open(const std::string& path) {
    user.files.push_back(path);
    Trigger("OpenLog1");
  }

  // A menu command as the user picks it: nothing happens when it is disabled.
  void Trigger(const char* name) {
    QAction* action = window->action(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
    QApplication::processEvents();
  }
  bool Enabled(const char* name) { return window->action(name)->isEnabled(); }

  // Runs step on the next modal dialog of type Dialog once it is shown.
  template <typename Dialog>
  void WhenShown(std::function<void(Dialog*)> step) {
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [step, attempt] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) {
        QTimer::singleShot(5, *attempt);
        return;
      }
      step(dialog);
    };
    QTimer::singleShot(0, *attempt);
  }

  std::string Panel(int panel) const { return FromQt(window->status_panel(panel)->text()); }
  std::string Cell(int row, int column) const {
    const QAbstractItemModel* model = window->list_view()->model();
    return FromQt(model->data(model->index(row, column)).toString());
  }
  int Rows() const { return window->list_view()->model()->rowCount(); }
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> cells;
    for (int row = 0; row < Rows(); ++row) cells.push_back(Cell(row, column));
    return cells;
  }
  std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : window->list_view()->selectionModel()->selectedRows()) {
      rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  // A click on a column header and on a row, as the mouse does them.
  void ClickHeader(int column) {
    QHeaderView* header = window->list_view()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  }
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTableView* view = window->list_view();
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center());
    QApplication::processEvents();
  }

  TestFolder folder;
  ScriptedUser user;
  std::unique_ptr<TLogView> window;
};

}  // namespace tarnvel::testing
