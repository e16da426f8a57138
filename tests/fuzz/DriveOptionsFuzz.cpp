// Fuzz target: tolvane-drive's command line, the words of the input (split
// at its zero bytes) read by the tool's own option reader in a scratch
// folder that holds a script, a recording, a car description (car.toml)
// and a folder. It takes the words or says what is wrong in one line.

#include "tests/fuzz/FuzzInput.h"
#include "tools/drive/DriveOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CommandLine line("tolvane-drive", data, size);
    DriveOptions options;
    std::string error;
    if (!options.parse(line.argc(), line.argv(), error) &&
        !fuzz::isOneLine(error, fuzz::longestCommandLineMessage))
        std::abort();
    return 0;
}
