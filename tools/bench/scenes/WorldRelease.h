#pragma once

class Scene;
class World;

/// Takes apart a World and its start-up scene, which the program never
/// does, so that a benchmark can build many in one process: the simulator
/// with every solid, the terrain, the scene graph. Only the cars' and
/// bodies' small records stay behind. Either argument may be null.
void releaseWorld(World* world, Scene* scene);
