#include "tools/drive/TrackPlot.h"

#include "tools/drive/PlotStyle.h"
#include "tools/drive/TimePanel.h"

#include "app/Scene.h"
#include "terrain/Terrain.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

/// Grid lines, axis ticks and the scale bar, in world units.
constexpr float gridStep = 16.0f;
constexpr float scaleBarLength = 20.0f;
constexpr float scaleBarStep = 5.0f;
/// Contour lines of the height map, world units apart.
constexpr float contourStep = 1.0f;
/// The terrain rises only about 8 units over 128: its slopes are shaded as
/// if this much steeper, or the relief would not show.
constexpr float reliefExaggeration = 3.0f;
/// The time panel's height, design pixels.
constexpr float panelHeight = 330.0f;
/// Times the keys drove a car listed in the legend at most.
constexpr size_t listedRuns = 6;
/// Track points are kept this many pixels apart.
constexpr float trackPixels = 0.5f;
/// On the flat ground the map shows at least this rectangle from the
/// origin, the size of the terrain the cars start on, and keeps this many
/// units around every track.
constexpr float flatAreaX = 64.0f;
constexpr float flatAreaZ = 128.0f;
constexpr float flatMargin = 8.0f;
const QColor flatColour(160, 172, 146);

const QColor rampColour(255, 140, 30); // the ramp's orange in the scene
const QColor rampEdge(150, 70, 0);
const QColor wallColour(40, 40, 55);
const QColor overColour(20, 20, 20);
const QColor backColour(30, 150, 60);

struct ColourStop {
    float at;
    QColor colour;
};
/// Height colours from the lowest to the highest point of the terrain.
const ColourStop heightColours[] = {
    {0.00f, QColor(58, 112, 96)},  {0.30f, QColor(112, 152, 86)},  {0.55f, QColor(190, 180, 122)},
    {0.80f, QColor(156, 120, 84)}, {1.00f, QColor(236, 230, 216)},
};

QColor heightColour(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    for (size_t i = 1; i < std::size(heightColours); ++i) {
        const ColourStop& a = heightColours[i - 1];
        const ColourStop& b = heightColours[i];
        if (t <= b.at) {
            const float f = (t - a.at) / (b.at - a.at);
            return QColor::fromRgbF(a.colour.redF() + f * (b.colour.redF() - a.colour.redF()),
                                    a.colour.greenF() + f * (b.colour.greenF() - a.colour.greenF()),
                                    a.colour.blueF() + f * (b.colour.blueF() - a.colour.blueF()));
        }
    }
    return heightColours[std::size(heightColours) - 1].colour;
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

std::string format(const char* pattern, double a, double b = 0.0, double c = 0.0)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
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

/// The track's direction marker: a triangle whose tip points the way the
/// car faces (heading 0 is -Z, up the page; positive turns toward -X, left).
QPolygonF arrowHead(const QPointF& at, float heading, float size)
{
    const double a = heading * M_PI / 180.0;
    const QPointF forward(-std::sin(a), -std::cos(a));
    const QPointF side(-forward.y(), forward.x());
    return QPolygonF({at + forward * size, at - forward * (size * 0.6) + side * (size * 0.65),
                      at - forward * (size * 0.3),
                      at - forward * (size * 0.6) - side * (size * 0.65)});
}

/// Tipped past 90 degrees: a dark disc with a white cross. Came back: a
/// green ring with an arrow up.
void drawFlipMark(QPainter& p, const QPointF& c, bool over, float unit)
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

} // namespace

TrackPlot::TrackPlot(const Scene& scene)
    : terrain(scene.HMap), ramp(scene.getRamp()), flat(scene.getGround() == Scene::Ground::Flat)
{
    area = flat ? Area{0.0f, 0.0f, flatAreaX, flatAreaZ}
                : Area{0.0f, 0.0f, terrain.getSizeX(), terrain.getSizeZ()};
}

QPointF TrackPlot::toMap(const QRectF& map, float scale, float x, float z) const
{
    return QPointF(map.left() + (x - area.x0) * scale, map.top() + (z - area.z0) * scale);
}

TrackPlot::Area TrackPlot::areaFor(const DriveRecord& record) const
{
    if (!flat)
        return area;
    // The terrain-sized rectangle the cars start in, grown to every track
    // point with a margin and out to whole grid steps.
    float low[2] = {0.0f, 0.0f};
    float high[2] = {flatAreaX, flatAreaZ};
    for (int car = 0; car < record.carCount(); ++car) {
        for (const DriveRecord::TrackPoint& t : record.car(car).track) {
            low[0] = std::min(low[0], t.x - flatMargin);
            low[1] = std::min(low[1], t.z - flatMargin);
            high[0] = std::max(high[0], t.x + flatMargin);
            high[1] = std::max(high[1], t.z + flatMargin);
        }
    }
    for (int i = 0; i < 2; ++i) {
        low[i] = std::floor(low[i] / gridStep) * gridStep;
        high[i] = std::ceil(high[i] / gridStep) * gridStep;
    }
    return Area{low[0], low[1], high[0] - low[0], high[1] - low[1]};
}

// A point (lx, ly, lz) of the box lands at lx * row 0 + ly * row 1 + lz *
// row 2 + row 3. On the top face ly is half the height; x and z give two
// equations for lx and lz.
bool TrackPlot::rampTopAt(float x, float z, float& y) const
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

TrackPlot::Layout TrackPlot::layout(int width, int height, const Area& shown) const
{
    Layout l;
    // Sizes of text and lines follow the picture, from its design size.
    l.unit = std::clamp(std::min(width / static_cast<float>(designWidth),
                                 height / static_cast<float>(designHeight)),
                        0.3f, 4.0f);
    const float unit = l.unit;
    const float left = 58 * unit;
    const float top = 64 * unit;
    const float underMap = 52 * unit; // the scale bar
    const float legendWidth = std::max(width * 0.36f, 120 * unit);
    const float sizeX = shown.sizeX;
    const float sizeZ = shown.sizeZ;
    const float mapHeight = height - top - underMap - panelHeight * unit;
    l.scale = std::max(
        0.01f, std::min((width - left - legendWidth - 12 * unit) / sizeX, mapHeight / sizeZ));
    l.map = QRectF(std::round(left), std::round(top), std::round(sizeX * l.scale),
                   std::round(sizeZ * l.scale));
    const float legendLeft = l.map.right() + 26 * unit;
    l.legend = QRectF(legendLeft, 16 * unit, width - legendLeft - 10 * unit,
                      l.map.bottom() + 30 * unit - 16 * unit);
    const float panelTop = l.map.bottom() + underMap;
    l.panel = QRectF(6 * unit, panelTop, width - 16 * unit, height - panelTop - 8 * unit);
    return l;
}

DriveRecord::Settings TrackPlot::recordSettings(int width, int height, double dt, long frames) const
{
    const Layout l = layout(width, height, area);
    DriveRecord::Settings settings;
    settings.dt = dt;
    settings.frames = frames;
    settings.trackSpacing = trackPixels / l.scale;
    settings.seriesColumns = TimePanel::columnsFor(l.panel, l.unit);
    return settings;
}

QImage TrackPlot::draw(const DriveRecord& record, int width, int height) const
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(246, 245, 240));
    area = areaFor(record);
    const Layout l = layout(width, height, area);

    drawGround(image, l.map, l.scale);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawRampOutline(p, l.map, l.scale, l.unit);
    drawWalls(p, l.map, l.unit);
    drawAxes(p, l.map, l.scale, l.unit);
    drawScaleBar(p, l.map, l.scale, l.unit);
    drawTracks(p, record, l.map, l.scale, l.unit);
    drawStepNumbers(p, record, l.map, l.scale, l.unit);
    // Over the step numbers: a flip is what a person looks for first.
    drawFlips(p, record, l.map, l.scale, l.unit);
    drawLegend(p, record, l.legend, l.unit);
    TimePanel::draw(p, record, l.panel, l.unit);
    p.end();
    return image;
}

void TrackPlot::drawGround(QImage& image, const QRectF& map, float scale) const
{
    const int w =
        std::min(static_cast<int>(map.width()), image.width() - static_cast<int>(map.left()));
    const int h =
        std::min(static_cast<int>(map.height()), image.height() - static_cast<int>(map.top()));
    if (flat) {
        for (int j = 0; j < h; ++j) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(map.top()) + j)) +
                         static_cast<int>(map.left());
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
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(map.top()) + j)) +
                     static_cast<int>(map.left());
        for (int i = 0; i < w; ++i) {
            const float x = (i + 0.5f) / scale;
            const float z = (j + 0.5f) / scale;
            const float y = heights[j * w + i];
            float rampY = 0;
            if (rampTopAt(x, z, rampY) && rampY > y) {
                const SbMat& m = ramp->place.getValue(); // the top face's normal is row 1
                const float t = std::clamp((rampY - low) / range, 0.0f, 1.5f);
                line[i] =
                    shaded(rampColour, lambert(m[1][0], m[1][1], m[1][2]) * (0.85f + 0.2f * t));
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

void TrackPlot::drawRampOutline(QPainter& p, const QRectF& map, float scale, float unit) const
{
    if (ramp == nullptr)
        return;
    const SbMat& m = ramp->place.getValue();
    auto corner = [&](float lx, float ly, float lz) {
        return toMap(map, scale, lx * m[0][0] + ly * m[1][0] + lz * m[2][0] + m[3][0],
                     lx * m[0][2] + ly * m[1][2] + lz * m[2][2] + m[3][2]);
    };
    const float hx = ramp->size[0] / 2;
    const float hy = ramp->size[1] / 2;
    const float hz = ramp->size[2] / 2;
    // The top face: the part a car drives on.
    std::vector<QPointF> top;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            top.push_back(corner(sx * hx, hy, sz * hz));
    p.setPen(QPen(rampEdge, 1.6f * unit));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(convexHull(top));

    // An arrow up the slope, from the low end of the top face to its high end.
    auto heightOf = [&](float lz) { return hy * m[1][1] + lz * m[2][1]; };
    const float lowEnd = heightOf(hz) < heightOf(-hz) ? hz : -hz;
    const QPointF from = corner(0, hy, lowEnd * 0.6f);
    const QPointF to = corner(0, hy, -lowEnd * 0.6f);
    p.setPen(QPen(rampEdge, 1.4f * unit));
    p.drawLine(from, to);
    const QPointF along = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF side(-along.y(), along.x());
    const float tip = 6 * unit;
    p.setBrush(rampEdge);
    p.drawPolygon(QPolygonF(
        {to, to - along * tip + side * (tip * 0.6f), to - along * tip - side * (tip * 0.6f)}));

    QFont font("DejaVu Sans");
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(11 * unit))));
    font.setBold(true);
    p.setFont(font);
    p.setPen(rampEdge.darker(130));
    const QPointF centre = corner(0, hy, 0);
    const QRectF label(centre.x() + hx * scale + 4 * unit, centre.y() - 14 * unit, 80 * unit,
                       28 * unit);
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, "ramp\nrises \u2191");
}

void TrackPlot::drawWalls(QPainter& p, const QRectF& map, float unit) const
{
    if (flat)
        return;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(wallColour, 3.5f * unit, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(map);
}

void TrackPlot::drawAxes(QPainter& p, const QRectF& map, float scale, float unit) const
{
    QFont font("DejaVu Sans");
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(11 * unit))));
    p.setFont(font);
    const float tick = 5 * unit;

    // A faint grid over the map, then ticks and numbers outside the walls.
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.0f * unit, Qt::DashLine));
    const float x0 = area.x0, x1 = area.x0 + area.sizeX;
    const float z0 = area.z0, z1 = area.z0 + area.sizeZ;
    for (float x = x0 + gridStep; x < x1 - 1e-3f; x += gridStep)
        p.drawLine(toMap(map, scale, x, z0), toMap(map, scale, x, z1));
    for (float z = z0 + gridStep; z < z1 - 1e-3f; z += gridStep)
        p.drawLine(toMap(map, scale, x0, z), toMap(map, scale, x1, z));

    p.setPen(QPen(QColor(40, 40, 40), 1.0f * unit));
    const float gap = 3 * unit; // the walls' line is drawn over the edge
    for (float x = x0; x <= x1 + 1e-3f; x += gridStep) {
        const QPointF at = toMap(map, scale, x, z0);
        p.drawLine(at - QPointF(0, gap), at - QPointF(0, gap + tick));
        p.drawText(
            QRectF(at.x() - 30 * unit, at.y() - gap - tick - 17 * unit, 60 * unit, 16 * unit),
            Qt::AlignHCenter | Qt::AlignBottom, QString::number(x));
    }
    for (float z = z0; z <= z1 + 1e-3f; z += gridStep) {
        const QPointF at = toMap(map, scale, x0, z);
        p.drawLine(at - QPointF(gap, 0), at - QPointF(gap + tick, 0));
        p.drawText(QRectF(at.x() - gap - tick - 44 * unit, at.y() - 8 * unit, 42 * unit, 16 * unit),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(z));
    }

    font.setPixelSize(std::max(1, static_cast<int>(std::lround(14 * unit))));
    font.setItalic(true);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(map.left(), map.top() - 50 * unit, map.width(), 18 * unit), Qt::AlignCenter,
               "x \u2192");
    p.drawText(QRectF(map.left() - 56 * unit, map.center().y() - 30 * unit, 18 * unit, 60 * unit),
               Qt::AlignCenter, "z\n\u2193");
}

void TrackPlot::drawScaleBar(QPainter& p, const QRectF& map, float scale, float unit) const
{
    const float barHeight = 6 * unit;
    const QPointF origin(map.left(), map.bottom() + 14 * unit);
    p.setPen(QPen(QColor(30, 30, 30), 1.0f * unit));
    int n = 0;
    for (float s = 0; s < scaleBarLength - 1e-3f; s += scaleBarStep, ++n) {
        p.setBrush(n % 2 == 0 ? QColor(30, 30, 30) : QColor(255, 255, 255));
        p.drawRect(QRectF(origin.x() + s * scale, origin.y(), scaleBarStep * scale, barHeight));
    }
    QFont font("DejaVu Sans");
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(11 * unit))));
    p.setFont(font);
    for (float s = 0; s <= scaleBarLength + 1e-3f; s += 2 * scaleBarStep) {
        const float x = origin.x() + s * scale;
        p.drawText(QRectF(x - 20 * unit, origin.y() + barHeight + 2 * unit, 40 * unit, 14 * unit),
                   Qt::AlignHCenter | Qt::AlignTop, QString::number(s));
    }
    p.drawText(QRectF(origin.x() + scaleBarLength * scale + 14 * unit, origin.y() - 4 * unit,
                      200 * unit, barHeight + 8 * unit),
               Qt::AlignLeft | Qt::AlignVCenter, "units");
}

void TrackPlot::drawTracks(QPainter& p, const DriveRecord& record, const QRectF& map, float scale,
                           float unit) const
{
    if (record.frameCount() == 0)
        return;
    auto at = [&](float x, float z) { return toMap(map, scale, x, z); };
    const float driven = 3.2f * unit;
    const float idle = 1.4f * unit;

    // Halos under every track first, so that a crossing stays readable. A
    // run of points driven, or not, by the keys starts at the last point of
    // the run before.
    for (int pass = 0; pass < 2; ++pass) {
        for (int car = 0; car < record.carCount(); ++car) {
            const QColor colour = PlotStyle::carColour(car);
            const std::vector<DriveRecord::TrackPoint>& track = record.car(car).track;
            for (size_t first = 0; first < track.size();) {
                size_t last = first;
                while (last + 1 < track.size() && track[last + 1].active == track[first].active)
                    ++last;
                const DriveRecord::TrackPoint& from = track[first > 0 ? first - 1 : 0];
                QPainterPath path(at(from.x, from.z));
                for (size_t i = first; i <= last; ++i)
                    path.lineTo(at(track[i].x, track[i].z));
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
        p.setPen(QPen(PlotStyle::carColour(car).darker(140), 1.2f * unit));
        p.setBrush(Qt::white);
        for (const DriveRecord::Mark& dot : record.car(car).dots)
            p.drawEllipse(at(dot.x, dot.z), 2.6f * unit, 2.6f * unit);
    }

    // Where the keys moved to another car.
    for (int car = 0; car < record.carCount(); ++car) {
        for (const DriveRecord::Mark& m : record.car(car).switches) {
            const QPointF c = at(m.x, m.z);
            const float r = 5 * unit;
            p.setPen(QPen(Qt::black, 1.0f * unit));
            p.setBrush(Qt::yellow);
            p.drawPolygon(QPolygonF(
                {c + QPointF(0, -r), c + QPointF(r, 0), c + QPointF(0, r), c + QPointF(-r, 0)}));
        }
    }

    // Start: a ring, the car's number on its left (step numbers go on its
    // right); end: an arrow the way it faces.
    QFont font = PlotStyle::font(12, unit, true);
    const QFontMetricsF metrics(font);
    for (int car = 0; car < record.carCount(); ++car) {
        const QColor colour = PlotStyle::carColour(car);
        const CarState& first = record.car(car).first;
        const CarState& last = record.car(car).last;
        const QPointF start = at(first.x, first.z);
        p.setPen(QPen(colour, 2.2f * unit));
        p.setBrush(Qt::white);
        p.drawEllipse(start, 6 * unit, 6 * unit);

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

        p.setPen(QPen(Qt::white, 1.4f * unit));
        p.setBrush(colour);
        p.drawPolygon(arrowHead(at(last.x, last.z), last.heading, 11 * unit));
    }
}

void TrackPlot::drawFlips(QPainter& p, const DriveRecord& record, const QRectF& map, float scale,
                          float unit) const
{
    // The marks of coming back first: one close after its tip-over would
    // otherwise cover it.
    for (const bool over : {false, true}) {
        for (int car = 0; car < record.carCount(); ++car) {
            for (const DriveRecord::Flip& flip : record.car(car).flips) {
                if (flip.over == over)
                    drawFlipMark(p, toMap(map, scale, flip.at.x, flip.at.z), flip.over, unit);
            }
        }
    }
}

// Each step's number where the active car was when the step began, beside
// the track on the car's right; steps that began at one place share a label.
void TrackPlot::drawStepNumbers(QPainter& p, const DriveRecord& record, const QRectF& map,
                                float scale, float unit) const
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
        const QPointF at = toMap(map, scale, s.x, s.z);
        if (!labels.empty() && labels.back().car == s.car && labels.back().last == i &&
            std::hypot(labels.back().at.x() - at.x(), labels.back().at.y() - at.y()) < together) {
            labels.back().last = i + 1;
            continue;
        }
        labels.push_back({s.car, at, s.heading, i + 1, i + 1});
    }

    QFont font("DejaVu Sans");
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(10 * unit))));
    font.setBold(true);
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
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 3 * unit, 3 * unit);
        p.setPen(colour.darker(150));
        p.drawText(box, Qt::AlignCenter, text);
    }
}

void TrackPlot::drawLegend(QPainter& p, const DriveRecord& record, const QRectF& panel,
                           float unit) const
{
    QFont font("DejaVu Sans");
    const int body = std::max(1, static_cast<int>(std::lround(12 * unit)));
    font.setPixelSize(body);
    QFont bold = font;
    bold.setBold(true);
    QFont title = bold;
    title.setPixelSize(std::max(1, static_cast<int>(std::lround(17 * unit))));
    QFont mono("DejaVu Sans Mono");
    mono.setPixelSize(body);

    float y = panel.top();
    const float indent = 30 * unit;
    // One paragraph of wrapped text at the current height; moves y below it.
    auto paragraph = [&](const QFont& f, const QString& text, float x = 0, float after = 4) {
        p.setFont(f);
        p.setPen(QColor(25, 25, 25));
        const QRectF box(panel.left() + x, y, panel.width() - x, panel.bottom() - y);
        QRectF used;
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text, &used);
        y += used.height() + after * unit;
    };
    auto swatchLine = [&](float midY, const QPen& pen) {
        p.setPen(pen);
        p.drawLine(QPointF(panel.left() + 2 * unit, midY),
                   QPointF(panel.left() + indent - 6 * unit, midY));
    };

    paragraph(title, "Tolvane drive", 0, 2);
    const double dt = record.getDt();
    const long frames = record.frameCount() > 0 ? record.frameCount() - 1 : 0;
    const std::string frameText = std::fabs(1.0 / dt - std::round(1.0 / dt)) < 1e-6
                                      ? format("1/%.0f s", 1.0 / dt)
                                      : format("%g s", dt);
    paragraph(font,
              QString::fromStdString(format("%.2f s simulated, ", record.duration())) +
                  QString("%1 frames of %2").arg(frames).arg(QString::fromStdString(frameText)),
              0, 10);

    for (int car = 0; car < record.carCount() && record.frameCount() > 0; ++car) {
        const QColor colour = PlotStyle::carColour(car);
        swatchLine(y + body * 0.6f, QPen(colour, 4 * unit, Qt::SolidLine, Qt::RoundCap));
        paragraph(bold, QString("car %1").arg(car), indent, 1);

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
            driven +=
                QString(driven.isEmpty() ? "" : ", ") +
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
                     (overturns > 1 ? "s" : "") +
                     (c.last.tilt() > 90.0f ? ", at the end too\n" : "\n");
        }
        lines += driven.isEmpty() ? QString("never driven") : "driven " + driven;
        paragraph(font, lines, indent, 8);
    }

    // What the marks mean.
    y += 2 * unit;
    paragraph(bold, "Marks", 0, 3);
    const float markX = panel.left() + indent / 2 - 2 * unit;
    auto markLine = [&](const QString& text, const std::function<void(const QPointF&)>& mark) {
        mark(QPointF(markX, y + body * 0.6f));
        paragraph(font, text, indent, 3);
    };
    const QColor grey(90, 90, 90);
    markLine("thick: driven by the keys; thin: not", [&](const QPointF& c) {
        p.setPen(QPen(grey, 3.2f * unit, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c - QPointF(9 * unit, 3 * unit), c + QPointF(9 * unit, -3 * unit));
        p.setPen(QPen(grey, 1.4f * unit, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c - QPointF(9 * unit, -3 * unit), c + QPointF(9 * unit, 3 * unit));
    });
    markLine("start", [&](const QPointF& c) {
        p.setPen(QPen(grey, 2.2f * unit));
        p.setBrush(Qt::white);
        p.drawEllipse(c, 6 * unit, 6 * unit);
    });
    markLine("end, pointing the way the car faces", [&](const QPointF& c) {
        p.setPen(QPen(Qt::white, 1.2f * unit));
        p.setBrush(grey);
        p.drawPolygon(arrowHead(c, 0, 10 * unit));
    });
    const double dotEvery = record.getDotInterval();
    markLine(dotEvery == 1.0 ? QString("a dot every second")
                             : QString("a dot every %1 seconds").arg(dotEvery),
             [&](const QPointF& c) {
                 p.setPen(QPen(grey, 1.2f * unit));
                 p.setBrush(Qt::white);
                 p.drawEllipse(c, 2.6f * unit, 2.6f * unit);
             });
    markLine("tipped past 90\u00b0: upside down",
             [&](const QPointF& c) { drawFlipMark(p, c, true, unit); });
    markLine("came back under 80\u00b0",
             [&](const QPointF& c) { drawFlipMark(p, c, false, unit); });
    markLine("where a step of the script began", [&](const QPointF& c) {
        const QRectF box(c.x() - 6 * unit, c.y() - 6 * unit, 12 * unit, 12 * unit);
        p.setPen(QPen(grey, 1.0f * unit));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 3 * unit, 3 * unit);
        QFont small = font;
        small.setPixelSize(std::max(1, static_cast<int>(std::lround(9 * unit))));
        small.setBold(true);
        p.setFont(small);
        p.drawText(box, Qt::AlignCenter, "2");
    });
    markLine("TAB: the keys move to this car", [&](const QPointF& c) {
        const float r = 5 * unit;
        p.setPen(QPen(Qt::black, 1.0f * unit));
        p.setBrush(Qt::yellow);
        p.drawPolygon(QPolygonF(
            {c + QPointF(0, -r), c + QPointF(r, 0), c + QPointF(0, r), c + QPointF(-r, 0)}));
    });
    if (flat) {
        y += 6 * unit;
        paragraph(bold, "Ground", 0, 3);
        paragraph(font, "a flat plane at height 0, without walls or ramp", 0, 10);
    } else {
        markLine("ramp, its top face; the arrow points uphill", [&](const QPointF& c) {
            p.setPen(QPen(rampEdge, 1.4f * unit));
            p.setBrush(rampColour);
            p.drawRect(QRectF(c.x() - 6 * unit, c.y() - 8 * unit, 12 * unit, 16 * unit));
        });
        markLine("walls, the terrain's edges", [&](const QPointF& c) {
            p.setPen(QPen(wallColour, 3.5f * unit));
            p.drawLine(c - QPointF(9 * unit, 0), c + QPointF(9 * unit, 0));
        });

        // The height colours, lowest to highest.
        y += 6 * unit;
        paragraph(bold, "Terrain height", 0, 3);
        const QRectF bar(panel.left(), y, std::min<qreal>(panel.width(), 200 * unit), 10 * unit);
        QLinearGradient gradient(bar.topLeft(), bar.topRight());
        for (const ColourStop& stop : heightColours)
            gradient.setColorAt(stop.at, stop.colour);
        p.setPen(QPen(QColor(60, 60, 60), 0.8f * unit));
        p.setBrush(gradient);
        p.drawRect(bar);
        y += bar.height() + 2 * unit;
        p.setFont(font);
        p.drawText(QRectF(bar.left(), y, bar.width(), 16 * unit), Qt::AlignLeft | Qt::AlignTop,
                   QString::number(terrain.getMinHeight(), 'f', 1));
        p.drawText(QRectF(bar.left(), y, bar.width(), 16 * unit), Qt::AlignRight | Qt::AlignTop,
                   QString::number(terrain.getMaxHeight(), 'f', 1));
        y += 16 * unit;
        paragraph(font, "contours 1 unit apart; shaded as if lit from the upper left", 0, 10);
    }

    paragraph(bold, "Script: steps, the time each began", 0, 3);
    const auto& starts = record.getStepStarts();
    // As many as fit above the panel; the rest are counted.
    const QFontMetricsF lines(mono);
    const size_t room =
        static_cast<size_t>(std::max(0.0, (panel.bottom() - y) / lines.lineSpacing()));
    const size_t total = record.stepCount();
    const size_t listed =
        total <= room ? starts.size() : std::min(starts.size(), room > 0 ? room - 1 : 0);
    // One line each, cut to the panel's width: a wrapped line would push
    // the list past the room counted for it.
    QString steps;
    for (size_t i = 0; i < listed; ++i) {
        const QString line =
            QString::fromStdString(format("%2.0f %7.2f s  ", i + 1.0, starts[i].frame * dt)) +
            QString::fromStdString(starts[i].text);
        steps += lines.elidedText(line, Qt::ElideRight, panel.width()) + "\n";
    }
    if (listed < total)
        steps += QString("\u2026 and %1 more").arg(total - listed) +
                 (total > starts.size() ? QString(" (%1 marked)").arg(starts.size()) : QString());
    paragraph(mono, steps, 0, 0);
}
