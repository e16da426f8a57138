#pragma once

#include "tools/drive/DriveRecord.h"

#include "app/Scene.h"

#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;
class Terrain;

/// A picture of a drive: a top-down map, the terrain as a shaded height map
/// in true proportions, the ramp, the walls, and every car's track with its
/// start and end, where it tipped over and came back, a scale bar, axes and
/// a legend; under it the drive over time (TimePanel). Seen from above: x
/// grows to the right and z downward, so a car facing -Z drives up the page
/// and its left is the page's left.
class TrackPlot {
public:
    /// The size the layout is designed at, and the default.
    static constexpr int designWidth = 760;
    static constexpr int designHeight = 1280;

    /// Reads the terrain and the ramp from the assembled scene, which must
    /// outlive the plot.
    explicit TrackPlot(const Scene& scene);

    /// How a record should be kept for a picture of this size: track points
    /// half a pixel apart, and the time panel's columns.
    DriveRecord::Settings recordSettings(int width, int height, double dt, long frames) const;

    /// The picture of the record, width x height pixels. The steps of the
    /// script are numbered along the tracks and listed in the legend.
    QImage draw(const DriveRecord& record, int width, int height) const;

    /// Whether the scene has a ramp to draw.
    bool hasRamp() const { return ramp != nullptr; }

private:
    /// The part of the ground the map shows, world units: the terrain's
    /// rectangle, or on the flat ground whatever the tracks cover.
    struct Area {
        float x0 = 0.0f;
        float z0 = 0.0f;
        float sizeX = 1.0f;
        float sizeZ = 1.0f;
    };
    /// The area the map shows for a record.
    Area areaFor(const DriveRecord& record) const;

    /// Where everything goes at a size: rectangles in pixels, scale in
    /// pixels per world unit, unit the design pixel's size.
    struct Layout {
        float unit = 1.0f;
        float scale = 1.0f;
        QRectF map;
        QRectF legend;
        QRectF panel;
    };
    Layout layout(int width, int height, const Area& area) const;
    /// A world point (x, z) on the map.
    QPointF toMap(const QRectF& map, float scale, float x, float z) const;

    /// Height of the ramp's top face over (x, z), or false where the top
    /// face does not reach.
    bool rampTopAt(float x, float z, float& y) const;

    void drawGround(QImage& image, const QRectF& map, float scale) const;
    void drawRampOutline(QPainter& p, const QRectF& map, float scale, float unit) const;
    void drawWalls(QPainter& p, const QRectF& map, float unit) const;
    void drawAxes(QPainter& p, const QRectF& map, float scale, float unit) const;
    void drawScaleBar(QPainter& p, const QRectF& map, float scale, float unit) const;
    void drawTracks(QPainter& p, const DriveRecord& record, const QRectF& map, float scale,
                    float unit) const;
    void drawFlips(QPainter& p, const DriveRecord& record, const QRectF& map, float scale,
                   float unit) const;
    void drawStepNumbers(QPainter& p, const DriveRecord& record, const QRectF& map, float scale,
                         float unit) const;
    void drawLegend(QPainter& p, const DriveRecord& record, const QRectF& panel, float unit) const;

    const Terrain& terrain;
    const Scene::Ramp* ramp; ///< null when the scene has none
    const bool flat;         ///< the flat plane rather than the terrain
    /// What the map shows; set by draw for the record it draws.
    mutable Area area;
};
