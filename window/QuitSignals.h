#pragma once

#include <initializer_list>

/// Signals that end the event loop as the window's close button does: a
/// program asked to stop by its terminal (SIGINT, SIGHUP) or by kill
/// (SIGTERM) then returns from WindowSystem::mainLoop and finishes what it
/// has to, where the signal's default would end it on the spot. The
/// handler only writes the signal's number into a pipe that the loop reads.
class QuitSignals {
public:
    /// Catches these signals from now on. Call once, after WindowSystem::init.
    static void install(std::initializer_list<int> numbers);

    /// The signal that ended the loop, 0 if none did.
    static int received();
};
