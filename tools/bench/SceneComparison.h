#pragma once

/// Whether the layer's demo scene and the raw-ODE scene do the same work:
/// both run the same drive from the start (the drive pattern on the active
/// car) and are compared by their contact points and where their chassis
/// end up.
class SceneComparison {
public:
    /// Runs both scenes for the given simulated seconds. The scene graph's
    /// database must be initialised.
    static SceneComparison run(double seconds);

    long layerContacts = 0;  ///< contact points summed over every internal step
    long rawOdeContacts = 0; ///< the same in the raw-ODE scene
    /// Largest distance between a car's chassis in the two scenes at the end.
    double chassisGap = 0.0;
    /// How far the active car's chassis ended from where it started, layer.
    double activeCarTravel = 0.0;
};
