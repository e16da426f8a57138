#pragma once

#include "tools/drive/DriveOutput.h"
#include "tools/drive/VariantChannel.h"

/// A variant's process hands its whole drive to the tolvane-drive that
/// started it (VariantChannel): each step, as its index in the script,
/// every frame, and how it ended.
/// If that process has gone, this one ends at once.
class ChannelOutput : public DriveOutput {
public:
    explicit ChannelOutput(int fd) : channel(fd) {}

    void step(size_t variant, const DriveScript::Step& step) override;
    bool frame(size_t variant, long frame, const std::vector<CarState>& cars, int active,
               std::string& error) override;
    /// False, without a message, if the end could not be handed on.
    bool finish(const std::vector<std::string>& failures, std::string& error) override;

private:
    VariantChannel channel;
    /// Steps begun so far: the drive tells every step once, in order, so
    /// this is the index of the next in the script.
    size_t steps = 0;
};
