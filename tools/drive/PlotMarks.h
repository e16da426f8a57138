#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

/// The marks of a track map, each drawn by one function that the map and
/// its legend both call, so that the legend shows exactly what the map
/// does. c is a mark's centre in pixels; unit scales lines and sizes.
namespace PlotMarks {

/// Where TAB moved the keys to a car: a yellow diamond.
void switchDiamond(QPainter& p, const QPointF& c, float unit);
/// A car's start: a white disc in a ring of colour.
void startRing(QPainter& p, const QPointF& c, const QColor& colour, float unit);
/// A dot along a track every so many seconds, outlined in colour.
void dot(QPainter& p, const QPointF& c, const QColor& colour, float unit);
/// Tipped past 90 degrees (over): a dark disc with a white cross. Came
/// back: a green ring with an arrow up.
void flip(QPainter& p, const QPointF& c, bool over, float unit);
/// A car's end: a triangle filled with colour whose tip points the way the
/// car faces (heading 0 is -Z, up the page; positive turns toward -X,
/// left); size is from the centre to the tip and outline the white edge's
/// width, in pixels.
void endArrow(QPainter& p, const QPointF& c, float heading, const QColor& colour, float size,
              float outline);
/// Where a step of the script began: its number in a white box edged in
/// edge, in ink and the painter's font.
void stepLabel(QPainter& p, const QRectF& box, const QString& text, const QColor& edge,
               const QColor& ink, float unit);

} // namespace PlotMarks
