#pragma once

#include "tools/drive/DriveRecord.h"

#include <QRectF>

class QPainter;

/// The drive over time, under the track map: every car's speed, steering
/// and throttle in three strips one above the other, sharing one time axis
/// in seconds, with the script's steps marked and numbered as on the map
/// and the times a car was upside down shaded.
class TimePanel {
public:
    /// How many columns of the time series a panel drawn in rect has room
    /// for: one a pixel of its strips' width.
    static int columnsFor(const QRectF& rect, float unit);

    /// Draws the panel into rect; unit scales lines and type.
    static void draw(QPainter& p, const DriveRecord& record, const QRectF& rect, float unit);

private:
    /// One strip: a quantity of every car against time.
    struct Strip {
        const char* title;
        float low;
        float high;
        float tick;
        DriveRecord::Span DriveRecord::Column::*span;
    };
    static QRectF stripArea(const QRectF& rect, float unit);
    static void drawStrip(QPainter& p, const DriveRecord& record, const Strip& strip,
                          const QRectF& area, float unit);
};
