#pragma once

#include "physics/Matrix44.h"

class SoMatrixTransform;
class SoNode;
class SoSeparator;

namespace physics {
class Simulator;
class Solid;
struct ShapeData;
} // namespace physics

/// One rigid body and its branch of the scene graph: the transform node
/// mirrors the solid's pose, so the visual nodes after it are drawn where the
/// engine puts the body. Bodies without a picture keep a detached transform.
class PhysObject {
public:
    PhysObject(SoSeparator* parent, physics::Simulator* simulator);
    /// Gives up the object's reference to its transform; the scene graph
    /// keeps an attached one. The solid stays with the simulator.
    ~PhysObject();
    PhysObject(const PhysObject&) = delete;
    PhysObject& operator=(const PhysObject&) = delete;

    /// Adopts sep as the object's group: appends the transform to it and it
    /// to the parent.
    void setSeparator(SoSeparator* sep);
    void setMaterial(SoNode* node); ///< appended after what the group holds
    void setShape(SoNode* node);    ///< appended after what the group holds
    SoSeparator* getSeparator() const { return separator; }

    /// Adds one more collision shape to the solid; null records null only.
    void setShapeData(physics::ShapeData* data);

    /// Places the solid and its picture at (x, y, z), identity orientation.
    void setPosition(float x, float y, float z);
    void setStatic(bool isStatic);
    physics::Solid* getSolid() const { return solid; }

    /// Copies the solid's current pose into the transform node.
    void update();

    SoMatrixTransform* getTransformNode() const { return transform; }
    SoNode* getMaterial() const { return material; }
    SoNode* getShape() const { return shape; }
    physics::ShapeData* getShapeData() const { return shapeData; }

private:
    SoSeparator* parent;
    SoSeparator* separator;
    SoMatrixTransform* transform;
    SoNode* material;
    SoNode* shape;
    physics::Solid* solid;
    physics::Matrix44 placement;
    physics::ShapeData* shapeData;
};
