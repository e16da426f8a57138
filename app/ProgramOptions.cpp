#include "app/ProgramOptions.h"

#include "app/base/Excerpt.h"
#include "app/keyTable.h"
#include "window/WindowKeys.h"
#include "window/WindowMouse.h"

#include <cstring>

namespace {

const char* const programHelp = R"(
Opens the Tolvane window: two motor-driven cars on a generated terrain with
a ramp. The textures TerrainTexture.jpg and WheelTexture.jpg are read from
the working directory, else from the program's data folder.

Keys, in the window:
)";

const char* const optionsHelp =
    R"(The window's close button also ends the program. The keys above F1 act at
the next step: while paused, at the next P or O.

Options:
  --record FILE  write a recording of the session into FILE as it goes:
                 every step's interval and the keys held at it, restarts
                 and grabs, and the cars' poses every simulated second. "tolvane-drive
                 --replay FILE" steps the same world again, to the last bit,
                 and draws, plots or tabulates it.
                 A regular FILE, or a new name, is written beside it as
                 .FILE.tmp-XXXXXX (named on standard error at start) and
                 renamed over FILE when the program ends: by escape, the
                 close button, the display going away, or SIGTERM, SIGINT or
                 SIGHUP. Until then an existing FILE stays as it was; a
                 program killed otherwise leaves the temporary, a recording
                 up to its last step. A FIFO or a device is written in place
                 (the window opens once a FIFO has its reader); a folder is
                 refused. A write error stops the recording, not the
                 session. At most about 80 kB a minute.
  --car FILE     build both cars, and the world's gravity and materials, from
                 the car description FILE (TOML; "tolvane-drive --print-car"
                 writes the program's own, every field with its unit and
                 range): a field it leaves out keeps the program's value
  --set FIELD=VALUE
                 change one field after --car, e.g. --set
                 car.drive.torque=340; may be given again for more fields.
                 A bad description or value ends the program with status 2
                 before the window opens. A recording holds the car it was
                 driven with
  --replay FILE  watch a recorded session again in the window: the recorded
                 steps through the same World step, at their recorded time,
                 every checkpoint compared as it passes (one that differs is
                 shown, and the exit status is 1). The cameras, F1, F2 and
                 the mouse's orbit work; the recording drives the cars.
)";

/// The rest of --replay's text, after the replay's keys.
const char* const replayEnd =
    "At the end it stands paused. A recording that does not read, or asks what this program "
    "cannot do (for now, a session that built the cars again at F5: tolvane-drive replays it), "
    "ends the program with status 2 before the window opens. Takes\nno other option";

const char* const helpOption = "  --help         print this text\n";

/// Columns of an option's text: where it starts, and the widest line.
constexpr size_t optionColumn = 17;
constexpr size_t optionWidth = 76;

/// The text as lines of an option's text: as many words to a line as fit,
/// a new line also at each '\n'.
std::string optionLines(const std::string& text)
{
    std::string lines, line;
    auto endLine = [&] {
        lines += std::string(optionColumn, ' ') + line + "\n";
        line.clear();
    };
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find_first_of(" \n", at);
        const std::string word = text.substr(at, end - at);
        if (!line.empty() && optionColumn + line.size() + 1 + word.size() > optionWidth)
            endLine();
        line += (line.empty() ? "" : " ") + word;
        if (end == std::string::npos)
            break;
        if (text[end] == '\n')
            endLine();
        at = end + 1;
    }
    if (!line.empty())
        endLine();
    return lines;
}

/// A row of the list of keys: the keys in a column of their own, the
/// effect's further lines under its first.
std::string keyRow(const KeyHelp& help)
{
    constexpr size_t keysColumn = 21;
    const size_t gap = help.keys.size() < keysColumn ? keysColumn - help.keys.size() : 1;
    std::string row = "  " + help.keys + std::string(gap, ' ');
    for (char c : help.effect) {
        row += c;
        if (c == '\n')
            row += std::string(2 + keysColumn, ' ');
    }
    return row + "\n";
}

/// The window layer's keys and its mouse, after the key table's.
std::string windowKeysHelp()
{
    std::string rows;
    for (const KeyHelp& row : WindowKeys::usage())
        rows += keyRow(row);
    return rows + keyRow(WindowMouse::usage());
}

/// The key table's rows: one for the entries that share one, none for
/// those that command nothing.
std::string keyTableHelp()
{
    std::string rows;
    const char* last = "";
    for (const KeyTableEntry& e : keyTable) {
        if (e.helpKeys == nullptr || std::string(e.helpKeys) == last)
            continue;
        last = e.helpKeys;
        rows += keyRow(KeyHelp{e.helpKeys, e.helpEffect});
    }
    return rows;
}

} // namespace

std::string ProgramOptions::usageLine()
{
    return "usage: tolvane [--record FILE] [--car FILE] [--set FIELD=VALUE]... [--help], or "
           "tolvane --replay FILE";
}

std::string ProgramOptions::helpText()
{
    return usageLine() + "\n" + programHelp + keyTableHelp() + windowKeysHelp() + optionsHelp +
           optionLines(WindowKeys::replayUsage() + " " + replayEnd) + helpOption;
}

bool ProgramOptions::parse(int argc, char** argv, std::string& error)
{
    auto fail = [&error](const std::string& problem) {
        error = problem + " (" + usageLine() + ")";
        return false;
    };
    bool haveRecord = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            return true;
        }
        // --name VALUE or --name=VALUE
        std::string name;
        for (const char* option : {"--record", "--car", "--set", "--replay"}) {
            if (arg == option ||
                arg.compare(0, std::strlen(option) + 1, std::string(option) + "=") == 0)
                name = option;
        }
        if (name.empty())
            return fail(arg.compare(0, 1, "-") == 0
                            ? "unknown option " + Excerpt::quoted(arg)
                            : "unexpected argument " + Excerpt::quoted(arg));
        const char* what = name == "--set" ? "FIELD=VALUE" : "FILE";
        std::string value;
        if (arg == name) {
            if (i + 1 >= argc)
                return fail(name + ": missing " + what);
            value = argv[++i];
        } else {
            value = arg.substr(name.size() + 1);
        }
        if (value.empty())
            return fail(name + ": missing " + what);
        if (name == "--set") {
            // Several values drive several cars one after another: the drive
            // tool's, not the window's.
            if (value.find(',') != std::string::npos)
                return fail("--set: one value in the window, got " + Excerpt::quoted(value) +
                            " (tolvane-drive drives one variant per value)");
            sets.push_back(value);
            continue;
        }
        if (name == "--car") {
            if (!carPath.empty())
                return fail("--car given twice: both cars are built from one description");
            carPath = value;
            continue;
        }
        if (name == "--replay") {
            if (!replayPath.empty())
                return fail("--replay given twice");
            replayPath = value;
            continue;
        }
        // Standard output carries the banner.
        if (value == "-")
            return fail("--record: '-' would mix the recording into the banner; name a file");
        if (haveRecord)
            return fail("--record given twice");
        recordPath = value;
        haveRecord = true;
    }
    // The recording holds the car, and the session is recorded already.
    if (!replayPath.empty() && haveRecord)
        return fail("--replay takes no --record: a replay changes nothing to record");
    if (!replayPath.empty() && (!carPath.empty() || !sets.empty()))
        return fail(std::string("--replay takes no ") + (carPath.empty() ? "--set" : "--car") +
                    ": the recording holds the car it was driven with");
    return true;
}
