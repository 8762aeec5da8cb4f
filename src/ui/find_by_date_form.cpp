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

namespace tarnvel {

namespace {

QDateTimeEdit* MakePicker(const QDateTime& value, const char* name, QWidget* parent) {
  auto* picker = new QDateTimeEdit(value, parent);
  picker->setObjectName(name);
  // Dates only on screen; the time of day stays in the value.
  picker->setDisplayFormat("dd/MM/yyyy");
  picker->setCalendarPopup(true);
  picker->setTimeSpec(Qt::LocalTime);
  return picker;
}

}  // namespace

TFindbyDate::TFindbyDate(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("TFindbyDate");
  setWindowTitle("Search By Date");
  setModal(true);

  group_ = new QGroupBox(" Dates ", this);
  group_->setObjectName("RG1");
  RG1 = new QButtonGroup(this);
  RG1->setExclusive(true);
  auto* group_layout = new QHBoxLayout(group_);
  const char* captions[3] = {"Before", "After", "Between"};
  for (int item = 0; item < 3; ++item) {
    items_[item] = new QRadioButton(captions[item], group_);
    RG1->addButton(items_[item], item);
    group_layout->addWidget(items_[item]);
  }

  // The times of day the pickers were designed with; the user never changes them.
  const QDate designed_day(2007, 2, 8);
  FromDate = MakePicker(QDateTime(designed_day, QTime(17, 35, 4)), "FromDate", this);
  ToDAte = MakePicker(QDateTime(designed_day, QTime(17, 35, 29)), "ToDAte", this);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label2 = new QLabel("and ...", this);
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
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addWidget(search_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group_);
  layout->addLayout(dates);
  layout->addStretch();
  layout->addLayout(buttons);

  connect(RG1, &QButtonGroup::idClicked, this, [this](int) { RG1Click(); });
  connect(FromDate, &QDateTimeEdit::dateTimeChanged, this, [this] { FromDateChange(); });
  connect(ToDAte, &QDateTimeEdit::dateTimeChanged, this, [this] { ToDAteChange(); });
  connect(search_, &QPushButton::clicked, this, &TFindbyDate::SearchBtnClick);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  resize(330, 200);
}

int TFindbyDate::Run(Search search) {
  search_callback_ = std::move(search);
  ToDAte->hide();
  Label1->hide();
  Label2->hide();
  RG1->setExclusive(false);
  for (QRadioButton* item : items_) item->setChecked(false);
  RG1->setExclusive(true);
  return exec();
}

TFindbyDate::Mode TFindbyDate::mode() const {
  const int id = RG1->checkedId();
  return id < 0 ? kNoMode : static_cast<Mode>(id);
}

QRadioButton* TFindbyDate::mode_button(Mode mode) const {
  return mode == kNoMode ? nullptr : items_[mode];
}

void TFindbyDate::SetMode(Mode mode) {
  if (mode == kNoMode) return;
  items_[mode]->setChecked(true);
  RG1Click();
}

QDateTime TFindbyDate::from() const { return FromDate->dateTime(); }
QDateTime TFindbyDate::to() const { return ToDAte->dateTime(); }

void TFindbyDate::PickFromDate(const QDate& date) { FromDate->setDate(date); }
void TFindbyDate::PickToDate(const QDate& date) { ToDAte->setDate(date); }

void TFindbyDate::RG1Click() {
  switch (mode()) {
    case kBefore:
    case kAfter:
      ToDAte->hide();
      Label2->hide();
      Label1->setText(mode() == kBefore ? "All dates before" : "All dates since");
      Label1->show();
      break;
    case kBetween:
      ToDAte->show();
      Label2->show();
      Label1->setText("All dates between");
      Label1->show();
      break;
    case kNoMode:
      break;
  }
}

void TFindbyDate::FromDateChange() {
  if (ToDAte->dateTime() < FromDate->dateTime()) {
    const QSignalBlocker quiet(ToDAte);
    ToDAte->setDateTime(FromDate->dateTime());
  }
}

void TFindbyDate::ToDAteChange() {
  if (FromDate->dateTime() > ToDAte->dateTime()) {
    const QSignalBlocker quiet(FromDate);
    FromDate->setDateTime(ToDAte->dateTime());
  }
}

void TFindbyDate::SearchBtnClick() {
  if (search_callback_ && !search_callback_(mode(), from(), to())) return;
  accept();
}

}  // namespace tarnvel
