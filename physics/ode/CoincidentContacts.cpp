/*
 * Thins an array of ODE contacts in place by comparing each point with the ones already kept, so
 * the work grows with count times survivors.
 */
#include "physics/ode/CoincidentContacts.h"

namespace physics {

int mergeCoincidentContacts(dContact* points, int count)
{
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const dContactGeom& candidate = points[i].geom;
        int same = 0;
        while (same < kept) {
            const dReal* p = points[same].geom.pos;
            const double dx = candidate.pos[0] - p[0];
            const double dy = candidate.pos[1] - p[1];
            const double dz = candidate.pos[2] - p[2];
            if (dx * dx + dy * dy + dz * dz <
                kCoincidentContactDistance * kCoincidentContactDistance) {
                break;
            }
            ++same;
        }
        // kept never passes i, so this write cannot overwrite a point still to be read.
        if (same == kept) {
            points[kept++] = points[i];
        } else if (candidate.depth > points[same].geom.depth) {
            // On equal depths the earlier point stays.
            points[same] = points[i];
        }
    }
    return kept;
}

} // namespace physics
