#pragma once

// Sets cars that have rolled over back on their wheels, as the window's R key
// does. Rough driving rolls the demo's cars over within a minute or two: a
// long run without righting would spend most of its time on two upturned
// cars.

#include "tests/scene/SceneFixture.h"

class CarRighter {
public:
    /// How long a car lies on its roof or side before it is righted, seconds.
    static constexpr double lyingTime = 10.0;

    explicit CarRighter(scene_test::DemoScene& scene);

    /// Looks at both cars at simulated time now (seconds); call every frame.
    /// Only a car the keys do not drive is touched: it is righted where it
    /// lies, by the program's own righting.
    void look(double now);

    int rightings() const { return count; }

private:
    scene_test::DemoScene& scene;
    /// When each car was first seen lying; -1 while it is on its wheels.
    double lyingSince[2] = {-1, -1};
    int count = 0;
};
