#pragma once

#include "app/CarDescription.h"
#include "app/CarField.h"

#include <cstring>
#include <string>

/// Whether two descriptions hold the same value of field to the last bit
/// (a float's sign and every bit of its fraction, a whole number's value).
inline bool sameBits(const CarField& field, const CarDescription& a, const CarDescription& b)
{
    if (field.whole)
        return field.get(a) == field.get(b);
    const float x = static_cast<float>(field.get(a));
    const float y = static_cast<float>(field.get(b));
    return std::memcmp(&x, &y, sizeof x) == 0;
}

/// The first field, in the file's order, whose bits differ; null if none.
inline const CarField* firstDifference(const CarDescription& a, const CarDescription& b)
{
    for (const CarField& field : CarField::all())
        if (!sameBits(field, a, b))
            return &field;
    return nullptr;
}
