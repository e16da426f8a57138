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
#include "vehicle/CarSettings.h"

#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTexture2.h>

namespace {

// The wheels' node names, by corner (Car::Corner).
constexpr const char* wheelNames[Car::CornerCount] = {"FrontLeftWheel", "FrontRightWheel",
                                                      "RearLeftWheel", "RearRightWheel"};

const SbColor bodyColour(0.7f, 0.7f, 0.7f);

SoMaterial* greyMaterial()
{
    SoMaterial* m = new SoMaterial;
    m->diffuseColor.setValue(bodyColour);
    return m;
}

physics::BoxShapeData* boxData(float sx, float sy, float sz, const physics::Material& material)
{
    physics::BoxShapeData* box = new physics::BoxShapeData;
    box->dimensions = {sx, sy, sz};
    box->material = material;
    return box;
}

// A visible box body: chassis or deck.
PhysObject* buildPlate(World* world, const CarSettings& settings, const physics::Vec3& size,
                       float x, float y, float z)
{
    const float r = settings.wheelRadius;
    PhysObject* plate = new PhysObject(world->root, world->simulator);
    plate->getSolid()->setSleepiness(settings.bodySleepiness);
    plate->setSeparator(new SoSeparator);
    plate->setMaterial(greyMaterial());
    SoCube* cube = new SoCube;
    cube->width = size.x * r;
    cube->height = size.y * r;
    cube->depth = size.z * r;
    plate->setShape(cube);
    plate->setShapeData(boxData(size.x * r, size.y * r, size.z * r, settings.bodyMaterial));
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
    CarSettings settings;
    settings.wheelRadius = r;
    return buildCar(world, x, z, y, settings);
}

Car* buildCar(World* world, float x, float z, float y, const CarSettings& settings)
{
    const float r = settings.wheelRadius;
    Car* car = new Car;
    const Car::Steering steering = settings.steering();
    const float frontStop = Car::frontStop(steering);
    const int number = static_cast<int>(world->cars.size());
    SoTexture2* texture = new SoTexture2;
    texture->filename = "WheelTexture.jpg";

    // Wheel centres from the car's centre, in the order of Car::corners.
    const float halfTrack = settings.halfTrack;
    const float halfWheelbase = settings.halfWheelbase;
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
        ball->material = settings.wheelMaterial;
        wheel->setShapeData(ball);
        wheel->setPosition(cx, y, cz);
        car->addBody(wheel);
        car->setWheel(corner, wheel);

        PhysObject* hub = new PhysObject(world->root, world->simulator);
        const float hubSize = settings.hubSize * r;
        hub->setShapeData(boxData(hubSize, hubSize, hubSize, settings.partMaterial));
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
        steer.lowLimit = front ? -frontStop : 0.0f;
        steer.highLimit = front ? frontStop : 0.0f;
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

    PhysObject* chassis = buildPlate(world, settings, settings.chassisSize, x, y, z);
    chassis->getSeparator()->setName(carNodeName(number, "Chassis").c_str());
    car->addBody(chassis);
    car->setChassis(chassis);
    for (Car::Corner corner : Car::corners)
        fixJoint(world, car->getHub(corner), chassis, 0, 0);

    PhysObject* deck =
        buildPlate(world, settings, settings.deckSize, x, y + settings.deckLift * r, z);
    car->addBody(deck);
    car->setDeck(deck);
    fixJoint(world, deck, chassis, 0, 0);

    PhysObject* mount = new PhysObject(world->root, world->simulator);
    const float mountSize = settings.mountSize * r;
    physics::BoxShapeData* mountBox =
        boxData(mountSize, mountSize, mountSize, settings.partMaterial);
    mountBox->contactGroup = World::cameraMountGroup;
    mount->setShapeData(mountBox);
    mount->setPosition(x, y + world->cameraMountHeight * r, z + settings.mountBehind * r);
    fixJoint(world, mount, chassis, 1.0f, 1.0f);

    physics::GearedMotorData drive;
    drive.jointAxisNum = 1;
    drive.maxTorque = settings.driveMaxTorque();
    drive.maxVelocity = settings.driveMaxVelocity();
    car->setThrottle(1.0f);
    for (Car::Corner corner : {Car::FrontLeft, Car::FrontRight, Car::RearRight, Car::RearLeft}) {
        drive.joint = wheelJoints[corner];
        physics::GearedMotor* motor = world->simulator->createGearedMotor();
        motor->init(drive);
        car->addDriveMotor(motor);
    }

    physics::ServoMotorData servo;
    servo.mode = physics::ServoMode::DesiredAngle;
    servo.maxTorque = settings.steeringTorque * r;
    servo.restoreSpeed = settings.steeringRestoreSpeed;
    for (Car::Corner corner : {Car::FrontRight, Car::FrontLeft}) {
        servo.joint = wheelJoints[corner];
        physics::ServoMotor* motor = world->simulator->createServoMotor();
        motor->init(servo);
        car->addSteeringMotor(motor, corner);
    }
    car->setSteering(steering);

    car->setCameraMount(mount);
    car->setCameraTarget(car->getWheel(Car::FrontLeft));
    world->addCar(car);
    return car;
}
