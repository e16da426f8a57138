// tolvane-drive: drives the demo's scene headless by a script of held keys
// and writes what the cars did: a CSV of their states, a track plot over the
// terrain, and the follow camera's view as numbered frames. See --help.

#include "app/CarDescriptionText.h"
#include "app/ProgramVersion.h"
#include "app/ProgramWorld.h"
#include "app/Recording.h"
#include "app/Scene.h"
#include "app/World.h"
#include "app/base/Excerpt.h"
#include "app/base/LineReader.h"
#include "app/base/OutputFile.h"
#include "app/imageFolders.h"
#include "tools/drive/DriveCheck.h"
#include "tools/drive/DriveOptions.h"
#include "tools/drive/DriveOutputs.h"
#include "tools/drive/DriveScript.h"
#include "tools/drive/DriveSetup.h"
#include "tools/drive/FrameRenderer.h"
#include "tools/drive/HeadlessDrive.h"
#include "tools/drive/ReplayDrive.h"
#include "tools/drive/driveVariants.h"
#include "tools/support/ImageFile.h"
#include "tools/support/StandardOutput.h"
#include "tools/support/StopRequest.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

constexpr int badInput = 2;
constexpr int writeFailed = 1;

int fail(int status, const std::string& message)
{
    std::fprintf(stderr, "tolvane-drive: %s\n", message.c_str());
    return status;
}

/// While set, Qt's messages are kept here instead of printed: a failure to
/// make the OpenGL context then reads as one line with Qt's reason in it.
std::string* heldQtMessages = nullptr;

void qtMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    // Qt warns when XDG_RUNTIME_DIR is not set (as for root, or in a
    // container) though nothing here uses that folder.
    if (message.startsWith("QStandardPaths: XDG_RUNTIME_DIR"))
        return;
    if (heldQtMessages != nullptr) {
        *heldQtMessages += (heldQtMessages->empty() ? "" : "; ") + message.toStdString();
        return;
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

/// Says how a replay went; the exit status: 1 if a checkpoint differed.
int reportReplay(const std::string& name, const Recording& recording, const ReplayDrive& drive,
                 SessionReplay::Result result, const std::string& differs, bool quiet)
{
    if (result == SessionReplay::Result::Differs)
        return fail(1, "--replay " + name + ": " + differs);
    const SessionReplay& replay = drive.getReplay();
    char what[160];
    std::snprintf(what, sizeof what,
                  "%ld steps, %.2f simulated seconds, %d checkpoint%s the same to the last bit",
                  replay.stepsTaken(), replay.secondsTaken(), replay.checkpointsMatched(),
                  replay.checkpointsMatched() == 1 ? "" : "s");
    if (!recording.isComplete()) {
        const std::string cut = recording.lastLineCut()
                                    ? ", its last line (" +
                                          std::to_string(recording.getLastLine() + 1) +
                                          ") cut off in the middle"
                                    : "";
        std::fprintf(stderr,
                     "tolvane-drive: %s ends early, without its end record (a session that was "
                     "killed?)%s: replayed up to its last whole record, line %ld: %s\n",
                     name.c_str(), cut.c_str(), recording.getLastLine(), what);
    } else if (!quiet) {
        std::fprintf(stderr, "tolvane-drive: replayed %s: %s; the session ended by %s\n",
                     name.c_str(), what, recording.getEndReason().c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // A reader that went away, or a full device, is an error to report;
    // but standard output's reader gone only ends the drive quietly.
    OutputFile::ignoreBrokenPipes();
    StandardOutput standardOutput;
    DriveOptions options;
    std::string error;
    if (!options.parse(argc, argv, error))
        return fail(badInput, error);
    if (options.help) {
        std::cout << DriveOptions::usage();
        return standardOutput.finish("tolvane-drive", 0);
    }
    if (options.printCar) {
        std::cout << CarDescriptionText::of(options.variants.all().front().description);
        return standardOutput.finish("tolvane-drive", 0);
    }
    DriveScript script;
    Recording recording;
    // The recording's lines, read once to check them and then again, one
    // record at a time, as they are replayed.
    LineReader recordingLines;
    const bool replaying = !options.replayPath.empty();
    const std::string replayName = Excerpt::quotedWhole(options.replayPath);
    long line = 0;
    if (replaying) {
        // Checked whole before anything is written or stepped.
        if (!recordingLines.openFile(options.replayPath, true, error))
            return fail(badInput, "--replay: " + error);
        if (!Recording::read(recordingLines, programVersion(), recording, error) ||
            !ReplayDrive::canReplay(recording, error))
            return fail(badInput, "--replay " + replayName + ": " + error);
        if (!options.csvPath.empty() &&
            options.csvEvery < ReplayDrive::meanInterval(recording) * (1 - 1e-9))
            return fail(badInput, "--every: the interval is shorter than the recording's steps, "
                                  "on average " +
                                      std::to_string(ReplayDrive::meanInterval(recording)) + " s");
    } else {
        const bool fromFile = !options.scriptFile.empty();
        LineReader scriptLines;
        if (!fromFile)
            scriptLines.openText(options.script);
        else if (!scriptLines.openFile(options.scriptFile, false, error))
            return fail(badInput, "--script-file: " + error);
        if (!DriveScript::parse(scriptLines, script, error, line)) {
            // A file's faults are found by their line; so are those of an
            // argument that spans lines.
            std::string where =
                fromFile ? "script " + Excerpt::quotedWhole(options.scriptFile) : "script";
            if (line > 0 && (fromFile || options.script.find('\n') != std::string::npos))
                where += ", line " + std::to_string(line);
            return fail(badInput, where + ": " + error);
        }
    }
    // A replay's frames are the recorded steps, counted at their mean interval.
    const double dt = replaying ? ReplayDrive::meanInterval(recording) : options.dt;

    // Frames need the X display's OpenGL; the plot's text needs only fonts,
    // which the offscreen platform has without any display.
    const bool frames = !options.framesDir.empty();
    if (frames && !FrameRenderer::displayAvailable(error))
        return fail(badInput,
                    "--frames: offscreen rendering needs an X display with OpenGL: " + error);
    if (!frames)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(qtMessage);
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    SoDB::init();

    std::unique_ptr<FrameRenderer> renderer;
    if (frames) {
        renderer = std::make_unique<FrameRenderer>(options.frameWidth, options.frameHeight);
        std::string qtSays;
        heldQtMessages = &qtSays;
        const bool ready = renderer->init(error);
        heldQtMessages = nullptr;
        if (!ready) {
            return fail(badInput, "--frames: offscreen rendering is not available: " + error +
                                      (qtSays.empty() ? "" : " (" + qtSays + ")"));
        }
        if (!qtSays.empty())
            std::fprintf(stderr, "%s\n", qtSays.c_str());
        if (!QDir().mkpath(QString::fromStdString(options.framesDir)))
            return fail(writeFailed, "cannot make the folder '" + options.framesDir + "'");
    }

    // The texture nodes look for their images along the search path: the
    // chosen folder, the working directory, then the program's own folders.
    if (!options.dataDir.empty())
        SoInput::addDirectoryFirst(options.dataDir.c_str());
    addImageFolders();

    // Several cars: each drives in a process of its own, this program again.
    if (options.variants.size() > 1)
        return standardOutput.finish("tolvane-drive", driveVariants(options, script, argv[0]));

    // Lives until the process ends, with the World and the scene it holds;
    // the static keeps them reachable for the leak checker.
    // A replay's cars are those the session was driven with.
    static HeadlessDrive* const drive =
        new HeadlessDrive(options.ground, replaying ? recording.getDescription()
                                                    : options.variants.all().front().description);
    const long totalFrames = replaying ? ReplayDrive::frameCount(recording) : script.frameCount(dt);
    // The CSV samples each stretch between restarts as a drive of its own.
    const DriveSetup setup{options,
                           drive,
                           dt,
                           totalFrames,
                           replaying ? ReplayDrive::segmentFrames(recording)
                                     : script.segmentFrames(dt),
                           renderer.get()};
    DriveOutputs outputs(setup);
    // A write that failed because standard output's reader went away ends
    // the program as a writer into a closed pipe does, without a message.
    auto writeFailure = [&] {
        if (outputs.readerGone())
            StandardOutput::endAsBrokenPipe();
        return fail(writeFailed, error);
    };
    if (!outputs.begin(error))
        return writeFailure();

    // A drive whose figures mean nothing ends where that began.
    const DriveCheck check(drive->getProgram());
    std::string failure;
    long failedFrame = 0;
    long lastFrame = 0;
    HeadlessDrive::Listener listener;
    listener.stepStarts = [&](const DriveScript::Step& step) { outputs.step(0, step); };
    // Ctrl-C stops the drive at its next frame: every frame is at most a
    // step of World::maxInterval, simulated in a few milliseconds.
    StopRequest::install();
    listener.frame = [&](long frame, const std::vector<CarState>& cars, int active) {
        if (StopRequest::received() != 0)
            return false;
        failure = check.problem(cars);
        if (!failure.empty()) {
            failedFrame = frame;
            return false;
        }
        lastFrame = frame;
        return outputs.frame(0, frame, cars, active, error);
    };
    SessionReplay::Result replayed = SessionReplay::Result::Replayed;
    std::string differs;
    std::unique_ptr<ReplayDrive> replay;
    bool driven = false;
    if (replaying) {
        replay = std::make_unique<ReplayDrive>(*drive, recording, recordingLines);
        replayed = replay->run(listener, differs);
        // Found before any step: nothing is written.
        if (replayed == SessionReplay::Result::CannotReplay)
            return fail(badInput, "--replay " + replayName + ": " + differs);
        driven = replayed != SessionReplay::Result::Stopped;
    } else {
        driven = drive->run(script, dt, listener);
    }
    outputs.driveEnds();
    if (StopRequest::received() != 0) {
        // The outputs' temporaries go; a file they would replace stays.
        const std::string stays = outputs.stop();
        std::fprintf(stderr,
                     "tolvane-drive: stopped by a signal after %.2f of %.2f simulated seconds; "
                     "no output was written or replaced%s\n",
                     lastFrame * dt, totalFrames * dt, stays.c_str());
        StopRequest::endAsReceived();
    }
    // A variant's process: what it drove is the other process's to write.
    if (options.variantPipe >= 0)
        return outputs.finish({failure}, error) ? (failure.empty() ? 0 : 1) : writeFailed;
    if (!driven && failure.empty())
        return writeFailure();
    if (!outputs.finish({failure}, error))
        return fail(writeFailed, error);
    if (outputs.readerGone())
        StandardOutput::endAsBrokenPipe();
    int status =
        replaying ? reportReplay(replayName, recording, *replay, replayed, differs, options.quiet)
                  : 0;
    if (!failure.empty()) {
        char at[64];
        std::snprintf(at, sizeof at, "%.2f", failedFrame * dt);
        status = fail(writeFailed, std::string("the drive failed at ") + at +
                                       " simulated s, and ends there: " + failure);
    }
    return standardOutput.finish("tolvane-drive", status);
}
