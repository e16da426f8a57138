// Compiled by a target that uses only the layer, this must stop at the
// guard of the helpers for code written on ODE.
#include "physics/ode/ContactRules.h"
