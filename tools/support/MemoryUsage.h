#pragma once

/// The process's resident memory as the kernel counts it, and the memory the
/// machine has to spare.
class MemoryUsage {
public:
    /// Resident memory now (VmRSS), kilobytes, or -1 where the kernel does
    /// not say.
    static long residentKb();
    /// Resident memory now, megabytes (2^20 bytes).
    static double residentMb();
    /// Most resident memory so far (VmHWM), megabytes.
    static double peakResidentMb();
    /// Memory the kernel could give without swapping (MemAvailable),
    /// megabytes, or -1 where it does not say.
    static double availableMb();
};
