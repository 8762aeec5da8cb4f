#pragma once
// TFindbyDate, "Search By Date": the " Dates " group ("Before", "After", "Between") and two
// date pickers, FromDate and ToDAte. The pickers show dates only but hold a whole date-time:
// changing a date keeps the time of day they were made with, which takes part in the search's
// comparisons; From never passes To. "Search" hands the choice to the window's search and
// closes unless the search failed (a row without a date), which keeps the dialog open.

#include <functional>

#include <QDateTime>
#include <QDialog>

class QButtonGroup;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tarnvel {

class TFindbyDate : public QDialog {
  Q_OBJECT
 public:
  enum Mode { kNoMode = -1, kBefore = 0, kAfter = 1, kBetween = 2 };
  // Selects the rows for the mode and picker values; false when it stopped on an error (its
  // message already shown): the dialog then stays open.
  using Search = std::function<bool(Mode mode, const QDateTime& from, const QDateTime& to)>;

  explicit TFindbyDate(QWidget* parent = nullptr);

  // Resets the dialog as it opens (ToDAte and the labels hidden, no mode chosen) and runs it
  // modally; the result is QDialog::Accepted after a search.
  int Run(Search search);

  Mode mode() const;
  void SetMode(Mode mode);  // as a click on the radio item
  QDateTime from() const;
  QDateTime to() const;
  // As the user picking a day: the date changes, the time of day stays.
  void PickFromDate(const QDate& date);
  void PickToDate(const QDate& date);

  // Handlers.
  void RG1Click();
  void FromDateChange();
  void ToDAteChange();
  void SearchBtnClick();

  QDateTimeEdit* from_picker() const { return FromDate; }
  QDateTimeEdit* to_picker() const { return ToDAte; }
  QLabel* mode_label() const { return Label1; }
  QLabel* and_label() const { return Label2; }
  QRadioButton* mode_button(Mode mode) const;
  QPushButton* search_button() const { return search_; }
  QPushButton* cancel_button() const { return cancel_; }

 private:
  Search search_callback_;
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
