#include "vehicle/buildCar.h"

#include "vehicle/carNodeName.h"

#include "app/World.h"
#include "objects/Car.h"
#include "objects/PhysObject.h"
#include "physics/BoxShapeData.h"
#include "physics/GearedMotor.h"
#include "physics/Joint.h"
#include "physics/ServoMotor.h"
#include "physics/Simulator.h"
#include "physics/Solid.h"
#include "physics/SphereShapeData.h"

#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTexture2.h>

namespace {

// Car geometry in wheel radii.
constexpr float halfTrack = 1.5f;     // wheel centre to car centre, across
constexpr float halfWheelbase = 1.7f; // wheel centre to car centre, along
constexpr float hubSize = 0.5f;
constexpr float chassisSize[3] = {0.8f, 1.2f, 4.8f};
constexpr float deckSize[3] = {3.0f, 0.1f, 5.5f};
constexpr float deckLift = 1.1f; // deck centre above the wheel centres
constexpr float mountSize = 0.1f;
constexpr float mountBehind = 10.0f;

// The wheels' node names, by corner (Car::Corner).
constexpr const char* wheelNames[Car::CornerCount] = {"FrontLeftWheel", "FrontRightWheel",
                                                      "RearLeftWheel", "RearRightWheel"};

// The front wheels' stops are the car's steering range.
constexpr float steeringLimit = Car::maxSteerAngle; // degrees either way

// Motors, per wheel radius.
constexpr float driveTorque = 170.0f;
constexpr float driveVelocity = 700.0f; // degrees per second
constexpr float steeringTorque = 1500.0f;
constexpr float steeringRestoreSpeed = 0.9f;

const SbColor bodyColour(0.7f, 0.7f, 0.7f);

SoMaterial* greyMaterial()
{
    SoMaterial* m = new SoMaterial;
    m->diffuseColor.setValue(bodyColour);
    return m;
}

physics::BoxShapeData* boxData(float sx, float sy, float sz)
{
    physics::BoxShapeData* box = new physics::BoxShapeData;
    box->dimensions = {sx, sy, sz};
    return box;
}

// A visible box body: chassis or deck. They never sleep, so the car answers
// its motors however long it has stood still.
PhysObject* buildPlate(World* world, const float size[3], float r, float x, float y, float z)
{
    PhysObject* plate = new PhysObject(world->root, world->simulator);
    plate->getSolid()->setSleepiness(0);
    plate->setSeparator(new SoSeparator);
    plate->setMaterial(greyMaterial());
    SoCube* cube = new SoCube;
    cube->width = size[0] * r;
    cube->height = size[1] * r;
    cube->depth = size[2] * r;
    plate->setShape(cube);
    physics::BoxShapeData* box = boxData(size[0] * r, size[1] * r, size[2] * r);
    box->material = physics::materials::base;
    plate->setShapeData(box);
    plate->setPosition(x, y, z);
    return plate;
}

void fixJoint(World* world, PhysObject* first, PhysObject* second, float hardness, float bounciness)
{
    // The joint keeps its own copy of the description.
    physics::JointData data;
    data.setType(physics::JointType::Fixed);
    data.solid0 = first->getSolid();
    data.solid1 = second->getSolid();
    data.axis[0].limitsEnabled = true;
    data.axis[0].limitHardness = hardness;
    data.axis[0].limitBounciness = bounciness;
    world->simulator->createJoint()->init(data);
}

} // namespace

Car* buildCar(World* world, float x, float z, float y, float r)
{
    Car* car = new Car;
    const int number = static_cast<int>(world->cars.size());
    SoTexture2* texture = new SoTexture2;
    texture->filename = "WheelTexture.jpg";

    physics::Material wheelMaterial = physics::materials::base;
    wheelMaterial.friction = 1.0f;

    // Wheel centres from the car's centre, in the order of Car::corners.
    const float offsets[Car::CornerCount][2] = {{-halfTrack, -halfWheelbase},
                                                {+halfTrack, -halfWheelbase},
                                                {-halfTrack, +halfWheelbase},
                                                {+halfTrack, +halfWheelbase}};
    physics::Joint* wheelJoints[Car::CornerCount];
    for (Car::Corner corner : Car::corners) {
        const float cx = x + offsets[corner][0] * r;
        const float cz = z + offsets[corner][1] * r;
        const bool front = corner == Car::FrontLeft || corner == Car::FrontRight;

        PhysObject* wheel = new PhysObject(world->root, world->simulator);
        wheel->setSeparator(new SoSeparator);
        wheel->setMaterial(greyMaterial());
        SoSphere* sphere = new SoSphere;
        sphere->radius = r;
        wheel->setShape(sphere);
        wheel->getSeparator()->insertChild(texture, 1);
        wheel->getSeparator()->setName(carNodeName(number, wheelNames[corner]).c_str());
        physics::SphereShapeData* ball = new physics::SphereShapeData;
        ball->radius = r;
        ball->material = wheelMaterial;
        wheel->setShapeData(ball);
        wheel->setPosition(cx, y, cz);
        car->addBody(wheel);
        car->setWheel(corner, wheel);

        PhysObject* hub = new PhysObject(world->root, world->simulator);
        hub->setShapeData(boxData(hubSize * r, hubSize * r, hubSize * r));
        hub->setPosition(cx, y, cz);
        car->addBody(hub);
        car->setHub(corner, hub);

        physics::JointData data;
        data.setType(physics::JointType::Wheel);
        data.solid0 = hub->getSolid();
        data.solid1 = wheel->getSolid();
        data.anchor = {cx, y, cz};
        physics::JointAxis& steer = data.axis[0];
        steer.direction = {0, 1, 0};
        steer.limitsEnabled = true;
        steer.lowLimit = front ? -steeringLimit : 0.0f;
        steer.highLimit = front ? steeringLimit : 0.0f;
        steer.limitHardness = 0;
        steer.limitBounciness = 0;
        physics::JointAxis& spin = data.axis[1];
        spin.direction = {1, 0, 0};
        spin.limitsEnabled = true;
        spin.limitHardness = 0;
        spin.limitBounciness = 0;
        physics::Joint* joint = world->simulator->createJoint();
        joint->init(data);
        wheelJoints[corner] = joint;
    }

    PhysObject* chassis = buildPlate(world, chassisSize, r, x, y, z);
    chassis->getSeparator()->setName(carNodeName(number, "Chassis").c_str());
    car->addBody(chassis);
    car->setChassis(chassis);
    for (Car::Corner corner : Car::corners)
        fixJoint(world, car->getHub(corner), chassis, 0, 0);

    PhysObject* deck = buildPlate(world, deckSize, r, x, y + deckLift * r, z);
    car->addBody(deck);
    car->setDeck(deck);
    fixJoint(world, deck, chassis, 0, 0);

    PhysObject* mount = new PhysObject(world->root, world->simulator);
    physics::BoxShapeData* mountBox = boxData(mountSize * r, mountSize * r, mountSize * r);
    mountBox->contactGroup = World::cameraMountGroup;
    mount->setShapeData(mountBox);
    mount->setPosition(x, y + world->cameraHeight * r, z + mountBehind * r);
    fixJoint(world, mount, chassis, 1.0f, 1.0f);

    physics::GearedMotorData drive;
    drive.jointAxisNum = 1;
    drive.maxTorque = driveTorque * r;
    drive.maxVelocity = driveVelocity * r;
    car->setThrottle(1.0f);
    for (Car::Corner corner : {Car::FrontLeft, Car::FrontRight, Car::RearRight, Car::RearLeft}) {
        drive.joint = wheelJoints[corner];
        physics::GearedMotor* motor = world->simulator->createGearedMotor();
        motor->init(drive);
        car->addDriveMotor(motor);
    }

    physics::ServoMotorData servo;
    servo.mode = physics::ServoMode::DesiredAngle;
    servo.maxTorque = steeringTorque * r;
    servo.restoreSpeed = steeringRestoreSpeed;
    for (Car::Corner corner : {Car::FrontRight, Car::FrontLeft}) {
        servo.joint = wheelJoints[corner];
        physics::ServoMotor* motor = world->simulator->createServoMotor();
        motor->init(servo);
        car->addSteeringMotor(motor);
    }

    car->setCameraMount(mount);
    car->setCameraTarget(car->getWheel(Car::FrontLeft));
    world->addCar(car);
    return car;
}
