/*
 * Runs a modeless Find dialog over the core's FindForm. OpenFor points the core at a catalogue
 * view and brings the dialog to the front. Both buttons and the Enter key end in Find, which
 * passes the typed text to the core and then reports the core's found row through after_find.
 * Failures thrown by the core are caught inside Find, so the window's hook still runs.
 */
#include "ui/find_form.h"

#include <exception>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "maintenance/find_in_rows.h"
#include "ui/qt_text.h"

namespace tarnvel {

TFindForm::TFindForm(FindForm& find, UserDialogs& user, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      find_(find),
      user_(user) {
  setObjectName("TFindForm");
  setWindowTitle("Find");
  // Modeless, so the user can keep working in the list while the dialog is open.
  setModal(false);

  auto* label = new QLabel("Find what?", this);
  Findtxt = new QLineEdit(this);
  Findtxt->setObjectName("Findtxt");
  label->setBuddy(Findtxt);
  close_ = new QPushButton("Close", this);
  close_->setObjectName("CloseBtn");
  find_all_ = new QPushButton("Find All", this);
  find_all_->setObjectName("FindAllBtn");
  find_next_ = new QPushButton("Find Next", this);
  find_next_->setObjectName("FindBtn");
  // No button is default or autodefault, so Enter is not taken by a focused button and reaches
  // keyPressEvent, which treats it as Find Next.
  for (QPushButton* button : {close_, find_all_, find_next_}) button->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close_);
  buttons->addWidget(find_all_);
  buttons->addWidget(find_next_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(Findtxt);
  layout->addLayout(buttons);

  connect(close_, &QPushButton::clicked, this, &QDialog::close);
  connect(find_all_, &QPushButton::clicked, this, &TFindForm::FindAllBtnClick);
  connect(find_next_, &QPushButton::clicked, this, &TFindForm::FindBtnClick);
  resize(360, 110);
}

void TFindForm::OpenFor(CatalogueView& target) {
  // The core gets its target before the dialog shows, so a find started at once searches the new
  // view from the start.
  find_.Open(target);
  show();
  raise();
  activateWindow();
  Findtxt->setFocus();
}

void TFindForm::FindBtnClick() { Find(false); }
void TFindForm::FindAllBtnClick() { Find(true); }

void TFindForm::Find(bool find_all) {
  try {
    if (find_all) {
      find_.FindAllBtnClick(FromQt(Findtxt->text()), user_);
    } else {
      find_.FindBtnClick(FromQt(Findtxt->text()), user_);
    }
  } catch (const std::exception&) {
    // Swallowed: the view stays as it was and the user can simply search again.
  }
  // Runs after a caught failure too, and reports whatever found_row the core holds at that point.
  if (after_find) after_find(find_.found_row());
}

void TFindForm::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    // These keys are handled here before QDialog's own handling, which would reject on Escape and
    // press a default button on Enter.
    case Qt::Key_Escape:
      close();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      FindBtnClick();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace tarnvel
