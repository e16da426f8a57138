#include "physics/Solid.h"

#include "physics/BoxShapeData.h"
#include "physics/MeshShapeData.h"
#include "physics/PlaneShapeData.h"
#include "physics/SphereShapeData.h"
#include "physics/src/OdeConversions.h"
#include "physics/src/ShapeRecord.h"

#include <algorithm>
#include <cassert>

namespace physics {

namespace {

// A new solid's tendency to sleep: it falls asleep after resting for a
// while, which spares the solver loose objects that have settled.
constexpr float kDefaultSleepiness = 0.5f;
// At sleepiness 1 a solid slower than this (units and radians per second)
// counts as resting; lower sleepiness scales the thresholds down.
constexpr double kRestSpeedAtFullSleepiness = 0.2;
// How long a solid must rest before it sleeps, seconds.
constexpr double kRestTime = 0.5;

bool isUnturned(const Matrix44& m)
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (m.at(row, column) != (row == column ? 1.0f : 0.0f)) {
                return false;
            }
        }
    }
    return true;
}

void placeGeom(dGeomID geom, const Matrix44& pose)
{
    dMatrix3 rotation;
    toOdeRotation(pose, rotation);
    dGeomSetPosition(geom, pose[12], pose[13], pose[14]);
    dGeomSetRotation(geom, rotation);
}

} // namespace

Solid::Solid(dxWorld* world, dxSpace* staticSpace, dxSpace* dynamicSpace)
    : world(world), staticSpace(staticSpace), dynamicSpace(dynamicSpace),
      sleepiness(kDefaultSleepiness)
{
    body = dBodyCreate(world);
    dBodySetData(body, this);
    applySleepiness();
}

Solid::~Solid()
{
    for (auto& shape : shapes) {
        dGeomDestroy(shape->geom);
        if (shape->meshData != nullptr) {
            dGeomTriMeshDataDestroy(shape->meshData);
        }
    }
    if (body != nullptr) {
        dBodyDestroy(body);
    }
}

void Solid::setStatic(bool makeStatic)
{
    if (makeStatic == isStatic()) {
        return;
    }
    const Matrix44 pose = getTransform();
    if (makeStatic) {
        // Joints hold the body; they must be made after the solid's kind is set.
        assert(dBodyGetNumJoints(body) == 0);
        for (auto& shape : shapes) {
            if (shape->type != ShapeType::Plane) {
                dGeomSetBody(shape->geom, nullptr);
            }
            dSpaceRemove(dynamicSpace, shape->geom);
            dSpaceAdd(staticSpace, shape->geom);
        }
        dBodyDestroy(body);
        body = nullptr;
        centreOfMass[0] = centreOfMass[1] = centreOfMass[2] = 0.0;
        staticTransform = pose;
        placeStaticGeoms();
    } else {
        body = dBodyCreate(world);
        dBodySetData(body, this);
        applySleepiness();
        for (auto& shape : shapes) {
            // Planes and meshes belong on static solids.
            assert(shape->type != ShapeType::Plane && shape->type != ShapeType::Mesh);
            dSpaceRemove(staticSpace, shape->geom);
            dSpaceAdd(dynamicSpace, shape->geom);
            dGeomSetBody(shape->geom, body);
        }
        staticTransform = pose;
        updateMass();
        setTransform(pose);
    }
}

bool Solid::isStatic() const
{
    return body == nullptr;
}

void Solid::setSleepiness(float value)
{
    sleepiness = value;
    applySleepiness();
}

float Solid::getSleepiness() const
{
    return sleepiness;
}

bool Solid::isSleeping() const
{
    return body != nullptr && !dBodyIsEnabled(body);
}

void Solid::applySleepiness()
{
    if (body == nullptr) {
        return;
    }
    if (sleepiness <= 0.0f) {
        // ODE puts an island to sleep only when every body in it may sleep
        // and rests, so this solid also keeps every solid joined to it awake.
        dBodySetAutoDisableFlag(body, 0);
        dBodyEnable(body);
        return;
    }
    const double restSpeed = kRestSpeedAtFullSleepiness * std::min(1.0f, sleepiness);
    dBodySetAutoDisableFlag(body, 1);
    dBodySetAutoDisableLinearThreshold(body, restSpeed);
    dBodySetAutoDisableAngularThreshold(body, restSpeed);
    dBodySetAutoDisableAverageSamplesCount(body, 1);
    dBodySetAutoDisableSteps(body, 0);
    dBodySetAutoDisableTime(body, kRestTime);
}

void Solid::setTransform(const Matrix44& transform)
{
    staticTransform = transform;
    if (body == nullptr) {
        placeStaticGeoms();
        return;
    }
    double centre[3];
    transformPoint(transform, centreOfMass, centre);
    dMatrix3 rotation;
    toOdeRotation(transform, rotation);
    dBodySetPosition(body, centre[0], centre[1], centre[2]);
    dBodySetRotation(body, rotation);
    dBodyEnable(body);
}

Matrix44 Solid::getTransform() const
{
    if (body == nullptr) {
        return staticTransform;
    }
    // The body sits at the centre of mass; the solid's origin is behind it.
    dVector3 origin;
    dBodyGetRelPointPos(body, -centreOfMass[0], -centreOfMass[1], -centreOfMass[2], origin);
    return fromOdePose(origin, dBodyGetRotation(body));
}

void Solid::addShape(const ShapeData& data)
{
    auto shape = std::make_unique<ShapeRecord>();
    shape->solid = this;
    shape->type = data.type;
    shape->offset = data.offset;
    shape->material = data.material;
    shape->contactGroup = data.contactGroup;
    assert(data.contactGroup < 32);

    dSpaceID space = body == nullptr ? staticSpace : dynamicSpace;
    switch (data.type) {
    case ShapeType::Box: {
        const auto& box = static_cast<const BoxShapeData&>(data);
        shape->size[0] = box.dimensions.x;
        shape->size[1] = box.dimensions.y;
        shape->size[2] = box.dimensions.z;
        shape->geom = dCreateBox(space, shape->size[0], shape->size[1], shape->size[2]);
        break;
    }
    case ShapeType::Sphere: {
        const auto& sphere = static_cast<const SphereShapeData&>(data);
        shape->size[0] = sphere.radius;
        shape->geom = dCreateSphere(space, sphere.radius);
        break;
    }
    case ShapeType::Plane: {
        assert(body == nullptr && "planes belong on static solids");
        const auto& plane = static_cast<const PlaneShapeData&>(data);
        for (int i = 0; i < 4; ++i) {
            shape->plane[i] = plane.abcd[i];
        }
        shape->geom =
            dCreatePlane(space, plane.abcd[0], plane.abcd[1], plane.abcd[2], plane.abcd[3]);
        break;
    }
    case ShapeType::Mesh: {
        assert(body == nullptr && "meshes belong on static solids");
        const auto& mesh = static_cast<const MeshShapeData&>(data);
        shape->meshData = dGeomTriMeshDataCreate();
        // Read in place: the vertices are floats and the indices 32-bit.
        static_assert(sizeof(dTriIndex) == sizeof(int), "mesh indices are read in place");
        dGeomTriMeshDataBuildSingle(shape->meshData, mesh.vertices, 3 * sizeof(float),
                                    mesh.numVertices, mesh.triangles, 3 * mesh.numTriangles,
                                    3 * sizeof(int));
        shape->geom = dCreateTriMesh(space, shape->meshData, nullptr, nullptr, nullptr);
        break;
    }
    }
    dGeomSetData(shape->geom, shape.get());
    if (body != nullptr) {
        dGeomSetBody(shape->geom, body);
    }
    shapes.push_back(std::move(shape));

    if (body == nullptr) {
        placeStaticGeoms();
        updateMass();
    } else {
        const Matrix44 pose = getTransform();
        updateMass();
        setTransform(pose);
    }
}

int Solid::getShapeCount() const
{
    return static_cast<int>(shapes.size());
}

void Solid::updateMass()
{
    dMass total;
    dMassSetZero(&total);
    for (const auto& shape : shapes) {
        dMass part;
        const double density = shape->material.density;
        if (shape->type == ShapeType::Box) {
            dMassSetBox(&part, density, shape->size[0], shape->size[1], shape->size[2]);
        } else if (shape->type == ShapeType::Sphere) {
            dMassSetSphere(&part, density, shape->size[0]);
        } else {
            // Planes and meshes enclose no finite volume.
            continue;
        }
        if (!(part.mass > 0.0)) {
            continue;
        }
        dMatrix3 rotation;
        toOdeRotation(shape->offset, rotation);
        dMassRotate(&part, rotation);
        dMassTranslate(&part, shape->offset[12], shape->offset[13], shape->offset[14]);
        dMassAdd(&total, &part);
    }
    mass = total.mass;
    if (body == nullptr || !(total.mass > 0.0)) {
        // A dynamic solid without mass keeps ODE's unit mass and can move.
        attachGeoms();
        return;
    }
    // ODE wants the centre of mass at the body's origin, so the body moves
    // there and the shapes are offset back.
    for (int i = 0; i < 3; ++i) {
        centreOfMass[i] = total.c[i];
    }
    dMassTranslate(&total, -total.c[0], -total.c[1], -total.c[2]);
    dBodySetMass(body, &total);
    attachGeoms();
}

void Solid::attachGeoms()
{
    if (body == nullptr) {
        return;
    }
    for (auto& shape : shapes) {
        const double x = shape->offset[12] - centreOfMass[0];
        const double y = shape->offset[13] - centreOfMass[1];
        const double z = shape->offset[14] - centreOfMass[2];
        if (x == 0.0 && y == 0.0 && z == 0.0 && isUnturned(shape->offset)) {
            // A shape where the body is shares the body's pose: with an
            // offset ODE computes and stores a pose of its own every step.
            dGeomClearOffset(shape->geom);
            continue;
        }
        dMatrix3 rotation;
        toOdeRotation(shape->offset, rotation);
        dGeomSetOffsetPosition(shape->geom, x, y, z);
        dGeomSetOffsetRotation(shape->geom, rotation);
    }
}

void Solid::placeStaticGeoms()
{
    if (body != nullptr) {
        return;
    }
    const Matrix44& pose = staticTransform;
    for (auto& shape : shapes) {
        if (shape->type == ShapeType::Plane) {
            // A plane has no pose of its own; move its equation instead.
            double normal[3];
            for (int row = 0; row < 3; ++row) {
                normal[row] = pose.at(row, 0) * shape->plane[0] +
                              pose.at(row, 1) * shape->plane[1] + pose.at(row, 2) * shape->plane[2];
            }
            const double d = shape->plane[3] + normal[0] * pose[12] + normal[1] * pose[13] +
                             normal[2] * pose[14];
            dGeomPlaneSetParams(shape->geom, normal[0], normal[1], normal[2], d);
        } else {
            placeGeom(shape->geom, multiply(pose, shape->offset));
        }
    }
}

float Solid::getMass() const
{
    return static_cast<float>(mass);
}

Vec3 Solid::getLinearVel() const
{
    if (body == nullptr) {
        return Vec3{};
    }
    const Matrix44 pose = getTransform();
    dVector3 velocity;
    dBodyGetPointVel(body, pose[12], pose[13], pose[14], velocity);
    return toVec3(velocity);
}

void Solid::setLinearVel(const Vec3& vel)
{
    if (body == nullptr) {
        return;
    }
    // The body moves at its centre of mass; the solid's origin turns about it.
    dVector3 arm;
    dBodyVectorToWorld(body, centreOfMass[0], centreOfMass[1], centreOfMass[2], arm);
    const dReal* w = dBodyGetAngularVel(body);
    dBodySetLinearVel(body, vel.x + (w[1] * arm[2] - w[2] * arm[1]),
                      vel.y + (w[2] * arm[0] - w[0] * arm[2]),
                      vel.z + (w[0] * arm[1] - w[1] * arm[0]));
    dBodyEnable(body);
}

Vec3 Solid::getAngularVel() const
{
    if (body == nullptr) {
        return Vec3{};
    }
    const dReal* w = dBodyGetAngularVel(body);
    return Vec3{static_cast<float>(radiansToDegrees(w[0])),
                static_cast<float>(radiansToDegrees(w[1])),
                static_cast<float>(radiansToDegrees(w[2]))};
}

} // namespace physics
