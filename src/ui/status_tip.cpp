/*
 * Sets one hint as both status tip and tooltip, and fits 64-bit progress into an int bar.
 */
#include "ui/status_tip.h"

#include <climits>

#include <QProgressBar>
#include <QWidget>

namespace tarnvel {

void SetHint(QWidget* widget, const QString& hint) {
  widget->setStatusTip(hint);
  widget->setToolTip(hint);
}

void SetBarRange(QProgressBar* bar, int64_t maximum, int64_t position) {
  int64_t scale = 1;
  while (maximum / scale > INT_MAX) scale *= 1024;
  bar->setRange(0, static_cast<int>(maximum / scale));
  // The position is capped at the maximum before scaling, so the bar never goes past its range.
  bar->setValue(static_cast<int>(std::min(position, maximum) / scale));
}

}  // namespace tarnvel
