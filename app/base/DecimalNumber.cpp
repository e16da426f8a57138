#include "app/base/DecimalNumber.h"

#include <charconv>
#include <cmath>

namespace {

template <class T> DecimalNumber::Fault readDecimal(const std::string& text, T& value)
{
    // from_chars alone would take "inf" and "nan".
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos ||
        text.find_first_of("0123456789") == std::string::npos)
        return DecimalNumber::Fault::NotANumber;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // A sign before the digits, and only before them.
    if (*begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    T read = 0;
    const std::from_chars_result r = std::from_chars(begin, end, read);
    if (r.ec == std::errc::result_out_of_range && r.ptr == end)
        return DecimalNumber::Fault::OutOfRange;
    if (r.ec != std::errc() || r.ptr != end)
        return DecimalNumber::Fault::NotANumber;
    if (!std::isfinite(read))
        return DecimalNumber::Fault::OutOfRange;
    value = read;
    return DecimalNumber::Fault::None;
}

} // namespace

DecimalNumber::Fault DecimalNumber::read(const std::string& text, double& value)
{
    return readDecimal(text, value);
}

DecimalNumber::Fault DecimalNumber::read(const std::string& text, float& value)
{
    return readDecimal(text, value);
}

const char* DecimalNumber::phrase(Fault fault)
{
    switch (fault) {
    case Fault::NotANumber:
        return "not a number";
    case Fault::OutOfRange:
        return "out of range";
    case Fault::None:
        break;
    }
    return "a number";
}
