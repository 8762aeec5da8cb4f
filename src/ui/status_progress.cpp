/*
 * Passes the core's progress calls on to the status widgets. Maximum and position are kept as
 * 64-bit values clamped at zero, and whichever one changes, both go to SetBarRange together, so
 * the bar is rescaled against the current maximum.
 */
#include "ui/status_progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include "ui/byte_progress_label.h"
#include "ui/qt_text.h"
#include "ui/status_tip.h"

namespace tarnvel {

void StatusProgress::SetMaximum(int64_t maximum) {
  maximum_ = std::max<int64_t>(maximum, 0);
  SetBarRange(bar_, maximum_, position_);
}

void StatusProgress::SetPosition(int64_t position) {
  position_ = std::max<int64_t>(position, 0);
  SetBarRange(bar_, maximum_, position_);
}

void StatusProgress::SetStatus(const std::string& text) {
  panel_->setText(ToQt(text));
  // Shown on every call, so a hidden panel reappears with the new text.
  panel_->show();
}

void StatusProgress::ShowBytes(const ByteProgress& report) { ShowByteProgress(bytes_, report); }

void StatusProgress::ClearBytes() { HideByteProgress(bytes_); }

void StatusProgress::ProcessPendingMessages() {
  // Repaints and button clicks, Cancel among them, run before the hook does.
  QCoreApplication::processEvents();
  if (after_pending_messages) after_pending_messages();
}

}  // namespace tarnvel
