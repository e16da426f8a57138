// Fuzz target: a drive script file (--script-file), read a line at a time
// from a regular file by the drive tool's own reader: byte-order marks,
// lines longer than the limit, bytes of no text, lines split across the
// reader's buffer. It takes the same script as the text read from memory.

#include "app/base/LineReader.h"
#include "tests/fuzz/FuzzInput.h"
#include "tools/drive/DriveScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LineReader lines;
    std::string error;
    if (!lines.openFile(fuzz::inputFile(data, size), false, error))
        std::abort();
    DriveScript fromFile;
    long line = 0;
    const bool read = DriveScript::parse(lines, fromFile, error, line);
    // The file and the same bytes in memory read alike.
    DriveScript fromText;
    std::string textError;
    long textLine = 0;
    const bool readText = DriveScript::parse(std::string(reinterpret_cast<const char*>(data), size),
                                             fromText, textError, textLine);
    if (read != readText || error != textError || line != textLine ||
        (read && fromFile.summary() != fromText.summary()) ||
        (!read && !fuzz::isOneLine(error, fuzz::longestReaderMessage)))
        std::abort();
    return 0;
}
