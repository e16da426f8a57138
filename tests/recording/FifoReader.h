#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

/// The reader of a FIFO that it makes at a path, on a thread of its own. It
/// holds a writer of its own too, so that a program's open of the FIFO finds
/// a reader at once and the reader sees no end of file between writers:
/// stop() ends it, after reading what is left. One that hangs up closes its
/// ends as soon as the first bytes have come, as a reader that went away.
class FifoReader {
public:
    FifoReader(const std::string& path, bool hangUp);
    ~FifoReader();
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    /// Whether the FIFO was made and is being read.
    bool isReading() const { return thread.joinable(); }
    /// Reads what is left, then ends the thread.
    void stop();
    /// Everything read so far.
    std::string received();
    /// Waits until it has hung up, or the timeout has passed; returns whether it has.
    bool waitUntilHungUp(std::chrono::milliseconds timeout) const;

private:
    void run();

    const bool hangUp;
    int from = -1;
    int ownWriter = -1;
    std::atomic<bool> stopping{false};
    std::atomic<bool> closed{false};
    std::mutex mutex;
    std::string bytes;
    std::thread thread;
};
