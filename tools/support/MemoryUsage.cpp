#include "tools/support/MemoryUsage.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

/// A "Name:   1234 kB" line of a /proc file in kilobytes, or -1.
long procKb(const char* file, const char* name)
{
    std::FILE* status = std::fopen(file, "r");
    if (status == nullptr)
        return -1;
    const size_t length = std::strlen(name);
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, name, length) == 0 && line[length] == ':') {
            std::sscanf(line + length + 1, "%ld", &kb);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

long statusKb(const char* name)
{
    return procKb("/proc/self/status", name);
}

} // namespace

long MemoryUsage::heapInUseKb()
{
    // Every arena's chunks in use and the blocks mapped on their own.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

long MemoryUsage::residentKb()
{
    return statusKb("VmRSS");
}

double MemoryUsage::availableMb()
{
    const long kb = procKb("/proc/meminfo", "MemAvailable");
    return kb >= 0 ? kb / 1024.0 : -1.0;
}

double MemoryUsage::residentMb()
{
    return residentKb() / 1024.0;
}

double MemoryUsage::peakResidentMb()
{
    const long kb = statusKb("VmHWM");
    if (kb >= 0)
        return kb / 1024.0;
    // Without /proc: the same peak, from the kernel's accounting (kilobytes).
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}
