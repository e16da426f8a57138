// The committed texture images, loaded the way the demo loads them: by the
// scene graph's texture node, which reads JPEG only when its image library
// is found at run time. Without it the terrain and the wheels show white.

#include <Inventor/nodes/SoTexture2.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct LoadedImage {
    int width = 0;
    int height = 0;
    int components = 0;
};

LoadedImage loadThroughTextureNode(const std::string& path)
{
    auto* texture = new SoTexture2;
    texture->ref();
    texture->filename.setValue(path.c_str());
    SbVec2s size;
    int components = 0;
    texture->image.getValue(size, components);
    texture->unref();
    return {size[0], size[1], components};
}

std::string writeFile(const std::string& name, const std::vector<unsigned char>& bytes)
{
    const std::string path = ::testing::TempDir() + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr) << path;
    if (file != nullptr) {
        if (!bytes.empty()) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        }
        std::fclose(file);
    }
    return path;
}

std::vector<unsigned char> randomBytes(std::size_t count, std::vector<unsigned char> start = {})
{
    std::mt19937 generator(20240613);
    std::uniform_int_distribution<int> byte(0, 255);
    while (start.size() < count) {
        start.push_back(static_cast<unsigned char>(byte(generator)));
    }
    return start;
}

TEST(TextureImageTest, CommittedImagesLoad)
{
    const char* names[] = {"TerrainTexture.jpg", "WheelTexture.jpg"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const LoadedImage image =
            loadThroughTextureNode(std::string(TOLVANE_TEXTURE_DIR) + "/" + name);
        EXPECT_GT(image.width, 0);
        EXPECT_GT(image.height, 0);
        EXPECT_EQ(image.components, 3);
    }
}

TEST(TextureImageTest, UnreadableFilesGiveNoImage)
{
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing", ::testing::TempDir() + "no-such-image.jpg"},
        {"empty", writeFile("empty.jpg", {})},
        {"random bytes", writeFile("random.jpg", randomBytes(4096))},
        // A JPEG start-of-image and application marker, then garbage: the
        // decoder itself has to give up.
        {"JPEG header, random body",
         writeFile("header.jpg", randomBytes(4096, {0xFF, 0xD8, 0xFF, 0xE0}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedImage image = loadThroughTextureNode(c.path);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
    }
}

} // namespace
