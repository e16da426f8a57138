#pragma once

#include <limits>
#include <ostream>
#include <string>
#include <vector>

/// The headline figures of a run, in the order they were added: printed one
/// a line as "name: value", or as the members of a JSON object.
class Summary {
public:
    /// The value of a figure whose case did not run; shown as n/a.
    static constexpr double notMeasured = std::numeric_limits<double>::quiet_NaN();

    /// A figure with the given number of decimals.
    void add(const std::string& name, double value, int decimals);

    void print(std::ostream& out) const;
    /// {"name": value, ...}, null for what was not measured.
    std::string toJson() const;

private:
    struct Figure {
        std::string name;
        double value;
        int decimals;
    };
    std::vector<Figure> figures;
};
