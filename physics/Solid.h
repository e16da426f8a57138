#pragma once

#include "physics/Matrix44.h"
#include "physics/Vec3.h"

#include <memory>
#include <vector>

struct dxBody;
struct dxWorld;
struct dxSpace;

namespace physics {

struct ShapeData;
struct ShapeRecord;

/// One rigid body and its collision shapes. New solids are dynamic, at the
/// identity transform, without shapes. Made and owned by the Simulator.
class Solid {
public:
    /// Static solids never move and collide only with dynamic ones.
    void setStatic(bool isStatic);
    bool isStatic() const;

    /// Tendency to fall asleep when at rest, 0 to 1; 0.5 for a new solid.
    /// At 0 the solid never sleeps and so answers its motors at any time;
    /// nor do the solids joined to it.
    void setSleepiness(float sleepiness);
    float getSleepiness() const;
    bool isSleeping() const;

    /// Pose in the engine layout; copied.
    void setTransform(const Matrix44& transform);
    Matrix44 getTransform() const;

    /// Attaches a shape with its offset, material and contact group. The
    /// solid's mass grows by the shape's density times its volume.
    void addShape(const ShapeData& shape);
    int getShapeCount() const;

    float getMass() const;
    Vec3 getLinearVel() const;          ///< units per second
    void setLinearVel(const Vec3& vel); ///< units per second
    Vec3 getAngularVel() const;         ///< degrees per second, world axes

private:
    friend class Simulator;
    friend class Joint;
    friend struct std::default_delete<Solid>;

    Solid(dxWorld* world, dxSpace* staticSpace, dxSpace* dynamicSpace);
    ~Solid();
    Solid(const Solid&) = delete;
    Solid& operator=(const Solid&) = delete;

    void applySleepiness();
    void updateMass();
    void attachGeoms();
    void placeStaticGeoms();

    dxWorld* world;
    dxSpace* staticSpace;
    dxSpace* dynamicSpace;
    /// Null while the solid is static.
    dxBody* body = nullptr;
    float sleepiness;
    /// Pose of a static solid; a dynamic one reads its body.
    Matrix44 staticTransform;
    /// Centre of mass in solid coordinates: where the engine's body sits.
    double centreOfMass[3] = {0.0, 0.0, 0.0};
    double mass = 0.0;
    std::vector<std::unique_ptr<ShapeRecord>> shapes;
};

} // namespace physics
