#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

class Summary;

/// The --benchmark_out file, taken from Google Benchmark, which truncates
/// and writes it in place, and written as every output of the tools is
/// (app/base/OutputFile.h): a regular file is replaced whole once the
/// run is over, a device or FIFO is written in place. Its format is
/// --benchmark_out_format's (json, console or csv; json by default); the
/// JSON document gets the headline figures as --json prints them.
class BenchmarkOutput {
public:
    /// Takes --benchmark_out=FILE and --benchmark_out_format=FORMAT; false
    /// for any other argument.
    bool take(const std::string& argument);

    /// Whether a file was asked for, its format is known and the file can
    /// be written; error is one line when not.
    bool check(std::string& error) const;
    bool wanted() const { return !path.empty(); }

    /// The reporter that fills the file, made on first use; null when no
    /// file was asked for.
    benchmark::BenchmarkReporter* reporter();

    /// Writes the file; error says what failed.
    bool write(const Summary& summary, std::string& error) const;

private:
    std::string path;
    std::string format = "json";
    std::unique_ptr<benchmark::BenchmarkReporter> fileReporter;
    std::ostringstream text;
};
