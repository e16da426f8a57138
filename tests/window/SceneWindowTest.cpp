// The demo's scene as a person sees it in the window, on a private X server:
// the terrain is textured, bad texture files leave it untextured but running,
// the up arrow drives the view forward and TAB moves it to the other car.

#include "tests/window/DemoWindow.h"
#include "tools/xharness/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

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

/// The shares of a picture, for a failure message.
std::string shares(const char* label, const Colours& c)
{
    char text[120];
    std::snprintf(text, sizeof text, "%s: %.2f %% coloured ground, %.2f %% ramp", label,
                  c.coloured * 100, c.orange * 100);
    return text;
}

TEST(SceneWindow, TerrainIsTexturedAndTheUpArrowDrivesTowardTheRamp)
{
    DemoWindow demo(TOLVANE_PROGRAM, dataDirectory);
    ASSERT_NE(demo.window, 0u) << demo.report();
    // The follow camera takes over from the first view over the terrain at
    // the second step; a few frames after the scene is drawn it shows the car
    // from behind, the ramp ahead.
    ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();
    ASSERT_TRUE(demo.waitForFrames(5)) << demo.report();
    const QImage before = demo.shot();
    before.save("scene-window.png");
    const Colours rest = measure(before);
    std::printf("%s\n", shares("at rest", rest).c_str());
    EXPECT_GT(rest.coloured, 0.3) << "the terrain texture did not load";
    EXPECT_GT(rest.orange, 0.002) << "the ramp is not in view ahead of the car";

    // Up held until the ramp ahead looks twice as large: a loaded machine
    // draws fewer frames, but the car covers the same ground in the same time.
    demo.session->pressKey(XK_Up);
    Colours driven = rest;
    const bool nearer = demo.waitFor("the ramp twice as large", [&](const QImage& shot) {
        driven = measure(shot);
        return driven.orange >= 2 * rest.orange;
    });
    demo.session->releaseKey(XK_Up);
    std::printf("%s\n", shares("driving", driven).c_str());
    EXPECT_TRUE(nearer) << "the view did not move toward the ramp; " << shares("last", driven)
                        << "; " << demo.report();

    EXPECT_TRUE(demo.quitsWithStatusZero());
}

TEST(SceneWindow, TabMovesTheViewToTheOtherCar)
{
    DemoWindow demo(TOLVANE_PROGRAM, dataDirectory);
    ASSERT_NE(demo.window, 0u) << demo.report();
    Colours second;
    ASSERT_TRUE(demo.waitFor("the ramp ahead of the second car",
                             [&](const QImage& shot) {
                                 second = measure(shot);
                                 return drawnShare(shot) > 0.25 && second.orange > 0.002;
                             }))
        << shares("last", second) << "; " << demo.report();

    // TAB switches when it is released at a step after one that saw it held.
    ASSERT_TRUE(demo.holdKeyForFrames(XK_Tab, 3)) << demo.report();
    // The first car stands at z = 10 facing the z = 0 wall, with the ramp
    // behind it: out of view; rock, earth and grass around it.
    Colours first;
    const bool switched = demo.waitFor("the view behind the first car", [&](const QImage& shot) {
        first = measure(shot);
        return first.orange < 0.0005 && first.coloured > 0.1;
    });
    demo.lastShot().save("scene-window-first-car.png");
    std::printf("ramp in view: %.2f %% behind the second car, %.2f %% behind the first\n",
                second.orange * 100, first.orange * 100);
    EXPECT_TRUE(switched) << shares("last", first) << "; " << demo.report();
    EXPECT_TRUE(demo.quitsWithStatusZero());
}

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

/// Starts program in folder and expects the textured terrain, with no image
/// missing on standard error.
void expectTexturedFrom(const std::string& program, const std::string& folder, const char* started)
{
    DemoWindow demo(program, folder);
    ASSERT_NE(demo.window, 0u) << demo.report();
    Colours seen;
    const bool textured = demo.waitFor("the textured terrain", [&](const QImage& shot) {
        seen = measure(shot);
        return seen.coloured > 0.3;
    });
    std::printf("%s: %.1f %% coloured ground\n", started, seen.coloured * 100);
    EXPECT_TRUE(textured) << shares("last", seen) << "; " << demo.report();
    EXPECT_TRUE(demo.quitsWithStatusZero());
    EXPECT_EQ(demo.program->standardError().find(".jpg"), std::string::npos)
        << "an image was not found: " << demo.program->standardError();
}

// Installed with cmake --install and started in an empty folder, the program
// finds its images in its installed data folder.
TEST(SceneWindow, InstalledProgramShowsItsImagesFromAnyFolder)
{
    const TemporaryFolder prefix;
    ChildProcess install(CMAKE_COMMAND, {"--install", BUILD_DIRECTORY, "--prefix", prefix.path()},
                         prefix.path(), ChildProcess::inheritedEnvironment());
    ASSERT_TRUE(install.waitForExit(DemoWindow::patience)) << install.report();
    ASSERT_EQ(install.exitStatus(), 0) << install.standardOutput() << install.report();
    const TemporaryFolder elsewhere;
    expectTexturedFrom(prefix / "bin/tolvane", elsewhere.path(), "installed, started elsewhere");
}

// Started from the repository root, an easy mistake, the program in the
// build tree finds the source tree's data/ (it showed a white terrain).
TEST(SceneWindow, BuiltProgramShowsItsImagesFromTheRepositoryRoot)
{
    expectTexturedFrom(TOLVANE_PROGRAM, TOLVANE_SOURCE_DIRECTORY,
                       "built, started from the repository root");
}

// Texture files that are missing, empty, corrupt, or folders: the window
// still opens, the terrain is drawn untextured, Coin says so on standard
// error, and escape still ends the program with status 0. The program runs
// as a copy in the folder's bin/, so that, like an installed program without
// its data folder, it has no other images to find: the one in the build tree
// would take the source tree's.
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
        const TemporaryFolder folder;
        for (const char* file : {"TerrainTexture.jpg", "WheelTexture.jpg"}) {
            const std::string path = folder / file;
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

        const std::string program = folder / "bin/tolvane";
        std::filesystem::create_directory(folder / "bin");
        ASSERT_TRUE(std::filesystem::copy_file(TOLVANE_PROGRAM, program)) << program;
        DemoWindow demo(program, folder.path());
        ASSERT_NE(demo.window, 0u) << demo.report();
        // A window that never drew is not coloured either: first the scene,
        // its untextured ground plain grey, seen from the follow camera.
        ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();
        ASSERT_TRUE(demo.waitForFrames(5)) << demo.report();
        const QImage shot = demo.shot();
        shot.save(("scene-window-untextured-" + std::to_string(c.kind) + ".png").c_str());
        const Colours seen = measure(shot);
        std::printf("%s: %.1f %% drawn, %.1f %% coloured\n", c.name, drawnShare(shot) * 100,
                    seen.coloured * 100);
        EXPECT_GT(drawnShare(shot), 0.25) << "the scene is not drawn; " << demo.report();
        EXPECT_LT(seen.coloured, 0.02) << "coloured ground where there is no texture";
        EXPECT_TRUE(demo.quitsWithStatusZero());
        // Said once per texture node, not once per frame: the terrain has
        // one, each car one for its four wheels.
        const std::string err = demo.program->standardError();
        EXPECT_EQ(count(err, "'TerrainTexture.jpg' could not be read"), 1) << err;
        EXPECT_EQ(count(err, "'WheelTexture.jpg' could not be read"), 2) << err;
    }
}

} // namespace
