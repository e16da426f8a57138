#pragma once

#include "window/KeyHelp.h"
#include "window/SimulationControls.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class Overlay;

/// The window layer's own keys, beside the program's key table: F1 and F2
/// show and hide the overlay's panel and physics view, F3 the settings
/// window; P pauses and resumes, O steps once while paused, R rights the
/// active car and F5 restarts the scene, [ and ] halve and double the pace,
/// through the controls the program wired; C turns the camera to its next
/// mode. In a replay (the controls can seek) the left and right arrows seek
/// 1 s back and on (10 s with shift), Home and End go to the start and the
/// end, escape ends the program, and no key reaches the key table, which
/// the recording drives. A held key's repeats step again with O, seek again
/// with the arrows and do nothing with the others.
class WindowKeys {
public:
    /// stepSeconds: the interval of O's one step.
    WindowKeys(Overlay* overlay, SimulationControls controls, float stepSeconds);

    /// Whether the key's presses and releases (a Qt key code) are these keys'
    /// and go nowhere else: in a replay, every key's.
    bool takes(int key) const;
    /// Whether a press of the key (a Qt key code, of these or the key
    /// table's) lets go of a body the mouse holds before it acts: TAB, R and
    /// F5, which move the cars the keys and the mouse act on.
    static bool letsGoFirst(int key);
    /// Acts on a press of one of these keys; autoRepeat: a held key's
    /// repeat; shift: with the shift key held. Returns whether what is drawn
    /// may have changed.
    bool press(int key, bool autoRepeat, bool shift = false);

    /// These keys and what they do, as many to a line as fit the panel's
    /// width, for the panel: those of a live session, or of a replay.
    static std::vector<std::string> help(bool replay = false);
    /// These keys and what they do in a live session, a row each, for
    /// --help.
    static std::vector<KeyHelp> usage();
    /// What these keys do in a replay, as one sentence for --help: "P pauses
    /// and resumes, ...".
    static std::string replayUsage();
    /// Entries of the panel's help ("KEYS: EFFECT"), as many to a line as fit
    /// its width, three spaces apart.
    static std::vector<std::string> panelLines(const std::vector<std::string>& entries);

    /// What F3 does: shows and hides the settings window; nothing without.
    void setSettingsKey(std::function<void()> key) { settingsKey = std::move(key); }

private:
    bool replaying() const { return static_cast<bool>(controls.seek); }
    bool isPaused() const { return controls.isPaused ? controls.isPaused() : paused; }

    std::function<void()> settingsKey;
    Overlay* overlay;
    SimulationControls controls;
    float stepSeconds;
    bool paused = false;
    float pace = 1.0f;
};
