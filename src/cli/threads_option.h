#pragma once
// "--threads N" of the commands that expand or compress on worker threads: N at least 1;
// absent, the CPUs this process may run on.

#include "cli/arguments.h"

namespace tarnvel::cli {

// N, or 0 (the default) when the option is absent; UsageError for anything but a whole N >= 1.
int TakeThreads(Arguments& arguments);

}  // namespace tarnvel::cli
