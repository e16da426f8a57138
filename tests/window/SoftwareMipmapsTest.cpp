// The CPU mipmaps (window/SoftwareMipmaps.cpp) at work in a program that
// links them, as every drawing program does: a textured box drawn by the
// window layer on a private X server. On Mesa's software renderer the
// texture's smaller levels are made on the CPU; elsewhere by the driver.

#include "window/SoftwareMipmaps.h"
#include "tools/xharness/XvfbServer.h"
#include "window/RenderArea.h"
#include "window/WindowSystem.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/system/gl.h>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

/// How long the first frame may take; only a fault takes this long.
constexpr std::chrono::seconds patience{30};
/// A side of the texture: a power of two, so every level halves it.
constexpr int side = 64;

/// Notes the renderer that draws the scene.
void readRenderer(void* data, SoAction* action)
{
    if (action->isOfType(SoGLRenderAction::getClassTypeId())) {
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        *static_cast<std::string*>(data) = renderer != nullptr ? renderer : "";
    }
}

TEST(SoftwareMipmaps, MakeTheLevelsOfATextureDrawnOnMesasSoftwareRenderer)
{
    // The server must outlive the toolkit, which ends the process when its
    // display goes away: both stay until the process ends.
    static XvfbServer* const server = new XvfbServer;
    ASSERT_TRUE(server->isRunning()) << server->failure();
    setenv("DISPLAY", server->displayName().c_str(), 1);
    QWidget* window = WindowSystem::init("software-mipmaps-test", "TolvaneTest");
    ASSERT_NE(window, nullptr) << "no main window on " << server->displayName();

    std::string renderer;
    SoSeparator* root = new SoSeparator;
    root->ref();
    auto* camera = new SoPerspectiveCamera;
    camera->position.setValue(0.0f, 0.0f, 5.0f);
    root->addChild(camera);
    root->addChild(new SoDirectionalLight);
    auto* notes = new SoCallback;
    notes->setCallback(readRenderer, &renderer);
    root->addChild(notes);
    // Checks of two shades: a texture whose levels differ from one another.
    std::vector<unsigned char> texels(side * side * 3);
    for (int i = 0; i < side * side; ++i) {
        const bool light = ((i % side) / 4 + (i / side) / 4) % 2 == 0;
        for (int c = 0; c < 3; ++c)
            texels[3 * i + c] = light ? 230 : 40;
    }
    auto* texture = new SoTexture2;
    texture->image.setValue(SbVec2s(side, side), 3, texels.data());
    root->addChild(texture);
    root->addChild(new SoCube);

    const int before = SoftwareMipmaps::texturesMade();
    {
        RenderArea area(window, nullptr, true, false, false);
        area.setSceneGraph(root);
        area.show();
        WindowSystem::show(window);
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (area.getFramesDrawn() == 0 && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_GE(area.getFramesDrawn(), 1) << "no frame drawn within " << patience.count() << " s";
    }
    root->unref();

    const int made = SoftwareMipmaps::texturesMade() - before;
    std::printf("renderer '%s': %d texture's levels made on the CPU\n", renderer.c_str(), made);
    if (renderer.find("llvmpipe") != std::string::npos) {
        EXPECT_EQ(made, 1);
    } else {
        EXPECT_EQ(made, 0) << "only Mesa's software renderer has its levels made here";
    }
}

} // namespace
