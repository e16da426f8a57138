#pragma once

#include "tools/drive/DriveRecord.h"

#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;
class Scene;
class SoSeparator;
class Terrain;

/// A top-down map of a drive: the terrain as a shaded height map in true
/// proportions, the ramp, the walls, and every car's track with its start
/// and end, a scale bar, axes and a legend. Seen from above: x grows to the
/// right and z downward, so a car facing -Z drives up the page and its left
/// is the page's left.
class TrackPlot {
public:
    /// The ramp's box as the scene places it: the scene-graph matrix (row
    /// vectors, translation in elements 12 to 14) and full side lengths.
    struct Box {
        bool present = false;
        float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float size[3] = {0, 0, 0};
    };

    /// Reads the terrain and the ramp from the assembled scene; the ramp is
    /// the separator the scene puts into root right after the terrain's.
    TrackPlot(const Scene& scene, SoSeparator* root);

    /// The map of the record, width x height pixels. The steps of the
    /// script are numbered along the tracks and listed in the legend.
    QImage draw(const DriveRecord& record, int width, int height) const;

    const Box& getRamp() const { return ramp; }

private:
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
    void drawStepNumbers(QPainter& p, const DriveRecord& record, const QRectF& map, float scale,
                         float unit) const;
    void drawLegend(QPainter& p, const DriveRecord& record, const QRectF& panel, float unit) const;

    const Terrain& terrain;
    Box ramp;
};
