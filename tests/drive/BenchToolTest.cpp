// tolvane-bench as a user runs it: a filter that matches no case is
// refused before anything runs, and the spreads of counters that do not
// vary are 0 in the table and in the JSON document, not rounding errors or
// not a number. It says nothing about speed.

#include "tests/drive/DriveProgram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

TEST(BenchTool, AFilterThatMatchesNoCaseExitsTwoWithOneLine)
{
    // It ran the drives before the cases, then printed figures of nothing
    // and exited 0.
    DriveProgram folder;
    const DriveProgram::Result result =
        folder.runProgram(TOLVANE_BENCH, {"--benchmark_filter=NoSuchCase"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tolvane-bench: --benchmark_filter: no case matches 'NoSuchCase' (the "
                          "cases: tolvane-bench --benchmark_list_tests)\n");
}

TEST(BenchTool, SpreadsOfCountersThatDoNotVaryAreZero)
{
    // The engine is deterministic: the contacts of the 64-car fleet and the
    // engine's messages are the same in every repetition. Google Benchmark
    // gave the contacts a spread of 3.3e-6 and the messages' relative
    // spread 0 / 0, NaN in the document (which is then no JSON) and -nan%
    // in the table.
    const std::vector<std::string> cases = {"--benchmark_filter=Cars/64|CarScaling",
                                            "--benchmark_repetitions=3"};
    DriveProgram folder;
    std::vector<std::string> arguments = cases;
    arguments.push_back("--json");
    const DriveProgram::Result json = folder.runProgram(TOLVANE_BENCH, arguments);
    ASSERT_EQ(json.status, 0) << json.err;
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << " at " << error.offset << ": "
        << json.out.substr(std::max(0, error.offset - 100), 200);
    struct Spread {
        const char* run;
        const char* counter;
    };
    const Spread spreads[] = {
        {"Cars/64/iterations:2_stddev", "contacts/step"},
        {"Cars/64/iterations:2_cv", "contacts/step"},
        {"CarScaling/iterations:2_stddev", "engine messages"},
        {"CarScaling/iterations:2_cv", "engine messages"},
    };
    const QJsonArray runs = document.object()["benchmarks"].toArray();
    for (const Spread& s : spreads) {
        SCOPED_TRACE(std::string(s.run) + " " + s.counter);
        const auto run = std::find_if(runs.begin(), runs.end(), [&](const QJsonValue& r) {
            return r.toObject()["name"].toString() == s.run;
        });
        ASSERT_NE(run, runs.end());
        const QJsonValue value = run->toObject()[s.counter];
        ASSERT_TRUE(value.isDouble());
        EXPECT_EQ(value.toDouble(), 0.0);
    }

    const DriveProgram::Result table = folder.runProgram(TOLVANE_BENCH, cases);
    ASSERT_EQ(table.status, 0) << table.err;
    std::string lower = table.out;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    EXPECT_EQ(lower.find("nan"), std::string::npos) << table.out;
}

} // namespace
