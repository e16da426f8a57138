#pragma once

#include "app/base/DecimalNumber.h"

#include <string>

/// The values of the drive tool's number options: seconds, counts and
/// picture sizes, each checked against its range, with the one-line error
/// that names the option and what it takes.
class OptionNumbers {
public:
    /// Picture sides from 200 pixels (the plot's legend still fits) to 8000.
    static constexpr int minImageSide = 200;
    static constexpr int maxImageSide = 8000;

    /// A decimal number, or a fraction of two ("1/60", the way the frame
    /// interval is thought of).
    static DecimalNumber::Fault number(const std::string& text, double& value);

    /// A number option's value, within [low, high] (or above low when
    /// lowExcluded); otherwise false, with error saying what is wrong with it
    /// and what the option takes, e.g. "--dt: 'x' is not a number (expected
    /// seconds from 0.0001 to 1)".
    static bool numberIn(const std::string& name, const std::string& text, double low, double high,
                         bool lowExcluded, const std::string& expected, double& value,
                         std::string& error);

    /// A whole number from low to high, at most nine digits.
    static DecimalNumber::Fault count(const std::string& text, long low, long high, long& value);

    /// "WxH", each side within the pictures' limits; otherwise false with
    /// error saying what is wrong.
    static bool size(const std::string& name, const std::string& text, int& width, int& height,
                     std::string& error);
};
