#pragma once

#include "physics/ode/WrittenOnOde.h"

#include <ode/ode.h>

namespace physics {

/// Moment of inertia of a mass, given in a body's frame about its centre,
/// about a world direction (unit length), the body turned by rotation (ODE's
/// row-major 3x4 matrix).
double axisMoment(const dMass& mass, const dReal* rotation, const dReal direction[3]);

/// The rate (radians per second) at which a servo drives its axis toward
/// a target error radians away in the coming step: restoreSpeed of the error
/// per step, but no faster than maxTorque can still stop an axis of the
/// given inertia at the target. ODE's stops act only once passed, so a servo
/// faster than that runs its wheel past a stop. An inertia of 0 (nothing
/// dynamic on the axis) sets no bound.
double servoRate(double error, double restoreSpeed, double maxTorque, double inertia,
                 double stepSize);

/// Where a servo aims an axis between stops low and high (degrees): the
/// desired angle, but never against a stop. A motor has no hold on an axis
/// that sits on its stop (ODE pushes it off with a share of the torque, which
/// the layer sets to 0), so an axis aimed exactly at a stop could stay there.
double servoTarget(double desired, double low, double high);

/// The rate a motor gives its axis (radians per second), set apart in its
/// last digits by the motor's number, the order in which it was made. ODE's
/// direct solver fails ("LCP internal error, s <= 0") when two rows of its
/// system reach a bound at exactly the same point, and the mirror-image
/// wheels of a car on one body have rows equal to the last bit: two motors
/// never aim at quite the same rate. This sets their rows apart only while a
/// wheel is off its rate: a wheel already turning at its own rate cancels
/// its offset.
double distinctRate(double rate, long motorNumber);

/// The softness (constraint force mixing) of a motor's row: the world's,
/// set apart by the motor's number. Two wheels in the air on one body, whose
/// turning only their motors move, keep in their speeds whatever sets their
/// rates or bounds apart: after a step at one bound, both reach the other in
/// the next step at exactly the same point, and the solver fails. Only the
/// softness of a row is not carried over from step to step.
double distinctCfm(double worldCfm, long motorNumber);

} // namespace physics
