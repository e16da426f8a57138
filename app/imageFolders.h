#pragma once

/// Tells the scene graph where to look for the texture images, after the
/// working directory, which stays first: the data folder installed beside
/// the program (../share/tolvane from the executable), and, for a program
/// that runs from its build tree, the source tree's data/. So a program
/// shows its images wherever it is started. Call after the scene graph is
/// initialised.
void addImageFolders();
