// make-textures: writes the demo's two texture images, TerrainTexture.jpg
// and WheelTexture.jpg, into the given folder. Deterministic: the same
// images on every run.

#include "app/base/OutputFile.h"
#include "terrain/Terrain.h"
#include "tools/make-textures/TerrainTexture.h"
#include "tools/make-textures/WheelTexture.h"
#include "tools/support/ImageFile.h"
#include "tools/support/StandardOutput.h"

#include <Inventor/SoDB.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QDir>
#include <QImage>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

// 16 texels per unit both ways over the 128 x 64 terrain; 2 texels a pixel
// from the follow camera, which sees about 30 units across.
constexpr int terrainWidth = 2048;
constexpr int terrainHeight = 1024;
// Around the wheel's 1.5-radius sphere: about 100 texels per unit.
constexpr int wheelWidth = 1024;
constexpr int wheelHeight = 512;
constexpr int jpegQuality = 90;

const char* const usage =
    R"(usage: make-textures FOLDER

Writes the demo's two texture images into FOLDER: TerrainTexture.jpg (2048 x
1024: grass, earth and rock, with the relief's light and shade) and
WheelTexture.jpg (1024 x 512). The same bytes on every run; data/ holds the
images it wrote. Each image replaces an older one only once it is complete.
Status 2 for a bad command line, 1 when the folder is missing or an image
cannot be written.
)";

void ignoreMessage(const SoError*, void*) {}

/// Replaces an image only once the new one is complete: a failed run
/// leaves the old images whole.
bool save(const QImage& image, const QDir& folder, const char* name)
{
    const std::string path = folder.filePath(QString::fromUtf8(name)).toStdString();
    std::string error;
    if (!ImageFile::save(path, image, "JPEG", jpegQuality, error)) {
        std::fprintf(stderr, "make-textures: %s\n", error.c_str());
        return false;
    }
    std::cout << path << ": " << image.width() << " x " << image.height() << '\n';
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Write errors are reported; standard output's reader gone away only
    // ends the run quietly, once the images are written.
    OutputFile::ignoreBrokenPipes();
    StandardOutput standardOutput;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << usage;
        return standardOutput.finish("make-textures", 0);
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: make-textures FOLDER (see --help)\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists()) {
        std::fprintf(stderr, "make-textures: no such folder: %s\n", argv[1]);
        return 1;
    }

    // Building the terrain builds its surface too, whose texture node opens
    // the very image about to be written from the working directory: it is
    // built in an empty folder of its own, since a FIFO there would block
    // the open, and its complaint is dropped.
    SoDB::init();
    const int workingDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string empty = (std::filesystem::temp_directory_path() / "make-textures-XXXXXX").string();
    if (workingDirectory < 0 || mkdtemp(empty.data()) == nullptr || chdir(empty.c_str()) != 0) {
        std::fprintf(stderr, "make-textures: cannot make an empty folder to build in: %s\n",
                     std::strerror(errno));
        return 1;
    }
    SoErrorCB* const report = SoDebugError::getHandlerCallback();
    void* const reportData = SoDebugError::getHandlerData();
    SoDebugError::setHandlerCallback(ignoreMessage, nullptr);
    Terrain terrain;
    SoSeparator* surface = terrain.build();
    surface->ref();
    surface->unref();
    SoDebugError::setHandlerCallback(report, reportData);
    if (fchdir(workingDirectory) != 0 || rmdir(empty.c_str()) != 0) {
        std::fprintf(stderr, "make-textures: cannot return to the working directory: %s\n",
                     std::strerror(errno));
        return 1;
    }
    close(workingDirectory);

    const bool ok = save(makeTerrainTexture(terrain, terrainWidth, terrainHeight), folder,
                         "TerrainTexture.jpg") &&
                    save(makeWheelTexture(wheelWidth, wheelHeight), folder, "WheelTexture.jpg");
    return standardOutput.finish("make-textures", ok ? 0 : 1);
}
