#pragma once

#include <QColor>
#include <QFont>

/// What the track map and the time panel of a plot share: the cars'
/// colours, the type, and the marks that mean the same in both.
namespace PlotStyle {

/// The colour of a car's track and series.
QColor carColour(int car);
/// Under lines and text, so that they stay readable over the terrain.
QColor halo();
/// DejaVu Sans at the given size in pixels of the design, scaled by unit.
QFont font(float designPixels, float unit, bool bold = false);

} // namespace PlotStyle
