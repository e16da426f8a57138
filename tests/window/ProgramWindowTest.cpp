// The program's window in this process, on a private X server: the real
// World, start-up scene and overlay, wired to the render area as start-up
// wires them, and driven through the window layer's own keys. The World is
// held still unless a test lets it run, so that every picture can be told in
// advance.

#include "tests/scene/SceneFixture.h"
#include "tests/window/WindowToolkit.h"
#include "tools/xharness/XSession.h"

#include "app/Checkpoint.h"
#include "app/ProgramOverlay.h"
#include "app/ProgramVersion.h"
#include "app/Recording.h"
#include "app/SessionRecorder.h"
#include "app/SessionReplay.h"
#include "app/base/LineReader.h"
#include "app/handSteppedWorld.h"
#include "physics/ContactPoint.h"
#include "physics/Simulator.h"
#include "tests/support/FileText.h"
#include "tools/xharness/TemporaryFolder.h"
#include "window/CameraRig.h"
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

/// Whether a pixel has a kind's colour, as the unlit physics view draws it.
bool isColourOf(PhysicsView::Kind kind, QRgb c)
{
    const SbColor want = PhysicsView::colourOf(kind);
    return std::abs(qRed(c) - 255 * want[0]) < 30 && std::abs(qGreen(c) - 255 * want[1]) < 30 &&
           std::abs(qBlue(c) - 255 * want[2]) < 30;
}

/// Whether a kind's colour is within a pixel of (x, y).
bool colourAround(const QImage& picture, PhysicsView::Kind kind, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (picture.valid(x + dx, y + dy) && isColourOf(kind, picture.pixel(x + dx, y + dy)))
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

        world = keep(handSteppedWorld());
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
        WindowToolkit::shared("program-window-test")
            .window->resize(WindowSystem::defaultWidth, WindowSystem::defaultHeight);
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

    CameraRig& cameras() { return overlay->getOverlay().getCameraRig(); }

    /// Where a point of the world is in the picture, pixels from its top
    /// left, through the camera the picture is drawn through; outside the
    /// picture if it is not in view.
    QPoint pixelOf(const SbVec3f& p)
    {
        const QWidget* gl = area->getWidget();
        const float width = gl->width(), height = gl->height();
        SbVec3f screen;
        cameras().camera().getViewVolume(width / height).projectToScreen(p, screen);
        if (screen[2] > 1.0f)
            return QPoint(-1, -1);
        return QPoint(static_cast<int>(std::lround(screen[0] * width)),
                      static_cast<int>(std::lround((1 - screen[1]) * height)));
    }

    bool inPicture(const QPoint& p)
    {
        return p.x() >= 0 && p.y() >= 0 && p.x() < area->getWidget()->width() &&
               p.y() < area->getWidget()->height();
    }

    /// Until the window has handled every event sent so far.
    bool handled() { return session->roundTrip(id, patience, processEvents); }

    /// A drag with a button from one pixel of the picture to another, in
    /// steps, each handled before the next.
    bool drag(unsigned button, const QPoint& from, const QPoint& to, int steps = 8)
    {
        session->movePointer(id, from.x(), from.y());
        session->pressButton(button);
        bool ok = handled();
        for (int i = 1; i <= steps && ok; ++i) {
            const QPoint at = from + (to - from) * i / steps;
            session->movePointer(id, at.x(), at.y());
            ok = handled();
        }
        session->releaseButton(button);
        return ok && handled();
    }

    /// Resizes the main window and waits until a frame of the new size is
    /// drawn.
    bool resizeTo(int width, int height)
    {
        QWidget* window = WindowToolkit::shared("program-window-test").window;
        window->resize(width, height);
        return waitUntil([&] {
            return area->getLastFrameWidth() == width && area->getLastFrameHeight() == height;
        });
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
        seenWith += colourAround(with, PhysicsView::Contacts, x, y);
        seenWithout += colourAround(without, PhysicsView::Contacts, x, y);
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

// C turns the camera from follow to chase to orbit, each its own picture,
// and back to follow, which is the start-up picture to the pixel: the
// program's camera and scene as they were; and so is the picture through
// the rig's own camera and view put in follow's place.
TEST_F(ProgramWindow, CBackToFollowGivesTheStartUpPicture)
{
    const QImage start = pictureAfter([&] { area->drawNow(); });
    ASSERT_FALSE(start.isNull());
    const QImage chase = pictureAfterKey(XK_c);
    EXPECT_EQ(cameras().getMode(), CameraRig::Chase);
    EXPECT_FALSE(chase == start) << "chase showed the start-up picture";
    const QImage orbit = pictureAfterKey(XK_c);
    EXPECT_EQ(cameras().getMode(), CameraRig::Orbit);
    EXPECT_FALSE(orbit == start) << "orbit showed the start-up picture";
    EXPECT_FALSE(orbit == chase) << "orbit showed the chase picture";
    const QImage back = pictureAfterKey(XK_c);
    EXPECT_EQ(cameras().getMode(), CameraRig::Follow);
    EXPECT_TRUE(back == start) << "back in follow, the picture is not the start-up one";
    // Held still, as while the mouse holds a car, the picture is drawn
    // through the rig's own camera and view, put where follow's is: the
    // same picture.
    const QImage held = pictureAfter([&] {
        cameras().holdStill(true);
        area->drawNow();
    });
    cameras().holdStill(false);
    EXPECT_TRUE(held == start) << "the rig's own camera in follow's place drew another picture";
}

// The mouse orbits the camera around the followed car: a right or middle
// drag anywhere, a left drag over the ground, and the wheel. Each changes
// the picture and keeps the camera above the ground under it, the car in
// view; dragged as far down as it goes, too. A window made as small as one
// pixel, and then as large again, still does all that.
TEST_F(ProgramWindow, AnOrbitDragChangesTheViewAndStaysAboveTheGround)
{
    advance(1.5);
    ASSERT_TRUE(resizeTo(1, 1)) << "no frame of one pixel";
    session->movePointer(id, 0, 0);
    session->clickButton(3);
    session->clickButton(4);
    ASSERT_TRUE(handled());
    ASSERT_TRUE(resizeTo(WindowSystem::defaultWidth, WindowSystem::defaultHeight))
        << "no frame of the full size again";

    const int width = area->getWidget()->width(), height = area->getWidget()->height();
    const QPoint middle(width / 2, height / 2);
    // The follow view has the terrain along its bottom, the car above it.
    const QPoint ground(width / 8, height - 10);
    struct Drag {
        const char* name;
        unsigned button;
        QPoint from, to;
    };
    const Drag drags[] = {
        {"the right button across", 3, middle, middle + QPoint(200, 0)},
        {"the middle button up", 2, middle, middle + QPoint(-50, -150)},
        {"the left button over the ground", 1, ground, ground + QPoint(120, -60)},
        {"the right button down as far as it goes", 3, QPoint(width / 2, 20),
         QPoint(width / 2, height - 20)},
        {"the right button up as far as it goes", 3, QPoint(width / 2, height - 20),
         QPoint(width / 2, 20)},
    };
    QImage before = session->screenshot(id);
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.name);
        const QImage after = pictureAfter([&] { EXPECT_TRUE(drag(d.button, d.from, d.to)); });
        EXPECT_EQ(cameras().getMode(), CameraRig::Orbit);
        EXPECT_FALSE(after == before) << "the picture did not change";
        EXPECT_EQ(world->simulator->getHold(), nullptr) << "the drag held something";
        const SbVec3f eye = cameras().camera().position.getValue();
        EXPECT_GE(eye[1],
                  scene->groundHeightAt(eye[0], eye[2]) + CameraRig::groundClearance - 1e-3f);
        EXPECT_TRUE(inPicture(pixelOf(positionOf(world->followedCar->getChassis()))));
        before = after;
    }
    const float distance = cameras().getOrbit().distance;
    const QImage zoomed = pictureAfter([&] {
        session->clickButton(4);
        session->clickButton(4);
    });
    EXPECT_NEAR(cameras().getOrbit().distance, distance * 0.81f, 1e-3f * distance);
    EXPECT_FALSE(zoomed == before) << "the wheel did not zoom";
}

// A car's body taken with the left button (at its projected pixel) and
// dragged up is pulled after the cursor; let go, it falls back. F2 shows the
// line from the held point to its target meanwhile. The session's recording
// has the grab, the targets and the release, and its replay meets every
// checkpoint.
TEST_F(ProgramWindow, AGrabMovesTheCarAndItsRecordingReplaysExact)
{
    TemporaryFolder folder;
    const std::string path = folder / "session.rec";
    SessionRecorder recorder(world);
    std::string error;
    ASSERT_TRUE(recorder.start(path, error)) << error;
    area->setOverlay(&overlay->getOverlay(), recorder.watching(overlay->controls()));
    advance(1.5);
    pictureAfter([&] { area->drawNow(); });

    Car* car = world->activeCar;
    const PhysObject* chassis = car->getChassis();
    const float startHeight = positionOf(chassis)[1];
    // The middle of the deck's top, which covers the chassis from above.
    const SbVec3f deckTop = positionOf(car->getDeck()) + axisOf(car->getDeck(), 1) * 0.1f;
    const QPoint at = pixelOf(deckTop);
    ASSERT_TRUE(inPicture(at));
    session->movePointer(id, at.x(), at.y());
    session->pressButton(1);
    ASSERT_TRUE(handled());
    ASSERT_NE(world->simulator->getHold(), nullptr) << "nothing held at the car's pixel";
    EXPECT_TRUE(cameras().isHeldStill());

    // Up by a quarter of the picture, a stretch a step at a time.
    float highest = startHeight;
    for (int i = 1; i <= 8; ++i) {
        session->movePointer(id, at.x(), at.y() - 24 * i);
        ASSERT_TRUE(handled());
        advance(0.1);
        highest = std::max(highest, positionOf(chassis)[1]);
    }
    advance(1.0);
    highest = std::max(highest, positionOf(chassis)[1]);
    // Dragged out of the window, the target stays where the cursor left it.
    const physics::Vec3 last = world->simulator->getHold()->target;
    session->movePointer(id, area->getWidget()->width() + 40, at.y() - 400);
    ASSERT_TRUE(handled());
    const physics::Vec3 outside = world->simulator->getHold()->target;
    EXPECT_TRUE(outside.x == last.x && outside.y == last.y && outside.z == last.z)
        << "the target moved with a cursor outside the window";
    session->movePointer(id, at.x(), at.y() - 24 * 8);
    ASSERT_TRUE(handled());
    const QImage line = pictureAfterKey(XK_F2);
    const QPoint held =
        pixelOf(SbVec3f(world->simulator->getHeldPoint().x, world->simulator->getHeldPoint().y,
                        world->simulator->getHeldPoint().z));
    EXPECT_TRUE(colourAround(line, PhysicsView::Hold, held.x(), held.y()))
        << "no held point drawn at " << held.x() << ", " << held.y();
    session->releaseButton(1);
    ASSERT_TRUE(handled());
    EXPECT_EQ(world->simulator->getHold(), nullptr) << "the release did not let go";
    EXPECT_FALSE(cameras().isHeldStill());
    advance(2.0);
    recorder.finish("window-closed");

    // Three units up at the held point's depth is over two for the chassis,
    // which hangs below it.
    EXPECT_GT(highest, startHeight + 2.0f) << "the car was not pulled up";
    EXPECT_LT(positionOf(chassis)[1], startHeight + 0.5f) << "let go, it did not fall back";

    const std::string text = fileText(path);
    EXPECT_NE(text.find("\ngrab "), std::string::npos) << text;
    EXPECT_NE(text.find("\nhold "), std::string::npos);
    EXPECT_NE(text.find("\nrelease\n"), std::string::npos);
    Recording recording;
    LineReader lines;
    lines.openText(text);
    ASSERT_TRUE(Recording::read(lines, programVersion(), recording, error)) << error;
    DemoScene replayed;
    SessionReplay replay(*replayed.world, recording, lines, {});
    std::string message;
    ASSERT_EQ(replay.run({}, message), SessionReplay::Result::Replayed) << message;
    EXPECT_EQ(replay.checkpointsMatched(), recording.checkpointCount());
    EXPECT_GE(recording.checkpointCount(), 4);
}

// TAB, R and F5 let go of a held car before they act, and the button's
// release later does nothing more.
TEST_F(ProgramWindow, TabRAndF5LetGoOfAHeldCar)
{
    advance(1.5);
    pictureAfter([&] { area->drawNow(); });
    for (XSession::KeySymbol key : {XK_Tab, XK_r, XK_F5}) {
        SCOPED_TRACE(key == XK_Tab ? "TAB" : key == XK_r ? "R" : "F5");
        const QPoint at = pixelOf(positionOf(world->followedCar->getDeck()));
        session->movePointer(id, at.x(), at.y());
        session->pressButton(1);
        ASSERT_TRUE(handled());
        // Each press after the first comes soon after a release, as a
        // double click.
        ASSERT_NE(world->simulator->getHold(), nullptr) << "nothing held at the car's pixel";
        session->tapKey(key);
        ASSERT_TRUE(handled());
        EXPECT_EQ(world->simulator->getHold(), nullptr) << "the key did not let go";
        EXPECT_FALSE(cameras().isHeldStill());
        session->releaseButton(1);
        ASSERT_TRUE(handled());
        EXPECT_EQ(world->simulator->getHold(), nullptr);
        // TAB acts at the steps that see it held and released.
        advance(2 * frame);
    }
}

// Car 0 driven into the wall ahead of it: the physics view draws that wall
// where the car touches it.
TEST_F(ProgramWindow, TheWallShowsInThePhysicsViewWhereACarTouchesIt)
{
    world->keys[World::KeyTab].held = true;
    advance(2 * frame);
    world->keys[World::KeyTab].held = false;
    world->keys[World::KeyUp].held = true;
    const physics::Solid* ground = scene->modelPlane.getSolid();
    auto wallContact = [&]() -> const physics::ContactPoint* {
        for (const physics::ContactPoint& c : world->simulator->getLastContacts())
            if ((c.first == ground || c.second == ground) && std::fabs(c.normal.z) > 0.99f)
                return &c;
        return nullptr;
    };
    for (int i = 0; i < 600 && wallContact() == nullptr; ++i)
        world->advance(frame);
    world->keys[World::KeyUp].held = false;
    const physics::ContactPoint* touch = wallContact();
    ASSERT_NE(touch, nullptr) << "car 0 did not reach the wall";
    const SbVec3f at(touch->position.x, touch->position.y, touch->position.z);

    const QImage without = pictureAfter([&] { area->drawNow(); });
    const QImage with = pictureAfterKey(XK_F2);
    // The wall's outline stands on the terrain's lowest height: its foot
    // runs along the wall below the contact, over the car seen from behind.
    int looked = 0, seenWith = 0, seenWithout = 0;
    for (float dx = -3.0f; dx <= 3.0f; dx += 1.0f) {
        const QPoint p = pixelOf(SbVec3f(at[0] + dx, scene->HMap.getMinHeight(), 0.0f));
        if (!inPicture(p))
            continue;
        ++looked;
        seenWith += colourAround(with, PhysicsView::Shapes, p.x(), p.y());
        seenWithout += colourAround(without, PhysicsView::Shapes, p.x(), p.y());
    }
    EXPECT_GE(looked, 5) << "the wall's foot is out of the picture";
    EXPECT_EQ(seenWith, looked) << "the wall is not drawn where the car touches it";
    EXPECT_EQ(seenWithout, 0);
}

/// Where the panel is in a picture: the pixels it changed, and its lines of
/// white text.
struct PanelExtent {
    int right = -1;  ///< the rightmost column the panel changed
    int bottom = -1; ///< the lowest row it changed
    int lines = 0;   ///< bands of rows with white text
    /// The middle distance between the first rows of two bands, pixels.
    int pitch = 0;
};

PanelExtent panelIn(const QImage& with, const QImage& without)
{
    PanelExtent e;
    std::vector<int> starts;
    int lastText = -10;
    for (int y = 0; y < with.height(); ++y) {
        bool text = false;
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            e.right = std::max(e.right, x);
            e.bottom = y;
            text = text || with.pixel(x, y) == qRgb(255, 255, 255);
        }
        // Rows of one line's glyphs lie at most a few apart.
        if (text && y - lastText > 3)
            starts.push_back(y);
        if (text)
            lastText = y;
    }
    e.lines = static_cast<int>(starts.size());
    std::vector<int> gaps;
    for (size_t i = 1; i < starts.size(); ++i)
        gaps.push_back(starts[i] - starts[i - 1]);
    if (!gaps.empty()) {
        std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
        e.pitch = gaps[gaps.size() / 2];
    }
    return e;
}

// In the smallest window the panel is made for, its text is whole: every
// line inside the picture, nothing cut at its edge, and no smaller than
// reads well; narrower, its lines break; in a larger window it is larger.
TEST_F(ProgramWindow, ThePanelsTextIsWholeAt400By300)
{
    advance(1.5);
    ASSERT_TRUE(resizeTo(400, 300));
    const QImage without = pictureAfter([&] { area->drawNow(); });
    const QImage with = pictureAfterKey(XK_F1);
    const PanelExtent small = panelIn(with, without);
    // Its backing ends short of the picture's right and bottom edges.
    EXPECT_GT(small.right, with.width() / 2);
    EXPECT_LT(small.right, with.width() - 4);
    EXPECT_LT(small.bottom, with.height() - 4);
    // The lines of the car, the frames, the keys and the mouse, at least the
    // smallest font's spacing apart: 9 pixels and a quarter more.
    EXPECT_GE(small.lines, 10);
    EXPECT_GE(small.pitch, 10);

    // Narrower still, its lines break between their entries and the panel
    // stays inside the picture, longer.
    ASSERT_TRUE(resizeTo(300, 300));
    const QImage withNarrow = session->screenshot(id);
    const PanelExtent narrow = panelIn(withNarrow, pictureAfterKey(XK_F1));
    EXPECT_LT(narrow.right, withNarrow.width() - 4);
    EXPECT_GT(narrow.bottom, small.bottom);
    pictureAfterKey(XK_F1);

    ASSERT_TRUE(resizeTo(WindowSystem::defaultWidth, WindowSystem::defaultHeight));
    const QImage withLarge = session->screenshot(id);
    const QImage withoutLarge = pictureAfterKey(XK_F1);
    const PanelExtent large = panelIn(withLarge, withoutLarge);
    EXPECT_GT(large.pitch, small.pitch) << "the text did not grow with the window";
}

} // namespace
