#include "tools/bench/scenes/RawOdeScene.h"

#include "app/Scene.h"
#include "app/WorldSettings.h"
#include "objects/Car.h"
#include "physics/Material.h"
#include "physics/MaterialMixing.h"
#include "physics/Solid.h"
#include "physics/ode/ContactRules.h"
#include "physics/ode/MotorRate.h"
#include "physics/ode/WorldRules.h"
#include "terrain/Terrain.h"
#include "vehicle/CarSettings.h"

#include <algorithm>
#include <cassert>
#include <cmath>

// Every value below is the one the demo passes through the physics layer, or
// the one the layer turns it into; floats where the demo computes in floats,
// so that both scenes start from the same numbers. The car, the world's
// set-up, the wheel radius, drop height and ramp tilt are read from the
// demo's own homes, the layer's rules for ODE from physics/ode/.
namespace {

constexpr double kPi = 3.14159265358979323846;
double toRadians(double degrees)
{
    return degrees * kPi / 180.0;
}

constexpr WorldSettings kWorld{};
constexpr CarSettings kCar{};
constexpr int kMaxContacts = kWorld.maxContacts;

// The materials of a contact, in the order of MaterialIndex.
constexpr physics::Material kMaterials[] = {
    kCar.wheelMaterial,         // the cars' wheels
    kCar.bodyMaterial,          // chassis and decks
    kCar.partMaterial,          // hubs and camera mounts
    physics::materials::base,   // the ramp, as the demo's scene gives it
    physics::materials::ground, // the terrain, likewise
    physics::materials::wall,   // the walls, likewise
};

// The ramp: a 10 x 8 x 20 box turned about x, 3 below the terrain.
constexpr float kRampSize[3] = {10.0f, 8.0f, 20.0f};
constexpr float kRampSink = 3.0f;

} // namespace

RawOdeScene::RawOdeScene(const Terrain& terrain, CarBodies carBodies)
    : carBodies(carBodies), contacts(kMaxContacts), stepSize(kWorld.stepSize)
{
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    world = dWorldCreate();
    staticSpace = dSimpleSpaceCreate(nullptr);
    dynamicSpace = physics::createMovingSpace();
    contactGroup = dJointGroupCreate(0);
    lookAheadProbe = dCreateSphere(nullptr, 1.0);
    physics::setUpWorld(world);
    dWorldSetGravity(world, kWorld.gravity.x, kWorld.gravity.y, kWorld.gravity.z);
    for (int a = 0; a < MaterialCount; ++a) {
        for (int b = 0; b < MaterialCount; ++b) {
            surfaces[a][b] =
                physics::odeSurface(physics::mixMaterials(kMaterials[a], kMaterials[b]));
        }
    }

    buildGround(terrain);
    // The demo's two places, in its order of building.
    for (const float z : {10.0f, 100.0f}) {
        buildCar(32.0f, z, terrain.heightAt(32.0f, z) + Scene::carDrop, Scene::wheelRadius);
    }
}

RawOdeScene::~RawOdeScene()
{
    dJointGroupDestroy(contactGroup);
    dGeomDestroy(lookAheadProbe);
    dSpaceDestroy(dynamicSpace);
    dSpaceDestroy(staticSpace);
    dWorldDestroy(world);
    dGeomTriMeshDataDestroy(meshData);
    dCloseODE();
}

void RawOdeScene::buildGround(const Terrain& terrain)
{
    meshData = dGeomTriMeshDataCreate();
    groundTriangles = physics::woundAlike(terrain.getMeshTriangles(), terrain.getTriangleCount());
    dGeomTriMeshDataBuildSingle(meshData, terrain.getMeshVertices(), 3 * sizeof(float),
                                terrain.getVertexCount(), groundTriangles.data(),
                                3 * terrain.getTriangleCount(), 3 * sizeof(std::int32_t));
    groundHeights = physics::MeshHeightGrid(terrain.getMeshVertices(), terrain.getVertexCount(),
                                            terrain.getMeshTriangles(), terrain.getTriangleCount());
    dGeomID mesh = dCreateTriMesh(staticSpace, meshData, nullptr, nullptr, nullptr);
    dGeomSetData(mesh, info(Ground));

    // Frictionless walls along the terrain's edges, normals pointing in.
    const float sizeX = terrain.getSizeX();
    const float sizeZ = terrain.getSizeZ();
    const float walls[4][4] = {{0, 0, 1, 0}, {1, 0, 0, 0}, {-1, 0, 0, -sizeX}, {0, 0, -1, -sizeZ}};
    for (const auto& w : walls) {
        dGeomSetData(dCreatePlane(staticSpace, w[0], w[1], w[2], w[3]), info(Wall));
    }

    const float rx = sizeX / 2.5f;
    const float rz = sizeZ / 2.3f;
    const float ry = terrain.heightAt(rx, rz) - kRampSink;
    const float c = std::cos(Scene::rampTilt);
    const float s = std::sin(Scene::rampTilt);
    dGeomID ramp = dCreateBox(staticSpace, kRampSize[0], kRampSize[1], kRampSize[2]);
    dMatrix3 rotation = {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0};
    dGeomSetPosition(ramp, rx, ry, rz);
    dGeomSetRotation(ramp, rotation);
    dGeomSetData(ramp, info(Ramp));
}

dBodyID RawOdeScene::addBody(dGeomID geom, MaterialIndex material, float sleepiness, float x,
                             float y, float z)
{
    dBodyID body = dBodyCreate(world);
    keep(body);
    physics::setSleepiness(body, sleepiness);
    const float density = kMaterials[material].density;
    dMass mass;
    if (dGeomGetClass(geom) == dSphereClass) {
        dMassSetSphere(&mass, density, dGeomSphereGetRadius(geom));
    } else {
        dVector3 size;
        dGeomBoxGetLengths(geom, size);
        dMassSetBox(&mass, density, size[0], size[1], size[2]);
    }
    dBodySetMass(body, &mass);
    dBodySetPosition(body, x, y, z);
    dGeomSetBody(geom, body);
    dGeomSetData(geom, info(material));
    return body;
}

RawOdeScene::GeomInfo* RawOdeScene::info(MaterialIndex material, dBodyID wheel)
{
    geomInfos.push_back(GeomInfo{material, wheel});
    return &geomInfos.back();
}

void RawOdeScene::buildCar(float x, float z, float y, float r)
{
    Car car;
    if (carBodies == CarBodies::JointedParts) {
        buildJointedCar(car, x, z, y, r);
    } else {
        buildOneBodyCar(car, x, z, y, r);
    }
    cars.push_back(car);
    // Each motor's row gets its softness once, as the layer makes it.
    for (int i = 0; i < 4; ++i) {
        dJointSetHinge2Param(
            cars.back().wheelJoints[i], dParamCFM2,
            physics::motorRowCfm(dWorldGetCFM(world), motorNumber(cars.back(), i, false)));
    }
    for (int i = 0; i < 2; ++i) {
        dJointSetHinge2Param(
            cars.back().wheelJoints[i], dParamCFM,
            physics::motorRowCfm(dWorldGetCFM(world), motorNumber(cars.back(), i, true)));
    }
    // Motors start released and the steering straight.
    setThrottle(cars.back(), 0.0f);
}

namespace {

// Wheel centres in wheel radii from the car's origin: front-left,
// front-right, rear-left, rear-right; the front is toward -Z.
constexpr float kCorners[4][2] = {{-kCar.halfTrack, -kCar.halfWheelbase},
                                  {+kCar.halfTrack, -kCar.halfWheelbase},
                                  {-kCar.halfTrack, +kCar.halfWheelbase},
                                  {+kCar.halfTrack, +kCar.halfWheelbase}};

} // namespace

dJointID RawOdeScene::addWheelJoint(dBodyID hub, dBodyID wheel, float cx, float y, float cz,
                                    bool front)
{
    // Steering axis fixed in the hub, spin axis in the wheel; the rear
    // wheels' steering is held straight by stops at 0.
    dJointID joint = dJointCreateHinge2(world, nullptr);
    dJointAttach(joint, hub, wheel);
    static_cast<GeomInfo*>(dGeomGetData(dBodyGetFirstGeom(wheel)))->spinJoint = joint;
    dJointSetHinge2Anchor(joint, cx, y, cz);
    const dReal steer[3] = {0, 1, 0};
    const dReal spin[3] = {1, 0, 0};
    dJointSetHinge2Axes(joint, steer, spin);
    const double limit = toRadians(front ? kCar.steeringLimit : 0.0f);
    dJointSetHinge2Param(joint, dParamHiStop, limit);
    dJointSetHinge2Param(joint, dParamLoStop, -limit);
    // The demo's steering stops have hardness 0.
    const physics::LimitSoftness stops = physics::limitSoftness(0.0f);
    dJointSetHinge2Param(joint, dParamStopERP, stops.erp);
    dJointSetHinge2Param(joint, dParamStopCFM, stops.cfm);
    dJointSetHinge2Param(joint, dParamBounce, 0.0);
    dJointSetHinge2Param(joint, dParamFudgeFactor, 0.0);
    return joint;
}

void RawOdeScene::buildJointedCar(Car& car, float x, float z, float y, float r)
{
    const float hub = kCar.hubSize * r;
    constexpr float partSleepiness = physics::Solid::defaultSleepiness;
    dBodyID hubs[4];
    for (int i = 0; i < 4; ++i) {
        const float cx = x + kCorners[i][0] * r;
        const float cz = z + kCorners[i][1] * r;
        dBodyID wheel = addBody(dCreateSphere(dynamicSpace, r), Wheel, partSleepiness, cx, y, cz);
        hubs[i] = addBody(dCreateBox(dynamicSpace, hub, hub, hub), Part, partSleepiness, cx, y, cz);
        car.wheelJoints[i] = addWheelJoint(hubs[i], wheel, cx, y, cz, i < 2);
    }

    auto fix = [this](dBodyID a, dBodyID b) {
        dJointID joint = dJointCreateFixed(world, nullptr);
        dJointAttach(joint, a, b);
        dJointSetFixed(joint);
    };
    const physics::Vec3& chassis = kCar.chassisSize;
    car.chassis = addBody(dCreateBox(dynamicSpace, chassis.x * r, chassis.y * r, chassis.z * r),
                          Body, kCar.bodySleepiness, x, y, z);
    for (dBodyID h : hubs) {
        fix(h, car.chassis);
    }
    const physics::Vec3& deck = kCar.deckSize;
    fix(addBody(dCreateBox(dynamicSpace, deck.x * r, deck.y * r, deck.z * r), Body,
                kCar.bodySleepiness, x, y + kCar.deckLift * r, z),
        car.chassis);

    // The camera mount rides along and touches nothing.
    const float mountSize = kCar.mountSize * r;
    dGeomID mountBox = dCreateBox(dynamicSpace, mountSize, mountSize, mountSize);
    dGeomSetCategoryBits(mountBox, 0);
    dGeomSetCollideBits(mountBox, 0);
    fix(addBody(mountBox, Part, partSleepiness, x, y + kWorld.cameraMountHeight * r,
                z + kCar.mountBehind * r),
        car.chassis);
}

void RawOdeScene::buildOneBodyCar(Car& car, float x, float z, float y, float r)
{
    // The wheels on bodies of their own; the hubs, chassis, deck and camera
    // mount are geoms of the car's one body, each where the demo puts it.
    struct Piece {
        dGeomID geom;
        float density;
        dReal offset[3]; ///< from the chassis's centre
    };
    std::vector<Piece> parts;
    auto addPart = [&](dGeomID geom, MaterialIndex material, dBodyID wheel, float px, float py,
                       float pz) {
        dGeomSetData(geom, info(material, wheel));
        // Differences of the parts' single-precision places, as the layer
        // takes them from the parts' poses.
        parts.push_back(Piece{geom,
                              kMaterials[material].density,
                              {dReal(px) - dReal(x), dReal(py) - dReal(y), dReal(pz) - dReal(z)}});
    };
    const float hub = kCar.hubSize * r;
    dBodyID wheels[4];
    dGeomID hubs[4];
    float centres[4][2];
    for (int i = 0; i < 4; ++i) {
        const float cx = x + kCorners[i][0] * r;
        const float cz = z + kCorners[i][1] * r;
        centres[i][0] = cx;
        centres[i][1] = cz;
        wheels[i] = addBody(dCreateSphere(dynamicSpace, r), Wheel,
                            physics::Solid::defaultSleepiness, cx, y, cz);
        hubs[i] = dCreateBox(dynamicSpace, hub, hub, hub);
    }
    const physics::Vec3& chassis = kCar.chassisSize;
    addPart(dCreateBox(dynamicSpace, chassis.x * r, chassis.y * r, chassis.z * r), Body, nullptr, x,
            y, z);
    for (int i = 0; i < 4; ++i) {
        addPart(hubs[i], Part, wheels[i], centres[i][0], y, centres[i][1]);
    }
    const physics::Vec3& deck = kCar.deckSize;
    addPart(dCreateBox(dynamicSpace, deck.x * r, deck.y * r, deck.z * r), Body, nullptr, x,
            y + kCar.deckLift * r, z);
    // The camera mount rides along and touches nothing.
    const float mountSize = kCar.mountSize * r;
    dGeomID mountBox = dCreateBox(dynamicSpace, mountSize, mountSize, mountSize);
    dGeomSetCategoryBits(mountBox, 0);
    dGeomSetCollideBits(mountBox, 0);
    addPart(mountBox, Part, nullptr, x, y + kWorld.cameraMountHeight * r, z + kCar.mountBehind * r);

    // The parts' masses moved to their places and added; the body sits at
    // their joined centre, the geoms offset back from it.
    dMass total;
    dMassSetZero(&total);
    for (const Piece& part : parts) {
        dMass mass;
        dVector3 size;
        dGeomBoxGetLengths(part.geom, size);
        dMassSetBox(&mass, part.density, size[0], size[1], size[2]);
        if (part.geom == hubs[0]) {
            car.hubMass = mass;
        }
        dMassTranslate(&mass, part.offset[0], part.offset[1], part.offset[2]);
        dMassAdd(&total, &mass);
    }
    for (int i = 0; i < 3; ++i) {
        car.centre[i] = total.c[i];
    }
    dMassTranslate(&total, -total.c[0], -total.c[1], -total.c[2]);
    car.chassis = dBodyCreate(world);
    keep(car.chassis);
    // The least sleepy part's, as the layer's group takes it.
    physics::setSleepiness(car.chassis,
                           std::min(kCar.bodySleepiness, physics::Solid::defaultSleepiness));
    dBodySetMass(car.chassis, &total);
    dBodySetPosition(car.chassis, x + car.centre[0], y + car.centre[1], z + car.centre[2]);
    for (const Piece& part : parts) {
        dGeomSetBody(part.geom, car.chassis);
        dGeomSetOffsetPosition(part.geom, part.offset[0] - car.centre[0],
                               part.offset[1] - car.centre[1], part.offset[2] - car.centre[2]);
    }
    for (int i = 0; i < 4; ++i) {
        car.wheelJoints[i] =
            addWheelJoint(car.chassis, wheels[i], centres[i][0], y, centres[i][1], i < 2);
    }
}

void RawOdeScene::frame(float dt, const DrivePattern::Keys& keys)
{
    applyKeys(cars.back(), keys);
    if (!(dt > 0.0f)) {
        return;
    }
    pendingTime += dt;
    while (pendingTime >= stepSize * (1.0 - physics::kStepTolerance)) {
        stepOnce();
        pendingTime -= stepSize;
        ++stepCount;
    }
}

// The demo's controls: a held side turns the steering a little further each
// frame, none brings it back; up and down drive at full throttle.
void RawOdeScene::applyKeys(Car& car, const DrivePattern::Keys& keys)
{
    if (keys.left) {
        car.steerAngle = std::max(car.steerAngle - ::Car::steerStep, -::Car::maxSteerAngle);
    }
    if (keys.right) {
        car.steerAngle = std::min(car.steerAngle + ::Car::steerStep, ::Car::maxSteerAngle);
    }
    if (!keys.left && !keys.right) {
        car.steerAngle = car.steerAngle > 0 ? std::max(car.steerAngle - ::Car::straightenStep, 0)
                                            : std::min(car.steerAngle + ::Car::straightenStep, 0);
    }
    car.desiredAngle = static_cast<float>(car.steerAngle);
    // The demo's car sends its servos the angle at every frame.
    for (int i = 0; i < 2; ++i) {
        wake(car.wheelJoints[i]);
    }
    if (keys.up) {
        setThrottle(car, 1.0f);
    }
    if (keys.down) {
        setThrottle(car, -1.0f);
    }
    if (!keys.up && !keys.down) {
        setThrottle(car, 0.0f);
    }
}

long RawOdeScene::motorNumber(const Car& car, int wheel, bool steering) const
{
    // Front-left, front-right, rear-left, rear-right.
    constexpr long drive[4] = {0, 1, 3, 2};
    constexpr long steer[2] = {5, 4};
    constexpr long motorsPerCar = 6;
    const long index = &car - cars.data();
    return index * motorsPerCar + (steering ? steer[wheel] : drive[wheel]);
}

void RawOdeScene::setThrottle(Car& car, float throttle)
{
    const double velocity = throttle * toRadians(kCar.driveVelocity * Scene::wheelRadius);
    const double torque = throttle == 0.0f ? 0.0 : kCar.driveTorque * Scene::wheelRadius;
    for (int i = 0; i < 4; ++i) {
        dJointSetHinge2Param(car.wheelJoints[i], dParamVel2, velocity);
        dJointSetHinge2Param(car.wheelJoints[i], dParamFMax2, torque);
        wake(car.wheelJoints[i]);
    }
}

void RawOdeScene::wake(dJointID joint)
{
    for (int i = 0; i < 2; ++i) {
        dBodyID body = dJointGetBody(joint, i);
        dBodyEnable(body);
        *static_cast<double*>(dBodyGetData(body)) = 0.0;
    }
}

void RawOdeScene::keep(dBodyID body)
{
    restTimes.push_back(0.0);
    dBodySetData(body, &restTimes.back());
    bodies.push_back({body, &restTimes.back()});
}

double RawOdeScene::steeringInertia(const Car& car, int wheel) const
{
    dJointID joint = car.wheelJoints[wheel];
    dVector3 axis;
    dJointGetHinge2Axis1(joint, axis);
    // The axis as single-precision numbers, as the servo reads it.
    const dReal direction[3] = {float(axis[0]), float(axis[1]), float(axis[2])};
    double heaviest = 0.0;
    for (int i = 0; i < 2; ++i) {
        dBodyID body = dJointGetBody(joint, i);
        dMass mass;
        if (i == 0 && carBodies == CarBodies::OneBody) {
            mass = car.hubMass;
        } else {
            dBodyGetMass(body, &mass);
        }
        heaviest = std::max(heaviest, physics::axisMoment(mass, dBodyGetRotation(body), direction));
    }
    return heaviest;
}

void RawOdeScene::stepOnce()
{
    // Steering servos: remove most of the angle error within one step, no
    // faster than the torque can stop the wheel at its target.
    const double torque = kCar.steeringTorque * Scene::wheelRadius;
    for (Car& car : cars) {
        const double target = toRadians(
            physics::servoTarget(car.desiredAngle, -kCar.steeringLimit, kCar.steeringLimit));
        for (int i = 0; i < 2; ++i) {
            dJointID joint = car.wheelJoints[i];
            const double error = target - dJointGetHinge2Angle1(joint);
            const double rate = physics::servoRate(error, kCar.steeringRestoreSpeed, torque,
                                                   steeringInertia(car, i), stepSize);
            dJointSetHinge2Param(joint, dParamVel, rate);
            dJointSetHinge2Param(joint, dParamFMax, torque);
        }
    }

    contactCount = 0;
    stepContacts.clear();
    dSpaceCollide(dynamicSpace, this, &RawOdeScene::nearCallback);
    physics::collideAcross(dynamicSpace, staticSpace, this, &RawOdeScene::nearCallback);
    offeringAhead = true;
    physics::offerAhead(dynamicSpace, staticSpace, stepSize, this, &RawOdeScene::nearCallback);
    offeringAhead = false;
    stepContacts.step(world, contactGroup, stepSize, &dWorldStep, bodies);
    dJointGroupEmpty(contactGroup);
}

void RawOdeScene::nearCallback(void* data, dGeomID a, dGeomID b)
{
    static_cast<RawOdeScene*>(data)->collide(a, b);
}

void RawOdeScene::collide(dGeomID a, dGeomID b)
{
    const auto* infoA = static_cast<const GeomInfo*>(dGeomGetData(a));
    const auto* infoB = static_cast<const GeomInfo*>(dGeomGetData(b));
    dBodyID bodyA = dGeomGetBody(a);
    dBodyID bodyB = dGeomGetBody(b);
    if (bodyA != nullptr && bodyB != nullptr) {
        // Jointed bodies do not touch; with one body, only a wheel and its
        // own hub are jointed parts (the wheel still meets the chassis).
        if (dAreConnectedExcluding(bodyA, bodyB, dJointTypeContact) &&
            (carBodies == CarBodies::JointedParts || infoA->wheel == bodyB ||
             infoB->wheel == bodyA)) {
            return;
        }
        if (!dBodyIsEnabled(bodyA) && !dBodyIsEnabled(bodyB)) {
            return;
        }
    }
    // The layer's rules: a fast sphere over static ground looks ahead, and
    // shapes clear of the terrain's heights are not tested.
    const bool sphereFirst = dGeomGetClass(a) == dSphereClass && bodyB == nullptr;
    const bool sphereSecond = dGeomGetClass(b) == dSphereClass && bodyA == nullptr;
    const double reach =
        sphereFirst || sphereSecond ? physics::lookAhead(sphereFirst ? a : b, stepSize) : 0.0;
    if (reach > 0.0 && !offeringAhead) {
        return; // met in the pass ahead
    }
    if ((dGeomGetClass(a) == dTriMeshClass && !groundHeights.mayTouch(a, b, reach)) ||
        (dGeomGetClass(b) == dTriMeshClass && !groundHeights.mayTouch(b, a, reach))) {
        return;
    }
    int count = dCollide(a, b, kMaxContacts, &contacts[0].geom, sizeof(dContact));
    if (count > 0 && dGeomGetClass(a) == dTriMeshClass) {
        count = physics::keepFrontFaceContacts(contacts.data(), count, a, true);
    } else if (count > 0 && dGeomGetClass(b) == dTriMeshClass) {
        count = physics::keepFrontFaceContacts(contacts.data(), count, b, false);
    }
    if (reach > 0.0) {
        count = physics::addContactsAhead(contacts.data(), std::max(count, 0), kMaxContacts,
                                          lookAheadProbe, sphereFirst ? a : b, sphereFirst ? b : a,
                                          sphereFirst, reach, stepSize);
    }
    if (count <= 0) {
        return;
    }
    count = physics::mergeCoincidentContacts(contacts.data(), count);
    const dSurfaceParameters& surface = surfaces[infoA->material][infoB->material];
    // The layer's friction directions: a wheel's along the way it rolls.
    // The wheels start unturned with their spin axes along x: the axis is
    // the wheel body's x axis.
    const bool rollsA = infoA->spinJoint != nullptr;
    dJointID spinJoint = rollsA ? infoA->spinJoint : infoB->spinJoint;
    dReal spin[3] = {0, 0, 0};
    if (spinJoint != nullptr) {
        const dReal* r = dBodyGetRotation(rollsA ? bodyA : bodyB);
        spin[0] = r[0];
        spin[1] = r[4];
        spin[2] = r[8];
    }
    const dReal* rotation = dGeomGetRotation(bodyA != nullptr ? a : b);
    const dReal ownX[3] = {rotation[0], rotation[4], rotation[8]};
    const dReal ownZ[3] = {rotation[2], rotation[6], rotation[10]};
    const dReal* ownAxes[2] = {ownX, ownZ};
    for (int i = 0; i < count; ++i) {
        contacts[i].surface = surface;
        physics::setFrictionDirection(contacts[i], spinJoint != nullptr ? spin : nullptr, bodyA,
                                      bodyB, ownAxes);
        if (spinJoint != nullptr)
            physics::setRollingResistance(contacts[i], kCar.wheelMaterial.rollingResistance,
                                          Scene::wheelRadius);
        physics::limitClosingSpeed(contacts[i], stepSize);
        stepContacts.add(contacts[i], a, b);
    }
    contactCount += count;
}

void RawOdeScene::getChassisPosition(int car, double position[3]) const
{
    assert(car >= 0 && car < getCarCount());
    // With one body the chassis's centre lies behind the body's.
    const double* c = cars[car].centre;
    dVector3 p;
    dBodyGetRelPointPos(cars[car].chassis, -c[0], -c[1], -c[2], p);
    for (int i = 0; i < 3; ++i) {
        position[i] = p[i];
    }
}
