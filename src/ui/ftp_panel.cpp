/*
 * Mirrors FtpBrowser in a dialog. Each button calls the browser and then Refresh, which rebuilds
 * the box's list, its edit text, the path label and the enabled state of Open Folder from the
 * browser. Typing in the box only passes the text to the browser and updates Open Folder's enabled
 * state, so what the user is typing is never replaced. Close tells the browser to close and then
 * accepts the dialog.
 */
#include "ui/ftp_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ftp/ftp_browser.h"
#include "ui/qt_text.h"
#include "ui/status_tip.h"

namespace tarnvel {

TFTP_Panel::TFTP_Panel(FtpBrowser& browser, QWidget* parent)
    : QDialog(parent), browser_(browser) {
  setObjectName("TFTP_Panel");
  setWindowTitle("Set FTP Path");
  setModal(true);

  FTPDir = new QComboBox(this);
  FTPDir->setObjectName("FTPDir");
  FTPDir->setEditable(true);
  // Typed text is never added to the list; the list comes only from the browser's folder_list.
  FTPDir->setInsertPolicy(QComboBox::NoInsert);
  FTPDir->setMinimumWidth(400);
  SetHint(FTPDir, "Subfolder to open, or / for the folder shown");

  Label1 = new QLabel("FTP Path: ", this);
  Label1->setObjectName("Label1");
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = Label2->font();
  bold.setBold(true);
  Label2->setFont(bold);

  OpenBtn = new QPushButton("Open Folder", this);
  OpenBtn->setObjectName("OpenBtn");
  ResetBtn = new QPushButton("Reset", this);
  ResetBtn->setObjectName("ResetBtn");
  SpeedButton1 = new QPushButton("Close", this);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setDefault(true);

  auto* path_row = new QHBoxLayout;
  path_row->addWidget(Label1);
  path_row->addWidget(Label2, 1);
  auto* box_row = new QHBoxLayout;
  box_row->addWidget(FTPDir, 1);
  box_row->addWidget(OpenBtn);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ResetBtn);
  buttons->addStretch(1);
  buttons->addWidget(SpeedButton1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->addLayout(path_row);
  layout->addLayout(box_row);
  layout->addSpacing(8);
  layout->addLayout(buttons);

  connect(FTPDir, &QComboBox::editTextChanged, this, &TFTP_Panel::FTPDirChange);
  connect(OpenBtn, &QPushButton::clicked, this, &TFTP_Panel::OpenBtnClick);
  connect(ResetBtn, &QPushButton::clicked, this, &TFTP_Panel::ResetBtnClick);
  connect(SpeedButton1, &QPushButton::clicked, this, &TFTP_Panel::SpeedButton1Click);
  Refresh();
}

void TFTP_Panel::Refresh() {
  {
    // Blocked so that clear, addItems and setEditText do not emit editTextChanged, which would
    // call FTPDirChange and write each intermediate text back into the browser. The scope ends the
    // block before the label is set.
    const QSignalBlocker quiet(FTPDir);
    FTPDir->clear();
    FTPDir->addItems(ToQt(browser_.folder_list()));
    FTPDir->setEditText(ToQt(browser_.folder_text()));
  }
  const std::string caption = browser_.path_caption();
  const std::string prefix = "FTP Path: ";
  // Label1 already shows "FTP Path: ", so the caption loses that prefix when it starts with it;
  // rfind with position 0 is a starts-with test. "FTP Path: /pub/in" shows as "/pub/in", and a
  // caption without the prefix is shown whole.
  Label2->setText(ToQt(caption.substr(caption.rfind(prefix, 0) == 0 ? prefix.size() : 0)));
  OpenBtn->setEnabled(browser_.open_enabled());
}

void TFTP_Panel::EnableFolderBox(bool enabled) { FTPDir->setEnabled(enabled); }

void TFTP_Panel::Clear() {
  browser_.Clear();
  Refresh();
}

void TFTP_Panel::FTPDirChange(const QString& text) {
  browser_.SetFolderText(FromQt(text));
  // Only Open Folder's state is updated here, not a full Refresh, so the box text the user is
  // typing is left alone.
  OpenBtn->setEnabled(browser_.open_enabled());
}

void TFTP_Panel::OpenBtnClick() {
  browser_.OpenFolder();
  Refresh();
}

void TFTP_Panel::ResetBtnClick() {
  browser_.Reset();
  Refresh();
}

void TFTP_Panel::SpeedButton1Click() {
  browser_.Close();
  // The browser is closed before the dialog is accepted.
  accept();
}

}  // namespace tarnvel
