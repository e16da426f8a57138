#pragma once

/// Texture mipmaps made on the CPU for Mesa's software renderer, by GL entry
/// points that every program drawing with OpenGL links in front of libGL's
/// (see SoftwareMipmaps.cpp); on any other renderer they only pass calls on.
class SoftwareMipmaps {
public:
    /// Textures whose smaller levels this process has made on the CPU.
    static int texturesMade();
};
