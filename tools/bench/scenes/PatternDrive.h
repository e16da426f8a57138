#pragma once

class Scene;
class World;

/// A World on a scene of the demo's, advanced one frame of the window's
/// interval at a time: at each frame the drive pattern's keys are held (or
/// none, standing), the kind's frame work is done and the contacts of the
/// internal step it took are counted. What scene stands on the World and
/// what a frame does are the kind's own (DemoDrive, CarFleet).
class PatternDrive {
public:
    /// Frame interval of the window at 60 frames a second.
    static constexpr float frameInterval = 1.0f / 60.0f;

    /// Takes the World apart, which the program never does.
    virtual ~PatternDrive();
    PatternDrive(const PatternDrive&) = delete;
    PatternDrive& operator=(const PatternDrive&) = delete;

    /// One frame: the keys held, the kind's work, its step's contacts.
    void frame();
    /// Frames for the given simulated seconds.
    void run(double seconds);

    World* getWorld() const { return world; }
    const Scene& getScene() const { return *scene; }
    Scene& getScene() { return *scene; }
    /// Simulated seconds of frames run so far.
    double getTime() const { return frames * static_cast<double>(frameInterval); }
    /// Internal steps taken so far, and contact points summed over them.
    long getStepCount() const;
    long getContactTotal() const { return contactTotal; }

protected:
    /// A World stepped here, frame by frame, not by the wall clock, and an
    /// empty Scene of the program's on it for the kind to build. The scene
    /// graph's database must be initialised.
    explicit PatternDrive(bool driving);
    /// A frame's work once its keys are held: one internal step at most (a
    /// frame is shorter than a step), for only the last step's contacts are
    /// counted.
    virtual void advance() = 0;

    World* const world;
    Scene* const scene;

private:
    bool driving;
    long frames = 0;
    long contactTotal = 0;
};
