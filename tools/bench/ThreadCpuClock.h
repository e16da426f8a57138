#pragma once

#include <ctime>

/// CPU seconds this thread has used: what the cases time when one case
/// times two things in turn.
inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + 1e-9 * now.tv_nsec;
}
