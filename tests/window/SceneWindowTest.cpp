// The demo's scene as a person sees it in the window, on a private X server:
// the terrain is textured, bad texture files leave it untextured but running,
// the up arrow drives the view forward and TAB moves it to the other car.

#include "tests/window/DemoWindow.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>

#include <X11/keysym.h>

namespace {

const std::string dataDirectory = TOLVANE_DATA_DIRECTORY;

/// Shares of a picture's pixels that are coloured (the textured ground: grass,
/// earth; the untextured ground and the cars are grey), and that look like
/// the orange ramp.
struct Colours {
    double coloured = 0;
    double orange = 0;
};

Colours measure(const QImage& shot)
{
    Colours c;
    int n = 0;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4) {
            const QColor p = shot.pixelColor(x, y);
            const int r = p.red(), g = p.green(), b = p.blue();
            const bool ramp = r > 150 && g > 60 && g < r - 60 && b < 60;
            c.orange += ramp;
            c.coloured += !ramp && std::max({r, g, b}) - std::min({r, g, b}) > 30;
            ++n;
        }
    c.coloured /= n;
    c.orange /= n;
    return c;
}

TEST(SceneWindow, TerrainIsTexturedAndTheUpArrowDrivesTowardTheRamp)
{
    DemoWindow demo(TOLVANE_PROGRAM, dataDirectory);
    ASSERT_NE(demo.window, 0u);
    demo.wait(std::chrono::milliseconds(1500)); // the car settles
    const QImage before = demo.shot();
    before.save("scene-window.png");
    const Colours rest = measure(before);
    std::printf("at rest: %.1f %% coloured ground, %.1f %% ramp\n", rest.coloured * 100,
                rest.orange * 100);
    EXPECT_GT(rest.coloured, 0.3) << "the terrain texture did not load";
    EXPECT_GT(rest.orange, 0.002) << "the ramp is not in view ahead of the car";

    // Up held until the ramp ahead looks twice as large, for at most 10 s:
    // a loaded machine draws fewer frames, but the car covers the same ground
    // in the same time.
    demo.session->pressKey(XK_Up);
    Colours driven = rest;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (driven.orange < 2 * rest.orange && std::chrono::steady_clock::now() < end) {
        demo.wait(std::chrono::milliseconds(250));
        driven = measure(demo.shot());
    }
    demo.session->releaseKey(XK_Up);
    std::printf("driving: %.1f %% ramp\n", driven.orange * 100);
    EXPECT_GE(driven.orange, 2 * rest.orange) << "the view did not move toward the ramp";

    EXPECT_EQ(demo.quit(), 0);
}

TEST(SceneWindow, TabMovesTheViewToTheOtherCar)
{
    DemoWindow demo(TOLVANE_PROGRAM, dataDirectory);
    ASSERT_NE(demo.window, 0u);
    demo.wait(std::chrono::milliseconds(1000));
    const Colours second = measure(demo.shot());
    // The first car stands at z = 10 facing the z = 0 wall, with the ramp
    // behind it: out of view.
    demo.session->holdKey(XK_Tab, std::chrono::milliseconds(500), [&] { demo.pump(); });
    demo.wait(std::chrono::milliseconds(500));
    const QImage firstShot = demo.shot();
    firstShot.save("scene-window-first-car.png");
    const Colours first = measure(firstShot);
    std::printf("ramp in view: %.2f %% behind the second car, %.2f %% behind the first\n",
                second.orange * 100, first.orange * 100);
    EXPECT_GT(second.orange, 0.002);
    EXPECT_LT(first.orange, 0.0005);
    EXPECT_GT(first.coloured, 0.1); // rock, earth and grass around it
    EXPECT_EQ(demo.quit(), 0);
}

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::string makeTemporaryFolder()
{
    char pattern[] = "/tmp/tolvane-test-XXXXXX";
    return mkdtemp(pattern);
}

// Installed with cmake --install and started in an empty folder, the program
// finds its images in its installed data folder.
TEST(SceneWindow, InstalledProgramShowsItsImagesFromAnyFolder)
{
    const std::string prefix = makeTemporaryFolder();
    const std::string install = std::string("\"") + CMAKE_COMMAND + "\" --install \"" +
                                BUILD_DIRECTORY + "\" --prefix \"" + prefix + "\" > /dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    const std::string elsewhere = makeTemporaryFolder();

    DemoWindow demo(prefix + "/bin/tolvane", elsewhere);
    ASSERT_NE(demo.window, 0u);
    demo.wait(std::chrono::milliseconds(1000));
    const Colours seen = measure(demo.shot());
    std::printf("installed, started elsewhere: %.1f %% coloured ground\n", seen.coloured * 100);
    EXPECT_GT(seen.coloured, 0.3);
    EXPECT_EQ(demo.quit(), 0);
    EXPECT_EQ(demo.program->standardError().find(".jpg"), std::string::npos)
        << "an image was not found: " << demo.program->standardError();
    std::system(("rm -rf " + prefix + " " + elsewhere).c_str());
}

// Texture files that are missing, empty, corrupt, or folders: the window
// still opens, the terrain is drawn untextured, Coin says so on standard
// error, and escape still ends the program with status 0.
TEST(SceneWindow, BadTextureFilesLeaveTheTerrainUntextured)
{
    enum Kind { Missing, Empty, Corrupt, Folder };
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {
        {"missing", Missing}, {"empty", Empty}, {"corrupt", Corrupt}, {"a folder", Folder}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = makeTemporaryFolder();
        for (const char* file : {"TerrainTexture.jpg", "WheelTexture.jpg"}) {
            const std::string path = folder + "/" + file;
            if (c.kind == Empty)
                std::ofstream(path).flush();
            if (c.kind == Corrupt) {
                std::ofstream out(path, std::ios::binary);
                out << "\xff\xd8\xff\xe0 this is no picture";
                for (int i = 0; i < 4096; ++i)
                    out.put(char((i * 7919) & 0xff));
            }
            if (c.kind == Folder)
                mkdir(path.c_str(), 0755);
        }

        DemoWindow demo(TOLVANE_PROGRAM, folder);
        ASSERT_NE(demo.window, 0u);
        demo.wait(std::chrono::milliseconds(1000));
        const QImage shot = demo.shot();
        shot.save(("scene-window-untextured-" + std::to_string(c.kind) + ".png").c_str());
        const Colours seen = measure(shot);
        std::printf("%s: %.1f %% coloured\n", c.name, seen.coloured * 100);
        EXPECT_LT(seen.coloured, 0.02) << "coloured ground where there is no texture";
        EXPECT_FALSE(demo.program->hasExited());
        EXPECT_EQ(demo.quit(), 0);
        // Said once per texture node, not once per frame: the terrain has
        // one, each car one for its four wheels.
        const std::string err = demo.program->standardError();
        EXPECT_EQ(count(err, "'TerrainTexture.jpg' could not be read"), 1) << err;
        EXPECT_EQ(count(err, "'WheelTexture.jpg' could not be read"), 2) << err;
        std::system(("rm -rf " + folder).c_str());
    }
}

} // namespace
