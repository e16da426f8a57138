#include "tools/drive/TrackLegend.h"

#include "tools/drive/PlotMarks.h"
#include "tools/drive/PlotStyle.h"

#include "terrain/Terrain.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

/// Times the keys drove a car listed at most.
constexpr size_t listedRuns = 6;
/// Variants listed with where their driven car ended; past this many, by
/// name alone.
constexpr size_t detailedVariants = 6;
/// The marks in the legend: the map draws them in the cars' colours.
const QColor markColour(90, 90, 90);

std::string format(const char* pattern, double a, double b = 0.0, double c = 0.0)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

} // namespace

TrackLegend::TrackLegend(QPainter& p, const QRectF& rect, float unit)
    : p(p), rect(rect), unit(unit), body(PlotStyle::font(12, unit)),
      bold(PlotStyle::font(12, unit, PlotStyle::Face::bold)),
      title(PlotStyle::font(17, unit, PlotStyle::Face::bold)),
      mono(PlotStyle::font(12, unit, PlotStyle::Face::mono)), indent(30 * unit), y(rect.top())
{
}

void TrackLegend::draw(const DriveRecord& record, const Terrain& terrain, bool flat)
{
    drawHeading(record);
    for (int car = 0; car < record.carCount() && record.frameCount() > 0; ++car)
        drawCar(record, car);
    drawMarks(record);
    drawGround(terrain, flat);
    drawScript(record);
}

void TrackLegend::drawVariants(const std::vector<Variant>& variants, const Terrain& terrain,
                               bool flat)
{
    const DriveRecord& first = *variants.front().record;
    paragraph(title, QString("Tolvane drive: %1 variants").arg(variants.size()), 0, 2);
    paragraph(body,
              QString::fromStdString(format("%.2f s simulated each", first.plannedSimulated())), 0,
              10);
    // Past a few variants, a line each: the legend must leave room for the
    // marks and the script, and never reach into the panel below it.
    p.save();
    p.setClipRect(rect);
    for (const Variant& v : variants)
        drawVariant(v, variants.size() <= detailedVariants);
    y += 2 * unit;
    paragraph(bold, "Marks", 0, 3);
    markLine("the track of the car the keys drove", [&](const QPointF& c) {
        p.setPen(QPen(markColour, 2.6f * unit, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c - QPointF(9 * unit, 0), c + QPointF(9 * unit, 0));
    });
    markLine("start", [&](const QPointF& c) { PlotMarks::startRing(p, c, markColour, unit); });
    markLine("end, pointing the way the car faces", [&](const QPointF& c) {
        PlotMarks::endArrow(p, c, 0, markColour, 10 * unit, 1.2f * unit);
    });
    markLine("tipped past 90\u00b0: upside down",
             [&](const QPointF& c) { PlotMarks::flip(p, c, true, unit); });
    markLine("came back under 80\u00b0",
             [&](const QPointF& c) { PlotMarks::flip(p, c, false, unit); });
    drawGround(terrain, flat);
    drawScript(first);
    p.restore();
}

void TrackLegend::drawVariant(const Variant& v, bool detailed)
{
    // The variant's swatch: its line's colour and style.
    const float midY = y + body.pixelSize() * 0.6f;
    p.setPen(QPen(v.colour, 3 * unit, v.style, Qt::FlatCap));
    p.drawLine(QPointF(rect.left() + 2 * unit, midY),
               QPointF(rect.left() + indent - 6 * unit, midY));
    const QFontMetricsF metrics(bold);
    paragraph(bold, metrics.elidedText(v.name, Qt::ElideMiddle, rect.width() - indent), indent,
              detailed || !v.failure.isEmpty() ? 1 : 3);
    const DriveRecord& record = *v.record;
    QString lines;
    for (int car = 0; car < record.carCount() && detailed; ++car) {
        const DriveRecord::Car& c = record.car(car);
        if (!c.active)
            continue;
        lines = QString::fromStdString(
                    format("car %.0f ended x %.1f, z %.1f", car, c.last.x, c.last.z)) +
                QString::fromStdString(format(", top speed %.1f u/s", c.topSpeed));
    }
    if (!v.failure.isEmpty())
        lines += (lines.isEmpty() ? "" : "\n") + QString("failed: ") + v.failure;
    if (!lines.isEmpty())
        paragraph(body, lines, indent, 6);
}

void TrackLegend::paragraph(const QFont& font, const QString& text, float x, float after)
{
    p.setFont(font);
    p.setPen(QColor(25, 25, 25));
    const QRectF box(rect.left() + x, y, rect.width() - x, rect.bottom() - y);
    QRectF used;
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text, &used);
    y += used.height() + after * unit;
}

void TrackLegend::markLine(const QString& text, const std::function<void(const QPointF&)>& mark)
{
    mark(QPointF(rect.left() + indent / 2 - 2 * unit, y + body.pixelSize() * 0.6f));
    paragraph(body, text, indent, 3);
}

void TrackLegend::drawHeading(const DriveRecord& record)
{
    paragraph(title, "Tolvane drive", 0, 2);
    const double dt = record.getDt();
    const long frames = record.frameCount() > 0 ? record.frameCount() - 1 : 0;
    const std::string frameText = std::fabs(1.0 / dt - std::round(1.0 / dt)) < 1e-6
                                      ? format("1/%.0f s", 1.0 / dt)
                                      : format("%g s", dt);
    paragraph(body,
              QString::fromStdString(format("%.2f s simulated, ", record.duration())) +
                  QString("%1 frames of %2").arg(frames).arg(QString::fromStdString(frameText)),
              0, 10);
}

void TrackLegend::drawCar(const DriveRecord& record, int car)
{
    // The car's swatch: its track's colour and width.
    const float midY = y + body.pixelSize() * 0.6f;
    p.setPen(QPen(PlotStyle::carColour(car), 4 * unit, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(rect.left() + 2 * unit, midY),
               QPointF(rect.left() + indent - 6 * unit, midY));
    paragraph(bold, QString("car %1").arg(car), indent, 1);

    const double dt = record.getDt();
    const DriveRecord::Car& c = record.car(car);
    // The first few times the keys drove it; a list of hundreds would
    // push the rest of the legend off the picture.
    QString driven;
    size_t drivenRuns = 0;
    for (const DriveRecord::Run& run : c.runs) {
        if (!run.active)
            continue;
        if (++drivenRuns > listedRuns)
            continue;
        driven += QString(driven.isEmpty() ? "" : ", ") +
                  QString::fromStdString(format("%.1f\u2013%.1f s", run.first * dt, run.last * dt));
    }
    drivenRuns += c.drivenRunsLeftOut;
    if (drivenRuns > listedRuns)
        driven += QString(" and %1 times more").arg(drivenRuns - listedRuns);
    size_t overturns = c.flipsLeftOut;
    for (const DriveRecord::Flip& flip : c.flips)
        overturns += flip.over;
    QString lines;
    lines += QString::fromStdString(format("start x %.1f, z %.1f\n", c.first.x, c.first.z));
    lines += QString::fromStdString(
        format("end x %.1f, z %.1f, heading %.0f\u00b0\n", c.last.x, c.last.z, c.last.heading));
    lines += QString::fromStdString(
        format("path %.1f units, top speed %.1f u/s\n", c.distance, c.topSpeed));
    if (overturns > 0) {
        lines += QString::fromStdString(format("upside down %.0f time", overturns)) +
                 (overturns > 1 ? "s" : "") + (c.last.tilt() > 90.0f ? ", at the end too\n" : "\n");
    }
    lines += driven.isEmpty() ? QString("never driven") : "driven " + driven;
    paragraph(body, lines, indent, 8);
}

void TrackLegend::drawMarks(const DriveRecord& record)
{
    y += 2 * unit;
    paragraph(bold, "Marks", 0, 3);
    markLine("thick: driven by the keys; thin: not", [&](const QPointF& c) {
        p.setPen(QPen(markColour, 3.2f * unit, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c - QPointF(9 * unit, 3 * unit), c + QPointF(9 * unit, -3 * unit));
        p.setPen(QPen(markColour, 1.4f * unit, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c - QPointF(9 * unit, -3 * unit), c + QPointF(9 * unit, 3 * unit));
    });
    markLine("start", [&](const QPointF& c) { PlotMarks::startRing(p, c, markColour, unit); });
    markLine("end, pointing the way the car faces", [&](const QPointF& c) {
        PlotMarks::endArrow(p, c, 0, markColour, 10 * unit, 1.2f * unit);
    });
    const double dotEvery = record.getDotInterval();
    markLine(dotEvery == 1.0 ? QString("a dot every second")
                             : QString("a dot every %1 seconds").arg(dotEvery),
             [&](const QPointF& c) { PlotMarks::dot(p, c, markColour, unit); });
    markLine("tipped past 90\u00b0: upside down",
             [&](const QPointF& c) { PlotMarks::flip(p, c, true, unit); });
    markLine("came back under 80\u00b0",
             [&](const QPointF& c) { PlotMarks::flip(p, c, false, unit); });
    markLine("where a step of the script began", [&](const QPointF& c) {
        p.setFont(PlotStyle::font(9, unit, PlotStyle::Face::bold));
        const QRectF box(c.x() - 6 * unit, c.y() - 6 * unit, 12 * unit, 12 * unit);
        PlotMarks::stepLabel(p, box, "2", markColour, markColour, unit);
    });
    markLine("TAB: the keys move to this car",
             [&](const QPointF& c) { PlotMarks::switchDiamond(p, c, unit); });
}

void TrackLegend::drawGround(const Terrain& terrain, bool flat)
{
    if (flat) {
        y += 6 * unit;
        paragraph(bold, "Ground", 0, 3);
        paragraph(body, "a flat plane at height 0, without walls or ramp", 0, 10);
        return;
    }
    markLine("ramp, its top face; the arrow points uphill", [&](const QPointF& c) {
        p.setPen(QPen(PlotStyle::rampEdge(), 1.4f * unit));
        p.setBrush(PlotStyle::rampColour());
        p.drawRect(QRectF(c.x() - 6 * unit, c.y() - 8 * unit, 12 * unit, 16 * unit));
    });
    markLine("walls, the terrain's edges", [&](const QPointF& c) {
        p.setPen(QPen(PlotStyle::wallColour(), 3.5f * unit));
        p.drawLine(c - QPointF(9 * unit, 0), c + QPointF(9 * unit, 0));
    });

    // The height colours, lowest to highest.
    y += 6 * unit;
    paragraph(bold, "Terrain height", 0, 3);
    const QRectF bar(rect.left(), y, std::min<qreal>(rect.width(), 200 * unit), 10 * unit);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    for (const PlotStyle::ColourStop& stop : PlotStyle::heightColours())
        gradient.setColorAt(stop.at, stop.colour);
    p.setPen(QPen(QColor(60, 60, 60), 0.8f * unit));
    p.setBrush(gradient);
    p.drawRect(bar);
    y += bar.height() + 2 * unit;
    p.setFont(body);
    p.drawText(QRectF(bar.left(), y, bar.width(), 16 * unit), Qt::AlignLeft | Qt::AlignTop,
               QString::number(terrain.getMinHeight(), 'f', 1));
    p.drawText(QRectF(bar.left(), y, bar.width(), 16 * unit), Qt::AlignRight | Qt::AlignTop,
               QString::number(terrain.getMaxHeight(), 'f', 1));
    y += 16 * unit;
    paragraph(body, "contours 1 unit apart; shaded as if lit from the upper left", 0, 10);
}

void TrackLegend::drawScript(const DriveRecord& record)
{
    paragraph(bold, "Script: steps, the time each began", 0, 3);
    const double dt = record.getDt();
    const auto& starts = record.getStepStarts();
    // As many as fit above the legend's bottom; the rest are counted.
    const QFontMetricsF lines(mono);
    const size_t room =
        static_cast<size_t>(std::max(0.0, (rect.bottom() - y) / lines.lineSpacing()));
    const size_t total = record.stepCount();
    const size_t listed =
        total <= room ? starts.size() : std::min(starts.size(), room > 0 ? room - 1 : 0);
    // One line each, cut to the legend's width: a wrapped line would push
    // the list past the room counted for it.
    QString steps;
    for (size_t i = 0; i < listed; ++i) {
        const QString line =
            QString::fromStdString(format("%2.0f %7.2f s  ", i + 1.0, starts[i].frame * dt)) +
            QString::fromStdString(starts[i].text);
        steps += lines.elidedText(line, Qt::ElideRight, rect.width()) + "\n";
    }
    if (listed < total)
        steps += QString("\u2026 and %1 more").arg(total - listed) +
                 (total > starts.size() ? QString(" (%1 marked)").arg(starts.size()) : QString());
    paragraph(mono, steps, 0, 0);
}
