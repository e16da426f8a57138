// make-textures: writes the demo's two texture images, TerrainTexture.jpg
// and WheelTexture.jpg, into the given folder. Deterministic: the same
// images on every run.

#include "terrain/Terrain.h"
#include "tools/make-textures/TerrainTexture.h"
#include "tools/make-textures/WheelTexture.h"

#include <Inventor/SoDB.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QDir>
#include <QImage>

#include <cstdio>

namespace {

// 16 texels per unit both ways over the 128 x 64 terrain; 2 texels a pixel
// from the follow camera, which sees about 30 units across.
constexpr int terrainWidth = 2048;
constexpr int terrainHeight = 1024;
// Around the wheel's 1.5-radius sphere: about 100 texels per unit.
constexpr int wheelWidth = 1024;
constexpr int wheelHeight = 512;
constexpr int jpegQuality = 90;

void ignoreMessage(const SoError*, void*) {}

bool save(const QImage& image, const QDir& folder, const char* name)
{
    const QString path = folder.filePath(QString::fromUtf8(name));
    if (!image.save(path, "JPEG", jpegQuality)) {
        std::fprintf(stderr, "make-textures: cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    std::printf("%s: %d x %d\n", path.toLocal8Bit().constData(), image.width(), image.height());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-textures <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists()) {
        std::fprintf(stderr, "make-textures: no such folder: %s\n", argv[1]);
        return 1;
    }

    // Building the terrain builds its surface too, whose texture node looks
    // for the very image about to be written: its complaint is dropped.
    SoDB::init();
    SoErrorCB* const report = SoDebugError::getHandlerCallback();
    void* const reportData = SoDebugError::getHandlerData();
    SoDebugError::setHandlerCallback(ignoreMessage, nullptr);
    Terrain terrain;
    SoSeparator* surface = terrain.build();
    surface->ref();
    surface->unref();
    SoDebugError::setHandlerCallback(report, reportData);

    const bool ok = save(makeTerrainTexture(terrain, terrainWidth, terrainHeight), folder,
                         "TerrainTexture.jpg") &&
                    save(makeWheelTexture(wheelWidth, wheelHeight), folder, "WheelTexture.jpg");
    return ok ? 0 : 1;
}
