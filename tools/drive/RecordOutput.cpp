#include "tools/drive/RecordOutput.h"

void RecordOutput::step(const DriveScript::Step& step)
{
    record.addStepStart(step.text);
    if (step.restart)
        record.addRestart();
}

bool RecordOutput::frame(long, const std::vector<CarState>& cars, int active, std::string&)
{
    record.addFrame(cars, active);
    return true;
}
