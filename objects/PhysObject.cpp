#include "objects/PhysObject.h"

#include "physics/Simulator.h"
#include "physics/Solid.h"

#include <Inventor/SbMatrix.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cassert>

PhysObject::PhysObject(SoSeparator* parent, physics::Simulator* simulator)
    : parent(parent), separator(nullptr), transform(new SoMatrixTransform), material(nullptr),
      shape(nullptr), solid(simulator->createSolid()), placement(physics::Matrix44::identity()),
      shapeData(nullptr)
{
    // The object holds its own reference, so a transform that never joins
    // the scene (hubs, camera mounts) is still owned by someone.
    transform->ref();
    solid->setTransform(placement);
}

PhysObject::~PhysObject()
{
    transform->unref();
}

void PhysObject::setSeparator(SoSeparator* sep)
{
    separator = sep;
    separator->addChild(transform);
    parent->addChild(separator);
}

void PhysObject::setMaterial(SoNode* node)
{
    assert(separator && "setSeparator comes first");
    material = node;
    separator->addChild(node);
}

void PhysObject::setShape(SoNode* node)
{
    assert(separator && "setSeparator comes first");
    shape = node;
    separator->addChild(node);
}

void PhysObject::setShapeData(physics::ShapeData* data)
{
    shapeData = data;
    if (data)
        solid->addShape(*data);
}

void PhysObject::setPosition(float x, float y, float z)
{
    transform->matrix.setValue(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    placement[12] = x;
    placement[13] = y;
    placement[14] = z;
    solid->setTransform(placement);
}

void PhysObject::setStatic(bool isStatic)
{
    solid->setStatic(isStatic);
}

void PhysObject::update()
{
    // Engine element k is scene value k: both hold the translation in
    // elements 12-14, so the copy needs no transpose.
    const physics::Matrix44 t = solid->getTransform();
    const SbMatrix pose(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11],
                        t[12], t[13], t[14], t[15]);
    // Setting a field notifies every separator above it and the render
    // area, changed or not; frames without a physics step would pay that
    // for every body. An equal pose leaves the picture as it is.
    if (transform->matrix.getValue() == pose)
        return;
    transform->matrix.setValue(pose);
}
