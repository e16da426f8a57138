// The physics layer's internal step on small scenes of its own, without the
// demo: each iteration is one internal step (simulate with exactly the step
// size), after a simulated second in which the bodies came to rest.

#include "app/WorldSettings.h"
#include "physics/BoxShapeData.h"
#include "physics/MeshShapeData.h"
#include "physics/PlaneShapeData.h"
#include "physics/Simulator.h"
#include "physics/Solid.h"
#include "physics/SphereShapeData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float stepSize = WorldSettings().stepSize;
// A grid like the terrain's: 64 by 95 cells over 64 by 128 units, 12160
// triangles, all facing up.
constexpr int cellsX = 64;
constexpr int cellsZ = 95;
constexpr float sizeX = 64.0f;
constexpr float sizeZ = 128.0f;
// Height of the hills, low enough that resting spheres stay where they are.
constexpr float hill = 0.05f;

/// A simulator set up as the demo's world.
std::unique_ptr<physics::Simulator> makeSimulator()
{
    std::unique_ptr<physics::Simulator> sim(physics::createSimulator());
    WorldSettings().setUp(*sim);
    return sim;
}

/// Gentle hills over the terrain's grid.
struct GentleMesh {
    std::vector<float> vertices;
    std::vector<int> triangles;

    GentleMesh()
    {
        const float dx = sizeX / cellsX, dz = sizeZ / cellsZ;
        for (int v = 0; v <= cellsZ; ++v) {
            for (int u = 0; u <= cellsX; ++u) {
                const float x = u * dx, z = v * dz;
                vertices.insert(vertices.end(),
                                {x, hill * std::sin(0.3f * x) * std::cos(0.2f * z), z});
            }
        }
        const int w = cellsX + 1;
        for (int v = 0; v < cellsZ; ++v) {
            for (int u = 0; u < cellsX; ++u) {
                const int a = v * w + u, b = a + w;
                triangles.insert(triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
        }
    }
};

physics::Solid* addBody(physics::Simulator& sim, const physics::ShapeData& shape, float x, float y,
                        float z)
{
    physics::Solid* solid = sim.createSolid();
    solid->addShape(shape);
    solid->setTransform(physics::Matrix44::translation(x, y, z));
    solid->setSleepiness(0.0f);
    return solid;
}

void runSteps(benchmark::State& state, physics::Simulator& sim)
{
    sim.simulate(1.0f);
    for (auto _ : state)
        sim.simulate(stepSize);
    state.counters["contacts"] = sim.getContactCount();
    state.counters["pairs"] = sim.getShapePairCount();
}

/// A plane, ten spheres and ten boxes resting on it, all kept awake.
void StepSimpleScene(benchmark::State& state)
{
    auto sim = makeSimulator();
    physics::Solid* ground = sim->createSolid();
    ground->setStatic(true);
    ground->addShape(physics::PlaneShapeData());
    for (int i = 0; i < 10; ++i) {
        addBody(*sim, physics::SphereShapeData(), 3.0f * i, 1.0f, 0.0f);
        addBody(*sim, physics::BoxShapeData(), 3.0f * i, 0.5f, 4.0f);
    }
    runSteps(state, *sim);
}
BENCHMARK(StepSimpleScene)->Name("Step/SimpleScene")->Unit(benchmark::kMicrosecond);

/// Ten spheres of the wheels' size resting on the terrain-sized mesh.
void StepSpheresOnMesh(benchmark::State& state)
{
    const GentleMesh mesh;
    auto sim = makeSimulator();
    physics::Solid* ground = sim->createSolid();
    ground->setStatic(true);
    physics::MeshShapeData shape;
    shape.vertices = mesh.vertices.data();
    shape.numVertices = static_cast<int>(mesh.vertices.size() / 3);
    shape.triangles = mesh.triangles.data();
    shape.numTriangles = static_cast<int>(mesh.triangles.size() / 3);
    ground->addShape(shape);
    for (int i = 0; i < 10; ++i) {
        physics::SphereShapeData sphere;
        sphere.radius = 1.5f;
        addBody(*sim, sphere, 6.0f + 5.0f * i, 2.5f, 10.0f + 11.0f * i);
    }
    runSteps(state, *sim);
}
BENCHMARK(StepSpheresOnMesh)->Name("Step/SpheresOnMesh")->Unit(benchmark::kMicrosecond);

} // namespace
