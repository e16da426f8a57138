// Fuzz target: a recording as tolvane-drive --replay reads it: checked
// whole a line at a time, then read again record by record as a replay
// does. The second reading finds what the first summed up.

#include "app/Recording.h"
#include "app/RecordingReader.h"
#include "app/base/LineReader.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

/// The version the seeds of the corpus name on their second line.
constexpr const char* version = "Tolvane fuzz";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LineReader lines;
    std::string error;
    if (!lines.openFile(fuzz::inputFile(data, size), true, error))
        std::abort();
    Recording recording;
    if (!Recording::read(lines, version, recording, error)) {
        if (!fuzz::isOneLine(error, fuzz::longestReaderMessage))
            std::abort();
        return 0;
    }
    RecordingReader reader(lines, version);
    Recording::Record record;
    long steps = 0;
    int checkpoints = 0;
    while (reader.next(record, error)) {
        steps += record.kind == Recording::Kind::Step;
        checkpoints += record.kind == Recording::Kind::Checkpoint;
    }
    if (!error.empty() || steps != recording.stepCount() ||
        checkpoints != recording.checkpointCount() || reader.isComplete() != recording.isComplete())
        std::abort();
    return 0;
}
