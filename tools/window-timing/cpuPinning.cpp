/*
 * Reads a comma-separated CPU list into a set, and runs a function with the calling thread bound
 * to such a set before restoring the former one.
 */
#include "tools/window-timing/cpuPinning.h"

#include <cstdlib>
#include <sstream>

bool parseCpus(const std::string& list, cpu_set_t& cpus)
{
    CPU_ZERO(&cpus);
    std::istringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        char* end = nullptr;
        const long cpu = std::strtol(item.c_str(), &end, 10);
        // An empty item, as in "12,,13", would otherwise read as CPU 0; "12-13" stops at the dash
        // and is refused.
        if (item.empty() || *end != '\0' || cpu < 0 || cpu >= CPU_SETSIZE)
            return false;
        CPU_SET(static_cast<int>(cpu), &cpus);
    }
    return CPU_COUNT(&cpus) > 0;
}

void pinnedTo(const std::string& list, const std::function<void()>& body)
{
    cpu_set_t before;
    sched_getaffinity(0, sizeof before, &before);
    cpu_set_t only;
    // A list that does not parse leaves the thread where it was, and body still runs.
    if (!list.empty() && parseCpus(list, only))
        sched_setaffinity(0, sizeof only, &only);
    body();
    sched_setaffinity(0, sizeof before, &before);
}
