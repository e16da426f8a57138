#pragma once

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
    /// Steering angle range, degrees; equal to the front wheels' limits.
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

    /// Copies every body's pose into its scene transform.
    void update();

    /// World positions of the camera mount and the camera target, read from
    /// their solids (the mount is not among the bodies and has no picture).
    SbVec3f getCameraPosition() const;
    SbVec3f getCameraTarget() const;

    void steerLeft();
    void steerRight();
    void straightenSteering();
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
};
