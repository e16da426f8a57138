#pragma once

// Sets cars that have rolled over back on their wheels, as a person would a
// toy car. Rough driving rolls the demo's cars over within a minute or two,
// and nothing in the program rights them: without this a long run would
// spend most of its time on two upturned cars.

#include "tests/scene/SceneFixture.h"

class CarRighter {
public:
    /// How long a car lies on its roof or side before it is righted, seconds.
    static constexpr double lyingTime = 10.0;

    explicit CarRighter(scene_test::DemoScene& scene);

    /// Looks at both cars at simulated time now (seconds); call every frame.
    /// Only a car the keys do not drive is touched: its wheels are first
    /// braked to rest, then it is turned upright and dropped from a little
    /// above the ground at a free spot.
    void look(double now);

    int rightings() const { return count; }

private:
    enum class Phase { Driving, Braking };
    struct Watch {
        double lyingSince = -1; ///< -1 while on its wheels
        Phase phase = Phase::Driving;
        double brakingSince = 0;
    };

    void right(int car);

    scene_test::DemoScene& scene;
    Watch watches[2];
    int count = 0;
};
