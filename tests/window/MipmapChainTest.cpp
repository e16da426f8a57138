// The texture levels the window layer averages on the CPU for Mesa's
// software renderer: sizes as GL halves them, 2 x 2 boxes rounded to
// nearest, sides of 1 and padded rows.

#include "window/MipmapChain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
    const char* what;
    int width, height, components, rowBytes;
    std::vector<unsigned char> pixels;
    std::vector<unsigned char> half;
};

const Case cases[] = {
    {"a 2 x 2 grey image averages to one pixel, rounded to nearest", 2, 2, 1, 2, {1, 2, 2, 2}, {2}},
    {"each component of each box on its own",
     4,
     2,
     3,
     12,
     {10, 0, 255, 20, 0, 255, 100, 1, 0, 200, 3, 0, 30, 0, 255, 40, 0, 253, 50, 5, 0, 50, 7, 0},
     {25, 0, 255, 100, 4, 0}},
    {"an odd last column and row are left out", 3, 3, 1, 3, {0, 4, 99, 8, 12, 99, 99, 99, 99}, {6}},
    {"padding at the end of each row is never read",
     3,
     2,
     3,
     12,
     {1, 2, 3, 5, 6, 7, 9, 9, 9, 77, 77, 77, 1, 2, 3, 5, 6, 7, 9, 9, 9, 77, 77, 77},
     {3, 4, 5}},
    {"a column one pixel wide halves its height, averaging pairs",
     1,
     4,
     2,
     2,
     {0, 10, 2, 20, 100, 0, 201, 0},
     {1, 15, 151, 0}},
    {"a row one pixel high halves its width", 4, 1, 1, 4, {0, 3, 250, 255}, {2, 253}},
};

TEST(MipmapChain, HalvesEachLevelAsBoxAveragesOfTheOneAbove)
{
    for (const Case& c : cases) {
        EXPECT_EQ(MipmapChain::halve(c.pixels.data(), c.width, c.height, c.components, c.rowBytes),
                  c.half)
            << c.what;
    }
}

TEST(MipmapChain, HalvingDownToOnePixelAveragesTheWholeImage)
{
    // 8 x 2 RGBA, rows of 32 bytes: levels 4 x 1, 2 x 1, 1 x 1.
    std::vector<unsigned char> level(8 * 2 * 4);
    for (size_t i = 0; i < level.size(); ++i)
        level[i] = static_cast<unsigned char>(i % 4 == 3 ? 255 : 16 * (i % 4) + i / 32);
    int width = 8;
    int height = 2;
    int levels = 0;
    while (width > 1 || height > 1) {
        level = MipmapChain::halve(level.data(), width, height, 4, width * 4);
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ASSERT_EQ(level.size(), static_cast<size_t>(width * height * 4));
        ++levels;
    }
    EXPECT_EQ(levels, 3);
    // Red 0 + row, green 16 + row, blue 32 + row: rows 0 and 1 average to
    // 0.5, which rounds up at the first level and stays.
    EXPECT_EQ(level, (std::vector<unsigned char>{1, 17, 33, 255}));
}

} // namespace
