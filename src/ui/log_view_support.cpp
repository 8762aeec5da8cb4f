/*
 * Adapters the window gives its core: LogViewUser sends only the PIN question to the window's
 * TPassform and passes every other text question on, while LogViewProgress keeps a clamped maximum
 * and position and copies them to whichever bar and labels were attached, doing nothing for parts
 * still null.
 */
#include "ui/log_view_support.h"

#include <algorithm>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include "maintenance/archive_maintenance.h"
#include "ui/byte_progress_label.h"
#include "ui/pass_form.h"
#include "ui/qt_text.h"
#include "ui/status_tip.h"

namespace tarnvel {

std::optional<std::string> LogViewUser::AskText(const std::string& caption,
                                                 const std::string& prompt, bool masked) {
  if (pass_form_ != nullptr && caption == kPinCaption && prompt == kPinPrompt) {
    // The numeric Pin is returned as decimal text.
    return std::to_string(pass_form_->AskPin(ToQt(caption)));
  }
  return user_.AskText(caption, prompt, masked);
}

void LogViewProgress::SetMaximum(int64_t maximum) {
  // Negative values become 0, and the bar's position is capped at the maximum: position 150 with
  // maximum 100 shows 100.
  maximum_ = std::max<int64_t>(maximum, 0);
  if (bar_ != nullptr) SetBarRange(bar_, maximum_, std::min(position_, maximum_));
}

void LogViewProgress::SetPosition(int64_t position) {
  position_ = std::max<int64_t>(position, 0);
  if (bar_ != nullptr) SetBarRange(bar_, maximum_, std::min(position_, maximum_));
}

void LogViewProgress::SetStatus(const std::string& text) {
  if (panel_ != nullptr) panel_->setText(ToQt(text));
}

void LogViewProgress::ShowBytes(const ByteProgress& report) { ShowByteProgress(bytes_, report); }

void LogViewProgress::ClearBytes() { HideByteProgress(bytes_); }

void LogViewProgress::ProcessPendingMessages() {
  // Either hook may be empty and is then skipped.
  if (before_pending_messages) before_pending_messages();
  QCoreApplication::processEvents();
  if (after_pending_messages) after_pending_messages();
}

}  // namespace tarnvel
