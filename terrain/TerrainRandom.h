#pragma once

#include <cstdint>

// The terrain's only source of random numbers: a 32-bit linear congruential
// generator with a fixed start state, so every run places the same faults.
class TerrainRandom {
public:
    // Largest value next() returns.
    static constexpr int maxValue = 0x7FFF;

    // Advances the state and returns a number from 0 to maxValue.
    int next();

private:
    std::uint32_t state = 1;
};
