#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

/// Reads a text one line at a time, from memory or from a file, holding no
/// more than one line of it: whatever a file's size, a reader built on this
/// keeps at most lineLimit bytes of it, and a longer line is one error
/// instead of a line that grows until memory runs out (a file of zero bytes
/// has no newline at all).
class LineReader {
public:
    /// Longest line a reader takes, in bytes without its newline. A script's
    /// line of many steps and a recording's checkpoint of many cars stay far
    /// below it; an argument of the command line is at most twice as long.
    static constexpr std::size_t lineLimit = 64 * 1024;

    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    /// Reads the given text, as an argument of the command line holds it.
    void openText(const std::string& text);
    /// Opens a file, "-" for standard input. rereadable keeps what a pipe or
    /// a FIFO gives in an unnamed temporary file, so that rewind can read it
    /// again; a regular file is simply read again. False, with error one
    /// phrase ("cannot read 'x': No such file or directory", "'x' is a
    /// folder"), when it cannot be read.
    bool openFile(const std::string& path, bool rereadable, std::string& error);

    enum class Status {
        Line,    ///< line holds the next line, without its newline
        End,     ///< no more lines
        TooLong, ///< the next line is longer than lineLimit: line holds its start
        Failed   ///< the file could not be read: failure() says why
    };
    /// Reads the next line. A last line without its newline is a line too
    /// (lastLineCut says so).
    Status next(std::string& line);

    /// The number of the line last read, from 1; 0 before the first.
    long lineNumber() const { return number; }
    /// Whether the last line read had no newline after it: the text ended
    /// in the middle of it.
    bool lastLineCut() const { return cut; }
    /// Why reading failed, one phrase.
    const std::string& failure() const { return failed; }

    /// Back to the first line, to read the text again. False, with error,
    /// when it cannot be read again.
    bool rewind(std::string& error);

private:
    /// Fills the buffer; false at the end or on a failure.
    bool fill();
    void close();

    std::string name;           ///< for messages
    std::string text;           ///< the text, when read from memory
    std::FILE* spool = nullptr; ///< what a pipe gave, for rewind
    int fd = -1;
    bool ownsFd = false;
    bool fromText = false;
    bool atEnd = false;
    char buffer[16 * 1024];
    std::size_t bufferStart = 0;
    std::size_t bufferEnd = 0;
    std::size_t textAt = 0;
    long number = 0;
    bool cut = false;
    std::string failed;
};
