#include "PhysicsScene.h"

#include "tools/support/MemoryUsage.h"

#include <ode/memory.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>

using namespace physics;

namespace {

// Bytes ODE holds through its allocator (bodies, geometries, joints, the
// contact group's blocks, the solver's arena) while the counter is in.
std::atomic<long long> odeBytes{0};

void* countedAlloc(dsizeint size)
{
    odeBytes += static_cast<long long>(size);
    return std::malloc(size);
}

void* countedRealloc(void* ptr, dsizeint oldSize, dsizeint newSize)
{
    odeBytes += static_cast<long long>(newSize) - static_cast<long long>(oldSize);
    return std::realloc(ptr, newSize);
}

void countedFree(void* ptr, dsizeint size)
{
    odeBytes -= static_cast<long long>(size);
    std::free(ptr);
}

/// Counts ODE's allocations for as long as it lives.
class OdeAllocationCounter {
public:
    OdeAllocationCounter()
    {
        dSetAllocHandler(countedAlloc);
        dSetReallocHandler(countedRealloc);
        dSetFreeHandler(countedFree);
    }
    ~OdeAllocationCounter()
    {
        dSetAllocHandler(nullptr);
        dSetReallocHandler(nullptr);
        dSetFreeHandler(nullptr);
    }
    long long bytes() const { return odeBytes; }
};

float gentleHills(float x, float z)
{
    return 0.3f * std::sin(0.2f * x) * std::cos(0.15f * z);
}

} // namespace

TEST(Memory, StaysFlatOverALongRunWithContactsEveryStep)
{
    OdeAllocationCounter counter;
    {
        PhysicsScene scene;
        GridMesh mesh(64, 95, 1.0f, 128.0f / 95.0f, gentleHills);
        mesh.addTo(scene.ground());
        // Walled in, as the program's ground is, so that nothing rolls off.
        scene.addGroundPlane(0.0f, 0.0f, 1.0f, 0.0f, materials::wall);
        scene.addGroundPlane(1.0f, 0.0f, 0.0f, 0.0f, materials::wall);
        scene.addGroundPlane(-1.0f, 0.0f, 0.0f, -64.0f, materials::wall);
        scene.addGroundPlane(0.0f, 0.0f, -1.0f, -128.0f, materials::wall);
        Solid* balls[10];
        for (int i = 0; i < 10; ++i) {
            balls[i] = scene.addSphere(Vec3{5.0f + 5.0f * i, 2.0f, 20.0f + 8.0f * i}, 1.0f);
            balls[i]->setSleepiness(0.0f);
        }
        // Warm up: the solver's arena and the contact group reach their size.
        scene.run(1.0, 0.02f);
        const long long odeBefore = counter.bytes();
#if !defined(__SANITIZE_ADDRESS__)
        const long heapBefore = MemoryUsage::heapInUseKb();
#endif
        // Contacts kept from step to step would grow ODE's memory at once
        // (and make every later step slower), so check early.
        scene.run(1.0, 0.02f);
        ASSERT_EQ(counter.bytes(), odeBefore);

        // 5000 more steps, each making and dropping its contacts.
        long contactTotal = 0;
        scene.run(100.0, 0.02f, [&] { contactTotal += scene.simulator().getContactCount(); });
        EXPECT_GE(contactTotal, 10 * 5000);
        // Contacts piling up from step to step would hold ODE's memory.
        EXPECT_EQ(counter.bytes(), odeBefore);
#if !defined(__SANITIZE_ADDRESS__)
        // The layer's own allocations besides ODE's: nothing may pile up
        // from step to step (210 bytes kept a step fail this). The heap in
        // use, unlike the resident size, moves only with what is allocated.
        // Under the address sanitizer glibc's allocator does not see the
        // program's.
        EXPECT_LT(MemoryUsage::heapInUseKb() - heapBefore, 1024);
#endif
        for (Solid* ball : balls) {
            EXPECT_NEAR(position(ball).y, 1.0f, 0.6f);
        }
    }
    // Releasing the simulator gives back what it took.
    EXPECT_LE(counter.bytes(), 0);
}

TEST(Memory, SimulatorsComeAndGoInOneProcess)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        PhysicsScene first;
        first.addGroundPlane(0.0f, 1.0f, 0.0f, 0.0f);
        Solid* ball = first.addSphere(Vec3{0.0f, 3.0f, 0.0f}, 1.0f);
        {
            // A second simulator alongside, gone before the first.
            PhysicsScene second;
            GridMesh mesh(4, 4, 1.0f, 1.0f, [](float, float) { return 0.0f; });
            mesh.addTo(second.ground());
            Solid* other = second.addSphere(Vec3{2.0f, 3.0f, 2.0f}, 1.0f);
            second.run(2.0);
            EXPECT_NEAR(position(other).y, 1.0f, 0.05f);
        }
        first.run(2.0);
        EXPECT_NEAR(position(ball).y, 1.0f, 0.05f);
    }
}
