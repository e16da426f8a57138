#include "PhysicsScene.h"

#include "app/WorldSettings.h"
#include "physics/BoxShapeData.h"
#include "physics/GearedMotor.h"
#include "physics/MeshShapeData.h"
#include "physics/PlaneShapeData.h"
#include "physics/ServoMotor.h"
#include "physics/SphereShapeData.h"
#include "vehicle/CarSettings.h"

#include <cmath>

using namespace physics;

PhysicsScene::PhysicsScene() : sim(createSimulator())
{
    WorldSettings().setUp(*sim);
}

Solid* PhysicsScene::ground()
{
    if (groundSolid == nullptr) {
        groundSolid = sim->createSolid();
        groundSolid->setStatic(true);
    }
    return groundSolid;
}

void PhysicsScene::addGroundPlane(float a, float b, float c, float d, const Material& material)
{
    PlaneShapeData plane;
    plane.abcd[0] = a;
    plane.abcd[1] = b;
    plane.abcd[2] = c;
    plane.abcd[3] = d;
    plane.material = material;
    ground()->addShape(plane);
}

void PhysicsScene::addGroundBox(const Vec3& centre, const Vec3& size, float angleDegrees,
                                const Material& material)
{
    BoxShapeData box;
    box.dimensions = size;
    box.material = material;
    box.offset = rotationAbout(Vec3{1.0f, 0.0f, 0.0f}, angleDegrees);
    box.offset[12] = centre.x;
    box.offset[13] = centre.y;
    box.offset[14] = centre.z;
    ground()->addShape(box);
}

Solid* PhysicsScene::addSphere(const Vec3& centre, float radius, const Material& material,
                               unsigned contactGroup)
{
    SphereShapeData sphere;
    sphere.radius = radius;
    sphere.material = material;
    sphere.contactGroup = contactGroup;
    Solid* solid = sim->createSolid();
    solid->addShape(sphere);
    solid->setTransform(Matrix44::translation(centre.x, centre.y, centre.z));
    return solid;
}

Solid* PhysicsScene::addBox(const Vec3& centre, const Vec3& size, const Material& material)
{
    BoxShapeData box;
    box.dimensions = size;
    box.material = material;
    Solid* solid = sim->createSolid();
    solid->addShape(box);
    solid->setTransform(Matrix44::translation(centre.x, centre.y, centre.z));
    return solid;
}

void PhysicsScene::run(double seconds, float frameSeconds, const std::function<void()>& watch)
{
    const long frames = std::lround(seconds / frameSeconds);
    for (long i = 0; i < frames; ++i) {
        sim->simulate(frameSeconds);
        if (watch) {
            watch();
        }
    }
}

GridMesh::GridMesh(int cellsX, int cellsZ, float dx, float dz,
                   const std::function<float(float, float)>& height, Facing facing)
{
    const int columns = cellsX + 1;
    for (int v = 0; v <= cellsZ; ++v) {
        for (int u = 0; u <= cellsX; ++u) {
            const float x = u * dx;
            const float z = v * dz;
            vertices.insert(vertices.end(), {x, height(x, z), z});
        }
    }
    for (int v = 0; v < cellsZ; ++v) {
        for (int u = 0; u < cellsX; ++u) {
            const int a = v * columns + u;       // (x, z)
            const int b = (v + 1) * columns + u; // (x, z + dz)
            const int c = a + 1;                 // (x + dx, z)
            const int d = b + 1;                 // (x + dx, z + dz)
            // a, b, c runs counter-clockwise seen from above (+Y).
            switch (facing) {
            case Facing::Up:
                triangles.insert(triangles.end(), {a, b, c, c, b, d});
                break;
            case Facing::Down:
                triangles.insert(triangles.end(), {a, c, b, c, d, b});
                break;
            case Facing::AsTerrain:
                triangles.insert(triangles.end(), {a, b, c, b, c, d});
                break;
            }
        }
    }
}

void GridMesh::addTo(Solid* solid, const Material& material) const
{
    MeshShapeData mesh;
    mesh.vertices = vertices.data();
    mesh.numVertices = static_cast<int>(vertices.size() / 3);
    mesh.triangles = triangles.data();
    mesh.numTriangles = static_cast<int>(triangles.size() / 3);
    mesh.material = material;
    solid->addShape(mesh);
}

WheelPair addWheelPair(PhysicsScene& scene, const Vec3& centre, float r, float steerLow,
                       float steerHigh)
{
    const CarSettings car;
    WheelPair pair;
    pair.wheel = scene.addSphere(centre, r, car.wheelMaterial);
    const float hub = car.hubSize * r;
    pair.hub = scene.addBox(centre, Vec3{hub, hub, hub}, car.partMaterial);

    JointData data;
    data.setType(JointType::Wheel);
    data.solid0 = pair.hub;
    data.solid1 = pair.wheel;
    data.anchor = centre;
    data.axis[0].direction = Vec3{0.0f, 1.0f, 0.0f};
    data.axis[0].limitsEnabled = true;
    data.axis[0].lowLimit = steerLow;
    data.axis[0].highLimit = steerHigh;
    data.axis[0].limitHardness = 0.0f;
    data.axis[0].limitBounciness = 0.0f;
    data.axis[1].direction = Vec3{1.0f, 0.0f, 0.0f};
    data.axis[1].limitsEnabled = true;
    data.axis[1].limitHardness = 0.0f;
    data.axis[1].limitBounciness = 0.0f;
    pair.joint = scene.simulator().createJoint();
    pair.joint->init(data);
    return pair;
}

Joint* addFixedJoint(PhysicsScene& scene, Solid* first, Solid* second)
{
    JointData data;
    data.setType(JointType::Fixed);
    data.solid0 = first;
    data.solid1 = second;
    Joint* joint = scene.simulator().createJoint();
    joint->init(data);
    return joint;
}

GearedMotor* addGearedMotor(PhysicsScene& scene, Joint* joint, int axis, float maxTorque,
                            float maxVelocity)
{
    GearedMotorData data;
    data.joint = joint;
    data.jointAxisNum = axis;
    data.maxTorque = maxTorque;
    data.maxVelocity = maxVelocity;
    GearedMotor* motor = scene.simulator().createGearedMotor();
    motor->init(data);
    return motor;
}

ServoMotor* addServoMotor(PhysicsScene& scene, Joint* joint, int axis, float maxTorque,
                          float restoreSpeed)
{
    ServoMotorData data;
    data.joint = joint;
    data.jointAxisNum = axis;
    data.mode = ServoMode::DesiredAngle;
    data.maxTorque = maxTorque;
    data.restoreSpeed = restoreSpeed;
    ServoMotor* motor = scene.simulator().createServoMotor();
    motor->init(data);
    return motor;
}

void Cart::setThrottle(float throttle)
{
    for (GearedMotor* motor : drive) {
        motor->setThrottle(throttle);
    }
}

void Cart::setSteering(float degrees)
{
    for (ServoMotor* motor : steer) {
        motor->setDesiredAngle(degrees);
    }
}

Cart addCart(PhysicsScene& scene, const Vec3& centre, float r)
{
    const CarSettings car;
    Cart cart;
    const float across = car.halfTrack, along = car.halfWheelbase;
    const float corners[4][2] = {
        {-across, -along}, {across, -along}, {-across, along}, {across, along}};
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        const Vec3 at{centre.x + corners[i][0] * r, centre.y, centre.z + corners[i][1] * r};
        const float limit = front ? car.steeringLimit : 0.0f;
        cart.wheels[i] = addWheelPair(scene, at, r, -limit, limit);
    }
    const Vec3& size = car.chassisSize;
    cart.chassis = scene.addBox(centre, Vec3{size.x * r, size.y * r, size.z * r}, car.bodyMaterial);
    cart.chassis->setSleepiness(car.bodySleepiness);
    for (const WheelPair& pair : cart.wheels) {
        addFixedJoint(scene, pair.hub, cart.chassis);
    }
    for (int i = 0; i < 4; ++i) {
        cart.drive[i] = addGearedMotor(scene, cart.wheels[i].joint, 1, car.driveTorque * r,
                                       car.driveVelocity * r);
    }
    for (int i = 0; i < 2; ++i) {
        cart.steer[i] = addServoMotor(scene, cart.wheels[i].joint, 0, car.steeringTorque * r,
                                      car.steeringRestoreSpeed);
    }
    return cart;
}

Vec3 position(const Solid* solid)
{
    const Matrix44 t = solid->getTransform();
    return Vec3{t[12], t[13], t[14]};
}

Matrix44 relativePose(const Solid* a, const Solid* b)
{
    const Matrix44 ta = a->getTransform();
    const Matrix44 tb = b->getTransform();
    Matrix44 inverse;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            inverse[4 * column + row] = ta.at(column, row);
        }
    }
    for (int row = 0; row < 3; ++row) {
        inverse[12 + row] = -(inverse.at(row, 0) * ta[12] + inverse.at(row, 1) * ta[13] +
                              inverse.at(row, 2) * ta[14]);
    }
    Matrix44 m;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += inverse.at(row, k) * tb.at(k, column);
            }
            m[4 * column + row] = sum;
        }
    }
    return m;
}

Matrix44 rotationAbout(const Vec3& axis, float degrees)
{
    const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    const double x = axis.x / length, y = axis.y / length, z = axis.z / length;
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a), t = 1.0 - c;
    // Rodrigues' rotation, written as rows of the column-vector form.
    const double r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                            {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                            {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    Matrix44 m;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            m[4 * column + row] = static_cast<float>(r[row][column]);
        }
    }
    return m;
}
