#pragma once

#include <iosfwd>
#include <memory>
#include <string>

/// A tool's standard output, written as command-line tools write it: while
/// one exists, std::cout writes through it, straight to the file
/// descriptor, and a failed write is kept rather than lost in a stream's
/// state.
/// - A reader that has gone away (a pipe into `head -1`) is no error: the
///   output stops quietly, the tool finishes its other outputs and then
///   ends as a program killed by SIGPIPE does, which shells take as normal
///   in a pipeline.
/// - Any other failure (a full disk, a file past its size limit) is
///   reported on standard error, and the tool exits with status 1.
/// Make one at the start of main, after OutputFile::ignoreBrokenPipes (or
/// with broken pipes ignored otherwise).
class StandardOutput {
public:
    StandardOutput();
    /// Puts std::cout back on its own buffer.
    ~StandardOutput();
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    /// Whether what was written before has reached the descriptor whole.
    bool flush();
    /// The reader went away: nothing more will be read.
    bool readerGone() const;
    /// A write failed for another reason.
    bool failed() const;

    /// What main returns, after flushing: status when everything was
    /// written; 1 after a message on standard error ("program: cannot
    /// write standard output: No space left on device") when a write
    /// failed. Does not return when the reader went away.
    int finish(const char* program, int status);

    /// Ends the process as SIGPIPE does, standard error flushed: for a tool
    /// whose standard output's reader went away and which has nothing else
    /// left to write.
    [[noreturn]] static void endAsBrokenPipe();

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer;
    std::streambuf* before;
};
