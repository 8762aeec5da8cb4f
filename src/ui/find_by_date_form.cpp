/*
 * Runs the date search dialog over the core's FindByDate, which holds all of the dialog's state.
 * Each user action is passed to the core, and then ShowState redraws every control from the core's
 * state. The pickers hold nothing of their own: ShowState writes the core's from and to date-times
 * into them with signals blocked, so writing a value back never calls FromDateChange or
 * ToDAteChange again. Run resets the core with Open and unchecks every mode button before the
 * modal loop starts. Search hands the window and the user dialogs to the core, calls after_search,
 * and closes only when the core reports that a search ran.
 */
#include "ui/find_by_date_form.h"

#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "maintenance/find_by_date.h"
#include "ui/qt_text.h"

namespace tarnvel {

namespace {

// Makes a picker with a calendar popup; its object name matches the field it is stored in.
QDateTimeEdit* MakePicker(const char* name, QWidget* parent) {
  auto* picker = new QDateTimeEdit(parent);
  picker->setObjectName(name);
  // Dates only on screen: the time of day is the core's and stays as it is.
  picker->setDisplayFormat("dd/MM/yyyy");
  picker->setCalendarPopup(true);
  return picker;
}

// The time fields are copied into the QDateTime as well, so a picker that shows only the date
// still carries the core's time of day.
QDateTime ToQDateTime(const CivilTime& time) {
  return QDateTime(QDate(time.year, time.month, time.day),
                   QTime(time.hour, time.minute, time.second));
}

void ShowValue(QDateTimeEdit* picker, const CivilTime& time) {
  // Blocking signals stops setDateTime from emitting dateChanged. Without it, the value just read
  // from the core would be sent back to it and run ShowState again.
  const QSignalBlocker quiet(picker);
  picker->setDateTime(ToQDateTime(time));
}

}  // namespace

TFindbyDate::TFindbyDate(FindByDate& search, ArchiveMaintenance& window, UserDialogs& user,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      core_(search),
      window_(window),
      user_(user) {
  setObjectName("TFindbyDate");
  setWindowTitle("Search By Date");
  setModal(true);

  group_ = new QGroupBox(" Dates ", this);
  group_->setObjectName("RG1");
  RG1 = new QButtonGroup(this);
  auto* group_layout = new QHBoxLayout(group_);
  const char* captions[3] = {"Before", "After", "Between"};
  // Each button's id is its index (0, 1, 2). RG1Click casts that id straight to DateSearchMode, so
  // the order of the captions and the order of that enum's values go together.
  for (int item = 0; item < 3; ++item) {
    items_[item] = new QRadioButton(captions[item], group_);
    RG1->addButton(items_[item], item);
    group_layout->addWidget(items_[item]);
  }

  FromDate = MakePicker("FromDate", this);
  ToDAte = MakePicker("ToDAte", this);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label2 = new QLabel(FindByDate::kLabel2, this);
  Label2->setObjectName("Label2");

  search_ = new QPushButton("Search", this);
  search_->setObjectName("SearchBtn");
  search_->setDefault(true);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("CancelBtn");
  cancel_->setAutoDefault(false);

  auto* dates = new QGridLayout;
  dates->addWidget(Label1, 0, 0, 1, 2);
  dates->addWidget(FromDate, 1, 0);
  dates->addWidget(Label2, 1, 1);
  dates->addWidget(ToDAte, 2, 0);
  dates->setColumnStretch(2, 1);
  // Rows 0 and 2 keep their height while Label1 or ToDAte is hidden, so the layout does not jump
  // when the mode changes.
  dates->setRowMinimumHeight(0, Label1->sizeHint().height());
  dates->setRowMinimumHeight(2, FromDate->sizeHint().height());
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addWidget(search_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group_);
  layout->addLayout(dates);
  layout->addStretch();
  layout->addLayout(buttons);

  connect(RG1, &QButtonGroup::idClicked, this, &TFindbyDate::RG1Click);
  connect(FromDate, &QDateTimeEdit::dateChanged, this, [this] { FromDateChange(); });
  connect(ToDAte, &QDateTimeEdit::dateChanged, this, [this] { ToDAteChange(); });
  connect(search_, &QPushButton::clicked, this, &TFindbyDate::SearchBtnClick);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Shows the core's initial state before the first Run.
  ShowState();
  resize(340, 190);
}

int TFindbyDate::Run() {
  core_.Open();
  // An exclusive group refuses to uncheck its checked button. Exclusivity is lifted for the reset
  // and then restored, so no mode looks chosen when the dialog opens.
  RG1->setExclusive(false);
  for (QRadioButton* item : items_) item->setChecked(false);
  RG1->setExclusive(true);
  ShowState();
  return exec();
}

void TFindbyDate::ShowState() {
  ShowValue(FromDate, core_.FromDate());
  ShowValue(ToDAte, core_.ToDAte());
  // Which controls are visible is decided by the core for the current mode, not by this dialog.
  ToDAte->setVisible(core_.to_date_shown());
  Label1->setVisible(core_.label1_shown());
  Label1->setText(ToQt(core_.Label1()));
  Label2->setVisible(core_.label2_shown());
}

void TFindbyDate::PickFromDate(const QDate& date) { FromDate->setDate(date); }
void TFindbyDate::PickToDate(const QDate& date) { ToDAte->setDate(date); }

void TFindbyDate::RG1Click(int item) {
  core_.RG1Click(static_cast<DateSearchMode>(item));
  ShowState();
}

void TFindbyDate::FromDateChange() {
  const QDate day = FromDate->date();
  // Only the day goes to the core, which keeps its own time of day. The core may also move the
  // other date so From stays on or before To; the ShowState that follows shows that change.
  core_.FromDateChange(day.year(), day.month(), day.day());
  ShowState();
}

void TFindbyDate::ToDAteChange() {
  const QDate day = ToDAte->date();
  core_.ToDAteChange(day.year(), day.month(), day.day());
  ShowState();
}

void TFindbyDate::SearchBtnClick() {
  const bool searched = core_.SearchBtnClick(window_, user_);
  // after_search runs even when the search did not complete, so the window shows whatever the core
  // selected. The dialog closes only when the core returns true.
  if (after_search) after_search();
  if (searched) accept();
}

}  // namespace tarnvel
