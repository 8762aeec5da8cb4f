#pragma once
// TNoSpace, "Insufficient Disk Space": the red window a backup run shows when the archive
// does not fit on the target drive or cannot be copied there. The run sets the text; the
// window only shows it until "Close".

#include <QDialog>

class QLabel;
class QPushButton;

namespace tarnvel {

class TNoSpace : public QDialog {
  Q_OBJECT
 public:
  explicit TNoSpace(QWidget* parent = nullptr);

  // Sets Label1 and shows the window modally.
  void ShowMessage(const QString& text);

  QLabel* Label1;
  QPushButton* SpeedButton1;
};

}  // namespace tarnvel
