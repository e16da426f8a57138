#include "tools/bench/output/BenchmarkOutput.h"

#include "app/base/OutputFile.h"
#include "tools/bench/output/Summary.h"

namespace {

const std::string outFlag = "--benchmark_out=";
const std::string formatFlag = "--benchmark_out_format=";

bool startsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

bool BenchmarkOutput::take(const std::string& argument)
{
    if (startsWith(argument, outFlag)) {
        path = argument.substr(outFlag.size());
        return true;
    }
    if (startsWith(argument, formatFlag)) {
        format = argument.substr(formatFlag.size());
        return true;
    }
    return false;
}

bool BenchmarkOutput::check(std::string& error) const
{
    if (format != "json" && format != "console" && format != "csv") {
        error = "--benchmark_out_format: expected json, console or csv, got '" + format + "'";
        return false;
    }
    if (path.empty())
        return true;
    if (!OutputFile::check(path, error)) {
        error = "--benchmark_out: " + error;
        return false;
    }
    return true;
}

benchmark::BenchmarkReporter* BenchmarkOutput::reporter()
{
    if (path.empty())
        return nullptr;
    if (!fileReporter) {
        if (format == "console") {
            fileReporter =
                std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_None);
        } else if (format == "csv") {
            // Deprecated by Google Benchmark, still one of its formats.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
            fileReporter = std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
        } else {
            fileReporter = std::make_unique<benchmark::JSONReporter>();
        }
        // Google Benchmark sends a file reporter's messages into the file too.
        fileReporter->SetOutputStream(&text);
        fileReporter->SetErrorStream(&text);
    }
    return fileReporter.get();
}

bool BenchmarkOutput::write(const Summary& summary, std::string& error) const
{
    const std::string contents = format == "json" ? summary.addedTo(text.str()) : text.str();
    OutputFile file;
    return file.open(path, error) && file.write(contents, error) && file.commit(error);
}
