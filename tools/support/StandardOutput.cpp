#include "tools/support/StandardOutput.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>

/// Collects what is written and hands it to the descriptor in blocks; the
/// first failure stops all further writing and is kept.
class StandardOutput::Buffer : public std::streambuf {
public:
    Buffer() { setp(space, space + sizeof space); }

    bool drain()
    {
        const char* bytes = pbase();
        size_t size = static_cast<size_t>(pptr() - pbase());
        setp(space, space + sizeof space);
        while (size > 0 && failure == 0) {
            const ssize_t n = ::write(STDOUT_FILENO, bytes, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failure = n < 0 ? errno : EIO;
                break;
            }
            bytes += n;
            size -= static_cast<size_t>(n);
        }
        return failure == 0;
    }

    int failure = 0; ///< errno of the first failed write, 0 if none

protected:
    int_type overflow(int_type c) override
    {
        // After a failure the rest is dropped: the stream stays good, and
        // the caller learns of it from StandardOutput.
        drain();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override
    {
        drain();
        return 0;
    }

private:
    char space[16384];
};

StandardOutput::StandardOutput() : buffer(std::make_unique<Buffer>())
{
    std::cout.flush();
    before = std::cout.rdbuf(buffer.get());
}

StandardOutput::~StandardOutput()
{
    buffer->drain();
    std::cout.rdbuf(before);
}

bool StandardOutput::flush()
{
    return buffer->drain();
}

bool StandardOutput::readerGone() const
{
    return buffer->failure == EPIPE;
}

bool StandardOutput::failed() const
{
    return buffer->failure != 0 && buffer->failure != EPIPE;
}

int StandardOutput::finish(const char* program, int status)
{
    flush();
    if (readerGone())
        endAsBrokenPipe();
    if (failed()) {
        std::fprintf(stderr, "%s: cannot write standard output: %s\n", program,
                     std::strerror(buffer->failure));
        return 1;
    }
    return status;
}

void StandardOutput::endAsBrokenPipe()
{
    std::fflush(stderr);
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    std::raise(SIGPIPE);
    // Not reached: SIGPIPE's default ends the process.
    std::_Exit(141);
}
