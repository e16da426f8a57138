#include "tools/make-textures/ValueNoise.h"

#include <cmath>

namespace {

float fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Octaves are shifted against each other so their lattices do not line up.
constexpr float octaveShift = 17.31f;
// Radians each octave is turned by against the one before.
constexpr float octaveTurn = 1.13f;

} // namespace

float ValueNoise::lattice(std::int32_t i, std::int32_t j, std::int32_t k) const
{
    // An integer hash (a few multiply-xorshift rounds) of the point and seed.
    std::uint32_t h = seed;
    h ^= static_cast<std::uint32_t>(i) * 0x8da6b343u;
    h ^= static_cast<std::uint32_t>(j) * 0xd8163841u;
    h ^= static_cast<std::uint32_t>(k) * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

float ValueNoise::at(float x, float y) const
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const auto i = static_cast<std::int32_t>(fx);
    const auto j = static_cast<std::int32_t>(fy);
    const float tx = fade(x - fx);
    const float ty = fade(y - fy);
    return mix(mix(lattice(i, j, 0), lattice(i + 1, j, 0), tx),
               mix(lattice(i, j + 1, 0), lattice(i + 1, j + 1, 0), tx), ty);
}

float ValueNoise::at(float x, float y, float z) const
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const float fz = std::floor(z);
    const auto i = static_cast<std::int32_t>(fx);
    const auto j = static_cast<std::int32_t>(fy);
    const auto k = static_cast<std::int32_t>(fz);
    const float tx = fade(x - fx);
    const float ty = fade(y - fy);
    const float tz = fade(z - fz);
    const float near = mix(mix(lattice(i, j, k), lattice(i + 1, j, k), tx),
                           mix(lattice(i, j + 1, k), lattice(i + 1, j + 1, k), tx), ty);
    const float far = mix(mix(lattice(i, j, k + 1), lattice(i + 1, j, k + 1), tx),
                          mix(lattice(i, j + 1, k + 1), lattice(i + 1, j + 1, k + 1), tx), ty);
    return mix(near, far, tz);
}

float ValueNoise::fractal(float x, float y, int octaves) const
{
    // Each octave is turned against the others (and the first against the
    // axes): a lattice's rows and columns otherwise show as straight edges
    // where the noise is thresholded.
    float angle = static_cast<float>(seed % 628) / 100.0f;
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    float frequency = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float u = (c * x - s * y) * frequency + o * octaveShift;
        const float v = (s * x + c * y) * frequency - o * octaveShift;
        sum += weight * at(u, v);
        total += weight;
        frequency *= 2.0f;
        weight *= 0.5f;
        angle += octaveTurn;
    }
    return sum / total;
}

float ValueNoise::fractal(float x, float y, float z, int octaves) const
{
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * at(x + o * octaveShift, y - o * octaveShift, z + o * octaveShift);
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        z *= 2.0f;
        weight *= 0.5f;
    }
    return sum / total;
}
