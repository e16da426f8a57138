#pragma once

#include "tools/drive/CarState.h"

#include <string>
#include <vector>

/// What the plot and the summary need of a drive, kept as it is driven in
/// memory that does not grow with its length or its number of steps: each
/// car's first and last state, distance and top speed, its track thinned to
/// the plot's resolution, a dot every so many seconds, where it tipped over
/// and came back, where the keys moved to it, and its speed, steering and
/// throttle over time in as many columns as the plot has pixels for them.
/// Frame 0 is the scene as assembled, frame k the state after the k-th
/// frame interval. Every list has a cap (see the constants below): the
/// track and the dots get coarser past theirs, the others keep their first
/// entries and count the rest. Each frame costs the same however long the
/// drive has been.
class DriveRecord {
public:
    /// Track points a car keeps at most: past it the spacing doubles until
    /// at most half are left, for every car alike.
    static constexpr size_t maxTrackPoints = 20000;
    /// Dots a car keeps at most: past it the interval doubles.
    static constexpr size_t maxDots = 1000;
    /// Flips, switches and runs a car keeps at most; more are only counted.
    static constexpr size_t maxFlips = 200;
    static constexpr size_t maxSwitches = 200;
    static constexpr size_t maxRuns = 200;
    /// Step starts kept at most; more are only counted.
    static constexpr size_t maxStepStarts = 1000;
    /// Characters of a step's text kept for the legend.
    static constexpr size_t maxStepText = 60;

    struct Settings {
        double dt = 1.0 / 60.0; ///< frame interval, seconds
        long frames = 0;        ///< frames the drive will take after frame 0
        /// Restarts it will take: each is one of those frames, the scene
        /// again at frame 0, and no time driven.
        long restarts = 0;
        /// Track points closer than this to the last one kept are left out
        /// (world units); 0 keeps every frame's, up to the cap.
        float trackSpacing = 0.0f;
        /// Columns of the time series over the whole drive; 0 for none.
        int seriesColumns = 0;
    };

    /// A point of a car's track.
    struct TrackPoint {
        long frame = 0;
        float x = 0.0f;
        float z = 0.0f;
        bool active = false; ///< the keys drive this car here
        /// Kept whatever the spacing: the first and last, a kept run's
        /// ends, a kept step's start, a kept flip, a restart.
        bool kept = false;
        /// The car's place once the scene was restarted: no line leads to it.
        bool restarted = false;
    };

    /// Where something happened to a car.
    struct Mark {
        long frame = 0;
        float x = 0.0f;
        float z = 0.0f;
    };

    /// A car tipping past 90 degrees (over) or coming back under 80.
    struct Flip {
        Mark at;
        bool over = true;
    };

    /// Where a step of the script began: the active car's place then.
    struct StepStart {
        long frame = 0; ///< the last frame before its keys act
        std::string text;
        int car = -1; ///< the active car then, -1 for none
        float x = 0.0f;
        float z = 0.0f;
        float heading = 0.0f;
    };

    /// One quantity over the frames of one column of the time series.
    struct Span {
        float first = 0, low = 0, high = 0, last = 0;
        void add(float value);
    };
    /// One column of the time series: speed (units per second), steering
    /// (degrees) and throttle.
    struct Column {
        bool filled = false;
        Span speed, steer, throttle;
    };

    /// The runs of frames in which a car was, or was not, the active one.
    struct Run {
        long first = 0;
        long last = 0;
        bool active = false;
    };

    struct Car {
        CarState first;
        CarState last;
        double distance = 0.0; ///< driven over the ground (x and z), units
        float topSpeed = 0.0f; ///< units per second, over every frame
        /// Units per second, from the first frame a key drove the car (its
        /// throttle or steering set); negative while none has.
        float topSpeedDriven = -1.0f;
        float mostTilt = 0.0f; ///< degrees
        std::vector<TrackPoint> track;
        std::vector<Mark> dots;     ///< every dotInterval seconds
        std::vector<Mark> switches; ///< where the keys moved to it
        std::vector<Flip> flips;
        std::vector<Run> runs; ///< the first maxRuns, the last still growing
        std::vector<Column> series;
        bool overturned = false;      ///< past 90 degrees, not yet back under 80
        bool active = false;          ///< the keys drive it at the last frame
        size_t flipsLeftOut = 0;      ///< flips past the cap, counted only
        size_t switchesLeftOut = 0;   ///< likewise
        size_t runsLeftOut = 0;       ///< runs past the cap, counted only
        size_t drivenRunsLeftOut = 0; ///< those of them driven by the keys
    };

    DriveRecord() = default;
    DriveRecord(int carCount, const Settings& settings);

    /// Marks that the next frame is the first of a step.
    void addStepStart(const std::string& text);
    /// Marks that the next frame is the scene restarted: the cars are back
    /// where they started, and not driven there.
    void addRestart();
    /// Takes one frame: a state per car and the active car (-1 for none).
    void addFrame(const std::vector<CarState>& cars, int active);

    int carCount() const { return static_cast<int>(cars.size()); }
    /// Frames taken, frame 0 included.
    long frameCount() const { return frames; }
    double getDt() const { return settings.dt; }
    /// Simulated seconds from the first frame to the last, summed over the
    /// restarts.
    double duration() const { return frames > 0 ? (frames - 1 - restarts) * settings.dt : 0.0; }
    /// The whole drive's frames after frame 0 as seconds: the time panels'
    /// span, which has a column for the scene again at each restart.
    double plannedDuration() const { return settings.frames * settings.dt; }
    /// Simulated seconds the whole drive was to take, summed over the
    /// restarts, as duration() is once it has.
    double plannedSimulated() const { return (settings.frames - settings.restarts) * settings.dt; }
    /// Seconds between dots: 1, doubled whenever a car has too many.
    double getDotInterval() const { return dotInterval; }

    const Car& car(int index) const { return cars[index]; }
    /// The time series of whichever car the keys drove at each frame, as
    /// a car's series; empty columns where none was driven.
    const std::vector<Column>& activeSeries() const { return active; }
    /// The first maxStepStarts steps' starts.
    const std::vector<StepStart>& getStepStarts() const { return stepStarts; }
    /// Steps started, those past the cap included.
    size_t stepCount() const { return steps; }

    /// Bytes the record holds on the heap: what a drive keeps in memory of
    /// its frames.
    size_t storedBytes() const;

private:
    void addTrackPoint(Car& c, const TrackPoint& point);
    void thinTracks();
    void addDot(Car& c, const CarState& s);
    void addToSeries(std::vector<Column>& series, const CarState& s);

    Settings settings;
    std::vector<Car> cars;
    std::vector<Column> active;
    std::vector<StepStart> stepStarts;
    size_t steps = 0;
    long frames = 0;
    int lastActive = -2; ///< no frame yet
    bool stepStarting = false;
    bool restarting = false;
    long restarts = 0;
    double dotInterval = 1.0;
    float spacing = 0.0f;
};
