#include "ui/find_in_files_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/qt_text.h"

namespace tarnvel {

TFinFiles::TFinFiles(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("TFinFiles");
  setWindowTitle("Find in Files");
  setModal(true);

  auto* filter_label =
      new QLabel("All or part of the filename (leave blank to search all files):", this);
  FileFilter = new QLineEdit(this);
  FileFilter->setObjectName("FileFilter");
  filter_label->setBuddy(FileFilter);
  auto* phrase_label = new QLabel("A word or phrase in the file:", this);
  SearchStr = new QLineEdit(this);
  SearchStr->setObjectName("SearchStr");
  phrase_label->setBuddy(SearchStr);
  Label3 = new QLabel(this);
  Label3->setObjectName("Label3");
  Label4 = new QLabel(this);
  Label4->setObjectName("Label4");
  Label5 = new QLabel(this);
  Label5->setObjectName("Label5");
  search_ = new QPushButton("Search", this);
  search_->setObjectName("SearchBtn");
  search_->setDefault(true);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("CloseBtn");
  cancel_->setAutoDefault(false);

  auto* counts = new QHBoxLayout;
  counts->addWidget(Label4);
  counts->addWidget(Label3);
  counts->addWidget(Label5);
  counts->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(search_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(filter_label);
  layout->addWidget(FileFilter);
  layout->addWidget(phrase_label);
  layout->addWidget(SearchStr);
  layout->addLayout(counts);
  layout->addLayout(buttons);

  connect(search_, &QPushButton::clicked, this, &TFinFiles::SearchBtnClick);
  connect(cancel_, &QPushButton::clicked, this, &TFinFiles::CloseBtnClick);
  resize(440, 190);
}

int TFinFiles::Run(SearchPass search, std::function<void()> cancel) {
  search_pass_ = std::move(search);
  cancel_pass_ = std::move(cancel);
  SearchStr->clear();
  FileFilter->clear();
  Label3->clear();
  Label4->clear();
  Label5->clear();
  cancelled_ = false;
  SearchStr->setFocus();
  return exec();
}

void TFinFiles::SetCounter(const std::string& text) { Label3->setText(ToQt(text)); }
void TFinFiles::SetStatus(const std::string& text) { Label4->setText(ToQt(text)); }
void TFinFiles::SetCount(const std::string& text) { Label5->setText(ToQt(text)); }

void TFinFiles::SearchBtnClick() {
  if (searching_ || SearchStr->text().isEmpty() || !search_pass_) return;
  searching_ = true;
  cancelled_ = false;
  search_->setEnabled(false);
  search_pass_(FromQt(SearchStr->text()), FromQt(FileFilter->text()));
  search_->setEnabled(true);
  searching_ = false;
  // A cancelled pass has shown its result; now the dialog goes.
  if (cancelled_) reject();
}

void TFinFiles::CloseBtnClick() {
  if (cancel_pass_) cancel_pass_();
  QCoreApplication::processEvents();
  if (searching_) {
    // The pass stops after the file in hand, shows what it found, then the dialog closes.
    cancelled_ = true;
    return;
  }
  reject();
}

void TFinFiles::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    CloseBtnClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFinFiles::closeEvent(QCloseEvent* event) {
  if (searching_) {
    // The frame's close during a pass is a Cancel; the dialog goes when the pass has ended.
    CloseBtnClick();
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace tarnvel
