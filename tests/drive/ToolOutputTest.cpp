// Every tool's outputs over what may already be at their names: a FIFO or a
// socket is written in place and stays what it was, its reader getting
// everything; a reader that went away or a file past its size limit is a
// write error, reported with exit status 1, and a regular file is then left
// as it was; a folder is refused; a link is written through. Only FIFOs,
// sockets and files made in the test's own folder are used.

#include "tests/drive/DriveProgram.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;

/// A reader of a FIFO or a Unix socket made at a path, on a thread of its
/// own: it takes everything written until stop(), or, hanging up, closes
/// its end as soon as the first byte arrives. It never waits on the path
/// itself, so that stop() ends it whatever the program did with the path.
class SpecialFileReader {
public:
    enum Kind { fifo, socketFile };

    SpecialFileReader(const std::string& path, Kind kind, bool hangUp)
        : path(path), kind(kind), hangUp(hangUp)
    {
        if (kind == fifo) {
            // Our own writer keeps the FIFO open for writing, so that the
            // reader's end sees no end of file between writers; the
            // program's open then finds a reader at once. Neither end may
            // pass to the program, which would then read from itself.
            if (mkfifo(path.c_str(), 0644) == 0) {
                from = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                ownWriter = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                made = from >= 0 && ownWriter >= 0 &&
                       fcntl(from, F_SETFL, fcntl(from, F_GETFL) & ~O_NONBLOCK) == 0;
            }
        } else {
            listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            made =
                listening >= 0 && path.size() < sizeof address.sun_path &&
                bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                listen(listening, 1) == 0;
        }
        if (made)
            thread = std::thread([this] { read(); });
    }

    ~SpecialFileReader() { stop(); }

    bool ready() const { return made; }

    /// Ends the reading, once the program has ended, and returns what was
    /// read: without our writer the FIFO reaches its end; a socket still
    /// waiting for its writer is shut.
    const std::string& stop()
    {
        if (ownWriter >= 0)
            close(ownWriter);
        ownWriter = -1;
        if (listening >= 0)
            shutdown(listening, SHUT_RDWR);
        if (thread.joinable())
            thread.join();
        for (int* fd : {&from, &listening}) {
            if (*fd >= 0)
                close(*fd);
            *fd = -1;
        }
        return received;
    }

    /// Whether the path still holds the kind of file it was made as.
    bool stillThere() const
    {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 &&
               (kind == fifo ? S_ISFIFO(st.st_mode) : S_ISSOCK(st.st_mode));
    }

private:
    void read()
    {
        if (kind == socketFile)
            from = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        // One byte first when hanging up: the program's writes past what
        // the buffer holds then meet no reader.
        char buffer[65536];
        ssize_t n;
        while (from >= 0 && ((n = ::read(from, buffer, hangUp ? 1 : sizeof buffer)) > 0 ||
                             (n < 0 && errno == EINTR))) {
            if (n > 0)
                received.append(buffer, static_cast<size_t>(n));
            if (hangUp) {
                close(from);
                from = -1;
            }
        }
    }

    std::string path;
    Kind kind;
    bool hangUp;
    bool made = false;
    int from = -1;
    int ownWriter = -1;
    int listening = -1;
    std::thread thread;
    std::string received;
};

std::string oneLine(const std::string& text)
{
    return std::count(text.begin(), text.end(), '\n') == 1 && text.back() == '\n' ? text : "";
}

TEST(ToolOutputs, DriveCsvAndPlotOverWhatIsAlreadyThere)
{
    // A drive long enough that its CSV, every frame, outgrows a pipe's
    // buffer: a reader that went away cannot miss it.
    const std::string script = "none 30";
    const std::vector<std::string> everyFrame = {"--every", "1/60"};
    std::string expected;
    {
        DriveProgram reference;
        std::vector<std::string> arguments = everyFrame;
        arguments.insert(arguments.end(), {"--csv", "-", script});
        const DriveProgram::Result result = reference.run(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        expected = result.out;
        // Twice a pipe's buffer of 64 KiB.
        ASSERT_GT(expected.size(), 131072u);
    }

    struct Case {
        const char* name;
        const char* option;                         // --csv or --plot
        const char* target;                         // its value
        std::function<void(DriveProgram&)> prepare; // what is there before
        SpecialFileReader::Kind reader;             // when a reader is made at target
        bool hasReader;
        bool hangUp;
        int status;
        const char* says;    // the one line's start, when it fails
        const char* wrapper; // a shell command before the program
    };
    auto nothing = [](DriveProgram&) {};
    auto oldFile = [](DriveProgram& d) { std::ofstream(d.path("old.csv")) << "old rows\n"; };
    auto folder = [](DriveProgram& d) { mkdir(d.path("out").c_str(), 0755); };
    auto link = [](DriveProgram& d) {
        std::ofstream(d.path("kept.csv")) << "old rows\n";
        chmod(d.path("kept.csv").c_str(), 0640);
        symlink("kept.csv", d.path("link.csv").c_str());
    };
    const Case cases[] = {
        {"a FIFO is written in place and its reader gets every row", "--csv", "pipe.csv", nothing,
         SpecialFileReader::fifo, true, false, 0, "", ""},
        {"a socket is written in place", "--csv", "socket.csv", nothing,
         SpecialFileReader::socketFile, true, false, 0, "", ""},
        {"a FIFO whose reader went away is a write error", "--csv", "gone.csv", nothing,
         SpecialFileReader::fifo, true, true, 1, "cannot write 'gone.csv': Broken pipe", ""},
        {"a file past the size limit is a write error and the old file stays", "--csv", "old.csv",
         oldFile, SpecialFileReader::fifo, false, false, 1,
         "cannot write 'old.csv': File too large", "ulimit -f 8"},
        {"a folder is refused", "--csv", "out", folder, SpecialFileReader::fifo, false, false, 2,
         "--csv: 'out' is a folder", ""},
        {"a link is written through", "--csv", "link.csv", link, SpecialFileReader::fifo, false,
         false, 0, "", ""},
        {"a folder whose file system makes no files says so", "--csv",
         "/proc/tolvane-no-such-file.csv", nothing, SpecialFileReader::fifo, false, false, 2,
         "--csv: cannot create a file in the folder '/proc' for '/proc/tolvane-no-such-file.csv'",
         ""},
        {"a plot into a FIFO", "--plot", "pipe.png", nothing, SpecialFileReader::fifo, true, false,
         0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveProgram drive;
        c.prepare(drive);
        std::unique_ptr<SpecialFileReader> reader;
        if (c.hasReader) {
            reader = std::make_unique<SpecialFileReader>(drive.path(c.target), c.reader, c.hangUp);
            ASSERT_TRUE(reader->ready()) << std::strerror(errno);
        }
        std::vector<std::string> arguments = everyFrame;
        if (std::string(c.option) == "--plot")
            arguments.clear();
        arguments.insert(arguments.end(), {c.option, c.target, script});
        DriveProgram::Result result;
        if (*c.wrapper != '\0') {
            arguments.insert(
                arguments.begin(),
                {"-c", std::string(c.wrapper) + " && exec \"$0\" \"$@\"", TOLVANE_DRIVE});
            result = drive.runProgram("/bin/sh", arguments);
        } else {
            result = drive.run(arguments);
        }
        const std::string received = reader ? reader->stop() : "";

        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, "");
        if (c.status != 0) {
            EXPECT_EQ(oneLine(result.err).rfind("tolvane-drive: " + std::string(c.says), 0), 0u)
                << result.err;
        } else {
            EXPECT_EQ(result.err, "");
        }
        if (reader) {
            EXPECT_TRUE(reader->stillThere()) << c.target << " was replaced";
        }

        if (c.hasReader && !c.hangUp && std::string(c.option) == "--csv") {
            // Not EXPECT_EQ: a failure would print both whole.
            EXPECT_TRUE(received == expected)
                << received.size() << " bytes read, " << expected.size() << " expected";
        }
        if (std::string(c.option) == "--plot") {
            QImage plot;
            EXPECT_TRUE(plot.loadFromData(reinterpret_cast<const uchar*>(received.data()),
                                          static_cast<int>(received.size()), "PNG"))
                << received.size() << " bytes read";
            EXPECT_EQ(plot.size(), QSize(760, 1280));
        }
        if (std::string(c.target) == "old.csv") {
            EXPECT_EQ(drive.read("old.csv"), "old rows\n");
        }
        if (std::string(c.target) == "link.csv") {
            struct stat st {};
            EXPECT_EQ(lstat(drive.path("link.csv").c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
            EXPECT_TRUE(drive.read("kept.csv") == expected) << "the link's target holds the rows";
            EXPECT_EQ(stat(drive.path("kept.csv").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's permissions";
        }
        // Nothing else was left behind: no temporary, no file for a refusal.
        std::vector<std::string> left = drive.files();
        std::vector<std::string> before;
        if (std::string(c.target) == "old.csv")
            before = {"old.csv"};
        else if (std::string(c.target) == "out")
            before = {"out"};
        else if (std::string(c.target) == "link.csv")
            before = {"kept.csv", "link.csv"};
        else if (c.hasReader)
            before = {c.target};
        std::sort(before.begin(), before.end());
        EXPECT_EQ(left, before);
    }
}

TEST(ToolOutputs, BenchAndTexturesWriteIntoAFifoInPlace)
{
    struct Case {
        const char* name;
        const char* program;
        std::vector<std::string> arguments;
        const char* fifo; // the output made a FIFO
        const char* looksLike;
    };
    const Case cases[] = {
        {"tolvane-bench --benchmark_out",
         TOLVANE_BENCH,
         {"--benchmark_out=results.json", "--benchmark_filter=Startup",
          "--benchmark_repetitions=1"},
         "results.json",
         "\"summary\""},
        {"make-textures", TOLVANE_MAKE_TEXTURES, {"."}, "TerrainTexture.jpg", "\xff\xd8\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveProgram folder;
        SpecialFileReader reader(folder.path(c.fifo), SpecialFileReader::fifo, false);
        ASSERT_TRUE(reader.ready()) << std::strerror(errno);
        const DriveProgram::Result result = folder.runProgram(c.program, c.arguments);
        const std::string received = reader.stop();
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(reader.stillThere()) << c.fifo << " was replaced";
        EXPECT_NE(received.find(c.looksLike), std::string::npos)
            << received.size() << " bytes read: " << received.substr(0, 200);
    }
}

TEST(ToolOutputs, StandardOutputFullIsAnErrorAndAReaderGoneEndsQuietly)
{
    // Standard output into a file past its size limit (as on a full disk),
    // or into a pipe whose reader has gone (as into 'head -1'). Before,
    // every program but tolvane-drive's CSV ended with status 0 either way,
    // or was killed by SIGXFSZ, and a drive whose CSV's reader went away
    // left its plot unwritten.
    enum Into { full, readerGone };
    struct Case {
        const char* name;
        const char* program;
        std::vector<std::string> arguments;
        Into into;
        std::vector<std::string> written; // files the run still writes
    };
    const std::vector<std::string> briefBench = {"--benchmark_filter=Startup",
                                                 "--benchmark_repetitions=1"};
    auto with = [](std::vector<std::string> a, std::vector<std::string> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"tolvane-drive's summary, full", TOLVANE_DRIVE, {"none 1"}, full, {}},
        {"tolvane-drive's summary, reader gone", TOLVANE_DRIVE, {"none 1"}, readerGone, {}},
        {"tolvane-drive --help, full", TOLVANE_DRIVE, {"--help"}, full, {}},
        {"tolvane-drive --help, reader gone", TOLVANE_DRIVE, {"--help"}, readerGone, {}},
        {"tolvane-drive's CSV, reader gone: the plot is written",
         TOLVANE_DRIVE,
         {"--csv", "-", "--plot", "drive.png", "none 2"},
         readerGone,
         {"drive.png"}},
        {"tolvane-bench --help, full", TOLVANE_BENCH, {"--help"}, full, {}},
        {"tolvane-bench --json, full", TOLVANE_BENCH, with({"--json"}, briefBench), full, {}},
        {"tolvane-bench --json, reader gone",
         TOLVANE_BENCH,
         with({"--json"}, briefBench),
         readerGone,
         {}},
        {"tolvane-bench's table, reader gone: --benchmark_out is written",
         TOLVANE_BENCH,
         with({"--benchmark_out=results.json"}, briefBench),
         readerGone,
         {"results.json"}},
        {"make-textures, reader gone: both images are written",
         TOLVANE_MAKE_TEXTURES,
         {"."},
         readerGone,
         {"TerrainTexture.jpg", "WheelTexture.jpg"}},
        {"tolvane-window-timing --help, full", TOLVANE_WINDOW_TIMING, {"--help"}, full, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveProgram folder;
        const std::string program = fs::path(c.program).filename().string();
        DriveProgram::Result result;
        std::vector<std::string> expected = c.written;
        if (c.into == full) {
            const int file = open(folder.path("out.txt").c_str(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ASSERT_GE(file, 0) << std::strerror(errno);
            result = folder.runWriting(c.program, c.arguments, file, 0);
            close(file);
            EXPECT_EQ(result.status, 1) << "signal " << result.signal;
            // After what the program tells on standard error anyway (the
            // benchmark's context), one line.
            const std::string line = program + ": cannot write standard output: File too large\n";
            EXPECT_TRUE(result.err.size() >= line.size() &&
                        result.err.compare(result.err.size() - line.size(), line.size(), line) == 0)
                << result.err;
            expected.push_back("out.txt");
        } else {
            int channel[2];
            ASSERT_EQ(pipe2(channel, O_CLOEXEC), 0) << std::strerror(errno);
            close(channel[0]);
            result = folder.runWriting(c.program, c.arguments, channel[1]);
            close(channel[1]);
            EXPECT_EQ(result.signal, SIGPIPE) << "status " << result.status;
            EXPECT_EQ(result.err.find("Broken pipe"), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("cannot write"), std::string::npos) << result.err;
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder.files(), expected);
        // Written whole: an image that loads, a document with its figures.
        for (const std::string& name : c.written) {
            if (name.find(".json") != std::string::npos)
                EXPECT_NE(folder.read(name).find("\"summary\""), std::string::npos) << name;
            else
                EXPECT_FALSE(QImage(QString::fromStdString(folder.path(name))).isNull()) << name;
        }
    }
}

} // namespace
