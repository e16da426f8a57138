#include "app/base/OutputFile.h"

#include "app/base/Excerpt.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

/// Links followed before giving up, as the kernel does (ELOOP).
constexpr int maxLinkHops = 40;
/// Characters of the target's name kept in its temporary's name, which
/// must stay within the file system's 255.
constexpr size_t temporaryNameKept = 200;

std::string quoted(const std::string& s)
{
    return Excerpt::quotedWhole(s);
}

/// What a symbolic link at path leads to, through any number of links; a
/// name that is no link (or does not exist) is its own target.
bool followLinks(const std::string& path, std::string& target, int& errorNumber)
{
    std::string current = path;
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = current;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t n = readlink(current.c_str(), link, sizeof link - 1);
        if (n < 0) {
            errorNumber = errno;
            return false;
        }
        const std::string to(link, static_cast<size_t>(n));
        const size_t slash = current.rfind('/');
        current =
            to[0] == '/' || slash == std::string::npos ? to : current.substr(0, slash + 1) + to;
    }
    errorNumber = ELOOP;
    return false;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The permissions a new file gets from open(2): 0666 less the umask.
mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

/// A temporary file beside target, open for writing; -1 with errno set.
int makeTemporary(const std::string& target, std::string& temporary)
{
    std::string pattern =
        folderOf(target) + "/." + nameOf(target).substr(0, temporaryNameKept) + ".tmp-XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        temporary = pattern;
    return fd;
}

/// Why no file can be made in target's folder, as one phrase.
std::string cannotCreate(const std::string& path, const std::string& target, int errorNumber)
{
    const std::string folder = folderOf(target);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0)
        return "no folder " + quoted(folder) + " for " + quoted(path);
    if (!S_ISDIR(st.st_mode))
        return quoted(folder) + " is not a folder, for " + quoted(path);
    std::string reason = "cannot create a file in the folder " + quoted(folder) + " for " +
                         quoted(path) + ": " + std::strerror(errorNumber);
    // As in /proc: the folder is there, but its file system makes no files.
    if (errorNumber == ENOENT)
        reason += " (the folder exists; its file system takes no new files)";
    return reason;
}

/// A connected stream socket to the socket file at target; -1 with errno.
int connectSocket(const std::string& target)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (target.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, target.c_str(), target.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

} // namespace

OutputFile::~OutputFile()
{
    discard();
}

void OutputFile::ignoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool OutputFile::check(const std::string& path, std::string& error)
{
    if (path == "-")
        return true;
    std::string target;
    int errorNumber = 0;
    if (!followLinks(path, target, errorNumber)) {
        error = "cannot follow the link " + quoted(path) + ": " + std::strerror(errorNumber);
        return false;
    }
    struct stat st {};
    if (stat(target.c_str(), &st) != 0 && errno != ENOENT) {
        error = "cannot write " + quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = quoted(path) + " is a folder";
        return false;
    }
    if (S_ISBLK(st.st_mode)) {
        error = quoted(path) + " is a block device, which no tool here writes";
        return false;
    }
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
        if (access(target.c_str(), W_OK) != 0) {
            error = "cannot write " + quoted(path) + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    // A regular file or a new name: a temporary must be possible beside it.
    std::string temporary;
    const int fd = makeTemporary(target, temporary);
    if (fd < 0) {
        error = cannotCreate(path, target, errno);
        return false;
    }
    close(fd);
    unlink(temporary.c_str());
    return true;
}

bool OutputFile::sameFile(const std::string& a, const std::string& b)
{
    // A file by its device and inode where it exists, a new name by its
    // folder's and its own name.
    struct Identity {
        bool known = false;
        dev_t device = 0;
        ino_t inode = 0;
        std::string name; ///< empty for a file that exists
    };
    auto identify = [](const std::string& path) {
        Identity id;
        struct stat st {};
        if (path == "-") {
            id.known = fstat(STDOUT_FILENO, &st) == 0;
        } else {
            std::string target;
            int errorNumber = 0;
            if (!followLinks(path, target, errorNumber))
                return id;
            if (stat(target.c_str(), &st) == 0) {
                id.known = true;
            } else if (stat(folderOf(target).c_str(), &st) == 0) {
                id.known = true;
                id.name = nameOf(target);
            }
        }
        id.device = st.st_dev;
        id.inode = st.st_ino;
        return id;
    };
    const Identity x = identify(a);
    const Identity y = identify(b);
    return x.known && y.known && x.device == y.device && x.inode == y.inode && x.name == y.name;
}

bool OutputFile::open(const std::string& name, std::string& error)
{
    discard();
    path = name;
    failed = false;
    failure = 0;
    if (path == "-") {
        standardOutput = true;
        fd = STDOUT_FILENO;
        return true;
    }
    int errorNumber = 0;
    if (!followLinks(path, target, errorNumber))
        return fail("follow the link", errorNumber, error);
    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return fail("write", errno, error);

    if (exists && S_ISDIR(st.st_mode)) {
        error = quoted(path) + " is a folder";
        return false;
    }
    if (exists && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        return fd >= 0 || fail("open", errno, error);
    }
    if (exists && S_ISSOCK(st.st_mode)) {
        fd = connectSocket(target);
        return fd >= 0 || fail("connect to", errno, error);
    }
    if (exists && !S_ISREG(st.st_mode)) {
        error = quoted(path) + " is neither a regular file nor a device, FIFO or socket";
        return false;
    }

    fd = makeTemporary(target, temporary);
    if (fd < 0) {
        error = cannotCreate(path, target, errno);
        return false;
    }
    // The replaced file's permissions, or those open(2) would give.
    mode = exists ? static_cast<int>(st.st_mode & 07777) : static_cast<int>(newFileMode());
    if (fchmod(fd, static_cast<mode_t>(mode)) != 0)
        return fail("set the permissions of", errno, error);
    return true;
}

bool OutputFile::write(const void* data, size_t size, std::string& error)
{
    if (failed || fd < 0) {
        error = "cannot write " + (standardOutput ? "standard output" : quoted(path)) +
                ": an earlier write failed";
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail("write", errno, error);
        if (n == 0)
            return fail("write", EIO, error);
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool OutputFile::commit(std::string& error)
{
    if (failed || fd < 0) {
        error = "cannot write " + (standardOutput ? "standard output" : quoted(path)) +
                ": an earlier write failed";
        return false;
    }
    if (standardOutput) {
        fd = -1;
        return true;
    }
    if (temporary.empty()) {
        const int closing = fd;
        fd = -1;
        return close(closing) == 0 || fail("write", errno, error);
    }
    // Synced first, so that the rename never puts an empty file in place.
    if (fsync(fd) != 0)
        return fail("write", errno, error);
    const int closing = fd;
    fd = -1;
    if (close(closing) != 0)
        return fail("write", errno, error);
    if (rename(temporary.c_str(), target.c_str()) != 0)
        return fail("replace", errno, error);
    temporary.clear();
    return true;
}

bool OutputFile::fail(const std::string& what, int errorNumber, std::string& error)
{
    failed = true;
    failure = errorNumber;
    error = "cannot " + what + " " + (standardOutput ? "standard output" : quoted(path)) + ": " +
            std::strerror(errorNumber);
    return false;
}

void OutputFile::discard()
{
    if (fd >= 0 && !standardOutput)
        close(fd);
    fd = -1;
    if (!temporary.empty())
        unlink(temporary.c_str());
    temporary.clear();
    standardOutput = false;
}
