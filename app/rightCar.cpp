#include "app/rightCar.h"

#include "app/Scene.h"
#include "objects/Car.h"
#include "objects/PhysObject.h"
#include "physics/PlacedShape.h"
#include "physics/Solid.h"

#include <Inventor/SbBox2f.h>
#include <Inventor/SbVec3f.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

/// Column c of an engine matrix: the world direction of local axis c, or
/// the position for c = 3.
SbVec3f columnOf(const physics::Matrix44& t, int c)
{
    return SbVec3f(t[4 * c], t[4 * c + 1], t[4 * c + 2]);
}

void setColumn(physics::Matrix44& t, int c, const SbVec3f& v)
{
    for (int row = 0; row < 3; ++row)
        t[4 * c + row] = v[row];
}

/// The world direction, level, in which a car with this chassis pose heads:
/// where its forward axis points; the more its nose points down or up, the
/// more of where its roof or its floor faces, so that a car on its nose
/// heads where it was heading before it tipped. Weighed by the cube of the
/// nose's height: on its side a car's roof faces sideways, and a nose a
/// little down must not turn it.
SbVec3f levelHeading(const physics::Matrix44& chassis)
{
    // The car faces its local -Z.
    const SbVec3f forward = -columnOf(chassis, 2);
    const SbVec3f up = columnOf(chassis, 1);
    const float weight = forward[1] * forward[1] * forward[1];
    SbVec3f heading(forward[0] - weight * up[0], 0, forward[2] - weight * up[2]);
    if (heading.length() < 1e-3f) {
        // Only for a few poses between nose and roof: its right axis decides.
        const SbVec3f right = columnOf(chassis, 0);
        heading = SbVec3f(right[2], 0, -right[0]);
    }
    heading.normalize();
    return heading;
}

/// The turn that takes a chassis from its pose to upright with the same
/// heading: local -Z along the heading, local Y up.
class Uprighting {
public:
    explicit Uprighting(const physics::Matrix44& chassis)
    {
        const SbVec3f heading = levelHeading(chassis);
        upright[0] = SbVec3f(-heading[2], 0, heading[0]);
        upright[1] = SbVec3f(0, 1, 0);
        upright[2] = -heading;
        for (int c = 0; c < 3; ++c)
            lying[c] = columnOf(chassis, c);
    }

    SbVec3f operator()(const SbVec3f& v) const
    {
        return upright[0] * lying[0].dot(v) + upright[1] * lying[1].dot(v) +
               upright[2] * lying[2].dot(v);
    }

private:
    SbVec3f lying[3];
    SbVec3f upright[3];
};

/// How far a shape reaches from its centre in any direction.
float reachOf(const physics::PlacedShape& shape)
{
    if (shape.type == physics::ShapeType::Sphere)
        return shape.size.x;
    if (shape.type == physics::ShapeType::Box)
        return std::sqrt(shape.size.x * shape.size.x + shape.size.y * shape.size.y +
                         shape.size.z * shape.size.z) /
               2;
    return 0.0f;
}

/// The level shift that keeps every shape of the car's bodies inside the
/// fence once the car is turned upright about centre: righted beside a wall
/// it would stand partly in it and be thrown off. The camera mount is not
/// among the bodies and touches nothing.
SbVec3f shiftIntoFence(const SbBox2f& fence, const Car& car, const Uprighting& turn,
                       const SbVec3f& centre)
{
    // Per level axis (x, z): the least shift that clears the low wall and
    // the most that the high wall allows.
    float least[2] = {-HUGE_VALF, -HUGE_VALF};
    float most[2] = {HUGE_VALF, HUGE_VALF};
    for (const PhysObject* body : car.getBodies()) {
        const physics::Solid* solid = body->getSolid();
        for (int i = 0; i < solid->getShapeCount(); ++i) {
            const physics::PlacedShape shape = solid->getPlacedShape(i);
            const float reach = reachOf(shape);
            const SbVec3f at = centre + turn(columnOf(shape.pose, 3) - centre);
            for (int axis = 0; axis < 2; ++axis) {
                const float along = at[axis == 0 ? 0 : 2];
                least[axis] = std::max(least[axis], fence.getMin()[axis] + reach - along);
                most[axis] = std::min(most[axis], fence.getMax()[axis] - reach - along);
            }
        }
    }
    float shift[2];
    for (int axis = 0; axis < 2; ++axis)
        shift[axis] = least[axis] > 0 ? least[axis] : most[axis] < 0 ? most[axis] : 0.0f;
    return SbVec3f(shift[0], 0, shift[1]);
}

} // namespace

void rightCar(const Scene& scene, Car& car)
{
    const physics::Matrix44 chassis = car.getChassis()->getSolid()->getTransform();
    const SbVec3f centre = columnOf(chassis, 3);
    const Uprighting turn(chassis);

    SbVec3f place(centre[0], 0, centre[2]);
    if (const SbBox2f* fence = scene.getFence())
        place += shiftIntoFence(*fence, car, turn, centre);
    place[1] = scene.groundHeightAt(place[0], place[2]) + Scene::carDrop;

    // Every part's new pose from where the car lies, before any is moved:
    // the parts fixed to the chassis move with whichever of them is placed.
    std::vector<PhysObject*> parts = car.getBodies();
    parts.push_back(car.getCameraMountBody());
    std::vector<physics::Matrix44> poses;
    for (const PhysObject* part : parts) {
        physics::Matrix44 t = part->getSolid()->getTransform();
        for (int c = 0; c < 3; ++c)
            setColumn(t, c, turn(columnOf(t, c)));
        setColumn(t, 3, place + turn(columnOf(t, 3) - centre));
        poses.push_back(t);
    }
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i]->getSolid()->setTransform(poses[i]);
    // The angular velocity first: a grouped solid's linear velocity is set
    // for its own origin, which turns about the group's centre.
    for (PhysObject* part : parts) {
        part->getSolid()->setAngularVel({0.0f, 0.0f, 0.0f});
        part->getSolid()->setLinearVel({0.0f, 0.0f, 0.0f});
    }
    car.releaseThrottle();
    car.centreSteering();
    car.update();
}
