/*
 * Asks for a numeric PIN in a modal dialog and keeps the result in pin_, which only ApplyBtnClick
 * and CancelBtnClick change. AskPin clears the field, centres the dialog and returns pin_ once
 * exec() ends. Apply parses the trimmed text with ParseCatalogueNumber. When that yields nothing,
 * it warns through user_ and leaves the dialog open.
 */
#include "ui/pass_form.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "archive/catalogue.h"
#include "core/user_dialogs.h"
#include "ui/qt_text.h"

namespace tarnvel {

TPassform::TPassform(UserDialogs& user, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      user_(user) {
  setObjectName("TPassform");
  setWindowTitle("PASSWORD");
  setModal(true);

  prompt_ = new QLabel("Please enter your PIN number", this);
  field_ = new QLineEdit(this);
  field_->setObjectName("Edit1");
  field_->setEchoMode(QLineEdit::Password);
  apply_ = new QPushButton("Apply", this);
  apply_->setObjectName("ApplyBtn");
  apply_->setDefault(true);
  // Apply is the default button, so Enter in the field applies. Cancel is kept from becoming the
  // default when it has focus.
  apply_->setAutoDefault(true);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("CancelBtn");
  cancel_->setAutoDefault(false);
  notice_ = new QLabel(
      "The PIN only hides the file names; the files themselves are not encrypted and can be "
      "read without it.",
      this);
  notice_->setObjectName("PinNotice");
  notice_->setWordWrap(true);
  notice_->setMaximumWidth(260);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(apply_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt_);
  layout->addWidget(field_);
  layout->addWidget(notice_);
  layout->addLayout(buttons);
  // The dialog takes the size its contents need and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(apply_, &QPushButton::clicked, this, &TPassform::ApplyBtnClick);
  connect(cancel_, &QPushButton::clicked, this, &TPassform::CancelBtnClick);
  field_->setMinimumWidth(220);
}

void TPassform::keyPressEvent(QKeyEvent* event) {
  // Esc is Cancel (Pin becomes 0); a close by the frame is a plain reject and leaves Pin.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    CancelBtnClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

int32_t TPassform::AskPin(const QString& caption) {
  setWindowTitle(caption);
  field_->clear();
  field_->setFocus();
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centres the dialog in the primary screen's free area; with no primary screen the window
    // stays where it was.
    move(screen->availableGeometry().center() - rect().center());
  }
  exec();
  return pin_;
}

void TPassform::ApplyBtnClick() {
  const auto number = ParseCatalogueNumber(FromQt(field_->text().trimmed()));
  if (!number) {
    // Text that does not parse keeps the dialog open and leaves pin_ unchanged; focus goes back to
    // the field for another try.
    user_.Warn("Not A Number");
    field_->setFocus();
    return;
  }
  pin_ = *number;
  accept();
}

void TPassform::CancelBtnClick() {
  pin_ = 0;
  reject();
}

}  // namespace tarnvel
