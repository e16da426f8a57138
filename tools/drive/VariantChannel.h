#pragma once

#include "tools/drive/CarState.h"

#include <string>
#include <vector>

/// How the process of one variant of a drive hands its drive back to the
/// tolvane-drive that started it, over a pipe: each step's start, every
/// frame's car states and active car, and how it ended. Both ends are the
/// same program, so states go as their bytes, and a step as its place in
/// the script, which both ends read from the same text: the reading end
/// then has the whole step (a restart, a tab, its keys), as a drive alone
/// has it. The writing end keeps what it writes until it has a few tens of
/// kilobytes, or the drive ends.
class VariantChannel {
public:
    enum class Kind : char { StepStarts = 'S', Frame = 'F', Failed = 'X', Ended = 'E' };

    struct Message {
        Kind kind = Kind::Frame;
        std::string text; ///< what failed
        size_t step = 0;  ///< the step's index in the script
        long frame = 0;
        int active = -1;
        std::vector<CarState> cars;
    };

    /// The writing end, on a descriptor left open; -1 for the reading end.
    explicit VariantChannel(int fd = -1) : fd(fd) {}

    /// The script's step-th step begins.
    bool stepStarts(size_t step);
    bool frame(long frame, const std::vector<CarState>& cars, int active);
    /// The drive failed: what failed, and it ends. Written at once.
    bool failed(const std::string& what);
    /// The drive ended well. Written at once.
    bool ended();

    /// The reading end: takes the bytes read and appends the messages they
    /// complete to out. False if the bytes are not messages of this kind.
    bool take(const char* bytes, size_t count, std::vector<Message>& out);

private:
    bool put(Kind kind, const std::string& payload, bool flush);
    bool flush();

    int fd;
    std::string buffer;
};
