/*
 * Reads the optional --threads value for worker-thread commands, returning 0 when it is absent and
 * refusing values below 1.
 */
#include "cli/threads_option.h"

namespace tarnvel::cli {

int TakeThreads(Arguments& arguments) {
  const auto text = arguments.TakeOption("--threads");
  if (!text) return 0;
  const int32_t threads = ParseInteger(*text, "--threads");
  if (threads < 1) throw UsageError("--threads must be 1 or more");
  return threads;
}

}  // namespace tarnvel::cli
