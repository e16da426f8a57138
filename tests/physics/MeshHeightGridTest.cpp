// The mesh height grid leaves out shape-mesh tests: it must never leave out
// one that ODE answers with a contact. Checked against ODE's own tests on a
// hilly mesh, placed as built and moved and turned, with boxes and spheres
// of many sizes and turns strewn over and around it.

#include "physics/ode/MeshHeightGrid.h"

#include <gtest/gtest.h>
#include <ode/ode.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A hilly sheet of columns x rows cells, one unit each, two triangles per
// cell, in the x-z plane.
struct Hills {
    static constexpr int columns = 30;
    static constexpr int rows = 20;
    std::vector<float> vertices;
    std::vector<int> triangles;

    Hills()
    {
        for (int j = 0; j <= rows; ++j) {
            for (int i = 0; i <= columns; ++i) {
                const float x = static_cast<float>(i);
                const float z = static_cast<float>(j);
                vertices.insert(vertices.end(), {x, static_cast<float>(height(x, z)), z});
            }
        }
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                const int a = j * (columns + 1) + i;
                const int b = a + 1;
                const int c = a + columns + 1;
                const int d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        }
    }
    /// The hills' height, which the triangles follow to within a few tenths.
    static double height(double x, double z)
    {
        return 2.0 * std::sin(x / 3.0) * std::cos(z / 4.0) + 0.4 * std::sin(1.7 * x + 0.9 * z);
    }
    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

class MeshHeightGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dInitODE2(0);
        data = dGeomTriMeshDataCreate();
        dGeomTriMeshDataBuildSingle(data, hills.vertices.data(), 3 * sizeof(float),
                                    hills.vertexCount(), hills.triangles.data(),
                                    static_cast<int>(hills.triangles.size()), 3 * sizeof(int));
        mesh = dCreateTriMesh(nullptr, data, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        dGeomDestroy(mesh);
        dGeomTriMeshDataDestroy(data);
        dCloseODE();
    }

    struct Tally {
        int contacts = 0; ///< shapes ODE found touching the mesh
        int missed = 0;   ///< of those, shapes the grid said were clear
        int cleared = 0;  ///< shapes the grid said were clear
    };

    /// Strews boxes and spheres over the mesh where it lies and counts what
    /// ODE and the grid say of each. Grazing (the mesh unmoved only): each
    /// shape's lowest point within a few tenths of the hills, above or below,
    /// where a grid that cleared too much would clear shapes that touch.
    Tally strew(const physics::MeshHeightGrid& grid, unsigned seed, bool grazing)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        Tally tally;
        dContactGeom contacts[16];
        for (int n = 0; n < 3000; ++n) {
            const bool box = n % 2 == 0;
            dGeomID shape = box ? dCreateBox(nullptr, 0.1 + 4 * unit(random),
                                             0.05 + 2 * unit(random), 0.1 + 4 * unit(random))
                                : dCreateSphere(nullptr, 0.05 + 2 * unit(random));
            // Over the sheet and a little beside it, from under the lowest
            // hill to above the highest, in the mesh's coordinates.
            const dReal local[3] = {-3 + (Hills::columns + 6) * unit(random), -4 + 8 * unit(random),
                                    -3 + (Hills::rows + 6) * unit(random)};
            dVector3 world;
            dGeomGetRelPointPos(mesh, 0, 0, 0, world); // the mesh's origin
            const dReal* r = dGeomGetRotation(mesh);
            for (int row = 0; row < 3; ++row)
                world[row] +=
                    r[4 * row] * local[0] + r[4 * row + 1] * local[1] + r[4 * row + 2] * local[2];
            dGeomSetPosition(shape, world[0], world[1], world[2]);
            dMatrix3 turn;
            dRFromAxisAndAngle(turn, unit(random) - 0.5, unit(random) - 0.5, unit(random) - 0.5,
                               6.3 * unit(random));
            dGeomSetRotation(shape, turn);
            if (grazing) {
                dReal bounds[6];
                dGeomGetAABB(shape, bounds);
                const dReal lowest = bounds[2] - world[1];
                dGeomSetPosition(shape, world[0],
                                 Hills::height(world[0], world[2]) - lowest +
                                     0.6 * (unit(random) - 0.5),
                                 world[2]);
            }

            const bool touching = dCollide(mesh, shape, 16, contacts, sizeof(dContactGeom)) > 0;
            const bool clear = !grid.mayTouch(mesh, shape);
            tally.contacts += touching;
            tally.missed += touching && clear;
            tally.cleared += clear;
            dGeomDestroy(shape);
        }
        return tally;
    }

    Hills hills;
    dTriMeshDataID data = nullptr;
    dGeomID mesh = nullptr;
};

TEST_F(MeshHeightGridTest, ClearsNoShapeThatOdeFindsTouching)
{
    const physics::MeshHeightGrid grid(hills.vertices.data(), hills.vertexCount(),
                                       hills.triangles.data(), hills.triangleCount());
    struct Case {
        const char* what;
        unsigned seed;
        bool grazing;
        bool turned; ///< stood on its edge, turned and moved: its thin axis
                     ///< is no longer the world's vertical
        int leastCleared;
    };
    const Case cases[] = {
        {"shapes strewn over the mesh as built", 1, false, false, 500},
        {"shapes grazing the mesh", 3, true, false, 100},
        {"shapes strewn over the mesh placed elsewhere", 2, false, true, 500},
    };
    for (const Case& c : cases) {
        dMatrix3 rotation;
        dRSetIdentity(rotation);
        if (c.turned)
            dRFromEulerAngles(rotation, 1.2, 0.4, -0.7);
        dGeomSetRotation(mesh, rotation);
        dGeomSetPosition(mesh, c.turned ? 40 : 0, c.turned ? -7 : 0, c.turned ? 12 : 0);
        const Tally tally = strew(grid, c.seed, c.grazing);
        EXPECT_EQ(tally.missed, 0) << c.what;
        // Both answers come often enough for the check to mean something.
        EXPECT_GT(tally.contacts, 500) << c.what;
        EXPECT_GT(tally.cleared, c.leastCleared) << c.what;
    }
}

TEST_F(MeshHeightGridTest, ClearsShapesBesideOrAboveTheMesh)
{
    const physics::MeshHeightGrid grid(hills.vertices.data(), hills.vertexCount(),
                                       hills.triangles.data(), hills.triangleCount());
    dGeomID ball = dCreateSphere(nullptr, 0.5);
    dGeomSetPosition(ball, -5, 0, 5); // beside the sheet
    EXPECT_FALSE(grid.mayTouch(mesh, ball));
    dGeomSetPosition(ball, 15, 4, 10); // above the highest hill
    EXPECT_FALSE(grid.mayTouch(mesh, ball));
    dGeomSetPosition(ball, 15, 0, 10); // in the hills
    EXPECT_TRUE(grid.mayTouch(mesh, ball));
    dGeomDestroy(ball);
}

TEST_F(MeshHeightGridTest, AnEmptyGridLeavesEveryTestToOde)
{
    const physics::MeshHeightGrid grid;
    dGeomID ball = dCreateSphere(nullptr, 0.5);
    dGeomSetPosition(ball, -50, 50, 5);
    EXPECT_TRUE(grid.mayTouch(mesh, ball));
    dGeomDestroy(ball);
}

} // namespace
