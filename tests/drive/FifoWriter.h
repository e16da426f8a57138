#pragma once

#include <atomic>
#include <string>
#include <thread>

/// The writer of a FIFO that it makes at a path, on a thread of its own: it
/// gives the text once, as a shell's pipe does, to the first reader that
/// opens the path, then closes its end so that the reader sees the end of
/// the file. It opens its end only when a reader has opened the other, so a
/// program that never opens the path leaves no thread waiting in open.
class FifoWriter {
public:
    FifoWriter(const std::string& path, const std::string& text);
    /// Ends the thread (given or not) and removes the FIFO.
    ~FifoWriter();
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

    /// Whether the FIFO was made and waits for its reader.
    bool isWaiting() const { return thread.joinable(); }

private:
    void run(const std::string& text);

    const std::string path;
    std::atomic<bool> stopping{false};
    std::thread thread;
};
