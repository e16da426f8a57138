// The window layer on a private X server, in this process: the render area's
// size, what it draws, which keys reach the scene graph and how the main loop
// runs sensors and ends.

#include "tests/window/WindowToolkit.h"
#include "tools/xharness/XSession.h"
#include "window/RenderArea.h"
#include "window/WindowSystem.h"

#include <Inventor/SoDB.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoOneShotSensor.h>
#include <Inventor/system/gl.h>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <X11/keysym.h>

namespace {

constexpr const char* probeTitle = "Window layer probe";
/// How long any one wait may take; only a fault takes this long.
constexpr std::chrono::seconds patience{30};

WindowToolkit& toolkit()
{
    return WindowToolkit::shared("window-layer-test");
}

void processEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

/// One scene-graph event as the probe's callback saw it.
struct SeenEvent {
    int key; ///< SoKeyboardEvent::Key, or -1 for a mouse button
    bool down;
    bool operator==(const SeenEvent& o) const { return key == o.key && down == o.down; }
};

void PrintTo(const SeenEvent& e, std::ostream* os)
{
    *os << (e.key == -1 ? std::string("button") : "key " + std::to_string(e.key))
        << (e.down ? " down" : " up");
}

void recordKey(void* data, SoEventCallback* node)
{
    auto* seen = static_cast<std::vector<SeenEvent>*>(data);
    const auto* event = static_cast<const SoKeyboardEvent*>(node->getEvent());
    seen->push_back({event->getKey(), event->getState() == SoButtonEvent::DOWN});
}

void recordButton(void* data, SoEventCallback* node)
{
    auto* seen = static_cast<std::vector<SeenEvent>*>(data);
    const auto* event = static_cast<const SoMouseButtonEvent*>(node->getEvent());
    seen->push_back({-1, event->getState() == SoButtonEvent::DOWN});
}

/// What the first frame drawn held in its last pixel, the top right one:
/// read back while the frame is drawn, where the scene's last node is.
struct FirstFrameCorner {
    int frames = 0;
    /// Left as it is when the pixel lies outside what GL draws into.
    GLubyte rgba[4] = {77, 77, 77, 77};
};

void readFirstFrameCorner(void* data, SoAction* action)
{
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
        return;
    auto* corner = static_cast<FirstFrameCorner*>(data);
    if (corner->frames++ > 0)
        return;
    const SbVec2s size =
        static_cast<SoGLRenderAction*>(action)->getViewportRegion().getWindowSize();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(size[0] - 1, size[1] - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner->rgba);
}

/// A render area in the main window on a scene of one cube in front of the
/// scene's own camera, lit by one light of the scene, and an event node that
/// records keys and mouse buttons.
class WindowLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(toolkit().server->isRunning()) << toolkit().server->failure();
        ASSERT_NE(toolkit().window, nullptr)
            << "no main window on " << toolkit().server->displayName();
        window = toolkit().window;
        session = std::make_unique<XSession>(toolkit().server->displayName());
        ASSERT_TRUE(session->isOpen());

        root = new SoSeparator;
        root->ref();
        auto* events = new SoEventCallback;
        events->addEventCallback(SoKeyboardEvent::getClassTypeId(), recordKey, &seen);
        events->addEventCallback(SoMouseButtonEvent::getClassTypeId(), recordButton, &seen);
        root->addChild(events);
        auto* camera = new SoPerspectiveCamera;
        camera->position.setValue(0.0f, 0.0f, 5.0f);
        root->addChild(camera);
        light = new SoDirectionalLight;
        light->direction.setValue(0.0f, 0.0f, -1.0f);
        root->addChild(light);
        material = new SoMaterial;
        material->diffuseColor.setValue(1.0f, 0.0f, 0.0f);
        root->addChild(material);
        root->addChild(new SoCube);

        area = std::make_unique<RenderArea>(window, nullptr, true, true, true);
        area->setSceneGraph(root);
        area->setTitle(probeTitle);
        area->show();
        WindowSystem::show(window);
        id = session->findWindow(probeTitle, patience, processEvents);
        ASSERT_NE(id, 0u) << "no window titled '" << probeTitle << "'";
        // Found by its title as soon as it exists, the window may not be
        // mapped yet, and its first frame may still be to come: the tests
        // start from a window shown and drawn.
        const auto deadline = std::chrono::steady_clock::now() + patience;
        bool viewable = false;
        while (!(viewable = session->geometry(id).viewable) || area->getFramesDrawn() == 0) {
            if (std::chrono::steady_clock::now() >= deadline)
                break;
            processEvents();
        }
        ASSERT_TRUE(viewable) << "the window was not mapped within " << patience.count() << " s";
        ASSERT_GE(area->getFramesDrawn(), 1)
            << "no frame drawn within " << patience.count() << " s";
    }

    void TearDown() override
    {
        area.reset();
        if (root != nullptr) {
            root->unref();
        }
    }

    /// Runs the event loop, so that redraws and sensors run, until the colour
    /// at the centre of the window is the one wanted; returns the colour seen
    /// last, the wanted one unless patience ran out. The last picture is kept
    /// in shot.
    QRgb centreOnce(const std::function<bool(QRgb)>& wanted)
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        QRgb seen = 0;
        for (;;) {
            processEvents();
            shot = session->screenshot(id);
            if (!shot.isNull()) {
                seen = shot.pixel(shot.width() / 2, shot.height() / 2);
                if (wanted(seen))
                    return seen;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                if (shot.isNull())
                    ADD_FAILURE() << "no screenshot";
                return seen;
            }
        }
    }

    QWidget* window = nullptr;
    std::unique_ptr<XSession> session;
    std::unique_ptr<RenderArea> area;
    SoSeparator* root = nullptr;
    SoDirectionalLight* light = nullptr;
    SoMaterial* material = nullptr;
    /// Gives the window the keyboard focus, waits until the toolkit knows
    /// of it and forgets the events seen so far.
    void focusWithNothingSeen()
    {
        session->focus(id);
        ASSERT_TRUE(session->roundTrip(id, patience, processEvents));
        seen.clear();
    }

    /// Runs the loop with a one-shot step sensor until it has fired wanted
    /// times (as counted in firings), then runs afterwards and waits until
    /// the program has handled every key event sent so far.
    void fireUntil(SoSensorCB* callback, void* data, const int& firings, int wanted,
                   const std::function<void()>& afterwards = {})
    {
        SoOneShotSensor sensor(callback, data);
        sensor.schedule();
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (firings < wanted && std::chrono::steady_clock::now() < deadline) {
            processEvents();
        }
        sensor.unschedule();
        if (afterwards)
            afterwards();
        ASSERT_TRUE(session->roundTrip(id, patience, processEvents));
        processEvents();
    }

    std::vector<SeenEvent> seen;
    XSession::WindowId id = 0;
    QImage shot;
};

TEST_F(WindowLayer, RenderAreaFillsTheMainWindowAtTheDefaultSize)
{
    XSession::Geometry g = session->geometry(id);
    EXPECT_TRUE(g.viewable);
    EXPECT_GE(g.width, 1024);
    EXPECT_GE(g.height, 768);
    EXPECT_EQ(area->getWidget()->width(), window->width());
    EXPECT_EQ(area->getWidget()->height(), window->height());
}

// An area made in a window already shown first drew a 100 x 30 patch in its
// corner, before the layout sized it. Later the area had the window's size
// at its first frame, but GL still drew that frame into the 100 x 30 buffer
// of the GL window as it was made, and showed it in the corner: the
// window's first picture came a frame later.
TEST_F(WindowLayer, AnAreaMadeInAShownWindowDrawsItsFirstFrameAtTheWindowsSize)
{
    FirstFrameCorner corner;
    auto* probed = new SoSeparator;
    probed->ref();
    probed->addChild(root);
    auto* probe = new SoCallback;
    probe->setCallback(readFirstFrameCorner, &corner);
    probed->addChild(probe);
    area = std::make_unique<RenderArea>(window, nullptr, true, true, true);
    area->setSceneGraph(probed);
    area->show();
    // A redraw before the GL window's first expose, as a busy machine
    // orders them: nothing is drawn yet, and no frame may be counted.
    area->drawNow();
    EXPECT_EQ(area->getFramesDrawn(), 0) << "a frame counted before the window was exposed";
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (area->getFramesDrawn() == 0 && std::chrono::steady_clock::now() < deadline) {
        processEvents();
    }
    ASSERT_GE(area->getFramesDrawn(), 1) << "no frame drawn";
    EXPECT_EQ(area->getLastFrameWidth(), window->width());
    EXPECT_EQ(area->getLastFrameHeight(), window->height());
    // The corner lies outside the cube: the black background.
    EXPECT_GE(corner.frames, 1);
    EXPECT_EQ(corner.rgba[0] + corner.rgba[1] + corner.rgba[2], 0)
        << "the first frame's top right pixel was (" << int(corner.rgba[0]) << ", "
        << int(corner.rgba[1]) << ", " << int(corner.rgba[2])
        << "), not the background: the frame was drawn into a smaller buffer";
    area.reset();
    probed->unref();
}

TEST_F(WindowLayer, DrawsThroughTheScenesCameraAndLightsAndRedrawsOnChange)
{
    // Each colour is waited for: the first frame and each redraw come when
    // the event loop gets to them.
    QRgb lit = centreOnce([](QRgb c) { return qRed(c) > 200; });
    EXPECT_GT(qRed(lit), 200) << "the cube should fill the centre, lit red";
    EXPECT_LT(qGreen(lit), 40);
    EXPECT_LT(qBlue(lit), 40);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(qRed(shot.pixel(2, 2)) + qGreen(shot.pixel(2, 2)) + qBlue(shot.pixel(2, 2)), 0)
        << "the background should stay black";

    material->diffuseColor.setValue(0.0f, 1.0f, 0.0f);
    QRgb green = centreOnce([](QRgb c) { return qGreen(c) > 200; });
    EXPECT_LT(qRed(green), 40) << "a changed scene should be drawn again";
    EXPECT_GT(qGreen(green), 200) << "a changed scene should be drawn again";

    // With the scene's only light off the cube is lit by the ambient term
    // alone: the area adds no headlight of its own.
    light->on = FALSE;
    QRgb dark = centreOnce([](QRgb c) { return qGreen(c) < 80; });
    EXPECT_LT(qGreen(dark), 80);
}

TEST_F(WindowLayer, KeysAndMouseButtonsReachTheSceneGraph)
{
    ASSERT_TRUE(session->hasXTest());
    session->focus(id);
    // The toolkit knows of the focus before the first key comes.
    ASSERT_TRUE(session->roundTrip(id, patience, processEvents));

    // Tab must not be taken by the toolkit for focus changes, nor escape
    // and the arrows for anything else.
    const XSession::KeySymbol keys[] = {XK_Tab, XK_Escape, XK_Up, XK_Down, XK_Left, XK_Right};
    for (XSession::KeySymbol key : keys) {
        session->tapKey(key);
    }
    // A second Tab after the first: a focus change would have moved the
    // keyboard away from the area by now.
    session->holdKey(XK_Tab, std::chrono::milliseconds(50), processEvents);
    session->clickButton(1);

    std::vector<SeenEvent> expected;
    for (int key : {SoKeyboardEvent::TAB, SoKeyboardEvent::ESCAPE, SoKeyboardEvent::UP_ARROW,
                    SoKeyboardEvent::DOWN_ARROW, SoKeyboardEvent::LEFT_ARROW,
                    SoKeyboardEvent::RIGHT_ARROW, SoKeyboardEvent::TAB}) {
        expected.push_back({key, true});
        expected.push_back({key, false});
    }
    expected.push_back({-1, true});
    expected.push_back({-1, false});

    auto deadline = std::chrono::steady_clock::now() + patience;
    while (seen.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
        processEvents();
    }
    // Anything more that reached the toolkit with them is delivered too.
    ASSERT_TRUE(session->roundTrip(id, patience, processEvents));
    processEvents();
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(seen[i].key, expected[i].key);
        EXPECT_EQ(seen[i].down, expected[i].down);
    }
}

/// A step that takes a while: during its third firing a key is pressed and
/// the firing goes on for a slow frame's time, so that the press waits in
/// the toolkit's queue; the fourth firing notes what the scene graph has
/// received by then and stops.
struct SlowStep {
    XSession* session = nullptr;
    const std::vector<SeenEvent>* seen = nullptr;
    int firings = 0;
    size_t seenDuringPress = 0;
    size_t seenAtNextFiring = 0;
};

void pressKeyDuringASlowStep(void* data, SoSensor* sensor)
{
    auto* step = static_cast<SlowStep*>(data);
    ++step->firings;
    if (step->firings == 3) {
        step->session->pressKey(XK_a);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        step->seenDuringPress = step->seen->size();
    } else if (step->firings == 4) {
        step->seenAtNextFiring = step->seen->size();
        return;
    }
    sensor->schedule();
}

TEST_F(WindowLayer, AKeyPressedDuringAStepReachesTheSceneGraphBeforeTheNextStep)
{
    ASSERT_TRUE(session->hasXTest());
    ASSERT_NO_FATAL_FAILURE(focusWithNothingSeen());

    SlowStep step;
    step.session = session.get();
    step.seen = &seen;
    // The release is handled here, not in the next test's scene.
    fireUntil(pressKeyDuringASlowStep, &step, step.firings, 4, [&] { session->releaseKey(XK_a); });

    ASSERT_EQ(step.firings, 4) << "the sensor stopped firing";
    EXPECT_EQ(step.seenDuringPress, 0u) << "the press cannot be handled inside the step";
    ASSERT_EQ(step.seenAtNextFiring, 1u)
        << "the press was not handled before the next step; key events seen by the end: "
        << seen.size() << " (2: it came late, 0: it never reached the scene graph)";
    EXPECT_EQ(seen[0], (SeenEvent{SoKeyboardEvent::A, true}));
}

/// A step sensor whose third firing taps a key while it runs, as a slow
/// frame on a busy machine would: the tap's press and release both wait in
/// the toolkit's queue until the frame ends. The fourth and fifth firings
/// note what the scene graph has received by then.
struct TapDuringAStep {
    XSession* session = nullptr;
    const std::vector<SeenEvent>* seen = nullptr;
    std::chrono::milliseconds held{0};
    int firings = 0;
    std::vector<SeenEvent> atFourth;
    std::vector<SeenEvent> atFifth;
};

void tapKeyDuringASlowStep(void* data, SoSensor* sensor)
{
    auto* step = static_cast<TapDuringAStep*>(data);
    ++step->firings;
    if (step->firings == 3) {
        if (step->held.count() == 0) {
            step->session->tapKey(XK_a);
        } else {
            step->session->pressKey(XK_a);
            std::this_thread::sleep_for(step->held);
            step->session->releaseKey(XK_a);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    } else if (step->firings == 4) {
        step->atFourth = *step->seen;
    } else if (step->firings == 5) {
        step->atFifth = *step->seen;
        return;
    }
    sensor->schedule();
}

TEST_F(WindowLayer, ATapHeldForAFrameWithinOneSlowStepIsSeenHeldByTheNextStep)
{
    ASSERT_TRUE(session->hasXTest());
    const SeenEvent press{SoKeyboardEvent::A, true};
    const SeenEvent release{SoKeyboardEvent::A, false};
    struct Case {
        const char* what;
        std::chrono::milliseconds held;
        std::vector<SeenEvent> atFourth; ///< what the step after the tap's step sees
    };
    const Case cases[] = {
        // A person's tap: the next step sees the key held, the one after
        // sees it released.
        {"held 40 ms", std::chrono::milliseconds(40), {press}},
        // Shorter than a frame interval: both at once, never seen held by a
        // step, as a tap between two steps is not.
        {"tapped at once", std::chrono::milliseconds(0), {press, release}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(focusWithNothingSeen());

        TapDuringAStep step;
        step.session = session.get();
        step.seen = &seen;
        step.held = c.held;
        fireUntil(tapKeyDuringASlowStep, &step, step.firings, 5);

        ASSERT_EQ(step.firings, 5) << "the sensor stopped firing";
        EXPECT_EQ(step.atFourth, c.atFourth);
        EXPECT_EQ(step.atFifth, (std::vector<SeenEvent>{press, release}));
    }
}

/// A step sensor whose frames each take a while, as on a loaded core: at its
/// second firing a key is pressed, and it is held over many slow frames,
/// well past the X server's autorepeat delay, then released.
struct HeldOverSlowSteps {
    XSession* session = nullptr;
    int firings = 0;
    static constexpr int press = 2;
    static constexpr int release = 30; ///< 28 frames of 60 ms: 1.7 s held
};

void holdKeyOverSlowSteps(void* data, SoSensor* sensor)
{
    auto* step = static_cast<HeldOverSlowSteps*>(data);
    ++step->firings;
    if (step->firings == HeldOverSlowSteps::press)
        step->session->pressKey(XK_a);
    if (step->firings == HeldOverSlowSteps::release) {
        step->session->releaseKey(XK_a);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    sensor->schedule();
}

TEST_F(WindowLayer, AKeyHeldPastTheServersAutorepeatReachesTheSceneGraphReleasedOnlyOnce)
{
    // The server repeats a held key after 660 ms, 25 times a second, as a
    // release and a press each time; the scene graph's key table must see
    // the key held throughout.
    ASSERT_TRUE(session->hasXTest());
    ASSERT_NO_FATAL_FAILURE(focusWithNothingSeen());
    HeldOverSlowSteps step;
    step.session = session.get();
    fireUntil(holdKeyOverSlowSteps, &step, step.firings, HeldOverSlowSteps::release);
    ASSERT_EQ(step.firings, HeldOverSlowSteps::release) << "the sensor stopped firing";
    ASSERT_FALSE(seen.empty()) << "the key never reached the scene graph";
    EXPECT_EQ(seen.front(), (SeenEvent{SoKeyboardEvent::A, true}));
    EXPECT_EQ(seen.back(), (SeenEvent{SoKeyboardEvent::A, false}));
    const auto releases =
        std::count(seen.begin(), seen.end(), SeenEvent{SoKeyboardEvent::A, false});
    EXPECT_EQ(releases, 1) << "the key was let go " << releases - 1 << " times while held, of "
                           << seen.size() << " key events seen";
    std::printf("held over %d slow frames: %zu key events reached the scene graph\n",
                HeldOverSlowSteps::release - HeldOverSlowSteps::press, seen.size());
}

int sensorFirings = 0;
/// Where a sensor asks for the window to be closed.
XSession* closer = nullptr;
XSession::WindowId target = 0;
constexpr int firingsBeforeClose = 20;

/// Fires whenever the loop lets it; after its twentieth firing it asks for
/// the window to be closed, as a window manager's close button does.
void countAndReschedule(void*, SoSensor* sensor)
{
    if (++sensorFirings == firingsBeforeClose)
        closer->requestClose(target);
    sensor->schedule();
}

// Last in this file: it closes the main window.
TEST_F(WindowLayer, MainLoopRunsIdleSensorsOnceAFrameAndReturnsWhenTheWindowIsClosed)
{
    SoOneShotSensor sensor(countAndReschedule, nullptr);
    sensorFirings = 0;
    closer = session.get();
    target = id;
    sensor.schedule();
    // Ends a loop that the close did not end, so that the test can say so.
    bool stuck = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&stuck] {
        stuck = true;
        QCoreApplication::quit();
    });
    watchdog.start(std::chrono::milliseconds(patience));

    const auto started = std::chrono::steady_clock::now();
    WindowSystem::mainLoop();
    const auto ran = std::chrono::steady_clock::now() - started;
    sensor.unschedule();

    EXPECT_FALSE(stuck) << "the loop did not return when the window was closed; the sensor fired "
                        << sensorFirings << " times";
    EXPECT_GE(sensorFirings, firingsBeforeClose);
    // Once a frame, however cheap the firing: a loop that ran the queue
    // whenever it was idle fired thousands of times in 0.3 s. A loaded
    // machine only makes frames fewer.
    const auto frames = ran / WindowSystem::frameInterval;
    EXPECT_LE(sensorFirings, frames + 2) << "in " << frames << " frame intervals";
    EXPECT_FALSE(window->isVisible());
}

} // namespace
