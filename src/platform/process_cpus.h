#pragma once
// How many CPUs this process may run on (its affinity mask), the default number of threads
// for the long operations.

namespace tarnvel {

// At least 1.
int ProcessCpuCount();

// threads below 1 stand for ProcessCpuCount().
inline int ThreadsOrDefault(int threads) { return threads >= 1 ? threads : ProcessCpuCount(); }

}  // namespace tarnvel
