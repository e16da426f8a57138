#pragma once

#include <string>

/// Numbers as every reader here takes them: plain decimals ("12", "-0.5",
/// "2.5e-3", a leading '+' allowed), never "inf", "nan", hexadecimal or
/// spaces, and never a value the type cannot hold. What is wrong with a
/// number is said in the same words by every reader.
class DecimalNumber {
public:
    enum class Fault {
        None,       ///< read
        NotANumber, ///< not a plain decimal number
        OutOfRange  ///< a number, but too large (or too small) for the type
    };

    /// Reads the whole text.
    static Fault read(const std::string& text, double& value);
    static Fault read(const std::string& text, float& value);

    /// What is wrong, as a message says it: "not a number", "out of range".
    static const char* phrase(Fault fault);
};
