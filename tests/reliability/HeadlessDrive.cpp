// reliability-drive: ten simulated seconds of the demo's scene, headless,
// for a memory checker to watch. The World and its scene are built as
// start-up builds them, the keys drive both cars through every control, and
// the program ends normally, leaving alive only what the program leaves.

#include "app/Scene.h"
#include "app/World.h"
#include "app/handSteppedWorld.h"
#include "objects/Car.h"
#include "objects/PhysObject.h"
#include "physics/Solid.h"

#include <Inventor/SoDB.h>

#include <cstdio>
#include <initializer_list>

namespace {

constexpr float frame = 1.0f / 60.0f;

struct Stretch {
    std::initializer_list<World::KeyEntry> keys;
    float seconds;
};

// Ten seconds: settle, drive, steer both ways, switch cars, reverse, hold
// opposite keys, coast.
const Stretch drive[] = {
    {{}, 1.0f},
    {{World::KeyUp}, 2.0f},
    {{World::KeyUp, World::KeyLeft}, 1.5f},
    {{World::KeyTab}, 0.1f},
    {{World::KeyUp, World::KeyRight}, 1.5f},
    {{World::KeyDown}, 1.5f},
    {{World::KeyDown, World::KeyLeft, World::KeyRight}, 1.0f},
    {{World::KeyUp, World::KeyDown, World::KeySpace, World::KeyReturn}, 0.9f},
    {{}, 0.5f},
};

} // namespace

int main()
{
    SoDB::init();
    // Both live until the process ends, as in the program; the statics keep
    // them reachable for the checker.
    static World* const world = handSteppedWorld(); // stepped here, frame by frame
    static Scene* const scene = new Scene(world);
    scene->assemble();

    double seconds = 0;
    for (const Stretch& stretch : drive) {
        for (KeyState& k : world->keys)
            k.held = false;
        for (World::KeyEntry k : stretch.keys)
            world->keys[k].held = true;
        const int frames = static_cast<int>(stretch.seconds / frame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            world->advance(frame);
            seconds += frame;
        }
    }
    for (size_t c = 0; c < world->cars.size(); ++c) {
        const physics::Matrix44 t = world->cars[c]->getChassis()->getSolid()->getTransform();
        std::printf("car %zu after %.1f s: chassis at (%.2f, %.2f, %.2f)\n", c, seconds, t[12],
                    t[13], t[14]);
    }
    return 0;
}
