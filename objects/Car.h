#pragma once

#include <Inventor/SbRotation.h>
#include <Inventor/SbVec3f.h>

#include <vector>

class PhysObject;

namespace physics {
class GearedMotor;
class ServoMotor;
} // namespace physics

/// One vehicle after it has been built: its bodies, its steering and drive
/// motors, and the driving operations the keyboard controls call. A car owns
/// nothing but its lists; the bodies and motors live as long as the program.
class Car {
public:
    /// The wheel corners; the front is toward -Z, the driver's left toward -X.
    enum Corner { FrontLeft, FrontRight, RearLeft, RearRight, CornerCount };
    /// Every corner, in the order the builder makes them.
    static constexpr Corner corners[CornerCount] = {FrontLeft, FrontRight, RearLeft, RearRight};

    /// Steering angle range, degrees either way; the builder gives the front
    /// wheels the same stops, so the servos are never sent past them.
    static constexpr int maxSteerAngle = 20;
    /// Degrees the steering moves per steerLeft / steerRight call.
    static constexpr int steerStep = 2;
    /// Degrees the steering returns toward straight per straightenSteering.
    static constexpr int straightenStep = 1;

    Car() = default;

    void addBody(PhysObject* body);
    void addSteeringMotor(physics::ServoMotor* motor);
    void addDriveMotor(physics::GearedMotor* motor);
    void setCameraTarget(PhysObject* body);
    void setCameraMount(PhysObject* body);
    void setThrottle(float value);

    /// The car's parts by name, set by the builder beside the body list.
    void setWheel(Corner corner, PhysObject* body);
    void setHub(Corner corner, PhysObject* body);
    void setChassis(PhysObject* body);
    void setDeck(PhysObject* body);

    /// Copies every body's pose into its scene transform.
    void update();

    /// Moves the whole car as one rigid thing: every part, the camera mount
    /// too, turned by turn about the chassis's centre, the chassis's centre
    /// put at at, every part at rest; the pictures follow at once.
    void setDown(const SbRotation& turn, const SbVec3f& at);

    /// World positions of the camera mount and the camera target, read from
    /// their solids (the mount is not among the bodies and has no picture).
    SbVec3f getCameraPosition() const;
    SbVec3f getCameraTarget() const;

    void steerLeft();
    void steerRight();
    void straightenSteering();
    /// Sets the steering straight at once.
    void centreSteering();
    void driveForward();
    void driveBackward();
    void releaseThrottle();

    int getSteerAngle() const { return steerAngle; }
    float getThrottle() const { return throttle; }
    const std::vector<PhysObject*>& getBodies() const { return bodies; }
    const std::vector<physics::ServoMotor*>& getSteeringMotors() const { return steeringMotors; }
    const std::vector<physics::GearedMotor*>& getDriveMotors() const { return driveMotors; }
    PhysObject* getCameraMountBody() const { return cameraMount; }
    PhysObject* getCameraTargetBody() const { return cameraTarget; }
    PhysObject* getWheel(Corner corner) const { return wheels[corner]; }
    /// The box at a wheel's centre that carries its joint to the chassis.
    PhysObject* getHub(Corner corner) const { return hubs[corner]; }
    PhysObject* getChassis() const { return chassis; }
    PhysObject* getDeck() const { return deck; }

private:
    void sendSteering();
    void sendThrottle(float value);

    PhysObject* cameraTarget = nullptr;
    PhysObject* cameraMount = nullptr;
    float throttle = 0.0f;
    int steerAngle = 0;
    std::vector<PhysObject*> bodies;
    std::vector<physics::ServoMotor*> steeringMotors;
    std::vector<physics::GearedMotor*> driveMotors;
    PhysObject* wheels[CornerCount] = {};
    PhysObject* hubs[CornerCount] = {};
    PhysObject* chassis = nullptr;
    PhysObject* deck = nullptr;
};
