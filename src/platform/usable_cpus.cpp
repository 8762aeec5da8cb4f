#include "platform/usable_cpus.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace tarnvel {

int UsableCpuCount() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (::sched_getaffinity(0, sizeof mask, &mask) == 0) return std::max(CPU_COUNT(&mask), 1);
  // A mask wider than cpu_set_t (more than 1024 CPUs): the machine's count is close enough.
  return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

}  // namespace tarnvel
