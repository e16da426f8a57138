#pragma once

class World;

/// A new World set up as start-up sets one up (World::initScene), with its
/// step out of the sensor queue: for whoever advances it by hand at a fixed
/// interval (the tests, the bench, a headless drive). Left in the queue, the
/// step would also run on the wall clock whenever anything fires the queue,
/// and the world would take steps no one chose. The scene graph's database
/// must be initialised; the caller owns the World.
World* handSteppedWorld();
