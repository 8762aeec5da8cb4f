#pragma once
// TFindbyDate, "Search By Date": the " Dates " group ("Before", "After", "Between") and two
// date pickers, FromDate and ToDAte, over the core's FindByDate. The pickers show dates only;
// the core keeps the whole date-time, whose time of day stays when the user picks another day
// and takes part in the comparisons, and keeps From from passing To. "Search" selects the rows
// and closes, unless a row's date could not be read: the dialog then stays open.

#include <functional>

#include <QDialog>

class QButtonGroup;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tarnvel {

class ArchiveMaintenance;
class FindByDate;
class UserDialogs;

class TFindbyDate : public QDialog {
  Q_OBJECT
 public:
  TFindbyDate(FindByDate& search, ArchiveMaintenance& window, UserDialogs& user,
              QWidget* parent = nullptr);

  // Resets the dialog as it opens (ToDAte and the labels hidden, no mode chosen) and runs it
  // modally; the result is QDialog::Accepted after a search.
  int Run();

  // As the user picking a day in a picker.
  void PickFromDate(const QDate& date);
  void PickToDate(const QDate& date);

  // Handlers.
  void RG1Click(int item);
  void FromDateChange();
  void ToDAteChange();
  void SearchBtnClick();

  QDateTimeEdit* from_picker() const { return FromDate; }
  QDateTimeEdit* to_picker() const { return ToDAte; }
  QLabel* mode_label() const { return Label1; }
  QLabel* and_label() const { return Label2; }
  QRadioButton* mode_button(int item) const { return items_[item]; }
  QPushButton* search_button() const { return search_; }
  QPushButton* cancel_button() const { return cancel_; }

  // Called after each search, so the window shows the selection even while the dialog stays.
  std::function<void()> after_search;

 private:
  // Shows the core's state: pickers, labels, which controls are visible.
  void ShowState();

  FindByDate& core_;
  ArchiveMaintenance& window_;
  UserDialogs& user_;
  QGroupBox* group_;
  QButtonGroup* RG1;
  QRadioButton* items_[3];
  QDateTimeEdit* FromDate;
  QDateTimeEdit* ToDAte;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* search_;
  QPushButton* cancel_;
};

}  // namespace tarnvel
