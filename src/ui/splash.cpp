/*
 * A borderless, always-on-top, modal 440 by 300 dialog whose picture label fills the whole window,
 * with an empty strip widget laid over the maker's address. Neither child handles presses, so
 * every press lands in mousePressEvent, which checks whether it fell inside the strip. A
 * single-shot timer, restarted on each show, closes the dialog after 5 seconds.
 */
#include "ui/splash.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include "core/user_dialogs.h"
#include "ui/jpeg_image.h"
#include "ui/resources.h"

namespace tarnvel {

Tsplash::Tsplash(UserDialogs& user, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog),
      user_(user) {
  setObjectName("Tsplash");
  setModal(true);
  setFixedSize(440, 300);
  // The resources must be loaded before LoadJpeg reads the picture from its resource path below.
  LoadResources();

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 440, 300);
  Image1->setPixmap(QPixmap::fromImage(LoadJpeg(":/tarnvel/splash.jpg")));

  // Shape1 draws nothing; it only marks the clickable area and carries the hand cursor and
  // tooltip.
  Shape1 = new QWidget(this);
  Shape1->setObjectName("Shape1");
  Shape1->setGeometry(124, 12, 189, 21);
  Shape1->setCursor(Qt::PointingHandCursor);
  Shape1->setToolTip(kMakerWebPage);
  // Neither child takes the press: it reaches this window's mousePressEvent, which tells the
  // strip from the rest of the picture (the strip keeps its hand cursor).
  Image1->setAttribute(Qt::WA_TransparentForMouseEvents);

  Timer1.setObjectName("Timer1");
  Timer1.setInterval(5000);
  Timer1.setSingleShot(true);
  connect(&Timer1, &QTimer::timeout, this, &Tsplash::Timer1Timer);
}

void Tsplash::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Started on every show, so a splash reopened from Help gets a full 5 seconds again.
  Timer1.start();
}

void Tsplash::Timer1Timer() {
  Timer1.stop();
  close();
}

void Tsplash::Shape1MouseDown() { user_.OpenWithShell(kMakerWebPage); }

void Tsplash::mousePressEvent(QMouseEvent* event) {
  // The press position is in this window's coordinates, and so is Shape1's geometry as its child.
  // A press on the strip leaves the timer running.
  if (Shape1->geometry().contains(event->position().toPoint())) {
    Shape1MouseDown();
  } else {
    Image1Click();
  }
}

}  // namespace tarnvel
