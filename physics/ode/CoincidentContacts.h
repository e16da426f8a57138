#pragma once

// For code written directly on ODE: the physics layer and the benchmark's
// raw-ODE scenes. Nothing above the layer includes ODE.
#ifndef TOLVANE_WRITTEN_ON_ODE
#error "physics/ode/ is for code written directly on ODE; link tolvane_physics_ode to use it"
#endif

#include <ode/ode.h>

namespace physics {

/// Contact points of one shape pair closer than this (units) are one point.
constexpr double kCoincidentContactDistance = 1e-3;

/// Keeps one point, the deepest, of each group of coincident points at the
/// front of the array; returns how many remain. ODE's box-mesh test reports
/// a box corner once for every triangle it touches, and two rows at one
/// point make dWorldStep's LCP fail ("LCP internal error, s <= 0").
int mergeCoincidentContacts(dContact* points, int count);

} // namespace physics
