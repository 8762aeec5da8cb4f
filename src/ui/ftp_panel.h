#pragma once
// TFTP_Panel, "Set FTP Path": the window over FtpBrowser, which browses the FTP server's
// folders to choose the folder that receives uploads. The window mirrors the browser's folder
// box, list and "FTP Path: " caption and forwards each button to it.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace tarnvel {

class FtpBrowser;

class TFTP_Panel : public QDialog {
  Q_OBJECT
 public:
  explicit TFTP_Panel(FtpBrowser& browser, QWidget* parent = nullptr);

  // Shows the browser's state: box text and list, the stored folder, "Open Folder".
  void Refresh();
  void EnableFolderBox(bool enabled);
  // Clear All in the main window: the box goes back to "/" with an empty list.
  void Clear();

  void FTPDirChange(const QString& text);
  void OpenBtnClick();
  void ResetBtnClick();
  void SpeedButton1Click();

  QComboBox* FTPDir;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* OpenBtn;
  QPushButton* ResetBtn;
  QPushButton* SpeedButton1;

 private:
  FtpBrowser& browser_;
};

}  // namespace tarnvel
