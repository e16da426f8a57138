#include "app/SessionReplay.h"

#include "app/Checkpoint.h"
#include "app/Recording.h"
#include "app/RecordingReader.h"
#include "app/World.h"
#include "app/base/LineReader.h"
#include "app/holdCar.h"
#include "physics/Simulator.h"

#include <cstdio>
#include <utility>

SessionReplay::SessionReplay(World& world, const Recording& recording, LineReader& lines,
                             std::function<void()> rightActiveCar)
    : world(&world), recording(recording), lines(lines), rightActiveCar(std::move(rightActiveCar))
{
}

void SessionReplay::setSettingChange(std::function<bool(const std::string&, double)> change)
{
    changeSetting = std::move(change);
}

void SessionReplay::setRebuild(std::function<World*(const CarDescription&)> build)
{
    rebuild = std::move(build);
}

bool SessionReplay::canReplay(const Recording& recording, bool rightsCars, std::string& error,
                              bool changesSettings, bool rebuildsCars)
{
    if (!rightsCars && recording.firstUprightLine() != 0) {
        error = "line " + std::to_string(recording.firstUprightLine()) +
                ": the session righted a car, and this program has no way to right one";
        return false;
    }
    if (!changesSettings && recording.firstSettingLine() != 0) {
        error = "line " + std::to_string(recording.firstSettingLine()) +
                ": the session changed a setting, and this program has no way to change one";
        return false;
    }
    if (!rebuildsCars && recording.firstRebuildLine() != 0) {
        error = "line " + std::to_string(recording.firstRebuildLine()) +
                ": the session built the cars again at a restart, and this program has no way "
                "to build them";
        return false;
    }
    return true;
}

bool SessionReplay::holdsCarPart(const Recording::Record& r, std::string& message) const
{
    const physics::Simulator& simulator = *world->simulator;
    if (r.solid < simulator.getSolidCount() && isCarPart(*world, *simulator.getSolid(r.solid)))
        return true;
    message = "line " + std::to_string(r.line) + ": the session held solid " +
              std::to_string(r.solid) + ", which is no part of a car in this scene";
    return false;
}

bool SessionReplay::heldBodiesAreCarParts(std::string& message)
{
    RecordingReader reader(lines, recording.getVersion());
    Recording::Record r;
    while (reader.next(r, message) && r.line <= recording.getLastLine()) {
        if (r.kind == Recording::Kind::Grab && !holdsCarPart(r, message))
            return false;
    }
    return message.empty() && lines.rewind(message);
}

SessionReplay::Result SessionReplay::run(const Listener& listener, std::string& message)
{
    if (!canReplay(recording, static_cast<bool>(rightActiveCar), message,
                   static_cast<bool>(changeSetting), static_cast<bool>(rebuild)))
        return Result::CannotReplay;
    // Every body held must be there before the first step is taken; a world
    // built again has the same bodies, made in the same order, and is asked
    // again at the grab.
    if (!heldBodiesAreCarParts(message))
        return Result::CannotReplay;
    for (KeyState& k : world->keys)
        k.held = false;
    at = Position();

    RecordingReader reader(lines, recording.getVersion());
    Recording::Record r;
    Result result = Result::Replayed;
    while (reader.next(r, message)) {
        // A file that grew since it was checked: only what was checked is
        // replayed.
        if (r.line > recording.getLastLine())
            break;
        if (!take(r, &reader.getCheckpoint(), &reader.getRebuild(), listener, message, result))
            return result;
    }
    return message.empty() ? Result::Replayed : Result::CannotReplay;
}

SessionReplay::Result SessionReplay::hold(std::string& message)
{
    if (!canReplay(recording, static_cast<bool>(rightActiveCar), message,
                   static_cast<bool>(changeSetting), static_cast<bool>(rebuild)))
        return Result::CannotReplay;
    held.clear();
    checkpoints.clear();
    rebuilds.clear();
    RecordingReader reader(lines, recording.getVersion());
    Recording::Record r;
    while (reader.next(r, message) && r.line <= recording.getLastLine()) {
        // As run asks before the first step; a world built again is asked
        // again at the grab.
        if (r.kind == Recording::Kind::Grab && !holdsCarPart(r, message))
            return Result::CannotReplay;
        Held h{r};
        if (r.kind == Recording::Kind::Checkpoint) {
            h.checkpoint = static_cast<int>(checkpoints.size());
            checkpoints.push_back(reader.getCheckpoint());
        } else if (r.kind == Recording::Kind::Restart && r.rebuilt) {
            h.rebuilt = static_cast<int>(rebuilds.size());
            rebuilds.push_back(reader.getRebuild());
        }
        held.push_back(std::move(h));
    }
    if (!message.empty() || !lines.rewind(message))
        return Result::CannotReplay;
    for (KeyState& k : world->keys)
        k.held = false;
    at = Position();
    return Result::Replayed;
}

std::vector<double> SessionReplay::stepEnds() const
{
    std::vector<double> ends;
    double seconds = 0.0;
    for (const Held& h : held) {
        if (h.record.kind == Recording::Kind::Step) {
            seconds += h.record.interval;
            ends.push_back(seconds);
        }
    }
    return ends;
}

SessionReplay::Result SessionReplay::next(const Listener& listener, std::string& message)
{
    Result result = Result::Replayed;
    auto takeHeld = [&](const Held& h) {
        return take(h.record, h.checkpoint >= 0 ? &checkpoints[h.checkpoint] : nullptr,
                    h.rebuilt >= 0 ? &rebuilds[h.rebuilt] : nullptr, listener, message, result);
    };
    while (at.record < held.size()) {
        const Held& h = held[at.record++];
        if (!takeHeld(h))
            return result;
        if (h.record.kind != Recording::Kind::Step)
            continue;
        // The checkpoints written at the step's end belong to it.
        while (at.record < held.size() &&
               held[at.record].record.kind == Recording::Kind::Checkpoint)
            if (!takeHeld(held[at.record++]))
                return result;
        return Result::Stepped;
    }
    return Result::Replayed;
}

bool SessionReplay::take(const Recording::Record& r, const Checkpoint* checkpoint,
                         const CarDescription* rebuilt, const Listener& listener,
                         std::string& message, Result& result)
{
    auto tell = [&listener](const std::string& what) {
        if (listener.change)
            listener.change(what);
    };
    auto fail = [&](Result how) {
        result = how;
        return false;
    };
    switch (r.kind) {
    case Recording::Kind::Keys:
        for (int k = 0; k < World::KeyCount; ++k)
            world->keys[k].held = (r.keys & 1u << k) != 0;
        tell(Recording::keyNames(r.keys));
        break;
    case Recording::Kind::Step:
        world->advance(r.interval);
        ++at.steps;
        at.seconds += r.interval;
        if (listener.stepped && !listener.stepped())
            return fail(Result::Stopped);
        break;
    case Recording::Kind::Checkpoint: {
        const Checkpoint here = Checkpoint::of(*world);
        if (!here.sameAs(*checkpoint)) {
            char where[120];
            std::snprintf(where, sizeof where,
                          "the checkpoint at %.3f simulated seconds (line %ld, after %ld "
                          "steps) differs: ",
                          checkpoint->time, r.line, at.steps);
            message = where + here.differenceFrom(*checkpoint);
            return fail(Result::Differs);
        }
        ++at.matched;
        break;
    }
    case Recording::Kind::Upright:
        rightActiveCar();
        tell(Recording::eventName(r.kind));
        break;
    case Recording::Kind::Restart:
        if (!restart(r, rebuilt)) {
            message = "line " + std::to_string(r.line) + ": the cars cannot be built again here";
            return fail(Result::CannotReplay);
        }
        tell(Recording::eventName(r.kind));
        if (listener.restarted && !listener.restarted())
            return fail(Result::Stopped);
        break;
    case Recording::Kind::Grab:
        if (!holdsCarPart(r, message))
            return fail(Result::CannotReplay);
        holdCar(*world, *world->simulator->getSolid(r.solid), r.at);
        tell("grab");
        break;
    case Recording::Kind::Hold:
        world->simulator->setHoldTarget(r.at);
        break;
    case Recording::Kind::Release:
        world->simulator->releaseHold();
        tell(Recording::eventName(r.kind));
        break;
    case Recording::Kind::Pause:
    case Recording::Kind::Resume:
        tell(Recording::eventName(r.kind));
        break;
    case Recording::Kind::Setting:
        if (!changeSetting(r.field, r.value)) {
            message = "line " + std::to_string(r.line) + ": the setting of " + r.field +
                      " cannot be made here";
            return fail(Result::CannotReplay);
        }
        break;
    }
    return true;
}

bool SessionReplay::restart(const Recording::Record& r, const CarDescription* rebuilt)
{
    if (!r.rebuilt) {
        world->restart();
        return true;
    }
    World* built = rebuild(*rebuilt);
    if (built == nullptr)
        return false;
    world = built;
    return true;
}
