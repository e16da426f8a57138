#pragma once

class Terrain;

/// The demo's terrain, generated once for the whole run: the raw-ODE scene
/// reads its mesh in place. The scene graph's database must be initialised.
class SharedTerrain {
public:
    static const Terrain& get();
};
