#include "tools/make-textures/WheelTexture.h"

#include "tools/make-textures/ValueNoise.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

constexpr float pi = 3.14159265358979f;

// Distances from the axle, in sphere radii: the tyre is everything beyond
// rimRadius; spokes run from the hub to the rim's ring.
constexpr float rimRadius = 0.70f;
constexpr float ringWidth = 0.08f;
constexpr float hubRadius = 0.22f;
constexpr int spokeCount = 5;
constexpr float spokeHalfWidth = 0.10f;
constexpr int treadBlocks = 28;

struct Colour {
    float r, g, b;
};

Colour mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Blend weight of a band of half-width w around 0 in d, with soft edges of
// about one texel.
float band(float d, float w, float soft)
{
    return 1.0f - smoothstep(w - soft, w + soft, std::abs(d));
}

// The wheels are lit, mostly from above and at a slant from the side, and
// their grey material halves the light again: the rim is white and the tyre
// a mid grey, or the side views come out black.
const Colour rubber{0.42f, 0.42f, 0.43f};
const Colour groove{0.08f, 0.08f, 0.085f};
const Colour sidewallLine{1.0f, 1.0f, 1.0f};
const Colour rimMetal{1.0f, 1.0f, 0.98f};
const Colour rimShadow{0.12f, 0.12f, 0.14f};
const Colour hubCap{1.0f, 0.80f, 0.10f};

// Colour of the unit-sphere point p, in the wheel's frame (axle along X).
Colour wheelColour(float px, float py, float pz, const ValueNoise& grain, float soft)
{
    const float radial = std::sqrt(py * py + pz * pz); // distance from the axle
    const float angle = std::atan2(py, pz);            // about the axle

    // Tyre: rubber with a faint grain; grooves across the tread that run
    // slanted towards both sides, so the turning is seen from behind too.
    Colour tyre = mix(rubber, groove, 0.15f + 0.15f * grain.fractal(px * 12, py * 12, pz * 12, 2));
    const float blocks = angle / (2.0f * pi) * treadBlocks + 1.2f * std::abs(px);
    const float grooveDistance = (blocks - std::floor(blocks) - 0.5f) / treadBlocks * 2.0f * pi;
    tyre = mix(tyre, groove, band(grooveDistance, 0.045f, soft) * smoothstep(0.55f, 0.8f, radial));
    // A light ring on the sidewall, just outside the rim.
    tyre = mix(tyre, sidewallLine, band(radial - (rimRadius + 0.07f), 0.012f, soft));

    // Rim: a metal ring and spokes over a dark well, with a coloured cap on
    // the hub and a dark valve hole near the ring to mark one side.
    const float sector = 2.0f * pi / spokeCount;
    const float nearest = std::round(angle / sector) * sector;
    const float spokeDistance = radial * std::sin(angle - nearest);
    float metal = band(spokeDistance, spokeHalfWidth, soft);
    metal = std::max(metal, band(radial - (rimRadius - ringWidth / 2), ringWidth / 2, soft));
    metal = std::max(metal, 1.0f - smoothstep(hubRadius - soft, hubRadius + soft, radial));
    Colour rim = mix(rimShadow, rimMetal, metal);
    rim = mix(rim, hubCap, 1.0f - smoothstep(0.10f - soft, 0.10f + soft, radial));
    const float valveY = (rimRadius - ringWidth / 2) * std::sin(sector / 2);
    const float valveZ = (rimRadius - ringWidth / 2) * std::cos(sector / 2);
    const float valve = std::hypot(py - valveY, pz - valveZ);
    rim = mix(rim, rimShadow, 1.0f - smoothstep(0.025f - soft, 0.025f + soft, valve));

    return mix(rim, tyre, smoothstep(rimRadius - soft, rimRadius + soft, radial));
}

QRgb toRgb(Colour c)
{
    auto channel = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return qRgb(channel(c.r), channel(c.g), channel(c.b));
}

} // namespace

QImage makeWheelTexture(int width, int height)
{
    assert(width > 0 && height > 0);
    const ValueNoise grain(71);
    // Edges soften over about one texel at the equator.
    const float soft = 2.0f * pi / width;
    QImage image(width, height, QImage::Format_RGB32);
    for (int row = 0; row < height; ++row) {
        // The image's top row is t = 1, the top pole.
        const float t = 1.0f - (row + 0.5f) / height;
        const float polar = pi * (1.0f - t); // from +Y
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < width; ++column) {
            const float s = (column + 0.5f) / width;
            const float theta = 2.0f * pi * s;
            // s = 0 is the back (-Z), s = 1/4 the -X side, 1/2 the front.
            const float px = -std::sin(theta) * std::sin(polar);
            const float py = std::cos(polar);
            const float pz = -std::cos(theta) * std::sin(polar);
            line[column] = toRgb(wheelColour(px, py, pz, grain, soft));
        }
    }
    return image;
}
