#include "app/Scene.h"

#include "app/World.h"
#include "objects/Car.h"
#include "physics/BoxShapeData.h"
#include "physics/PlaneShapeData.h"
#include "physics/Simulator.h"
#include "physics/Solid.h"
#include "vehicle/buildCar.h"

#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTextureCoordinate2.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The ramp: a box turned by rampTilt about x, sunk 3 below the terrain at
// its centre.
constexpr float rampSize[3] = {10.0f, 8.0f, 20.0f};
constexpr float rampSink = 3.0f;
const SbColor rampColour(1.0f, 0.5f, 0.0f);

// The plane's picture: a square this far from the origin each way, far
// beyond any drive's reach, so the follow camera always has ground to show.
constexpr float flatPictureReach = 4096.0f;
// Side of the plane picture's squares, world units.
constexpr float flatSquare = 2.0f;
const SbColor flatColour(0.55f, 0.6f, 0.5f);

} // namespace

SbBox3f Scene::Ramp::bounds() const
{
    SbBox3f box(-size / 2, size / 2);
    box.transform(place);
    return box;
}

std::optional<float> Scene::Ramp::topAt(float x, float z) const
{
    // The vertical line through (x, z) is inside the box where it is inside
    // each pair of its faces: along each of the box's axes (rows 0 to 2 of
    // place) it runs at the rate of that axis's height.
    const SbVec3f centre(place[3][0], place[3][1], place[3][2]);
    float low = -HUGE_VALF, high = HUGE_VALF;
    for (int axis = 0; axis < 3; ++axis) {
        const SbVec3f along(place[axis][0], place[axis][1], place[axis][2]);
        const float half = size[axis] / 2;
        const float atZero = along.dot(SbVec3f(x, 0, z) - centre);
        const float rate = along[1];
        if (std::fabs(rate) < 1e-6f) {
            if (std::fabs(atZero) > half)
                return std::nullopt;
            continue;
        }
        const float a = (-half - atZero) / rate, b = (half - atZero) / rate;
        low = std::max(low, std::min(a, b));
        high = std::min(high, std::max(a, b));
    }
    if (low > high)
        return std::nullopt;
    return high;
}

Scene::Scene(World* world, Ground ground, const CarDescription& description)
    : modelPlane(world->root, world->simulator), world(world), ground(ground),
      description(description)
{
}

float Scene::carDropFor() const
{
    return carDrop - wheelRadius + description.car.wheelRadius;
}

void Scene::assemble()
{
    setGravity();
    buildGround();
    buildRamp();
    placeCars();
    placeFirstCamera();
    world->saveStartState();
}

void Scene::setGravity()
{
    world->simulator->setGravity({0.0f, -description.gravity, 0.0f});
}

void Scene::buildGround()
{
    if (ground == Ground::Flat) {
        buildFlatGround();
        return;
    }
    modelPlane.setSeparator(HMap.build());
    modelPlane.setStatic(true);

    planeData.vertices = HMap.getMeshVertices();
    planeData.numVertices = HMap.getVertexCount();
    planeData.triangles = HMap.getMeshTriangles();
    planeData.numTriangles = HMap.getTriangleCount();
    planeData.material = description.ground;
    modelPlane.setShapeData(&planeData);

    // Four frictionless walls, normals pointing into the terrain rectangle.
    const float sizeX = HMap.getSizeX();
    const float sizeZ = HMap.getSizeZ();
    const float walls[4][4] = {{0, 0, 1, 0}, {1, 0, 0, 0}, {-1, 0, 0, -sizeX}, {0, 0, -1, -sizeZ}};
    // The solid copies what it needs of each description.
    firstWall = modelPlane.getSolid()->getShapeCount();
    for (const auto& abcd : walls) {
        physics::PlaneShapeData wall;
        for (int i = 0; i < 4; ++i)
            wall.abcd[i] = abcd[i];
        wall.material = description.walls;
        modelPlane.getSolid()->addShape(wall);
    }
    fence = SbBox2f(0, 0, sizeX, sizeZ);
}

void Scene::buildFlatGround()
{
    SoSeparator* picture = new SoSeparator;
    SoMaterial* colour = new SoMaterial;
    colour->diffuseColor.setValue(1, 1, 1);
    picture->addChild(colour);
    // Squares of two shades, so that the ground is seen to pass under a car.
    SoComplexity* sharp = new SoComplexity;
    sharp->textureQuality = 0.1f; // nearest texel: sharp edges
    picture->addChild(sharp);
    SoTexture2* squares = new SoTexture2;
    unsigned char texels[2 * 2 * 3];
    for (int i = 0; i < 4; ++i) {
        const float shade = (i == 0 || i == 3) ? 1.0f : 0.85f;
        texels[3 * i] = static_cast<unsigned char>(255 * flatColour[0] * shade);
        texels[3 * i + 1] = static_cast<unsigned char>(255 * flatColour[1] * shade);
        texels[3 * i + 2] = static_cast<unsigned char>(255 * flatColour[2] * shade);
    }
    squares->image.setValue(SbVec2s(2, 2), 3, texels);
    squares->model = SoTexture2::MODULATE;
    picture->addChild(squares);
    SoTextureCoordinate2* repeats = new SoTextureCoordinate2;
    const float r = flatPictureReach;
    const float n = r / (2 * flatSquare); // the texture holds two squares a side
    repeats->point.set1Value(0, -n, -n);
    repeats->point.set1Value(1, -n, n);
    repeats->point.set1Value(2, n, n);
    repeats->point.set1Value(3, n, -n);
    picture->addChild(repeats);
    SoCoordinate3* corners = new SoCoordinate3;
    // Counter-clockwise seen from above: the plane's front faces up.
    corners->point.set1Value(0, -r, 0, -r);
    corners->point.set1Value(1, -r, 0, r);
    corners->point.set1Value(2, r, 0, r);
    corners->point.set1Value(3, r, 0, -r);
    picture->addChild(corners);
    picture->addChild(new SoFaceSet);
    modelPlane.setSeparator(picture);
    modelPlane.setStatic(true);

    physics::PlaneShapeData plane;
    plane.abcd[0] = 0;
    plane.abcd[1] = 1;
    plane.abcd[2] = 0;
    plane.abcd[3] = 0;
    plane.material = description.ground;
    modelPlane.getSolid()->addShape(plane);
}

void Scene::buildRamp()
{
    if (ground == Ground::Flat)
        return;
    const float rx = HMap.getSizeX() / 2.5f;
    const float rz = HMap.getSizeZ() / 2.3f;
    const float ry = HMap.heightAt(rx, rz) - rampSink;
    const float c = std::cos(rampTilt);
    const float s = std::sin(rampTilt);
    const SbMatrix pose(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, rx, ry, rz, 1);

    SoSeparator* picture = new SoSeparator;
    SoMatrixTransform* place = new SoMatrixTransform;
    place->matrix.setValue(pose);
    picture->addChild(place);
    SoMaterial* orange = new SoMaterial;
    orange->diffuseColor.setValue(rampColour);
    picture->addChild(orange);
    SoCube* cube = new SoCube;
    cube->width = rampSize[0];
    cube->height = rampSize[1];
    cube->depth = rampSize[2];
    picture->addChild(cube);
    world->root->addChild(picture);

    // The same transform for the body: engine element k (column-major) is
    // the scene matrix's value k, given row by row.
    physics::BoxShapeData body;
    body.dimensions = {rampSize[0], rampSize[1], rampSize[2]};
    body.material = description.ramp;
    for (int k = 0; k < 16; ++k)
        body.offset[k] = pose[k / 4][k % 4];
    rampShape = modelPlane.getSolid()->getShapeCount();
    modelPlane.getSolid()->addShape(body);

    ramp = Ramp{pose, SbVec3f(rampSize), picture};
}

void Scene::tuneWorld(const CarDescription& d)
{
    world->simulator->setGravity({0.0f, -d.gravity, 0.0f});
    physics::Solid* solid = modelPlane.getSolid();
    if (solid->getShapeCount() > 0)
        solid->setShapeSurface(0, d.ground);
    for (int i = 0; firstWall >= 0 && i < 4; ++i)
        solid->setShapeSurface(firstWall + i, d.walls);
    if (rampShape >= 0)
        solid->setShapeSurface(rampShape, d.ramp);
}

float Scene::groundHeightAt(float x, float z) const
{
    if (ground == Ground::Flat)
        return 0.0f;
    const float terrain = HMap.heightAt(x, z);
    const std::optional<float> rampTop = ramp ? ramp->topAt(x, z) : std::nullopt;
    return rampTop ? std::max(terrain, *rampTop) : terrain;
}

float Scene::highestGroundOver(const SbBox2f& area) const
{
    if (ground == Ground::Flat)
        return 0.0f;
    const SbVec2f& low = area.getMin();
    const SbVec2f& high = area.getMax();
    const int columns = static_cast<int>(HMap.getColumns());
    const int rows = static_cast<int>(HMap.getRows());
    const float cellX = HMap.getSizeX() / (columns - 1);
    const float cellZ = HMap.getSizeZ() / (rows - 1);
    auto index = [](float at, float cell, int count) {
        return std::clamp(static_cast<int>(std::floor(at / cell)), 0, count - 1);
    };
    const float* vertices = HMap.getMeshVertices();
    float highest = -HUGE_VALF;
    for (int v = index(low[1], cellZ, rows - 1); v <= index(high[1], cellZ, rows - 1) + 1; ++v)
        for (int u = index(low[0], cellX, columns - 1); u <= index(high[0], cellX, columns - 1) + 1;
             ++u)
            highest = std::max(highest, vertices[3 * (v * columns + u) + 1]);
    if (ramp) {
        // The top is flat: over the part of the area under it, highest at
        // one of that part's corners, or at a corner of the top itself.
        const SbBox3f covered = ramp->bounds();
        const SbBox2f under(
            std::max(low[0], covered.getMin()[0]), std::max(low[1], covered.getMin()[2]),
            std::min(high[0], covered.getMax()[0]), std::min(high[1], covered.getMax()[2]));
        if (under.getMin()[0] <= under.getMax()[0] && under.getMin()[1] <= under.getMax()[1]) {
            std::vector<SbVec2f> points = {under.getMin(), under.getMax(),
                                           SbVec2f(under.getMin()[0], under.getMax()[1]),
                                           SbVec2f(under.getMax()[0], under.getMin()[1])};
            for (int corner = 0; corner < 4; ++corner) {
                SbVec3f top(corner & 1 ? 0.5f : -0.5f, 0.5f, corner & 2 ? 0.5f : -0.5f);
                for (int axis = 0; axis < 3; ++axis)
                    top[axis] *= ramp->size[axis];
                ramp->place.multVecMatrix(top, top);
                if (under.intersect(SbVec2f(top[0], top[2])))
                    points.emplace_back(top[0], top[2]);
            }
            for (const SbVec2f& p : points)
                if (const std::optional<float> top = ramp->topAt(p[0], p[1]))
                    highest = std::max(highest, *top);
        }
    }
    return highest;
}

void Scene::placeCars()
{
    const CarSettings& car = description.car;
    buildCar(world, 32, 10, groundHeightAt(32, 10) + carDropFor(), car);
    Car* second = buildCar(world, 32, 100, groundHeightAt(32, 100) + carDropFor(), car);
    world->followedCar = second;
    world->activeCar = second;
}

// The first view: high over the terrain's x = sizeX edge, a quarter of the
// way along z, looking steeply down and a unit toward -z. It holds until the
// follow camera takes over at the first full step.
void Scene::placeFirstCamera()
{
    const bool flat = ground == Ground::Flat;
    // On the flat ground: where it would stand over the program's terrain.
    const float sizeX = flat ? Terrain::programSizeX : HMap.getSizeX();
    const float sizeZ = flat ? Terrain::programSizeZ : HMap.getSizeZ();
    const float top = flat ? 0.0f : HMap.getMaxHeight();
    world->camera->position.setValue(sizeX, top + world->cameraHeight, sizeZ / 4);
    world->camera->pointAt(SbVec3f(sizeX, top, sizeZ / 4 - 1));
}
