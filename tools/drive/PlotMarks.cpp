#include "tools/drive/PlotMarks.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace {

const QColor overColour(20, 20, 20);
const QColor backColour(30, 150, 60);

} // namespace

void PlotMarks::switchDiamond(QPainter& p, const QPointF& c, float unit)
{
    const float r = 5 * unit;
    p.setPen(QPen(Qt::black, 1.0f * unit));
    p.setBrush(Qt::yellow);
    p.drawPolygon(
        QPolygonF({c + QPointF(0, -r), c + QPointF(r, 0), c + QPointF(0, r), c + QPointF(-r, 0)}));
}

void PlotMarks::startRing(QPainter& p, const QPointF& c, const QColor& colour, float unit)
{
    p.setPen(QPen(colour, 2.2f * unit));
    p.setBrush(Qt::white);
    p.drawEllipse(c, 6 * unit, 6 * unit);
}

void PlotMarks::dot(QPainter& p, const QPointF& c, const QColor& colour, float unit)
{
    p.setPen(QPen(colour, 1.2f * unit));
    p.setBrush(Qt::white);
    p.drawEllipse(c, 2.6f * unit, 2.6f * unit);
}

void PlotMarks::flip(QPainter& p, const QPointF& c, bool over, float unit)
{
    const float r = 5.5f * unit;
    if (over) {
        p.setPen(QPen(Qt::white, 1.2f * unit));
        p.setBrush(overColour);
        p.drawEllipse(c, r, r);
        p.setPen(QPen(Qt::white, 1.6f * unit, Qt::SolidLine, Qt::RoundCap));
        const float a = r * 0.5f;
        p.drawLine(c + QPointF(-a, -a), c + QPointF(a, a));
        p.drawLine(c + QPointF(-a, a), c + QPointF(a, -a));
        return;
    }
    p.setPen(QPen(backColour, 2.0f * unit));
    p.setBrush(Qt::white);
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(backColour);
    const float a = r * 0.55f;
    p.drawPolygon(
        QPolygonF({c + QPointF(0, -a), c + QPointF(a, a * 0.7f), c + QPointF(-a, a * 0.7f)}));
}

void PlotMarks::endArrow(QPainter& p, const QPointF& c, float heading, const QColor& colour,
                         float size, float outline)
{
    const double a = heading * M_PI / 180.0;
    const QPointF forward(-std::sin(a), -std::cos(a));
    const QPointF side(-forward.y(), forward.x());
    p.setPen(QPen(Qt::white, outline));
    p.setBrush(colour);
    p.drawPolygon(
        QPolygonF({c + forward * size, c - forward * (size * 0.6) + side * (size * 0.65),
                   c - forward * (size * 0.3), c - forward * (size * 0.6) - side * (size * 0.65)}));
}

void PlotMarks::stepLabel(QPainter& p, const QRectF& box, const QString& text, const QColor& edge,
                          const QColor& ink, float unit)
{
    p.setPen(QPen(edge, 1.0f * unit));
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, 3 * unit, 3 * unit);
    p.setPen(ink);
    p.drawText(box, Qt::AlignCenter, text);
}
