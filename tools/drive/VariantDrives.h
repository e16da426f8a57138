#pragma once

#include "tools/drive/CarState.h"

#include <functional>
#include <string>
#include <vector>

/// Drives several variants of one drive, each in a process of its own: the
/// program is started again with the options every variant shares and the
/// variant's own --car and --set, and hands back what it drives over a pipe
/// (VariantChannel) as it goes. As many run at once as asked; the next
/// starts when one ends. A variant that fails (its process says what, or
/// ends without saying) ends alone: the others go on.
class VariantDrives {
public:
    struct Listener {
        /// The variant began the script's step-th step. False if the
        /// script has none such: the variant fails, as its process wrote
        /// what is not a drive.
        std::function<bool(size_t variant, size_t step)> stepStarts;
        /// Returning false ends every drive.
        std::function<bool(size_t variant, long frame, const std::vector<CarState>& cars,
                           int active)>
            frame;
    };

    /// How a variant ended: failure empty if it drove the whole script.
    struct Outcome {
        bool done = false;
        std::string failure;
        double failedAt = 0.0; ///< simulated seconds, its last frame's
    };

    /// program: the path to start (this program); shared: its options
    /// for every variant, the script given as --script-file of a
    /// descriptor this object makes; each variant's own options after
    /// them. dt: the frame interval, for failedAt.
    VariantDrives(std::string program, std::vector<std::string> shared,
                  std::vector<std::vector<std::string>> variants, const std::string& script,
                  double dt);

    /// Drives every variant, jobs at a time. False, with error, if a
    /// process could not be started or the listener ended the drives.
    bool run(size_t jobs, const Listener& listener, std::string& error);

    const std::vector<Outcome>& outcomes() const { return results; }

    /// The processes that may run at once here: the cores this process may
    /// run on.
    static size_t cores();

    /// The option that makes tolvane-drive one variant's process, writing
    /// its drive to the descriptor that follows it.
    static constexpr const char* pipeOption = "--variant-pipe";

private:
    std::string program;
    std::vector<std::string> shared;
    std::vector<std::vector<std::string>> variants;
    std::string script;
    double dt;
    std::vector<Outcome> results;
};
