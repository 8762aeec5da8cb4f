/*
 * TakePin parses "--pin" into a number, PinAnsweringUser answers only the PIN question with it,
 * and SearchSession builds its window on that user.
 */
#include "cli/search_session.h"

#include <iostream>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel::cli {

std::optional<int32_t> TakePin(Arguments& arguments) {
  const auto text = arguments.TakeOption("--pin");
  if (!text) return std::nullopt;
  return ParseInteger(*text, "--pin");
}

std::optional<std::string> PinAnsweringUser::AskText(const std::string& caption,
                                                     const std::string& prompt, bool masked) {
  // Matched by caption alone: a PIN of 42 is answered "42", and with no PIN the question goes on
  // to the terminal user.
  if (pin_ && caption == kPinCaption) return std::to_string(*pin_);
  return inner().AskText(caption, prompt, masked);
}

// user_ is declared before window_, so it is built before the window that is handed it.
SearchSession::SearchSession(Context& context, Arguments& arguments)
    : user_(context.user, TakePin(arguments)), window_(user_, context.progress) {}

bool SearchSession::Open(const std::string& archive) {
  return window_.OpenArchive(AbsolutePath(archive));
}

void PrintIds(const std::vector<int32_t>& entries) {
  for (const int32_t entry : entries) std::cout << entry << '\n';
  std::cout << std::flush;
}

}  // namespace tarnvel::cli
