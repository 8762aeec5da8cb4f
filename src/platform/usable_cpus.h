#pragma once
// How many CPUs this process may run on: its affinity mask, which a container, taskset or a
// cgroup cpuset may hold below the machine's count. Sizes the worker threads of long operations.

namespace tarnvel {

// At least 1.
int UsableCpuCount();

// threads below 1 stand for UsableCpuCount(): the default of the long operations.
inline int ThreadsOrDefault(int threads) { return threads >= 1 ? threads : UsableCpuCount(); }

}  // namespace tarnvel
