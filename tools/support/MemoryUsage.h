#pragma once

/// The process's resident memory as the kernel counts it.
class MemoryUsage {
public:
    /// Resident memory now (VmRSS), kilobytes, or -1 where the kernel does
    /// not say.
    static long residentKb();
    /// Resident memory now, megabytes (2^20 bytes).
    static double residentMb();
    /// Most resident memory so far (VmHWM), megabytes.
    static double peakResidentMb();
};
