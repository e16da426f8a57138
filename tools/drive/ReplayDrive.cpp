#include "tools/drive/ReplayDrive.h"

#include "app/CarTuning.h"
#include "app/ProgramWorld.h"
#include "app/Recording.h"
#include "app/World.h"

// A car righted in the window is righted by the window's own operation, a
// setting changed as the window changed it, and the cars built again as
// the window built them, each on the world of the moment.
ReplayDrive::ReplayDrive(HeadlessDrive& drive, const Recording& recording, LineReader& lines)
    : drive(drive),
      replay(*drive.getWorld(), recording, lines, [&drive] { drive.rightActiveCar(); })
{
    replay.setSettingChange([&drive](const std::string& field, double value) {
        return drive.getTuning().apply(field, value);
    });
    replay.setRebuild([&drive](const CarDescription& description) {
        drive.getProgram().rebuild(description);
        return drive.getWorld();
    });
}

bool ReplayDrive::canReplay(const Recording& recording, std::string& error)
{
    return SessionReplay::canReplay(recording, true, error, true, true);
}

double ReplayDrive::meanInterval(const Recording& recording)
{
    return recording.stepCount() > 0 && recording.duration() > 0
               ? recording.duration() / recording.stepCount()
               : 1.0 / 60.0;
}

std::vector<long> ReplayDrive::segmentFrames(const Recording& recording)
{
    return recording.segmentSteps();
}

long ReplayDrive::frameCount(const Recording& recording)
{
    const std::vector<long> segments = segmentFrames(recording);
    long frames = static_cast<long>(segments.size()) - 1;
    for (long f : segments)
        frames += f;
    return frames;
}

SessionReplay::Result ReplayDrive::run(const HeadlessDrive::Listener& listener,
                                       std::string& message)
{
    frame = 0;
    restartedAt = 0.0;
    if (!report(listener))
        return SessionReplay::Result::Stopped;
    SessionReplay::Listener steps;
    steps.change = [&listener](const std::string& what) {
        if (!listener.stepStarts)
            return;
        DriveScript::Step step;
        step.text = what;
        step.restart = what == Recording::eventName(Recording::Kind::Restart);
        listener.stepStarts(step);
    };
    steps.stepped = [this, &listener] {
        ++frame;
        return report(listener);
    };
    // The restarted scene is frame 0 again, its time 0.
    steps.restarted = [this, &listener] {
        frame = 0;
        restartedAt = replay.secondsTaken();
        return report(listener);
    };
    return replay.run(steps, message);
}

bool ReplayDrive::report(const HeadlessDrive::Listener& listener)
{
    const World* world = drive.getWorld();
    states.clear();
    int active = -1;
    for (size_t i = 0; i < world->cars.size(); ++i) {
        states.push_back(drive.stateOf(world->cars[i], replay.secondsTaken() - restartedAt));
        if (world->cars[i] == world->activeCar)
            active = static_cast<int>(i);
    }
    return !listener.frame || listener.frame(frame, states, active);
}
