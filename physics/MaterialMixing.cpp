#include "physics/MaterialMixing.h"

#include <algorithm>
#include <cmath>

namespace physics {

namespace {

double clampUnit(double value)
{
    return std::min(1.0, std::max(0.0, value));
}

// Contact softness from hardness h: ERP 0.2 + 0.3 h, CFM 1e-3 * 10^(-2 h).
// At hardness 0 a unit sphere of density 1 rests 4e-3 deep; at 0.8 (the
// terrain) a car wheel carrying a quarter of the car sinks about 2e-4. A
// higher ERP (0.8 at hardness 1) threw a dead ball dropped 3 units back up
// 0.25 as it removed the landing step's penetration; 0.5 leaves 0.065.
constexpr double kSoftContactErp = 0.2;
constexpr double kContactErpRange = 0.3;
constexpr double kSoftContactCfm = 1e-3;
constexpr double kContactCfmDecades = 2.0;

// Limit softness from hardness h: ERP 0.5 + 0.4 h, CFM 1e-5 * 10^(-3 h).
// At hardness 0 a steering stop gives about 0.05 degrees under the full
// servo torque of the car (2250).
constexpr double kSoftLimitErp = 0.5;
constexpr double kLimitErpRange = 0.4;
constexpr double kSoftLimitCfm = 1e-5;
constexpr double kLimitCfmDecades = 3.0;

} // namespace

ContactSurface mixMaterials(const Material& a, const Material& b)
{
    ContactSurface s;
    s.friction = std::sqrt(std::max(0.0, static_cast<double>(a.friction)) *
                           std::max(0.0, static_cast<double>(b.friction)));
    s.bounciness = clampUnit(std::max(a.bounciness, b.bounciness));
    const double hardness = clampUnit(std::min(a.hardness, b.hardness));
    s.erp = kSoftContactErp + kContactErpRange * hardness;
    s.cfm = kSoftContactCfm * std::pow(10.0, -kContactCfmDecades * hardness);
    return s;
}

LimitSoftness limitSoftness(float hardness)
{
    const double h = clampUnit(hardness);
    LimitSoftness s;
    s.erp = kSoftLimitErp + kLimitErpRange * h;
    s.cfm = kSoftLimitCfm * std::pow(10.0, -kLimitCfmDecades * h);
    return s;
}

} // namespace physics
