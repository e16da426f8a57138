// The program's window in this process, on a private X server: the real
// World, start-up scene and overlay, wired to the render area as start-up
// wires them, and driven through the window layer's own keys. The World is
// held still unless a test lets it run, so that every picture can be told in
// advance.

#include "tests/scene/SceneFixture.h"
#include "tests/window/WindowToolkit.h"
#include "tests/window/XSession.h"

#include "app/ProgramOverlay.h"
#include "physics/ContactPoint.h"
#include "physics/Simulator.h"
#include "window/Overlay.h"
#include "window/PhysicsView.h"
#include "window/RenderArea.h"
#include "window/WindowSystem.h"

#include <Inventor/SbViewVolume.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <X11/keysym.h>

namespace {

using namespace scene_test;
using Clock = std::chrono::steady_clock;

constexpr const char* title = "Program window probe";
/// How long any one wait may take; only a fault takes this long.
constexpr std::chrono::seconds patience{30};

void processEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

/// The physics view's contact colour, as the unlit view draws it.
bool isContactColour(QRgb c)
{
    const SbColor want = PhysicsView::colourOf(PhysicsView::Contacts);
    return std::abs(qRed(c) - 255 * want[0]) < 30 && std::abs(qGreen(c) - 255 * want[1]) < 30 &&
           std::abs(qBlue(c) - 255 * want[2]) < 30;
}

/// Whether the contact colour is within a pixel of (x, y).
bool contactColourAround(const QImage& picture, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (picture.valid(x + dx, y + dy) && isContactColour(picture.pixel(x + dx, y + dy)))
                return true;
    return false;
}

/// Every solid's pose, to the last bit.
std::vector<physics::Matrix44> posesOf(const physics::Simulator& simulator)
{
    std::vector<physics::Matrix44> poses;
    for (int i = 0; i < simulator.getSolidCount(); ++i)
        poses.push_back(simulator.getSolid(i)->getTransform());
    return poses;
}

bool samePoses(const std::vector<physics::Matrix44>& a, const std::vector<physics::Matrix44>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(a[i].m, b[i].m, sizeof a[i].m) != 0)
            return false;
    return true;
}

/// The scene graph as a file would hold it: every node, in order, with every
/// field's value.
std::string written(SoNode* root)
{
    SoOutput out;
    out.setBuffer(nullptr, 0, std::realloc);
    SoWriteAction write(&out);
    write.apply(root);
    void* buffer = nullptr;
    size_t size = 0;
    out.getBuffer(buffer, size);
    std::string text(static_cast<const char*>(buffer), size);
    std::free(buffer);
    return text;
}

class ProgramWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        WindowToolkit& toolkit = WindowToolkit::shared("program-window-test");
        ASSERT_TRUE(toolkit.server->isRunning()) << toolkit.server->failure();
        ASSERT_NE(toolkit.window, nullptr) << "no main window";
        session = std::make_unique<XSession>(toolkit.server->displayName());
        ASSERT_TRUE(session->isOpen());
        ASSERT_TRUE(session->hasXTest());

        world = keep(new World);
        world->initScene();
        world->pause();
        scene = keep(new Scene(world));
        scene->assemble();
        // As start-up wires it.
        overlay = std::make_unique<ProgramOverlay>(*world, *scene);
        area = std::make_unique<RenderArea>(toolkit.window, nullptr, true, true, true);
        area->setSceneGraph(world->root);
        area->setOverlay(&overlay->getOverlay(), overlay->controls());
        area->setTitle(title);
        area->show();
        WindowSystem::show(toolkit.window);

        id = session->findWindow(title, patience, processEvents);
        ASSERT_NE(id, 0u) << "no window titled '" << title << "'";
        const auto deadline = Clock::now() + patience;
        while (!session->geometry(id).viewable || area->getFramesDrawn() == 0) {
            ASSERT_LT(Clock::now(), deadline) << "the window was not shown and drawn in time";
            processEvents();
        }
        session->focus(id);
        ASSERT_TRUE(session->roundTrip(id, patience, processEvents));
    }

    void TearDown() override
    {
        area.reset();
        overlay.reset();
        if (world != nullptr)
            world->pause();
    }

    /// Does act, waits until the area has drawn a frame after it and the
    /// window shows it, and returns the window's picture.
    QImage pictureAfter(const std::function<void()>& act)
    {
        const int before = area->getFramesDrawn();
        act();
        EXPECT_TRUE(session->roundTrip(id, patience, processEvents));
        const auto deadline = Clock::now() + patience;
        while (area->getFramesDrawn() == before && Clock::now() < deadline)
            processEvents();
        EXPECT_GT(area->getFramesDrawn(), before) << "no frame was drawn";
        // The frame's pixels went to the server before the answer to this.
        EXPECT_TRUE(session->roundTrip(id, patience, processEvents));
        return session->screenshot(id);
    }

    QImage pictureAfterKey(XSession::KeySymbol key)
    {
        return pictureAfter([&] { session->tapKey(key); });
    }

    /// Runs the loop until done holds, or patience has passed; says whether
    /// it held.
    bool waitUntil(const std::function<bool()>& done)
    {
        const auto deadline = Clock::now() + patience;
        while (!done()) {
            if (Clock::now() >= deadline)
                return false;
            processEvents();
        }
        return true;
    }

    void advance(double seconds)
    {
        for (long i = 0; i < std::lround(seconds / frame); ++i)
            world->advance(frame);
    }

    std::unique_ptr<XSession> session;
    World* world = nullptr;
    Scene* scene = nullptr;
    std::unique_ptr<ProgramOverlay> overlay;
    std::unique_ptr<RenderArea> area;
    XSession::WindowId id = 0;
};

// With the panel and the physics view hidden, the start-up picture is the
// picture of the area without any overlay, pixel for pixel; shown and
// hidden again, too.
TEST_F(ProgramWindow, HiddenPanelAndViewLeaveTheStartUpPictureAsItIs)
{
    const QImage plain = pictureAfter([&] { area->setOverlay(nullptr); });
    const QImage hidden =
        pictureAfter([&] { area->setOverlay(&overlay->getOverlay(), overlay->controls()); });
    ASSERT_FALSE(plain.isNull());
    EXPECT_TRUE(hidden == plain) << "the hidden overlay changed the picture";

    const QImage panel = pictureAfterKey(XK_F1);
    EXPECT_FALSE(panel == plain) << "F1 showed no panel";
    const QImage both = pictureAfterKey(XK_F2);
    EXPECT_FALSE(both == panel) << "F2 showed no physics view";
    pictureAfterKey(XK_F1);
    const QImage hiddenAgain = pictureAfterKey(XK_F2);
    EXPECT_TRUE(hiddenAgain == plain) << "hidden again, the overlay left something drawn";
}

// The wheels' contact points of the last step, projected through the
// scene's camera, are where the physics view draws them in its contact
// colour, and only when it is shown.
TEST_F(ProgramWindow, ThePhysicsViewShowsTheWheelsContactsWhereTheyAre)
{
    // Settled on their wheels, the follow camera behind the second car.
    const QImage without = pictureAfter([&] { advance(1.5); });
    const QImage with = pictureAfterKey(XK_F2);
    ASSERT_FALSE(with.isNull());
    ASSERT_EQ(with.size(), without.size());

    const QWidget* gl = area->getWidget();
    const float width = gl->width(), height = gl->height();
    const SbViewVolume volume = world->camera->getViewVolume(width / height);
    int looked = 0, seenWith = 0, seenWithout = 0;
    for (const physics::ContactPoint& contact : world->simulator->getLastContacts()) {
        bool ofAWheel = false;
        for (const Car* car : world->cars)
            for (Car::Corner corner : Car::corners) {
                const physics::Solid* wheel = car->getWheel(corner)->getSolid();
                ofAWheel = ofAWheel || contact.first == wheel || contact.second == wheel;
            }
        const SbVec3f at(contact.position.x, contact.position.y, contact.position.z);
        SbVec3f screen;
        volume.projectToScreen(at, screen);
        const int x = static_cast<int>(std::lround(screen[0] * width));
        const int y = static_cast<int>(std::lround((1 - screen[1]) * height));
        if (!ofAWheel || x < 2 || y < 2 || x > width - 3 || y > height - 3)
            continue;
        ++looked;
        seenWith += contactColourAround(with, x, y);
        seenWithout += contactColourAround(without, x, y);
    }
    // The second car's four wheels are in view, at least.
    EXPECT_GE(looked, 4);
    EXPECT_EQ(seenWith, looked) << "contacts not drawn where they are";
    EXPECT_EQ(seenWithout, 0) << "the contact colour where the view is hidden";
}

// P stops every step: nothing moves while frames are drawn. O takes exactly
// one step of a frame interval with the keys held then. P again runs the
// steps from a fresh clock: the pause is not simulated.
TEST_F(ProgramWindow, PausedNothingMovesOStepsOnceAndResumingDoesNotJump)
{
    world->resume();
    ASSERT_TRUE(waitUntil([&] { return world->simulator->getSimulatedTime() > 0.3; }))
        << "the world did not run";
    session->tapKey(XK_p);
    ASSERT_TRUE(waitUntil([&] { return world->isPaused(); })) << "P did not pause";
    const auto pausedAt = Clock::now();
    const std::vector<physics::Matrix44> poses = posesOf(*world->simulator);
    const double time = world->simulator->getSimulatedTime();
    const SbVec3f eye = world->camera->position.getValue();

    // Frames go on being drawn (the panel shown and hidden) for a second
    // and more; not a body, nor the clock, nor the camera moves.
    int frames = 0;
    while (Clock::now() - pausedAt < std::chrono::milliseconds(1200) || frames < 4) {
        pictureAfterKey(XK_F1);
        ++frames;
        ASSERT_TRUE(samePoses(posesOf(*world->simulator), poses)) << "moved at frame " << frames;
        ASSERT_EQ(world->simulator->getSimulatedTime(), time);
        ASSERT_EQ(world->camera->position.getValue(), eye);
    }

    // O with the left arrow held: each step steers one step further left.
    session->pressKey(XK_Left);
    ASSERT_TRUE(session->roundTrip(id, patience, processEvents));
    Car* car = world->activeCar;
    const int straight = car->getSteerAngle();
    for (int step = 1; step <= 3; ++step) {
        session->tapKey(XK_o);
        const int want = straight - step * Car::steerStep;
        EXPECT_TRUE(waitUntil([&] { return car->getSteerAngle() == want; }))
            << "after O number " << step << " the steering is " << car->getSteerAngle();
    }
    session->releaseKey(XK_Left);
    ASSERT_TRUE(session->roundTrip(id, patience, processEvents));
    EXPECT_EQ(car->getSteerAngle(), straight - 3 * Car::steerStep) << "a step ran unasked";
    // Three frame intervals in whole internal steps, the rest carried.
    const float stepSize = world->simulator->getStepSize();
    const double stepped = world->simulator->getSimulatedTime() - time;
    EXPECT_NEAR(stepped, 3 * frame, stepSize);
    EXPECT_FALSE(samePoses(posesOf(*world->simulator), poses)) << "O moved nothing";

    const double pause = std::chrono::duration<double>(Clock::now() - pausedAt).count();
    const double before = world->simulator->getSimulatedTime();
    const auto resumed = Clock::now();
    session->tapKey(XK_p);
    ASSERT_TRUE(waitUntil([&] { return world->simulator->getSimulatedTime() > before; }))
        << "P did not resume";
    const double since = std::chrono::duration<double>(Clock::now() - resumed).count();
    const double jumped = world->simulator->getSimulatedTime() - before;
    // At most the time since resuming, and a step's carry; the pause was
    // longer than a second.
    EXPECT_LE(jumped, since + stepSize) << "after a pause of " << pause << " s";
    EXPECT_LT(jumped, pause / 2);
}

// R sets the active car, lying on its roof, back on its wheels at once, its
// pictures with it, while the world is paused.
TEST_F(ProgramWindow, RRightsTheActiveCar)
{
    advance(1.0);
    Car* car = world->activeCar;
    const SbVec3f centre = positionOf(car->getChassis());
    car->setDown(SbRotation(SbVec3f(0, 0, 1), float(M_PI)), centre + SbVec3f(0, 2, 0));
    advance(2.0);
    ASSERT_LT(axisOf(car->getChassis(), 1)[1], -0.9f) << "the car did not come to lie on its roof";

    pictureAfterKey(XK_r);
    EXPECT_GT(axisOf(car->getChassis(), 1)[1], 0.999f) << "R did not right the car";
    const physics::Matrix44 pose = car->getChassis()->getSolid()->getTransform();
    const SbMatrix& shown = car->getChassis()->getTransformNode()->matrix.getValue();
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(shown[k / 4][k % 4], pose[k]) << "the chassis's picture is not where it is";
}

// With the panel and the view shown and drawn, the program's scene graph is
// what it was: the same children of the root in the same order, every node
// with the same values.
TEST_F(ProgramWindow, PanelAndViewLeaveTheProgramsSceneGraphAlone)
{
    advance(1.0);
    SoSeparator* root = world->root;
    std::vector<SoNode*> children;
    for (int i = 0; i < root->getNumChildren(); ++i)
        children.push_back(root->getChild(i));
    const std::string before = written(root);

    pictureAfterKey(XK_F1);
    pictureAfterKey(XK_F2);
    pictureAfter([&] { area->drawNow(); });

    std::vector<SoNode*> after;
    for (int i = 0; i < root->getNumChildren(); ++i)
        after.push_back(root->getChild(i));
    EXPECT_EQ(after, children);
    EXPECT_TRUE(written(root) == before) << "a node of the program's scene changed";
}

} // namespace
