#include "app/base/LineReader.h"

#include "app/base/Excerpt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

LineReader::~LineReader()
{
    close();
}

void LineReader::close()
{
    if (ownsFd && fd >= 0)
        ::close(fd);
    fd = -1;
    ownsFd = false;
    if (spool != nullptr)
        std::fclose(spool);
    spool = nullptr;
}

void LineReader::openText(const std::string& given)
{
    close();
    text = given;
    fromText = true;
    textAt = 0;
    atEnd = false;
    number = 0;
    cut = false;
    failed.clear();
}

bool LineReader::openFile(const std::string& path, bool rereadable, std::string& error)
{
    close();
    text.clear();
    fromText = false;
    name = path;
    bufferStart = bufferEnd = 0;
    atEnd = false;
    number = 0;
    cut = false;
    failed.clear();
    const std::string shown = path == "-" ? "standard input" : Excerpt::quotedWhole(path);
    if (path == "-") {
        fd = STDIN_FILENO;
    } else {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            error = "cannot read " + shown + ": " + std::strerror(errno);
            return false;
        }
        ownsFd = true;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = "cannot read " + shown + ": " + std::strerror(errno);
        close();
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = shown + " is a folder";
        close();
        return false;
    }
    // A regular file is read again from its start; anything else only once.
    if (rereadable && !S_ISREG(st.st_mode)) {
        spool = std::tmpfile();
        if (spool == nullptr) {
            error = "cannot keep what " + shown +
                    " gives for a second reading: no temporary file: " + std::strerror(errno);
            close();
            return false;
        }
    }
    return true;
}

bool LineReader::fill()
{
    if (atEnd)
        return false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failed = "cannot read " + Excerpt::quotedWhole(name) + ": " + std::strerror(errno);
            atEnd = true;
            return false;
        }
        if (n == 0) {
            atEnd = true;
            return false;
        }
        if (spool != nullptr && std::fwrite(buffer, 1, static_cast<std::size_t>(n), spool) !=
                                    static_cast<std::size_t>(n)) {
            failed = "cannot keep what " + Excerpt::quotedWhole(name) +
                     " gives for a second reading: " + std::strerror(errno);
            atEnd = true;
            return false;
        }
        bufferStart = 0;
        bufferEnd = static_cast<std::size_t>(n);
        return true;
    }
}

LineReader::Status LineReader::next(std::string& line)
{
    line.clear();
    if (!failed.empty())
        return Status::Failed;
    if (fromText) {
        if (textAt >= text.size())
            return Status::End;
        const std::size_t newline = text.find('\n', textAt);
        const std::size_t end = newline == std::string::npos ? text.size() : newline;
        ++number;
        if (end - textAt > lineLimit) {
            line = text.substr(textAt, lineLimit);
            textAt = text.size();
            return Status::TooLong;
        }
        line = text.substr(textAt, end - textAt);
        cut = newline == std::string::npos;
        textAt = cut ? text.size() : newline + 1;
        return Status::Line;
    }
    bool any = false;
    for (;;) {
        if (bufferStart == bufferEnd && !fill()) {
            if (!failed.empty())
                return Status::Failed;
            if (!any)
                return Status::End;
            ++number;
            cut = true;
            return Status::Line;
        }
        any = true;
        const char* from = buffer + bufferStart;
        const void* found = std::memchr(from, '\n', bufferEnd - bufferStart);
        const std::size_t take =
            found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - from)
                             : bufferEnd - bufferStart;
        if (line.size() + take > lineLimit) {
            line.append(from, lineLimit - line.size());
            ++number;
            // Nothing after it is read: the reader stops at this error.
            atEnd = true;
            bufferStart = bufferEnd;
            return Status::TooLong;
        }
        line.append(from, take);
        bufferStart += take;
        if (found != nullptr) {
            ++bufferStart;
            ++number;
            cut = false;
            return Status::Line;
        }
    }
}

bool LineReader::rewind(std::string& error)
{
    number = 0;
    cut = false;
    failed.clear();
    atEnd = false;
    bufferStart = bufferEnd = 0;
    if (fromText) {
        textAt = 0;
        return true;
    }
    if (spool != nullptr) {
        // From now on the kept copy is the file.
        if (std::fflush(spool) != 0) {
            error = "cannot read " + Excerpt::quotedWhole(name) + " again: " + std::strerror(errno);
            return false;
        }
        if (ownsFd)
            ::close(fd);
        fd = dup(fileno(spool));
        ownsFd = fd >= 0;
        std::fclose(spool);
        spool = nullptr;
    }
    if (fd < 0 || lseek(fd, 0, SEEK_SET) != 0) {
        error = "cannot read " + Excerpt::quotedWhole(name) + " again: " + std::strerror(errno);
        return false;
    }
    return true;
}
