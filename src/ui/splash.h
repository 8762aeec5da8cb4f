#pragma once
// Tsplash: the borderless picture shown at start and by Help, "About...". It closes itself
// 5 seconds after it is shown, or at once on a click on the picture; a click on the strip
// with the maker's address opens that page and leaves the splash open.

#include <QDialog>
#include <QTimer>

class QLabel;

namespace tarnvel {

class UserDialogs;

// The maker's web page, opened from the splash.
inline constexpr const char* kMakerWebPage = "https://fernwickworks.example.org/tarnvel";

class Tsplash : public QDialog {
  Q_OBJECT
 public:
  explicit Tsplash(UserDialogs& user, QWidget* parent = nullptr);

  void Timer1Timer();
  void Image1Click() { close(); }
  void Shape1MouseDown();

  QLabel* Image1;
  QWidget* Shape1;
  QTimer Timer1;

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  UserDialogs& user_;
};

}  // namespace tarnvel
