#include "tools/drive/TrackMap.h"

#include "tools/drive/PlotMarks.h"
#include "tools/drive/PlotStyle.h"

#include "terrain/Terrain.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

/// The scale bar, in world units.
constexpr float scaleBarLength = 20.0f;
constexpr float scaleBarStep = 5.0f;
/// Contour lines of the height map, world units apart.
constexpr float contourStep = 1.0f;
/// The terrain rises only about 8 units over 128: its slopes are shaded as
/// if this much steeper, or the relief would not show.
constexpr float reliefExaggeration = 3.0f;
const QColor flatColour(160, 172, 146);

QColor heightColour(float t)
{
    const std::vector<PlotStyle::ColourStop>& stops = PlotStyle::heightColours();
    t = std::clamp(t, 0.0f, 1.0f);
    for (size_t i = 1; i < stops.size(); ++i) {
        const PlotStyle::ColourStop& a = stops[i - 1];
        const PlotStyle::ColourStop& b = stops[i];
        if (t <= b.at) {
            const float f = (t - a.at) / (b.at - a.at);
            return QColor::fromRgbF(a.colour.redF() + f * (b.colour.redF() - a.colour.redF()),
                                    a.colour.greenF() + f * (b.colour.greenF() - a.colour.greenF()),
                                    a.colour.blueF() + f * (b.colour.blueF() - a.colour.blueF()));
        }
    }
    return stops.back().colour;
}

QRgb shaded(const QColor& c, float shade)
{
    auto channel = [shade](int v) { return std::clamp(static_cast<int>(v * shade), 0, 255); };
    return qRgb(channel(c.red()), channel(c.green()), channel(c.blue()));
}

/// Light from the map's upper left (-x, -z), 40 degrees above the ground.
struct Light {
    float x = -0.54f, y = 0.64f, z = -0.54f;
};

/// Brightness of a surface with normal (nx, ny, nz): 1 on flat ground.
float lambert(float nx, float ny, float nz)
{
    const Light l;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    const float lit = (nx * l.x + ny * l.y + nz * l.z) / length;
    return std::clamp(0.45f + 0.55f * lit / l.y, 0.35f, 1.35f);
}

QPolygonF convexHull(std::vector<QPointF> points)
{
    std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    auto cross = [](const QPointF& o, const QPointF& a, const QPointF& b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    std::vector<QPointF> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    return QPolygonF(QVector<QPointF>(hull.begin(), hull.end()));
}

} // namespace

TrackMap::TrackMap(const Scene& scene, const Area& area, const QRectF& rect, float scale,
                   float unit)
    : terrain(scene.HMap), ramp(scene.getRamp()), flat(scene.getGround() == Scene::Ground::Flat),
      area(area), rect(rect), scale(scale), unit(unit)
{
}

QPointF TrackMap::toMap(float x, float z) const
{
    return QPointF(rect.left() + (x - area.x0) * scale, rect.top() + (z - area.z0) * scale);
}

// A point (lx, ly, lz) of the box lands at lx * row 0 + ly * row 1 + lz *
// row 2 + row 3. On the top face ly is half the height; x and z give two
// equations for lx and lz.
bool TrackMap::rampTopAt(float x, float z, float& y) const
{
    if (ramp == nullptr)
        return false;
    const SbMat& m = ramp->place.getValue();
    const float hy = ramp->size[1] / 2;
    const float bx = x - m[3][0] - hy * m[1][0];
    const float bz = z - m[3][2] - hy * m[1][2];
    const float det = m[0][0] * m[2][2] - m[2][0] * m[0][2];
    if (std::fabs(det) < 1e-6f)
        return false;
    const float lx = (bx * m[2][2] - m[2][0] * bz) / det;
    const float lz = (m[0][0] * bz - m[0][2] * bx) / det;
    if (std::fabs(lx) > ramp->size[0] / 2 || std::fabs(lz) > ramp->size[2] / 2)
        return false;
    y = lx * m[0][1] + hy * m[1][1] + lz * m[2][1] + m[3][1];
    return true;
}

void TrackMap::drawBackground(QPainter& p) const
{
    drawRampOutline(p);
    drawWalls(p);
    drawAxes(p);
    drawScaleBar(p);
}

void TrackMap::draw(QPainter& p, const DriveRecord& record) const
{
    drawBackground(p);
    drawTracks(p, record);
    drawStepNumbers(p, record);
    // Over the step numbers: a flip is what a person looks for first.
    drawFlips(p, record);
}

void TrackMap::drawGround(QImage& image) const
{
    const int w =
        std::min(static_cast<int>(rect.width()), image.width() - static_cast<int>(rect.left()));
    const int h =
        std::min(static_cast<int>(rect.height()), image.height() - static_cast<int>(rect.top()));
    if (flat) {
        for (int j = 0; j < h; ++j) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(rect.top()) + j)) +
                         static_cast<int>(rect.left());
            std::fill(line, line + w, flatColour.rgb());
        }
        return;
    }
    const float low = terrain.getMinHeight();
    const float high = terrain.getMaxHeight();
    const float range = std::max(high - low, 1e-3f);
    // Heights a pixel apart, for the contours.
    std::vector<float> heights(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            heights[j * w + i] = terrain.heightAt((i + 0.5f) / scale, (j + 0.5f) / scale);

    const float d = 0.5f; // world units either side for the slope
    for (int j = 0; j < h; ++j) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(rect.top()) + j)) +
                     static_cast<int>(rect.left());
        for (int i = 0; i < w; ++i) {
            const float x = (i + 0.5f) / scale;
            const float z = (j + 0.5f) / scale;
            const float y = heights[j * w + i];
            float rampY = 0;
            if (rampTopAt(x, z, rampY) && rampY > y) {
                const SbMat& m = ramp->place.getValue(); // the top face's normal is row 1
                const float t = std::clamp((rampY - low) / range, 0.0f, 1.5f);
                line[i] = shaded(PlotStyle::rampColour(),
                                 lambert(m[1][0], m[1][1], m[1][2]) * (0.85f + 0.2f * t));
                continue;
            }
            const float gx = (terrain.heightAt(x + d, z) - terrain.heightAt(x - d, z)) / (2 * d);
            const float gz = (terrain.heightAt(x, z + d) - terrain.heightAt(x, z - d)) / (2 * d);
            float shade = lambert(-gx * reliefExaggeration, 1.0f, -gz * reliefExaggeration);
            // A contour where the next pixel right or down lies in another band.
            const int band = static_cast<int>(std::floor(y / contourStep));
            if ((i + 1 < w &&
                 static_cast<int>(std::floor(heights[j * w + i + 1] / contourStep)) != band) ||
                (j + 1 < h &&
                 static_cast<int>(std::floor(heights[(j + 1) * w + i] / contourStep)) != band))
                shade *= 0.82f;
            line[i] = shaded(heightColour((y - low) / range), shade);
        }
    }
}

void TrackMap::drawRampOutline(QPainter& p) const
{
    if (ramp == nullptr)
        return;
    const SbMat& m = ramp->place.getValue();
    auto corner = [&](float lx, float ly, float lz) {
        return toMap(lx * m[0][0] + ly * m[1][0] + lz * m[2][0] + m[3][0],
                     lx * m[0][2] + ly * m[1][2] + lz * m[2][2] + m[3][2]);
    };
    const float hx = ramp->size[0] / 2;
    const float hy = ramp->size[1] / 2;
    const float hz = ramp->size[2] / 2;
    const QColor edge = PlotStyle::rampEdge();
    // The top face: the part a car drives on.
    std::vector<QPointF> top;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            top.push_back(corner(sx * hx, hy, sz * hz));
    p.setPen(QPen(edge, 1.6f * unit));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(convexHull(top));

    // An arrow up the slope, from the low end of the top face to its high end.
    auto heightOf = [&](float lz) { return hy * m[1][1] + lz * m[2][1]; };
    const float lowEnd = heightOf(hz) < heightOf(-hz) ? hz : -hz;
    const QPointF from = corner(0, hy, lowEnd * 0.6f);
    const QPointF to = corner(0, hy, -lowEnd * 0.6f);
    p.setPen(QPen(edge, 1.4f * unit));
    p.drawLine(from, to);
    const QPointF along = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF side(-along.y(), along.x());
    const float tip = 6 * unit;
    p.setBrush(edge);
    p.drawPolygon(QPolygonF(
        {to, to - along * tip + side * (tip * 0.6f), to - along * tip - side * (tip * 0.6f)}));

    p.setFont(PlotStyle::font(11, unit, PlotStyle::Face::bold));
    p.setPen(edge.darker(130));
    const QPointF centre = corner(0, hy, 0);
    const QRectF label(centre.x() + hx * scale + 4 * unit, centre.y() - 14 * unit, 80 * unit,
                       28 * unit);
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, "ramp\nrises \u2191");
}

void TrackMap::drawWalls(QPainter& p) const
{
    if (flat)
        return;
    p.setBrush(Qt::NoBrush);
    p.setPen(
        QPen(PlotStyle::wallColour(), 3.5f * unit, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(rect);
}

void TrackMap::drawAxes(QPainter& p) const
{
    p.setFont(PlotStyle::font(11, unit));
    const float tick = 5 * unit;

    // A faint grid over the map, then ticks and numbers outside the walls.
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.0f * unit, Qt::DashLine));
    const float x0 = area.x0, x1 = area.x0 + area.sizeX;
    const float z0 = area.z0, z1 = area.z0 + area.sizeZ;
    for (float x = x0 + gridStep; x < x1 - 1e-3f; x += gridStep)
        p.drawLine(toMap(x, z0), toMap(x, z1));
    for (float z = z0 + gridStep; z < z1 - 1e-3f; z += gridStep)
        p.drawLine(toMap(x0, z), toMap(x1, z));

    p.setPen(QPen(QColor(40, 40, 40), 1.0f * unit));
    const float gap = 3 * unit; // the walls' line is drawn over the edge
    for (float x = x0; x <= x1 + 1e-3f; x += gridStep) {
        const QPointF at = toMap(x, z0);
        p.drawLine(at - QPointF(0, gap), at - QPointF(0, gap + tick));
        p.drawText(
            QRectF(at.x() - 30 * unit, at.y() - gap - tick - 17 * unit, 60 * unit, 16 * unit),
            Qt::AlignHCenter | Qt::AlignBottom, QString::number(x));
    }
    for (float z = z0; z <= z1 + 1e-3f; z += gridStep) {
        const QPointF at = toMap(x0, z);
        p.drawLine(at - QPointF(gap, 0), at - QPointF(gap + tick, 0));
        p.drawText(QRectF(at.x() - gap - tick - 44 * unit, at.y() - 8 * unit, 42 * unit, 16 * unit),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(z));
    }

    p.setFont(PlotStyle::font(14, unit, PlotStyle::Face::boldItalic));
    p.drawText(QRectF(rect.left(), rect.top() - 50 * unit, rect.width(), 18 * unit),
               Qt::AlignCenter, "x \u2192");
    p.drawText(QRectF(rect.left() - 56 * unit, rect.center().y() - 30 * unit, 18 * unit, 60 * unit),
               Qt::AlignCenter, "z\n\u2193");
}

void TrackMap::drawScaleBar(QPainter& p) const
{
    const float barHeight = 6 * unit;
    const QPointF origin(rect.left(), rect.bottom() + 14 * unit);
    p.setPen(QPen(QColor(30, 30, 30), 1.0f * unit));
    int n = 0;
    for (float s = 0; s < scaleBarLength - 1e-3f; s += scaleBarStep, ++n) {
        p.setBrush(n % 2 == 0 ? QColor(30, 30, 30) : QColor(255, 255, 255));
        p.drawRect(QRectF(origin.x() + s * scale, origin.y(), scaleBarStep * scale, barHeight));
    }
    p.setFont(PlotStyle::font(11, unit));
    for (float s = 0; s <= scaleBarLength + 1e-3f; s += 2 * scaleBarStep) {
        const float x = origin.x() + s * scale;
        p.drawText(QRectF(x - 20 * unit, origin.y() + barHeight + 2 * unit, 40 * unit, 14 * unit),
                   Qt::AlignHCenter | Qt::AlignTop, QString::number(s));
    }
    p.drawText(QRectF(origin.x() + scaleBarLength * scale + 14 * unit, origin.y() - 4 * unit,
                      200 * unit, barHeight + 8 * unit),
               Qt::AlignLeft | Qt::AlignVCenter, "units");
}

void TrackMap::drawTracks(QPainter& p, const DriveRecord& record) const
{
    if (record.frameCount() == 0)
        return;
    const float driven = 3.2f * unit;
    const float idle = 1.4f * unit;

    // Halos under every track first, so that a crossing stays readable. A
    // run of points driven, or not, by the keys starts at the last point of
    // the run before; a restart starts the track again where the car was
    // built.
    for (int pass = 0; pass < 2; ++pass) {
        for (int car = 0; car < record.carCount(); ++car) {
            const QColor colour = PlotStyle::carColour(car);
            const std::vector<DriveRecord::TrackPoint>& track = record.car(car).track;
            for (size_t first = 0; first < track.size();) {
                size_t last = first;
                while (last + 1 < track.size() && track[last + 1].active == track[first].active)
                    ++last;
                const DriveRecord::TrackPoint& from =
                    track[first > 0 && !track[first].restarted ? first - 1 : first];
                QPainterPath path(toMap(from.x, from.z));
                for (size_t i = first; i <= last; ++i) {
                    if (track[i].restarted)
                        path.moveTo(toMap(track[i].x, track[i].z));
                    else
                        path.lineTo(toMap(track[i].x, track[i].z));
                }
                const float w = track[first].active ? driven : idle;
                p.setBrush(Qt::NoBrush);
                p.setPen(pass == 0 ? QPen(PlotStyle::halo(), w + 2.4f * unit, Qt::SolidLine,
                                          Qt::RoundCap, Qt::RoundJoin)
                                   : QPen(colour, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPath(path);
                first = last + 1;
            }
        }
    }

    // A dot every so many seconds.
    for (int car = 0; car < record.carCount(); ++car) {
        for (const DriveRecord::Mark& dot : record.car(car).dots)
            PlotMarks::dot(p, toMap(dot.x, dot.z), PlotStyle::carColour(car).darker(140), unit);
    }

    // Where the keys moved to another car.
    for (int car = 0; car < record.carCount(); ++car) {
        for (const DriveRecord::Mark& m : record.car(car).switches)
            PlotMarks::switchDiamond(p, toMap(m.x, m.z), unit);
    }

    // Start: a ring, the car's number on its left (step numbers go on its
    // right); end: an arrow the way it faces.
    const QFont font = PlotStyle::font(12, unit, PlotStyle::Face::bold);
    const QFontMetricsF metrics(font);
    for (int car = 0; car < record.carCount(); ++car) {
        const QColor colour = PlotStyle::carColour(car);
        const CarState& first = record.car(car).first;
        const CarState& last = record.car(car).last;
        const QPointF start = toMap(first.x, first.z);
        PlotMarks::startRing(p, start, colour, unit);

        const double a = first.heading * M_PI / 180.0;
        const QPointF leftSide(-std::cos(a), std::sin(a));
        const QString name = QString("car %1").arg(car);
        const QPointF centre = start + leftSide * (14 * unit + metrics.horizontalAdvance(name) / 2);
        const QPointF baseline(centre.x() - metrics.horizontalAdvance(name) / 2,
                               centre.y() + metrics.ascent() / 2 - unit);
        QPainterPath text;
        text.addText(baseline, font, name);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(PlotStyle::halo(), 3 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(text);
        p.setPen(Qt::NoPen);
        p.setBrush(colour.darker(120));
        p.drawPath(text);

        PlotMarks::endArrow(p, toMap(last.x, last.z), last.heading, colour, 11 * unit, 1.4f * unit);
    }
}

void TrackMap::drawFlips(QPainter& p, const DriveRecord& record) const
{
    // The marks of coming back first: one close after its tip-over would
    // otherwise cover it.
    for (const bool over : {false, true}) {
        for (int car = 0; car < record.carCount(); ++car) {
            for (const DriveRecord::Flip& flip : record.car(car).flips) {
                if (flip.over == over)
                    PlotMarks::flip(p, toMap(flip.at.x, flip.at.z), flip.over, unit);
            }
        }
    }
}

// Each step's number where the active car was when the step began, beside
// the track on the car's right; steps that began at one place share a label.
void TrackMap::drawStepNumbers(QPainter& p, const DriveRecord& record) const
{
    // A label holds the numbers of steps in a row: "3", "3,4", "3-9".
    struct Label {
        int car;
        QPointF at;
        float heading;
        size_t first;
        size_t last;
        QString text() const
        {
            const QString a = QString::number(first);
            return last == first       ? a
                   : last == first + 1 ? a + "," + QString::number(last)
                                       : a + "\u2013" + QString::number(last);
        }
    };
    std::vector<Label> labels;
    const float together = 12 * unit;
    const auto& starts = record.getStepStarts();
    for (size_t i = 0; i < starts.size(); ++i) {
        const DriveRecord::StepStart& s = starts[i];
        if (s.car < 0)
            continue;
        const QPointF at = toMap(s.x, s.z);
        if (!labels.empty() && labels.back().car == s.car && labels.back().last == i &&
            std::hypot(labels.back().at.x() - at.x(), labels.back().at.y() - at.y()) < together) {
            labels.back().last = i + 1;
            continue;
        }
        labels.push_back({s.car, at, s.heading, i + 1, i + 1});
    }

    const QFont font = PlotStyle::font(10, unit, PlotStyle::Face::bold);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    for (const Label& label : labels) {
        const double a = label.heading * M_PI / 180.0;
        const QPointF right(std::cos(a), -std::sin(a));
        const QPointF centre = label.at + right * (16 * unit);
        const QString text = label.text();
        const float w = metrics.horizontalAdvance(text) + 7 * unit;
        const float h = metrics.height() + 2 * unit;
        const QRectF box(centre.x() - w / 2, centre.y() - h / 2, w, h);
        const QColor colour = PlotStyle::carColour(label.car);
        p.setPen(QPen(colour.darker(130), 1.0f * unit));
        p.drawLine(label.at, centre);
        PlotMarks::stepLabel(p, box, text, colour.darker(130), colour.darker(150), unit);
    }
}

void TrackMap::drawVariants(QPainter& p, const std::vector<Variant>& variants) const
{
    drawBackground(p);
    const float width = 2.6f * unit;
    // Halos under every line first, so that crossings stay readable; then
    // each variant's lines, the first on top. A restart starts a track
    // again where the car was built, as on a single drive's map.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t v = variants.size(); v-- > 0;) {
            const DriveRecord& record = *variants[v].record;
            for (int car = 0; car < record.carCount(); ++car) {
                const std::vector<DriveRecord::TrackPoint>& track = record.car(car).track;
                for (size_t first = 0; first < track.size();) {
                    size_t last = first;
                    while (last + 1 < track.size() && track[last + 1].active == track[first].active)
                        ++last;
                    if (track[first].active) {
                        QPainterPath path(toMap(track[first].x, track[first].z));
                        for (size_t i = first + 1; i <= last; ++i) {
                            if (track[i].restarted)
                                path.moveTo(toMap(track[i].x, track[i].z));
                            else
                                path.lineTo(toMap(track[i].x, track[i].z));
                        }
                        p.setBrush(Qt::NoBrush);
                        p.setPen(pass == 0 ? QPen(PlotStyle::halo(), width + 2.4f * unit,
                                                  Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                                           : QPen(variants[v].colour, width, variants[v].style,
                                                  Qt::FlatCap, Qt::RoundJoin));
                        p.drawPath(path);
                    }
                    first = last + 1;
                }
            }
        }
    }
    // Where each began and ended: the driven car's first and last place.
    for (const Variant& v : variants) {
        const DriveRecord& record = *v.record;
        for (int car = 0; car < record.carCount(); ++car) {
            const DriveRecord::Car& c = record.car(car);
            if (!c.runs.empty() && c.runs.front().active && c.runs.front().first == 0)
                PlotMarks::startRing(p, toMap(c.first.x, c.first.z), v.colour, unit);
            if (c.active)
                PlotMarks::endArrow(p, toMap(c.last.x, c.last.z), c.last.heading, v.colour,
                                    11 * unit, 1.4f * unit);
            // Only where its track is drawn: while the keys drove it.
            for (const DriveRecord::Flip& flip : c.flips) {
                const bool driven = std::any_of(c.runs.begin(), c.runs.end(), [&](const auto& r) {
                    return r.active && r.first <= flip.at.frame && flip.at.frame <= r.last;
                });
                if (driven)
                    PlotMarks::flip(p, toMap(flip.at.x, flip.at.z), flip.over, unit);
            }
        }
    }
}
