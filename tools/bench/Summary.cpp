/*
 * Keeps figures in the order added and writes them as text lines or as a JSON object, with both
 * writers sharing one finite check and one fixed-decimal format.
 */
#include "tools/bench/Summary.h"

#include <cmath>
#include <cstdio>

namespace {

bool measured(double value)
{
    // NaN, the notMeasured value, fails this test, and so do infinities, which JSON cannot write
    // as numbers.
    return std::isfinite(value);
}

std::string format(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

void Summary::add(const std::string& name, double value, int decimals)
{
    figures.push_back({name, value, decimals});
}

void Summary::print(std::ostream& out) const
{
    for (const Figure& f : figures)
        out << f.name << ": " << (measured(f.value) ? format(f.value, f.decimals) : "n/a") << '\n';
}

std::string Summary::toJson() const
{
    std::string json = "{";
    for (size_t i = 0; i < figures.size(); ++i) {
        const Figure& f = figures[i];
        // The names are plain ASCII without quotes or backslashes.
        json += (i == 0 ? "\n    \"" : ",\n    \"") + f.name +
                "\": " + (measured(f.value) ? format(f.value, f.decimals) : "null");
    }
    return json + "\n  }";
}
