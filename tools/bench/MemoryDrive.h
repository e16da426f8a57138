#pragma once

/// Resident memory of a headless drive of the demo's scene: the active car
/// on the drive pattern, the scene built as the window builds it.
class MemoryDrive {
public:
    /// Drives for totalSeconds of simulated time and notes the resident
    /// memory after earlySeconds and at the end. Meaningful as the first
    /// thing the process does, since the peak is the process's.
    static MemoryDrive run(double earlySeconds, double totalSeconds);

    double peakMb = 0.0;  ///< most resident memory up to the end
    double earlyMb = 0.0; ///< resident after earlySeconds
    double endMb = 0.0;   ///< resident at the end
};
