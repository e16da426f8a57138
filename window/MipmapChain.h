#pragma once

#include <vector>

/// The smaller levels of a texture image made on the CPU, each a 2 x 2 box
/// average of the level above it, as the window layer makes them for Mesa's
/// software renderer (see SoftwareMipmaps.cpp).
class MipmapChain {
public:
    /// The next level of an image of width x height pixels of components
    /// bytes each, its rows rowBytes apart (rows may be padded): half the
    /// width and half the height, rounded down, a side of 1 staying 1. The
    /// result's rows are packed. An odd last row or column is left out, as
    /// when GL halves a level.
    static std::vector<unsigned char> halve(const unsigned char* pixels, int width, int height,
                                            int components, int rowBytes);
};
