/*
 * Compares two pictures on a grid of every eighth pixel each way and returns the share of samples
 * that changed visibly.
 */
#include "tools/window-timing/changedShare.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

double changedShare(const QImage& a, const QImage& b)
{
    // A null picture counts as wholly changed. Past this check both hold at least one pixel, so
    // total cannot be 0.
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return 1.0;
    int changed = 0;
    int total = 0;
    for (int y = 0; y < a.height(); y += 8) {
        for (int x = 0; x < a.width(); x += 8) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The channel that differs most decides: 40 in red alone is no change, 41 is.
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            changed += d > 40 ? 1 : 0;
            ++total;
        }
    }
    return static_cast<double>(changed) / total;
}
