#pragma once

#include "app/Recording.h"
#include "app/base/LineReader.h"

/// The bench's drive (DemoDrive, driving, with pictures) recorded as the
/// program records a session in its window (SessionRecorder), for seconds,
/// and read back: what the window's replay is timed on. Its lines hold the
/// recording's text for the replay.
class RecordedDrive {
public:
    explicit RecordedDrive(double seconds);
    RecordedDrive(const RecordedDrive&) = delete;
    RecordedDrive& operator=(const RecordedDrive&) = delete;

    LineReader lines;
    Recording recording;
};
