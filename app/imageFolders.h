#pragma once

/// Tells the scene graph where to look for the texture images: the working
/// directory first, then the data folder installed beside the program
/// (../share/tolvane from the executable), so an installed program shows its
/// images wherever it is started. Call after the scene graph is initialised.
void addInstalledImageFolder();
