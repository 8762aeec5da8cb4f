#pragma once
// Hints: each control's hint is shown in the window's status bar while the mouse is over it,
// and as its tooltip. A progress bar's range is 64-bit in the core and int in Qt.

#include <cstdint>

#include <QString>

class QProgressBar;
class QWidget;

namespace tarnvel {

void SetHint(QWidget* widget, const QString& hint);

// Shows position out of maximum, scaled down together when they exceed an int.
void SetBarRange(QProgressBar* bar, int64_t maximum, int64_t position);

}  // namespace tarnvel
