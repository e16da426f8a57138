#pragma once

// Included first by every header in physics/ode: they are for code written
// directly on ODE, the physics layer and the benchmark's raw-ODE scenes. A
// target says it is one by linking tolvane_physics_ode, which defines the
// macro; nothing above the layer includes ODE.
#ifndef TOLVANE_WRITTEN_ON_ODE
#error "physics/ode/ is for code written directly on ODE; link tolvane_physics_ode to use it"
#endif
