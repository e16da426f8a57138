#include "tools/drive/FrameLimit.h"

#include "tools/support/MemoryUsage.h"

#include <cstdio>

std::string FrameLimit::tooLarge(int width, int height)
{
    const double pixels = static_cast<double>(width) * height;
    const double needMb = pixels * bytesPerPixel / (1 << 20);
    char text[320];
    if (pixels > maxPixels) {
        std::snprintf(text, sizeof text,
                      "%dx%d is %.1f million pixels, more than the %.1f million (%ldx%ld) a "
                      "frame may have: drawing and saving a frame takes about %.0f bytes a pixel, "
                      "%.0f MB at this size",
                      width, height, pixels / 1e6, maxPixels / 1e6, maxSquare, maxSquare,
                      bytesPerPixel, needMb);
        return text;
    }
    const double availableMb = MemoryUsage::availableMb();
    if (availableMb >= 0 && needMb > shareOfMemory * availableMb) {
        std::snprintf(text, sizeof text,
                      "a %dx%d frame takes about %.0f MB while it is drawn and saved (%.0f bytes "
                      "a pixel), more than half of the %.0f MB of memory available now",
                      width, height, needMb, bytesPerPixel, availableMb);
        return text;
    }
    return "";
}
