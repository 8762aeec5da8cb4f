#pragma once
// How many CPUs this process may run on: its affinity mask, which a container, taskset or a
// cgroup cpuset may hold below the machine's count. Sizes the worker threads of long operations.

namespace tarnvel {

// At least 1.
int UsableCpuCount();

}  // namespace tarnvel
