#pragma once

#include "window/PanelFigures.h"
#include "window/PhysicsView.h"

#include <Inventor/SbVec2s.h>

#include <string>
#include <vector>

class FrameClock;
class SoCoordinate3;
class SoNode;
class SoOrthographicCamera;
class SoSeparator;
class SoText2;
class SoTranslation;

/// The panel over the picture's top left corner, white text on a
/// translucent dark backing that keeps it readable over any part of the
/// terrain: the keys, the active car's figures, the frame rate, the
/// simulated time, "paused" while paused, and the physics view's legend in
/// its colours. Laid out in pixels by a camera of its own.
class InfoPanel {
public:
    InfoPanel();
    ~InfoPanel();
    InfoPanel(const InfoPanel&) = delete;
    InfoPanel& operator=(const InfoPanel&) = delete;

    SoNode* getRoot() const;
    /// The keys to list, one line each.
    void setKeyHelp(std::vector<std::string> lines);
    /// Fills the panel in for a picture of viewport pixels.
    void update(const PanelFigures& figures, const FrameClock& clock, bool paused,
                const SbVec2s& viewport);

private:
    SoSeparator* root;
    SoOrthographicCamera* camera;
    SoCoordinate3* backing;
    SoTranslation* textAt;
    SoText2* text;
    /// Each legend line, below the one before it.
    SoTranslation* legendAt[PhysicsView::KindCount];
    SoText2* legend[PhysicsView::KindCount];
    std::vector<std::string> keyHelp;
};
