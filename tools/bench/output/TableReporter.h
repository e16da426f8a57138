#pragma once

#include <benchmark/benchmark.h>

/// Google Benchmark's table with one line added under its context: what its
/// "Library was built as DEBUG" warning means here, where it reads as if
/// tolvane-bench itself had been built for debugging.
class TableReporter : public benchmark::ConsoleReporter {
public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    bool ReportContext(const Context& context) override;
};
