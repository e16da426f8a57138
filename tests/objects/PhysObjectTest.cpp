#include "objects/PhysObject.h"
#include "app/WorldSettings.h"
#include "physics/BoxShapeData.h"
#include "physics/Simulator.h"
#include "physics/Solid.h"
#include "physics/SphereShapeData.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class PhysObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SoDB::init();
        root = new SoSeparator;
        root->ref();
        sim.reset(physics::createSimulator());
        WorldSettings().setUp(*sim);
    }
    void TearDown() override { root->unref(); }

    SoSeparator* root = nullptr;
    std::unique_ptr<physics::Simulator> sim;
};

// Rotation by angle (radians) about a unit axis, with a translation, in the
// engine layout (element 4 * column + row).
physics::Matrix44 pose(float ax, float ay, float az, float angle, float tx, float ty, float tz)
{
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const float r[3][3] = {{t * ax * ax + c, t * ax * ay - s * az, t * ax * az + s * ay},
                           {t * ax * ay + s * az, t * ay * ay + c, t * ay * az - s * ax},
                           {t * ax * az - s * ay, t * ay * az + s * ax, t * az * az + c}};
    physics::Matrix44 m;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m[4 * col + row] = r[row][col];
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
    return m;
}

// Where the engine puts a body-local point: R p + t, from the column-major
// elements.
SbVec3f engineApply(const physics::Matrix44& m, const SbVec3f& p)
{
    SbVec3f out;
    for (int row = 0; row < 3; ++row)
        out[row] = m.at(row, 0) * p[0] + m.at(row, 1) * p[1] + m.at(row, 2) * p[2] + m.at(row, 3);
    return out;
}

TEST_F(PhysObjectTest, UpdateCopiesTheSolidPoseIntoTheSceneMatrix)
{
    struct Case {
        const char* name;
        physics::Matrix44 pose;
    };
    const Case cases[] = {
        {"translated", pose(1, 0, 0, 0, 1, 2, 3)},
        {"rotated about y", pose(0, 1, 0, 0.7f, -4, 5, 6)},
        {"rotated about a skew axis", pose(0.48f, 0.6f, 0.64f, 2.1f, 10, -3, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysObject object(root, sim.get());
        object.setSeparator(new SoSeparator);
        object.getSolid()->setTransform(c.pose);
        object.update();

        const physics::Matrix44 engine = object.getSolid()->getTransform();
        const SbMatrix& scene = object.getTransformNode()->matrix.getValue();
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(scene[k / 4][k % 4], engine[k], 1e-6f) << "element " << k;

        const SbVec3f local(0.3f, -1.2f, 2.5f);
        SbVec3f drawn;
        scene.multVecMatrix(local, drawn);
        const SbVec3f simulated = engineApply(engine, local);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(drawn[i], simulated[i], 1e-4f);
    }
}

TEST_F(PhysObjectTest, TranslatedSolidGivesUnitRowsAndTranslationRow)
{
    PhysObject object(root, sim.get());
    object.getSolid()->setTransform(physics::Matrix44::translation(1, 2, 3));
    object.update();
    const SbMatrix expected(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1);
    EXPECT_TRUE(object.getTransformNode()->matrix.getValue().equals(expected, 1e-6f));
}

TEST_F(PhysObjectTest, SetPositionRestoresIdentityOrientationOnBothSides)
{
    PhysObject object(root, sim.get());
    object.getSolid()->setTransform(pose(0, 0, 1, 1.0f, 7, 8, 9));
    object.update();
    object.setPosition(-2, 4, 6);

    const SbMatrix expected(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -2, 4, 6, 1);
    EXPECT_TRUE(object.getTransformNode()->matrix.getValue().equals(expected, 1e-6f));
    const physics::Matrix44 engine = object.getSolid()->getTransform();
    const physics::Matrix44 want = physics::Matrix44::translation(-2, 4, 6);
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(engine[k], want[k], 1e-6f) << "element " << k;

    // Before any step, update reproduces what setPosition set.
    object.update();
    EXPECT_TRUE(object.getTransformNode()->matrix.getValue().equals(expected, 1e-6f));
}

// Counts the notifications that reach a node, as they happen (a sensor of
// priority 0 is triggered at once, not from the delay queue).
struct NotificationCount {
    explicit NotificationCount(SoNode* node) : sensor(&NotificationCount::seen, this)
    {
        sensor.setPriority(0);
        sensor.attach(node);
    }
    static void seen(void* data, SoSensor*) { ++static_cast<NotificationCount*>(data)->count; }
    SoNodeSensor sensor;
    int count = 0;
};

TEST_F(PhysObjectTest, UpdateNotifiesTheSceneOnlyWhenThePoseChanged)
{
    PhysObject object(root, sim.get());
    object.setSeparator(new SoSeparator);
    physics::SphereShapeData ball;
    object.setShapeData(&ball);
    object.setPosition(0, 10, 0);
    object.update();
    NotificationCount seen(root);

    // Less than a step: the body has not moved, so neither does its picture.
    sim->simulate(0.5f * sim->getStepSize());
    object.update();
    EXPECT_EQ(seen.count, 0);

    // The step completes and the body falls: the root hears of it once.
    sim->simulate(0.5f * sim->getStepSize());
    object.update();
    EXPECT_EQ(seen.count, 1);
    EXPECT_FLOAT_EQ(object.getTransformNode()->matrix.getValue()[3][1],
                    object.getSolid()->getTransform()[13]);
    EXPECT_LT(object.getSolid()->getTransform()[13], 10.0f);

    // A matrix written over from elsewhere is put back at the next update.
    object.getTransformNode()->matrix.setValue(SbMatrix::identity());
    const int afterOverwrite = seen.count;
    object.update();
    EXPECT_EQ(seen.count, afterOverwrite + 1);
    EXPECT_FLOAT_EQ(object.getTransformNode()->matrix.getValue()[3][1],
                    object.getSolid()->getTransform()[13]);
}

TEST_F(PhysObjectTest, ObjectWithoutSeparatorSimulatesAndKeepsItsTransformCurrent)
{
    PhysObject object(root, sim.get());
    physics::SphereShapeData ball;
    object.setShapeData(&ball);
    object.setPosition(0, 10, 0);
    sim->simulate(1.0f);
    object.update();

    EXPECT_EQ(object.getSeparator(), nullptr);
    EXPECT_EQ(root->getNumChildren(), 0);
    const float y = object.getTransformNode()->matrix.getValue()[3][1];
    const float g = WorldSettings().gravity.y;
    EXPECT_NEAR(y, 10 + 0.5f * g, 0.15f); // fell freely for one second
    EXPECT_FLOAT_EQ(y, object.getSolid()->getTransform()[13]);
}

TEST_F(PhysObjectTest, SceneBranchKeepsCallOrder)
{
    SoSeparator* sep = new SoSeparator;
    SoCube* earlier = new SoCube;
    sep->addChild(earlier);

    PhysObject object(root, sim.get());
    object.setSeparator(sep);
    SoMaterial* first = new SoMaterial;
    SoMaterial* second = new SoMaterial;
    SoCube* cube = new SoCube;
    object.setMaterial(first);
    object.setShape(cube);
    object.setMaterial(second);

    ASSERT_EQ(root->getNumChildren(), 1);
    EXPECT_EQ(root->getChild(0), sep);
    ASSERT_EQ(sep->getNumChildren(), 5);
    EXPECT_EQ(sep->getChild(0), earlier); // the transform does not move what was there
    EXPECT_EQ(sep->getChild(1), object.getTransformNode());
    EXPECT_EQ(sep->getChild(2), first);
    EXPECT_EQ(sep->getChild(3), cube);
    EXPECT_EQ(sep->getChild(4), second); // a second material is appended, not swapped
    EXPECT_EQ(object.getMaterial(), second);
    EXPECT_EQ(object.getShape(), cube);
}

TEST_F(PhysObjectTest, EachShapeDataAddsOneShape)
{
    PhysObject object(root, sim.get());
    physics::BoxShapeData box;
    physics::SphereShapeData ball;
    object.setShapeData(&box);
    object.setShapeData(&ball);
    EXPECT_EQ(object.getSolid()->getShapeCount(), 2);
    EXPECT_EQ(object.getShapeData(), &ball);

    object.setShapeData(nullptr);
    EXPECT_EQ(object.getSolid()->getShapeCount(), 2);
    EXPECT_EQ(object.getShapeData(), nullptr);
}

TEST_F(PhysObjectTest, StaticObjectDoesNotFall)
{
    PhysObject object(root, sim.get());
    physics::BoxShapeData box;
    object.setShapeData(&box);
    object.setPosition(0, 5, 0);
    object.setStatic(true);
    sim->simulate(2.0f);
    EXPECT_FLOAT_EQ(object.getSolid()->getTransform()[13], 5.0f);
}

} // namespace
