#include "tools/drive/RecordOutput.h"

RecordOutput::RecordOutput(int cars, const DriveRecord::Settings& settings) : settings(settings)
{
    records.push_back(std::make_unique<DriveRecord>(cars, settings));
}

RecordOutput::RecordOutput(size_t variants, const DriveRecord::Settings& settings)
    : settings(settings), records(variants), madeAtFirstFrame(true)
{
}

void RecordOutput::step(size_t variant, const DriveScript::Step& step)
{
    if (!records[variant])
        return;
    records[variant]->addStepStart(step.text);
    if (step.restart)
        records[variant]->addRestart();
}

bool RecordOutput::frame(size_t variant, long, const std::vector<CarState>& cars, int active,
                         std::string&)
{
    std::unique_ptr<DriveRecord>& record = records[variant];
    if (!record)
        record = std::make_unique<DriveRecord>(static_cast<int>(cars.size()), settings);
    else if (madeAtFirstFrame && static_cast<int>(cars.size()) != record->carCount())
        return false;
    record->addFrame(cars, active);
    return true;
}

bool RecordOutput::finish(const std::vector<std::string>&, std::string&)
{
    for (std::unique_ptr<DriveRecord>& record : records)
        if (!record)
            record = std::make_unique<DriveRecord>(0, settings);
    return true;
}
