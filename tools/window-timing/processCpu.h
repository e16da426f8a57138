#pragma once

#include <sys/types.h>

/// CPU seconds the process has used, all its threads (0 if it is gone).
double processCpuSeconds(pid_t pid);
