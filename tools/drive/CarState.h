#pragma once

/// One car at one frame of a drive: what the CSV writes and what the plot
/// and the summary are made from.
struct CarState {
    double time = 0.0;     ///< simulated seconds since the start
    float x = 0.0f;        ///< chassis centre, world units
    float y = 0.0f;        ///< chassis centre, world units
    float z = 0.0f;        ///< chassis centre, world units
    float heading = 0.0f;  ///< degrees in (-180, 180]: 0 facing -Z, positive toward -X
    float speed = 0.0f;    ///< chassis linear speed, units per second
    int steer = 0;         ///< the car's steering angle, degrees, negative to its left
    float throttle = 0.0f; ///< last sent to its drive motors, -1 to 1
    /// Degrees in (-180, 180]: the chassis turned about its forward axis,
    /// positive with its right side down; past 90 either way it is upside
    /// down.
    float roll = 0.0f;
    /// Degrees, -90 to 90: the chassis's forward axis above the horizontal.
    float pitch = 0.0f;
    /// Wheels touching the terrain or the ramp, 0 to 4.
    int wheelsDown = 0;

    /// Degrees, 0 to 180, between the chassis's up axis and the world's:
    /// over 90 the car is upside down.
    float tilt() const;
};
