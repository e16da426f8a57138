// Each rule that exists only to keep ODE's solver out of a failure, replayed
// on a state that failed without it. Each state was saved
// (Simulator::saveState, written out with %a) just before the internal step
// that went wrong in a run with that rule taken out; the test builds the
// scene as that run did, puts the state back and takes the step again with
// the rule in. Taking the rule out again fails the test. The first and the
// last were saved before contacts carried their loads from step to step:
// none are carried into their replayed step.

#include "tests/scene/SceneFixture.h"
#include "tests/scene/TrueGround.h"
#include "tools/support/OdeMessages.h"

#include "app/Scene.h"
#include "app/World.h"
#include "physics/BoxShapeData.h"
#include "physics/PlacedShape.h"
#include "physics/Simulator.h"
#include "physics/SimulatorState.h"
#include "physics/Solid.h"
#include "vehicle/CarSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using namespace scene_test;
using physics::SimulatorState;

/// Seed 4 of the soak with the car righter off, 103.38 s in (before
/// internal step 5170): car 1 lies still on its roof with its four wheels in
/// the air, turning backward at the drive motors' full rate (throttle -1),
/// the front ones steered to 20 degrees. Mirror-image wheels on one body,
/// which only their motors turn, have rows equal to the last bit, and with
/// every motor's row as soft as the next, ODE's solver failed ("LCP internal
/// error, s <= 0").
const SimulatorState carOnItsRoof = {
    {
        {1,
         {0x1.f403109369a69p+5, -0x1.0d57e34a3a52fp+6, 0x1.ac99fdcd779e4p+6},
         {0x1.4bf957dd29ef5p-2, 0x1.6f96d8f58655ep-3, -0x1.b832de30d3fc6p-1, 0x1.67d89972f6611p-2},
         {-0x1.3c0e6f21f780dp-6, 0x1.99f4b103d7decp-4, 0x1.3b79df839527ap+2},
         {0x1.9850540251283p+3, 0x1.6f3701c3fd1fbp+0, -0x1.7bba2ab49eaeap+3},
         true},
        {2,
         {0x1.d9c1dd7196008p+5, -0x1.0bf8767ab08f5p+6, 0x1.b05145ad57b44p+6},
         {0x1.0d2da294a8e5ep-1, 0x1.e391fdab862fcp-6, -0x1.b2521398988aap-1, -0x1.cb5f70a03f713p-5},
         {-0x1.1697ef2f04788p-6, -0x1.330140fdf431p-2, 0x1.4568d4a996958p+2},
         {0x1.3cb52252f743dp-5, 0x1.6261480117c3ep-5, 0x1.c682e282593b6p-4},
         true},
        {3,
         {0x1.e3f9b10dbfdf1p+5, -0x1.0f4e584d1293cp+6, 0x1.bc98de6f3c458p+6},
         {0x1.166301dda74bfp-2, -0x1.02000dfa35049p-2, -0x1.3476ed0b67ecep-1,
          -0x1.69e8967c76b2bp-1},
         {0x1.aa6db437662c3p-3, -0x1.1b5e4548d813fp-2, 0x1.3fc7c6f1478ccp+2},
         {0x1.0ae68d601eb19p+3, 0x1.e98d1384b3f6dp-1, -0x1.ed5e6a8e00bap+2},
         true},
        {5,
         {0x1.cf7c2b2e5414dp+5, -0x1.0c091c71f3f15p+6, 0x1.a39b636cffa53p+6},
         {0x1.ca1224c2e2439p-3, 0x1.e819d1d01488p-2, -0x1.cf1a5c3765127p-2, 0x1.70951894524c5p-1},
         {-0x1.384ea36af4ab1p-3, -0x1.4717dbeb2db5p-2, 0x1.48f42d65e23e1p+2},
         {0x1.3e7cf949447d4p+0, 0x1.57aa50f64d448p-2, -0x1.2561a7c772f8ap+1},
         true},
        {7,
         {0x1.bf72cba86fc34p+5, -0x1.0dff9174b3901p+6, 0x1.b39a440ebbf6ap+6},
         {-0x1.a00b389c048e7p-3, -0x1.f16c8237a303cp-2, 0x1.af3db5a409cfp-2, -0x1.7a1f1bfe23a74p-1},
         {0x1.3341d9af7d946p-4, -0x1.6479a67f5d434p-1, 0x1.4d4214d625b6ep+2},
         {0x1.94f5decee5f85p-1, 0x1.d0a3c76630799p-3, -0x1.63ba9e510a019p+0},
         true},
        {12,
         {0x1.82b6f339e251fp+0, -0x1.0ca433eac22e9p+6, 0x1.c20c70daf8156p+6},
         {-0x1.f5da1191b62e7p-4, 0x1.f434def058dc8p-1, -0x1.8ccadb046002fp-6,
          -0x1.625d9ab947796p-3},
         {-0x1.6e5562279ba17p-13, -0x1.0a5c3bae8e04dp-12, 0x1.725f343302f7ep-17},
         {0x1.0d5673bbdc04ep+4, -0x1.696c7387252dfp-4, -0x1.8aba09adda7e8p+2},
         true},
        {13,
         {0x1.e01fa0b325593p+1, -0x1.0e54e987dbc0cp+6, 0x1.b7cf13452fd22p+6},
         {-0x1.4d8128ec2fb2p-8, 0x1.fffce76a4594ap-1, -0x1.2567f8d7f89e2p-8,
          -0x1.2afb6ffa7e789p-10},
         {-0x1.0fe24376a8891p-13, -0x1.40044b9520f34p-17, 0x1.52c15e36fd74p-17},
         {0x1.0dc54bcd44619p-17, -0x1.262b23b78db3ep-20, 0x1.a32e2262210a1p-14},
         true},
        {14,
         {0x1.80aa9713db53dp+2, -0x1.0ccd6898623cdp+6, 0x1.c201b853d3bc1p+6},
         {0x1.f4f5e5b769caep-1, -0x1.c3281a322420fp-4, 0x1.641c2d31f7177p-3, 0x1.1781f7979013fp-6},
         {-0x1.65dfedf57ef06p-13, 0x1.9a92379a8ea06p-13, 0x1.067d2e142268bp-16},
         {0x1.0d5673bbdc04fp+4, -0x1.696c7387252ddp-4, -0x1.8aba09adda7edp+2},
         true},
        {16,
         {0x1.7fcbcad84c0dp+0, -0x1.0c6eff9585d18p+6, 0x1.ada65193ee414p+6},
         {0x1.aafe832e09aep-1, -0x1.1a83ad86c8e2p-1, 0x1.c27f123c3a1e5p-9, -0x1.94a4606cfdd28p-9},
         {-0x1.6d80d6503374ep-13, -0x1.c1200e4e817b6p-13, 0x1.7ff81bc2fcafp-17},
         {0x1.1ec8b2cd2cffp+4, -0x1.484ea1e1fc7ccp-3, -0x1.54b51c9a079d8p-5},
         true},
        {18,
         {0x1.7fefccfb6211ap+2, -0x1.0c98344325dfcp+6, 0x1.ad9b990cc9e8p+6},
         {-0x1.ca38db264cd43p-3, -0x1.f303b4050f54ap-1, 0x1.0c8a8835b16fcp-8, 0x1.17afe0a13a7a6p-9},
         {-0x1.650b54e86d04bp-13, 0x1.ee2aa09caa979p-13, 0x1.0d49a1dc1c1dbp-16},
         {0x1.1ec8b2cd2cff1p+4, -0x1.484ea1e1fc7dp-3, -0x1.54b51c9a079ep-5},
         true},
    },
    {1, 1, 1, 1, -1, -1, -1, -1},
    {20, 20, 20, 20},
    {},
};

/// Seed 19 of the soak with the rule taken out, 54.92 s in (before internal
/// step 2746): car 1, on its roof, slides on its deck at 12 units/s with the
/// deck's edge along x = 45, a line between the terrain's cells, and ODE's
/// box-mesh test reports each point there once for every triangle it
/// touches; unmerged, the rows at one point made the solver fail ("LCP
/// internal error, s <= 0"). A replay holds only while the step around it is
/// the same: states saved at other times stopped failing without the rule as
/// the friction rules changed, and one like this is found again by a soak
/// with the rule taken out.
const SimulatorState deckCornerOnTriangleEdges = {
    {
        {1,
         {0x1.8e81b2eacc15bp+5, -0x1.135eff58cd27dp+6, 0x1.dfe614801cb1ap+6},
         {-0x1.d68a6b503d8cfp-3, -0x1.354118f4c4ccdp-1, 0x1.4eba259e1de5fp-2,
          -0x1.611178af369bap-1},
         {0x1.a5728eebcb5cbp-1, -0x1.b3920c721e971p+2, -0x1.cdd0e84475274p-1},
         {0x1.97bdfc6a3eb69p+0, 0x1.48785d7fd6d26p+1, -0x1.245b01ee4c04ep+4},
         true,
         0x0p+0},
        {2,
         {0x1.9fb1a5992ba1fp+5, -0x1.1573acd24ff09p+6, 0x1.ea639437539d7p+6},
         {-0x1.26c3c723966fcp-5, 0x1.498ede2a9d081p-1, -0x1.a8ea757307265p-7, 0x1.8758acbcf31bfp-1},
         {0x1.727f44d31a08fp+1, -0x1.a6370f03e320fp+1, -0x1.d42a847e646fep+0},
         {-0x1.9387a395751c5p+0, 0x1.b31a24f4c2582p-1, -0x1.343833c1881e9p-2},
         true,
         0x0p+0},
        {3,
         {0x1.886b0a4c6bbd7p+5, -0x1.14a9e1f94f2f6p+6, 0x1.f19db20de3103p+6},
         {0x1.6f103a2bbc96fp-2, 0x1.132253305ae61p-1, -0x1.e274b321d1994p-2, 0x1.3385e8202cb81p-1},
         {0x1.1d90d766b932bp+2, 0x1.90d682fa3834ap-2, 0x1.9cd9af8489f3p-2},
         {0x1.200c97d682c9p-1, 0x1.f935df6f4a368p+0, -0x1.8a7d32f8a3b61p+3},
         true,
         0x0p+0},
        {5,
         {0x1.b6b3f298e4588p+5, -0x1.12d1ac6947191p+6, 0x1.e36391df82b7ap+6},
         {-0x1.305617dcb26b9p-4, -0x1.4947676a9c7bp-1, 0x1.2d2156d18c9f5p-3, -0x1.7ee3d5480a2edp-1},
         {0x1.a4ece40e89f4ap+0, -0x1.b781026a0af77p+2, -0x1.581587d6b9f0dp+2},
         {0x1.8a0097a1acdd1p+0, 0x1.49bba1494f8b8p+1, -0x1.247cf326255e4p+4},
         true,
         0x0p+0},
        {7,
         {0x1.b09d49fa83ffbp+5, -0x1.141c8f09c9211p+6, 0x1.f51b2f6d4916p+6},
         {-0x1.b902c3fed6648p-2, -0x1.eef8ba3d57d4fp-2, 0x1.19cde18d3d94ep-1,
          -0x1.0dec56331f736p-1},
         {0x1.521dbe8ce3253p+2, 0x1.51e7237b867f2p-2, -0x1.048dcfd5e216ap+2},
         {0x1.8a0064471b194p+0, 0x1.49bb28b8e6b98p+1, -0x1.247cf539b9a8ap+4},
         true,
         0x0p+0},
        {12,
         {0x1.72753b43b2ce8p+5, -0x1.10760b36a3a28p+6, 0x1.c42ed43d2da89p+6},
         {-0x1.ae04182227ca7p-1, 0x1.03fbf1e4c6b66p-1, 0x1.38a130a4748bep-3, 0x1.db4dc3e6da7dap-4},
         {-0x1.24b73e7cffd2dp-2, -0x1.01d0ef46aff1p-3, 0x1.5e06b27de0714p-1},
         {0x1.da65ea7b741d9p-2, -0x1.fec8f3022259p-8, 0x1.89ca31cc67dp-3},
         true,
         0x0p+0},
        {13,
         {0x1.721600a4c2a02p+5, -0x1.10c615820c1bp+6, 0x1.d1e3d793a2965p+6},
         {0x1.dc6d574f7489ap-1, 0x1.26e823226245dp-4, -0x1.6f364d51d8baap-2, -0x1.3173c34a8ad8cp-6},
         {-0x1.f208a0ea6ee32p-3, -0x1.be00666ea16fp-4, 0x1.5e75cc01ff6dcp-1},
         {-0x1.479ff18818d22p-8, 0x1.95af6e299b44p-7, 0x1.9f2bad4864dfap-9},
         true,
         0x0p+0},
        {14,
         {0x1.8d2c8349b2276p+5, -0x1.1203df5acce4bp+6, 0x1.d025c028dfc95p+6},
         {0x1.a2735f7f88adp-1, -0x1.16377c573bcc1p-1, -0x1.2e21897096534p-3, -0x1.f5ba1a1a1332ep-4},
         {-0x1.fb4f605d1ea07p-3, -0x1.9b0696ab8cc26p-4, 0x1.49cc31bae1ac1p-1},
         {0x1.bdb8efeeb65ap-2, -0x1.b063ebf5f8d1p-8, 0x1.72c0746dab2c8p-3},
         true,
         0x0p+0},
        {16,
         {0x1.571e855fbc102p+5, -0x1.12ebfab3b8c6p+6, 0x1.d31fe9aa75b3dp+6},
         {-0x1.1401cb76a3f7ep-2, -0x1.c973610e5490cp-1, 0x1.2d34566e7f14p-3, -0x1.4faa1052b7848p-2},
         {-0x1.e67a4dba32b02p-3, -0x1.e361c8249cd85p-4, 0x1.753219d82ee76p-1},
         {0x1.b2f78f930f8a7p+3, -0x1.8f1ceda07d917p+0, 0x1.86053ce07ba5dp+3},
         true,
         0x0p+0},
        {18,
         {0x1.71d5cd65b1dc5p+5, -0x1.1479ced7cca7bp+6, 0x1.df16d5963138ep+6},
         {-0x1.10963e7abf315p-1, -0x1.887a19ad72629p-1, 0x1.edd0030cd9e47p-3,
          -0x1.107b479b3cecfp-2},
         {-0x1.985b32d5daedap-3, -0x1.7ac68034c4cc6p-4, 0x1.60f798a8add5ap-1},
         {0x1.cb7834376308cp-2, -0x1.4ad808d20392p-5, 0x1.a331908d74d78p-2},
         true,
         0x0p+0},
    },
    {
        1,
        1,
        1,
        1,
        -1,
        -1,
        -1,
        -1,
    },
    {
        0,
        0,
        -20,
        -20,
    },
    {
        {{12, 0},
         {0, 0},
         {0x1.72ddf98381fe7p+5, -0x1.165b455edc9cp+6, 0x1.c31d8c62f2528p+6},
         0x1.49f68b78d8e6fp+8,
         0x0p+0,
         0x1.429ce1bf6ba08p-2},
        {{12, 0},
         {0, 0},
         {0x1.728c2115b8c5bp+5, -0x1.165772d81bb5dp+6, 0x1.c2ffeb450f07cp+6},
         0x0p+0,
         0x0p+0,
         0x1.588900632cf7ap-7},
        {{14, 0},
         {0, 0},
         {0x1.8d7d0891eb1f3p+5, -0x1.17eff0d2e5221p+6, 0x1.cf3a1ef48f9e7p+6},
         0x1.ac0810ece6481p+7,
         0x0p+0,
         0x1.e490ac09297f9p-3},
        {{18, 0},
         {0, 0},
         {0x1.7265c110062b4p+5, -0x1.1a69dac2253bp+6, 0x1.de4effe885c5bp+6},
         0x1.58e2bbcb6cf77p+7,
         0x0p+0,
         0x1.a3f1caf93a26p-10},
        {{18, 0},
         {0, 0},
         {0x1.7225b243c3694p+5, -0x1.1a6868f04c801p+6, 0x1.de3773c774576p+6},
         0x1.52d9cf0642416p+5,
         0x0p+0,
         0x1.b6ac4328821a4p-1},
    },
};

/// A plate the size of a car's deck falling flat onto the terrain at
/// (5, 85) at 15.9 units a second, a step before it meets it. More than half
/// its 0.15 thickness passes into the terrain in one step, and ODE's
/// box-mesh test then pushes it out through the triangles' backs: with
/// those contacts kept it was pulled 1.26 under the terrain, and with
/// friction bounded by load and push-out no faster than a bounce, it still
/// lay with its corners 0.36 in the terrain.
const SimulatorState plateFallingFlat = {
    {
        {1,
         {0x1.4p+2, -0x1.0d3d04cad9cd4p+6, 0x1.54p+6},
         {0x1.feab79376c5aap-1, 0x1.af6f73efb8eb6p-5, -0x1.53af2e06fd4a6p-9, -0x1.921180cb125afp-5},
         {0x0p+0, -0x1.fc8ce7b1eefffp+3, 0x0p+0},
         {0x0p+0, 0x0p+0, 0x0p+0},
         true},
    },
    {},
    {},
    {},
};

/// A scene built for a replay; both live as long as the process.
struct Built {
    World* world;
    Scene* scene;
};

/// The demo's scene as the soak builds it.
Built soakScene()
{
    const DemoScene demo;
    return {demo.world, demo.scene};
}

/// The terrain and its walls with one plate of a car's deck over it.
Built plateScene()
{
    const DemoScene ground =
        DemoScene::groundOnly(Scene::Ground::Terrain, DemoScene::Ramp::Without);
    const CarSettings car;
    physics::BoxShapeData deck;
    const float r = Scene::wheelRadius;
    deck.dimensions = {car.deckSize.x * r, car.deckSize.y * r, car.deckSize.z * r};
    deck.material = car.bodyMaterial;
    ground.world->simulator->createSolid()->addShape(deck);
    return {ground.world, ground.scene};
}

TEST(SolverRules, EachReplaysAStepThatFailedWithoutIt)
{
    struct Replay {
        const char* rule;
        std::function<Built()> build;
        const SimulatorState& state;
        int steps;
        /// After the steps; empty where the solver's silence is all.
        std::function<void(const Built&)> check;
    };
    const Replay replays[] = {
        {"each motor's row has its own softness (physics/ode/MotorRate: motorRowCfm)",
         soakScene,
         carOnItsRoof,
         1,
         {}},
        {"coincident contact points are merged (physics/ode/ContactRules: "
         "mergeCoincidentContacts)",
         soakScene,
         deckCornerOnTriangleEdges,
         1,
         {}},
        {"box contacts count only from a triangle's front (physics/ode/ContactRules: "
         "keepFrontFaceContacts)",
         plateScene, plateFallingFlat, 30,
         [](const Built& built) {
             // Resting on the terrain, no corner of the plate deeper in its
             // triangles than the contacts' softness lets it (0.001 measured).
             const physics::Simulator& simulator = *built.world->simulator;
             const physics::Solid* plate = simulator.getSolid(simulator.getSolidCount() - 1);
             const float depth = TrueGround(*built.scene).depthOf(plate->getPlacedShape(0));
             EXPECT_LT(depth, 0.05f) << "the plate lies in the terrain";
         }},
    };
    for (const Replay& replay : replays) {
        SCOPED_TRACE(replay.rule);
        const Built built = replay.build();
        physics::Simulator* simulator = built.world->simulator;
        simulator->restoreState(replay.state);
        const OdeMessages engine;
        for (int i = 0; i < replay.steps; ++i) {
            simulator->simulate(simulator->getStepSize());
        }
        std::printf("%s: %ld messages from the engine in %d steps\n", replay.rule, engine.count(),
                    replay.steps);
        EXPECT_EQ(engine.count(), 0) << engine.first();
        if (replay.check) {
            replay.check(built);
        }
    }
}

} // namespace
