#include "tools/make-textures/TerrainTexture.h"

#include "terrain/Terrain.h"
#include "tools/make-textures/ValueNoise.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

struct Colour {
    float r, g, b;
};

Colour mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scale(Colour c, float f)
{
    return {c.r * f, c.g * f, c.b * f};
}

float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

QRgb toRgb(Colour c)
{
    auto channel = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return qRgb(channel(c.r), channel(c.g), channel(c.b));
}

// The scene's one directional light shines along (0.35, -1, 0.25).
const SbVec3f towardsLight = [] {
    SbVec3f l(-0.35f, 1.0f, -0.25f);
    l.normalize();
    return l;
}();

// Shade of a surface with normal n, 1 for level ground. The relief is
// gentle (slopes up to about 1 in 4), so its tilt is exaggerated to read;
// the ambient share keeps slopes facing away from the light from going black.
float shade(const SbVec3f& n)
{
    constexpr float reliefExaggeration = 5.0f;
    constexpr float ambient = 0.45f;
    SbVec3f tilted(n[0] * reliefExaggeration, n[1], n[2] * reliefExaggeration);
    tilted.normalize();
    const float level = ambient + (1.0f - ambient) * towardsLight[1];
    return (ambient + (1.0f - ambient) * std::max(0.0f, tilted.dot(towardsLight))) / level;
}

class GroundPainter {
public:
    explicit GroundPainter(const Terrain& terrain) : terrain(terrain) {}

    Colour colourAt(float x, float z) const;

private:
    SbVec3f normalAt(float x, float z) const;

    const Terrain& terrain;
    ValueNoise patches{11};
    ValueNoise grassTone{23};
    ValueNoise detail{37};
    ValueNoise pebbles{41};
    ValueNoise cracks{53};
    ValueNoise edges{67};
};

// Normals of the four surrounding grid points, blended bilinearly, so the
// painted shade is smooth across the cells.
SbVec3f GroundPainter::normalAt(float x, float z) const
{
    const std::uint32_t columns = terrain.getColumns();
    const std::uint32_t rows = terrain.getRows();
    const float dx = terrain.getSizeX() / (columns - 1);
    const float dz = terrain.getSizeZ() / (rows - 1);
    const float gx = std::clamp(x / dx, 0.0f, static_cast<float>(columns - 1));
    const float gz = std::clamp(z / dz, 0.0f, static_cast<float>(rows - 1));
    const std::uint32_t u = std::min(static_cast<std::uint32_t>(gx), columns - 2);
    const std::uint32_t v = std::min(static_cast<std::uint32_t>(gz), rows - 2);
    const float fx = gx - u;
    const float fz = gz - v;
    SbVec3f n = terrain.vertexNormal(u, v, dx, dz) * ((1 - fx) * (1 - fz)) +
                terrain.vertexNormal(u + 1, v, dx, dz) * (fx * (1 - fz)) +
                terrain.vertexNormal(u, v + 1, dx, dz) * ((1 - fx) * fz) +
                terrain.vertexNormal(u + 1, v + 1, dx, dz) * (fx * fz);
    n.normalize();
    return n;
}

Colour GroundPainter::colourAt(float x, float z) const
{
    const SbVec3f n = normalAt(x, z);
    const float slope = std::sqrt(std::max(0.0f, 1.0f - n[1] * n[1])) / n[1];
    const float range = terrain.getMaxHeight() - terrain.getMinHeight();
    const float level = (terrain.heightAt(x, z) - terrain.getMinHeight()) / range;

    // Ragged borders between the grounds: mid-sized noise shifts every limit.
    const float jitter = edges.fractal(x * 0.5f, z * 0.5f, 5);

    // Grass: broad swathes of lush and darker green, dry yellowish patches,
    // clumps of about a unit and tufts of a few texels.
    const float tone = grassTone.fractal(x * 0.07f, z * 0.07f, 4);
    const float dryness =
        smoothstep(0.1f, 0.5f, grassTone.fractal(z * 0.045f + 40.0f, x * 0.045f, 4));
    Colour grass = mix(Colour{0.33f, 0.45f, 0.17f}, Colour{0.20f, 0.33f, 0.11f},
                       smoothstep(-0.35f, 0.35f, tone));
    grass = mix(grass, Colour{0.55f, 0.53f, 0.29f}, 0.75f * dryness);
    const float clumps = detail.fractal(x * 0.9f, z * 0.9f, 2);
    const float tufts = detail.fractal(x * 4.0f + 31.0f, z * 4.0f, 2);
    grass = scale(grass, 1.0f + 0.16f * clumps + 0.22f * tufts);

    // Earth: brown, with stones of a tenth of a unit, in patches and in the
    // hollows.
    const float earthTone = patches.fractal(x * 0.35f, z * 0.35f, 4);
    Colour earth = mix(Colour{0.47f, 0.36f, 0.24f}, Colour{0.34f, 0.25f, 0.17f},
                       smoothstep(-0.3f, 0.3f, earthTone));
    earth = scale(earth, 1.0f + 0.14f * detail.fractal(x * 4.0f + 9.0f, z * 4.0f, 2));
    const float stones = smoothstep(0.34f, 0.46f, pebbles.fractal(x * 4.0f, z * 4.0f, 2));
    earth = mix(earth, Colour{0.55f, 0.50f, 0.43f}, 0.7f * stones);
    // The patches' outline is warped by broad noise, so they meander.
    const float warpX = 6.0f * edges.fractal(x * 0.04f + 3.0f, z * 0.04f, 3);
    const float warpZ = 6.0f * edges.fractal(x * 0.04f, z * 0.04f + 11.0f, 3);
    const float earthPatch =
        smoothstep(0.20f, 0.28f,
                   patches.fractal((x + warpX) * 0.055f, (z + warpZ) * 0.055f, 4) + 0.12f * jitter);
    const float hollow = smoothstep(0.14f, 0.05f, level + 0.08f * jitter);
    const float earthiness = std::max(earthPatch, hollow);

    // Rock: weathered grey in outcrops on the steepest slopes and the
    // highest ground, with a few dark cracks.
    const float stone = cracks.fractal(x * 0.6f, z * 0.6f, 5);
    Colour rock = mix(Colour{0.60f, 0.58f, 0.54f}, Colour{0.42f, 0.41f, 0.39f},
                      smoothstep(-0.35f, 0.35f, stone));
    const float crack = 1.0f - std::abs(cracks.fractal(x * 1.2f + 5.0f, z * 1.2f, 3));
    const float crackStrength = smoothstep(0.0f, 0.5f, cracks.at(x * 0.4f - 7.0f, z * 0.4f));
    rock = scale(rock, 1.0f - 0.4f * crackStrength * smoothstep(0.93f, 0.985f, crack));
    rock = scale(rock, 1.0f + 0.14f * detail.fractal(x * 5.0f, z * 5.0f + 3.0f, 2));
    const float steep = smoothstep(0.17f, 0.22f, slope + 0.05f * jitter);
    const float summit = smoothstep(0.90f, 0.96f, level + 0.06f * jitter);
    const float rockiness = std::max(steep, summit);

    Colour ground = mix(grass, earth, earthiness);
    ground = mix(ground, rock, rockiness);
    return scale(ground, shade(n));
}

} // namespace

QImage makeTerrainTexture(const Terrain& terrain, int width, int height)
{
    assert(width > 0 && height > 0);
    // s follows the longer side, t the shorter.
    const bool zLonger = terrain.getSizeZ() >= terrain.getSizeX();
    const float sLength = zLonger ? terrain.getSizeZ() : terrain.getSizeX();
    const float tLength = zLonger ? terrain.getSizeX() : terrain.getSizeZ();

    GroundPainter painter(terrain);
    QImage image(width, height, QImage::Format_RGB32);
    for (int row = 0; row < height; ++row) {
        // The image's top row is t = 1.
        const float t = 1.0f - (row + 0.5f) / height;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < width; ++column) {
            const float s = (column + 0.5f) / width;
            const float along = s * sLength;
            const float across = t * tLength;
            const float x = zLonger ? across : along;
            const float z = zLonger ? along : across;
            line[column] = toRgb(painter.colourAt(x, z));
        }
    }
    return image;
}
