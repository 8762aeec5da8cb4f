#pragma once
// The byte progress of a long operation in a window's status bar: a label at the bar's right
// end, beside the panels whose texts stay as they are, showing the current file, the bytes
// done of the total and the time left while the operation runs, hidden otherwise.

#include "core/byte_progress.h"

class QLabel;
class QStatusBar;

namespace tarnvel {

// Adds the hidden label ("ByteProgress") to bar.
QLabel* AddByteProgressLabel(QStatusBar* bar);
void ShowByteProgress(QLabel* label, const ByteProgress& report);
void HideByteProgress(QLabel* label);

}  // namespace tarnvel
