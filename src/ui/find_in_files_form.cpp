/*
 * Runs a modal content search dialog over the core's FindInFiles. Search runs the core's pass
 * synchronously, wrapped by the window's run_pass hook when one is set. Because the pass lets
 * window messages run, Search, Cancel, Esc or the frame's close button can arrive while it is
 * still going; searching_ guards that window. A Cancel during a pass only tells the core to stop
 * and sets cancelled_, and the dialog is rejected once the pass has returned and the labels have
 * been refreshed. All label text is copied from the core.
 */
#include "ui/find_in_files_form.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "maintenance/find_in_files.h"
#include "ui/qt_text.h"

namespace tarnvel {

TFinFiles::TFinFiles(FindInFiles& search, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      core_(search) {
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
  for (QLabel* label : {Label3, Label4, Label5}) {
    // Empty labels keep one line of height, so the layout does not shift when text appears in
    // them.
    label->setMinimumHeight(label->fontMetrics().height());
  }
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

int TFinFiles::Run() {
  core_.Open();
  SearchStr->clear();
  FileFilter->clear();
  ShowLabels();
  // Each run starts with no pending cancel.
  cancelled_ = false;
  SearchStr->setFocus();
  return exec();
}

void TFinFiles::ShowLabels() {
  Label3->setText(ToQt(core_.Label3()));
  Label4->setText(ToQt(core_.Label4()));
  Label5->setText(ToQt(core_.Label5()));
}

void TFinFiles::SearchBtnClick() {
  // The pass lets messages run, so a second click on Search can arrive during it; that click is
  // ignored rather than started as a nested pass.
  if (searching_) return;
  searching_ = true;
  cancelled_ = false;
  search_->setEnabled(false);
  // The two fields are read when the pass runs, so run_pass can prepare the window (progress bar,
  // busy state) before the core starts.
  const std::function<void()> pass = [this] {
    core_.SearchBtnClick(FromQt(SearchStr->text()), FromQt(FileFilter->text()));
  };
  // Without a run_pass hook the pass runs directly, with no progress display around it.
  if (run_pass) {
    run_pass(pass);
  } else {
    pass();
  }
  // Shows the core's final counts and status after the pass, cancelled or not.
  ShowLabels();
  search_->setEnabled(true);
  searching_ = false;
  // A cancelled pass has shown what it found; now the dialog goes.
  if (cancelled_) reject();
}

void TFinFiles::CloseBtnClick() {
  // The core is told to stop in both cases. During a pass, the dialog itself goes only after
  // SearchBtnClick regains control.
  core_.CloseBtnClick();
  if (searching_) {
    // The pass stops after the file in hand, shows its result, then the dialog closes.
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
    // Ignoring the event keeps the window open; the reject at the end of SearchBtnClick closes it
    // once the pass has ended.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace tarnvel
