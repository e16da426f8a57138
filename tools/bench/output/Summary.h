#pragma once

#include <limits>
#include <ostream>
#include <string>
#include <vector>

/// The headline figures of a run, in the order they were added. Each figure
/// carries everything said about it: its value, unit, target and meaning, so
/// that the printed summary, the JSON document, --help and the table in
/// docs/performance.md all come from the one call that adds it.
class Summary {
public:
    /// The value of a figure whose case did not run; shown as n/a.
    static constexpr double notMeasured = std::numeric_limits<double>::quiet_NaN();

    /// What a figure should be: at most or at least a bound, or nothing.
    struct Target {
        enum Kind { none, atMost, atLeast };
        Kind kind = none;
        double bound = 0.0;
    };
    static Target noTarget() { return {}; }
    static Target atMost(double bound) { return {Target::atMost, bound}; }
    static Target atLeast(double bound) { return {Target::atLeast, bound}; }

    /// A figure shown with the given decimals. unit may be empty (a ratio);
    /// meaning is one sentence, shown by --help and in docs/performance.md.
    void add(const std::string& name, double value, int decimals, const std::string& unit,
             Target target, const std::string& meaning);

    /// One aligned line per figure: "name: value unit  target  met".
    void print(std::ostream& out) const;
    /// {"name": value, ...}, null for what was not measured.
    std::string toJson() const;
    /// [{"name", "value", "unit", "target", "met", "meaning"}, ...]: the
    /// same figures with everything said about them.
    std::string detailsToJson() const;
    /// Google Benchmark's JSON document with both added as its last
    /// members, "summary" and "figures".
    std::string addedTo(const std::string& document) const;
    /// For --help: each figure's name, unit and target, and its meaning
    /// wrapped under it.
    void printMeanings(std::ostream& out) const;
    /// One Markdown table row per figure, "| name | unit | target | meaning |",
    /// the start of its row in docs/performance.md's table.
    void printMarkdownRows(std::ostream& out) const;

private:
    struct Figure {
        std::string name;
        double value;
        int decimals;
        std::string unit;
        Target target;
        std::string meaning;
    };
    /// "<= 1.05" or "", with the given signs for at most and at least.
    static std::string targetText(const Figure& f, const char* atMostSign, const char* atLeastSign);
    /// "met", "missed", or "" when there is no target or no value.
    static std::string verdict(const Figure& f);

    std::vector<Figure> figures;
};
