#pragma once

#include "physics/Vec3.h"

namespace physics {

class Solid;
class Joint;
class GearedMotor;
class ServoMotor;

/// The physics world. Owns every solid, joint and motor it creates and
/// releases them, with the engine's world, spaces and contact group, when it
/// is destroyed.
class Simulator {
public:
    Simulator();
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    void setGravity(const Vec3& gravity); ///< units per second squared
    Vec3 getGravity() const;

    /// Size of one internal step, seconds (> 0).
    void setStepSize(float seconds);
    float getStepSize() const;

    /// Most contact points made between two shapes in one internal step.
    void setMaxContacts(unsigned count);
    unsigned getMaxContacts() const;

    /// Solver accuracy level, 0 (fastest) to 4 (most accurate).
    void setSolverAccuracy(int level);
    int getSolverAccuracy() const;

    /// Whether static solids make contacts with sleeping solids.
    void setStaticSleepingContactsEnabled(bool enabled);
    bool areStaticSleepingContactsEnabled() const;

    /// Whether shapes of contact groups a and b (0 to 31) make contacts with
    /// each other. Every pair makes contacts until told otherwise.
    void setupContactGroups(unsigned a, unsigned b, bool makeContacts);
    bool areContactsEnabled(unsigned a, unsigned b) const;

    Solid* createSolid();
    Joint* createJoint();
    GearedMotor* createGearedMotor();
    ServoMotor* createServoMotor();

    /// Advances simulated time by exactly elapsedSeconds, in internal steps
    /// of the step size; a remainder shorter than one step is carried to the
    /// next call. Zero or negative intervals advance nothing. Returns true
    /// when at least one internal step was taken.
    bool simulate(float elapsedSeconds);

    /// Simulated time taken in internal steps so far, seconds.
    double getSimulatedTime() const;
    /// Internal steps taken so far.
    long getStepCount() const;

private:
    // Filled in by the implementation.
};

/// The one factory the program names: a new simulator with the engine's
/// defaults.
Simulator* createSimulator();

} // namespace physics
