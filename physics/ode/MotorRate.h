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

/// The softness (constraint force mixing) of a motor's row: the world's,
/// plus a small step for each motor number. Two wheels in the air on one
/// body, whose turning only their motors move, have rows equal to the last
/// bit; after a step at one bound of their torque both reach the other in
/// the next step at exactly the same point, and ODE's direct solver fails
/// ("LCP internal error, s <= 0"). Their speeds carry over whatever sets
/// their rates or bounds apart; only a row's softness is not carried over.
double motorRowCfm(double worldCfm, long motorNumber);

} // namespace physics
