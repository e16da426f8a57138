#include "tools/drive/SummaryOutput.h"

#include "tools/drive/DriveSummary.h"
#include "tools/drive/DriveVariants.h"
#include "tools/drive/RecordOutput.h"

#include <iostream>

bool SummaryOutput::finish(const std::vector<std::string>& failures, std::string&)
{
    // Standard output's errors are the program's to report as it ends.
    if (variants.size() < 2) {
        DriveSummary::print(std::cout, records.get(0));
        return true;
    }
    for (size_t v = 0; v < variants.size(); ++v)
        DriveSummary::printVariant(std::cout, variants.all()[v].name, records.get(v), failures[v]);
    return true;
}
