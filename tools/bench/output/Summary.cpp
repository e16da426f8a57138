#include "tools/bench/output/Summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

bool measured(double value)
{
    return std::isfinite(value);
}

std::string format(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string bound(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

/// text padded with spaces to width, on the right or on the left.
std::string padded(const std::string& text, size_t width, bool right = false)
{
    const std::string fill(width > text.size() ? width - text.size() : 0, ' ');
    return right ? fill + text : text + fill;
}

/// Words of text in lines of at most width characters after the indent.
std::string wrapped(const std::string& text, size_t indent, size_t width)
{
    std::istringstream words(text);
    std::string word, result, line;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            result += std::string(indent, ' ') + line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        result += std::string(indent, ' ') + line + '\n';
    return result;
}

} // namespace

void Summary::add(const std::string& name, double value, int decimals, const std::string& unit,
                  Target target, const std::string& meaning)
{
    figures.push_back({name, value, decimals, unit, target, meaning});
}

std::string Summary::targetText(const Figure& f, const char* atMostSign, const char* atLeastSign)
{
    if (f.target.kind == Target::none)
        return "";
    return std::string(f.target.kind == Target::atMost ? atMostSign : atLeastSign) + " " +
           bound(f.target.bound);
}

std::string Summary::verdict(const Figure& f)
{
    if (f.target.kind == Target::none || !measured(f.value))
        return "";
    // As shown: a figure printed as 1.050 meets "at most 1.05".
    const double shown = std::stod(format(f.value, f.decimals));
    const bool met =
        f.target.kind == Target::atMost ? shown <= f.target.bound : shown >= f.target.bound;
    return met ? "met" : "missed";
}

void Summary::print(std::ostream& out) const
{
    size_t nameWidth = 0, valueWidth = 0, unitWidth = 0, targetWidth = 0;
    for (const Figure& f : figures) {
        nameWidth = std::max(nameWidth, f.name.size() + 1);
        valueWidth = std::max(valueWidth, format(f.value, f.decimals).size());
        unitWidth = std::max(unitWidth, f.unit.size());
        targetWidth = std::max(targetWidth, targetText(f, "<=", ">=").size());
    }
    for (const Figure& f : figures) {
        const std::string value = measured(f.value) ? format(f.value, f.decimals) : "n/a";
        std::string line = padded(f.name + ":", nameWidth) + " " + padded(value, valueWidth, true);
        if (f.target.kind != Target::none) {
            line += " " + padded(f.unit, unitWidth) + "  target " +
                    padded(targetText(f, "<=", ">="), targetWidth) + "  " + verdict(f);
        } else if (!f.unit.empty()) {
            line += " " + f.unit;
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

std::string Summary::toJson() const
{
    std::string json = "{";
    for (size_t i = 0; i < figures.size(); ++i) {
        const Figure& f = figures[i];
        json += (i == 0 ? "\n    " : ",\n    ") + jsonString(f.name) + ": " +
                (measured(f.value) ? format(f.value, f.decimals) : "null");
    }
    return json + "\n  }";
}

std::string Summary::detailsToJson() const
{
    std::string json = "[";
    for (size_t i = 0; i < figures.size(); ++i) {
        const Figure& f = figures[i];
        std::string target = "null";
        if (f.target.kind != Target::none) {
            target = std::string("{") +
                     (f.target.kind == Target::atMost ? "\"at_most\": " : "\"at_least\": ") +
                     bound(f.target.bound) + "}";
        }
        const std::string met = verdict(f);
        json += std::string(i == 0 ? "\n    " : ",\n    ") + "{\"name\": " + jsonString(f.name) +
                ", \"value\": " + (measured(f.value) ? format(f.value, f.decimals) : "null") +
                ", \"unit\": " + jsonString(f.unit) + ", \"target\": " + target + ", \"met\": " +
                (met.empty()    ? "null"
                 : met == "met" ? "true"
                                : "false") +
                ", \"meaning\": " + jsonString(f.meaning) + "}";
    }
    return json + "\n  ]";
}

std::string Summary::addedTo(const std::string& document) const
{
    const size_t close = document.rfind('}');
    if (close == std::string::npos)
        return document;
    return document.substr(0, close) + ",\n  \"summary\": " + toJson() +
           ",\n  \"figures\": " + detailsToJson() + "\n}\n";
}

void Summary::printMeanings(std::ostream& out) const
{
    for (const Figure& f : figures) {
        std::string head = "  " + f.name;
        std::string detail = f.unit.empty() ? "ratio" : f.unit;
        const std::string target = targetText(f, "<=", ">=");
        if (!target.empty())
            detail += "; target " + target;
        out << head << " (" << detail << ")\n" << wrapped(f.meaning, 6, 72);
    }
}

void Summary::printMarkdownRows(std::ostream& out) const
{
    for (const Figure& f : figures) {
        const std::string target = targetText(f, "\u2264", "\u2265");
        out << "| " << f.name << " | " << (f.unit.empty() ? "ratio" : f.unit) << " | "
            << (target.empty() ? "\u2013" : target) << " | " << f.meaning << " |\n";
    }
}
