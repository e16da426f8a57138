#pragma once

#include <cstdint>

/// Smooth pseudo-random noise on an integer lattice, the same for the same
/// seed on every run: values at lattice points come from a hash, values in
/// between from a quintic blend. Results lie in -1..1.
class ValueNoise {
public:
    explicit ValueNoise(std::uint32_t seed) : seed(seed) {}

    float at(float x, float y) const;
    float at(float x, float y, float z) const;

    /// Sum of octaves, each at twice the frequency and half the weight of
    /// the one before, scaled back into -1..1. The 2D octaves are turned
    /// against each other and the axes.
    float fractal(float x, float y, int octaves) const;
    float fractal(float x, float y, float z, int octaves) const;

private:
    float lattice(std::int32_t i, std::int32_t j, std::int32_t k) const;

    std::uint32_t seed;
};
