#include "tools/window-timing/Swap.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

std::vector<Swap> Swap::read(const std::string& path)
{
    std::vector<Swap> swaps;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        Swap s{};
        char steer[loggedCars][32] = {};
        if (std::sscanf(line.c_str(), "%lf %u %u %d %31s %31s", &s.time, &s.width, &s.height,
                        &s.filled, steer[0], steer[1]) != 6)
            continue;
        for (int car = 0; car < loggedCars; ++car)
            s.steer[car] = std::strtod(steer[car], nullptr);
        swaps.push_back(s);
    }
    return swaps;
}

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}
