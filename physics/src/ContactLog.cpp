#include "physics/src/ContactLog.h"

#include "physics/src/OdeConversions.h"

namespace physics {

void ContactLog::clear()
{
    kept.clear();
}

void ContactLog::add(const dContact* contacts, int count, const Solid* first, const Solid* second)
{
    for (int i = 0; i < count; ++i) {
        const dContactGeom& geom = contacts[i].geom;
        ContactPoint point;
        point.position = toVec3(geom.pos);
        point.normal = toVec3(geom.normal);
        point.depth = static_cast<float>(geom.depth);
        point.first = first;
        point.second = second;
        kept.push_back(point);
    }
}

} // namespace physics
