// Fuzz target: tolvane's command line, the words of the input (split at its
// zero bytes) read by the program's own option reader, and a --record FILE
// checked as the program checks it before its window opens, in a scratch
// folder. It takes the words or says what is wrong in one line.

#include "app/ProgramOptions.h"
#include "app/base/OutputFile.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CommandLine line("tolvane", data, size);
    ProgramOptions options;
    std::string error;
    if (!options.parse(line.argc(), line.argv(), error)) {
        if (!fuzz::isOneLine(error, fuzz::longestCommandLineMessage))
            std::abort();
        return 0;
    }
    if (!options.recordPath.empty() && !OutputFile::check(options.recordPath, error) &&
        !fuzz::isOneLine(error, fuzz::longestCommandLineMessage))
        std::abort();
    return 0;
}
