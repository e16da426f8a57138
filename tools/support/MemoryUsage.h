#pragma once

/// The process's resident memory as the kernel counts it, what it holds from
/// the heap, and the memory the machine has to spare.
class MemoryUsage {
public:
    /// Bytes allocated by malloc (and new) and not yet freed, kilobytes:
    /// what the process's own code holds, which pages of libraries read in
    /// and the allocator's returns to the kernel do not move as they move
    /// the resident size. Not meaningful under the address sanitizer, whose
    /// allocator glibc does not see.
    static long heapInUseKb();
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
