#pragma once

#include "app/CarDescription.h"
#include "app/Recording.h"
#include "app/base/OutputFile.h"
#include "physics/Vec3.h"
#include "window/SimulationControls.h"

#include <cstdint>
#include <string>

class World;

/// Writes a recording of the session in the window (Recording) as it goes:
/// hooked into the World's advance, it writes each step's interval and the
/// keys the controls read at it, and a checkpoint every simulated second;
/// the window tells it of what it does to the steps. Every step's lines
/// are written when the step ends, so a killed program leaves a recording
/// complete up to its last step. A write error stops the recording, never
/// the session: it is reported once on standard error.
class SessionRecorder {
public:
    /// description: what the world's cars and ground were built from.
    explicit SessionRecorder(World* world, const CarDescription& description = CarDescription{});

    /// Opens path by OutputFile's rules (a regular file or a new name is
    /// written under a temporary name beside it; a FIFO or device in
    /// place) and writes the header: a file that cannot be written is found
    /// before the window opens. False, with error, when path cannot be
    /// opened or written; the recorder's destructor then removes what it
    /// began.
    bool open(const std::string& path, std::string& error);
    /// Writes the checkpoint of the world as built and hooks into the
    /// world's advance. A write error here is one of the session's: reported
    /// once, and the session goes on unrecorded (isRecording says so).
    void begin();
    /// open, then begin.
    bool start(const std::string& path, std::string& error);

    /// Where the bytes go until the recording is complete: the temporary
    /// beside the target, or the target itself when it is written in place.
    const std::string& writtenTo() const;
    bool inPlace() const { return file.inPlace(); }
    /// Whether it still records: started, not finished, no write failed.
    bool isRecording() const { return recording; }

    /// What the window's keys do besides stepping, told as it happens,
    /// between two steps: carRighted once the active car has been righted
    /// (a replay rights it at the same place), paused and resumed when the
    /// steps stop and start again. A single step while paused is an advance,
    /// recorded as any other.
    void carRighted();
    void paused();
    void resumed();
    /// A field changed before the coming step (CarTuning::applied), its
    /// value the one now in description.
    void settingChanged(const std::string& field, const CarDescription& description);
    /// Once the scene has been restarted: the restart, the car records of
    /// the cars built again if it rebuilt them (rebuilt), and the checkpoint
    /// of the world as it now stands.
    void restarted();
    /// The world built again for the coming restart (ProgramWorld::rebuild),
    /// from description: recorded from now on, in the place of the old.
    void rebuilt(World* world, const CarDescription& description);
    /// Once a body is held (Simulator::hold), and once it is let go. Where
    /// the held point is pulled to is written with the keys before each
    /// step, when it has moved.
    void grabbed();
    void released();

    /// The window's controls as they were wired, each telling this recorder
    /// of what it did to the world, as above. O's single step is an advance,
    /// which the recorder sees as any other.
    SimulationControls watching(SimulationControls controls);
    /// A gap between two steps that the world did not simulate (a stall),
    /// recorded as the pause and resume it was taken as.
    void stallSkipped(double seconds);

    /// Completes the recording: a checkpoint of the world now if it moved
    /// since the last, the end record with why ("escape", "window-closed"),
    /// and the file put in place. Later calls do nothing. Escape held at a
    /// step finishes it by itself, before the program ends.
    void finish(const std::string& why);

private:
    void stepStarts(float dt);
    void stepEnded();
    /// Writes the text; on a failure reports it, stops recording and
    /// returns false.
    bool write(const std::string& text);
    void stop(const std::string& why);

    World* world;
    CarDescription description;
    /// Whether the world was built again since the last restart record.
    bool rebuiltSince = false;
    OutputFile file;
    bool recording = false;
    /// The keys of the last keys record; none is held before the first step.
    std::uint16_t keys = 0;
    /// The hold's target as last written, while a body is held.
    physics::Vec3 holdTarget;
    /// The lines of the step being taken.
    std::string pending;
    /// The next whole simulated second a checkpoint is due at.
    double nextCheckpoint = Recording::checkpointEvery;
    /// Whether the world has moved since the last checkpoint.
    bool moved = false;
};
