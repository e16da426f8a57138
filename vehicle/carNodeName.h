#pragma once

#include <string>

/// The name buildCar gives the scene node of a car's body: "Car0Chassis",
/// "Car1FrontLeftWheel" (the car's number is its place in the World's car
/// list). Tools that read the program's scene from outside find the bodies
/// by it, as tolvane-window-timing reads the steering in the window.
inline std::string carNodeName(int car, const char* part)
{
    return "Car" + std::to_string(car) + part;
}
