#pragma once

#include <cerrno>
#include <cstddef>
#include <string>

/// One output file of a program (the demo's recording, a tool's outputs),
/// written by the rule trusted command-line tools follow, so that no output
/// ever destroys a file it was not asked to replace:
/// - a regular file, or a name that does not exist yet, is written under a
///   temporary name in its folder and renamed over it when complete: all or
///   nothing, the old file stays whole until then;
/// - a character device, a FIFO or a socket is written in place (renaming a
///   file over /dev/null would replace the device), and its write errors
///   are reported (a full device, a reader that went away);
/// - a folder or a block device is refused;
/// - a symbolic link is followed: what it points to is replaced or written,
///   and the link stays.
/// Writing to a reader that went away reports "Broken pipe" instead of
/// ending the process, once ignoreBrokenPipes has been called.
class OutputFile {
public:
    OutputFile() = default;
    /// Removes the temporary of an uncommitted file: the target stays as it was.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Makes write errors on pipes and sockets whose reader has gone away
    /// (EPIPE) and on files past the process's size limit (EFBIG) come back
    /// as errors to report, instead of signals that end the process.
    static void ignoreBrokenPipes();

    /// Whether path can be written, found out without writing it: a folder,
    /// a missing folder, a folder that takes no new files (a read-only file
    /// system, /proc) or a special file that cannot be opened for writing
    /// is reported in error as one phrase ("'x' is a folder"). A FIFO is not
    /// opened, since that waits for its reader. Leaves nothing behind.
    static bool check(const std::string& path, std::string& error);

    /// Whether two outputs name one file: the same file or device through
    /// any links, or the same new name in the same folder. "-" is whatever
    /// standard output is.
    static bool sameFile(const std::string& a, const std::string& b);

    /// Opens path for writing as described above; "-" is standard output,
    /// written in place. A FIFO's open waits for its reader.
    bool open(const std::string& path, std::string& error);
    /// Writes all of the bytes; on failure error says what failed, and
    /// later writes and commit fail too.
    bool write(const void* data, size_t size, std::string& error);
    bool write(const std::string& text, std::string& error)
    {
        return write(text.data(), text.size(), error);
    }
    /// Completes the file: a temporary is synced and renamed over the
    /// target; a special file or standard output is closed or flushed, and
    /// an error it reports then is the caller's to report.
    bool commit(std::string& error);
    /// Gives up an uncommitted file now, as the destructor does: its
    /// temporary is removed and the target stays as it was.
    void discard();

    /// The name as given, for messages.
    const std::string& getPath() const { return path; }
    /// The temporary written until commit, beside the target; empty when
    /// the target is written in place.
    const std::string& getTemporary() const { return temporary; }
    /// Whether the target is written in place (a special file or standard
    /// output), where what was written before a failure has been read.
    bool inPlace() const { return temporary.empty(); }
    /// Whether this is standard output and a write failed because its
    /// reader went away (see StandardOutput for what a tool does then).
    bool standardOutputGone() const { return standardOutput && failure == EPIPE; }

private:
    /// "cannot write 'path': reason".
    bool fail(const std::string& what, int errorNumber, std::string& error);

    std::string path;      ///< as given
    std::string target;    ///< the file a link leads to, replaced on commit
    std::string temporary; ///< written until commit, empty when in place
    int fd = -1;
    bool standardOutput = false;
    bool failed = false;
    int failure = 0; ///< errno of the failure
    int mode = 0;    ///< permissions the replaced file had, or new files get
};
