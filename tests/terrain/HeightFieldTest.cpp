// Generation of the height field and the height query.

#include "terrain/Terrain.h"
#include "terrain/TerrainRandom.h"
#include "tests/terrain/HeldSeparator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// This program's grid.
constexpr std::uint32_t columns = 65;
constexpr std::uint32_t rows = 96;
constexpr float cellX = 1.0f;
constexpr float cellZ = 128.0f / 95.0f;

// Heights in this program's units are about 70 in size: float precision
// there is about 1e-5.
constexpr float heightTolerance = 1e-4f;

std::vector<float> allHeights(const Terrain& terrain)
{
    std::vector<float> result;
    for (std::uint32_t v = 0; v < terrain.getRows(); ++v) {
        for (std::uint32_t u = 0; u < terrain.getColumns(); ++u) {
            result.push_back(terrain.getHeight(u, v));
        }
    }
    return result;
}

TEST(TerrainRandomTest, DrawsTheFixedSequence)
{
    // The generator's first draws from its start state, as known for this
    // multiplier and increment.
    TerrainRandom random;
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) {
        EXPECT_EQ(random.next(), value);
    }
}

TEST(TerrainRandomTest, FirstFaultOfThisGrid)
{
    TerrainRandom random;
    EXPECT_EQ(random.next() % 65, 41);
    EXPECT_EQ(random.next() % 96, 35);
    EXPECT_EQ(random.next() % 65, 29);
    EXPECT_EQ(random.next() % 96, 4);
}

TEST(TerrainRandomTest, StaysInRange)
{
    TerrainRandom random;
    for (int i = 0; i < 100000; ++i) {
        const int value = random.next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, TerrainRandom::maxValue);
    }
}

class BuiltTerrainTest : public ::testing::Test {
protected:
    Terrain terrain;
    HeldSeparator surface = hold(terrain.build());
};

TEST_F(BuiltTerrainTest, ExtentsAndExtremes)
{
    EXPECT_EQ(terrain.getColumns(), columns);
    EXPECT_EQ(terrain.getRows(), rows);
    EXPECT_FLOAT_EQ(terrain.getSizeX(), 64.0f);
    EXPECT_FLOAT_EQ(terrain.getSizeZ(), 128.0f);
    EXPECT_NEAR(terrain.getMinHeight(), -72.1785f, heightTolerance);
    EXPECT_NEAR(terrain.getMaxHeight(), -63.8975f, heightTolerance);
    EXPECT_NEAR(terrain.getWaterLevel(), -70.5223f, heightTolerance);

    // The extremes are those of the grid.
    const std::vector<float> heights = allHeights(terrain);
    float lowest = heights[0];
    float highest = heights[0];
    for (float h : heights) {
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
    }
    EXPECT_EQ(terrain.getMinHeight(), lowest);
    EXPECT_EQ(terrain.getMaxHeight(), highest);
}

TEST_F(BuiltTerrainTest, HeightAt)
{
    const float water = terrain.getWaterLevel();
    const auto h = [&](std::uint32_t u, std::uint32_t v) { return terrain.getHeight(u, v); };
    // Reference heights measured once, given to three decimals.
    constexpr float measured = 5e-4f;
    struct Case {
        const char* name;
        float x, z;
        float expected;
        float tolerance;
    };
    const Case cases[] = {
        // Grid points return their own height.
        {"origin", 0.0f, 0.0f, h(0, 0), heightTolerance},
        {"inner grid point", 13 * cellX, 40 * cellZ, h(13, 40), heightTolerance},
        {"last column, inner row", 64.0f, 40 * cellZ, h(64, 40), heightTolerance},
        {"last row, inner column", 13 * cellX, 128.0f, h(13, 95), heightTolerance},
        // The far corner is reached from inside the last cell.
        {"far corner", 64.0f, 128.0f, h(64, 95), heightTolerance},
        // A cell's centre is the mean of its corners.
        {"cell centre", 20.5f * cellX, 70.5f * cellZ,
         (h(20, 70) + h(21, 70) + h(20, 71) + h(21, 71)) / 4, heightTolerance},
        // Along a cell's edge the blend is linear.
        {"quarter along an edge", 30.25f * cellX, 12 * cellZ, 0.75f * h(30, 12) + 0.25f * h(31, 12),
         heightTolerance},
        // Where the cars start and where the ramp stands.
        {"first car", 32.0f, 10.0f, -71.143f, measured},
        {"second car", 32.0f, 100.0f, -68.281f, measured},
        {"ramp", 25.6f, 55.65f, -66.256f, measured},
        // Outside the rectangle: the water level.
        {"x below 0", -0.01f, 50.0f, water, 0.0f},
        {"z below 0", 30.0f, -0.01f, water, 0.0f},
        {"x beyond 64", 64.01f, 50.0f, water, 0.0f},
        {"z beyond 128", 30.0f, 128.01f, water, 0.0f},
        {"far outside", -1000.0f, 1000.0f, water, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(terrain.heightAt(c.x, c.z), c.expected, c.tolerance);
    }
}

TEST(HeightFieldTest, UnfilteredFaultSum)
{
    // A coefficient of 1 or more leaves the filter out: the heights are the
    // bare sum of the 150 faults.
    Terrain unfiltered;
    HeldSeparator surface =
        hold(unfiltered.create(columns, rows, 64, 128, 150, 2.0f, 0.05f, 1.0f, false, false, true));
    EXPECT_NEAR(unfiltered.getMinHeight(), -78.53f, 0.01f);
    EXPECT_NEAR(unfiltered.getMaxHeight(), -55.39f, 0.01f);

    Terrain above;
    HeldSeparator aboveSurface =
        hold(above.create(columns, rows, 64, 128, 150, 2.0f, 0.05f, 1.5f, false, false, true));
    EXPECT_EQ(allHeights(above), allHeights(unfiltered));
}

TEST(HeightFieldTest, FaultsRaiseOneSide)
{
    // Two faults, unfiltered: the first, (41, 35)-(29, 4), raises by 2 / 2;
    // the second, (59, 76)-(38, 78), by (2 - 1.95) / 2, the whole
    // difference divided by the fault count.
    Terrain terrain;
    HeldSeparator surface =
        hold(terrain.create(columns, rows, 64, 128, 2, 2.0f, 0.05f, 1.0f, false, false, true));
    struct Case {
        const char* name;
        std::uint32_t u, v;
        float expected;
    };
    const Case cases[] = {
        {"left of the first fault only", 0, 0, 1.0f},
        {"right of both", 64, 0, 0.0f},
        {"left of both", 0, 95, 1.025f},
        {"left of the second only", 64, 90, 0.025f},
        // Points on a fault line keep their height.
        {"first fault's start", 41, 35, 0.0f},
        {"first fault's end", 29, 4, 0.0f},
        // (64, 95) lies just left of the first fault's line.
        {"corner near the first fault", 64, 95, 1.025f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(terrain.getHeight(c.u, c.v), c.expected, 1e-6f);
    }
}

TEST(HeightFieldTest, FaultWithCoincidentPointsChangesNothing)
{
    // On a 7 x 29 grid the first fault runs from (6, 23) to (6, 23).
    TerrainRandom random;
    const int x1 = random.next() % 7;
    const int z1 = random.next() % 29;
    ASSERT_EQ(random.next() % 7, x1);
    ASSERT_EQ(random.next() % 29, z1);

    Terrain terrain;
    HeldSeparator surface =
        hold(terrain.create(7, 29, 6, 28, 1, 2.0f, 0.05f, 1.0f, false, false, true));
    for (float h : allHeights(terrain)) {
        EXPECT_EQ(h, 0.0f);
    }
    EXPECT_EQ(terrain.getMinHeight(), 0.0f);
    EXPECT_EQ(terrain.getMaxHeight(), 0.0f);
}

TEST(HeightFieldTest, FlatTerrain)
{
    Terrain terrain;
    HeldSeparator surface =
        hold(terrain.create(5, 4, 8, 6, 150, 2.0f, 0.05f, 0.35f, true, false, true));
    for (float h : allHeights(terrain)) {
        EXPECT_EQ(h, 2.0f);
    }
    EXPECT_EQ(terrain.getMinHeight(), 2.0f);
    EXPECT_EQ(terrain.getMaxHeight(), 2.0f);
    EXPECT_EQ(terrain.getWaterLevel(), 0.0f);
    EXPECT_FLOAT_EQ(terrain.heightAt(3.3f, 4.1f), 2.0f);
    EXPECT_FLOAT_EQ(terrain.heightAt(8.0f, 6.0f), 2.0f);
    EXPECT_EQ(terrain.heightAt(8.5f, 6.0f), 0.0f);
}

TEST(HeightFieldTest, RebuildOnAnotherGrid)
{
    // The second create works on a grid of a different size: storage and
    // mesh are remade to fit it.
    Terrain terrain;
    HeldSeparator first = hold(terrain.build());
    HeldSeparator second =
        hold(terrain.create(3, 2, 4, 2, 1, 2.0f, 0.05f, 0.35f, true, false, true));
    EXPECT_EQ(terrain.getVertexCount(), 6);
    EXPECT_EQ(terrain.getTriangleCount(), 4);
    for (float h : allHeights(terrain)) {
        EXPECT_EQ(h, 2.0f);
    }
    EXPECT_FLOAT_EQ(terrain.getMeshVertices()[3 * 5], 4.0f);
    EXPECT_FLOAT_EQ(terrain.getMeshVertices()[3 * 5 + 2], 2.0f);

    // And back on the same grid as before, the heights are regenerated.
    HeldSeparator third = hold(terrain.build());
    EXPECT_NEAR(terrain.getMinHeight(), -72.1785f, heightTolerance);
}

} // namespace
