/*
 * Drives one scene in two legs, reading the process's resident memory after each.
 */
#include "tools/bench/MemoryDrive.h"

#include "tools/bench/scenes/DemoDrive.h"
#include "tools/support/MemoryUsage.h"

MemoryDrive MemoryDrive::run(double earlySeconds, double totalSeconds)
{
    MemoryDrive result;
    DemoDrive drive(true, true);
    drive.run(earlySeconds);
    result.earlyMb = MemoryUsage::residentMb();
    // Runs only the remainder: 10 and 60 give legs of 10 and 50 seconds.
    drive.run(totalSeconds - earlySeconds);
    result.endMb = MemoryUsage::residentMb();
    result.peakMb = MemoryUsage::peakResidentMb();
    return result;
}
