// The track plot of tolvane-drive: a PNG of the asked size that shows the
// terrain and changes with the drive.

#include "tests/drive/DriveProgram.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

TEST(DrivePlot, APngOfTheAskedSizeThatShowsTheTerrainAndTheDrive)
{
    struct Case {
        const char* name;
        const char* script;
        std::vector<std::string> options;
        int width;
        int height;
    };
    const Case cases[] = {
        {"the default size", "none 1; up 3", {}, 760, 1280},
        {"the same size, driven the other way", "none 1; down 3", {}, 760, 1280},
        {"a size of its own", "none 1; up 3", {"--plot-size", "500x650"}, 500, 650},
    };
    QImage images[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        DriveProgram drive;
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--plot", "track.png", c.script});
        const DriveProgram::Result result = drive.run(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        // Silent, with the ramp found; only the plot is left, no temporary.
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(drive.files(), std::vector<std::string>{"track.png"});

        images[i] = QImage(QString::fromStdString(drive.path("track.png")));
        ASSERT_FALSE(images[i].isNull());
        EXPECT_EQ(images[i].width(), c.width);
        EXPECT_EQ(images[i].height(), c.height);
        // A shaded height map has hundreds of tones; a blank or a flat fill
        // a handful.
        const int colours = DriveProgram::distinctColours(images[i]);
        std::printf("%s: %d colours\n", c.name, colours);
        EXPECT_GT(colours, 500);
    }
    // Another track changes the picture, beyond the legend's few numbers.
    const int differing = differingPixels(images[0], images[1]);
    std::printf("driven the other way: %d pixels differ\n", differing);
    EXPECT_GT(differing, 2000);
}

} // namespace
