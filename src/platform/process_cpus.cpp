/*
 * Counts the CPUs in this process's affinity mask, falling back to 1 when sched_getaffinity fails
 * or reports none.
 */
#include "platform/process_cpus.h"

#include <sched.h>

namespace tarnvel {

int ProcessCpuCount() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (::sched_getaffinity(0, sizeof(mask), &mask) != 0) return 1;
  const int count = CPU_COUNT(&mask);
  return count >= 1 ? count : 1;
}

}  // namespace tarnvel
