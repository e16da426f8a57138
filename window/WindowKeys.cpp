#include "window/WindowKeys.h"

#include "window/Overlay.h"

#include <Qt>

#include <algorithm>
#include <limits>

namespace {

/// Which sessions a key acts in.
enum class In { Both, Live, Replay };

/// A key's row in a live session's --help: its place in the list (0: not
/// listed, as for a row's second key), its keys and what they do, further
/// lines after '\n'.
struct Usage {
    int place = 0;
    const char* keys = nullptr;
    const char* effect = nullptr;
};

/// A key's part of --help's sentence on a replay's keys: its place in the
/// sentence (0: none) and the words, keys and all.
struct ReplayUsage {
    int place = 0;
    const char* words = nullptr;
};

struct Key {
    int code;
    const char* name;
    const char* effect;
    In in;
    Usage live = {};
    ReplayUsage replay = {};
};

/// Named and described here once, for the handler, the panel and --help;
/// keys of one row in the panel share a name.
const Key keys[] = {
    {Qt::Key_F1,
     "F1",
     "this panel",
     In::Both,
     {1, "F1", "a panel: the active car's figures, the frame rate,\nthe simulated time, the keys"}},
    {Qt::Key_F2,
     "F2",
     "physics view",
     In::Both,
     {2, "F2",
      "the physics view: collision shapes and walls, contact\npoints and normals, joints, "
      "centres of mass, a hold"}},
    {Qt::Key_F3,
     "F3",
     "settings",
     In::Live,
     {3, "F3",
      "a settings window: every field of the car and the\nworld; the motors, steering, grip and "
      "gravity change\nat the next step, the sizes, wheel radius and\ndensities at the next F5"}},
    {Qt::Key_P,
     "P",
     "pause/resume",
     In::Both,
     {4, "P", "pause and resume"},
     {1, "P pauses and resumes"}},
    {Qt::Key_O,
     "O",
     "one step while paused",
     In::Live,
     {5, "O", "while paused, one step of 1/60 s"}},
    {Qt::Key_O,
     "O",
     "one recorded step while paused",
     In::Replay,
     {},
     {2, "O takes one recorded step while paused"}},
    {Qt::Key_R,
     "R",
     "right the active car",
     In::Live,
     {6, "R", "right the active car where it stands"}},
    {Qt::Key_F5,
     "F5",
     "restart",
     In::Live,
     {7, "F5",
      "restart: both cars back as at start-up, built anew\nif F3 changed a field that needs it"}},
    {Qt::Key_BracketLeft,
     "[ ]",
     "pace",
     In::Both,
     {9, "[ and ]", "halve and double the pace, 1/8 to 1: a slowed session,\nrecorded as slowed"},
     {5, "[ and ] halve and double the pace (1/8 to 8)"}},
    {Qt::Key_BracketRight, "[ ]", "pace", In::Both},
    {Qt::Key_Left,
     "left/right",
     "1 s back/on (shift: 10 s)",
     In::Replay,
     {},
     {3, "left and right seek 1 s back and on (10 s with shift)"}},
    {Qt::Key_Right, "left/right", "1 s back/on (shift: 10 s)", In::Replay},
    {Qt::Key_Home,
     "Home/End",
     "start/end",
     In::Replay,
     {},
     {4, "Home and End go to the start and the end"}},
    {Qt::Key_End, "Home/End", "start/end", In::Replay},
    {Qt::Key_C,
     "C",
     "camera: follow, chase, orbit",
     In::Both,
     {8, "C", "the camera: follow, chase, orbit"}},
    {Qt::Key_Escape, "escape", "quit", In::Replay, {}, {6, "escape quits"}},
};
/// Characters of the panel's lines of keys at most: its lines of figures
/// are as wide, and a wider panel costs its blending over a wider picture.
constexpr size_t keysLineWidth = 56;

bool actsIn(const Key& k, bool replay)
{
    return k.in == In::Both || k.in == (replay ? In::Replay : In::Live);
}

} // namespace

WindowKeys::WindowKeys(Overlay* overlay, SimulationControls controls, float stepSeconds)
    : overlay(overlay), controls(std::move(controls)), stepSeconds(stepSeconds)
{
}

bool WindowKeys::takes(int key) const
{
    if (replaying())
        return true;
    for (const Key& k : keys)
        if (k.code == key && actsIn(k, false))
            return true;
    return false;
}

bool WindowKeys::letsGoFirst(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_R || key == Qt::Key_F5;
}

bool WindowKeys::press(int key, bool autoRepeat, bool shift)
{
    if (key == Qt::Key_O) {
        if (!isPaused() || !controls.stepOnce)
            return false;
        controls.stepOnce(stepSeconds);
        return true;
    }
    if (replaying() && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        const double seconds = shift ? 10.0 : 1.0;
        controls.seek(key == Qt::Key_Left ? -seconds : seconds, true);
        return true;
    }
    if (autoRepeat)
        return false;
    switch (key) {
    case Qt::Key_F1:
        if (overlay != nullptr)
            overlay->setPanelShown(!overlay->isPanelShown());
        return overlay != nullptr;
    case Qt::Key_F2:
        if (overlay != nullptr)
            overlay->setPhysicsViewShown(!overlay->isPhysicsViewShown());
        return overlay != nullptr;
    case Qt::Key_P:
        if (!controls.setPaused)
            return false;
        controls.setPaused(!isPaused());
        // The program may keep it paused (a replay at its end).
        paused = controls.isPaused ? controls.isPaused() : !paused;
        if (overlay != nullptr)
            overlay->setPaused(paused);
        return true;
    case Qt::Key_BracketLeft:
    case Qt::Key_BracketRight:
        if (!controls.setPace)
            return false;
        pace = controls.setPace(key == Qt::Key_BracketLeft ? pace / 2 : pace * 2);
        return true;
    case Qt::Key_R:
        if (replaying() || !controls.rightActiveCar)
            return false;
        controls.rightActiveCar();
        return true;
    case Qt::Key_F3:
        if (!replaying() && settingsKey)
            settingsKey();
        return false;
    case Qt::Key_F5:
        if (replaying() || !controls.restart)
            return false;
        controls.restart();
        return true;
    case Qt::Key_C:
        if (overlay != nullptr)
            overlay->getCameraRig().cycle();
        return overlay != nullptr;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!replaying())
            return false;
        controls.seek(key == Qt::Key_Home ? 0.0 : std::numeric_limits<double>::infinity(), false);
        return true;
    case Qt::Key_Escape:
        if (replaying() && controls.quit)
            controls.quit();
        return false;
    default:
        return false;
    }
}

std::vector<std::string> WindowKeys::help(bool replay)
{
    std::vector<std::string> entries;
    const char* last = "";
    for (const Key& k : keys) {
        // A row's second key shares the first's entry.
        if (!actsIn(k, replay) || std::string(k.name) == last)
            continue;
        last = k.name;
        entries.push_back(std::string(k.name) + ": " + k.effect);
    }
    return panelLines(entries);
}

/// The keys with a place of their own in one of --help's lists, in its
/// order.
template <class Place> std::vector<const Key*> inPlaceOrder(Place place)
{
    std::vector<const Key*> listed;
    for (const Key& k : keys)
        if (place(k) > 0)
            listed.push_back(&k);
    std::sort(listed.begin(), listed.end(),
              [&](const Key* a, const Key* b) { return place(*a) < place(*b); });
    return listed;
}

std::vector<KeyHelp> WindowKeys::usage()
{
    std::vector<KeyHelp> rows;
    for (const Key* k : inPlaceOrder([](const Key& k) { return k.live.place; }))
        rows.push_back(KeyHelp{k->live.keys, k->live.effect});
    return rows;
}

std::string WindowKeys::replayUsage()
{
    std::string sentence;
    for (const Key* k : inPlaceOrder([](const Key& k) { return k.replay.place; }))
        sentence += (sentence.empty() ? "" : ", ") + std::string(k->replay.words);
    return sentence + ".";
}

std::vector<std::string> WindowKeys::panelLines(const std::vector<std::string>& entries)
{
    std::vector<std::string> lines;
    for (const std::string& entry : entries) {
        if (!lines.empty() && lines.back().size() + 3 + entry.size() <= keysLineWidth)
            lines.back() += "   " + entry;
        else
            lines.push_back(entry);
    }
    return lines;
}
