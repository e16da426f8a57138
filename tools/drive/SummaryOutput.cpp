#include "tools/drive/SummaryOutput.h"

#include "tools/drive/DriveSummary.h"

#include <iostream>

bool SummaryOutput::finish(const std::string&, std::string&)
{
    // Standard output's errors are the program's to report as it ends.
    DriveSummary::print(std::cout, record);
    return true;
}
