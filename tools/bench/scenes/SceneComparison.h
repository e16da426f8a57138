#pragma once

/// Whether the layer's demo scene and the raw-ODE scenes do the same work:
/// all run the same drive from the start (the drive pattern on the active
/// car) and are compared by their contact points and where their chassis
/// end up. The raw-ODE scene with one body per car is built as the layer
/// builds the demo's cars, and so should match it to the last contact; the
/// one with jointed parts moves alike but not to the last bit.
class SceneComparison {
public:
    /// Runs the three scenes for the given simulated seconds. The scene
    /// graph's database must be initialised.
    static SceneComparison run(double seconds);

    long layerContacts = 0;   ///< contact points summed over every internal step
    long oneBodyContacts = 0; ///< the same in the raw-ODE scene with one body per car
    long jointedContacts = 0; ///< the same in the raw-ODE scene with jointed parts
    /// Largest distance between a car's chassis through the layer and in the
    /// raw-ODE scene with one body per car, at the end.
    double oneBodyGap = 0.0;
    /// The same against the raw-ODE scene with jointed parts.
    double jointedGap = 0.0;
    /// How far the active car's chassis ended from where it started, layer.
    double activeCarTravel = 0.0;
};
