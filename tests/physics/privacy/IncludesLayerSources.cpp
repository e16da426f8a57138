// Compiled outside the physics layer, this must stop at the private
// header's guard: a file above the layer cannot reach ODE through it.
#include "physics/src/ShapeRecord.h"
