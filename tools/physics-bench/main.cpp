// Cost of the physics layer's internal step for a few scenes: run
//   physics-bench [--benchmark_filter=...]
// Each iteration is one internal step (simulate with exactly the step size).

#include "physics/BoxShapeData.h"
#include "physics/GearedMotor.h"
#include "physics/Joint.h"
#include "physics/MeshShapeData.h"
#include "physics/PlaneShapeData.h"
#include "physics/ServoMotor.h"
#include "physics/Simulator.h"
#include "physics/Solid.h"
#include "physics/SphereShapeData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace physics;

namespace {

constexpr float kStep = 0.02f;
// The terrain's grid: 64 by 95 cells over 64 by 128 units, 12160 triangles.
constexpr int kCellsX = 64;
constexpr int kCellsZ = 95;
constexpr float kSizeX = 64.0f;
constexpr float kSizeZ = 128.0f;
// Height of the mesh's hills. Kept low so that standing cars do not roll
// into each other: cars that touch share one island, which the direct
// solver handles at more than linear cost.
constexpr float kHill = 0.05f;
// Cars stand on a grid of 6 columns, with room between them.
constexpr int kCarColumns = 6;
constexpr float kCarSpacingX = 10.0f;
constexpr float kCarSpacingZ = 11.5f;

std::unique_ptr<Simulator> makeSimulator()
{
    std::unique_ptr<Simulator> sim(createSimulator());
    sim->setGravity(Vec3{0.0f, -9.81f, 0.0f});
    sim->setStepSize(kStep);
    sim->setMaxContacts(125);
    sim->setSolverAccuracy(4);
    sim->setStaticSleepingContactsEnabled(true);
    sim->setupContactGroups(0, 5, false);
    return sim;
}

/// Gentle hills over the terrain's grid, every triangle facing up.
struct Terrain {
    std::vector<float> vertices;
    std::vector<int> triangles;

    Terrain()
    {
        const float dx = kSizeX / kCellsX, dz = kSizeZ / kCellsZ;
        for (int v = 0; v <= kCellsZ; ++v) {
            for (int u = 0; u <= kCellsX; ++u) {
                const float x = u * dx, z = v * dz;
                vertices.insert(vertices.end(),
                                {x, kHill * std::sin(0.3f * x) * std::cos(0.2f * z), z});
            }
        }
        const int w = kCellsX + 1;
        for (int v = 0; v < kCellsZ; ++v) {
            for (int u = 0; u < kCellsX; ++u) {
                const int a = v * w + u, b = a + w;
                triangles.insert(triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
        }
    }
};

/// The ground as the program builds it: mesh and four walls on one static solid.
void addGround(Simulator& sim, const Terrain& terrain)
{
    Solid* ground = sim.createSolid();
    ground->setStatic(true);
    MeshShapeData mesh;
    mesh.vertices = terrain.vertices.data();
    mesh.numVertices = static_cast<int>(terrain.vertices.size() / 3);
    mesh.triangles = terrain.triangles.data();
    mesh.numTriangles = static_cast<int>(terrain.triangles.size() / 3);
    ground->addShape(mesh);
    const float walls[4][4] = {
        {0, 0, 1, 0}, {1, 0, 0, 0}, {-1, 0, 0, -kSizeX}, {0, 0, -1, -kSizeZ}};
    for (const auto& w : walls) {
        PlaneShapeData plane;
        plane.material = materials::wall;
        for (int i = 0; i < 4; ++i) {
            plane.abcd[i] = w[i];
        }
        ground->addShape(plane);
    }
}

Solid* addBody(Simulator& sim, const ShapeData& shape, float x, float y, float z)
{
    Solid* solid = sim.createSolid();
    solid->addShape(shape);
    solid->setTransform(Matrix44::translation(x, y, z));
    return solid;
}

void fix(Simulator& sim, Solid* a, Solid* b)
{
    JointData data;
    data.setType(JointType::Fixed);
    data.solid0 = a;
    data.solid1 = b;
    sim.createJoint()->init(data);
}

/// A car as the program builds it with wheel radius r: four sphere wheels
/// on hub boxes (wheel joints), chassis, deck and camera mount (fixed
/// joints), a geared motor per wheel and servos on the front wheels.
void addCar(Simulator& sim, float x, float y, float z, float r)
{
    Material wheelMaterial = materials::base;
    wheelMaterial.friction = 1.0f;
    SphereShapeData wheel;
    wheel.radius = r;
    wheel.material = wheelMaterial;
    BoxShapeData hub;
    hub.dimensions = Vec3{r / 2, r / 2, r / 2};
    const float corners[4][2] = {{-1.5f, -1.7f}, {1.5f, -1.7f}, {-1.5f, 1.7f}, {1.5f, 1.7f}};
    Solid* hubs[4];
    Joint* wheelJoints[4];
    for (int i = 0; i < 4; ++i) {
        const float cx = x + corners[i][0] * r, cz = z + corners[i][1] * r;
        Solid* w = addBody(sim, wheel, cx, y, cz);
        hubs[i] = addBody(sim, hub, cx, y, cz);
        JointData data;
        data.setType(JointType::Wheel);
        data.solid0 = hubs[i];
        data.solid1 = w;
        data.anchor = Vec3{cx, y, cz};
        data.axis[0].direction = Vec3{0, 1, 0};
        data.axis[0].limitsEnabled = true;
        data.axis[0].lowLimit = i < 2 ? -20.0f : 0.0f;
        data.axis[0].highLimit = i < 2 ? 20.0f : 0.0f;
        data.axis[0].limitHardness = 0.0f;
        data.axis[0].limitBounciness = 0.0f;
        data.axis[1].direction = Vec3{1, 0, 0};
        data.axis[1].limitsEnabled = true;
        data.axis[1].limitHardness = 0.0f;
        wheelJoints[i] = sim.createJoint();
        wheelJoints[i]->init(data);
    }
    BoxShapeData chassisShape;
    chassisShape.dimensions = Vec3{0.8f * r, 1.2f * r, 4.8f * r};
    chassisShape.material = materials::base;
    Solid* chassis = sim.createSolid();
    chassis->setSleepiness(0.0f);
    chassis->addShape(chassisShape);
    chassis->setTransform(Matrix44::translation(x, y, z));
    for (Solid* h : hubs) {
        fix(sim, h, chassis);
    }
    BoxShapeData deckShape;
    deckShape.dimensions = Vec3{3.0f * r, 0.1f * r, 5.5f * r};
    deckShape.material = materials::base;
    Solid* deck = sim.createSolid();
    deck->setSleepiness(0.0f);
    deck->addShape(deckShape);
    deck->setTransform(Matrix44::translation(x, y + 1.1f * r, z));
    fix(sim, deck, chassis);
    BoxShapeData mountShape;
    mountShape.dimensions = Vec3{r / 10, r / 10, r / 10};
    mountShape.contactGroup = 5;
    fix(sim, addBody(sim, mountShape, x, y + 6.0f * r, z + 10.0f * r), chassis);

    GearedMotorData drive;
    drive.jointAxisNum = 1;
    drive.maxTorque = 170.0f * r;
    drive.maxVelocity = 700.0f * r;
    for (Joint* j : wheelJoints) {
        drive.joint = j;
        sim.createGearedMotor()->init(drive);
    }
    ServoMotorData steer;
    steer.maxTorque = 1500.0f * r;
    steer.restoreSpeed = 0.9f;
    for (int i = 0; i < 2; ++i) {
        steer.joint = wheelJoints[i];
        sim.createServoMotor()->init(steer);
    }
}

void runSteps(benchmark::State& state, Simulator& sim)
{
    for (auto _ : state) {
        sim.simulate(kStep);
    }
    state.counters["contacts"] = sim.getContactCount();
    state.counters["pairs"] = sim.getShapePairCount();
}

/// A plane, ten spheres and ten boxes resting on it, all kept awake.
void BM_SimpleScene(benchmark::State& state)
{
    auto sim = makeSimulator();
    Solid* ground = sim->createSolid();
    ground->setStatic(true);
    ground->addShape(PlaneShapeData());
    for (int i = 0; i < 10; ++i) {
        SphereShapeData sphere;
        addBody(*sim, sphere, 3.0f * i, 1.0f, 0.0f)->setSleepiness(0.0f);
        BoxShapeData box;
        addBody(*sim, box, 3.0f * i, 0.5f, 4.0f)->setSleepiness(0.0f);
    }
    sim->simulate(1.0f);
    runSteps(state, *sim);
}
BENCHMARK(BM_SimpleScene)->Unit(benchmark::kMicrosecond);

/// Ten spheres rolling on the terrain-sized mesh inside its walls.
void BM_SpheresOnMesh(benchmark::State& state)
{
    Terrain terrain;
    auto sim = makeSimulator();
    addGround(*sim, terrain);
    for (int i = 0; i < 10; ++i) {
        SphereShapeData sphere;
        sphere.radius = 1.5f;
        addBody(*sim, sphere, 6.0f + 5.0f * i, 2.5f, 10.0f + 11.0f * i)->setSleepiness(0.0f);
    }
    sim->simulate(1.0f);
    runSteps(state, *sim);
}
BENCHMARK(BM_SpheresOnMesh)->Unit(benchmark::kMicrosecond);

/// state.range(0) cars standing on the mesh (wheel radius 1.5), apart.
void BM_CarsOnMesh(benchmark::State& state)
{
    Terrain terrain;
    auto sim = makeSimulator();
    addGround(*sim, terrain);
    const int cars = static_cast<int>(state.range(0));
    for (int i = 0; i < cars; ++i) {
        addCar(*sim, 7.0f + kCarSpacingX * (i % kCarColumns), 2.5f,
               6.0f + kCarSpacingZ * (i / kCarColumns), 1.5f);
    }
    sim->simulate(2.0f);
    runSteps(state, *sim);
    state.counters["per car"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * cars,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CarsOnMesh)->Arg(2)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
