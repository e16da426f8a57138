// The offscreen frames of tolvane-drive: the follow camera's view every N
// frames on a private X server, and a one-line refusal where there is no
// OpenGL to draw with.

#include "tests/drive/DriveProgram.h"
#include "tools/xharness/XvfbServer.h"
#include "window/PhysicsView.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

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

// --camera and --orbit choose what the frames are seen through, as C and the
// mouse do in the window: after car 0's drive into the north wall, follow's
// frame is the default one, chase and orbit see it otherwise, and --orbit
// puts the orbit where it says (its default place as --help gives it).
TEST_F(DriveFrames, TheCameraOptionsChooseTheCameraTheFramesAreSeenThrough)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"by default", {}},
        {"follow", {"--camera", "follow"}},
        {"chase", {"--camera", "chase"}},
        {"orbit", {"--camera", "orbit"}},
        {"orbit at its default place", {"--orbit", "0,30,18"}},
        {"orbit from above", {"--orbit", "90,80,30"}},
    };
    std::vector<QImage> frames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveProgram drive;
        std::vector<std::string> arguments = {"--frames", "shots",        "--every-frames",
                                              "242",      "--frame-size", "320x240"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("tab; up 4");
        const DriveProgram::Result result = drive.run(arguments, onServer());
        ASSERT_EQ(result.status, 0) << result.err;
        frames.push_back(QImage(QString::fromStdString(drive.path("shots/frame-00001.png"))));
        ASSERT_FALSE(frames.back().isNull());
        EXPECT_GT(DriveProgram::distinctColours(frames.back()), 200);
    }
    EXPECT_TRUE(frames[1] == frames[0]) << "--camera follow is not the default";
    EXPECT_FALSE(frames[2] == frames[0]) << "chase shows follow's frame";
    EXPECT_FALSE(frames[3] == frames[0]) << "orbit shows follow's frame";
    EXPECT_TRUE(frames[4] == frames[3]) << "--orbit at the default place is not the default";
    EXPECT_FALSE(frames[5] == frames[3]) << "--orbit did not move the orbit";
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

/// The physics view's colours, as its unlit lines and points are drawn.
bool isColour(QRgb pixel, const SbColor& colour)
{
    return std::abs(qRed(pixel) - 255 * colour[0]) < 40 &&
           std::abs(qGreen(pixel) - 255 * colour[1]) < 40 &&
           std::abs(qBlue(pixel) - 255 * colour[2]) < 40;
}

/// Where the pixels of a colour lie, in groups of pixels within a few of
/// each other: each group's lowest pixel. A contact's normal rises from it,
/// so that is the bottom of the contact's point.
std::vector<QPoint> groupsOf(const QImage& image, const SbColor& colour)
{
    std::vector<QPoint> groups;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!isColour(image.pixel(x, y), colour))
                continue;
            const auto known = std::find_if(groups.begin(), groups.end(), [&](const QPoint& g) {
                return std::abs(g.x() - x) < 10 && std::abs(g.y() - y) < 10;
            });
            if (known == groups.end())
                groups.push_back(QPoint(x, y));
            else if (y > known->y())
                *known = QPoint(x, y);
        }
    return groups;
}

// A wheel's outline in the plane its spin turns it in passes through its
// lowest point, where it touches the ground: every contact point drawn sits
// on a wheel's outline. Without --physics-view neither colour is drawn.
TEST_F(DriveFrames, ThePhysicsViewShowsContactsWhereTheWheelsTouch)
{
    const SbColor contact = PhysicsView::colourOf(PhysicsView::Contacts);
    const SbColor shape = PhysicsView::colourOf(PhysicsView::Shapes);
    QImage frames[2];
    for (int viewed = 0; viewed < 2; ++viewed) {
        DriveProgram drive;
        std::vector<std::string> arguments = {"--frames", "shots", "--every-frames", "90",
                                              "none 1.5"};
        if (viewed)
            arguments.insert(arguments.begin(), "--physics-view");
        const DriveProgram::Result result = drive.run(arguments, onServer());
        ASSERT_EQ(result.status, 0) << result.err;
        frames[viewed] = QImage(QString::fromStdString(drive.path("shots/frame-00001.png")));
        ASSERT_FALSE(frames[viewed].isNull());
    }
    EXPECT_TRUE(groupsOf(frames[0], contact).empty()) << "contact colour without the view";
    EXPECT_TRUE(groupsOf(frames[0], shape).empty()) << "outline colour without the view";

    // The followed car stands in the lower half, settled on its wheels.
    const QImage& viewed = frames[1];
    int nearCar = 0;
    for (const QPoint& at : groupsOf(viewed, contact)) {
        bool onOutline = false;
        for (int dy = -8; dy <= 8 && !onOutline; ++dy)
            for (int dx = -8; dx <= 8 && !onOutline; ++dx)
                onOutline = viewed.valid(at.x() + dx, at.y() + dy) &&
                            isColour(viewed.pixel(at.x() + dx, at.y() + dy), shape);
        EXPECT_TRUE(onOutline) << "a contact at " << at.x() << ", " << at.y()
                               << " on no wheel's outline";
        nearCar += at.y() > viewed.height() / 2;
    }
    EXPECT_GE(nearCar, 2) << "the followed car's contacts are not drawn";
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
