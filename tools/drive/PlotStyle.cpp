#include "tools/drive/PlotStyle.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const QColor carColours[] = {QColor(214, 39, 40), QColor(31, 88, 200), QColor(148, 52, 180),
                             QColor(20, 20, 20)};

} // namespace

QColor PlotStyle::carColour(int car)
{
    return carColours[static_cast<size_t>(car) % std::size(carColours)];
}

QColor PlotStyle::halo()
{
    return QColor(255, 255, 255, 210);
}

QFont PlotStyle::font(float designPixels, float unit, bool bold)
{
    QFont f("DejaVu Sans");
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(designPixels * unit))));
    f.setBold(bold);
    return f;
}
