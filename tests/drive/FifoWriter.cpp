#include "tests/drive/FifoWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

FifoWriter::FifoWriter(const std::string& path, const std::string& text) : path(path)
{
    if (mkfifo(path.c_str(), 0644) == 0)
        thread = std::thread([this, text] { run(text); });
}

FifoWriter::~FifoWriter()
{
    stopping = true;
    if (thread.joinable()) {
        thread.join();
        unlink(path.c_str());
    }
}

void FifoWriter::run(const std::string& text)
{
    // A reader that stops at a fault and closes its end turns the rest of
    // the write into EPIPE here, not a SIGPIPE that would end the tests.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    // Without a reader the open fails with ENXIO instead of waiting; the
    // deadline is only for a reader that never comes and nobody stopping.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    int fd = -1;
    while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO &&
           !stopping && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (fd < 0)
        return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += static_cast<size_t>(n);
    }
    close(fd);
}
