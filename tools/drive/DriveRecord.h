#pragma once

#include <string>
#include <vector>

/// Every car's state at every frame of a drive: frame 0 is the scene as
/// assembled, frame k the state after the k-th step of the world.
class DriveRecord {
public:
    /// One car at one frame.
    struct CarState {
        double time = 0.0;     ///< simulated seconds since the start
        float x = 0.0f;        ///< chassis centre, world units
        float y = 0.0f;        ///< chassis centre, world units
        float z = 0.0f;        ///< chassis centre, world units
        float heading = 0.0f;  ///< degrees in (-180, 180]: 0 facing -Z, positive toward -X
        float speed = 0.0f;    ///< chassis linear speed, units per second
        int steer = 0;         ///< the car's steering angle, degrees, negative to its left
        float throttle = 0.0f; ///< last sent to its drive motors, -1 to 1
    };

    /// Where a step of the script began.
    struct StepStart {
        long frame = 0;   ///< the last frame before its keys act
        std::string text; ///< the step as written
    };

    DriveRecord() = default;
    DriveRecord(int carCount, double dt);

    /// Appends one frame: a state per car and the index of the active car
    /// (-1 for none).
    void addFrame(const std::vector<CarState>& cars, int active);

    /// Marks that the next frame is the first of a step.
    void addStepStart(const std::string& text);

    int carCount() const { return cars; }
    /// Frames recorded, frame 0 included.
    long frameCount() const { return static_cast<long>(active.size()); }
    double getDt() const { return dt; }
    /// Simulated seconds from the first frame to the last.
    double duration() const { return frameCount() > 0 ? (frameCount() - 1) * dt : 0.0; }

    const CarState& state(long frame, int car) const { return states[frame * cars + car]; }
    int activeCar(long frame) const { return active[frame]; }
    const std::vector<StepStart>& getStepStarts() const { return stepStarts; }

    /// The frames nearest to the times 0, every, 2 every, ... up to the
    /// duration; an interval shorter than a frame repeats frames.
    std::vector<long> sampleFrames(double every) const;

private:
    int cars = 0;
    double dt = 0.0;
    std::vector<CarState> states; ///< frame by frame, car by car
    std::vector<int> active;
    std::vector<StepStart> stepStarts;
};
