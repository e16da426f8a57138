/*
 * Makes a FIFO and collects what is written to it on a polling thread, which shares the bytes with
 * callers under a mutex and its two flags as atomics. The destructor goes through stop() first, so
 * the thread has ended before the descriptors are closed. When set to hang up, the thread closes
 * both ends itself.
 */
#include "tests/recording/FifoReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FifoReader::FifoReader(const std::string& path, bool hangUp) : hangUp(hangUp)
{
    if (mkfifo(path.c_str(), 0644) != 0)
        return;
    from = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A non-blocking open for writing fails while nobody has the FIFO open for reading, so the
    // reading end comes first.
    ownWriter = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (from >= 0 && ownWriter >= 0)
        thread = std::thread([this] { run(); });
}

FifoReader::~FifoReader()
{
    stop();
    if (from >= 0)
        close(from);
    if (ownWriter >= 0)
        close(ownWriter);
}

void FifoReader::stop()
{
    stopping = true;
    if (thread.joinable())
        thread.join();
}

std::string FifoReader::received()
{
    std::lock_guard<std::mutex> lock(mutex);
    return bytes;
}

bool FifoReader::waitUntilHungUp(std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!closed && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return closed;
}

void FifoReader::run()
{
    char buffer[4096];
    for (;;) {
        // Stopping, it reads until the FIFO is empty.
        const bool last = stopping;
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n > 0) {
            std::lock_guard<std::mutex> lock(mutex);
            bytes.append(buffer, static_cast<size_t>(n));
            if (hangUp) {
                close(from);
                close(ownWriter);
                // Keeps the destructor from closing them again.
                from = ownWriter = -1;
                closed = true;
                return;
            }
            continue;
        }
        // The flag was taken before the read, so bytes written before stop() are still collected.
        if (last)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
