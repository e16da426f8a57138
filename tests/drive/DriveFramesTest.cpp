// The offscreen frames of tolvane-drive: the follow camera's view every N
// frames on a private X server, and a one-line refusal where there is no
// OpenGL to draw with.

#include "tests/drive/DriveProgram.h"
#include "tests/window/XvfbServer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class DriveFrames : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.failure(); }

    ChildProcess::Environment onServer() const
    {
        ChildProcess::Environment environment = ChildProcess::inheritedEnvironment();
        environment["DISPLAY"] = server.displayName();
        return environment;
    }

    XvfbServer server;
};

TEST_F(DriveFrames, TheFollowCameraEveryNFrames)
{
    DriveProgram drive;
    // 60 frames, one picture after every 20th.
    const DriveProgram::Result result =
        drive.run({"--frames", "shots", "--every-frames", "20", "--frame-size", "320x240", "up 1"},
                  onServer());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> expected = {"shots", "shots/frame-00001.png",
                                               "shots/frame-00002.png", "shots/frame-00003.png"};
    ASSERT_EQ(drive.files(), expected);

    QImage frames[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i + 1]);
        frames[i] = QImage(QString::fromStdString(drive.path(expected[i + 1])));
        ASSERT_FALSE(frames[i].isNull());
        EXPECT_EQ(frames[i].width(), 320);
        EXPECT_EQ(frames[i].height(), 240);
        // Sky, textured terrain and a lit car; one colour is a failed draw.
        const int colours = DriveProgram::distinctColours(frames[i]);
        std::printf("%s: %d colours\n", expected[i + 1].c_str(), colours);
        EXPECT_GT(colours, 200);
    }
    // The car drives and the camera with it.
    EXPECT_NE(frames[0], frames[2]);
}

TEST_F(DriveFrames, AnEarlierLongerRunsFramesAreRemovedAndNothingElse)
{
    // The frames of a longer run stayed beside this run's and read as its
    // own.
    DriveProgram drive;
    fs::create_directory(drive.path("shots"));
    for (const char* name : {"frame-00001.png", "frame-00004.png", "frame-00005.png",
                             "frame-123456.png", "frame-1.png", "notes.txt"})
        std::ofstream(drive.path("shots/" + std::string(name))) << "an earlier run's\n";
    fs::create_directory(drive.path("shots/frame-00009.png"));
    const DriveProgram::Result result =
        drive.run({"--frames", "shots", "--every-frames", "20", "--frame-size", "200x200", "up 1"},
                  onServer());
    ASSERT_EQ(result.status, 0) << result.err;
    // Three frames of this run; a name that is no frame's, and a folder,
    // are left.
    const std::vector<std::string> expected = {
        "shots",
        "shots/frame-00001.png",
        "shots/frame-00002.png",
        "shots/frame-00003.png",
        "shots/frame-00009.png",
        "shots/frame-1.png",
        "shots/notes.txt",
    };
    EXPECT_EQ(drive.files(), expected);
    EXPECT_FALSE(QImage(QString::fromStdString(drive.path("shots/frame-00001.png"))).isNull())
        << "the old frame 1 was not replaced";
}

TEST_F(DriveFrames, WithoutOffscreenOpenGLExitTwoWithOneLine)
{
    struct Case {
        const char* name;
        bool unset;
        const char* display; // empty: the private server
        const char* glIntegration;
        const char* says;
    };
    const Case cases[] = {
        {"DISPLAY unset", true, "", "", "no X display"},
        {"a display that does not exist", false, ":4093", "", "cannot open the X display ':4093'"},
        // Qt on X without any OpenGL integration: the context cannot be made.
        {"an X display without OpenGL", false, "", "none", "cannot create an OpenGL context"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess::Environment environment = onServer();
        if (c.unset)
            environment.erase("DISPLAY");
        else if (*c.display != '\0')
            environment["DISPLAY"] = c.display;
        if (*c.glIntegration != '\0')
            environment["QT_XCB_GL_INTEGRATION"] = c.glIntegration;

        DriveProgram drive;
        const DriveProgram::Result result =
            drive.run({"--frames", "shots", "--csv", "out.csv", "up 1"}, environment);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find("tolvane-drive: --frames: "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(drive.files(), std::vector<std::string>{});
    }
}

} // namespace
