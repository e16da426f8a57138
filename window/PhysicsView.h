#pragma once

#include <Inventor/SbColor.h>

#include <memory>

class SoNode;
class SoSeparator;

namespace physics {
class Simulator;
} // namespace physics

/// The physics view: what the engine works with, drawn over the picture in
/// one colour per kind: every solid's collision shapes as outlines (boxes,
/// spheres; not planes and meshes, which are the walls and the terrain the
/// picture already shows), the last step's contact points with their
/// normals, each wheel joint's anchor with its steering and spin axes, and
/// each body's centre of mass.
class PhysicsView {
public:
    enum Kind { Shapes, Contacts, Joints, CentresOfMass, KindCount };

    /// What the view draws each kind in, and what the legend calls it.
    static SbColor colourOf(Kind kind);
    static const char* nameOf(Kind kind);

    /// Shows what simulator holds; it must outlive the view.
    explicit PhysicsView(const physics::Simulator& simulator);
    ~PhysicsView();
    PhysicsView(const PhysicsView&) = delete;
    PhysicsView& operator=(const PhysicsView&) = delete;

    /// The view's scene graph, drawn with the scene's camera.
    SoNode* getRoot() const;
    /// Reads the simulator as it stands now.
    void update();

private:
    class Sketch;

    const physics::Simulator& simulator;
    SoSeparator* root;
    std::unique_ptr<Sketch> sketches[KindCount];
};
