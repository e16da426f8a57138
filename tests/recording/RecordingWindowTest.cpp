// The program recording its session on a private X server, ended in every
// way it handles: escape, the close button, SIGTERM, SIGINT, its X server
// gone; into a file that already holds an older recording, into a FIFO,
// and into a FIFO whose reader goes away. Each finished recording is read
// back and replayed in this process, on a scene built as the program
// builds it, and must meet every checkpoint.

#include "app/ProgramVersion.h"
#include "app/Recording.h"
#include "app/SessionReplay.h"
#include "app/base/LineReader.h"
#include "tests/recording/FifoReader.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/FileText.h"
#include "tests/window/DemoWindow.h"
#include "tools/xharness/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <thread>

#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;

bool exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

/// The temporary the program named on standard error at start, or empty.
std::string temporaryNamed(const std::string& err)
{
    const std::string before = "recording the session into '";
    const size_t at = err.find(before);
    if (at == std::string::npos || err.find("renamed to", at) == std::string::npos)
        return {};
    const size_t from = at + before.size();
    return err.substr(from, err.find('\'', from) - from);
}

/// Counts the lines of text that hold what.
int linesWith(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

enum class Target { File, Fifo, FifoThatHangsUp };
enum class Ending { Escape, CloseButton, Terminate, Interrupt, ServerGone };

struct Row {
    const char* name;
    Target target;
    Ending ending;
    int status;            ///< exit status, -1 when a signal ends it
    int signal;            ///< the signal that ends it, 0 for none
    const char* endReason; ///< the end record's words; null for no recording
};

const Row rows[] = {
    {"escape", Target::File, Ending::Escape, 0, 0, "escape"},
    {"the close button", Target::File, Ending::CloseButton, 0, 0, "window-closed"},
    {"SIGTERM", Target::File, Ending::Terminate, -1, SIGTERM, "signal SIGTERM"},
    {"SIGINT", Target::File, Ending::Interrupt, -1, SIGINT, "signal SIGINT"},
    // The toolkit ends the program through exit(1).
    {"its X server gone", Target::File, Ending::ServerGone, 1, 0, "exit"},
    {"escape, into a FIFO", Target::Fifo, Ending::Escape, 0, 0, "escape"},
    {"escape, into a FIFO whose reader goes away", Target::FifoThatHangsUp, Ending::Escape, 0, 0,
     nullptr},
};

constexpr const char* olderRecording = "an older recording, kept until the new one is whole\n";

/// Replays a recording on a scene of this process; every checkpoint must
/// be met.
::testing::AssertionResult replaysToTheLastBit(const std::string& text, const char* endReason)
{
    Recording recording;
    std::string error;
    LineReader lines;
    lines.openText(text);
    if (!Recording::read(lines, programVersion(), recording, error))
        return ::testing::AssertionFailure() << "the recording does not read: " << error;
    if (!recording.isComplete() || recording.getEndReason() != endReason)
        return ::testing::AssertionFailure()
               << "the recording ends with '" << recording.getEndReason() << "', lines up to "
               << recording.getLastLine() << (recording.isComplete() ? "" : ", without its end");
    scene_test::DemoScene demo;
    SessionReplay replay(*demo.world, recording, lines, {});
    std::string message;
    const SessionReplay::Result result = replay.run({}, message);
    if (result != SessionReplay::Result::Replayed)
        return ::testing::AssertionFailure() << "the replay: " << message;
    if (replay.checkpointsMatched() != recording.checkpointCount() ||
        recording.checkpointCount() < 2 || recording.stepCount() < 30)
        return ::testing::AssertionFailure()
               << replay.checkpointsMatched() << " of " << recording.checkpointCount()
               << " checkpoints met in " << recording.stepCount() << " steps";
    return ::testing::AssertionSuccess();
}

TEST(RecordingWindow, EveryHandledEndingLeavesAWholeRecordingThatReplaysToTheLastBit)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryFolder folder("tolvane-recording");
        const std::string path = folder / "session.rec";
        std::unique_ptr<FifoReader> reader;
        if (row.target == Target::File) {
            std::ofstream(path) << olderRecording;
        } else {
            reader = std::make_unique<FifoReader>(path, row.target == Target::FifoThatHangsUp);
            ASSERT_TRUE(reader->isReading());
        }

        DemoWindow demo(TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY, {"--record", path});
        ASSERT_NE(demo.window, 0u) << demo.report();
        ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();
        ASSERT_TRUE(demo.holdKeyForFrames(XK_Up, 30)) << demo.report();

        std::string temporary;
        if (row.target == Target::File) {
            // Written beside the old file, which stays whole meanwhile.
            temporary = temporaryNamed(demo.program->standardError());
            ASSERT_FALSE(temporary.empty()) << demo.program->standardError();
            EXPECT_TRUE(exists(temporary)) << temporary;
            EXPECT_EQ(fileText(path), olderRecording);
        }
        if (row.target == Target::FifoThatHangsUp) {
            // The session goes on without its recording, said once.
            ASSERT_TRUE(reader->waitUntilHungUp(DemoWindow::patience)) << demo.report();
            ASSERT_TRUE(demo.waitForFrames(10)) << demo.report();
            EXPECT_EQ(linesWith(demo.program->standardError(), "the recording stopped"), 1)
                << demo.program->standardError();
        }

        switch (row.ending) {
        case Ending::Escape:
            demo.session->pressKey(XK_Escape);
            break;
        case Ending::CloseButton:
            demo.session->requestClose(demo.window);
            break;
        case Ending::Terminate:
            demo.program->signal(SIGTERM);
            break;
        case Ending::Interrupt:
            demo.program->signal(SIGINT);
            break;
        case Ending::ServerGone:
            // Xlib would end this process too if the server died under an
            // open session.
            demo.session.reset();
            demo.server.stop();
            break;
        }
        ASSERT_TRUE(demo.program->waitForExit(DemoWindow::patience)) << demo.report();
        if (demo.session)
            demo.session->releaseKey(XK_Escape);
        EXPECT_EQ(demo.program->exitStatus(), row.status) << demo.program->report();
        EXPECT_EQ(demo.program->exitSignal(), row.signal) << demo.program->report();

        std::string text;
        if (reader) {
            reader->stop();
            text = reader->received();
            struct stat st {};
            EXPECT_TRUE(stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
                << "the FIFO was replaced";
        } else {
            EXPECT_FALSE(exists(temporary)) << temporary << " is left";
            text = fileText(path);
        }
        if (row.endReason != nullptr) {
            EXPECT_TRUE(replaysToTheLastBit(text, row.endReason)) << demo.program->report();
        } else {
            EXPECT_EQ(linesWith(demo.program->standardError(), "the recording stopped"), 1)
                << demo.program->standardError();
        }
    }
}

/// Pixels of the notice's warning colour, as its text is drawn, in the
/// bottom tenth of a picture, where the notice stands.
int noticePixels(const QImage& picture)
{
    int count = 0;
    for (int y = picture.height() * 9 / 10; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            if (qRed(c) >= 250 && std::abs(qGreen(c) - 114) <= 3 && std::abs(qBlue(c) - 63) <= 3)
                ++count;
        }
    return count;
}

// A session recorded in the window and watched again in it, with every key
// of a replay pressed: escape ends it with status 0 and no notice was
// shown. With a checkpoint of it changed, the notice appears over the
// picture, panel hidden or not, and escape ends it with status 1.
TEST(RecordingWindow, AReplayInTheWindowEndsWithStatusOneOnlyWhereACheckpointDiffers)
{
    TemporaryFolder folder("tolvane-replay");
    const std::string path = folder / "session.rec";
    {
        DemoWindow demo(TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY, {"--record", path});
        ASSERT_NE(demo.window, 0u) << demo.report();
        ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();
        ASSERT_TRUE(demo.holdKeyForFrames(XK_Up, 90)) << demo.report();
        ASSERT_TRUE(demo.quitsWithStatusZero());
    }
    std::string text = fileText(path);
    const size_t second = text.find("\ncheckpoint ", text.find("\ncheckpoint ") + 1);
    ASSERT_NE(second, std::string::npos) << text;
    std::string changed = text;
    changed.insert(changed.find(" car ", second + 1) + 5, "1");
    std::ofstream(folder / "changed.rec") << changed;

    struct Row {
        const char* name;
        std::string recording;
        int status;
    };
    const Row rows[] = {
        {"as recorded", path, 0},
        {"a checkpoint changed", folder / "changed.rec", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DemoWindow replay(TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY, {"--replay", row.recording});
        ASSERT_NE(replay.window, 0u) << replay.report();
        ASSERT_TRUE(replay.waitUntilDrawn()) << replay.report();
        // Every key of a replay, in the sanitizer build too.
        for (XSession::KeySymbol key : {XK_p, XK_o, XK_o, XK_bracketright, XK_bracketleft, XK_F2,
                                        XK_Home, XK_Right, XK_End, XK_Left, XK_c, XK_F1, XK_p})
            ASSERT_TRUE(replay.tapKey(key)) << replay.report();
        replay.session->pressKey(XK_Shift_L);
        ASSERT_TRUE(replay.tapKey(XK_Left)) << replay.report();
        replay.session->releaseKey(XK_Shift_L);
        // Played to its end.
        ASSERT_TRUE(replay.tapKey(XK_End)) << replay.report();
        if (row.status == 1) {
            EXPECT_TRUE(replay.waitFor("the notice of the checkpoint that differs",
                                       [](const QImage& p) { return noticePixels(p) > 100; }))
                << replay.report();
        } else {
            EXPECT_EQ(noticePixels(replay.shot()), 0) << "a notice without a difference";
        }
        replay.session->tapKey(XK_Escape);
        ASSERT_TRUE(replay.program->waitForExit(DemoWindow::patience)) << replay.report();
        EXPECT_EQ(replay.program->exitSignal(), 0) << replay.program->report();
        EXPECT_EQ(replay.program->exitStatus(), row.status) << replay.program->report();
    }
}

} // namespace
