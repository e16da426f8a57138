#include "app/SessionRecorder.h"

#include "app/Checkpoint.h"
#include "app/ProgramVersion.h"
#include "app/Recording.h"
#include "app/World.h"
#include "app/keyTable.h"
#include "physics/Simulator.h"

#include <cmath>
#include <cstdio>

SessionRecorder::SessionRecorder(World* world, const CarDescription& description)
    : world(world), description(description)
{
}

bool SessionRecorder::open(const std::string& path, std::string& error)
{
    return file.open(path, error) &&
           file.write(Recording::header(programVersion()) + Recording::carLines(description),
                      error);
}

bool SessionRecorder::start(const std::string& path, std::string& error)
{
    if (!open(path, error))
        return false;
    begin();
    return true;
}

void SessionRecorder::begin()
{
    recording = true;
    if (!write(Recording::checkpointLine(Checkpoint::of(*world))))
        return;
    world->beforeAdvance = [this](float dt) { stepStarts(dt); };
    world->afterAdvance = [this] { stepEnded(); };
    world->stalled = [this](double seconds) { stallSkipped(seconds); };
}

const std::string& SessionRecorder::writtenTo() const
{
    return file.inPlace() ? file.getPath() : file.getTemporary();
}

void SessionRecorder::stepStarts(float dt)
{
    if (!recording)
        return;
    // The recording ends with the step before: this one's controls end the
    // program before it advances anything.
    if (world->keys[quitEntry].held) {
        finish(keyTable[quitEntry].name);
        return;
    }
    pending.clear();
    const std::uint16_t held = Recording::keysHeld(*world);
    if (held != keys) {
        pending += Recording::keysLine(held);
        keys = held;
    }
    if (const physics::HoldData* hold = world->simulator->getHold()) {
        const physics::Vec3& t = hold->target;
        if (t.x != holdTarget.x || t.y != holdTarget.y || t.z != holdTarget.z) {
            pending += Recording::holdLine(t);
            holdTarget = t;
        }
    }
    // The window's clock is the time of day: set back, it gives a negative
    // interval, which the simulator takes as none, as it does 0.
    if (!(dt >= 0.0f)) {
        pending += "# the clock went back: an interval of " + std::to_string(dt) +
                   " s, which advances nothing\n";
        dt = 0.0f;
    }
    pending += Recording::stepLine(dt);
}

void SessionRecorder::stepEnded()
{
    if (!recording)
        return;
    moved = true;
    // Due at each whole second, within half an internal step: the
    // simulator's time is a sum of its 0.02 s steps, a hair off whole.
    const double halfStep = world->simulator->getStepSize() / 2;
    const double now = world->simulator->getSimulatedTime();
    if (now >= nextCheckpoint - halfStep) {
        pending += Recording::checkpointLine(Checkpoint::of(*world));
        nextCheckpoint = std::floor(now + halfStep) + Recording::checkpointEvery;
        moved = false;
    }
    write(pending);
    pending.clear();
}

void SessionRecorder::carRighted()
{
    if (!recording)
        return;
    moved = true;
    write(Recording::eventLine(Recording::Kind::Upright));
}

void SessionRecorder::settingChanged(const std::string& field, const CarDescription& now)
{
    if (recording)
        write(Recording::settingLine(field, now));
}

void SessionRecorder::restarted()
{
    if (!recording)
        return;
    // Simulated time starts again from 0: so does the checkpoints' count.
    nextCheckpoint = 1.0;
    moved = false;
    // The replay builds the cars again from the records after the restart.
    const std::string cars = rebuiltSince ? Recording::carLines(description) : "";
    rebuiltSince = false;
    write(Recording::eventLine(Recording::Kind::Restart) + cars +
          Recording::checkpointLine(Checkpoint::of(*world)));
}

void SessionRecorder::rebuilt(World* builtWorld, const CarDescription& builtFrom)
{
    world = builtWorld;
    description = builtFrom;
    rebuiltSince = true;
}

void SessionRecorder::grabbed()
{
    const physics::HoldData* hold = world->simulator->getHold();
    if (!recording || hold == nullptr)
        return;
    int solid = 0;
    while (solid < world->simulator->getSolidCount() &&
           world->simulator->getSolid(solid) != hold->solid)
        ++solid;
    holdTarget = hold->target;
    write(Recording::grabLine(solid, hold->point));
}

void SessionRecorder::released()
{
    if (recording)
        write(Recording::eventLine(Recording::Kind::Release));
}

SimulationControls SessionRecorder::watching(SimulationControls controls)
{
    SimulationControls watched = controls;
    watched.setPaused = [this, setPaused = controls.setPaused](bool isPaused) {
        setPaused(isPaused);
        if (isPaused)
            paused();
        else
            resumed();
    };
    watched.rightActiveCar = [this, right = controls.rightActiveCar] {
        right();
        carRighted();
    };
    watched.restart = [this, restart = controls.restart] {
        restart();
        restarted();
    };
    watched.grab = [this, grab = controls.grab](const SoPath& path, const SbVec3f& point) {
        const bool held = grab(path, point);
        if (held)
            grabbed();
        return held;
    };
    watched.release = [this, release = controls.release] {
        const bool held = world->simulator->getHold() != nullptr;
        release();
        if (held)
            released();
    };
    return watched;
}

void SessionRecorder::stallSkipped(double seconds)
{
    if (!recording)
        return;
    // As the window's P and P again would have left it: no step between.
    char text[160];
    std::snprintf(text, sizeof text,
                  "# %.3f s between two steps, longer than the %s s a step may take: not "
                  "simulated\n",
                  seconds, Recording::number(World::maxInterval).c_str());
    write(text + Recording::eventLine(Recording::Kind::Pause) +
          Recording::eventLine(Recording::Kind::Resume));
}

void SessionRecorder::paused()
{
    if (recording)
        write(Recording::eventLine(Recording::Kind::Pause));
}

void SessionRecorder::resumed()
{
    if (recording)
        write(Recording::eventLine(Recording::Kind::Resume));
}

void SessionRecorder::finish(const std::string& why)
{
    if (!recording)
        return;
    std::string text;
    if (moved)
        text += Recording::checkpointLine(Checkpoint::of(*world));
    text += Recording::endLine(why);
    if (!write(text))
        return;
    recording = false;
    std::string error;
    if (!file.commit(error))
        stop(error);
}

bool SessionRecorder::write(const std::string& text)
{
    std::string error;
    if (file.write(text, error))
        return true;
    stop(error);
    return false;
}

void SessionRecorder::stop(const std::string& why)
{
    recording = false;
    const std::string left = file.inPlace()
                                 ? "what was written until then has gone there"
                                 : "'" + file.getPath() +
                                       "' is left as it was, and what was recorded until " +
                                       "then is in '" + file.getTemporary() + "'";
    std::fprintf(stderr, "tolvane: the recording stopped: %s; %s\n", why.c_str(), left.c_str());
}
