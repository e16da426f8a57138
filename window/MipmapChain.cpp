/*
 * Averages each 2 x 2 block of pixels into one, channel by channel, stepping through the source by
 * its row stride and writing the result as consecutive bytes.
 */
#include "window/MipmapChain.h"

#include <algorithm>
#include <cstddef>

std::vector<unsigned char> MipmapChain::halve(const unsigned char* pixels, int width, int height,
                                              int components, int rowBytes)
{
    const int halfWidth = std::max(1, width / 2);
    const int halfHeight = std::max(1, height / 2);
    // A side of 1 is not halved: the box then averages two pixels, not four.
    const int stepX = width > 1 ? components : 0;
    const int stepY = height > 1 ? rowBytes : 0;
    std::vector<unsigned char> half(static_cast<std::size_t>(halfWidth) * halfHeight * components);
    unsigned char* out = half.data();
    for (int y = 0; y < halfHeight; ++y) {
        const unsigned char* row = pixels + static_cast<std::ptrdiff_t>(2 * y) * rowBytes;
        for (int x = 0; x < halfWidth; ++x) {
            const unsigned char* p = row + static_cast<std::ptrdiff_t>(2 * x) * components;
            for (int c = 0; c < components; ++c) {
                // Adding 2 before the division rounds to the nearest value: 0, 0, 1, 1 sum to 2
                // and give 1, not 0. Four bytes of 255 give 1022 / 4 = 255, so the cast loses
                // nothing.
                const int sum = p[c] + p[c + stepX] + p[c + stepY] + p[c + stepX + stepY];
                *out++ = static_cast<unsigned char>((sum + 2) / 4);
            }
        }
    }
    return half;
}
