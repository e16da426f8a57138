#include "tests/support/MotorRig.h"

#include "objects/Car.h"
#include "physics/GearedMotor.h"
#include "physics/Joint.h"
#include "physics/ServoMotor.h"
#include "physics/Simulator.h"
#include "physics/Solid.h"
#include "physics/SphereShapeData.h"

namespace test_support {

void addWheelMotors(physics::Simulator* simulator, Car* car, int count)
{
    for (int i = 0; i < count; ++i) {
        physics::Solid* hub = simulator->createSolid();
        physics::Solid* wheel = simulator->createSolid();
        physics::SphereShapeData ball;
        hub->addShape(ball);
        wheel->addShape(ball);
        physics::JointData data;
        data.setType(physics::JointType::Wheel);
        data.solid0 = hub;
        data.solid1 = wheel;
        data.axis[0].direction = {0, 1, 0};
        data.axis[0].limitsEnabled = true;
        data.axis[0].lowLimit = -Car::maxSteerAngle; // the car's front wheels' stops
        data.axis[0].highLimit = Car::maxSteerAngle;
        data.axis[1].direction = {1, 0, 0};
        physics::Joint* joint = simulator->createJoint();
        joint->init(data);

        physics::ServoMotorData servo;
        servo.joint = joint;
        physics::ServoMotor* steering = simulator->createServoMotor();
        steering->init(servo);
        car->addSteeringMotor(steering);

        physics::GearedMotorData gear;
        gear.joint = joint;
        gear.jointAxisNum = 1;
        physics::GearedMotor* drive = simulator->createGearedMotor();
        drive->init(gear);
        car->addDriveMotor(drive);
    }
}

} // namespace test_support
