#include "tools/drive/OptionNumbers.h"

#include "app/base/Excerpt.h"

#include <cmath>
#include <cstdlib>

DecimalNumber::Fault OptionNumbers::number(const std::string& text, double& value)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return DecimalNumber::read(text, value);
    double numerator = 0;
    double denominator = 0;
    DecimalNumber::Fault fault = DecimalNumber::read(text.substr(0, slash), numerator);
    if (fault == DecimalNumber::Fault::None)
        fault = DecimalNumber::read(text.substr(slash + 1), denominator);
    if (fault != DecimalNumber::Fault::None)
        return fault;
    if (denominator == 0 || !std::isfinite(numerator / denominator))
        return DecimalNumber::Fault::OutOfRange;
    value = numerator / denominator;
    return DecimalNumber::Fault::None;
}

bool OptionNumbers::numberIn(const std::string& name, const std::string& text, double low,
                             double high, bool lowExcluded, const std::string& expected,
                             double& value, std::string& error)
{
    double read = 0;
    DecimalNumber::Fault fault = number(text, read);
    if (fault == DecimalNumber::Fault::None &&
        (read < low || read > high || (lowExcluded && read == low)))
        fault = DecimalNumber::Fault::OutOfRange;
    if (fault != DecimalNumber::Fault::None) {
        error = name + ": " + Excerpt::quoted(text) + " is " + DecimalNumber::phrase(fault) +
                " (expected " + expected + ")";
        return false;
    }
    value = read;
    return true;
}

DecimalNumber::Fault OptionNumbers::count(const std::string& text, long low, long high, long& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return DecimalNumber::Fault::NotANumber;
    if (text.size() > 9)
        return DecimalNumber::Fault::OutOfRange;
    const long read = std::strtol(text.c_str(), nullptr, 10);
    if (read < low || read > high)
        return DecimalNumber::Fault::OutOfRange;
    value = read;
    return DecimalNumber::Fault::None;
}

bool OptionNumbers::size(const std::string& name, const std::string& text, int& width, int& height,
                         std::string& error)
{
    const size_t x = text.find('x');
    long w = 0;
    long h = 0;
    DecimalNumber::Fault fault = DecimalNumber::Fault::NotANumber;
    if (x != std::string::npos) {
        fault = count(text.substr(0, x), minImageSide, maxImageSide, w);
        if (fault == DecimalNumber::Fault::None)
            fault = count(text.substr(x + 1), minImageSide, maxImageSide, h);
    }
    if (fault != DecimalNumber::Fault::None) {
        error = name + ": " + Excerpt::quoted(text) + " is " +
                (fault == DecimalNumber::Fault::OutOfRange ? "out of range" : "not WxH") +
                " (expected WxH, 200 to 8000 pixels a side)";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
