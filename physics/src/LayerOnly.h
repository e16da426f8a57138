#pragma once

// Included first by every header in physics/src: they include ODE, which
// nothing above the layer may see. Only the layer's own target defines the
// macro.
#ifndef TOLVANE_PHYSICS_LAYER
#error "physics/src/ is the physics layer's own; include the headers in physics/ instead"
#endif
