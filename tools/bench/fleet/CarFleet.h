#pragma once

class Scene;
class World;

/// Many cars on the demo's ground (terrain, walls and ramp), every one
/// driven from the first frame by the drive pattern as the demo's controls
/// drive the active car. The cars stand on a grid that fills the terrain
/// with room between them and leaves out the places over the ramp; fewer
/// cars spread over it.
class CarFleet {
public:
    /// Builds a World with the ground and 1 to 64 cars (the grid's places);
    /// the scene graph's database must be initialised.
    explicit CarFleet(int cars);
    /// Takes the World apart, which the program never does.
    ~CarFleet();
    CarFleet(const CarFleet&) = delete;
    CarFleet& operator=(const CarFleet&) = delete;

    /// One frame of the window's work with every car driven: controls,
    /// physics, pictures, camera.
    void frame();
    /// Frames for the given simulated seconds.
    void run(double seconds);

    World* getWorld() const { return world; }
    int getCarCount() const { return carCount; }
    /// Internal steps taken so far, and contact points summed over them.
    long getStepCount() const;
    long getContactTotal() const { return contactTotal; }

private:
    World* world;
    Scene* scene;
    int carCount;
    long frames = 0;
    long contactTotal = 0;
};
