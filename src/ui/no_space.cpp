/*
 * Shows a given text in a bold, centred, selectable label on a red modal window with a single
 * "Close" button; ShowMessage sets the text and blocks until the window is closed.
 */
#include "ui/no_space.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnvel {

TNoSpace::TNoSpace(QWidget* parent) : QDialog(parent) {
  setObjectName("TNoSpace");
  setWindowTitle("Insufficient Disk Space");
  setModal(true);
  // Without auto fill, the Window colour set below would not be painted as the background.
  setAutoFillBackground(true);
  QPalette red = palette();
  red.setColor(QPalette::Window, QColor(0xA0, 0x1C, 0x1C));
  red.setColor(QPalette::WindowText, QColor(0xFF, 0xF4, 0xD6));
  setPalette(red);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setMinimumSize(449, 81);
  Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);

  SpeedButton1 = new QPushButton("Close", this);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setDefault(true);
  // Close accepts the dialog, which ends the exec() call in ShowMessage.
  connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(14);
  layout->addWidget(Label1);
  layout->addWidget(SpeedButton1, 0, Qt::AlignHCenter);
}

void TNoSpace::ShowMessage(const QString& text) {
  // The run's texts use CR LF line breaks.
  QString shown = text;
  shown.replace("\r\n", "\n");
  Label1->setText(shown);
  // The label wraps, so its height depends on the text; the window is resized to fit the new text
  // before it is shown.
  adjustSize();
  exec();
}

}  // namespace tarnvel
