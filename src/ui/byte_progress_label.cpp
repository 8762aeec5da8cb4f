#include "ui/byte_progress_label.h"

#include <QLabel>
#include <QStatusBar>

#include "ui/qt_text.h"

namespace tarnvel {

namespace {
// Enough for the figures and the end of a long path, without pushing the panels aside.
constexpr size_t kShownCharacters = 90;
}  // namespace

QLabel* AddByteProgressLabel(QStatusBar* bar) {
  auto* label = new QLabel(bar);
  label->setObjectName("ByteProgress");
  label->hide();
  bar->addPermanentWidget(label);
  return label;
}

void ShowByteProgress(QLabel* label, const ByteProgress& report) {
  if (label == nullptr) return;
  label->setText(ToQt(ByteProgressText(report, kShownCharacters)));
  label->setToolTip(ToQt(report.current_file));
  label->show();
}

void HideByteProgress(QLabel* label) {
  if (label == nullptr) return;
  label->hide();
  label->clear();
}

}  // namespace tarnvel
