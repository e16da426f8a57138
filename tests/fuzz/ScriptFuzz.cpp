// Fuzz target: a drive script as the command line gives it, read by the
// drive tool's own reader. Whatever the text, the reader returns steps or
// one error; in a script it takes the steps' frames never run back, but
// to 0 after a restart, where the script's clock starts again; and its
// steps written one to a line read back as the same steps.

#include "tests/fuzz/FuzzInput.h"
#include "tools/drive/DriveScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    DriveScript script;
    std::string error;
    long line = 0;
    if (!DriveScript::parse(text, script, error, line)) {
        if (!fuzz::isOneLine(error, fuzz::longestReaderMessage))
            std::abort();
        return 0;
    }
    const std::vector<long> first = script.firstFrames(1.0 / 60.0);
    const std::vector<DriveScript::Step>& steps = script.getSteps();
    for (size_t i = 1; i < first.size(); ++i)
        if (steps[i - 1].restart ? first[i] != 0 : first[i] < first[i - 1])
            std::abort();
    if (script.summary().empty())
        std::abort();
    // The steps one to a line, as each variant's process is handed them,
    // read as the same steps.
    DriveScript again;
    if (!DriveScript::parse(script.lines(), again, error, line) ||
        again.summary() != script.summary())
        std::abort();
    return 0;
}
