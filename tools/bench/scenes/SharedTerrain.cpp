#include "tools/bench/scenes/SharedTerrain.h"

#include "terrain/Terrain.h"

#include <Inventor/nodes/SoSeparator.h>

const Terrain& SharedTerrain::get()
{
    static Terrain* terrain = [] {
        Terrain* t = new Terrain;
        // Only the heights and the mesh are wanted; the surface goes at once.
        SoSeparator* surface = t->build();
        surface->ref();
        surface->unref();
        return t;
    }();
    return *terrain;
}
