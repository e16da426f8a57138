// Texture mipmaps made on the CPU for Mesa's software renderer.
//
// Coin asks the driver to make a texture's smaller levels (it sets
// GL_GENERATE_MIPMAP before the upload whenever the driver lists the
// extension) and offers no way to make them itself on one renderer alone.
// llvmpipe makes them by drawing each level, which first compiles the
// drawing's shaders: the terrain's 2048 x 1024 texture held the window's
// first picture back by some 100 - 200 ms, three times what averaging its
// levels here costs. These definitions of the GL entry points stand in front
// of libGL's for the whole process (the program exports them, as it does any
// symbol its libraries use) and pass every call on, but for that request on
// llvmpipe: there the levels are averaged here and uploaded one by one. On
// any other renderer the driver's own way is kept. Nothing calls them by
// name, so a program has them only if it links this file's object itself:
// the window tests check that every drawing program does.

#include "window/SoftwareMipmaps.h"

#include "window/MipmapChain.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using TexParameteri = void (*)(GLenum, GLenum, GLint);
using TexImage2D = void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                            const void*);
using TexSubImage2D = void (*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum,
                               const void*);
using DeleteTextures = void (*)(GLsizei, const GLuint*);
using GetString = const GLubyte* (*)(GLenum);
using GetIntegerv = void (*)(GLenum, GLint*);
using PixelStorei = void (*)(GLenum, GLint);

TexParameteri realTexParameteri()
{
    static const auto f = next<TexParameteri>("glTexParameteri");
    return f;
}

TexImage2D realTexImage2D()
{
    static const auto f = next<TexImage2D>("glTexImage2D");
    return f;
}

GLint integer(GLenum name)
{
    static const auto getIntegerv = next<GetIntegerv>("glGetIntegerv");
    GLint value = 0;
    getIntegerv(name, &value);
    return value;
}

GLuint boundTexture()
{
    return static_cast<GLuint>(integer(GL_TEXTURE_BINDING_2D));
}

bool onLlvmpipe()
{
    static const auto getString = next<GetString>("glGetString");
    const auto* renderer = reinterpret_cast<const char*>(getString(GL_RENDERER));
    return renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr;
}

/// Textures whose levels are to be made here at their next upload, and those
/// whose levels were.
std::set<GLuint>& wanting()
{
    static std::set<GLuint> names;
    return names;
}

std::set<GLuint>& made()
{
    static std::set<GLuint> names;
    return names;
}

/// Textures whose levels were made here, deleted ones too.
int texturesMadeSoFar = 0;

int componentsOf(GLenum format)
{
    switch (format) {
    case GL_LUMINANCE:
    case GL_ALPHA:
    case GL_RED:
        return 1;
    case GL_LUMINANCE_ALPHA:
        return 2;
    case GL_RGB:
        return 3;
    case GL_RGBA:
        return 4;
    default:
        return 0;
    }
}

/// Whether the upload's pixels are bytes laid out as GL reads them with no
/// other unpack setting than the row alignment; any other layout is left to
/// the driver.
bool plainBytes(GLenum format, GLenum type, const void* pixels)
{
    return pixels != nullptr && type == GL_UNSIGNED_BYTE && componentsOf(format) > 0 &&
           integer(GL_PIXEL_UNPACK_BUFFER_BINDING) == 0 && integer(GL_UNPACK_ROW_LENGTH) == 0 &&
           integer(GL_UNPACK_SKIP_ROWS) == 0 && integer(GL_UNPACK_SKIP_PIXELS) == 0 &&
           integer(GL_UNPACK_SWAP_BYTES) == 0 && integer(GL_UNPACK_LSB_FIRST) == 0;
}

void uploadLevels(GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                  const void* pixels)
{
    static const auto pixelStorei = next<PixelStorei>("glPixelStorei");
    const int components = componentsOf(format);
    const GLint alignment = integer(GL_UNPACK_ALIGNMENT);
    int rowBytes = (width * components + alignment - 1) / alignment * alignment;
    const auto* level = static_cast<const unsigned char*>(pixels);
    std::vector<unsigned char> current;
    pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (GLint n = 1; width > 1 || height > 1; ++n) {
        std::vector<unsigned char> half =
            MipmapChain::halve(level, width, height, components, rowBytes);
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        realTexImage2D()(GL_TEXTURE_2D, n, internalFormat, width, height, 0, format,
                         GL_UNSIGNED_BYTE, half.data());
        current = std::move(half);
        level = current.data();
        rowBytes = width * components;
    }
    pixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

} // namespace

int SoftwareMipmaps::texturesMade()
{
    return texturesMadeSoFar;
}

extern "C" {

GLAPI void GLAPIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    if (target == GL_TEXTURE_2D && pname == GL_GENERATE_MIPMAP && onLlvmpipe()) {
        if (param != GL_FALSE)
            wanting().insert(boundTexture());
        else
            wanting().erase(boundTexture());
        return;
    }
    realTexParameteri()(target, pname, param);
}

GLAPI void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                                   GLsizei height, GLint border, GLenum format, GLenum type,
                                   const GLvoid* pixels)
{
    const GLuint texture = target == GL_TEXTURE_2D && level == 0 ? boundTexture() : 0;
    if (texture == 0 || wanting().count(texture) == 0) {
        realTexImage2D()(target, level, internalFormat, width, height, border, format, type,
                         pixels);
        return;
    }
    wanting().erase(texture);
    if (border != 0 || !plainBytes(format, type, pixels)) {
        // The driver makes these levels after all.
        realTexParameteri()(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        realTexImage2D()(target, level, internalFormat, width, height, border, format, type,
                         pixels);
        return;
    }
    realTexImage2D()(target, level, internalFormat, width, height, border, format, type, pixels);
    uploadLevels(internalFormat, width, height, format, pixels);
    made().insert(texture);
    ++texturesMadeSoFar;
}

GLAPI void GLAPIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                      GLsizei width, GLsizei height, GLenum format, GLenum type,
                                      const GLvoid* pixels)
{
    // A change to a texture whose levels were made here: from now on the
    // driver keeps them up to date, as it would have from the start.
    if (target == GL_TEXTURE_2D && level == 0 && made().erase(boundTexture()) > 0)
        realTexParameteri()(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    static const auto real = next<TexSubImage2D>("glTexSubImage2D");
    real(target, level, xoffset, yoffset, width, height, format, type, pixels);
}

GLAPI void GLAPIENTRY glDeleteTextures(GLsizei n, const GLuint* textures)
{
    for (GLsizei i = 0; i < n; ++i) {
        wanting().erase(textures[i]);
        made().erase(textures[i]);
    }
    static const auto real = next<DeleteTextures>("glDeleteTextures");
    real(n, textures);
}

} // extern "C"
