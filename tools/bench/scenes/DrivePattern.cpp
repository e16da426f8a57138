#include "tools/bench/scenes/DrivePattern.h"

#include <cmath>

DrivePattern::Keys DrivePattern::at(double t)
{
    const double half = cycleSeconds / 2;
    const double phase = std::fmod(t, cycleSeconds);
    const double inHalf = std::fmod(phase, half);
    Keys keys;
    keys.up = inHalf < 0.25 * half || inHalf >= 0.75 * half;
    keys.down = !keys.up;
    keys.left = phase < half;
    keys.right = !keys.left;
    return keys;
}
