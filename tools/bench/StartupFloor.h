#pragma once

class Terrain;

/// What any program that shows the demo's scene through Coin and collides
/// with its terrain through ODE must do at start-up, whatever else it does:
/// Coin reading the scene's texture images (the terrain's, and the wheels'
/// once for each car, as each car has its own texture node) and ODE
/// building its collision tree over the terrain's mesh. Start-up timed
/// against it, in turn, shows what the program's own part costs on the
/// machine of the moment. The scene graph's database and ODE must be
/// initialised.
class StartupFloor {
public:
    /// Does that work once and undoes it, reading the mesh of terrain.
    static void run(const Terrain& terrain);
};
