/*
 * Edits a backup schedule held by a ScheduleEditor. Each row has a day checkbox, an FTP checkbox,
 * an hh:mm time field and a profile field, and the FTP host, user and password sit beside the
 * rows. The editor is the model: ShowRows copies it into the widgets, and StoreRows copies the
 * widgets back. Apply, Clear All and each day click call StoreRows before asking the editor to
 * act, so typed entries reach it. Each time the dialog is shown, it calls editor_.Show and reloads
 * every field from the editor. ProfileField is a read-only line edit that emits clicked on a left
 * press, which opens the profile file dialog.
 */
#include "ui/sched_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/profile.h"
#include "config/schedule_editor.h"
#include "core/user_dialogs.h"
#include "ui/qt_text.h"

namespace tarnvel {

namespace {

// hh:mm with an optional first hour digit, so " 7:05" and "07:05" both fit; an empty place
// is a blank.
constexpr const char* kTimeMask = "09:99; ";

std::string TimeText(const QLineEdit* field) {
  // With the blank mask character, an untouched field displays "  :  ", which trims to ":" and
  // becomes an empty time; " 7:05" is returned as it stands.
  const QString text = field->displayText();
  // A field nobody typed in holds no time at all.
  if (text.trimmed() == ":") return {};
  return FromQt(text);
}

}  // namespace

ProfileField::ProfileField(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  setCursor(Qt::PointingHandCursor);
  setPlaceholderText("(no profile)");
  setToolTip("Double click select profile");
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The tooltip shows the chosen profile path, or the prompt while the field is empty.
    setToolTip(text.isEmpty() ? "Double click to select profile" : text);
  });
}

void ProfileField::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  // The normal press handling runs first; clicked follows only for the left button.
  if (event->button() == Qt::LeftButton) emit clicked();
}

TSched::TSched(ScheduleEditor& editor, UserDialogs& user, QWidget* parent)
    : QDialog(parent), editor_(editor), user_(user) {
  setObjectName("TSched");
  setWindowTitle("Schedule");
  setModal(true);

  GroupBox1 = new QGroupBox(" Set Day and Time ", this);
  GroupBox1->setObjectName("GroupBox1");
  auto* grid = new QGridLayout(GroupBox1);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(6);
  int column = 1;
  // Headings start at column 1, because column 0 holds the day checkboxes and has no heading.
  for (const char* heading : {"FTP", "Time", "Profile"}) {
    auto* label = new QLabel(heading, GroupBox1);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    grid->addWidget(label, 0, column++, Qt::AlignLeft);
  }
  for (int row = 0; row < kRows; ++row) {
    const QString number = QString::number(row + 1);
    CB[row] = new QCheckBox(kRowDayNames[row], GroupBox1);
    CB[row]->setObjectName("CB" + number);
    FTPBox[row] = new QCheckBox(GroupBox1);
    FTPBox[row]->setObjectName("FTPBox" + number);
    FTPBox[row]->setToolTip("Upload the archive by FTP after this day's backup");
    ME[row] = new QLineEdit(GroupBox1);
    ME[row]->setObjectName("ME" + number);
    ME[row]->setInputMask(kTimeMask);
    ME[row]->setMaxLength(5);
    ME[row]->setFixedWidth(ME[row]->fontMetrics().horizontalAdvance("00:00") + 24);
    // Time fields start disabled; ShowRows enables each one only while its day is ticked.
    ME[row]->setEnabled(false);
    ME[row]->setToolTip("Time of the backup, hh:mm (24-hour clock)");
    Edit[row] = new ProfileField(GroupBox1);
    Edit[row]->setObjectName("Edit" + number);
    Edit[row]->setMinimumWidth(260);
    grid->addWidget(CB[row], row + 1, 0);
    grid->addWidget(FTPBox[row], row + 1, 1, Qt::AlignHCenter);
    grid->addWidget(ME[row], row + 1, 2);
    grid->addWidget(Edit[row], row + 1, 3);
    // row is captured by value, so each checkbox and field reports its own row.
    connect(CB[row], &QCheckBox::clicked, this, [this, row] { CBClick(row); });
    connect(Edit[row], &ProfileField::clicked, this, [this, row] { EditClick(row); });
  }
  grid->setColumnStretch(3, 1);

  auto* ftp_group = new QGroupBox(" FTP Server ", this);
  ftp_group->setObjectName("FTPGroup");
  auto* ftp = new QGridLayout(ftp_group);
  Host = new QLineEdit(ftp_group);
  Host->setObjectName("Host");
  FTPUsername = new QLineEdit(ftp_group);
  FTPUsername->setObjectName("FTPUsername");
  FTPPassword = new QLineEdit(ftp_group);
  FTPPassword->setObjectName("FTPPassword");
  FTPPassword->setEchoMode(QLineEdit::Password);
  int ftp_row = 0;
  for (auto [caption, field] : {std::pair<const char*, QLineEdit*>{"FTP Host", Host},
                                {"FTP Username", FTPUsername},
                                {"FTP Password", FTPPassword}}) {
    auto* label = new QLabel(caption, ftp_group);
    label->setBuddy(field);
    ftp->addWidget(label, ftp_row, 0);
    ftp->addWidget(field, ftp_row, 1);
    ++ftp_row;
  }
  ftp->setColumnStretch(1, 1);
  // The stretch below the last row keeps the FTP fields at the top of their group.
  ftp->setRowStretch(ftp_row, 1);
  ftp_group->setMinimumWidth(280);

  ApplyBtn = new QPushButton("&Apply", this);
  ApplyBtn->setObjectName("ApplyBtn");
  ClearBtn = new QPushButton("Clea&r &All", this);
  ClearBtn->setObjectName("ClearBtn");
  CloseSchedBtn = new QPushButton("&Done", this);
  CloseSchedBtn->setObjectName("CloseSchedBtn");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ApplyBtn);
  buttons->addWidget(ClearBtn);
  buttons->addWidget(CloseSchedBtn);

  auto* body = new QHBoxLayout;
  body->addWidget(GroupBox1, 1);
  body->addWidget(ftp_group);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addLayout(buttons);

  connect(ApplyBtn, &QPushButton::clicked, this, &TSched::ApplyBtnClick);
  connect(ClearBtn, &QPushButton::clicked, this, &TSched::ClearBtnClick);
  connect(CloseSchedBtn, &QPushButton::clicked, this, &TSched::CloseSchedBtnClick);
}

void TSched::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Reloading here means every showing starts from the editor's current values.
  FormShow();
}

void TSched::FormShow() {
  editor_.Show();
  Host->setText(ToQt(editor_.host));
  FTPUsername->setText(ToQt(editor_.user));
  FTPPassword->setText(ToQt(editor_.password));
  ShowRows();
}

void TSched::ShowRows() {
  for (int row = 0; row < kRows; ++row) {
    const ScheduleRow& model = editor_.rows()[row];
    CB[row]->setChecked(model.day_ticked);
    ME[row]->setEnabled(model.day_ticked);
    if (model.time_text.empty()) {
      ME[row]->clear();
    } else {
      ME[row]->setText(ToQt(model.time_text));
    }
    FTPBox[row]->setChecked(model.upload_ticked);
    // The text is set only when it differs, so an unchanged profile does not emit textChanged
    // again.
    if (Edit[row]->text() != ToQt(model.profile_text)) Edit[row]->setText(ToQt(model.profile_text));
  }
}

void TSched::StoreRows() {
  for (int row = 0; row < kRows; ++row) {
    ScheduleRow& model = editor_.rows()[row];
    model.day_ticked = CB[row]->isChecked();
    model.time_text = TimeText(ME[row]);
    model.upload_ticked = FTPBox[row]->isChecked();
    model.profile_text = FromQt(Edit[row]->text());
  }
  editor_.host = FromQt(Host->text());
  editor_.user = FromQt(FTPUsername->text());
  editor_.password = FromQt(FTPPassword->text());
}

void TSched::CBClick(int row) {
  StoreRows();
  // Storing first keeps unapplied edits in the other rows, which ShowRows would otherwise
  // overwrite with the editor's older values.
  editor_.SetDayTicked(static_cast<size_t>(row), CB[row]->isChecked());
  ShowRows();
}

void TSched::EditClick(int row) {
  const auto chosen = user_.ChooseFile(OpenProfileQuestion());
  // A cancelled file dialog leaves the field as it was.
  if (chosen) Edit[row]->setText(ToQt(*chosen));
}

void TSched::ApplyBtnClick() {
  StoreRows();
  // The dialog closes only when Apply reports kApplied; any other outcome keeps it open with the
  // entries in place.
  if (editor_.Apply() == ScheduleEditor::ApplyOutcome::kApplied) accept();
}

void TSched::ClearBtnClick() {
  StoreRows();
  editor_.ClearAll();
  ShowRows();
}

}  // namespace tarnvel
